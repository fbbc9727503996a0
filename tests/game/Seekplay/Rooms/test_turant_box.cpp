// The shape box built alone: the deal of a fixed seed, drops on a wrong column, a locked slot, a
// free and an occupied slot, swaps between slots, the lid filled once, the padlock and the box
// opened; the hints; Skip; grids the lid cannot hold; its record loaded whole or not at all. The
// demo's box is played from the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/TurantBox.h"
#include "Seekplay/SpyItem.h"
#include "gui/a_widget.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

constexpr int kPiece = 20;
constexpr uint32_t kGrey = 0xFF808080u;

// The slot (r, c) of the lid, and the loose place of piece (r, c) in the data, in room pixels.
std::pair<int, int> SlotAt(int r, int c)
{
    return { 15 + (c - 1) * 35, 15 + (r - 1) * 35 };
}
std::pair<int, int> TrayAt(int r, int c)
{
    return { 200 + (c - 1) * 30, 20 + (r - 1) * 30 };
}

// A 400 x 300 room: the box (10, 10, 120 x 120) with its 3 x 3 lid, the padlock below it, the
// loose pieces on a tray to the right; every piece a 20 x 20 square.
RoomFiles SmallBox(const std::string& options = "[Options]\nrow=3\ncol=3\n")
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n" + options;
    std::string items = "[Background]\nObject=background\n[BOX]\nObject=box\n[LOCK]\nObject=lock\n";
    std::string layout = "background {X=0, Y=0, AlphaClick=255}\nbox {X=10, Y=10}\n"
                         "lock {X=50, Y=140}\n";
    std::string objects;
    // Every figure under every piece lying in the lid.
    for (const char* kind : { "figure", "cover" })
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                const std::string rc = std::to_string(r) + std::to_string(c);
                const bool figure = kind == std::string("figure");
                items += "[" + rc + (figure ? "" : "COVER") + "]\nObject=" + kind + rc + "\n";
                const auto [x, y] = SlotAt(r, c);
                layout += std::string(kind) + rc + " {X=" + std::to_string(x)
                    + ", Y=" + std::to_string(y) + "}\n";
                objects += std::string("[") + kind + rc + "]\nImage=piece\n";
            }
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            const std::string rc = std::to_string(r) + std::to_string(c);
            items += "[S" + rc + "]\nObject=loose" + rc + "\n";
            const auto [x, y] = TrayAt(r, c);
            layout
                += "loose" + rc + " {X=" + std::to_string(x) + ", Y=" + std::to_string(y) + "}\n";
            objects += "[loose" + rc + "]\nImage=piece\n";
        }
    items += "[INSIDE]\nObject=inside\nVisible=0\n[WINPUZZLE]\nObject=win\nVisible=0\n";
    layout += "inside {X=10, Y=10}\nwin {X=200, Y=200}\n";
    files.itemsIni = items;
    files.layoutsList = layout;
    files.objectsIni = objects;
    files.roomTexts = "HINT1 = \"Shape and colour\"\nHINT2 = \"Red goes on top\"\n"
                      "ROOM_TASK2 = \"Sort the rows\"\n";
    files.soundsList = "tyrant_figure_take.wav\ntyrant_figure_put.wav\n"
                       "tyrant_figure_put_correct.wav\ntyrant_figure_put_wrong.wav\n"
                       "tyrant_padlock_open.wav\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "box", { 120, 120 } }, { "lock", { 20, 20 } },
              { "piece", { kPiece, kPiece } }, { "inside", { 120, 120 } }, { "win", { 50, 20 } } };
    return files;
}

