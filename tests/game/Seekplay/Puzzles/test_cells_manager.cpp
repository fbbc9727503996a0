// cCellsManager over a form room: the settings section, the answer check with its error codes,
// solution and reset, and the save record.
#include "Seekplay/Puzzles/CellsManager.h"
#include "game/Seekplay/Puzzles/cells_fixture.h"

#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit_test::Object;
using kit_test::Section;

using Codes = std::vector<std::string>;
using Selection = std::vector<int16_t>;

// H: group 0, 4 cells, single choice, answer 2. E: group 1, 4 cells, multiple choice, answers 0
// and 2, extra answer 1.
const char* const kForm = "[CellsManager]\ndx = 4\ndy = -1\ngroups = H 4 s, E 4 m\nH = 2\n"
                          "E = 0, 2\nEA = 1\n";

// The room "Police" with the selectors H (20 x 10 at (100, 50)) and E (20 x 10 at (100, 100)).
class CellsManagerTest : public cells_test::CellsTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because MakePolice adds its room to what that sets up.
        CellsTest::SetUp();
        MakePolice();
    }

    void MakePolice()
    {
        // Also called by the round-trip test after it has replaced the rooms manager: m_police
        // must then be pointed at the new room before anything uses it.
        m_police = &AddRoom("Police", Object("h", 100, 50, 20, 10) + Object("e", 100, 100, 20, 10),
            Section("H", { { "Object", "h" } }) + Section("E", { { "Object", "e" } }));
    }

    // Init from the settings text, the cells numbered from 1.
    void Init(cCellsManager& manager, const std::string& settings = kForm)
    {
        aOptionsFile ini = RoomIni(settings);
        // Numbering starts from 1 at each call, so managers built one after another over the same
        // room use the same cell names. m_counter keeps the number that would come next.
        int32_t counter = 1;
        manager.Init(ini, "CellsManager", *m_police, counter);
        m_counter = counter;
    }
    Codes Check(const cCellsManager& manager, bool expected)
    {
        // The list starts with an entry that is no error code. A right answer is expected to give
        // an empty list, so CheckAnswers has to clear what it is handed and not just append.
        Codes codes { "stale" };
        EXPECT_EQ(manager.CheckAnswers(codes), expected);
        return codes;
    }
    CRoomBase* m_police = nullptr;
    int32_t m_counter = 0;
};

TEST_F(CellsManagerTest, InitBuildsOneMenuPerGroup)
{
    cCellsManager manager;
    Init(manager);
    EXPECT_EQ(manager.GetDx(), 4);
    EXPECT_EQ(manager.GetDy(), -1);
    // The checks below index both groups, so a wrong count has to end the test here.
    ASSERT_EQ(manager.GetMenus().size(), 2u);
    ASSERT_EQ(manager.GetGroups().size(), 2u);
    EXPECT_EQ(manager.GetGroups()[0].name, "H");
    EXPECT_EQ(manager.GetGroups()[1].cells, 4);
    EXPECT_FALSE(manager.GetKinds()[0].multiple);
    EXPECT_TRUE(manager.GetKinds()[1].multiple);
    // Answers are cell indexes counted from 0 within their group, unlike the cell names, which are
    // numbered from 1 across the groups.
    EXPECT_EQ(manager.GetAnswers(), (std::vector<std::vector<int32_t>> { { 2 }, { 0, 2 } }));
    // Group H has no key HA in the settings; its list is then empty but still present, so that the
    // index of a group fits each list.
    EXPECT_EQ(manager.GetExtraAnswers(), (std::vector<std::vector<int32_t>> { {}, { 1 } }));
    // 1 + 4 + 4 = 9: both groups draw their numbers from the one counter.
    EXPECT_EQ(m_counter, 9);
    // The kind letter chooses the class: m makes a cCellsMenuMulti, while s makes a menu for which
    // this cast gives null.
    EXPECT_NE(dynamic_cast<cCellsMenuMulti*>(manager.GetMenus()[1].get()), nullptr);
    EXPECT_EQ(dynamic_cast<cCellsMenuMulti*>(manager.GetMenus()[0].get()), nullptr);
    // A row of cells per group, numbered on across the groups.
    const std::vector<CSpyItem*>& h = manager.GetMenus()[0]->GetCells();
    const std::vector<CSpyItem*>& e = manager.GetMenus()[1]->GetCells();
    // A step is the selector's width plus the gap: 20 + 4 = 24. The dy of -1 means no step down,
    // so each row keeps the y of its selector.
    const float xs[] = { 100, 124, 148, 172 };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(h[i]->GetPosition().x, xs[i]);
        EXPECT_EQ(h[i]->GetPosition().y, 50.f);
        EXPECT_EQ(e[i]->GetPosition().x, xs[i]);
        EXPECT_EQ(e[i]->GetPosition().y, 100.f);
    }
    // Group H used the numbers 1 to 4, so the first cell of E is number 5.
    EXPECT_EQ(e[0]->GetName(), "empty_cellmenu_5");
}

