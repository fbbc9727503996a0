// cCellsMenu and cCellsMenuMulti over a small form room: cell layout, clicks through the input
// server, selections, enabling and the save record.
#include "Seekplay/Puzzles/CellsMenu.h"
#include "game/Seekplay/Puzzles/cells_fixture.h"

#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit_test::Object;
using kit_test::Section;

using Selection = std::vector<int16_t>;

// The room "Form": the selector "Sel" (20 x 10 at (100, 50)), the selector "Tick" of the
// multiple-choice menus (20 x 10 at (100, 200)) and a place "_CELLMENU_6" at (300, 310).
class CellsMenuTest : public cells_test::CellsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because MakeForm adds its room to what that sets up.
        CellsTest::SetUp();
        MakeForm();
    }

    void MakeForm()
    {
        // Called again by the round-trip test once the rooms are made anew, which also moves
        // m_form to the new room.
        m_form = &AddRoom("Form",
            Object("sel", 100, 50, 20, 10) + Object("tick", 100, 200, 20, 10)
                + Object("place6", 300, 310, 8, 8),
            Section("Sel", { { "Object", "sel" } }) + Section("Tick", { { "Object", "tick" } })
                + Section("_CELLMENU_6", { { "Object", "place6" } }));
    }

    // Looked up by name at each call, so after MakeForm it gives the item of the new room and not
    // one of the old.
    CSpyItem& Sel() { return *m_form->GetItem("Sel"); }
    CSpyItem& Tick() { return *m_form->GetItem("Tick"); }

    // A single-choice menu of `count` cells from the selector's place, numbered from `first`.
    std::unique_ptr<cCellsMenu> Single(
        int16_t count = 3, int16_t dx = 4, int16_t dy = -1, int32_t first = 1)
    {
        // The menu takes the counter by reference and advances it. The copy here is dropped, so
        // two calls with the same `first` number their cells alike.
        int32_t counter = first;
        return std::make_unique<cCellsMenu>(Sel(), dx, dy, count, *m_form, counter);
    }
    std::unique_ptr<cCellsMenuMulti> Multi(int16_t count = 4, int32_t first = 10)
    {
        // Numbering from 10 keeps these cells apart from those of Single, which start at 1, and
        // away from the place numbered 6.
        int32_t counter = first;
        return std::make_unique<cCellsMenuMulti>(Tick(), 4, -1, count, *m_form, counter);
    }

    CRoomBase* m_form = nullptr;
};

aVector2 Pos(const CSpyItem* item)
{
    return item->GetPosition();
}

// ---- Layout ---------------------------------------------------------------------------------

TEST_F(CellsMenuTest, LaysCellsOutByTheGaps)
{
    struct Case {
        int16_t dx, dy;
        std::vector<aVector2> places;
    };
    // A gap of 0 or more steps by the selector's size plus the gap, and -1 means no step on that
    // axis. So dx 4 steps 20 + 4 = 24 across, dy 2 steps 10 + 2 = 12 down, and gaps of 0 set the
    // cells corner to corner.
    const Case cases[] = {
        { 4, -1, { { 100, 50 }, { 124, 50 }, { 148, 50 } } }, // a row
        { -1, 2, { { 100, 50 }, { 100, 62 }, { 100, 74 } } }, // a column
        { 0, 0, { { 100, 50 }, { 120, 60 }, { 140, 70 } } }, // a diagonal
        { -1, -1, { { 100, 50 }, { 100, 50 }, { 100, 50 } } }, // all on one place
    };
    // Each case goes on from the last number used. Repeated numbers would find the items of an
    // earlier menu under the same names.
    int32_t first = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        int32_t counter = first;
        cCellsMenu menu(Sel(), c.dx, c.dy, 3, *m_form, counter);
        EXPECT_EQ(counter, first + 3);
        ASSERT_EQ(menu.GetCells().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const CSpyItem* cell = menu.GetCells()[i];
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->GetName(), "empty_cellmenu_" + std::to_string(first + int32_t(i)));
            EXPECT_EQ(cell->GetId().room, "Form");
            EXPECT_EQ(Pos(cell).x, c.places[i].x) << i;
            EXPECT_EQ(Pos(cell).y, c.places[i].y) << i;
            EXPECT_EQ(cell->GetWidthInt(), 20);
            EXPECT_EQ(cell->GetHeightInt(), 10);
            // Cells only mark places and are not drawn; what the player sees is the selector.
            EXPECT_FALSE(cell->IsVisible());
        }
        // A new menu holds the single entry -1 for no choice, not an empty list.
        EXPECT_EQ(menu.GetSelection(), Selection { -1 });
        EXPECT_FALSE(menu.IsEnabled());
        EXPECT_FALSE(menu.IsEnablePending());
        first = counter;
    }
}