class TurantBoxTest : public RoomClassTest {
protected:
    // The small box dealt afresh with the seed: seed 3 locks (2, 2) and (3, 3) and deals the
    // loose pieces 11, 12, 13, 21, 23, 31, 32 onto the data places of 12, 31, 21, 13, 33, 23, 32.
    CTurantBox* Small(uint32_t seed = 3, const std::string& options = "[Options]\nrow=3\ncol=3\n")
    {
        m_box = dynamic_cast<CTurantBox*>(B().Build("TurantBox", "BoxFixture", SmallBox(options)));
        if (!m_box)
            return nullptr;
        // As a case starts: the reset, the room placed, then entered.
        const aVector2 at = m_box->GetPosition();
        const aRect area = m_box->GetRoomRect();
        m_box->Reset();
        m_box->SetPosition(at, &area);
        a_srand(seed);
        m_box->Enter(nullptr);
        B().Dialogs().GetPanel().SetSolveVisible(m_box->GetPropertys().m_puzzleRunning);
        B().ForgetObserved();
        return m_box;
    }
    aVector2 Screen(std::pair<int, int> at) const
    {
        return m_box->GetPosition() + aVector2(float(at.first), float(at.second));
    }
    void ClickAt(std::pair<int, int> at)
    {
        const aVector2 p = Screen(at);
        B().Click(int(p.x) + kPiece / 2, int(p.y) + kPiece / 2);
    }
    void ClickSlot(int r, int c) { ClickAt(SlotAt(r, c)); }
    void Take(const std::string& loose) { ASSERT_TRUE(B().ClickItem(loose)) << loose; }
    std::string Cursor() const
    {
        const CSpyItem* item = m_box->GetItemOnCursor();
        return item ? item->GetName() : std::string();
    }
    bool Shown(const std::string& item) { return B().Item(item)->IsVisible(); }
    bool Locked(const std::string& cover)
    {
        const CSpyItem* item = B().Item(cover);
        return item->IsDisabled() && item->GetColor() == kGrey;
    }
    bool At(const std::string& item, std::pair<int, int> place)
    {
        const aVector2 p = B().Item(item)->GetPosition();
        const aVector2 want = Screen(place);
        return p.x == want.x && p.y == want.y;
    }
    std::vector<std::string> Messages() const { return m_builder->MessagesShown(); }
    std::wstring TipText() { return B().Dialogs().GetTipManager().GetText()->GetText(); }
    std::vector<std::string> LockedCovers() const
    {
        std::vector<std::string> names;
        for (const CSpyItem* cover : m_box->GetCovers())
            if (cover->IsDisabled())
                names.push_back(cover->GetName());
        return names;
    }

    CTurantBox* m_box = nullptr;
};

TEST_F(TurantBoxTest, ADealLocksTwoPiecesInDifferentRowsAndColumnsAndDealsTheRest)
{
    for (uint32_t seed : { 1u, 2u, 3u, 5u, 11u }) {
        SCOPED_TRACE(seed);
        ASSERT_NE(Small(seed), nullptr);
        EXPECT_FALSE(m_box->IsDealPending());
        std::set<int> rows;
        std::set<int> cols;
        std::set<std::pair<float, float>> places;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                places.insert({ Screen(TrayAt(r, c)).x, Screen(TrayAt(r, c)).y });
        std::set<std::pair<float, float>> used;
        for (size_t slot = 0; slot < 9; ++slot) {
            const CSpyItem* cover = m_box->GetCovers()[slot];
            const CSpyItem* loose = m_box->GetShapes()[slot];
            const CSpyItem* figure = m_box->GetSlotFigures()[slot];
            const auto home = SlotAt(int(slot / 3) + 1, int(slot % 3) + 1);
            if (m_box->IsPieceLocked(slot)) {
                rows.insert(int(slot / 3));
                cols.insert(int(slot % 3));
                EXPECT_TRUE(Locked(cover->GetName()));
                EXPECT_TRUE(cover->IsVisible() && figure->IsVisible());
                EXPECT_TRUE(At(cover->GetName(), home));
                EXPECT_FALSE(loose->IsVisible());
                continue;
            }
            EXPECT_FALSE(cover->IsVisible() || figure->IsVisible()) << cover->GetName();
            EXPECT_TRUE(loose->IsVisible());
            const aVector2 at = loose->GetPosition();
            EXPECT_TRUE(places.count({ at.x, at.y })) << loose->GetName();
            used.insert({ at.x, at.y });
        }
        EXPECT_EQ(rows.size(), 2u);
        EXPECT_EQ(cols.size(), 2u);
        EXPECT_EQ(used.size(), 7u) << "two loose places stay free";
    }
    // The draws' order is the game's: the seed gives this deal.
    ASSERT_NE(Small(3), nullptr);
    EXPECT_EQ(LockedCovers(), (std::vector<std::string> { "22COVER", "33COVER" }));
    for (const auto& [loose, place] :
        std::vector<std::pair<std::string, std::pair<int, int>>> { { "S11", TrayAt(1, 2) },
            { "S12", TrayAt(3, 1) }, { "S13", TrayAt(2, 1) }, { "S21", TrayAt(1, 3) },
            { "S23", TrayAt(3, 3) }, { "S31", TrayAt(2, 3) }, { "S32", TrayAt(3, 2) } })
        EXPECT_TRUE(At(loose, place)) << loose;
    // Entering again deals nothing.
    m_box->Leave();
    a_srand(11);
    m_box->Enter(nullptr);
    EXPECT_EQ(LockedCovers(), (std::vector<std::string> { "22COVER", "33COVER" }));
    EXPECT_TRUE(At("S11", TrayAt(1, 2)));
}

