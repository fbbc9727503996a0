/*
 * Drives the tip events the way a frame of the game would and checks which help panel or tip
 * CheckTips raises for the current room, its items, the inventory and a press on the disabled hint
 * button. The fixture writes the tip settings and two extra rooms first; PlayWithTips then wires
 * the windows, loads, links, starts and enters the investigation, and last of all initialises the
 * events. CheckTips returns true when it shows something, and with fresh flags that is the help
 * panel, so later cases spend one call on it before testing their own tip. The remaining cases
 * cover the saved record, the resets at case start, and how the dialog set updates and hides the
 * tips and the splash.
 */
#include "Seekplay/Dialogs/InvestigationComplete.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/TipEvents.h"
#include "game/Seekplay/Dialogs/tips_fixture.h"
#include "game/Seekplay/investigation_fixture.h"
#include "support/entity_payload.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using investigation_test::InvestigationTest;
using investigation_test::InvTestRoom;

namespace {

using Bytes = std::vector<uint8_t>;

// A room that reports the class key the test gives it, standing in for the cards board, the
// evidence box and the map.
class KeyedRoom : public InvTestRoom {
public:
    explicit KeyedRoom(std::string key)
        : m_key(std::move(key))
    {
    }
    // Tips are chosen by this key and not by the C++ type, so one class can stand in for several
    // kinds of room.
    std::string GetClassName() const override { return m_key; }

private:
    std::string m_key;
};

// TimesPerLevel = 2 is what makes the third request for "inv_cards" fail. The empty sections are
// enough to make their tips known, with default limits.
constexpr const char* kTips = "[General]\nFadeTime = 0.5\nCloseAnywhereTime = 1\n"
                              "[inv_cards]\nTimesPerLevel = 2\n"
                              "[uv_lighter]\n"
                              "[map_puzzle]\n"
                              "[click_disabled_hints]\n"
                              "[click_hints_on_map]\n";

class StoryTipsTest : public InvestigationTest {
protected:
    void SetUp() override
    {
        InvestigationTest::SetUp();
        // The setting is held by address, so a case that changes m_showTips changes it at once for
        // the tip code.
        CTipBalloons::SetShowTipsSetting(&m_showTips);
        m_dir.write("GameData/tips.ini", kTips);
        // A torch room and the police station beside the hall.
        std::string objects;
        std::string items;
        int x = 10;
        // Each item gets an object of its own, named after its x: "o10", "o110" and so on up to
        // "o410". Both rooms receive the same five items, so the room and not its contents decides
        // which tip applies.
        for (const char* name :
            { "SHOW_TIPS", "SHOW_TIPS_FIRST", "FLASH", "#N_MAPPUZZLE", "SHOWTIPMAPPUZZLE" }) {
            const std::string object = "o" + std::to_string(x);
            objects += spyitem_test::Object(object, x, 100, 40, 30);
            items += spyitem_test::Section(name, { { "Object", object } });
            x += 100;
        }
        WriteRoom("Rooms/", "CrimeScene", 845, 768, objects, items);
        WriteRoom("Rooms/", "PoliceStationNight", 845, 768, objects, items);
        // Marks the torch as an inventory item, which the torch case later hands to the personage.
        m_dir.write("GameData/_Investigations/Mini/CrimeScene/items_ext.ini",
            spyitem_test::Section("FLASH", { { "IsQuestItem", "Inventory" } }));
        // Replaces the room list, so the four rooms of the base fixture have to be named again
        // beside the two new ones.
        m_dir.write("GameData/_Investigations/Mini/_rooms.list",
            "Hall\nLens\nDrawer\nBox\nCrimeScene\nPoliceStationNight\n");
    }
    void TearDown() override
    {
        // The investigation holds a plain pointer to the keyed room, so the real room goes back
        // before the base teardown runs, and the keyed room is freed only after it.
        if (m_investigation && m_keyed)
            m_investigation->SetCurrentRoom(m_previous);
        InvestigationTest::TearDown();
        m_keyed.reset();
        // The setting points at a member of this fixture and must be cleared before the fixture is
        // destroyed.
        CTipBalloons::SetShowTipsSetting(nullptr);
    }