TEST_F(CellsManagerTest, CheckAnswersReportsEachFault)
{
    struct Case {
        const char* name;
        Selection h, e;
        bool right;
        Codes codes;
    };
    // The codes carry the group index and then the cell. ERROR_1 stands for a group with nothing
    // chosen, ERROR_2 for a wrong single choice, ERROR_3 for a correct cell left out and ERROR_4
    // for a cell not allowed. ERROR_4 comes once per such cell and once more for the group. In the
    // last case E holds just 3: cells 0 and 2 are missing and 3 is not allowed, which makes four
    // codes after the one for H.
    const Case cases[] = {
        { "all right, with the extra cell", { 2 }, { 0, 1, 2 }, true, {} },
        { "all right, in another order", { 2 }, { 2, 0 }, true, {} },
        { "a correct cell missing", { 2 }, { 0, 1 }, false, { "ERROR_3_1_2" } },
        { "a cell not allowed", { 2 }, { 0, 2, 3 }, false, { "ERROR_4_1_3", "ERROR_4_1" } },
        { "a wrong single choice", { 1 }, { 0, 2 }, false, { "ERROR_2_0" } },
        { "nothing chosen", { -1 }, { -1 }, false, { "ERROR_1", "ERROR_1" } },
        { "everything taken back", { 2 }, {}, false, { "ERROR_1" } },
        { "both wrong", { 3 }, { 3 }, false,
            { "ERROR_2_0", "ERROR_3_1_0", "ERROR_3_1_2", "ERROR_4_1_3", "ERROR_4_1" } },
    };
    cCellsManager manager;
    Init(manager);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gives H exactly one entry, because a single-choice menu ignores an empty list
        // and would keep the choice of the previous row.
        manager.GetMenus()[0]->SetSelection(c.h);
        manager.GetMenus()[1]->SetSelection(c.e);
        EXPECT_EQ(Check(manager, c.right), c.codes);
    }
}

TEST_F(CellsManagerTest, GroupWithoutExtraAnswersAcceptsNoExtraCell)
{
    cCellsManager manager;
    // The settings are those of kForm without the EA key. Cell 1, accepted as an extra in the test
    // above, now counts as not allowed.
    Init(manager, "[CellsManager]\ndx = 4\ndy = -1\ngroups = H 4 s, E 4 m\nH = 2\nE = 0, 2\n");
    manager.GetMenus()[0]->SetSelection({ 2 });
    manager.GetMenus()[1]->SetSelection({ 0, 1, 2 });
    EXPECT_EQ(Check(manager, false), (Codes { "ERROR_4_1_1", "ERROR_4_1" }));
}

TEST_F(CellsManagerTest, ShowSolutionPassesTheCheck)
{
    cCellsManager manager;
    Init(manager);
    manager.SetEnabled(true);
    manager.ShowSolution();
    EXPECT_EQ(Check(manager, true), Codes {});
    EXPECT_EQ(manager.GetMenus()[0]->GetSelection(), Selection { 2 });
    // The solution holds the required cells 0 and 2. The extra cell 1 would be accepted, but it is
    // not shown as part of the answer.
    EXPECT_EQ(manager.GetMenus()[1]->GetSelection(), (Selection { 0, 2 }));
    const CSpyItem* h = m_police->GetItem("H");
    EXPECT_TRUE(h->IsVisible());
    // The selector itself has moved to cell 2 of its row: 100 + 2 * 24 = 148.
    EXPECT_EQ(h->GetPosition().x, 148.f);
}