TEST_F(CellsMenuTest, StartsFromTheSelectorsTruncatedPlace)
{
    // The fraction is cut off before the steps are added, so the third cell lies at 100 + 48 = 148
    // and not at 148.7.
    Sel().SetPosition({ 100.7f, 50.9f }, false);
    const auto menu = Single();
    EXPECT_EQ(Pos(menu->GetCells()[0]).x, 100.f);
    EXPECT_EQ(Pos(menu->GetCells()[0]).y, 50.f);
    EXPECT_EQ(Pos(menu->GetCells()[2]).x, 148.f);
}

TEST_F(CellsMenuTest, CellWithAPlaceItemSitsThereAndTheRestStayLaidOut)
{
    vexo_test::LogCapture log;
    // The cells are numbered 5, 6 and 7, so the second one finds the place item. The third is
    // still two steps from the start, at 100 + 2 * 24 = 148, and does not follow on from the moved
    // cell.
    const auto menu = Single(3, 4, -1, 5);
    EXPECT_EQ(Pos(menu->GetCells()[0]).x, 100.f);
    EXPECT_EQ(Pos(menu->GetCells()[1]).x, 300.f);
    EXPECT_EQ(Pos(menu->GetCells()[1]).y, 310.f);
    EXPECT_EQ(Pos(menu->GetCells()[2]).x, 148.f);
    EXPECT_EQ(Pos(menu->GetCells()[2]).y, 50.f);
    // The places that are not in the room are named by the item manager's lookup.
    EXPECT_TRUE(log.contains("Cannot find item: _CELLMENU_5"));
    EXPECT_TRUE(log.contains("Cannot find item: _CELLMENU_7"));
    EXPECT_FALSE(log.contains("_CELLMENU_6"));
}

TEST_F(CellsMenuTest, SecondMenuOverTheSameRoomTakesOverItsItems)
{
    const auto first = Multi();
    // The log covers the second menu alone. Its numbers and copy names equal those of the first,
    // so the items must be found and reused; comparing the lists below compares item pointers.
    vexo_test::LogCapture log;
    const auto second = Multi();
    EXPECT_FALSE(log.contains("already exist"));
    EXPECT_EQ(second->GetCells(), first->GetCells());
    EXPECT_EQ(second->GetCopies(), first->GetCopies());
}

// ---- Single choice --------------------------------------------------------------------------

TEST_F(CellsMenuTest, ClickMovesTheSelectorToTheCell)
{
    const auto menu = Single();
    menu->SetEnabled(true);
    // Enabling alone does not show the selector, as there is no choice to mark yet.
    EXPECT_FALSE(Sel().IsVisible());
    ClickAt(*menu, 150, 55);
    EXPECT_EQ(menu->GetSelection(), Selection { 2 });
    EXPECT_TRUE(Sel().IsVisible());
    // The selector goes to the corner of the cell, (148, 50), not to the point that was clicked.
    EXPECT_EQ(Pos(&Sel()).x, 148.f);
    EXPECT_EQ(Pos(&Sel()).y, 50.f);
}

