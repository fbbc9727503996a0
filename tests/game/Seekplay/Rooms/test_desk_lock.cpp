// The desk lock built alone: tools picked up, tried on the lock and put back on the desk top; the
// letter opener opens the drawer and the card completes it; the panel's Skip opens it, a held tool
// going back first; the hints; a tool list without missing items; its record loaded whole or not
// at all. The demo's desk is played from the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/TollerDesk.h"
#include "Seekplay/SpyItem.h"
#include "gui/a_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 desk: the top (0, 0, 300, 120) with a pencil, a ruler and the letter opener on it,
// the drawer below with its lock, at (180, 200) or on the desk top at (200, 60).
struct DeskSetup {
    std::string options = "[Options]\npensil=1\nother=1\n";
    bool lockOnTable = false;
};

RoomFiles SmallDesk(const DeskSetup& setup = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n" + setup.options;
    files.itemsIni = "[Background]\nObject=background\n"
                     "[TABLE]\nObject=table\nVisible=0\n"
                     "[DRAWER]\nObject=drawer\n"
                     "[LOCK]\nObject=lock\n"
                     "[OPEN]\nObject=open\nVisible=0\n"
                     "[CARD]\nObject=card\nVisible=0\n"
                     "[P1]\nObject=pencil\n"
                     "[T1]\nObject=ruler\n"
                     "[LETTER_OPENER]\nObject=opener\n"
                     "[PUZZLE_COMPLITE]\nObject=win\nVisible=0\n";
    files.layoutsList = std::string("background {X=0, Y=0}\ntable {X=0, Y=0}\n"
                                    "drawer {X=100, Y=180}\n")
        + (setup.lockOnTable ? "lock {X=200, Y=60}\n" : "lock {X=180, Y=200}\n")
        + "open {X=100, Y=180}\ncard {X=170, Y=210}\npencil {X=10, Y=10}\n"
          "ruler {X=60, Y=10}\nopener {X=110, Y=10}\nwin {X=0, Y=250}\n";
    files.roomTexts = "HINT1 = \"Thin and flat\"\nHINT2 = \"The letter opener\"\n";
    files.soundsList = "get.wav\nput.wav\nnot_open.wav\nopen_lock.wav\n";
    files.pictures = { { "background", { 400, 300 } }, { "table", { 300, 120 } },
        { "drawer", { 200, 100 } }, { "lock", { 40, 40 } }, { "open", { 200, 100 } },
        { "card", { 60, 40 } }, { "pencil", { 40, 20 } }, { "ruler", { 40, 20 } },
        { "opener", { 40, 20 } }, { "win", { 100, 40 } } };
    return files;
}

class DeskLockTest : public RoomClassTest {
protected:
    CTollerDesk* Small(const DeskSetup& setup = {})
    {
        m_desk
            = dynamic_cast<CTollerDesk*>(B().Build("TollerDesk", "DeskFixture", SmallDesk(setup)));
        return m_desk;
    }
    CTollerDesk* FromDemo()
    {
        m_desk = dynamic_cast<CTollerDesk*>(&FromGame("TollerDesk"));
        return m_desk;
    }
    // Once it has faded in, as a player reads it.
    void CloseMessage()
    {
        B().Frame(10);
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame(2);
    }
    // A free point of the desk top, in screen pixels: its bottom-right corner.
    void ClickTable()
    {
        const aRect table = B().Item("TABLE")->GetRect();
        B().Click(table.x + table.width - 2, table.y + table.height - 2);
    }
    std::string Cursor() const
    {
        const CSpyItem* item = m_desk->GetItemOnCursor();
        return item ? item->GetName() : std::string();
    }
    std::vector<std::string> ToolNames() const
    {
        std::vector<std::string> names;
        for (const CSpyItem* tool : m_desk->GetTools())
            names.push_back(tool->GetName());
        return names;
    }
    bool Shown(const std::string& item) { return B().Item(item)->IsVisible(); }
    bool AtHome(const std::string& item)
    {
        CSpyItem* tool = B().Item(item);
        const aVector2 home = m_desk->GetPosition() + tool->GetDefaultPosition();
        return tool->GetPosition().x == home.x && tool->GetPosition().y == home.y;
    }
    std::vector<std::string> Messages() const { return m_builder->MessagesShown(); }
    std::wstring TipText() { return B().Dialogs().GetTipManager().GetText()->GetText(); }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }
    // The case shows the panel's Skip on entering a room whose puzzle runs.
    void ShowSkipAsTheCaseDoes()
    {
        B().Dialogs().GetPanel().SetSolveVisible(m_desk->GetPropertys().m_puzzleRunning);
    }

    CTollerDesk* m_desk = nullptr;
};

