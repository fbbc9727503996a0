// The demo case played through the whole program, headless, with the mouse alone (see
// play_script_fixture.h). The first script starts a new game from the main menu, searches the
// study, takes the key, opens the painting's close-up, uses the key on its lock, picks the
// signature, comes back, asks for a hint, and saves and leaves through the in-game menu before
// continuing; the second walks into navigation with nowhere to go: a door to a room the case
// lacks, and Back with an empty history and no map. Shorter ones take the letter that starts the
// story and close the first hint tips on the demo's balloon layout.
#include "play_script_fixture.h"

#include "Seekplay/FindItemsGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PlayDemo = play_script_test::PlayScript;

constexpr const char* kStudy = "DemoStudy";
constexpr const char* kCloseUp = "DemoPortrait";
constexpr const char* kPanel = "SeekplayInterface";

// A close-up fades in or out over the first frame at or past 0.25 s: the seventh of 0.04 s.
constexpr int kFadeFrames = 7;

std::vector<std::string> GroupNames(const CDialogSeekplayPanel::Groups* groups)
{
    std::vector<std::string> names;
    if (groups)
        for (const CFindItemsGroup& group : *groups)
            names.push_back(group.GetName());
    return names;
}

int Remaining(const CDialogSeekplayPanel::Groups& groups)
{
    int remaining = 0;
    for (const CFindItemsGroup& group : groups)
        remaining += group.GetRemaining();
    return remaining;
}