TEST_F(CellsManagerTest, ResetSelectionsLeavesEveryGroupUnanswered)
{
    cCellsManager manager;
    Init(manager);
    manager.SetEnabled(true);
    // The solution is shown first so that there are choices and visible selectors for the reset to
    // take back.
    manager.ShowSolution();
    manager.ResetSelections();
    EXPECT_EQ(Check(manager, false), (Codes { "ERROR_1", "ERROR_1" }));
    // E is itself the mark of cell 0 and ECLONE2 the mark of cell 2, so these are the three items
    // the solution had shown.
    for (const char* name : { "H", "E", "ECLONE2" })
        EXPECT_FALSE(m_police->GetItem(name)->IsVisible()) << name;
}

TEST_F(CellsManagerTest, UpdateAndEnablingReachEveryMenu)
{
    cCellsManager manager;
    Init(manager);
    // Group E starts with nothing chosen, so the click below must leave exactly the one cell.
    manager.ResetSelections();
    manager.SetEnabled(true);
    // Cell 2 of E covers x 148 to 167 and y 100 to 109. The row of H ends at y 59, so the click
    // belongs to the second menu and shows that Update gets that far.
    ClickAt(manager, 150, 105);
    EXPECT_EQ(manager.GetMenus()[1]->GetSelection(), Selection { 2 });
    EXPECT_TRUE(m_police->GetItem("ECLONE2")->IsVisible());
    manager.SetEnabled(false);
    EXPECT_FALSE(m_police->GetItem("ECLONE2")->IsVisible());
}