TEST_F(TurantBoxTest, APieceDroppedWhereItDoesNotFitGoesBack)
{
    ASSERT_NE(Small(), nullptr);
    struct Case {
        const char* what;
        std::string loose;
        std::pair<int, int> drop; // in room pixels
        std::string message; // "" for none
        int putSound; // played 1, not 0; -1: the last case's may still sound
    };
    const Case cases[] = {
        { "the slot its own piece is locked in", "S12", SlotAt(2, 2), "LOCK_MSG", 0 },
        { "another column of the lid", "S11", SlotAt(1, 2), "WRONG_SHAPE_PUT_MS", 1 },
        { "beside the box", "S11", { 300, 250 }, "", -1 },
    };
    for (const Case& drop : cases) {
        SCOPED_TRACE(drop.what);
        // The last case's sounds and marks are over.
        B().Frame(60);
        B().ForgetObserved();
        const aVector2 from = B().Item(drop.loose)->GetPosition();
        Take(drop.loose);
        EXPECT_EQ(Cursor(), drop.loose);
        const size_t marks = m_box->GetBadUseMarks().size();
        ClickAt(drop.drop);
        EXPECT_EQ(Cursor(), "");
        EXPECT_TRUE(Shown(drop.loose));
        EXPECT_EQ(B().Item(drop.loose)->GetPosition().x, from.x);
        EXPECT_EQ(B().Item(drop.loose)->GetPosition().y, from.y);
        EXPECT_EQ(Messages(),
            drop.message.empty() ? std::vector<std::string> {}
                                 : std::vector<std::string> { drop.message });
        if (drop.putSound >= 0) {
            EXPECT_EQ(Played("tyrant_figure_put"), drop.putSound == 1);
        }
        EXPECT_EQ(m_box->GetBadUseMarks().size(), marks + 1);
        EXPECT_EQ(LockedCovers(), (std::vector<std::string> { "22COVER", "33COVER" }));
    }
    // A locked piece stays put and says so.
    B().ForgetObserved();
    ClickSlot(2, 2);
    EXPECT_EQ(Cursor(), "");
    EXPECT_EQ(Messages(), std::vector<std::string> { "LOCK_MSG" });
}

