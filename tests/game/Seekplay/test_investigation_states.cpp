// The investigation's frame over the small case "Mini": close-ups fading in and out and stacking,
// the pick dialogs and how their waits end (by their code, by being hidden, by a missing
// window), the panel's commands, and the faults a case must survive: a door to nowhere, Back with
// nowhere to go, a card that cannot be shown, a tip balloon's play state.
#include "game/Seekplay/investigation_fixture.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "gui/a_window.h"

#include <vector>

namespace {

using investigation_test::InvestigationDrawTest;
using investigation_test::InvestigationTest;
using investigation_test::InvTestRoom;

CInventory& Strip(CPersonagesManager& personages)
{
    return personages.GetCurrentPersonage()->GetInventory();
}

// ---- Close-ups.

TEST_F(InvestigationTest, ACloseUpFadesInOverItsRoomInAQuarterSecondAndBackOutAgain)
{
    Play();
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCloseUpFadeIn);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
    EXPECT_EQ(Inv().GetBackHistory(), std::vector<std::string> { "Hall" });
    EXPECT_FLOAT_EQ(Room("Lens").GetAlpha(), 0.f);
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());

    // 4.0 per second: 0.24 s is not enough, the seventh frame of 0.04 s is.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Frame(), CInvestigation::kCloseUpFadeIn) << i;
    EXPECT_NEAR(Inv().GetFadeAlpha(), 0.96f, 1e-4f);
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_FLOAT_EQ(Room("Lens").GetAlpha(), 1.f);
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    EXPECT_TRUE(Panel().IsBackVisible());
    EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kReset); // left under the close-up

    Inv().GoBack();
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCloseUpFadeOut);
    EXPECT_FALSE(Panel().IsBackVisible()); // hidden at once with one room left
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Frame(), CInvestigation::kCloseUpFadeOut) << i;
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(Inv().GetBackHistory().empty());
    EXPECT_FLOAT_EQ(Inv().GetFadeAlpha(), 1.f);
}

TEST_F(InvestigationTest, StackedCloseUpsGoBackThroughEachLevel)
{
    Play();
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    RunWhile(CInvestigation::kCloseUpFadeIn);
    ASSERT_TRUE(Inv().JumpToRoom("Drawer", true));
    RunWhile(CInvestigation::kCloseUpFadeIn);
    EXPECT_EQ(Inv().GetBackHistory(), (std::vector<std::string> { "Hall", "Lens" }));
    EXPECT_TRUE(Panel().IsBackVisible());

    Inv().GoBack();
    EXPECT_TRUE(Panel().IsBackVisible()); // two rooms were left to go back to
    RunWhile(CInvestigation::kCloseUpFadeOut);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
    EXPECT_EQ(Inv().GetBackHistory(), std::vector<std::string> { "Hall" });
    EXPECT_TRUE(Panel().IsBackVisible());

    Inv().GoBack();
    RunWhile(CInvestigation::kCloseUpFadeOut);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    EXPECT_FALSE(Panel().IsBackVisible());
}

TEST_F(InvestigationTest, ADoorOrCloseUpThatLeadsNowhereLeavesThePlayerInAnEnteredRoom)
{
    const struct {
        const char* target;
        bool closeUp;
    } cases[] = { { "Attic", false }, { "Attic", true }, { "Hall", false }, { "Hall", true } };
    Play();
    for (const auto& c : cases) {
        InvTestRoom& hall = Room("Hall");
        const int entered = hall.GetEnterCount();
        hall.UseDoor(c.target, c.closeUp);
        EXPECT_EQ(Frame(), CInvestigation::kPlayRoom) << c.target;
        EXPECT_EQ(Inv().GetCurrentRoom(), &hall) << c.target;
        EXPECT_EQ(hall.GetState(), CRoomBase::kPlaying) << c.target;
        EXPECT_EQ(hall.GetEnterCount(), entered + 1) << c.target;
        EXPECT_TRUE(Inv().GetBackHistory().empty()) << c.target;
    }
}