TEST_F(CellsManagerTest, BadSettingsAreLoggedAndLeftOut)
{
    struct Case {
        const char* name;
        const char* settings;
        std::vector<std::string> groups;
        std::vector<std::vector<int32_t>> answers;
        const char* logged;
    };
    // A bad entry costs only itself. In the second case the list is cut into triples without
    // regard to the comma, so H 4 s is used and the lone E 4 is reported. With H = 4, 3, -1 the
    // valid indexes are 0 to 3, so just 3 remains. A group without answers is kept with an empty
    // list, and a missing gap does not stop the groups from being built.
    const Case cases[] = {
        { "no section", "[Other]\ndx = 1\n", {}, {}, "Can not find section CellsManager" },
        { "incomplete triple", "[CellsManager]\ndx=0\ndy=0\ngroups = H 4 s E 4\nH = 1\n", { "H" },
            { { 1 } }, "incomplete group 'E'" },
        { "count no number", "[CellsManager]\ndx=0\ndy=0\ngroups = H four s, E 2 m\nE = 1\n",
            { "E" }, { { 1 } }, "cell count 'four'" },
        { "no cells", "[CellsManager]\ndx=0\ndy=0\ngroups = H 0 s, E 2 m\nE = 1\n", { "E" },
            { { 1 } }, "cell count '0'" },
        { "negative cells", "[CellsManager]\ndx=0\ndy=0\ngroups = H -3 s\n", {}, {},
            "cell count '-3'" },
        { "unknown selector", "[CellsManager]\ndx=0\ndy=0\ngroups = Q 2 s, H 2 s\nH = 1\n", { "H" },
            { { 1 } }, "group 'Q': the room has no selector item" },
        { "answer no number", "[CellsManager]\ndx=0\ndy=0\ngroups = H 4 s\nH = 1, x2\n", { "H" },
            { { 1 } }, "key H: 'x2' is no number" },
        { "answer beyond the cells", "[CellsManager]\ndx=0\ndy=0\ngroups = H 4 s\nH = 4, 3, -1\n",
            { "H" }, { { 3 } }, "key H: cell 4 is not one of the 4 cells" },
        { "missing answers", "[CellsManager]\ndx=0\ndy=0\ngroups = H 4 s\n", { "H" }, { {} },
            "Cannot find key \"H\"" },
        { "missing gap", "[CellsManager]\ndy=0\ngroups = H 4 s\nH = 1\n", { "H" }, { { 1 } },
            "Cannot find key \"dx\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture lives for one case, so a message logged by an earlier case cannot satisfy
        // the check.
        vexo_test::LogCapture log;
        // Init appends to the lists of a manager, so each case needs a new one.
        cCellsManager manager;
        Init(manager, c.settings);
        std::vector<std::string> names;
        for (const cCellsManager::Group& group : manager.GetGroups())
            names.push_back(group.name);
        EXPECT_EQ(names, c.groups);
        EXPECT_EQ(manager.GetAnswers(), c.answers);
        // Kinds, answers, extra answers and menus are matched to groups by index. A group that is
        // left out must therefore be missing from all of them, or the ones after it would be
        // checked against the wrong answers.
        EXPECT_EQ(manager.GetKinds().size(), c.groups.size());
        EXPECT_EQ(manager.GetExtraAnswers().size(), c.groups.size());
        EXPECT_EQ(manager.GetMenus().size(), c.groups.size());
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        // What is left still plays.
        manager.ShowSolution();
        // The result is not compared here: the calls have to get through empty lists and a manager
        // without groups.
        Codes codes;
        manager.CheckAnswers(codes);
        manager.ResetSelections();
        manager.Update(Input());
    }
}

TEST_F(CellsManagerTest, InitAgainKeepsTheMenusChoices)
{
    cCellsManager manager;
    // The Init helper is not used because it would start the numbering at 1 again. Here the
    // counter runs on, so the second call numbers its cells from 9.
    aOptionsFile ini = RoomIni(kForm);
    int32_t counter = 1;
    manager.Init(ini, "CellsManager", *m_police, counter);
    manager.GetMenus()[0]->SetSelection({ 3 });
    manager.GetMenus()[1]->SetSelection({ 1, 2 });
    // Capturing starts after the first Init, so the log holds what the second one says. Both build
    // copies of the selector E under the same names, and the existing items must be taken over
    // instead of being made twice.
    vexo_test::LogCapture log;
    manager.Init(ini, "CellsManager", *m_police, counter);
    // The lists are appended to: the groups come twice, the first two menus keep their choices.
    ASSERT_EQ(manager.GetMenus().size(), 4u);
    EXPECT_EQ(manager.GetMenus()[0]->GetSelection(), Selection { 3 });
    EXPECT_EQ(manager.GetMenus()[1]->GetSelection(), (Selection { 1, 2 }));
    EXPECT_TRUE(m_police->GetItem("ECLONE2")->IsVisible());
    EXPECT_FALSE(log.contains("already exist"));
}

// ---- Save record ----------------------------------------------------------------------------

TEST_F(CellsManagerTest, RecordLayoutBeforeTheMenus)
{
    cCellsManager manager;
    Init(manager);
    std::vector<uint8_t> expected;
    kit_test::PutU16(expected, 4);
    // dy is -1, written as a 16-bit word in two's complement.
    kit_test::PutU16(expected, 0xFFFF);
    kit_test::PutI32(expected, 2);
    // Each group is its name and its cell count. The kind is not written here, so it has to come
    // from the settings.
    kit_test::PutString(expected, "H");
    kit_test::PutU16(expected, 4);
    kit_test::PutString(expected, "E");
    kit_test::PutU16(expected, 4);
    // The number of answer lists, then each list as its length and its entries: (1; 2) for H and
    // (2; 0, 2) for E.
    kit_test::PutI32(expected, 2);
    kit_test::PutI32(expected, 1);
    kit_test::PutI32(expected, 2);
    kit_test::PutI32(expected, 2);
    kit_test::PutI32(expected, 0);
    kit_test::PutI32(expected, 2);
    const std::vector<uint8_t> bytes = Saved(manager);
    // The range copied below would run past the end if the record were shorter than this part.
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(expected.size())), expected);
    aByteWriter menus;
    manager.GetMenus()[0]->Save(menus);
    manager.GetMenus()[1]->Save(menus);
    // Nothing else is stored besides the menus, so the extra answers are not in the record either:
    // a manager must be set up by Init before it loads.
    EXPECT_EQ(bytes.size(), expected.size() + menus.size());
}

TEST_F(CellsManagerTest, RecordRoundTripsIntoAFreshRoom)
{
    std::vector<uint8_t> bytes;
    {
        // The manager is gone before the rooms are replaced, as its menus point at items of the
        // old room.
        cCellsManager played;
        Init(played);
        played.SetEnabled(true);
        played.GetMenus()[0]->SetSelection({ 1 });
        played.GetMenus()[1]->SetSelection({ 3, 0 });
        bytes = Saved(played);
    }
    // The game started again: the rooms are made anew and the form built before the save is read.
    m_rooms = std::make_unique<CRoomsManager>();
    MakePolice();
    cCellsManager fresh;
    // The form must stand before loading, since a record is refused when its groups differ from
    // those of the manager. Numbering from 1 again also gives the cells the names that the record
    // refers to.
    Init(fresh);
    ASSERT_TRUE(LoadBytes(fresh, bytes));
    // Cell 3 of E is number 1 + 4 + 3 = 8, and the pointer must be the item of the new room.
    EXPECT_EQ(fresh.GetMenus()[1]->GetCells()[3], m_police->GetItem("empty_cellmenu_8"));
    EXPECT_EQ(Saved(fresh), bytes);
    EXPECT_EQ(fresh.GetMenus()[0]->GetSelection(), Selection { 1 });
    EXPECT_EQ(fresh.GetMenus()[1]->GetSelection(), (Selection { 3, 0 }));
    // H holds 1 where 2 is right. E holds 3 and 0, so cell 2 is missing and cell 3 is not allowed.
    EXPECT_EQ(
        Check(fresh, false), (Codes { "ERROR_2_0", "ERROR_3_1_2", "ERROR_4_1_3", "ERROR_4_1" }));
}