TEST_F(CellsMenuTest, ClickFindsTheCellByItsEdges)
{
    // Cells at x 100..119, 124..143, 148..167, each y 50..59.
    struct Case {
        int32_t x, y;
        int16_t chosen; // -1: no cell
    };
    // The left and top edges belong to a cell, the right and bottom ones do not: x 119 hits the
    // first cell and 120 falls in the gap, y 59 hits and 60 misses.
    const Case cases[] = {
        { 100, 50, 0 },
        { 119, 59, 0 },
        { 120, 55, -1 },
        { 123, 55, -1 },
        { 124, 55, 1 },
        { 167, 50, 2 },
        { 168, 50, -1 },
        { 130, 60, -1 },
        { 130, 49, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A click that hit a cell has moved the selector, and the next menu would lay its cells
        // out from there.
        Sel().SetPosition({ 100.f, 50.f }, false);
        // The first number is derived from the click, for example 100 + 1000 + 50 = 1150 for (100,
        // 50). The three numbers of one case do not overlap with those of another, so each menu
        // gets cells of its own.
        const auto menu = Single(3, 4, -1, 100 + c.x * 10 + c.y);
        menu->SetEnabled(true);
        ClickAt(*menu, c.x, c.y);
        EXPECT_EQ(menu->GetSelection(), Selection { c.chosen });
    }
}

TEST_F(CellsMenuTest, OnlyAnEnabledMenuTakesAPressOfThisFrame)
{
    const auto menu = Single();
    ClickAt(*menu, 126, 52);
    EXPECT_EQ(menu->GetSelection(), Selection { -1 }) << "disabled";
    menu->SetEnabled(true);
    // Held from an earlier frame: not a press of this one.
    m_now.x = 126;
    m_now.y = 52;
    m_now.buttons = 1;
    // The button goes down in the first frame and is merely held in the second. Update runs after
    // the second, so there is no new press for it to take.
    Frame();
    Frame();
    menu->Update(Input());
    EXPECT_EQ(menu->GetSelection(), Selection { -1 }) << "held";
    // The button is let go for one frame, so that the click below is a fresh press.
    m_now.buttons = 0;
    Frame();
    ClickAt(*menu, 126, 52);
    EXPECT_EQ(menu->GetSelection(), Selection { 1 });
}

TEST_F(CellsMenuTest, SetSelection)
{
    const auto menu = Single();
    // A single-choice menu takes the first entry and ignores the rest.
    menu->SetSelection({ 1, 2 });
    EXPECT_EQ(menu->GetSelection(), Selection { 1 });
    EXPECT_TRUE(Sel().IsVisible());
    EXPECT_EQ(Pos(&Sel()).x, 124.f);

    // An empty list changes nothing here; -1 is what clears a single choice. A multiple-choice
    // menu differs and is cleared by the empty list.
    menu->SetSelection({});
    EXPECT_EQ(menu->GetSelection(), Selection { 1 });

    // Not a cell: the choice is kept as given, the selector stays.
    menu->SetSelection({ 7 });
    EXPECT_EQ(menu->GetSelection(), Selection { 7 });
    EXPECT_TRUE(Sel().IsVisible());
    EXPECT_EQ(Pos(&Sel()).x, 124.f);

    menu->SetSelection({ -1 });
    EXPECT_EQ(menu->GetSelection(), Selection { -1 });
    EXPECT_FALSE(Sel().IsVisible());
    // Clearing the choice also sends the selector back to the first cell, from 124 to 100.
    EXPECT_EQ(Pos(&Sel()).x, 100.f);
}

TEST_F(CellsMenuTest, MenuWithoutCellsLeavesTheSelectorInPlace)
{
    // Moved off its layout place, so that staying put can be told from being sent back to (100,
    // 50).
    Sel().SetPosition({ 90.f, 40.f }, false);
    const auto menu = Single(0);
    EXPECT_TRUE(menu->GetCells().empty());
    // Made visible by hand, because hiding could not be seen otherwise.
    Sel().SetVisible(true);
    menu->SetSelection({ -1 });
    EXPECT_FALSE(Sel().IsVisible());
    EXPECT_EQ(Pos(&Sel()).x, 90.f);
    menu->SetEnabled(true);
    // The point lies inside the selector's own rectangle, but clicks are matched against cells and
    // this menu has none.
    ClickAt(*menu, 95, 45);
    EXPECT_EQ(menu->GetSelection(), Selection { -1 });
}

TEST_F(CellsMenuTest, SetEnabledShowsTheSelectorOnlyWithAChoice)
{
    const auto menu = Single();
    menu->SetEnabled(true);
    EXPECT_FALSE(Sel().IsVisible());
    menu->SetSelection({ 2 });
    // Disabling hides the selector but keeps the choice, so enabling can show it again without a
    // new SetSelection.
    menu->SetEnabled(false);
    EXPECT_FALSE(Sel().IsVisible());
    EXPECT_FALSE(menu->IsEnabled());
    menu->SetEnabled(true);
    EXPECT_TRUE(Sel().IsVisible());
}

// ---- Multiple choice ------------------------------------------------------------------------

TEST_F(CellsMenuTest, MultiMakesOneCopyPerCell)
{
    const auto menu = Multi();
    const std::vector<CSpyItem*>& copies = menu->GetCopies();
    ASSERT_EQ(copies.size(), 4u);
    // The selector itself serves cell 0, so only the other three cells need clones, and these are
    // named by cell index from 1.
    EXPECT_EQ(copies[0], &Tick());
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_NE(copies[i], nullptr);
        EXPECT_EQ(copies[i]->GetName(), "TickCLONE" + std::to_string(i));
        EXPECT_EQ(Pos(copies[i]).x, Pos(menu->GetCells()[i]).x);
        EXPECT_EQ(Pos(copies[i]).y, 200.f);
        EXPECT_EQ(copies[i]->GetColor(), Tick().GetColor());
    }
}

