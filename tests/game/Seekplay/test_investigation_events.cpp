// The investigation carrying out scripted events: which event an asking takes, and what each
// class's action does to the state, score, items, personages and the player's room.
#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyEvents.h"
#include "Seekplay/SpyEventsManager.h"
#include "game/Seekplay/investigation_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spyitem_test::Object;
using spyitem_test::Section;

using investigation_test::InvestigationTest;

// Fixture for running events in two ways. Those in a room's or the case's _events.ini are asked
// for by the investigation itself, so they must be written before Play. Those in m_script are
// never asked for; Run hands them over directly, which lets a test choose the event and the
// moment. The remaining helpers turn score, tasks and item texts into plain values to compare.
class InvestigationEventsTest : public InvestigationTest {
protected:
    static constexpr const char* kCase = "GameData/_Investigations/Mini/";

    void SetUp() override
    {
        // The base comes first, so that these settings are the last ones written before Play loads
        // the case.
        InvestigationTest::SetUp();
        // A second personage to change to and give items to.
        WriteSettings("[Main]\nStartRoom = Hall\n"
                      "[Personages]\nPersonagesList = Veska, Bob\nStartPersonages = Veska\n");
    }
    void TearDown() override
    {
        // m_script was given the investigation's pointer, so it is emptied before the base takes
        // its own objects down. As a member it is destroyed only after TearDown has returned.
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
        // Set before AddEvents, so that the manager knows its investigation when the events are
        // read. The file name is fixed: a second call in one test would overwrite the first text.
        m_script.SetInvestigation(m_investigation.get());
        m_script.AddEvents("gamedata:script.ini");
    }
    bool Run(const std::string& name, const std::string& context = "Hall")
    {
        // The event is found by its EventName and passed on whether or not it is done, so one
        // event can run again, as the score test needs. The result is OnEvent's own: false, for
        // example, for a conversation that has no window to start in.
        CSpyEventBase* event = m_script.FindEvent(name);
        EXPECT_NE(event, nullptr) << name;
        return Inv().OnEvent(event, context);
    }

    int32_t Score() const { return Panel().GetScore(); }
    CPersonage& Personage(const std::string& name) const
    {
        // Only for names in the PersonagesList, here Veska and Bob, because the result is
        // dereferenced at once.
        return *m_personages->GetPersonage(name);
    }
    bool BlockShown() const { return Panel().IsBlockWidgetVisible(); }
    // The hall key's About text as the personage knows it.
    std::string About(const std::string& personage) const
    {
        const CPersonage::CItemInfo* info
            = Personage(personage).GetItemInfo(SItemFullId("Hall", "Key"));
        // An item the personage has no record of and one with an empty About text both give an
        // empty string.
        return info ? info->about : std::string();
    }

    // Veska's script for the hall: her room and case tasks, and the items' own sections.
    void WriteHallScript(const std::string& tasks)
    {
        // The item sections are joined straight onto the tasks, so the caller's text has to end
        // with a newline. The tests write this before Play, so that it is there when the case
        // loads.
        m_dir.write(std::string(kCase) + "Hall/Veska.ai",
            tasks
                + "[Key]\nAbout = key_about\n[Proof]\nAbout = proof_about\n"
                  "[Note]\nAbout = missing_about\n");
    }
    // The task groups, "name" for one not found yet, "name+" once found, "(name)" hidden.
    static std::string Groups(const FindItemsGroups& groups)
    {
        // The marks combine, so a group both found and hidden reads "(Key+)". The order is kept as
        // well, so one string comparison covers state, visibility and place.
        std::string out;
        for (const CFindItemsGroup& group : groups) {
            std::string name = group.GetName() + (group.IsDone() ? "+" : "");
            out += (out.empty() ? "" : " ") + (group.IsVisible() ? name : "(" + name + ")");
        }
        return out;
    }
    std::string RoomTask(const std::string& personage = "Veska") const
    {
        const CPersonage::CRoomInfo* info = Personage(personage).GetRoomInfo("Hall");
        // "no room" tells a personage without a record of the hall from one whose task list is
        // merely empty.
        return info ? Groups(info->roomTaskGroups) : "no room";
    }
    std::string CaseTask(const std::string& personage = "Veska") const
    {
        return Groups(Personage(personage).GetInvestigationInfo().task);
    }