TEST_F(PlayDemo, ANewGameIsPlayedThroughTheStudyAndItsCloseUpThenSavedAndContinued)
{
    // ---- 1. The start.
    ASSERT_TRUE(StartCase());
    // The interface is built (flow 5) inside the frame that ends loading, which also resets the
    // global rooms: flow 6 is only reached from 5, and the panel found its window there.
    EXPECT_EQ(m_flows, (std::vector<int> { 1, 3, 6, 8, 2, 9, 10, 12 }));
    EXPECT_TRUE(Panel().HasPlayArea());
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Case().GetStartRoom(), kStudy);
    ASSERT_EQ(RoomName(), kStudy);
    ASSERT_NE(Personage(), nullptr);
    EXPECT_EQ(Personage()->GetName(), "Veska");
    EXPECT_EQ(Panel().GetPersonage(), "Veska");
    EXPECT_EQ(Panel().GetHintsCount(), 5);
    EXPECT_EQ(Panel().GetScore(), 0);
    EXPECT_TRUE(Panel().IsVisible());
    EXPECT_FALSE(Panel().IsBackVisible());

    const CDialogSeekplayPanel::Groups* roomTask = Panel().GetRoomTaskGroups();
    ASSERT_NE(roomTask, nullptr);
    const CPersonage::CRoomInfo* info = Personage()->GetRoomInfo(kStudy);
    ASSERT_NE(info, nullptr);
    // The required key, then the search groups: the pool holds three, so all are drawn, in the
    // order the seeded draw gave them (other seeds give other orders).
    const std::vector<std::string> drawn = GroupNames(&info->iSpyTask);
    EXPECT_EQ(drawn, (std::vector<std::string> { "Books", "Feathers", "Coins" }));
    EXPECT_EQ(
        GroupNames(roomTask), (std::vector<std::string> { "Key", "Books", "Feathers", "Coins" }));
    // The notepad's lines, laid out by the last draw: the case's task, then the room's.
    std::vector<std::string> lineKeys;
    for (const CDialogSeekplayPanel::TaskLine& line : Panel().GetTaskLines()) {
        lineKeys.push_back(line.key);
        EXPECT_FALSE(line.text.empty()) << line.key;
        EXPECT_NE(line.text.front(), L'@') << line.key << ": no text";
    }
    EXPECT_EQ(lineKeys,
        (std::vector<std::string> { "Signature", "Key", "Books_2", "Feathers_4", "Coins_4" }));

    // ---- 2. Every drawn search item, clicked, flies out; the count falls by one each.
    for (const CFindItemsGroup& group : info->iSpyTask) {
        SCOPED_TRACE(group.GetName());
        for (const CFindItem& entry : group.GetItems()) {
            SCOPED_TRACE(entry.GetName());
            const int before = Remaining(info->iSpyTask);
            CSpyItem* item = Item(kStudy, entry.GetName());
            ClickItem(item);
            ASSERT_EQ(Room()->GetFlyingItems().size(), 1u);
            EXPECT_EQ(Room()->GetFlyingItems().front().item, item);
            // Found once it has flown out of the scene.
            EXPECT_EQ(Remaining(info->iSpyTask), before);
            RunOutFlights();
            EXPECT_EQ(Remaining(info->iSpyTask), before - 1);
            EXPECT_TRUE(item->IsInInventory());
            EXPECT_TRUE(entry.IsFound());
            // The notepad counts down with it.
            if (group.GetRemaining() > 0) {
                EXPECT_TRUE(
                    HasTaskLine(group.GetName() + "_" + std::to_string(group.GetRemaining())));
            }
            EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
        }
    }
    EXPECT_TRUE(Personage()->IsISpyTaskDone(kStudy));

    // ---- 3. The drawer opens on the key; the key, which has a text, waits in the pick dialog.
    ClickItem(Item(kStudy, "Drawer"));
    CSpyItem* key = Item(kStudy, "Key");
    ASSERT_TRUE(key->IsVisible());
    const int32_t scoreBeforeKey = Panel().GetScore();
    ClickItem(key);
    EXPECT_EQ(Room()->GetState(), CRoomBase::kItemFlying);
    RunUntilState(CInvestigation::kPickItem);
    ASSERT_EQ(Case().GetState(), CInvestigation::kPickItem);
    EXPECT_EQ(Room()->GetState(), CRoomBase::kItemPicked);
    EXPECT_TRUE(Play().GetDialogs().GetPickItem().IsVisible());
    const std::wstring keyText = m_resources->GetString("key_about", kStudy);
    EXPECT_FALSE(keyText.empty());
    EXPECT_EQ(Text("PickItem", "text"), keyText);
    Click("Continue", "PickItem");
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(Strip().HasItem("Key"));
    EXPECT_EQ(Panel().GetScore(), scoreBeforeKey + Personage()->GetAddScoreOnPick(key->GetId()));
    EXPECT_GT(Personage()->GetAddScoreOnPick(key->GetId()), 0);

    // ---- 4. The painting opens its close-up: a quarter-second fade over the study.
    // The press opens it; the release is the fade's first frame.
    ClickItem(Item(kStudy, "Portrait"));
    ASSERT_EQ(Case().GetState(), CInvestigation::kCloseUpFadeIn);
    EXPECT_EQ(RoomName(), kCloseUp);
    EXPECT_FLOAT_EQ(Case().GetFadeAlpha(), 0.16f);
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    EXPECT_EQ(FramesWhile(CInvestigation::kCloseUpFadeIn), kFadeFrames - 1);
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_FLOAT_EQ(Case().GetFadeAlpha(), 1.f);
    EXPECT_EQ(RoomName(), kCloseUp);
    EXPECT_EQ(Case().GetBackHistory(), std::vector<std::string> { kStudy });
    EXPECT_TRUE(Panel().IsBackVisible());

    // ---- 5. The key from the strip to the cursor; the wrong target refuses it, the lock takes it.
    ClickInStrip(Strip().FindItem("Key"));
    ASSERT_EQ(Room()->GetItemOnCursor(), key);
    EXPECT_TRUE(Panel().IsBlockWidgetVisible());
    ClickItem(Item(kCloseUp, "BIRD1"));
    EXPECT_EQ(Room()->GetItemOnCursor(), key);
    EXPECT_FALSE(Room()->GetBadUseMarks().empty());
    const CPersonage::CRoomInfo* portraitInfo = Personage()->GetRoomInfo(kCloseUp);
    ASSERT_NE(portraitInfo, nullptr);
    const int lockRemaining = Remaining(portraitInfo->roomTaskGroups);
    const int32_t scoreBeforeLock = Panel().GetScore();
    ClickItem(Item(kCloseUp, "Lock"));
    EXPECT_EQ(Room()->GetItemOnCursor(), nullptr);
    EXPECT_FALSE(Strip().HasItem("Key"));
    EXPECT_EQ(Remaining(portraitInfo->roomTaskGroups), lockRemaining - 1);
    EXPECT_EQ(
        Panel().GetScore(), scoreBeforeLock + Personage()->GetAddScoreOnApplyItem(key->GetId()));
    EXPECT_GT(Personage()->GetAddScoreOnApplyItem(key->GetId()), 0);
    EXPECT_FALSE(Panel().IsBlockWidgetVisible());

    // ---- 6. The signature: evidence shown with its text, then in the strip.
    CSpyItem* signature = Item(kCloseUp, "Signature");
    ClickItem(signature);
    RunUntilState(CInvestigation::kPickEvidence);
    ASSERT_EQ(Case().GetState(), CInvestigation::kPickEvidence);
    const std::wstring signatureText = m_resources->GetString("signature_about", kCloseUp);
    EXPECT_FALSE(signatureText.empty());
    EXPECT_EQ(Text("PickEvidence", "text"), signatureText);
    Click("Continue", "PickEvidence");
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(Strip().HasItem("Signature"));

    // ---- 7. Back fades the close-up out to the study; Hints pays one and flashes an item.
    Click("Back", kPanel);
    EXPECT_EQ(Case().GetState(), CInvestigation::kCloseUpFadeOut);
    EXPECT_FALSE(Panel().IsBackVisible());
    // The button acts on the release, after the frame's fade step: the whole fade follows.
    EXPECT_FLOAT_EQ(Case().GetFadeAlpha(), 1.f);
    EXPECT_EQ(FramesWhile(CInvestigation::kCloseUpFadeOut), kFadeFrames);
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(RoomName(), kStudy);
    EXPECT_TRUE(Case().GetBackHistory().empty());
    EXPECT_FALSE(Panel().IsBackVisible());
    // The play frame after the fade lets the hints be asked for again.
    Frame();
    ASSERT_TRUE(Panel().IsHintsButtonEnabled());
    Click("Hints", kPanel);
    EXPECT_EQ(Panel().GetHintsCount(), 4);
    EXPECT_EQ(Room()->GetRunningHints().size(), 1u);

    // ---- 8. Menu, save and exit, back to the main menu; Play continues without loading again.
    SaveAndExit();
    // The file holds the controller's record, naming the case.
    {
        CSpyMain record;
        ASSERT_TRUE(LoadSavedController(record));
        EXPECT_EQ(record.GetInvestigationName(), "Demo");
        EXPECT_EQ(record.GetListIndex(), 0);
    }

    m_flows = { Play().GetFlowState() };
    Click("Play", "MainMenu");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kContinue);
    EXPECT_EQ(m_flows, (std::vector<int> { 6, 8, 10, 12 }));
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(RoomName(), kStudy);

    // Nothing the script did found a file, picture, font, text or room missing.
    ExpectNoFaultLogged({});
}