TEST_F(CellsMenuTest, MultiClicksToggleCells)
{
    // Cells at x 100, 124, 148, 172; y 200.
    const auto menu = Multi();
    const std::vector<CSpyItem*>& copies = menu->GetCopies();
    // Start from the entry for no choice. The first click has to replace it: the result is (1),
    // not (-1, 1).
    menu->SetSelection({ -1 });
    menu->SetEnabled(true);
    ClickAt(*menu, 125, 201);
    EXPECT_EQ(menu->GetSelection(), Selection { 1 });
    EXPECT_TRUE(copies[1]->IsVisible());
    ClickAt(*menu, 173, 201);
    // Choices are appended in the order of the clicks, and taking one out leaves the others as
    // they are.
    EXPECT_EQ(menu->GetSelection(), (Selection { 1, 3 }));
    ClickAt(*menu, 125, 201);
    EXPECT_EQ(menu->GetSelection(), Selection { 3 });
    EXPECT_FALSE(copies[1]->IsVisible());
    EXPECT_TRUE(copies[3]->IsVisible());
    // The last choice taken back leaves nothing chosen, not (-1).
    ClickAt(*menu, 173, 201);
    EXPECT_EQ(menu->GetSelection(), Selection {});
    EXPECT_FALSE(copies[3]->IsVisible());
    ClickAt(*menu, 101, 201);
    EXPECT_EQ(menu->GetSelection(), Selection { 0 });
    // Cell 0 is marked by the selector itself, which is the first of the copies.
    EXPECT_TRUE(Tick().IsVisible());
}

TEST_F(CellsMenuTest, MultiSelectionAndEnabling)
{
    const auto menu = Multi();
    const std::vector<CSpyItem*>& copies = menu->GetCopies();
    // Shown as given, enabled or not.
    menu->SetSelection({ 2, 0 });
    // The order is kept as given and not sorted by cell; the save record depends on it too.
    EXPECT_EQ(menu->GetSelection(), (Selection { 2, 0 }));
    const bool shown[] = { true, false, true, false };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(copies[i]->IsVisible(), shown[i]) << i;
    // The copies are hidden while the selection stays, so enabling again brings back cells 0 and
    // 2.
    menu->SetEnabled(false);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(copies[i]->IsVisible()) << i;
    menu->SetEnabled(true);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(copies[i]->IsVisible(), shown[i]) << i;
    menu->SetSelection({});
    EXPECT_EQ(menu->GetSelection(), Selection {});
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(copies[i]->IsVisible()) << i;
}

