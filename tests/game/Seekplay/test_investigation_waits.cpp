// The investigation's waits on the story's dialogs over the small case "Mini": conversations and
// calls, the call before a personage change, comic pages, the cut-scene and its skip question,
// the tip balloons and the personage help that the play frame opens, the search-finished notice
// with and without a map, and the case-complete splash. Each wait is entered directly, ended by
// its dialog's own end and by the dialog found hidden, and followed by what comes after it.
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyEvents.h"
#include "game/Seekplay/Dialogs/tips_fixture.h"
#include "game/Seekplay/investigation_fixture.h"
#include "kernel/a_locale.h"
#include "platform/flash.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/flash_double.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using investigation_test::InvestigationTest;
using investigation_test::TestInvestigation;

namespace {

// Counts how often the next scripted event is asked for; the event being acted on is set by
// the test.
class WaitingInvestigation : public TestInvestigation {
public:
    // Returning false tells the investigation that no scripted event followed, so a wait that has
    // ended falls back to entering the room again. The tests read m_asks before and after a wait
    // and compare the difference, because one game can serve several rounds.
    bool ProcessNextEvent() override
    {
        ++m_asks;
        return false;
    }
    // Keeps a bare pointer. The tests pass the address of a local event, so each of them puts null
    // back before that local goes out of scope.
    void SetCurrentEvent(CSpyEventBase* event) { m_currentEvent = event; }
    int m_asks = 0;
};

// Layout of the two talk windows. Both hold the same photo and Continue button, so a click on
// Continue has to name its window as well.
std::string SpeakWindows()
{
    const std::string body = "  staticimage LeftPersPhoto\n  {\n   AreaRect 10 10 100 100\n  }\n"
                             "  widget Continue\n  {\n   AreaRect 250 240 100 40\n  }\n";
    return "window PhoneRing\n{\n AreaRect 100 100 600 300\n Visible 0\n" + body
        + "  statictext PhoneDialogText\n  {\n   AreaRect 120 10 360 200\n  }\n}\n"
          "window PersDialog\n{\n AreaRect 100 100 600 300\n Visible 0\n"
        + body
        + "  statictext DialogText\n  {\n   AreaRect 120 10 360 200\n  }\n"
          "  widget BigTextBack\n  {\n   AreaRect 120 10 360 200\n   Visible 0\n"
          "   statictext DialogTextBig\n   {\n    AreaRect 0 0 360 200\n   }\n  }\n}\n";
}

// Adds the movie, question, comics, help and tip windows to the talk windows. Several button names
// repeat, such as skip and finish in both FlashPlayer and Comics, which is why the clicks name the
// window too. Child rectangles are relative to their parent: Yes at 50, 150 inside DialogYesNo at
// 300, 300 starts at 350, 450 on the screen.
std::string StoryWindows()
{
    return SpeakWindows()
        + "window FlashPlayer\n{\n AreaRect 0 0 1024 768\n Visible 0\n"
          " widget FlashRender\n {\n  AreaRect 112 84 400 300\n }\n"
          " widget skip\n {\n  AreaRect 900 700 100 40\n }\n"
          " widget finish\n {\n  AreaRect 10 700 100 40\n }\n}\n"
          "window DialogYesNo\n{\n AreaRect 300 300 400 200\n Visible 0\n"
          " statictext text\n {\n  AreaRect 10 10 380 100\n }\n"
          " widget Yes\n {\n  AreaRect 50 150 100 30\n }\n"
          " widget No\n {\n  AreaRect 250 150 100 30\n }\n}\n"
          "window Comics\n{\n AreaRect 0 0 1024 768\n Visible 0\n"
          " staticimage picture\n {\n  AreaRect 0 0 1024 600\n  Static 1\n  FadeInTime 0\n"
          "  FadeOutTime 0\n }\n"
          " widget prev\n {\n  AreaRect 10 700 100 40\n  Tag -1\n }\n"
          " widget next\n {\n  AreaRect 120 700 100 40\n  Tag 1\n }\n"
          " widget skip\n {\n  AreaRect 800 700 100 40\n }\n"
          " widget finish\n {\n  AreaRect 910 700 100 40\n }\n}\n"
          "window PersonagesHelp\n{\n AreaRect 100 100 400 300\n Visible 0\n"
          " widget Continue\n {\n  AreaRect 10 10 50 20\n }\n"
          " widget VeskaBox\n {\n  AreaRect 0 40 400 200\n }\n}\n"
        + tips_test::TipWindows();
}

// Fixture for all the waits. SetUp only writes the files and sets the hooks; a test must call
// PlayStory before it touches the investigation, and may choose tips and a map there.
class WaitsTest : public InvestigationTest {
protected:
    void SetUp() override
    {
        InvestigationTest::SetUp();
        // Hands over the address of the field, not its value, so PlayStory can switch tips later
        // by writing m_showTips. The pointer must be taken back in TearDown, since the fixture
        // dies with its test.
        CTipBalloons::SetShowTipsSetting(&m_showTips);
        // Both times are zero so that the balloon tests need only a few frames. The section
        // click_disabled_hints is the tip name that the puzzle test expects to see.
        m_dir.write("GameData/tips.ini",
            "[General]\nFadeTime = 0\nCloseAnywhereTime = 0\n"
            "[uv_lighter]\n[click_disabled_hints]\n");
        // The content is no real movie; FlashWaitsTest plays it through a scripted control, and
        // the file only gives the name something to find.
        m_dir.write("flash/intro.swf", "a movie");
        m_files->setAssign("flash", "home:flash/");
        // Two tiny one-colour pages, strip_p1.jpg and strip_p2.jpg, for the comics test, which
        // asks for them by the prefix "strip".
        for (const int page : { 1, 2 })
            vexo_test::writeBmp(m_dir, "Language/Comics/strip_p" + std::to_string(page) + ".jpg",
                8, 6, [](uint32_t, uint32_t) { return 0xFF204060u; });
        // A torch room beside the hall.
        std::string objects;
        std::string items;
        // x serves as both position and name: SHOW_TIPS gets object o10 at x 10 and FLASH gets
        // o110 at x 110. With a width of 40 the two do not overlap.
        int x = 10;
        for (const char* name : { "SHOW_TIPS", "FLASH" }) {
            const std::string object = "o" + std::to_string(x);
            objects += spyitem_test::Object(object, x, 100, 40, 30);
            items += spyitem_test::Section(name, { { "Object", object } });
            x += 100;
        }
        WriteRoom("Rooms/", "CrimeScene", 845, 768, objects, items);
        // Marks FLASH as an inventory item for this case, matching the torch test, which puts it
        // into the personage's inventory.
        m_dir.write("GameData/_Investigations/Mini/CrimeScene/items_ext.ini",
            spyitem_test::Section("FLASH", { { "IsQuestItem", "Inventory" } }));
        // Writes the whole list, so the other four rooms have to be named again beside CrimeScene.
        m_dir.write("GameData/_Investigations/Mini/_rooms.list", "Hall\nLens\nDrawer\nBox\nCrimeScene\n");
    }
    // The base goes first, so whatever it tears down still finds the setting and the factory in
    // place. Both are global and would outlive the fixture: the setting points at its field, and
    // the factory set by FlashWaitsTest captures its this pointer.
    void TearDown() override
    {
        InvestigationTest::TearDown();
        CTipBalloons::SetShowTipsSetting(nullptr);
        platform::flash::setControlFactory({});
    }