TEST_F(TurantBoxTest, PiecesDroppedSwappedAndLockedOpenThePadlockAndTheBox)
{
    ASSERT_NE(Small(), nullptr);
    // Into its own slot: locked and greyed.
    Take("S11");
    ClickSlot(1, 1);
    EXPECT_TRUE(Played("tyrant_figure_put_correct"));
    EXPECT_TRUE(Locked("11COVER") && Shown("11COVER") && Shown("11"));
    EXPECT_TRUE(At("11COVER", SlotAt(1, 1)));
    EXPECT_FALSE(Shown("S11"));

    // Into a free slot of its column but another row: lying there, not locked.
    B().ForgetObserved();
    Take("S21");
    ClickSlot(3, 1);
    EXPECT_TRUE(Played("tyrant_figure_put_wrong"));
    EXPECT_TRUE(Shown("21COVER") && Shown("31") && At("21COVER", SlotAt(3, 1)));
    EXPECT_FALSE(B().Item("21COVER")->IsDisabled());

    // A loose piece dropped on an occupied slot: the displaced piece comes onto the cursor.
    B().Frame(60);
    B().ForgetObserved();
    Take("S31");
    ClickSlot(3, 1);
    EXPECT_TRUE(Locked("31COVER"));
    EXPECT_EQ(Cursor(), "S21");
    EXPECT_FALSE(Shown("21COVER"));
    ClickSlot(2, 1);
    EXPECT_TRUE(Locked("21COVER"));

    // Out of one slot onto an occupied one: the two swap, and the displaced piece, home now, locks.
    Take("S12");
    ClickSlot(3, 2);
    Take("S32");
    ClickSlot(1, 2);
    EXPECT_FALSE(B().Item("12COVER")->IsDisabled() || B().Item("32COVER")->IsDisabled());
    ClickSlot(3, 2);
    EXPECT_EQ(Cursor(), "S12");
    EXPECT_FALSE(Shown("12COVER") || Shown("32"));
    ClickSlot(1, 2);
    EXPECT_TRUE(Locked("12COVER") && At("12COVER", SlotAt(1, 2)));
    EXPECT_TRUE(Locked("32COVER") && At("32COVER", SlotAt(3, 2)) && Shown("32"));
    EXPECT_FALSE(m_box->IsAllInLid());

    // Every slot filled once: the remark, the new task, and the wrong-shape remark changes.
    Take("S13");
    ClickSlot(2, 3);
    B().ForgetObserved();
    Take("S23");
    ClickSlot(1, 3);
    EXPECT_TRUE(m_box->IsAllInLid());
    EXPECT_EQ(Messages(), std::vector<std::string> { "ALL_IN_LID_MSG" });
    const CPersonage* veska = B().Personages().GetCurrentPersonage();
    ASSERT_NE(veska, nullptr);
    EXPECT_EQ(veska->GetRoomInfo("BoxFixture")->roomTask, "ROOM_TASK2");
    B().ForgetObserved();
    ClickSlot(1, 3);
    EXPECT_EQ(Cursor(), "S23");
    ClickSlot(1, 1);
    EXPECT_EQ(Messages(), std::vector<std::string> { "WRONG_SHAPE_SWAP_MS" });
    EXPECT_TRUE(At("23COVER", SlotAt(1, 3)) && Shown("23COVER") && Shown("13"));
    EXPECT_FALSE(m_box->IsComplete());

    // The last swap locks both: the padlock opens; the box is still shut.
    B().ForgetObserved();
    ClickSlot(2, 3);
    ClickSlot(1, 3);
    EXPECT_TRUE(Locked("13COVER") && Locked("23COVER"));
    EXPECT_TRUE(m_box->IsComplete());
    EXPECT_TRUE(Played("tyrant_padlock_open"));
    EXPECT_FALSE(m_box->GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    EXPECT_FALSE(m_box->IsHintAvailable());
    EXPECT_FALSE(Shown("WINPUZZLE"));

    // Beside the box a click does nothing; on the box it opens.
    B().Click(int(Screen({ 300, 250 }).x), int(Screen({ 300, 250 }).y));
    EXPECT_FALSE(Shown("WINPUZZLE"));
    ClickSlot(2, 2);
    EXPECT_TRUE(Shown("INSIDE") && Shown("WINPUZZLE"));
    EXPECT_TRUE(m_box->GetPropertys().m_puzzleComplete);
    EXPECT_EQ(m_box->GetSkipCount(), 0);
    room_record_test::ExpectRoundTrip(*m_box);
    EXPECT_FALSE(m_log->contains("CTurantBox"));
}

TEST_F(TurantBoxTest, TwoHintsTellThenEachHintPlacesAPiece)
{
    ASSERT_NE(Small(), nullptr);
    // A piece of the first slot's column lying in the first slot.
    Take("S21");
    ClickSlot(1, 1);
    ASSERT_TRUE(At("21COVER", SlotAt(1, 1)));

    m_box->ShowHint();
    EXPECT_EQ(TipText(), L"Shape and colour");
    m_box->ShowHint();
    EXPECT_EQ(TipText(), L"Red goes on top");
    EXPECT_EQ(m_box->GetHintCount(), 3);
    EXPECT_EQ(LockedCovers(), (std::vector<std::string> { "22COVER", "33COVER" }));

    // The third places the first piece; the piece lying in its slot goes back loose to where the
    // hinted piece lay.
    const aVector2 from = B().Item("S11")->GetPosition();
    m_box->ShowHint();
    EXPECT_TRUE(Locked("11COVER") && At("11COVER", SlotAt(1, 1)) && Shown("11"));
    EXPECT_FALSE(Shown("S11") || Shown("21COVER"));
    EXPECT_TRUE(Shown("S21"));
    EXPECT_EQ(B().Item("S21")->GetPosition().x, from.x);
    EXPECT_EQ(B().Item("S21")->GetPosition().y, from.y);
    EXPECT_EQ(m_box->GetHintCount(), 4);

    // The piece on the cursor is passed over until it is the last one. (The second hint's balloon
    // closes first: while it is open it takes the clicks.)
    B().Dialogs().GetTipManager().HideTip();
    Take("S12");
    for (int hint = 0; hint < 5; ++hint)
        m_box->ShowHint();
    EXPECT_EQ(Cursor(), "S12");
    EXPECT_FALSE(m_box->IsComplete());
    m_box->ShowHint();
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Locked("12COVER"));
    EXPECT_TRUE(m_box->IsComplete());
    EXPECT_EQ(m_box->GetHintCount(), 10);
    const std::vector<uint8_t> done = B().Save();
    m_box->ShowHint();
    EXPECT_EQ(m_box->GetHintCount(), 10);
    EXPECT_EQ(B().Save(), done);
}