TEST_F(InvestigationTest, ACloseUpItemOpensItsCloseUpThroughTheRoomsResult)
{
    Play();
    Room("Hall").UseDoor("Lens", true);
    EXPECT_EQ(Frame(), CInvestigation::kCloseUpFadeIn);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
    EXPECT_EQ(Inv().GetBackHistory(), std::vector<std::string> { "Hall" });
}

TEST_F(InvestigationTest, BackWithNowhereToGoKeepsTheRoomEnteredAndSaysSoOnce)
{
    Play();
    Inv().GoBack();
    Inv().GoBack();
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(CountLogged("no room to go back to and no map"), 1u);
    // The panel's Back/Continue command likewise.
    ClickFrame("Back");
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
}

TEST_F(InvestigationTest, WithAMapBackFromTheRoomOpensItAndItsDoorsLeadBack)
{
    Play(true);
    CRoomBase* map = &Room("GlobalMap");
    EXPECT_EQ(Inv().GetGlobalMap(), map);
    EXPECT_TRUE(Panel().IsMapEnabled());

    Inv().GoBack();
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayMap);
    EXPECT_EQ(Inv().GetCurrentRoom(), map);
    EXPECT_FALSE(Panel().IsMapEnabled());
    EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kReset);

    ASSERT_TRUE(Inv().JumpToRoom("Hall", false));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Inv().GetMapLocation(), "Hall");
    EXPECT_TRUE(Panel().IsMapEnabled());

    // A close-up jump onto the map is a fault of the data, told in the log; the map still shows.
    ASSERT_TRUE(Inv().JumpToRoom("GlobalMap", true));
    EXPECT_TRUE(Logged("CInvestigation::JumpToRoom: currRoom != globalMap"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCloseUpFadeIn);
    RunWhile(CInvestigation::kCloseUpFadeIn);
    EXPECT_EQ(Inv().GetCurrentRoom(), map);

    // The location-finished notice opens the map when it closes.
    Inv().ForceState(CInvestigation::kLocationFinished, CInvestigation::kPlayRoom);
    EXPECT_EQ(Frame(), CInvestigation::kPlayMap);
    EXPECT_TRUE(Inv().GetBackHistory().empty());
}

// ---- Picked items and their dialogs.

TEST_F(InvestigationTest, APickedItemWithADescriptionWaitsInThePickDialogUntilContinue)
{
    Play();
    CSpyItem* key = Item("Hall", "Key");
    Room("Hall").Pick(key);
    EXPECT_EQ(Frame(), CInvestigation::kPickItem);
    EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Inv().GetPickedItem(), key);
    EXPECT_TRUE(m_dialogs->GetPickItem().IsVisible());
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    EXPECT_FALSE(key->IsVisible()); // drawn over the dialog instead
    // Centred in "ItemArea" (300 + 100, 200 + 50, 200 x 150).
    EXPECT_FLOAT_EQ(key->GetPosition().x, 400.f + (200.f - key->GetWidth()) / 2.f);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Frame(), CInvestigation::kPickItem);
    EXPECT_EQ(ClickFrame("Continue", "PickItem"), CInvestigation::kPlayRoom);
    EXPECT_FALSE(m_dialogs->GetPickItem().IsVisible());
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    EXPECT_TRUE(Strip(*m_personages).HasItem("Key"));
}

TEST_F(InvestigationTest, AWaitWhoseDialogIsHiddenWithoutACodeEndsAsItsCloseButtonWould)
{
    Play();
    Room("Hall").Pick(Item("Hall", "Key"));
    ASSERT_EQ(Frame(), CInvestigation::kPickItem);
    m_dialogs->HideDialogs();
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(Strip(*m_personages).HasItem("Key"));

    // The solve question reads "no": nothing is skipped.
    Inv().ForceState(CInvestigation::kSolveConfirm, CInvestigation::kPlayRoom);
    m_dialogs->GetSolveConfirm().Hide();
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Room("Hall").GetSkipCount(), 0);
}