    // Played in the hall with every story dialog's window; tips off unless asked for.
    void PlayStory(bool tips = false, bool withMap = false)
    {
        // Set before anything is wired or played, so that the first play frame already sees the
        // wanted value.
        m_showTips = tips;
        Wire(panel_test::FullLayout() + investigation_test::DialogWindows() + StoryWindows());
        // Installed after Wire, which provides the managers passed to OneTimeInit, and before
        // PlayWired, which starts play on this object.
        m_investigation = std::make_unique<WaitingInvestigation>();
        m_investigation->OneTimeInit(m_dialogs.get(), m_rooms.get(), m_personages.get());
        PlayWired(withMap);
        m_res->GetLocaleServer()->Load(m_dir.write("talk.txt",
                                           "talk_Veska_1 = \"One\"\ntalk_Boss_2 = \"Two\"\n"
                                           "skip_scene_confirm = \"Skip?\"\n"),
            "Hall");
    }
    // The unchecked cast holds only after PlayStory, which puts a WaitingInvestigation in place.
    WaitingInvestigation& Waiting() const { return static_cast<WaitingInvestigation&>(Inv()); }
    // A dialog's wait entered as its event enters it: the panel blocked, play as the return.
    void Enter(int32_t state, int32_t returnState = CInvestigation::kPlayRoom)
    {
        // Raised by hand because the event that would do it is skipped; the tests then check that
        // the end of the wait takes it down.
        Panel().SetBlockWidgetVisible(true);
        Inv().ForceState(state, returnState);
    }
    // Only sets the mouse state that the next Frame reads; unlike ClickFrame it runs no frame
    // itself.
    void Press(int x, int y)
    {
        m_now.x = x;
        m_now.y = y;
        m_now.buttons = 1;
    }

