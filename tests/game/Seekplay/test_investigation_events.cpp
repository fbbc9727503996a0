// The investigation carrying out scripted events: which event an asking takes, and what each
// class's action does to the state, score, items, personages and the player's room.
#include "Seekplay/Personage.h"
#include "Seekplay/SpyEvents.h"
#include "Seekplay/SpyEventsManager.h"
#include "game/Seekplay/investigation_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using investigation_test::InvestigationTest;

class InvestigationEventsTest : public InvestigationTest {
protected:
    static constexpr const char* kCase = "GameData/_Investigations/Mini/";

    void SetUp() override
    {
        InvestigationTest::SetUp();
        // A second personage to change to and give items to.
        WriteSettings("[Main]\nStartRoom = Hall\n"
                      "[Personages]\nPersonagesList = Veska, Bob\nStartPersonages = Veska\n");
    }
    void TearDown() override
    {
        m_script.Clear();
        InvestigationTest::TearDown();
    }

    // The events the hall and the case take by themselves, written before the case loads.
    void WriteRoomEvents(const std::string& text)
    {
        m_dir.write(std::string(kCase) + "Hall/_events.ini", text);
    }
    void WriteCaseEvents(const std::string& text)
    {
        m_dir.write(std::string(kCase) + "_events.ini", text);
    }

    // Events that no asking ever takes: the test hands them to OnEvent itself.
    void Script(const std::string& text)
    {
        m_dir.write("GameData/script.ini", text);
        m_script.SetInvestigation(m_investigation.get());
        m_script.AddEvents("gamedata:script.ini");
    }
    bool Run(const std::string& name, const std::string& context = "Hall")
    {
        CSpyEventBase* event = m_script.FindEvent(name);
        EXPECT_NE(event, nullptr) << name;
        return Inv().OnEvent(event, context);
    }

    int32_t Score() const { return Panel().GetScore(); }
    CPersonage& Personage(const std::string& name) const
    {
        return *m_personages->GetPersonage(name);
    }
    bool BlockShown() const { return Panel().IsBlockWidgetVisible(); }
    // The hall key's About text as the personage knows it.
    std::string About(const std::string& personage) const
    {
        const CPersonage::CItemInfo* info
            = Personage(personage).GetItemInfo(SItemFullId("Hall", "Key"));
        return info ? info->about : std::string();
    }

    CSpyEventsManager m_script;
};

// ---- Which event an asking takes.

TEST_F(InvestigationEventsTest, RoomEventGoesBeforeTheCaseAndEachAskingTakesOne)
{
    WriteRoomEvents("[AddScore]\nEventName = RoomFirst\nAddScore = 5\n");
    WriteCaseEvents("[AddScore]\nEventName = CaseOne\nAddScore = 100\n"
                    "[AddScore]\nEventName = CaseTwo\nAddScore = 1000\n");
    Play(); // Entry asks once
    CSpyEventBase* room = Room("Hall").GetEventsManager().FindEvent("RoomFirst");
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsDone());
    EXPECT_EQ(Inv().GetCurrentEvent(), room);
    EXPECT_FALSE(Inv().GetEvents().FindEvent("CaseOne")->IsDone());
    EXPECT_EQ(Score(), 5);

    Frame();
    EXPECT_EQ(Score(), 105);
    EXPECT_FALSE(Inv().GetEvents().FindEvent("CaseTwo")->IsDone());
    Frame();
    EXPECT_EQ(Score(), 1105);
    Frame();
    EXPECT_EQ(Score(), 1105) << "done events are never taken again";
}