    void PlayWithTips()
    {
        // The help window is appended here with its button and text box, and starts hidden so that
        // a case can see it open.
        Wire(panel_test::FullLayout() + investigation_test::DialogWindows()
            + tips_test::TipWindows()
            + "window PersonagesHelp\n{\n AreaRect 100 100 400 300\n Visible 0\n"
              " widget Continue\n {\n  AreaRect 10 10 50 20\n }\n"
              " widget VeskaBox\n {\n  AreaRect 0 40 400 200\n }\n}\n");
        Load();
        ASSERT_TRUE(m_investigation->Link());
        m_investigation->Start(false);
        ASSERT_TRUE(m_investigation->Entry());
        // These events belong to the fixture and are separate from the ones GetTipEvents returns,
        // so a case decides itself when they are checked.
        m_events.Init(m_dialogs.get(), m_investigation.get());
    }
    // The player stands in a room of that class key (no name, no items).
    void StandIn(const std::string& key)
    {
        // Saved on the first call only. A second call would otherwise store the earlier keyed
        // room, which is about to be replaced, instead of the real one.
        if (!m_keyed)
            m_previous = m_investigation->GetCurrentRoom();
        m_keyed = std::make_unique<KeyedRoom>(key);
        m_investigation->SetCurrentRoom(m_keyed.get());
    }
    // A press on the disabled hint button, as the panel reads it in its update.
    void PressDisabledHints()
    {
        GUI::Widget* hints = Find("Hints");
        ASSERT_NE(hints, nullptr);
        hints->SetEnabled(false);
        // The help panel raises the block widget, so it is lowered here before the press is made.
        Panel().SetBlockWidgetVisible(false);
        const aRect r = hints->GetAbsoluteRect();
        m_now.x = r.x + r.width / 2;
        m_now.y = r.y + r.height / 2;
        m_now.buttons = 1;
        // The input is read before the panel updates, so the panel finds the button down over the
        // middle of the hint button in this same frame.
        m_input->Update();
        Panel().Update(kDt);
        m_now.buttons = 0;
        ASSERT_EQ(Panel().GetState(), CTipEvents::kDisabledHintsClick);
    }
    CTipManager& Tips() const { return m_dialogs->GetTipManager(); }
    CTipManager2& Pointers() const { return m_dialogs->GetTipManager2(); }
    CPersonage& Veska() const { return *m_personages->GetCurrentPersonage(); }

    bool m_showTips = true;
    CTipEvents m_events;
    std::unique_ptr<KeyedRoom> m_keyed;
    CRoomBase* m_previous = nullptr;
};

} // namespace

TEST_F(StoryTipsTest, HelpPanelOnceAndNothingWithTipsOff)
{
    PlayWithTips();
    EXPECT_FALSE(CTipEvents().CheckTips(kDt)) << "not ready before Init";

    m_showTips = false;
    // With tips off the help flag is not spent, so the panel still appears once they are switched
    // on again.
    EXPECT_FALSE(m_events.CheckTips(kDt));
    EXPECT_FALSE(m_events.IsHelpShown(0));

    m_showTips = true;
    Panel().SetBlockWidgetVisible(false);
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_TRUE(m_events.IsHelpShown(0));
    EXPECT_TRUE(m_events.IsLastTipModal());
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    EXPECT_TRUE(m_dialogs->GetHelpPers().IsVisible());
    m_dialogs->GetHelpPers().Hide();
    // Shown once a game: later frames skip it.
    EXPECT_FALSE(m_events.CheckTips(kDt));
    // Clearing the flags is enough to bring the help panel back; no new Init is needed.
    m_events.ClearOneShotFlags();
    EXPECT_TRUE(m_events.CheckTips(kDt));
}

TEST_F(StoryTipsTest, CardsBoardAndDisabledHintClicks)
{
    PlayWithTips();
    m_events.CheckTips(kDt); // the help panel
    StandIn("InvCards");
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_EQ(Tips().GetShownTip()->name, "inv_cards");
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_FALSE(m_events.CheckTips(kDt)) << "two times a case";

    // A press on the disabled hint button on the map, puzzle flag clear.
    StandIn("GlobalMap");
    EXPECT_FALSE(m_events.CheckTips(kDt)) << "no press, no tip";
    PressDisabledHints();
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_EQ(Tips().GetShownTip()->name, "click_hints_on_map");

    // In a running puzzle, and in any other room: the same answer.
    StandIn("SomePuzzle");
    // The flag sits on the room object, and StandIn makes a new one each time, so it has to be set
    // after the call and is gone for "SolvedPuzzle" below.
    m_keyed->GetPropertys().m_puzzleRunning = true;
    PressDisabledHints();
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_EQ(Tips().GetShownTip()->name, "click_disabled_hints");
    EXPECT_TRUE(m_events.IsLastTipModal());
    StandIn("SolvedPuzzle");
    PressDisabledHints();
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_EQ(Tips().GetShownTip()->name, "click_disabled_hints");
}