TEST_F(DeskLockTest, TheDemoDeskOpensWithTheLetterOpenerAndTheCardCompletesIt)
{
    ASSERT_NE(FromDemo(), nullptr);
    EXPECT_EQ(ToolNames(), (std::vector<std::string> { "P1", "P2", "T1", "T2", "LETTER_OPENER" }));
    ShowSkipAsTheCaseDoes();
    EXPECT_TRUE(SolveVisible());
    EXPECT_TRUE(m_desk->IsHintAvailable());

    // A pencil goes onto the cursor where it was grabbed, fails on the lock and goes back.
    CSpyItem* pencil = B().Item("P1");
    ASSERT_TRUE(B().ClickItem("P1"));
    EXPECT_EQ(Cursor(), "P1");
    EXPECT_TRUE(Played("get"));
    ASSERT_TRUE(B().ClickItem("LOCK"));
    EXPECT_EQ(Messages().back(), "WRONG_PENSIL");
    EXPECT_TRUE(Played("not_open"));
    EXPECT_EQ(Cursor(), "P1");
    // Over the desk top the pencil is drawn at its place once more; the frame leaves it held.
    const aRect table = B().Item("TABLE")->GetRect();
    B().MoveTo(table.x + 20, table.y + table.height - 20);
    B().Frame();
    EXPECT_FALSE(pencil->IsVisible());
    EXPECT_FALSE(AtHome("P1"));
    CloseMessage();
    ClickTable();
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(pencil->IsVisible());
    EXPECT_TRUE(AtHome("P1"));
    EXPECT_TRUE(Played("put"));

    // A ruler draws the other complaint.
    ASSERT_TRUE(B().ClickItem("T1"));
    ASSERT_TRUE(B().ClickItem("LOCK"));
    EXPECT_EQ(Messages().back(), "WRONG_TOOL");
    CloseMessage();
    ClickTable();

    // The letter opener opens the drawer.
    B().ForgetObserved();
    ASSERT_TRUE(B().ClickItem("LETTER_OPENER"));
    ASSERT_TRUE(B().ClickItem("LOCK"));
    EXPECT_TRUE(m_desk->IsOpened());
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Played("open_lock"));
    EXPECT_TRUE(Shown("OPEN"));
    EXPECT_TRUE(Shown("CARD"));
    EXPECT_FALSE(Shown("LETTER_OPENER"));
    EXPECT_FALSE(SolveVisible());
    EXPECT_FALSE(m_desk->IsHintAvailable());
    EXPECT_FALSE(m_desk->GetPropertys().m_puzzleComplete);

    // Open, the tools stay where they are; the card completes the desk.
    ASSERT_TRUE(B().ClickItem("P2"));
    EXPECT_EQ(Cursor(), "");
    EXPECT_FALSE(Shown("PUZZLE_COMPLITE"));
    ASSERT_TRUE(B().ClickItem("CARD"));
    EXPECT_EQ(Messages().back(), "WIN_MSG");
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
    EXPECT_TRUE(m_desk->GetPropertys().m_puzzleComplete);
    // The card is taken: the drawer shows it no more.
    EXPECT_FALSE(Shown("CARD"));
    EXPECT_EQ(m_desk->GetSkipCount(), 0);
    for (const char* fault : { "CTollerDesk", "Cannot find item" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

TEST_F(DeskLockTest, AWrongToolOnALockOverTheDeskTopComplainsAndGoesBackInOneClick)
{
    for (const char* tool : { "P1", "T1" }) {
        SCOPED_TRACE(tool);
        ASSERT_NE(Small({ .lockOnTable = true }), nullptr);
        ASSERT_TRUE(B().ClickItem(tool));
        ASSERT_EQ(Cursor(), tool);
        ASSERT_TRUE(B().ClickItem("LOCK"));
        EXPECT_EQ(Messages(),
            std::vector<std::string> { tool[0] == 'P' ? "WRONG_PENSIL" : "WRONG_TOOL" });
        EXPECT_TRUE(Played("not_open"));
        EXPECT_TRUE(Played("put"));
        EXPECT_EQ(Cursor(), "");
        EXPECT_TRUE(Shown(tool));
        EXPECT_TRUE(AtHome(tool));
    }
}

TEST_F(DeskLockTest, TheLockedDrawerComplainsAtEveryClickAndALockedToolStaysOnTheDesk)
{
    ASSERT_NE(Small(), nullptr);
    B().Item("DRAWER")->SetMagicStars(true);
    const aRect drawer = B().Item("DRAWER")->GetRect();
    for (int click = 0; click < 2; ++click) {
        B().Click(drawer.x + 4, drawer.y + 4); // away from the lock
        CloseMessage();
    }
    EXPECT_EQ(Messages(), (std::vector<std::string> { "ON_LOCK_MSG", "ON_LOCK_MSG" }));
    EXPECT_FALSE(B().Item("DRAWER")->HasMagicStars());

    B().Item("P1")->SetDisabled(true);
    ASSERT_TRUE(B().Item("P1")->IsLocked());
    ASSERT_TRUE(B().ClickItem("P1"));
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Shown("P1"));
}

TEST_F(DeskLockTest, SkipPutsAHeldToolBackBeforeItOpensTheDrawer)
{
    ASSERT_NE(Small(), nullptr);
    ShowSkipAsTheCaseDoes();
    ASSERT_TRUE(SolveVisible());
    ASSERT_TRUE(B().ClickItem("P1"));
    ASSERT_EQ(Cursor(), "P1");
    m_desk->Skip();
    EXPECT_EQ(Cursor(), "");
    EXPECT_TRUE(Shown("P1"));
    EXPECT_TRUE(AtHome("P1"));
    EXPECT_TRUE(m_desk->IsOpened());
    EXPECT_TRUE(Shown("OPEN"));
    EXPECT_FALSE(Shown("LETTER_OPENER"));
    EXPECT_FALSE(SolveVisible());
    EXPECT_EQ(m_desk->GetSkipCount(), 1);
    // The card still has to be taken, and now can be.
    EXPECT_FALSE(Shown("PUZZLE_COMPLITE"));
    ASSERT_TRUE(B().ClickItem("CARD"));
    EXPECT_TRUE(Shown("PUZZLE_COMPLITE"));
    EXPECT_FALSE(Shown("CARD"));
    // A second Skip changes nothing.
    m_desk->Skip();
    EXPECT_EQ(m_desk->GetSkipCount(), 1);
}

TEST_F(DeskLockTest, ToolNamesWithoutItemsAreLeftOut)
{
    const struct {
        const char* what;
        std::string options;
        std::vector<std::string> tools;
        const char* logged;
    } cases[] = {
        { "as many as the items", "[Options]\npensil=1\nother=1\n", { "P1", "T1", "LETTER_OPENER" },
            nullptr },
        { "more pencils than items", "[Options]\npensil=3\nother=1\n",
            { "P1", "T1", "LETTER_OPENER" },
            "pensil = 3: 2 of the tools have no item, the first 'P2'" },
        { "a count past every item", "[Options]\npensil=2000000000\nother=-4\n",
            { "P1", "LETTER_OPENER" }, "the first 'P2'" },
        { "no Options", "", { "LETTER_OPENER" }, "has no tool counts" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = m_log->count("CTollerDesk");
        const size_t logged = c.logged ? m_log->count(c.logged) : 0;
        ASSERT_NE(Small({ .options = c.options }), nullptr);
        EXPECT_EQ(ToolNames(), c.tools);
        if (c.logged)
            EXPECT_EQ(m_log->count(c.logged), logged + 1) << c.logged;
        else
            EXPECT_EQ(m_log->count("CTollerDesk"), before);
        // Every listed tool is picked up and put back.
        for (const std::string& tool : c.tools) {
            ASSERT_TRUE(B().ClickItem(tool));
            EXPECT_EQ(Cursor(), tool);
            ClickTable();
            EXPECT_EQ(Cursor(), "");
        }
    }
}

TEST_F(DeskLockTest, TheSecondHintTextComesBackAndFromTheThirdHintTheyAreFree)
{
    ASSERT_NE(Small(), nullptr);
    CDialogSeekplayPanel& panel = B().Dialogs().GetPanel();
    panel.SetHintsCount(5);
    const struct {
        const wchar_t* text;
        int32_t count; // the panel's after the hint
    } hints[] = { { L"Thin and flat", 5 }, { L"The letter opener", 5 }, { L"The letter opener", 6 },
        { L"The letter opener", 7 } };
    for (const auto& hint : hints) {
        m_desk->ShowHint();
        EXPECT_EQ(TipText(), hint.text);
        EXPECT_EQ(panel.GetHintsCount(), hint.count);
    }
    EXPECT_EQ(m_desk->GetHintCount(), 5);
    // A reset starts the hints again.
    m_desk->Reset();
    EXPECT_EQ(m_desk->GetHintCount(), 1);
}

TEST_F(DeskLockTest, ADamagedRecordIsRefusedWholeAndASavedOneReloads)
{
    ASSERT_NE(Small(), nullptr);
    m_desk->ShowHint();
    m_desk->ShowHint();
    // Closed, as the player closes it: the hints' balloon takes the clicks while it is open.
    B().Dialogs().GetTipManager().HideTip();
    ASSERT_TRUE(B().ClickItem("LETTER_OPENER"));
    ASSERT_TRUE(B().ClickItem("LOCK"));
    ASSERT_TRUE(m_desk->IsOpened());
    const room_record_test::Bytes record = B().Save();
    // The room's own five bytes end the record: opened, then the next hint's number.
    ASSERT_GE(record.size(), 5u);
    const size_t own = record.size() - 5;
    EXPECT_EQ(room_record_test::Bytes(record.begin() + std::ptrdiff_t(own), record.end()),
        (room_record_test::Bytes { 1, 3, 0, 0, 0 }));

    room_record_test::ExpectRoundTrip(*m_desk);
    room_record_test::ExpectEveryCutRefused(*m_desk, record, "CTollerDesk", m_log.get());
    room_record_test::ExpectFlipsRefused(*m_desk, record,
        { { own, uint8_t(2) }, { own + 1, uint8_t(0) }, { own + 4, uint8_t(0x80) } }, "CTollerDesk",
        m_log.get());

    // A new desk takes it: open, the third hint next, no Skip offered.
    ASSERT_NE(Small(), nullptr);
    ShowSkipAsTheCaseDoes();
    ASSERT_TRUE(SolveVisible());
    ASSERT_TRUE(B().Load(record));
    EXPECT_TRUE(m_desk->IsOpened());
    EXPECT_EQ(m_desk->GetHintCount(), 3);
    EXPECT_FALSE(SolveVisible());
    EXPECT_EQ(B().Save(), record);
}

// The golden record: two hints shown, a pencil on the cursor, the drawer shut.
TEST_F(DeskLockTest, AGoldenRecordWithAToolInHandReloads)
{
    ASSERT_NE(FromDemo(), nullptr);
    room_record_test::ExpectGoldenReloads(*m_desk, "TollerDesk.rec");
    EXPECT_FALSE(m_desk->IsOpened());
    EXPECT_EQ(m_desk->GetHintCount(), 3);
    EXPECT_EQ(Cursor(), "P1");
}

} // namespace