    CSpyEventsManager m_script;
};

// ---- Which event an asking takes.

TEST_F(InvestigationEventsTest, RoomEventGoesBeforeTheCaseAndEachAskingTakesOne)
{
    WriteRoomEvents("[AddScore]\nEventName = RoomFirst\nAddScore = 5\n");
    // The scores of 5, 100 and 1000 show by their digits which events have run: 5 after the entry,
    // then 105 and 1105 after one frame each.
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
    // Movie stands first, so the asking on entry takes it. It counts as done although nothing
    // played; left undone, it would be taken again at every asking and After would never get its
    // turn.
    Play();
    EXPECT_TRUE(Inv().GetEvents().FindEvent("Movie")->IsDone());
    EXPECT_TRUE(Logged("Error play flash"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Score(), 0);
    Frame();
    EXPECT_EQ(Score(), 7) << "the next due event fires at the next asking";
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

// A click on the panel in a frame that an event takes over is not lost while play goes on: it is
// carried out after the event, unless the event took its button away.
TEST_F(InvestigationEventsTest, APanelClickInAFrameAnEventTakesIsStillCarriedOut)
{
    const std::string score = "[AddScore]\nEventName = Due\nAddScore = 5\n";
    const struct {
        const char* widget;
        std::string due; // the event the click's frame takes
        int32_t state; // after the click's frame
    } cases[] = {
        { "Menu", score, CInvestigation::kPaused },
        { "Map", score, CInvestigation::kPlayMap },
        { "Map", "[MapVisible]\nEventName = Due\nVisible = 0\n", CInvestigation::kPlayRoom },
    };
    for (const auto& c : cases) {
        // gtest has already run SetUp once, so each round first takes down what stands. The last
        // round is taken down by gtest itself.
        TearDown();
        SetUp();
        // Entry takes the first; the due one waits for the next play frame.
        WriteCaseEvents("[AddScore]\nEventName = First\nAddScore = 1\n" + c.due);
        Play(true);
        // First uses up the asking on entry. If Due had run by now, the click's frame would have
        // no event to compete with and the case would prove nothing.
        ASSERT_FALSE(Inv().GetEvents().FindEvent("Due")->IsDone());
        EXPECT_EQ(ClickFrame(c.widget), c.state) << c.widget << " " << c.due;
        EXPECT_TRUE(Inv().GetEvents().FindEvent("Due")->IsDone()) << c.widget;
        // Carried out once: the click is spent.
        if (c.state == CInvestigation::kPlayRoom) {
            // A click kept for later would open the map in this frame. In this row the event
            // switched the map off, so the click has to be dropped and not put aside.
            EXPECT_EQ(Frame(), CInvestigation::kPlayRoom) << c.widget;
        }
    }
}

TEST_F(InvestigationEventsTest, TheActionsTextsAreLookedUpInTheOwnersSection)
{
    // The room's event comes on entry and the case's in the next frame. The ini gives only the
    // key; the section is the owner's name, Hall or Mini, so the same key can exist under both
    // without a clash.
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
    // Three different classes that carry a score, so the rule is checked for the award as such and
    // not for one class. Msg and Task bring 50 + 3 = 53 before the skip.
    Script("[ShowMessage]\nEventName = Msg\nTextId = hello\nAddScore = 50\n"
           "[AddScore]\nEventName = Add\nAddScore = 20\n"
           "[SetTaskCompleted]\nEventName = Task\nTaskItem = Hall:Key\nActionType = Other\n"
           "AddScore = 3\n");
    EXPECT_TRUE(Run("Msg"));
    EXPECT_EQ(Score(), 50);
    EXPECT_TRUE(Run("Task")) << "an unknown action type still awards";
    EXPECT_EQ(Score(), 53);

    // Puts the hall's puzzle in progress before it is skipped. The assertion makes sure that the
    // skip was counted, as the rest of the test depends on it.
    Room("Hall").GetPropertys().m_puzzleRunning = true;
    Room("Hall").Skip();
    ASSERT_NE(Room("Hall").GetSkipCount(), 0);
    // The second Msg has the same text as the first, so only the count can show that it came up
    // again.
    const unsigned messages = m_dialogs->GetMessage().count;
    EXPECT_TRUE(Run("Msg"));
    EXPECT_EQ(m_dialogs->GetMessage().count, messages + 1) << "the message still shows";
    EXPECT_TRUE(Run("Add"));
    // Without the skip this would be 53 + 50 + 20 = 123.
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
    // Each switch is held in two places: on the panel, and in the room's properties or, for the
    // map, in the investigation. Both are checked after every event, since a change to one alone
    // would leave the button and the rule behind it in disagreement.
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

    // The base class has no action of its own, so OnEvent reports false and play is left as it
    // was.
    EXPECT_FALSE(Run("Base"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

TEST_F(InvestigationEventsTest, MapVisibleWithoutAMapLeavesTheButtonOff)
{
    Play();
    // Permission and button are separate. The event grants the map, but the button also needs a
    // map to open, and Play without an argument gives the case none.
    Script("[MapVisible]\nEventName = MapOn\nVisible = 1\n");
    EXPECT_TRUE(Run("MapOn"));
    EXPECT_TRUE(Inv().IsMapAllowed());
    EXPECT_FALSE(Panel().IsMapEnabled());
}

TEST_F(InvestigationEventsTest, ItemEvents)
{
    Play();
    // DelItems takes items by their own names, as the inventory looks them up, while the other two
    // events take ids with the room in front. Missing and Hall:Nothing match no item and must not
    // stop the rest of the action, the award included.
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

    // Hidden by hand first, so that the check for Plain below can pass only through the event.
    Item("Hall", "Plain")->SetVisible(false);
    EXPECT_TRUE(Run("Swap")) << "without NPC_Image the items change at once";
    EXPECT_FALSE(Item("Hall", "Key")->IsVisible());
    EXPECT_TRUE(Item("Hall", "Plain")->IsVisible());
    // 4 from Stars and 9 from Swap: with no dialog to wait for, the award comes at once too.
    EXPECT_EQ(Score(), 13);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

TEST_F(InvestigationEventsTest, PersonageInfoChangesRoomOrItemInformation)
{
    Play();
    // Hall:ROOM stands for the room itself and not for an item in it. An event without
    // ForPersonage changes the current personage, here Veska.
    Script("[ChangePersonageInfo]\nEventName = BobRoom\nForPersonage = Bob\nItem = Hall:ROOM\n"
           "TypeInfo = EnterToRoom\nNewInfo = bob_enter\n"
           "[ChangePersonageInfo]\nEventName = OwnItem\nItem = Hall:Key\nTypeInfo = About\n"
           "NewInfo = new_about\n"
           "[ChangePersonageInfo]\nEventName = Nobody\nForPersonage = Ghost\nItem = Hall:Key\n"
           "TypeInfo = About\nNewInfo = ghost_about\n");
    EXPECT_TRUE(Run("BobRoom"));
    // Bob is not among the start personages, yet the event has to leave him with a record of the
    // hall to hold the new text.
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
    // The jump that fails runs first, while the map is still allowed. Its own MapDisable = 1 must
    // have no effect, so the room has to be found before any of the flags is applied. The event
    // returns true all the same.
    EXPECT_TRUE(Run("Nowhere"));
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall")) << "a missing room moves nobody";
    EXPECT_TRUE(Inv().IsMapAllowed()) << "and changes nothing";

    EXPECT_TRUE(Run("Lens"));
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Lens"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCloseUpFadeIn);
    // CloseUpMode leads into the close-up's fade instead of straight to play. BackDisable leaves
    // no room to return to, in step with the hidden Back button checked below.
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
    // The result tells whether the action started: a row with false stays in kPlayRoom without the
    // block. Comics and the intro do start, but without the block, so a new state alone does not
    // imply it.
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
    // All rows go into one text, because Script writes to a single file.
    Script(script);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back in the hall's play, as before any of them.
        Inv().ForceState(CInvestigation::kPlayRoom, -1);
        Panel().SetBlockWidgetVisible(false);
        // An earlier row may have left the hall, as a won case can, and the next event needs it
        // active. It is entered only when inactive, so a room still in use is not entered twice.
        if (!Room("Hall").IsActive())
            Room("Hall").Enter(nullptr);
        Inv().SetCurrentRoom(&Room("Hall"));

        EXPECT_EQ(Run(c.name), c.result);
        EXPECT_EQ(Inv().GetState(), c.state);
        // An action that waits also records the state to go back to when its dialog closes. Rows
        // that never started and the closed case have nothing to wait for, and the intro is left
        // out of this check.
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
    // IsDelItem = 1 takes the key as the event starts, while the dialog is still waiting.
    // OpenItem, in the next test, acts only when the wait ends.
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
    // Run only opens the wait. HideItem and AddScore are held back for the close, so the key is
    // still visible and the score still 0 right after it.
    EXPECT_TRUE(Run("ForItem"));
    EXPECT_TRUE(Item("Hall", "Key")->IsVisible()) << "not before the dialog closes";
    EXPECT_EQ(Score(), 0);
    // The dialogs have no windows here: the wait ends at the next frame, as a close would.
    RunWhile(CInvestigation::kEventForItem, 5);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_FALSE(Item("Hall", "Key")->IsVisible());
    EXPECT_EQ(Score(), 8);

    // Hidden by hand, still hidden after Run and visible only once the wait is over: this places
    // OpenItem in the half that follows the dialog.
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
    // Sound = NONE means no sound at all, so the pointer is null and not a sound of that name.
    // Phase 0 shows that the intro starts from its beginning.
    Script("[ShowIntro]\nEventName = Intro\nTitleId = my_title\nSound = NONE\nFadeEnd = 1\n");
    EXPECT_TRUE(Run("Intro"));
    const CInvestigation::Intro& intro = Inv().GetIntro();
    EXPECT_TRUE(intro.running);
    EXPECT_EQ(intro.phase, 0);
    EXPECT_EQ(intro.sound, nullptr);
    EXPECT_TRUE(intro.waitAfterIntro);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kIntro);
}

TEST_F(InvestigationEventsTest, CaseWonGoesToTheMapWhenAskedAndOtherwiseLeavesTheRoom)
{
    // Asking for the map counts only when there is one: it then becomes the current room, and play
    // returns to it. When the map is not asked for, the hall is left but stays the current room,
    // so "current" and "active" have to be checked apart.
    const struct {
        const char* name;
        bool withMap;
        bool goToMap;
        const char* current; // the current room afterwards
        bool hallActive;
        int32_t returnState;
    } cases[] = {
        { "to the map", true, true, "GlobalMap", false, CInvestigation::kPlayMap },
        { "left", true, false, "Hall", false, CInvestigation::kPlayRoom },
        // Asked for a map the case does not have: the room stays under the splash.
        { "no map to go to", false, true, "Hall", true, CInvestigation::kPlayRoom },
        { "left without a map", false, false, "Hall", false, CInvestigation::kPlayRoom },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether there is a map is settled when the case loads, so each row needs a whole new
        // fixture.
        TearDown();
        SetUp();
        Play(c.withMap);
        Script(std::string("[InvestigationWin]\nEventName = Win\nIsGoToMap = ")
            + (c.goToMap ? "1" : "0") + "\n");
        EXPECT_TRUE(Run("Win"));
        EXPECT_EQ(Inv().GetCurrentRoom(), m_rooms->GetRoom(c.current));
        EXPECT_EQ(Room("Hall").IsActive(), c.hallActive);
        EXPECT_TRUE(BlockShown());
        EXPECT_EQ(Inv().GetState(), CInvestigation::kCaseWon);
        EXPECT_EQ(Inv().GetReturnState(), c.returnState);
    }
}

// ---- Personage changes, and the steps that assume a travel map.

TEST_F(InvestigationEventsTest, ChangePersonagesMovesItemsAndTasksAndSelectsTheNewcomer)
{
    Play(true);
    // An entry in SendItemsList reads giver:item>receiver. Veska does not hold Missing and nobody
    // is called Ghost; both are logged and passed over without stopping the change. Ghost appears
    // in the item list and in the task list, which makes two log lines.
    Script("[ChangePersonages]\nEventName = Change\nQuitPersonages = Veska\n"
           "NewPersonages = Bob\nSendItemsList = Veska:Key>Bob, Veska:Missing>Bob, "
           "Ghost:Key>Bob\nSendFinishedTasks = Ghost:Task\n");
    Personage("Veska").GetInventory().AddItem(Item("Hall", "Key"));
    EXPECT_TRUE(Run("Change"));
    EXPECT_TRUE(Personage("Bob").GetInventory().HasItem("Key"));
    EXPECT_FALSE(Personage("Veska").GetInventory().HasItem("Key"));
    EXPECT_TRUE(Logged("Change personage event, item 'Missing' not exist!"));
    EXPECT_EQ(CountLogged("Personage 'Ghost' not exist!"), 2u);
    // Veska quits while she is the current personage, so the change also has to select somebody
    // who stays.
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
        // Read anew in each round: every change enters the hall exactly once more, although the
        // player never left for another room. Change brings Bob and Call brings Veska back, so the
        // check after the loop sees that the second change was carried out too.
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
    // IsGoToMap = 1 asks for a map this case does not have. The wait must still end in play and
    // not in a state with nowhere to go.
    Script("[SearchFinish]\nEventName = Search\nLocation = Hall\nIsGoToMap = 1\n"
           "[LocationFinish]\nEventName = LocDone\n");
    for (const char* name : { "Search", "LocDone" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Run(name));
        // Read and not named, because the two events wait in different states, kSearchFinished and
        // kLocationFinished.
        const int32_t waiting = Inv().GetState();
        EXPECT_NE(waiting, CInvestigation::kPlayRoom);
        // The dialogs have no windows here: the wait ends at the next frame, as a close would.
        RunWhile(waiting, 10);
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
        EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    }
}

// ---- Tasks.

TEST_F(InvestigationEventsTest, TaskCompletedMarksTheActionItNamesOnly)
{
    // Every item is wanted for one action only: Key by a click in the case's task and, in the
    // room's, Plain by a click, Proof by use and Note by picking up. This lets the events below
    // miss by the action alone.
    WriteHallScript("[INVESTIGATION]\nMustClickItems = Key\n"
                    "[ROOM]\nMustClickItems = Plain\nMustUseItems = Proof\n"
                    "MustPickItems = Note\n");
    Play();
    Script("[SetTaskCompleted]\nEventName = ClickKey\nTaskItem = Hall:Key\nActionType = Click\n"
           "[SetTaskCompleted]\nEventName = UseNote\nTaskItem = Hall:Note\nActionType = Use\n"
           "[SetTaskCompleted]\nEventName = ClickPlain\nTaskItem = Hall:Plain\n"
           "ActionType = Click\n"
           "[SetTaskCompleted]\nEventName = PickProof\nTaskItem = Hall:Proof\nActionType = Pick\n"
           "[SetTaskCompleted]\nEventName = UseProof\nTaskItem = Hall:Proof\nActionType = Use\n"
           "AddScore = 6\n"
           "[SetTaskCompleted]\nEventName = PickNote\nTaskItem = Hall:Note\nActionType = Pick\n"
           "[SetTaskCompleted]\nEventName = Elsewhere\nTaskItem = Lens:Note\nActionType = Pick\n");
    ASSERT_EQ(RoomTask(), "Plain Proof Note");
    ASSERT_EQ(CaseTask(), "Key");
    // Each event in turn: the tasks after it. An action other than the entry's own finds nothing.
    const struct {
        const char* event;
        const char* room;
        const char* caseTask;
    } steps[] = {
        { "ClickKey", "Plain Proof Note", "Key+" },
        { "UseNote", "Plain Proof Note", "Key+" },
        { "ClickPlain", "Plain+ Proof Note", "Key+" },
        { "PickProof", "Plain+ Proof Note", "Key+" },
        { "UseProof", "Plain+ Proof+ Note", "Key+" },
        { "Elsewhere", "Plain+ Proof+ Note", "Key+" },
        { "PickNote", "Plain+ Proof+ Note+", "Key+" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.event);
        EXPECT_TRUE(Run(step.event));
        EXPECT_EQ(RoomTask(), step.room);
        EXPECT_EQ(CaseTask(), step.caseTask);
    }
    // Only UseProof carries a score, and it is awarded once.
    EXPECT_EQ(Score(), 6);
    EXPECT_EQ(RoomTask("Bob"), "no room") << "only the current personage's tasks change";
}

TEST_F(InvestigationEventsTest, VisibleTasksAreHiddenShownAndMovedToTheEnd)
{
    // A star before a name makes its group start hidden: "Key, *Proof, Note" reads back as "Key
    // (Proof) Note".
    WriteHallScript("[INVESTIGATION]\nMustPickItems = Key, *Proof, Note\n"
                    "[ROOM]\nMustClickItems = Plain, *Key\nMustUseItems = Proof\n");
    Play();
    // Case tasks are named by the item alone, room tasks with the room in front. Nothing and
    // Lens:Proof match no group here and must be passed over without disturbing the others.
    Script("[ChangeVisibleTasks]\nEventName = Swap\nHideInvTasks = Key, Nothing\n"
           "ShowInvTasks = Proof\nHideRoomTasks = Hall:Plain, Lens:Proof\n"
           "ShowRoomTasks = Hall:Key\n"
           "[ChangeVisibleTasks]\nEventName = ToEnd\nShowInvTasks = Key\n"
           "ShowRoomTasks = Hall:Plain\nMoveShowTaskToBottom = 1\n"
           "[ChangeVisibleTasks]\nEventName = HideToEnd\nHideRoomTasks = Hall:Key\n"
           "MoveShowTaskToBottom = 1\n");
    ASSERT_EQ(CaseTask(), "Key (Proof) Note");
    ASSERT_EQ(RoomTask(), "Plain (Key) Proof");
    EXPECT_TRUE(Run("Swap"));
    EXPECT_EQ(CaseTask(), "(Key) Proof Note");
    EXPECT_EQ(RoomTask(), "(Plain) Key Proof") << "another room's task stays as it was";
    // MoveShowTaskToBottom works on the groups being shown: from "(Key) Proof Note", Key comes
    // back behind Note instead of in its old first place.
    EXPECT_TRUE(Run("ToEnd"));
    EXPECT_EQ(CaseTask(), "Proof Note Key");
    EXPECT_EQ(RoomTask(), "Key Proof Plain");
    EXPECT_TRUE(Run("HideToEnd")) << "a task hidden stays in its place";
    EXPECT_EQ(RoomTask(), "(Key) Proof Plain");
}

TEST_F(InvestigationEventsTest, AddISpyDrawsSearchGroupsIntoTheCurrentRoomsTask)
{
    // Two search items and no search group drawn at the start.
    std::string items;
    // Each object is named like its item with a small first letter: 'K' + 32 is 'k' in ASCII, so
    // Key gets "key". These four are not marked as search items, which leaves Plain and Spare as
    // the whole pool.
    for (const char* name : { "Key", "Proof", "Note", "Card" })
        items += Section(
            name, { { "Object", std::string(1, static_cast<char>(name[0] + 32)) + (name + 1) } });
    items
        += Section("Plain", { { "Object", "plain" }, { "IsISpyItem", "1" }, { "DiffLevel", "0" } });
    items
        += Section("Spare", { { "Object", "spare" }, { "IsISpyItem", "1" }, { "DiffLevel", "0" } });
    m_dir.write("GameData/_Locations/Rooms/Hall/items.ini", items);
    const std::string objects = "Language/_Locations/Rooms/Hall/objects.ini";
    // Spare's object is added behind the existing text, because writing it alone would lose the
    // objects the other items refer to.
    m_dir.write(
        objects, vexo_test::readFile(m_dir.file(objects)) + Object("spare", 400, 100, 40, 30));
    WriteHallScript("[ROOM]\nMustUseItems = Proof\n");
    Play();
    Script("[AddISpyToTask]\nEventName = One\nISpyCount = 1\n"
           "[AddISpyToTask]\nEventName = Three\nISpyCount = 3\n");
    // Taken once and read after both events, so the checks count on the groups being added to this
    // same record.
    const CPersonage::CRoomInfo* info = Personage("Veska").GetRoomInfo("Hall");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->iSpyTask.empty());
    ASSERT_NE(m_personages->GetISpyPool("Hall"), nullptr);

    EXPECT_TRUE(Run("One"));
    ASSERT_EQ(info->iSpyTask.size(), 1u);
    const std::string drawn = info->iSpyTask[0].GetName();
    // Which of the two is drawn is not fixed. Either is accepted, and the name found is used in
    // the next check.
    EXPECT_TRUE(drawn == "Plain" || drawn == "Spare") << drawn;
    EXPECT_EQ(RoomTask(), "Proof " + drawn);
    // More than the pool holds: the rest, then a refill that leaves out what Veska holds.
    EXPECT_TRUE(Run("Three"));
    // One group was left in the pool. After it Veska holds both candidates, so the refill brings
    // nothing new: 1 + 1 = 2 groups, and the two that are lacking from the three asked for end in
    // a single warning.
    EXPECT_EQ(info->iSpyTask.size(), 2u);
    EXPECT_EQ(CountLogged("Warning, scarce ISpy items!"), 1u);
    EXPECT_EQ(Personage("Bob").GetRoomInfo("Hall"), nullptr);
}

// ---- The end of the case.

TEST_F(InvestigationEventsTest, ClosingWarnsOfEvidenceNotYetOpenedInTheBox)
{
    // The close-up "Box" made the case's evidence box, with three pieces, one of them found.
    const std::string data = "GameData/_Locations/CloseUps/Box/";
    m_dir.write(data + "room.ini", Section("Room", { { "Class", "EvidenceBox" } }));
    // Visible = 0 stands for a piece not yet opened. Key and Proof count towards the warning and
    // Note does not, hence its '2'.
    m_dir.write(data + "items.ini",
        Section("Key", { { "Object", "boxkey" }, { "Visible", "0" } })
            + Section("Proof", { { "Object", "boxproof" }, { "Visible", "0" } })
            + Section("Note", { { "Object", "boxnote" } }));
    m_dir.write("Language/_Locations/CloseUps/Box/objects.ini",
        Object("boxkey", 0, 0, 20, 20) + Object("boxproof", 30, 0, 20, 20)
            + Object("boxnote", 60, 0, 20, 20));
    WriteSettings("[Main]\nStartRoom = Hall\nInvDocketsRoom = Box\n"
                  "[Personages]\nPersonagesList = Veska, Bob\nStartPersonages = Veska\n");
    Play();
    ASSERT_NE(Inv().GetInvDocketsRoom(), nullptr);
    Script("[InvestigationClose]\nEventName = Close\n");
    const char* kWarning = "Warning, remain not opened '2' items in evidence box!";
    EXPECT_TRUE(Run("Close"));
    EXPECT_EQ(CountLogged(kWarning), 1u);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCaseClosed);
    EXPECT_EQ(Inv().GetCurrentRoom(), nullptr);

    // Every piece found: closed without a word.
    Inv().SetCurrentRoom(&Room("Hall"));
    Inv().ForceState(CInvestigation::kPlayRoom, -1);
    Room("Hall").Enter(nullptr);
    CRoomBase& box = *m_rooms->GetRoom("Box");
    box.GetItem("Key")->SetVisible(true);
    box.GetItem("Proof")->SetVisible(true);
    EXPECT_TRUE(Run("Close"));
    // The log runs on through both closes, so a count still at 1 means that the second one added
    // nothing.
    EXPECT_EQ(CountLogged("remain not opened"), 1u);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kCaseClosed);
}

// ---- A personage change after a phone call.

class PhoneChangeTest : public InvestigationEventsTest {
protected:
    // The phone's window beside the others, and the call's lines in the hall's texts.
    void PlayWithPhone(bool withMap)
    {
        // The call's lines are keyed by prefix, speaker and number, so "call" gives call_Bob_1 and
        // then call_Veska_2. key_about is written along with them, so that the hall's text file
        // still has it.
        m_dir.write("Language/_Locations/Rooms/Hall/room.txt",
            "key_about = \"An old brass key\"\ncall_Bob_1 = \"Come over\"\n"
            "call_Veska_2 = \"On my way\"\n");
        // The windows have to be in place before PlayWired starts the case. With PhoneRing there a
        // call can really start, whereas in the tests above the same kind of event goes straight
        // on to the change.
        Wire(panel_test::FullLayout() + investigation_test::DialogWindows()
            + "window PhoneRing\n{\n AreaRect 100 100 600 300\n Visible 0\n"
              "  statictext PhoneDialogText\n  {\n   AreaRect 120 10 360 200\n  }\n"
              "  widget Continue\n  {\n   AreaRect 250 240 100 40\n  }\n}\n");
        PlayWired(withMap);
        // With a map the event's default already leads there, so IsGoToMap is written only to
        // switch that off. The script comes after PlayWired, when the case is in play.
        Script("[ChangePersonages]\nEventName = Change\nQuitPersonages = Veska\n"
               "NewPersonages = Bob\nTextIdPrefix = call\nRingtone = ring\n"
               "SendItemsList = Veska:Key>Bob\n"
            + std::string(withMap ? "" : "IsGoToMap = 0\n"));
        Personage("Veska").GetInventory().AddItem(Item("Hall", "Key"));
    }
    bool PhoneVisible() const { return m_dialogs->GetPhoneRing().IsVisible(); }

    // The call taken: nothing changes while it lasts; its two lines clicked through.
    void TakeTheCall()
    {
        // Run returns as soon as the call has opened; the personage change itself is held back
        // until the call is over.
        EXPECT_TRUE(Run("Change"));
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPhoneBeforeChange);
        EXPECT_EQ(Inv().GetReturnState(), CInvestigation::kPlayRoom);
        EXPECT_TRUE(PhoneVisible());
        EXPECT_TRUE(BlockShown());
        // Frames without a click: the call has to wait for the player, and until then Veska stays
        // current and keeps her key.
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(Inv().GetState(), CInvestigation::kPhoneBeforeChange);
        EXPECT_EQ(m_personages->GetCurrentPersonage(), &Personage("Veska"));
        EXPECT_TRUE(Personage("Veska").GetInventory().HasItem("Key"));
        // The limit of four rounds is ample for two lines. It also ends the loop should the window
        // never close, and the check after it then reports that.
        for (int i = 0; i < 4 && PhoneVisible(); ++i) {
            ClickFrame("Continue", "PhoneRing");
            Frame();
        }
        EXPECT_FALSE(PhoneVisible());
    }
};

TEST_F(PhoneChangeTest, AfterTheCallThePersonagesChangeAndTheRoomIsEnteredAgain)
{
    PlayWithPhone(false);
    // Counted before the call, so that the total covers the call and the change together: an extra
    // entry when the window closes would show as + 2.
    const int entered = Room("Hall").GetEnterCount();
    TakeTheCall();
    RunWhile(CInvestigation::kPhoneBeforeChange, 5);
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(m_personages->GetCurrentPersonage(), &Personage("Bob"));
    EXPECT_EQ(m_personages->GetActivePersonages(), std::vector<std::string> { "Bob" });
    EXPECT_TRUE(Personage("Bob").GetInventory().HasItem("Key"));
    EXPECT_EQ(Inv().GetCurrentRoom(), &Room("Hall"));
    EXPECT_EQ(Room("Hall").GetEnterCount(), entered + 1);
    EXPECT_FALSE(BlockShown());
    // Further frames after the change. If it were still pending it would be made again, and the
    // hall would be entered a second time.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(Room("Hall").GetEnterCount(), entered + 1) << "the change is made once";
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
}

TEST_F(PhoneChangeTest, WithAMapTheCallEndsOnTheMap)
{
    PlayWithPhone(true);
    TakeTheCall();
    // The wait ends like that of the test above, but with a map the change leads on to GlobalMap
    // instead of entering the hall again.
    RunWhile(CInvestigation::kPhoneBeforeChange, 5);
    EXPECT_EQ(m_personages->GetCurrentPersonage(), &Personage("Bob"));
    EXPECT_EQ(Inv().GetCurrentRoom(), m_rooms->GetRoom("GlobalMap"));
    EXPECT_EQ(Inv().GetState(), CInvestigation::kPlayMap);
}

} // namespace