TEST_F(StoryTipsTest, TorchTipOncePerRoomAndOnlyWithTheTorch)
{
    PlayWithTips();
    m_events.CheckTips(kDt); // the help panel
    ASSERT_TRUE(m_investigation->JumpToRoom("CrimeScene", false));
    CSpyItem* marker = Item("CrimeScene", "SHOW_TIPS");
    CSpyItem* first = Item("CrimeScene", "SHOW_TIPS_FIRST");
    CSpyItem* torch = Item("CrimeScene", "FLASH");
    ASSERT_TRUE(marker && first && torch);
    // Hidden first so that the tip can be seen to reveal it.
    first->SetVisible(false);

    EXPECT_FALSE(m_events.CheckTips(kDt));
    EXPECT_TRUE(marker->IsVisible()) << "without the torch nothing happens";

    Veska().GetInventory().AddItem(torch);
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_FALSE(m_events.IsLastTipModal());
    // The marker item doubles as the memory of the tip: showing the tip hides it, and a hidden
    // marker stops the tip from coming again.
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_TRUE(first->IsVisible());
    ASSERT_TRUE(Pointers().IsTipShown());
    EXPECT_EQ(Pointers().GetShownTip()->name, "uv_lighter");
    const aVector2 at = torch->GetPosition();
    const aRect balloon = Find("balloon2")->GetArea();
    const int32_t pointX = static_cast<int32_t>(at.x + 35.f);
    // The balloon may open to either side, overlapping the point by 15 pixels. With the point at
    // 245 and a balloon 100 wide, its x is 230 or 160.
    EXPECT_TRUE(balloon.x == pointX - 15 || balloon.x == pointX + 15 - balloon.width);
    // Taken down first, so the refusal that follows comes from the hidden marker and not from a
    // balloon still on screen.
    Pointers().HideTip();
    EXPECT_FALSE(m_events.CheckTips(kDt)) << "the marker is gone";
}

TEST_F(StoryTipsTest, MapPuzzleTipPointsAtThePuzzle)
{
    PlayWithTips();
    m_events.CheckTips(kDt);
    ASSERT_TRUE(m_investigation->JumpToRoom("PoliceStationNight", false));
    CSpyItem* puzzle = Item("PoliceStationNight", "#N_MAPPUZZLE");
    ASSERT_NE(puzzle, nullptr);
    EXPECT_TRUE(m_events.CheckTips(kDt));
    EXPECT_EQ(Pointers().GetShownTip()->name, "map_puzzle");
    EXPECT_FALSE(Item("PoliceStationNight", "SHOWTIPMAPPUZZLE")->IsVisible());
    const aVector2 at = puzzle->GetPosition();
    const int32_t centreY = static_cast<int32_t>(at.y + puzzle->GetHeight() / 2.f);
    const aRect balloon = Find("balloon2")->GetArea();
    // The balloon stands below or above the middle of the puzzle. With the middle at 115 and a
    // balloon 60 high, its top is at 115 or 55.
    EXPECT_TRUE(balloon.y == centreY || balloon.y == centreY - balloon.height);
    EXPECT_FALSE(m_events.CheckTips(kDt));
}

TEST_F(StoryTipsTest, WithoutRoomOrPersonageNothingIsRead)
{
    PlayWithTips();
    CRoomBase* room = m_investigation->GetCurrentRoom();
    m_investigation->SetCurrentRoom(nullptr);
    EXPECT_FALSE(m_events.CheckTips(kDt));
    // The check gives up before any flag is set, so a frame without a room does not use up the
    // help panel.
    EXPECT_FALSE(m_events.IsHelpShown(0));
    m_investigation->SetCurrentRoom(room);
    // A room but no personages at all.
    investigation_test::TestInvestigation bare;
    // This investigation shares the room but has no personages, which separates that condition
    // from the missing room above.
    bare.SetCurrentRoom(room);
    CTipEvents events;
    events.Init(m_dialogs.get(), &bare);
    EXPECT_FALSE(events.CheckTips(kDt));
    EXPECT_FALSE(events.IsHelpShown(0));
    EXPECT_TRUE(m_events.CheckTips(kDt)) << "with both the help panel shows";
}