TEST_F(InvestigationEventsTest, FlashWithoutAPlayerIsUsedUpAndPlayGoesOn)
{
    WriteCaseEvents("[PlayFlash]\nEventName = Movie\nFlashFile = intro.swf\n"
                    "[AddScore]\nEventName = After\nAddScore = 7\n");
    Play();
    EXPECT_TRUE(Inv().GetEvents().FindEvent("Movie")->IsDone());
    EXPECT_TRUE(Logged("Error play flash"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Score(), 0);
    Frame();
    EXPECT_EQ(Score(), 7) << "the next due event fires at the next asking";
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

TEST_F(InvestigationEventsTest, TheActionsTextsAreLookedUpInTheOwnersSection)
{
    WriteRoomEvents("[ShowMessage]\nTextId = room_text\n");
    WriteCaseEvents("[ShowMessage]\nTextId = case_text\n");
    Play();
    EXPECT_EQ(m_dialogs->GetMessage().key, "room_text");
    EXPECT_EQ(m_dialogs->GetMessage().section, "Hall");
    Frame();
    EXPECT_EQ(m_dialogs->GetMessage().key, "case_text");
    EXPECT_EQ(m_dialogs->GetMessage().section, "Mini");
}

// ---- Score.

TEST_F(InvestigationEventsTest, ScoreIsAwardedOnlyWhileTheRoomWasNotSkipped)
{
    Play();
    Script("[ShowMessage]\nEventName = Msg\nTextId = hello\nAddScore = 50\n"
           "[AddScore]\nEventName = Add\nAddScore = 20\n"
           "[SetTaskCompleted]\nEventName = Task\nTaskItem = Hall:Key\nActionType = Other\n"
           "AddScore = 3\n");
    EXPECT_TRUE(Run("Msg"));
    EXPECT_EQ(Score(), 50);
    EXPECT_TRUE(Run("Task")) << "an unknown action type still awards";
    EXPECT_EQ(Score(), 53);

    Room("Hall").GetPropertys().m_puzzleRunning = true;
    Room("Hall").Skip();
    ASSERT_NE(Room("Hall").GetSkipCount(), 0);
    const unsigned messages = m_dialogs->GetMessage().count;
    EXPECT_TRUE(Run("Msg"));
    EXPECT_EQ(m_dialogs->GetMessage().count, messages + 1) << "the message still shows";
    EXPECT_TRUE(Run("Add"));
    EXPECT_EQ(Score(), 53);
}

// ---- Actions that change no state: result, and what they touch.

TEST_F(InvestigationEventsTest, PanelAndRoomFlagEvents)
{
    Play(true);
    Script("[PuzzleComplete]\nEventName = PuzzleOn\nVisible = 1\n"
           "[PuzzleComplete]\nEventName = PuzzleOff\nVisible = 0\n"
           "[BackVisible]\nEventName = BackOff\nVisible = 0\n"
           "[BackVisible]\nEventName = BackOn\nVisible = 1\n"
           "[MapVisible]\nEventName = MapOff\nVisible = 0\n"
           "[MapVisible]\nEventName = MapOn\nVisible = 1\n"
           "[EventBase]\nEventName = Base\n");
    CRoomPropertys& props = Room("Hall").GetPropertys();
    EXPECT_TRUE(Run("PuzzleOn"));
    EXPECT_TRUE(Panel().IsContinueVisible());
    EXPECT_TRUE(props.m_puzzleComplete);
    EXPECT_TRUE(Run("PuzzleOff"));
    EXPECT_FALSE(Panel().IsContinueVisible());
    EXPECT_FALSE(props.m_puzzleComplete);

    EXPECT_TRUE(Run("BackOff"));
    EXPECT_FALSE(Panel().IsBackVisible());
    EXPECT_FALSE(props.m_backAllowed);
    EXPECT_TRUE(Run("BackOn"));
    EXPECT_TRUE(Panel().IsBackVisible());
    EXPECT_TRUE(props.m_backAllowed);

    EXPECT_TRUE(Run("MapOff"));
    EXPECT_FALSE(Inv().IsMapAllowed());
    EXPECT_FALSE(Panel().IsMapEnabled());
    EXPECT_TRUE(Run("MapOn"));
    EXPECT_TRUE(Inv().IsMapAllowed());
    EXPECT_TRUE(Panel().IsMapEnabled());

    EXPECT_FALSE(Run("Base"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

TEST_F(InvestigationEventsTest, MapVisibleWithoutAMapLeavesTheButtonOff)
{
    Play();
    Script("[MapVisible]\nEventName = MapOn\nVisible = 1\n");
    EXPECT_TRUE(Run("MapOn"));
    EXPECT_TRUE(Inv().IsMapAllowed());
    EXPECT_FALSE(Panel().IsMapEnabled());
}

TEST_F(InvestigationEventsTest, ItemEvents)
{
    Play();
    Script("[DelFromInventory]\nEventName = Del\nDelItems = Key, Missing\n"
           "[MagicStarsChanger]\nEventName = Stars\nItems = Hall:Proof, Hall:Nothing\n"
           "ShowStars = 1\nAddScore = 4\n"
           "[EventForItem]\nEventName = Swap\nHideItem = Hall:Key\nShowItem = Hall:Plain\n"
           "AddScore = 9\n");
    CInventory& inventory = Personage("Veska").GetInventory();
    inventory.AddItem(Item("Hall", "Key"));
    ASSERT_TRUE(inventory.HasItem("Key"));
    EXPECT_TRUE(Run("Del"));
    EXPECT_FALSE(inventory.HasItem("Key"));

    EXPECT_TRUE(Run("Stars"));
    EXPECT_TRUE(Item("Hall", "Proof")->HasMagicStars());
    EXPECT_EQ(Score(), 4);

    Item("Hall", "Plain")->SetVisible(false);
    EXPECT_TRUE(Run("Swap")) << "without NPC_Image the items change at once";
    EXPECT_FALSE(Item("Hall", "Key")->IsVisible());
    EXPECT_TRUE(Item("Hall", "Plain")->IsVisible());
    EXPECT_EQ(Score(), 13);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

TEST_F(InvestigationEventsTest, PersonageInfoChangesRoomOrItemInformation)
{
    Play();
    Script("[ChangePersonageInfo]\nEventName = BobRoom\nForPersonage = Bob\nItem = Hall:ROOM\n"
           "TypeInfo = EnterToRoom\nNewInfo = bob_enter\n"
           "[ChangePersonageInfo]\nEventName = OwnItem\nItem = Hall:Key\nTypeInfo = About\n"
           "NewInfo = new_about\n"
           "[ChangePersonageInfo]\nEventName = Nobody\nForPersonage = Ghost\nItem = Hall:Key\n"
           "TypeInfo = About\nNewInfo = ghost_about\n");
    EXPECT_TRUE(Run("BobRoom"));
    ASSERT_NE(Personage("Bob").GetRoomInfoConst("Hall"), nullptr);
    EXPECT_EQ(Personage("Bob").GetRoomInfoConst("Hall")->enterToRoom, "bob_enter");
    EXPECT_EQ(About("Veska"), "key_about");

    EXPECT_TRUE(Run("OwnItem"));
    EXPECT_EQ(About("Veska"), "new_about");
    EXPECT_TRUE(Run("Nobody")) << "an unknown personage changes nothing";
    EXPECT_EQ(About("Veska"), "new_about");
}

TEST_F(InvestigationEventsTest, JumpToRoomWithBackAndMapDisabled)
{
    Play(true);
    Script("[JumpToRoom]\nEventName = Lens\nJumpRoomName = Lens\nCloseUpMode = 1\n"
           "BackDisable = 1\nMapDisable = 1\n"
           "[JumpToRoom]\nEventName = Nowhere\nJumpRoomName = NoSuchRoom\nMapDisable = 1\n");
    EXPECT_TRUE(Run("Nowhere"));
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall")) << "a missing room moves nobody";
    EXPECT_TRUE(Inv().IsMapAllowed()) << "and changes nothing";

    EXPECT_TRUE(Run("Lens"));
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCloseUpFadeIn);
    EXPECT_TRUE(Inv().GetBackHistory().empty());
    EXPECT_FALSE(Inv().IsMapAllowed());
    EXPECT_FALSE(Panel().IsMapEnabled());
    EXPECT_FALSE(Panel().IsBackVisible());
}

// ---- Actions that wait on a dialog: the state entered, the state returned to, the block.

TEST_F(InvestigationEventsTest, ActionsEnterTheirWaitingStates)
{
    struct Case {
        const char* name;
        const char* text;
        bool result;
        int32_t state; // entered
        bool blocked;
    };
    const Case cases[] = {
        { "Ident",
            "[NpcItemIdent]\nEventName = Ident\nNPC_Image = npc\nTextId = t\n"
            "ItemInInventory = Key\nShowItem = Hall:Key\n",
            true, CInvestigation::kItemIdent, true },
        { "ForItem", "[EventForItem]\nEventName = ForItem\nNPC_Image = npc\nTextId = t\n", true,
            CInvestigation::kEventForItem, true },
        { "Comics", "[EventForComics]\nEventName = Comics\nComicsName = page\n", true,
            CInvestigation::kComics, false },
        { "Search", "[SearchFinish]\nEventName = Search\nLocation = Hall\n", true,
            CInvestigation::kSearchFinished, true },
        { "LocDone", "[LocationFinish]\nEventName = LocDone\nTextId = t\n", true,
            CInvestigation::kLocationFinished, true },
        { "Win", "[InvestigationWin]\nEventName = Win\n", true, CInvestigation::kCaseWon, true },
        { "Intro", "[ShowIntro]\nEventName = Intro\nSound = NONE\n", true, CInvestigation::kIntro,
            false },
        // The conversation and the phone call have no windows here: they cannot start.
        { "Talk",
            "[PersonagesDialog]\nEventName = Talk\nDialogWithPersonages = Bob\n"
            "TextIdPrefix = talk\n",
            false, CInvestigation::kPlayRoom, false },
        { "Call",
            "[PersonagesPhoneDialog]\nEventName = Call\nDialogWithPersonages = Bob\n"
            "TextIdPrefix = call\nRingtone = ring\n",
            false, CInvestigation::kPlayRoom, false },
        { "Flash", "[PlayFlash]\nEventName = Flash\nFlashFile = movie.swf\n", false,
            CInvestigation::kPlayRoom, false },
        { "Close", "[InvestigationClose]\nEventName = Close\n", true, CInvestigation::kCaseClosed,
            false },
    };
    Play();
    std::string script;
    for (const Case& c : cases)
        script += c.text;
    Script(script);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back in the hall's play, as before any of them.
        Inv().ForceState(CInvestigation::kPlayRoom, -1);
        Panel().SetBlockWidgetVisible(false);
        if (!Room("Hall").IsActive())
            Room("Hall").Enter(nullptr);
        Inv().SetCurrentRoom(&Room("Hall"));

        EXPECT_EQ(Run(c.name), c.result);
        EXPECT_EQ(Inv().GetState(), c.state);
        if (c.state != CInvestigation::kPlayRoom && c.state != CInvestigation::kCaseClosed
            && c.state != CInvestigation::kIntro) {
            EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayRoom);
        }
        EXPECT_EQ(BlockShown(), c.blocked);
    }
}

TEST_F(InvestigationEventsTest, ItemIdentificationTakesTheItemAndShowsTheSceneItem)
{
    Play();
    Script("[NpcItemIdent]\nEventName = Ident\nNPC_Image = npc\nTextId = t\n"
           "ItemInInventory = Key\nShowItem = Hall:Proof\nIsDelItem = 1\n");
    CInventory& inventory = Personage("Veska").GetInventory();
    inventory.AddItem(Item("Hall", "Key"));
    EXPECT_TRUE(Run("Ident"));
    EXPECT_FALSE(inventory.HasItem("Key"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kItemIdent);
}

TEST_F(InvestigationEventsTest, ItemHalvesFollowWhenTheDialogsClose)
{
    Play();
    Script("[EventForItem]\nEventName = ForItem\nNPC_Image = npc\nTextId = t\n"
           "HideItem = Hall:Key\nAddScore = 8\n"
           "[NpcItemIdent]\nEventName = Ident\nNPC_Image = npc\nTextId = t\n"
           "ItemInInventory = Key\nShowItem = Hall:Proof\nOpenItem = Hall:Plain\n");
    EXPECT_TRUE(Run("ForItem"));
    EXPECT_TRUE(Item("Hall", "Key")->IsVisible()) << "not before the dialog closes";
    EXPECT_EQ(Score(), 0);
    // The dialogs have no windows here: the wait ends at the next frame, as a close would.
    RunWhile(CInvestigation::kEventForItem, 5);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_FALSE(Item("Hall", "Key")->IsVisible());
    EXPECT_EQ(Score(), 8);

    Item("Hall", "Plain")->SetVisible(false);
    EXPECT_TRUE(Run("Ident"));
    EXPECT_FALSE(Item("Hall", "Plain")->IsVisible());
    RunWhile(CInvestigation::kItemIdent, 5);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_TRUE(Item("Hall", "Plain")->IsVisible());
}

TEST_F(InvestigationEventsTest, IntroEventRestartsTheIntroWithItsTexts)
{
    Play();
    Script("[ShowIntro]\nEventName = Intro\nTitleId = my_title\nSound = NONE\nFadeEnd = 1\n");
    EXPECT_TRUE(Run("Intro"));
    const CInvestigation::Intro& intro = Inv().GetIntro();
    EXPECT_TRUE(intro.running);
    EXPECT_EQ(intro.phase, 0);
    EXPECT_EQ(intro.sound, nullptr);
    EXPECT_TRUE(intro.waitAfterIntro);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kIntro);
}

TEST_F(InvestigationEventsTest, CaseWonGoesToTheMapWhenThereIsOne)
{
    Play(true);
    Script("[InvestigationWin]\nEventName = Win\nIsGoToMap = 1\n");
    EXPECT_TRUE(Run("Win"));
    EXPECT_EQ(Inv().GetCurrentRoom(), m_rooms->GetRoom("GlobalMap"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCaseWon);
    EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayMap);
}

// ---- Personage changes, and the steps that assume a travel map.

TEST_F(InvestigationEventsTest, ChangePersonagesMovesItemsAndTasksAndSelectsTheNewcomer)
{
    Play(true);
    Script("[ChangePersonages]\nEventName = Change\nQuitPersonages = Veska\n"
           "NewPersonages = Bob\nSendItemsList = Veska:Key>Bob, Veska:Missing>Bob, "
           "Ghost:Key>Bob\nSendFinishedTasks = Ghost:Task\n");
    Personage("Veska").GetInventory().AddItem(Item("Hall", "Key"));
    EXPECT_TRUE(Run("Change"));
    EXPECT_TRUE(Personage("Bob").GetInventory().HasItem("Key"));
    EXPECT_FALSE(Personage("Veska").GetInventory().HasItem("Key"));
    EXPECT_TRUE(Logged("Change personage event, item 'Missing' not exist!"));
    EXPECT_EQ(CountLogged("Personage 'Ghost' not exist!"), 2u);
    EXPECT_EQ(m_personages->GetCurrentPersonage(), &Personage("Bob"));
    const auto& active = m_personages->GetActivePersonages();
    EXPECT_EQ(active, std::vector<std::string> { "Bob" });
    // The default IsGoToMap opens the map.
    EXPECT_EQ(Inv().GetCurrentRoom(), m_rooms->GetRoom("GlobalMap"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayMap);
}

TEST_F(InvestigationEventsTest, ChangePersonagesWithoutAMapEntersTheRoomAgain)
{
    Play();
    // A prefix whose call cannot start (no phone window) changes at once as well.
    Script("[ChangePersonages]\nEventName = Change\nNewPersonages = Bob\n"
           "[ChangePersonages]\nEventName = Call\nNewPersonages = Veska\nTextIdPrefix = call\n");
    for (const char* name : { "Change", "Call" }) {
        SCOPED_TRACE(name);
        const int entered = Room("Hall").GetEnterCount();
        EXPECT_TRUE(Run(name));
        EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
        EXPECT_EQ(Room("Hall").GetEnterCount(), entered + 1);
        EXPECT_TRUE(Room("Hall").IsActive());
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
        EXPECT_FALSE(BlockShown());
    }
    EXPECT_EQ(m_personages->GetCurrentPersonage(), &Personage("Veska"));
    Frame();
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom) << "nothing repeats the change";
}

TEST_F(InvestigationEventsTest, FinishedDialogsWithoutAMapGoBackToPlay)
{
    Play();
    Script("[SearchFinish]\nEventName = Search\nLocation = Hall\nIsGoToMap = 1\n"
           "[LocationFinish]\nEventName = LocDone\n");
    for (const char* name : { "Search", "LocDone" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Run(name));
        const int32_t waiting = Inv().GetState();
        EXPECT_NE(waiting, CInvestigation::kPlayRoom);
        // The dialogs have no windows here: the wait ends at the next frame, as a close would.
        RunWhile(waiting, 10);
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
        EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    }
}

} // namespace