TEST_F(InvestigationTest, EvidenceShowsItsTextOnlyForTheKindWithText)
{
    const struct {
        const char* item;
        const wchar_t* text;
    } cases[] = { { "Proof", L"A torn letter" }, { "Note", L"" } };
    Play();
    for (const auto& c : cases) {
        CSpyItem* item = Item("Hall", c.item);
        Room("Hall").Pick(item);
        EXPECT_EQ(Frame(), CInvestigation::kPickEvidence) << c.item;
        EXPECT_TRUE(m_dialogs->GetPickEvidence().IsVisible()) << c.item;
        auto* text
            = m_gui->GetRoot()->FindChild("PickEvidence", true)->FindChild("text_window", true);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->IsVisible(true), *c.text != 0) << c.item;
        EXPECT_EQ(ClickFrame("Continue", "PickEvidence"), CInvestigation::kPlayRoom) << c.item;
        EXPECT_TRUE(Strip(*m_personages).HasItem(c.item)) << c.item;
    }
}

TEST_F(InvestigationTest, ACardThatCannotBeShownIsHandedOverAndReportedOnce)
{
    Play();
    Room("Hall").Pick(Item("Hall", "Card"));
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(CountLogged("Not find investigation card 'Card'"), 1u);
    EXPECT_TRUE(Strip(*m_personages).HasItem("Card"));
    EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kPlaying);
}

TEST_F(InvestigationTest, AnInventoryItemIsTakenToTheCursorAndPutBackIntoTheStrip)
{
    Play();
    CInventory& strip = Strip(*m_personages);
    CSpyItem* key = Item("Hall", "Key");
    strip.AddItem(key);
    Frame();
    const aRect at = key->GetRect();
    const int x = at.x + at.width / 2;
    const int y = at.y + at.height / 2;
    ASSERT_TRUE(strip.Contains(x, y));

    m_now.x = x;
    m_now.y = y;
    Frame();
    m_now.buttons = 1;
    Frame();
    EXPECT_EQ(Room("Hall").GetItemOnCursor(), key);
    EXPECT_FALSE(strip.HasItem("Key"));

    Frame();
    m_now.buttons = 1;
    Frame();
    EXPECT_EQ(Room("Hall").GetItemOnCursor(), nullptr);
    EXPECT_TRUE(strip.HasItem("Key"));
}

// ---- The panel's commands.

TEST_F(InvestigationTest, SolveAsksFirstAndNoReturnsToPlay)
{
    Play();
    EXPECT_EQ(ClickFrame("Solve"), CInvestigation::kSolveConfirm);
    EXPECT_TRUE(m_dialogs->GetSolveConfirm().IsVisible());
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    EXPECT_EQ(Frame(), CInvestigation::kSolveConfirm);
    EXPECT_EQ(ClickFrame("No", "SolveConfirm"), CInvestigation::kPlayRoom);
    EXPECT_FALSE(m_dialogs->GetSolveConfirm().IsVisible());
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    EXPECT_EQ(Room("Hall").GetSkipCount(), 0);
}

TEST_F(InvestigationTest, MenuPausesThePlayAndResumeReturnsToIt)
{
    Play();
    EXPECT_EQ(ClickFrame("Menu"), CInvestigation::kPaused);
    EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Frame(), CInvestigation::kPaused);
    Inv().Resume();
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    Inv().Resume(); // only from the menu
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

TEST_F(InvestigationTest, AClickInTheRoomAreaCutsAMessageShort)
{
    const struct {
        int x;
        float left; // seconds the message still has
    } cases[] = { { 100, 30.f }, { 900, 0.5f } };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Play();
        Inv().ShowMessage("hello");
        m_now.x = c.x;
        m_now.y = 400;
        Frame(0.f);
        m_now.buttons = 1;
        Frame(0.f);
        EXPECT_FLOAT_EQ(m_dialogs->GetMessageDialog().GetAutoCloseTime(), c.left) << c.x;
    }
}