// ---- Save record ----------------------------------------------------------------------------

TEST_F(CellsMenuTest, RecordLayout)
{
    const auto menu = Single(2);
    menu->SetSelection({ 1 });
    menu->SetEnabled(true);
    std::vector<uint8_t> expected;
    // The number of cells comes first, followed by one reference per cell, each an item name and
    // its room, and then the selector's reference.
    kit_test::PutI32(expected, 2);
    kit_test::PutRef(expected, "empty_cellmenu_1", "Form");
    kit_test::PutRef(expected, "empty_cellmenu_2", "Form");
    kit_test::PutRef(expected, "Sel", "Form");
    // The length of the selection, then its entries as 16-bit words; here one entry, cell 1.
    kit_test::PutI32(expected, 1);
    kit_test::PutU16(expected, 1);
    // Two flag bytes end the record: enabled, then the pending enable.
    expected.push_back(1);
    expected.push_back(0);
    EXPECT_EQ(Saved(*menu), expected);
}

TEST_F(CellsMenuTest, RecordRoundTripsIntoAFreshRoom)
{
    for (const bool multiple : { false, true }) {
        SCOPED_TRACE(multiple ? "multiple" : "single");
        std::vector<uint8_t> bytes;
        Selection chosen;
        {
            // The menu must be gone before the rooms are replaced, because it points at their
            // items.
            std::unique_ptr<cCellsMenu> played
                = multiple ? std::unique_ptr<cCellsMenu>(Multi()) : Single();
            played->SetEnabled(true);
            // The multiple choice is given out of order, so that a load which sorted it would be
            // noticed.
            played->SetSelection(multiple ? Selection { 3, 1 } : Selection { 2 });
            bytes = Saved(*played);
            chosen = played->GetSelection();
        }
        // The game started again: the rooms are made anew, and the menu numbers its cells as
        // before and finds them by name.
        m_rooms = std::make_unique<CRoomsManager>();
        MakeForm();
        std::unique_ptr<cCellsMenu> fresh
            = multiple ? std::unique_ptr<cCellsMenu>(Multi()) : Single();
        ASSERT_TRUE(LoadBytes(*fresh, bytes));
        EXPECT_EQ(fresh->GetSelection(), chosen);
        EXPECT_TRUE(fresh->IsEnabled());
        // Index 1 is number 10 + 1 = 11 in the multiple menu and 1 + 1 = 2 in the single one. The
        // pointer has to be the item of the new room.
        EXPECT_EQ(fresh->GetCells()[1],
            m_form->GetItem(multiple ? "empty_cellmenu_11" : "empty_cellmenu_2"));
        EXPECT_EQ(Saved(*fresh), bytes);
    }
}

TEST_F(CellsMenuTest, PendingEnableTakesTheNextFrame)
{
    const auto menu = Single();
    menu->SetSelection({ 1 });
    std::vector<uint8_t> bytes = Saved(*menu);
    // Saving left the pending flag at 0, so the last two bytes are patched by hand to get a record
    // with an enable still to come.
    bytes[bytes.size() - 2] = 1; // enabled
    bytes[bytes.size() - 1] = 1; // pending
    // Hidden here so that the frame which applies the pending flag can be seen to show it again.
    Sel().SetVisible(false);
    ASSERT_TRUE(LoadBytes(*menu, bytes));
    EXPECT_TRUE(menu->IsEnablePending());
    // The click lies on cell 2, but this Update is spent on the pending flag and the press is
    // lost; the choice stays 1 until the next click.
    ClickAt(*menu, 150, 55);
    // That frame only applied the flag.
    EXPECT_FALSE(menu->IsEnablePending());
    EXPECT_TRUE(Sel().IsVisible());
    EXPECT_EQ(menu->GetSelection(), Selection { 1 });
    ClickAt(*menu, 150, 55);
    EXPECT_EQ(menu->GetSelection(), Selection { 2 });
}