    bool m_showTips = false;
};

// ---- Conversations and calls.

TEST_F(WaitsTest, ConversationsAndCallsWaitForTheirLastLineOrTheirDialogGone)
{
    struct Case {
        int32_t state;
        bool phone;
        bool endByHiding;
    };
    const Case cases[] = {
        { CInvestigation::kConversation, false, false },
        { CInvestigation::kConversation, false, true },
        { CInvestigation::kPhoneConversation, true, false },
        { CInvestigation::kPhoneConversation, true, true },
    };
    // One game serves all four cases, so each round has to leave the investigation in plain play
    // for the next.
    PlayStory();
    for (const Case& c : cases) {
        // The two dialogs have different types, and both branches of the conditional need a common
        // one. Casting the first to the base lets the second convert to it, and the reference
        // still names the real dialog, not a copy.
        CDialogSpeakBase& dialog = c.phone
            ? static_cast<CDialogSpeakBase&>(m_dialogs->GetPhoneRing())
            : m_dialogs->GetSpeakPersonages();
        const std::string window = c.phone ? "PhoneRing" : "PersDialog";
        ASSERT_TRUE(c.phone
                ? m_dialogs->GetPhoneRing().StartPhoneSpeak("talk", "Hall", "Veska", { "Boss" })
                : m_dialogs->GetSpeakPersonages().StartPersonagesDialog(
                    "talk", "Hall", "Veska", { "Boss" }));
        // Opened on the map, it returns to the map.
        Enter(c.state, CInvestigation::kPlayMap);
        // Several frames without input show that the wait does not run out by itself.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Frame(), c.state) << window;
        EXPECT_TRUE(Panel().IsBlockWidgetVisible());
        if (c.endByHiding) {
            dialog.Hide();
        } else {
            EXPECT_EQ(ClickFrame("Continue", window), c.state) << "the second line";
            EXPECT_EQ(dialog.GetLine(), 2);
            ClickFrame("Continue", window);
        }
        EXPECT_FALSE(dialog.IsVisible());
        // A click ends the wait within the frame that ClickFrame runs, but Hide is called between
        // frames, so one more frame is needed for the investigation to notice.
        if (c.endByHiding)
            Frame();
        // The game was wired without a map, so kPlayMap can come only from the return state given
        // to Enter, not from a choice made when the talk ends.
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayMap) << window << c.endByHiding;
        EXPECT_FALSE(Panel().IsBlockWidgetVisible());
        Inv().ForceState(CInvestigation::kPlayRoom, -1);
    }
}

TEST_F(WaitsTest, TheCallBeforeAPersonageChangeChangesThemWhenItEndsAndPlayGoesOn)
{
    PlayStory();
    SpyEvents::EChangePersonages change;
    change.m_newPersonages = { "Veska" };
    change.m_textIdPrefix = "talk";
    change.m_isGoToMap = false;
    Waiting().SetCurrentEvent(&change);
    ASSERT_TRUE(m_dialogs->GetPhoneRing().StartPhoneSpeak("talk", "Hall", "Veska", { "Boss" }));
    // The room is left first so that entering it again shows up as one more in the count; the
    // snapshot is taken after that.
    Room("Hall").Leave();
    const int entered = Room("Hall").GetEnterCount();
    Enter(CInvestigation::kPhoneBeforeChange);
    EXPECT_EQ(Frame(), CInvestigation::kPhoneBeforeChange);
    EXPECT_EQ(Room("Hall").GetEnterCount(), entered);

    m_dialogs->GetPhoneRing().Hide();
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Room("Hall").GetEnterCount(), entered + 1);
    EXPECT_TRUE(Room("Hall").IsActive());
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());

    // Without the event (a damaged course), the call's end still leads back to play.
    Waiting().SetCurrentEvent(nullptr);
    Room("Hall").Leave();
    // The call window is still hidden from the first part, so this wait ends in its first frame.
    Enter(CInvestigation::kPhoneBeforeChange);
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(Room("Hall").IsActive());
}