// ---- Waits that later content opens, entered directly.

TEST_F(InvestigationTest, WaitsWithoutTheirDialogOrMapReturnToThePlayTheyInterrupted)
{
    const int32_t states[] = { CInvestigation::kInvCard, CInvestigation::kItemIdent,
        CInvestigation::kEventForItem, CInvestigation::kPersonageHelp,
        CInvestigation::kSearchFinished, CInvestigation::kLocationFinished,
        CInvestigation::kPhoneBeforeChange, CInvestigation::kConversation,
        CInvestigation::kPhoneConversation, CInvestigation::kTip, CInvestigation::kCaseWon };
    Play();
    for (int32_t state : states) {
        // Their windows are not in this layout: each reports its close at once.
        Inv().ForceState(state, CInvestigation::kPlayRoom);
        EXPECT_EQ(Frame(), CInvestigation::kPlayRoom) << state;
        EXPECT_EQ(Room("Hall").GetState(), CRoomBase::kPlaying) << state;
    }
}

// A wait that ends while an item is still on the cursor leaves the panel blocked: its Menu must not
// save and leave with the item in hand.
TEST_F(InvestigationTest, AWaitThatEndsWithAnItemOnTheCursorLeavesThePanelBlocked)
{
    Play();
    InvTestRoom& hall = Room("Hall");
    hall.SetItemOnCursor(Item("Hall", "Plain"), nullptr, nullptr);
    ASSERT_TRUE(Panel().IsBlockWidgetVisible());
    for (int32_t state : { CInvestigation::kTip, CInvestigation::kSearchFinished }) {
        Inv().ForceState(state, CInvestigation::kPlayRoom);
        EXPECT_EQ(Frame(), CInvestigation::kPlayRoom) << state;
        EXPECT_TRUE(Panel().IsBlockWidgetVisible()) << state;
    }
    // Put back, the panel takes clicks again once a wait ends.
    hall.SetItemOnCursor(nullptr, nullptr, nullptr);
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
    Inv().ForceState(CInvestigation::kTip, CInvestigation::kPlayRoom);
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());
}

// A save made while an item was held may carry an open panel; continuing it (the menu's Resume)
// blocks the panel again while the item is on the cursor, and leaves it open when nothing is.
TEST_F(InvestigationTest, ResumingWithAnItemOnTheCursorBlocksThePanelAgain)
{
    Play();
    InvTestRoom& hall = Room("Hall");
    for (const bool held : { true, false }) {
        SCOPED_TRACE(held);
        ASSERT_EQ(ClickFrame("Menu"), CInvestigation::kPaused);
        hall.SetItemOnCursor(held ? Item("Hall", "Plain") : nullptr, nullptr, nullptr);
        Panel().SetBlockWidgetVisible(false);
        Inv().Resume();
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
        EXPECT_EQ(Panel().IsBlockWidgetVisible(), held);
        hall.SetItemOnCursor(nullptr, nullptr, nullptr);
        EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
    }
}

TEST_F(InvestigationTest, UnderATipThatLetsPlayGoOnTheInterruptedPlayStateIsReturnedTo)
{
    Play();
    Inv().ForceTipPlayOn(CInvestigation::kPlayRoom);
    // A menu opened under the balloon comes back to play, not to the balloon.
    EXPECT_EQ(ClickFrame("Menu"), CInvestigation::kPaused);
    EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayRoom);
    Inv().Resume();
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
}

// ---- Drawing and the intro.

TEST_F(InvestigationTest, ASmallCloseUpIsFramedFiveMorePixelsOnEachSide)
{
    Play();
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    const aRect rect(300, 200, 400, 300);
    Room("Lens").SetPosition(aVector2 { 300.f, 200.f }, &rect);
    Draw();
    const aRect frame = Inv().GetFrameWindow()->GetArea();
    EXPECT_EQ(frame.x, 295);
    EXPECT_EQ(frame.y, 195);
    EXPECT_EQ(frame.width, 410);
    EXPECT_EQ(frame.height, 310);
    EXPECT_FLOAT_EQ(Inv().GetFrameWindow()->GetAlpha(true), 0.f); // the close-up's fade
}