TEST_F(PlayDemo, ADoorToAMissingRoomLeavesThePlayerPlayingAndBackWithNowhereToGoOpensTheMap)
{
    ASSERT_TRUE(StartCase());
    CRoomBase& study = RoomNamed(kStudy);
    CSpyItem* door = Item(kStudy, "Door");
    ASSERT_TRUE(door->IsLocked());

    // The drawer unlocks the door, which leads to a room the case does not have.
    ClickItem(Item(kStudy, "Drawer"));
    Frame();
    ASSERT_FALSE(door->IsLocked());
    ClickItem(door);
    EXPECT_TRUE(m_log->contains("Cannot find room: DemoHall"));
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Room(), &study);
    EXPECT_EQ(study.GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(Case().GetBackHistory().empty());

    // Back (the "Continue" of a finished puzzle does the same) with no history: the demo has a
    // travel map, which opens in its place; its door to the study leads back.
    CRoomBase* map = Case().GetGlobalMap();
    ASSERT_NE(map, nullptr);
    Panel().SetContinueVisible(true);
    Click("Continue", kPanel);
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayMap);
    ASSERT_EQ(Room(), map);
    CSpyItem* toStudy = Item("GlobalMap", "ToStudy");
    ASSERT_NE(toStudy, nullptr);
    ASSERT_TRUE(toStudy->IsVisible());
    ClickItem(toStudy);
    RunUntilState(CInvestigation::kPlayRoom);
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Room(), &study);
    EXPECT_EQ(study.GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(m_log->count("no room to go back to and no map"), 0u);

    // Play goes on: the key, shown by the drawer, is picked into its dialog.
    ClickItem(Item(kStudy, "Key"));
    RunUntilState(CInvestigation::kPickItem);
    EXPECT_EQ(Case().GetState(), CInvestigation::kPickItem);
    Click("Continue", "PickItem");
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(Strip().HasItem("Key"));
}