TEST_F(CellsMenuTest, ReferencesThatNoLongerResolveKeepTheMenusItems)
{
    const auto menu = Single(2);
    std::vector<uint8_t> bytes;
    kit_test::PutI32(bytes, 2);
    // Three ways for a reference to lead nowhere: an unknown item in a known room, an empty
    // reference, and an unknown room for the selector. None of them makes the load fail.
    kit_test::PutRef(bytes, "Gone", "Form");
    kit_test::PutRef(bytes, "", "");
    kit_test::PutRef(bytes, "Gone", "Nowhere");
    kit_test::PutI32(bytes, 1);
    kit_test::PutU16(bytes, 1);
    // The enabled flag is taken from the record although the references are not. The menu was not
    // enabled before, so the click at the end works only because of this byte.
    bytes.push_back(1);
    bytes.push_back(0);
    // A copy of the list, since a reference would change along with the menu and the comparison
    // would prove nothing.
    const std::vector<CSpyItem*> cells = menu->GetCells();
    ASSERT_TRUE(LoadBytes(*menu, bytes));
    EXPECT_EQ(menu->GetCells(), cells);
    EXPECT_EQ(menu->GetSelector(), &Sel());
    EXPECT_EQ(menu->GetSelection(), Selection { 1 });
    // Still played on its own cells.
    ClickAt(*menu, 101, 51);
    EXPECT_EQ(menu->GetSelection(), Selection { 0 });
}

TEST_F(CellsMenuTest, DamagedRecordsAreRefusedWhole)
{
    // A genuine record of a three-cell menu: cells, selector, selection, flags.
    struct Case {
        const char* name;
        bool multiple;
        int32_t cells;
        int32_t selectionCount;
        size_t cut; // bytes dropped from the end
    };
    // With one entry the record ends in 4 bytes of count, 2 of selection and 2 of flags. A cut of
    // 1 takes the pending flag, a cut of 3 takes both flags and half of the entry, and a cut of 20
    // goes 20 - 8 = 12 bytes into the references.
    const Case cases[] = {
        { "two cells for three", false, 2, 1, 0 },
        { "four cells for three", false, 4, 1, 0 },
        { "single choice of no entry", false, 3, 0, 0 },
        { "single choice of two entries", false, 3, 2, 0 },
        { "negative selection count", true, 3, -1, 0 },
        { "selection count past the end", true, 3, 1000, 0 },
        { "no pending flag", false, 3, 1, 1 },
        { "cut in the selection", false, 3, 1, 3 },
        { "cut in a reference", false, 3, 1, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cCellsMenu> menu
            = c.multiple ? std::unique_ptr<cCellsMenu>(Multi(3)) : Single(3);
        // Choice 1 and enabled, while the records below hold choice 0 and disabled. A menu that
        // had taken over part of a record would then save other bytes than before.
        menu->SetSelection({ 1 });
        menu->SetEnabled(true);
        const std::vector<uint8_t> before = Saved(*menu);
        std::vector<uint8_t> bytes;
        kit_test::PutI32(bytes, c.cells);
        // The first cell's name is repeated because one case writes four references for a menu of
        // three. They all resolve, so the count is what is refused and not the names.
        for (int32_t i = 0; i < c.cells; ++i)
            kit_test::PutRef(bytes, menu->GetCells()[0]->GetName(), "Form");
        kit_test::PutRef(bytes, menu->GetSelector()->GetName(), "Form");
        kit_test::PutI32(bytes, c.selectionCount);
        // At most eight entries are written, so the count of 1000 promises far more than the
        // record holds; the count of -1 writes none.
        for (int32_t i = 0; i < c.selectionCount && i < 8; ++i)
            kit_test::PutU16(bytes, 0);
        bytes.push_back(0);
        bytes.push_back(0);
        bytes.resize(bytes.size() - c.cut);

        vexo_test::LogCapture log;
        EXPECT_FALSE(LoadBytes(*menu, bytes));
        EXPECT_EQ(Saved(*menu), before);
        // Whatever the damage, the refusal is logged exactly once.
        EXPECT_EQ(log.count("cCellsMenu::Load()"), 1u);
    }
}

} // namespace