TEST_F(WaitsTest, TheCallBeforeAChangeToTheMapOpensTheMapOrWithoutOneTheRoomAgain)
{
    // Each round needs its own wiring, so the fixture is torn down and set up again by hand. SetUp
    // comes last because the framework runs one more TearDown after the test body.
    for (const bool withMap : { true, false }) {
        SCOPED_TRACE(withMap);
        PlayStory(false, withMap);
        SpyEvents::EChangePersonages change;
        // m_isGoToMap stays at its default here, and the map round shows that this default asks
        // for the map; the test above had to set it to false.
        change.m_newPersonages = { "Veska" };
        Waiting().SetCurrentEvent(&change);
        Enter(CInvestigation::kPhoneBeforeChange);
        // No call window shows: the call has ended.
        m_dialogs->GetPhoneRing().Hide();
        EXPECT_EQ(Frame(), withMap ? CInvestigation::kPlayMap : CInvestigation::kPlayRoom);
        EXPECT_EQ(Inv().GetCurrentRoom()->GetName(), withMap ? "GlobalMap" : "Hall");
        // Later frames play on rather than making the change again.
        EXPECT_EQ(Frame(), withMap ? CInvestigation::kPlayMap : CInvestigation::kPlayRoom);
        Waiting().SetCurrentEvent(nullptr);
        TearDown();
        SetUp();
    }
}

// ---- Comics and the cut-scene.

TEST_F(WaitsTest, ComicPagesWaitUntilTheViewerStopsThenTheRoomAndTheNextEvent)
{
    PlayStory();
    for (const bool bySkip : { true, false }) {
        // The previous round ended by entering the room, so it is left again to make the next
        // entry countable.
        Room("Hall").Leave();
        m_dialogs->GetComics().PlayScene("language:Comics/", "strip", true, "", "");
        ASSERT_TRUE(m_dialogs->GetComics().IsActive());
        const int entered = Room("Hall").GetEnterCount();
        const int asks = Waiting().m_asks;
        Enter(CInvestigation::kComics);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Frame(), CInvestigation::kComics);
        EXPECT_EQ(Room("Hall").GetEnterCount(), entered);
        // The skip click is handled and noticed in one frame, while Stop comes from outside and
        // takes effect in the frame after it.
        if (bySkip)
            EXPECT_EQ(ClickFrame("skip", "Comics"), CInvestigation::kPlayRoom);
        else {
            m_dialogs->GetComics().Stop();
            EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
        }
        EXPECT_EQ(Room("Hall").GetEnterCount(), entered + 1) << bySkip;
        EXPECT_EQ(Waiting().m_asks, asks + 1) << "asked once, in the frame that ended it";
    }
}

class FlashWaitsTest : public WaitsTest {
protected:
    void SetUp() override
    {
        WaitsTest::SetUp();
        // Every control made gets a fresh script, and m_movie shares the latest one with the test,
        // which can then move the movie by changing its fields. Until a control has been made,
        // m_movie is null.
        platform::flash::setControlFactory([this] {
            m_movie = std::make_shared<vexo_test::FlashScript>();
            m_movie->totalFrames = 400;
            return std::make_unique<vexo_test::ScriptedFlashControl>(m_movie);
        });
    }
    // The movie started as its event starts it: the room left, the panel hidden.
    void StartMovie()
    {
        // A failed ASSERT in a helper leaves only the helper, not the calling test, so later
        // checks there would still run.
        ASSERT_TRUE(m_dialogs->GetFlashPlayer().PlayFlash("intro.swf", "", ""));
        Room("Hall").Leave();
        Panel().Hide();
        // ForceState is used instead of Enter because here the panel is hidden rather than
        // blocked.
        Inv().ForceState(CInvestigation::kFlash, CInvestigation::kPlayRoom);
    }
    CDlgFlashPlayer& Flash() const { return m_dialogs->GetFlashPlayer(); }

    std::shared_ptr<vexo_test::FlashScript> m_movie;
};