TEST_F(InvestigationDrawTest, EachRoomBelowTheCurrentOneIsCoveredDarkerTheLowerItLies)
{
    Play();
    m_recorder->forget();
    Draw();
    EXPECT_TRUE(Covers().empty()); // one room, nothing below it

    // The close-up fading in darkens its room with it: 176 × the fade.
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    Frame(0.125f);
    m_recorder->forget();
    Draw();
    EXPECT_EQ(Covers(), std::vector<uint32_t> { 88 });

    RunWhile(CInvestigation::kCloseUpFadeIn);
    ASSERT_TRUE(Inv().JumpToRoom("Drawer", true));
    RunWhile(CInvestigation::kCloseUpFadeIn);
    ASSERT_TRUE(Inv().JumpToRoom("Box", true));
    RunWhile(CInvestigation::kCloseUpFadeIn);
    m_recorder->forget();
    Draw();
    // The full-screen room and the two lower close-ups, each followed by a cover.
    EXPECT_EQ(Covers(), (std::vector<uint32_t> { 176, 176, 176 }));
}

TEST_F(InvestigationTest, TheIntroFadesItsLinesInPausesAndFadesOutThenPlayGoesOn)
{
    WriteSettings("[Main]\nStartRoom = Hall\n"
                  "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n"
                  "[Intro]\nTitleString = title\nNameString = name\n");
    m_dir.write("Language/_Investigations/Mini/investigation.txt",
        "title = \"The Case\"\nname = \"of the Mini\"\n");
    Play();
    ASSERT_TRUE(Inv().GetIntro().running);
    EXPECT_EQ(Inv().GetIntro().titleText, L"The Case");
    Inv().ForceState(CInvestigation::kIntro, -1);
    // 1 s title, 1 s name, 1 s pause, 1 s fading out, then one frame ends it.
    const int frames = RunWhile(CInvestigation::kIntro, 200);
    EXPECT_NEAR(frames, 101, 1);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_FLOAT_EQ(Inv().GetIntro().titleAlpha, 0.f);

    // A click ends it on the next frame.
    Inv().Start(false);
    ASSERT_TRUE(Inv().Entry());
    Inv().ForceState(CInvestigation::kIntro, -1);
    Frame();
    m_now.buttons = 1;
    EXPECT_EQ(Frame(), CInvestigation::kIntro);
    EXPECT_TRUE(Inv().GetIntro().skipRequested);
    EXPECT_EQ(Frame(), CInvestigation::kPlayRoom);
}

TEST_F(InvestigationTest, TheDeveloperChannelTeleportsOnlyWithCheatKeys)
{
    Play();
    const auto send = [&](const std::string& text) {
        Inv().OnWindowMessage(nullptr, 1024, 0, 0);
        for (char c : text)
            Inv().OnWindowMessage(nullptr, 1024, 1, static_cast<uint8_t>(c));
        Inv().OnWindowMessage(nullptr, 1024, 2, 0);
    };
    send("Lens");
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));

    m_settings.enableCheatKeys = true;
    send("Lens.ini");
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
    EXPECT_EQ(Inv().GetBackHistory(), std::vector<std::string> { "Hall" });
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    send("Attic");
    send("Lens");
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
    EXPECT_EQ(Inv().GetBackHistory(), std::vector<std::string> { "Hall" });
    // Past 255 characters the text stops growing.
    send(std::string(300, 'x'));
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
}

TEST_F(InvestigationTest, AnUnknownStateDrawsTheErrorTextAndDoesNothing)
{
    Play();
    for (int32_t state : { 0, 3, 30, 33 }) {
        Inv().ForceState(state, CInvestigation::kPlayRoom);
        EXPECT_EQ(Frame(), state);
    }
}

} // namespace