TEST_F(CellsManagerTest, DamagedRecordsAreRefusedWhole)
{
    cCellsManager played;
    Init(played);
    // The record differs from the managers it is loaded into below in both menus, so that a partly
    // applied load would show.
    played.GetMenus()[1]->SetSelection({ 3 });
    const std::vector<uint8_t> genuine = Saved(played);
    // Offsets in the genuine record: dx 0, dy 2, group count 4, "H" 8, H cells 10, "E" 12,
    // E cells 14, list count 16, H list 20 (count, 2), E list 28 (count, 0, 2), menus from 40.
    auto patched = [&](size_t offset, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = genuine;
        // Bytes are replaced in place: the length and the offsets after them stay as they were.
        std::copy(with.begin(), with.end(), bytes.begin() + long(offset));
        return bytes;
    };
    auto i32 = [](int32_t v) {
        std::vector<uint8_t> b;
        kit_test::PutI32(b, v);
        return b;
    };
    // A form of one group: its lists end where the menus are read.
    std::vector<uint8_t> oneGroup;
    kit_test::PutU16(oneGroup, 4);
    kit_test::PutU16(oneGroup, 0xFFFF);
    kit_test::PutI32(oneGroup, 1);
    kit_test::PutString(oneGroup, "H");
    kit_test::PutU16(oneGroup, 4);
    kit_test::PutI32(oneGroup, 1);
    kit_test::PutI32(oneGroup, 1);
    kit_test::PutI32(oneGroup, 2);
    // The bytes of both menus follow, so the record does not run short before the menus. The group
    // count is what has to be refused.
    oneGroup.insert(oneGroup.end(), genuine.begin() + 40, genuine.end());
    // The form's answers, but only one list.
    std::vector<uint8_t> oneList(genuine.begin(), genuine.begin() + 16);
    kit_test::PutI32(oneList, 1);
    oneList.insert(oneList.end(), genuine.begin() + 20, genuine.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The count of 1 << 28 would need 2^30 bytes of entries, so it must be refused against the
    // bytes that remain. Cutting three bytes from the end leaves the form part and the first menu
    // readable and fails in the second menu, which is the case where something could already have
    // been applied.
    const Case cases[] = {
        { "empty", {} },
        { "one group for two", oneGroup },
        { "three groups for two", patched(4, i32(3)) },
        { "other cell count", patched(14, { 5, 0 }) },
        { "one answer list for two", oneList },
        { "answer count past the end", patched(28, i32(1 << 28)) },
        { "negative answer count", patched(20, i32(-1)) },
        { "cut in the last menu", std::vector<uint8_t>(genuine.begin(), genuine.end() - 3) },
        { "cut after the lists", std::vector<uint8_t>(genuine.begin(), genuine.begin() + 40) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cCellsManager manager;
        Init(manager);
        // H is given a choice that the record does not have, so comparing the saved bytes shows
        // whether the first menu was left alone.
        manager.GetMenus()[0]->SetSelection({ 2 });
        const std::vector<uint8_t> before = Saved(manager);
        vexo_test::LogCapture log;
        EXPECT_FALSE(LoadBytes(manager, c.bytes));
        EXPECT_EQ(Saved(manager), before);
        // One refusal gives one message, from the manager. The menus stay silent even where the
        // bytes end inside one of them.
        EXPECT_EQ(log.count("cCellsManager::Load()"), 1u);
        EXPECT_EQ(log.count("cCellsMenu::Load()"), 0u);
        // Whatever was refused, the solution still reads within the answers.
        manager.ShowSolution();
        Codes codes;
        // The check passes just when the manager's own answers have survived the refused record.
        EXPECT_TRUE(manager.CheckAnswers(codes));
    }
}

} // namespace
