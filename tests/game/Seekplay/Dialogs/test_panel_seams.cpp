/*
 * Checks the score text formatter, the panel and the sliding message window through their public
 * calls and the widgets behind them. The panel cases build a layout, then alternate clicks, draws
 * and reads of the state, because a command lasts from the click to the next draw. The message
 * cases put a dialog set on top of a built panel and advance the window by hand, so elapsed time
 * is the sum of the seconds passed to Update. The last case has no GUI and shows that a request is
 * recorded even when nothing can be displayed.
 */
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/FindItemsGroup.h"
#include "game/Seekplay/inventory_fixture.h"
#include "kernel/a_locale.h"

#include <gtest/gtest.h>

#include <vector>

using inventory_test::PanelLayout;
using inventory_test::PanelTest;

namespace {

// A widget that was not found reads as "?", so a failed lookup shows up as a text mismatch instead
// of a null dereference.
std::wstring ScoreText(GUI::Widget* score)
{
    return score ? score->GetText() : L"?";
}

} // namespace

// ---- Panel

TEST(PanelScoreText, OnlyTheFirstIntegerFieldTakesTheScore)
{
    struct Case {
        const wchar_t* pattern;
        int32_t score;
        const wchar_t* text;
    };
    // Flags and width are honoured: 42 through %05d is padded to five digits, and 7 through %-4d
    // fills four columns before the bar. %x stays as written although printf would take an integer
    // there, and a lone % at the end is copied through.
    const Case cases[] = {
        {L"Score: %d", 120, L"Score: 120"},
        {L"%i points", -5, L"-5 points"},
        {L"%05d", 42, L"00042"},
        {L"%-4d|", 7, L"7   |"},
        {L"100%% %u", 3, L"100% 3"},
        {L"%s %d %d", 9, L"%s 9 %d"},     // fields the score cannot fill stay as written
        {L"%n%x%ls", 1, L"%n%x%ls"},
        {L"no field", 1, L"no field"},
        {L"trailing %", 1, L"trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatScoreText(c.pattern, c.score), c.text) << c.score;
}

TEST_F(PanelTest, InitLeavesThePanelHiddenWithScoreZeroAndNoBlock)
{
    // Loaded before the panel is built, so the starting score of zero already has its pattern and
    // reads "Score 0".
    m_res->GetLocaleServer()->Load(m_dir.write("main.txt", "game_score = \"Score %d\"\n"), "");
    BuildPanel();
    m_panel->Hide();
    EXPECT_EQ(m_panel->GetState(), 1);
    EXPECT_EQ(m_panel->GetScore(), 0);
    EXPECT_EQ(ScoreText(Find("GameScore")), L"Score 0");
    EXPECT_FALSE(m_panel->IsBlockWidgetVisible());
    m_panel->SetBlockWidgetVisible(true);
    EXPECT_TRUE(m_panel->IsBlockWidgetVisible());
    // SetScore takes the new total, not a gain, so the caller adds to the old score itself: 0 +
    // 250.
    m_panel->SetScore(m_panel->GetScore() + 250);
    EXPECT_EQ(m_panel->GetScore(), 250);
    EXPECT_EQ(ScoreText(Find("GameScore")), L"Score 250");
}

TEST_F(PanelTest, MissingWidgetsAreLoggedOnceAndTheirOperationsDoNothing)
{
    vexo_test::LogCapture log;
    BuildPanel(PanelLayout({100, 700, 172, 50}, "GameScore"));
    EXPECT_EQ(log.count("widget \"GameScore\" not found"), 1u);
    // The number is kept although no widget can show it. The log count stays at 1 because the
    // missing widget is reported when the panel is built, not again at each change of score.
    m_panel->SetScore(30);
    EXPECT_EQ(m_panel->GetScore(), 30);
    EXPECT_EQ(log.count("GameScore"), 1u);

    BuildPanel(PanelLayout({100, 700, 172, 50}, "InventoryArea"));
    // Without its area the panel reports a width of 0, and an inventory set up on it ends with no
    // slots.
    EXPECT_EQ(m_panel->GetInventoryArea().width, 0);
    CInventory inventory;
    inventory.Init("Ann", m_panel.get(), nullptr);
    EXPECT_EQ(inventory.GetSlotCount(), 0);
}

TEST_F(PanelTest, PointsOverTheBarOrAVisibleButtonContainerAreOverThePanel)
{
    BuildPanel();
    struct Case {
        int32_t x, y;
        bool over;
    };
    // Right edges are exclusive: x 178 is still on the bar and 179 is not, 259 is on
    // "BackBtnPanel" and 260 is not.
    const Case cases[] = {
        {0, 0, true}, {178, 767, true}, {179, 100, false}, // the bar
        {200, 10, true}, {259, 39, true}, {260, 10, false}, // "BackBtnPanel"
        {310, 20, false},                                 // "ContinueBtnPanel", hidden
        {410, 20, true},                                  // "Solve"
        {600, 400, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_panel->IsPointOverPanel(c.x, c.y), c.over) << c.x << "," << c.y;
    // The same two points swap their answers, so visibility is looked at when the question is
    // asked, not remembered from the build.
    Find("ContinueBtnPanel")->SetVisible(true);
    Find("BackBtnPanel")->SetVisible(false);
    EXPECT_TRUE(m_panel->IsPointOverPanel(310, 20));
    EXPECT_FALSE(m_panel->IsPointOverPanel(200, 10));
}

TEST_F(PanelTest, ArrowsReportTheirCommandUntilTheNextDraw)
{
    BuildPanel();
    EXPECT_EQ(m_panel->GetInventoryArea().x, 100);
    EXPECT_EQ(m_panel->GetInventoryArea().width, 172);
    // The left arrow gives state 6 and the right one 7, and a draw puts the state back to 2. Code
    // that reacts to an arrow must read the state before that draw or the click is lost.
    Click("ArrowLeft");
    EXPECT_EQ(m_panel->GetState(), 6);
    Draw();
    EXPECT_EQ(m_panel->GetState(), 2);
    Click("ArrowRight");
    EXPECT_EQ(m_panel->GetState(), 7);
    Draw();
    EXPECT_EQ(m_panel->GetState(), 2);

    m_panel->SetArrowVisible(CDialogSeekplayPanel::kArrowRight, false);
    EXPECT_FALSE(m_panel->IsArrowVisible(CDialogSeekplayPanel::kArrowRight));
    EXPECT_TRUE(m_panel->IsArrowVisible(CDialogSeekplayPanel::kArrowLeft));
}

TEST_F(PanelTest, TheRoomTaskKeepsItsArguments)
{
    BuildPanel();
    const std::vector<CFindItemsGroup> list(2);
    const std::vector<CFindItemsGroup>* groups = &list;
    m_panel->SetRoomTask("hall_task", groups, "Hall");
    EXPECT_EQ(m_panel->GetRoomTaskKey(), "hall_task");
    // The same pointer comes back, so the panel holds the caller's list rather than a copy, and
    // the list must live as long as the panel may use it.
    EXPECT_EQ(m_panel->GetRoomTaskGroups(), groups);
    EXPECT_EQ(m_panel->GetRoomTaskSection(), "Hall");
    m_panel->SetRoomTask("", nullptr, "");
    EXPECT_EQ(m_panel->GetRoomTaskGroups(), nullptr);
}

// ---- Message

class MessageSeam : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        BuildPanel();
        m_dialogs = std::make_unique<CDialogsManager>();
        // Init comes after BuildPanel because it needs the window to exist. A dialog that skipped
        // it never becomes visible, as the last case shows.
        m_dialogs->GetMessageDialog().Init();
    }
    void TearDown() override
    {
        // Goes before the fixture's own teardown, the reverse of SetUp, so the dialogs do not
        // outlive the GUI they were set up on.
        m_dialogs.reset();
        PanelTest::TearDown();
    }
    CDialogMessage& Message() { return m_dialogs->GetMessageDialog(); }

    std::unique_ptr<CDialogsManager> m_dialogs;
};

TEST_F(MessageSeam, ATimedMessageSlidesInStaysAndSlidesOut)
{
    m_res->GetLocaleServer()->Load(m_dir.write("hall.txt", "note = \"A note\"\n"), "Hall");
    GUI::Widget* window = Find("Message");
    EXPECT_FALSE(Message().IsVisible());
    m_dialogs->ShowMessage("note", "Hall", true);
    EXPECT_TRUE(Message().IsVisible());
    EXPECT_EQ(Message().GetKey(), "note");
    EXPECT_EQ(Find("text")->GetText(), L"A note");
    EXPECT_TRUE(Message().IsAutoCloseArmed());
    EXPECT_EQ(Message().GetAutoCloseTime(), 30.f);
    EXPECT_EQ(window->GetArea().y, 64) << "just below the screen";
    EXPECT_EQ(Message().GetScreenArea().x, 200);

    // A third of a second to its layout place.
    Message().Update(0.2f);
    EXPECT_EQ(Message().GetFadeMode(), CDialogMessage::kFadingIn);
    // 0.2 seconds is still inside the slide; 0.4 in total passes a third of a second, and the
    // place and alpha stop exactly at their end values.
    Message().Update(0.2f);
    EXPECT_EQ(Message().GetFadeMode(), CDialogMessage::kStill);
    EXPECT_EQ(window->GetArea().y, 600);
    EXPECT_EQ(window->GetAlpha(true), 1.f);

    // The same key again: no new slide, only the timer starts over.
    Message().Update(10.f);
    m_dialogs->ShowMessage("note", "Hall", true);
    EXPECT_EQ(Message().GetFade(), 1.f);
    EXPECT_EQ(Message().GetAutoCloseTime(), 30.f);

    // 29.9 of the 30 seconds leave 0.1, so the next 0.2 runs the timer out. That only starts the
    // fade; the window counts as visible until another third of a second has passed.
    Message().Update(29.9f);
    EXPECT_EQ(Message().GetFadeMode(), CDialogMessage::kStill);
    Message().Update(0.2f);
    EXPECT_EQ(Message().GetFadeMode(), CDialogMessage::kFadingOut);
    EXPECT_TRUE(Message().IsVisible());
    Message().Update(0.4f);
    EXPECT_FALSE(Message().IsVisible());
    EXPECT_EQ(Message().GetState(), 1);
}

TEST_F(MessageSeam, AnUntimedMessageStaysUntilClicked)
{
    m_dialogs->ShowMessage("missing", "Hall", false);
    EXPECT_EQ(Find("text")->GetText(), L"String 'missing' not found!");
    EXPECT_FALSE(Message().IsAutoCloseArmed());
    Message().Update(0.4f);
    // Far beyond the 30 seconds of a timed message, yet it stays, because the timer was not armed.
    Message().Update(100.f);
    EXPECT_TRUE(Message().IsVisible());
    Click("Message");
    EXPECT_FALSE(Message().IsVisible());
    EXPECT_EQ(Message().GetState(), 1);

    // A click during the fade-in hides the window, but it counts as visible until the fade ends.
    m_dialogs->ShowMessage("other", "Hall", false);
    Click("Message");
    EXPECT_TRUE(Message().IsVisible());
    Message().Update(0.4f);
    EXPECT_FALSE(Message().IsVisible());
}

TEST(MessageSeamWithoutGui, TheDialogSetKeepsTheLastRequest)
{
    CDialogsManager dialogs;
    // No panel and no Init here: the request is counted and its key reaches the message dialog,
    // but there is no window to show.
    dialogs.ShowMessage("note", "Hall", true);
    EXPECT_EQ(dialogs.GetMessage().count, 1u);
    EXPECT_EQ(dialogs.GetMessage().section, "Hall");
    EXPECT_EQ(dialogs.GetMessageDialog().GetKey(), "note");
    EXPECT_FALSE(dialogs.GetMessageDialog().IsVisible()) << "a dialog not made shows nothing";
}