TEST_F(TurantBoxTest, SkipLocksEveryPieceAndTheLockThenOpensTheBox)
{
    ASSERT_NE(Small(), nullptr);
    Take("S13");
    ClickSlot(1, 1);
    Take("S12");
    m_box->Skip();
    B().Frame();
    EXPECT_EQ(Cursor(), "");
    for (size_t slot = 0; slot < 9; ++slot) {
        const CSpyItem* cover = m_box->GetCovers()[slot];
        EXPECT_TRUE(Locked(cover->GetName()) && cover->IsVisible()) << cover->GetName();
        EXPECT_TRUE(At(cover->GetName(), SlotAt(int(slot / 3) + 1, int(slot % 3) + 1)));
        EXPECT_FALSE(m_box->GetShapes()[slot]->IsVisible());
        EXPECT_TRUE(m_box->GetSlotFigures()[slot]->IsVisible());
    }
    EXPECT_TRUE(m_box->IsComplete());
    EXPECT_TRUE(Played("tyrant_padlock_open"));
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
    EXPECT_EQ(m_box->GetSkipCount(), 1);
    EXPECT_FALSE(Shown("WINPUZZLE"));
    ASSERT_TRUE(B().ClickItem("LOCK"));
    EXPECT_TRUE(Shown("WINPUZZLE"));
    m_box->Skip();
    EXPECT_EQ(m_box->GetSkipCount(), 1);
}

TEST_F(TurantBoxTest, AGridTheLidCannotHoldIsRefusedAndSkipStillOpensTheBox)
{
    for (const char* options : { "", "[Options]\nrow=1\ncol=3\n", "[Options]\nrow=3\ncol=10\n",
             "[Options]\nrow=-4\ncol=3\n", "[Options]\nrow=4\ncol=3\n" }) {
        SCOPED_TRACE(options);
        const std::string line = "CTurantBox : room 'BoxFixture'";
        const size_t before = m_log->count(line);
        ASSERT_NE(Small(3, options), nullptr);
        EXPECT_EQ(m_log->count(line), before + 1);
        EXPECT_TRUE(m_box->GetCovers().empty());
        EXPECT_EQ(m_box->GetRows(), 0);
        // The pieces stay as the data has them; clicks on them are the room's own.
        ASSERT_TRUE(B().ClickItem("S11"));
        EXPECT_EQ(Cursor(), "");
        m_box->ShowHint();
        m_box->ShowHint();
        m_box->ShowHint();
        EXPECT_FALSE(m_box->IsComplete());
        m_box->Skip();
        EXPECT_TRUE(m_box->IsComplete());
        // The hints' balloon, which takes the clicks while it is open, closed first.
        B().Dialogs().GetTipManager().HideTip();
        ASSERT_TRUE(B().ClickItem("BOX"));
        EXPECT_TRUE(Shown("WINPUZZLE"));
    }
}

TEST_F(TurantBoxTest, ItsRecordLoadsWholeOrIsRefused)
{
    ASSERT_NE(Small(), nullptr);
    Take("S11");
    ClickSlot(1, 1);
    m_box->ShowHint();
    const std::vector<uint8_t> record = B().Save();
    room_record_test::ExpectRoundTrip(*m_box);

    // A fresh box takes it: no deal pending, the count of hints.
    ASSERT_NE(Small(5), nullptr);
    ASSERT_TRUE(B().Load(record));
    EXPECT_FALSE(m_box->IsDealPending());
    EXPECT_EQ(m_box->GetHintCount(), 2);
    room_record_test::ExpectRoundTrip(*m_box);

    const size_t own = record.size() - 7;
    room_record_test::ExpectEveryCutRefused(*m_box, record, "CTurantBox", m_log.get());
    room_record_test::ExpectFlipsRefused(*m_box, record,
        { { own, uint8_t(2) }, { own + 1, uint8_t(2) }, { own + 2, uint8_t(7) },
            { own + 3, uint8_t(0) } },
        "CTurantBox", m_log.get());
}