TEST_F(FlashWaitsTest, AClickPausesAndAsksNoPlaysOnYesEndsItAndTheNextEventComes)
{
    PlayStory();
    StartMovie();
    EXPECT_EQ(Frame(), CInvestigation::kFlash);
    // The point lies in the player's window but below the movie's area, which ends at y 384, and
    // off skip and finish. It also misses the answers of the question that opens over it: Yes
    // covers x 350 to 450 and No x 550 to 650, both from y 450.
    Press(500, 400);
    EXPECT_EQ(Frame(), CInvestigation::kFlashSkipQuestion);
    EXPECT_TRUE(Flash().IsPaused());
    EXPECT_TRUE(m_dialogs->GetYesNo().IsVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(), CInvestigation::kFlashSkipQuestion);

    EXPECT_EQ(ClickFrame("No", "DialogYesNo"), CInvestigation::kFlash);
    EXPECT_FALSE(Flash().IsPaused());
    EXPECT_FALSE(m_dialogs->GetYesNo().IsVisible());
    EXPECT_TRUE(Flash().IsVisible());

    // The question gone without an answer reads "no".
    Press(500, 400);
    ASSERT_EQ(Frame(), CInvestigation::kFlashSkipQuestion);
    m_dialogs->GetYesNo().Hide();
    EXPECT_EQ(Frame(), CInvestigation::kFlash);
    EXPECT_FALSE(Flash().IsPaused());

    Press(500, 400);
    ASSERT_EQ(Frame(), CInvestigation::kFlashSkipQuestion);
    // Taken only now, so the two returns to the movie above do not count and the differences below
    // belong to the answer Yes alone.
    const int entered = Room("Hall").GetEnterCount();
    const int asks = Waiting().m_asks;
    EXPECT_EQ(ClickFrame("Yes", "DialogYesNo"), CInvestigation::kPlayRoom);
    EXPECT_FALSE(Flash().IsVisible());
    EXPECT_FALSE(m_dialogs->GetYesNo().IsVisible());
    EXPECT_TRUE(Panel().IsVisible());
    EXPECT_EQ(Room("Hall").GetEnterCount(), entered + 1);
    EXPECT_EQ(Waiting().m_asks, asks + 1);
}

TEST_F(FlashWaitsTest, TheMovieEndingOrItsDialogClosedEndsTheWait)
{
    PlayStory();
    for (const bool byEnd : { true, false }) {
        StartMovie();
        EXPECT_EQ(Frame(), CInvestigation::kFlash);
        const int asks = Waiting().m_asks;
        if (byEnd) {
            // Frames count from zero, so the last of 400 is 399. The movie is put there and
            // stopped, as if it had played through.
            m_movie->currentFrame = m_movie->totalFrames - 1;
            m_movie->playing = false;
        } else {
            ClickFrame("finish", "FlashPlayer");
        }
        // Allows a few frames for the end to be noticed; the limit of 5 turns a wait that never
        // ends into a failed check instead of an endless loop.
        RunWhile(CInvestigation::kFlash, 5);
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom) << byEnd;
        EXPECT_TRUE(Panel().IsVisible());
        EXPECT_TRUE(Room("Hall").IsActive());
        EXPECT_EQ(Waiting().m_asks, asks + 1);
    }
}

// ---- Tips and help from the play frame.

TEST_F(WaitsTest, TheFirstPlayFrameShowsThePersonagesHelpAndWaitsForIt)
{
    PlayStory(true);
    EXPECT_EQ(Frame(), CInvestigation::kPersonageHelp);
    // The help is opened by the play frame itself rather than through Enter, so the return state
    // has to have been set by that frame.
    EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(m_dialogs->GetHelpPers().IsVisible());
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    EXPECT_EQ(Frame(), CInvestigation::kPersonageHelp);
    EXPECT_EQ(ClickFrame("Continue", "PersonagesHelp"), CInvestigation::kPlayRoom);
    EXPECT_FALSE(m_dialogs->GetHelpPers().IsVisible());
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    // Once a game.
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
}

TEST_F(WaitsTest, AClickOnTheDisabledHintsInAPuzzleShowsABalloonThatHoldsPlay)
{
    PlayStory(true);
    Frame(); // the help panel
    m_dialogs->GetHelpPers().Hide();
    ASSERT_EQ(Frame(), CInvestigation::kPlayRoom);

    Room("Hall").GetPropertys().m_puzzleRunning = true;
    GUI::Widget* hints = m_gui->GetRoot()->FindChild("Hints", true);
    ASSERT_NE(hints, nullptr);
    // The button is disabled directly, and the click aims at the middle of its real rectangle, so
    // the test does not depend on the layout's numbers.
    hints->SetEnabled(false);
    const aRect r = hints->GetAbsoluteRect();
    Press(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_EQ(Frame(), CInvestigation::kTip);
    ASSERT_TRUE(m_dialogs->GetTipManager().IsTipShown());
    EXPECT_EQ(m_dialogs->GetTipManager().GetShownTip()->name, "click_disabled_hints");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(), CInvestigation::kTip);

    m_dialogs->GetTipManager().HideTip();
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
}