TEST(StoryTipsRecord, RoundTripAndDamagedRecordsRefusedWhole)
{
    CTipEvents events;
    const Bytes fresh = vexo_test::SavePayload(events);
    // The first four bytes are the help flags, the fifth says whether the last tip was modal, and
    // that one starts as 1.
    EXPECT_EQ(fresh, (Bytes { 0, 0, 0, 0, 1 }));
    const Bytes saved { 1, 0, 1, 0, 0 };
    ASSERT_TRUE(vexo_test::LoadThroughSave(events, saved, 255));
    EXPECT_EQ(vexo_test::SavePayload(events), saved);
    EXPECT_TRUE(events.IsHelpShown(2));
    EXPECT_FALSE(events.IsLastTipModal());
    // Clears the four help flags and leaves the modal byte alone, which is why the last byte stays
    // 0 and does not return to 1.
    events.ClearOneShotFlags();
    EXPECT_EQ(vexo_test::SavePayload(events), (Bytes { 0, 0, 0, 0, 0 }));

    const std::pair<const char*, Bytes> damages[] = {
        { "empty", {} },
        { "short", { 1, 1, 1, 1 } },
        { "a flag of 2", { 1, 2, 0, 0, 1 } },
        { "a flag of 0xFF", { 0, 0, 0, 0, 0xFF } },
    };
    for (const auto& [what, bytes] : damages) {
        // A good record is loaded before each damaged one, so any flag changed by a refused load
        // would show. The 0xFF record begins with four valid zeros; applied byte by byte, it would
        // already have cleared flags 0 and 2.
        ASSERT_TRUE(vexo_test::LoadPayload(events, saved));
        vexo_test::LogCapture log;
        EXPECT_FALSE(vexo_test::LoadPayload(events, bytes)) << what;
        EXPECT_EQ(vexo_test::SavePayload(events), saved) << what;
        EXPECT_TRUE(log.contains("CTipEvents::LoadSelf(). Record '<TipEvents>' refused")) << what;
    }
}

TEST_F(StoryTipsTest, CaseStartResetsCountersAndHelpFlags)
{
    PlayWithTips();
    // Start resets the investigation's own events, so this case has to look at those and not at
    // m_events.
    CTipEvents& events = m_investigation->GetTipEvents();
    EXPECT_TRUE(events.IsReady());
    ASSERT_TRUE(vexo_test::LoadPayload(events, { 1, 1, 1, 1, 0 }));
    // Two showings use up the two allowed, which takes timesLeft from 2 to 0.
    Tips().ShowTip("inv_cards");
    Tips().ShowTip("inv_cards");
    // Set by hand to a value other than the default of -1, so that keeping it and resetting it can
    // be told apart.
    Tips().FindTip("inv_cards")->levelsLeft = 1;
    ASSERT_EQ(Tips().GetTips().at("inv_cards").timesLeft, 0);

    // The next case of the chain: times back, levels and help panels kept.
    m_investigation->Start(true);
    EXPECT_EQ(Tips().GetTips().at("inv_cards").timesLeft, 2);
    EXPECT_EQ(Tips().GetTips().at("inv_cards").levelsLeft, 1);
    EXPECT_TRUE(events.IsHelpShown(3));

    // A new game: everything afresh, the modal flag kept.
    m_investigation->Start(false);
    EXPECT_EQ(Tips().GetTips().at("inv_cards").levelsLeft, -1);
    EXPECT_FALSE(events.IsHelpShown(0));
    EXPECT_FALSE(events.IsLastTipModal());
}

TEST_F(StoryTipsTest, DialogSetDrivesAndHidesTipsAndSplash)
{
    PlayWithTips();
    CInvestigationComplete& splash = m_dialogs->GetInvestigationComplete();
    EXPECT_EQ(splash.GetPhase(), CInvestigationComplete::kIdle);
    ASSERT_TRUE(Tips().ShowTip("inv_cards", 100, 100));
    ASSERT_TRUE(Pointers().ShowTip("map_puzzle", 100, 100));
    m_dialogs->Update(0.1f);
    EXPECT_FLOAT_EQ(Tips().GetTimer(), 0.1f);
    EXPECT_FLOAT_EQ(Pointers().GetTimer(), 0.1f);
    splash.Start(false);
    // The splash began after the first update, so it has run 0.1 seconds and not 0.2.
    m_dialogs->Update(0.1f);
    EXPECT_FLOAT_EQ(splash.GetElapsed(), 0.1f);
    Draw();

    // One call ends the splash and hides both kinds of tip, although they were started separately.
    m_dialogs->HideDialogs();
    EXPECT_FALSE(splash.IsRunning());
    EXPECT_FALSE(Tips().IsTipShown());
    EXPECT_FALSE(Pointers().IsTipShown());
}