// The first case's story waits for the letter, which the case itself does not ask for: once it is
// in the strip, the message comes (with its score), then Orrin's call.
TEST_F(PlayDemo, TakingTheLetterStartsTheFirstCasesStory)
{
    ASSERT_TRUE(StartCase());
    ClickItem(Item(kStudy, "Drawer"));
    Frame();
    const int scoreBefore = Panel().GetScore();
    ClickItem(Item(kStudy, "Letter"));
    ASSERT_TRUE(RunUntilState(CInvestigation::kPickItem));
    Click("Continue", "PickItem");
    ASSERT_TRUE(Strip().HasItem("Letter"));
    Frame();
    EXPECT_EQ(Case().GetCurrentEvent() ? Case().GetCurrentEvent()->GetName() : "", "LetterFound");
    EXPECT_GE(Panel().GetScore(), scoreBefore + 50);
    ASSERT_TRUE(RunUntilState(CInvestigation::kPhoneConversation, 2000));
    EXPECT_EQ(Case().GetCurrentEvent()->GetName(), "CallOrrin");
    EXPECT_TRUE(Play().GetDialogs().GetPhoneRing().IsVisible());
}

// The hint tips of the case's first frames, on the demo's balloon layout: the close button closes
// a balloon at once; a click elsewhere on the screen is taken by the balloon's window, ignored
// until the close-anywhere time is over, then closes it too.
TEST_F(PlayDemo, AHintTipClosesByItsButtonAtOnceAndByAClickAnywhereOnlyAfterItsTime)
{
    ASSERT_TRUE(RunUntil(CGameShell::kMainMenu));
    a_srand(play_script_test::kSeed);
    Click("Play");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    ASSERT_TRUE(RunUntilState(CInvestigation::kPersonageHelp));
    Click("Continue", "PersonagesHelp");

    // The first: its close button.
    ASSERT_TRUE(RunUntilState(CInvestigation::kTip));
    ASSERT_TRUE(Tips().IsTipShown());
    const std::string first = Tips().GetShownTip()->name;
    Frame();
    ASSERT_TRUE(Tips().GetClose()->IsVisible());
    Click("close", "ToolTip");
    EXPECT_LT(Tips().GetTimer(), 0.f);
    FramesWhile(CInvestigation::kTip);
    EXPECT_FALSE(Tips().IsTipShown() && Tips().GetShownTip()->name == first);

    // The second: a click far from the balloon, early, then after fade and close-anywhere time.
    ASSERT_TRUE(RunUntilState(CInvestigation::kTip));
    ASSERT_TRUE(Tips().IsTipShown());
    EXPECT_NE(Tips().GetShownTip()->name, first);
    const aRect balloon = Tips().GetBalloon()->GetAbsoluteRect();
    const int x = balloon.x > 512 ? 100 : 900;
    const int y = balloon.y > 384 ? 100 : 700;
    ClickAt(x, y);
    EXPECT_TRUE(Tips().IsTipShown());
    EXPECT_GE(Tips().GetTimer(), 0.f);
    const float ready = Tips().GetFadeTime() + Tips().GetCloseAnywhereTime();
    EXPECT_GT(ready, 1.f);
    for (int i = 0; i < 200 && Tips().GetTimer() < ready; ++i)
        Frame();
    ClickAt(x, y);
    EXPECT_LT(Tips().GetTimer(), 0.f);
    for (int i = 0; i < 50 && Case().GetState() == CInvestigation::kTip; ++i)
        Frame();
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_FALSE(Tips().IsTipShown());
}

} // namespace