TEST_F(WaitsTest, TheTorchBalloonLetsPlayGoOnUnderItAndClosesOnAClick)
{
    PlayStory(true);
    Frame();
    m_dialogs->GetHelpPers().Hide();
    ASSERT_EQ(Frame(), CInvestigation::kPlayRoom);
    ASSERT_TRUE(Inv().JumpToRoom("CrimeScene", false));
    // The frame after the room and the item are both in place opens the balloon. It belongs to the
    // second tip manager, and its state is kTipPlayOn, not the kTip that holds play.
    m_personages->GetCurrentPersonage()->GetInventory().AddItem(Item("CrimeScene", "FLASH"));
    EXPECT_EQ(Frame(), CInvestigation::kTipPlayOn);
    ASSERT_TRUE(m_dialogs->GetTipManager2().IsTipShown());

    // Play goes on under the balloon: a picked item's dialog returns to play, not to it.
    Room("CrimeScene").Pick(Item("CrimeScene", "SHOW_TIPS"));
    EXPECT_EQ(Frame(), CInvestigation::kTipPlayOn);
    EXPECT_EQ(Room("CrimeScene").GetState(), CRoomBase::kPlaying) << "the pick was taken";

    // Clear of both objects, which end at x 50 and x 150, so the click can only close the balloon
    // and picks nothing up.
    Press(400, 400);
    RunWhile(CInvestigation::kTipPlayOn, 10);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_FALSE(m_dialogs->GetTipManager2().IsTipShown());
}

// ---- Notices and the case's end.

TEST_F(WaitsTest, SearchFinishedOpensTheMapOnlyWhenItsEventSaysSoAndAMapExists)
{
    struct Case {
        bool withMap;
        bool goToMap;
        int32_t after;
    };
    // Only the first row has both the event's wish and a map; each of the others lacks one of the
    // two and must stay in the room.
    const Case cases[] = {
        { true, true, CInvestigation::kPlayMap },
        { true, false, CInvestigation::kPlayRoom },
        { false, true, CInvestigation::kPlayRoom },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withMap << c.goToMap);
        PlayStory(false, c.withMap);
        SpyEvents::ESearchFinish finished;
        finished.m_isGoToMap = c.goToMap;
        Waiting().SetCurrentEvent(&finished);
        // Its window is not in the layout: the notice has closed.
        Enter(CInvestigation::kSearchFinished);
        EXPECT_EQ(Frame(), c.after);
        EXPECT_EQ(Frame(), c.after) << "no wait left behind";
        EXPECT_FALSE(Panel().IsBlockWidgetVisible());
        // Cleared before the teardown, while the local event still exists.
        Waiting().SetCurrentEvent(nullptr);
        TearDown();
        SetUp();
    }
}

TEST_F(WaitsTest, TheCaseCompleteSplashHoldsTheCaseUntilItEndsThenTheNextEvent)
{
    PlayStory();
    // The full run comes first and the shortened one reuses the same game, which also shows that
    // the splash can be started again after it has ended.
    for (const bool cutShort : { false, true }) {
        Room("Hall").Leave();
        m_dialogs->GetInvestigationComplete().Start(false);
        ASSERT_TRUE(m_dialogs->GetInvestigationComplete().IsRunning());
        const int asks = Waiting().m_asks;
        const int entered = Room("Hall").GetEnterCount();
        Enter(CInvestigation::kCaseWon);
        EXPECT_EQ(Frame(), CInvestigation::kCaseWon);
        EXPECT_EQ(Waiting().m_asks, asks);
        if (cutShort)
            m_dialogs->HideDialogs();
        // Without a jingle the splash lasts 7 s and fades for 1 more.
        const int frames = RunWhile(CInvestigation::kCaseWon, 400);
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
        // Once hidden, the splash must be noticed in the very next frame. The untouched one has
        // eight seconds to run: the limit of 400 frames leaves room for that, and more than 150
        // frames rules out an early end.
        if (cutShort)
            EXPECT_EQ(frames, 1);
        else
            EXPECT_GT(frames, 150);
        EXPECT_EQ(Waiting().m_asks, asks + 1);
        // No event came: the room is entered again.
        EXPECT_EQ(Room("Hall").GetEnterCount(), entered + 1);
        EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    }
}

} // namespace