TEST_F(TurantBoxTest, APieceASaveFoundCarriedLiesOnAFreePlaceOfTheTray)
{
    ASSERT_NE(Small(), nullptr);
    Take("S13");
    const std::vector<uint8_t> record = B().Save();

    // Loaded with the piece on the cursor: dropped where it fits nowhere, it goes to the first
    // loose place no piece lies on.
    ASSERT_NE(Small(), nullptr);
    B().Item("S13")->SetVisible(false);
    ASSERT_TRUE(B().Load(record));
    ASSERT_EQ(Cursor(), "S13");
    ClickAt({ 300, 250 });
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Shown("S13"));
    EXPECT_TRUE(At("S13", TrayAt(1, 1)));

    // Loaded without it (the items' records have it neither in a slot nor loose): the same.
    ASSERT_NE(Small(), nullptr);
    Take("S13");
    m_box->SetItemOnCursor(nullptr, nullptr, nullptr);
    const std::vector<uint8_t> empty = B().Save();
    ASSERT_FALSE(Shown("S13"));
    ASSERT_TRUE(B().Load(empty));
    EXPECT_TRUE(Shown("S13"));
    EXPECT_TRUE(At("S13", TrayAt(1, 1)));
    Take("S13");
    ClickSlot(1, 3);
    EXPECT_TRUE(Locked("13COVER"));
}

TEST_F(TurantBoxTest, TheDemoBoxDealsItsThreeByThreeLid)
{
    auto* box = dynamic_cast<CTurantBox*>(&FromGame("TurantBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRows(), 3);
    EXPECT_EQ(box->GetCols(), 3);
    ASSERT_EQ(box->GetCovers().size(), 9u);
    EXPECT_FALSE(box->IsDealPending());
    size_t locked = 0;
    for (size_t slot = 0; slot < 9; ++slot)
        locked += box->IsPieceLocked(slot) ? 1 : 0;
    EXPECT_EQ(locked, 2u);
    EXPECT_TRUE(box->IsHintAvailable());
    for (const char* fault : { "CTurantBox", "Cannot find item" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

TEST_F(TurantBoxTest, TheDemoBoxHandsBackThePieceADropDisplaces)
{
    // In the demo the carried piece is drawn over the lid, under the pointer: the piece lying in
    // the slot it is dropped on still comes onto the cursor, never hidden under the new one.
    m_box = dynamic_cast<CTurantBox*>(&FromGame("TurantBox"));
    ASSERT_NE(m_box, nullptr);
    // A column the deal left without a locked piece (two lie locked, in different columns).
    int column = 0;
    for (int c = 1; c <= 3 && column == 0; ++c) {
        bool free = true;
        for (int r = 0; r < 3; ++r)
            free = free && !m_box->IsPieceLocked(size_t(r * 3 + c - 1));
        if (free)
            column = c;
    }
    ASSERT_NE(column, 0);
    const std::string col = std::to_string(column);
    // A slot's figure stands where the slot is.
    const auto clickSlot = [this](const std::string& figure) {
        const aRect r = B().Item(figure)->GetRect();
        B().Click(r.x + int(r.width) / 2, r.y + int(r.height) / 2);
    };
    // Row 1's piece into row 2's slot: it lies there, unlocked.
    Take("S1" + col);
    clickSlot("2" + col);
    ASSERT_TRUE(Shown("1" + col + "COVER"));
    // Row 2's own piece dropped on it: it locks, and row 1's piece is carried again.
    Take("S2" + col);
    clickSlot("2" + col);
    EXPECT_TRUE(Locked("2" + col + "COVER"));
    EXPECT_EQ(Cursor(), "S1" + col);
    EXPECT_FALSE(Shown("1" + col + "COVER"));
    clickSlot("1" + col);
    EXPECT_TRUE(Locked("1" + col + "COVER"));
    EXPECT_EQ(Cursor(), "");
}

} // namespace
