// The event classes and the events manager: every class key registered and creating its class,
// each class's keys with their modes and defaults and the mode messages, item transfers, and the
// manager's file reading, order, name index and record.
#include "game/Seekplay/spyevents_fixture.h"

#include "support/entity_payload.h"
#include "util/a_bytestream.h"

#include <array>
#include <functional>
#include <vector>

namespace {

using namespace SpyEvents;
using spyevents_test::EventsFileTest;
using Modes = std::array<int32_t, CSpyEventBase::kConditionKeyCount>;

// The modes differ in what they report and test. An unused key that is present is logged and
// stored but not tested, an optional one may be absent without a message, and a required one is
// logged when it is missing.
constexpr int32_t U = CSpyEventBase::kUnused;
constexpr int32_t O = CSpyEventBase::kOptional;
constexpr int32_t R = CSpyEventBase::kRequired;

// ---- Registry and key modes.

struct ClassModes {
    const char* key;
    // Location, NotInCloseUp, AfterEvents, BeforeEvents, WinItemsList, WaitCloseMessage,
    // ItemInInventory, VisibilityItems, Personage.
    Modes modes;
};

// Columns are matched to conditions by position, because the tests index modes with the numeric
// ConditionKey value; reordering that enum means reordering each row here. In the SearchFinish
// row, R in the first column makes Location required and U in the second leaves NotInCloseUp
// unused. If kConditionKeyCount grows, a row with too few values still compiles and has its
// remaining modes filled with 0, so new columns have to be added by hand.
const ClassModes kClasses[] = {
    { "AddISpyToTask", { O, O, O, O, O, O, O, O, O } },
    { "AddScore", { O, O, O, O, O, O, O, O, O } },
    { "BackVisible", { O, U, O, O, O, O, U, O, O } },
    { "ChangePersonageInfo", { O, O, O, O, O, O, O, O, O } },
    { "ChangePersonages", { O, O, O, O, O, O, O, O, O } },
    { "ChangeVisibleTasks", { O, O, O, O, O, O, O, O, O } },
    { "DelFromInventory", { O, O, O, O, O, O, O, O, O } },
    { "EventForComics", { O, O, O, O, O, O, O, O, O } },
    { "EventForItem", { O, O, O, O, O, O, O, O, O } },
    { "InvestigationClose", { U, U, O, O, O, O, O, O, U } },
    { "InvestigationWin", { U, U, O, O, O, O, O, O, U } },
    { "JumpToRoom", { O, O, O, O, O, O, O, O, O } },
    { "LocationFinish", { O, O, O, O, O, O, O, O, O } },
    { "MagicStarsChanger", { U, U, O, O, O, U, O, O, O } },
    { "MapVisible", { O, U, O, O, O, O, U, O, O } },
    { "NpcItemIdent", { O, O, O, O, O, O, R, O, O } },
    { "PersonagesDialog", { O, O, O, O, O, O, O, O, O } },
    { "PersonagesPhoneDialog", { O, O, O, O, O, O, O, O, O } },
    { "PlayFlash", { O, O, O, O, O, O, O, O, O } },
    { "PuzzleComplete", { O, U, O, O, O, O, U, O, O } },
    { "SearchFinish", { R, U, O, O, O, O, O, O, O } },
    { "SetTaskCompleted", { O, O, O, O, O, O, O, O, O } },
    { "ShowIntro", { O, U, O, O, O, O, U, O, O } },
    { "ShowMessage", { O, O, O, O, O, O, O, O, O } },
    { "EventBase", { O, O, O, O, O, O, O, O, O } },
};

TEST(SpyEventRegistry, HoldsExactlyTheTwentyFiveClassKeysEachCreatingItsOwnClass)
{
    // The size check catches a class registered without a row in the table, and the loop catches a
    // row without a registered class. It holds only while no other test leaves an extra key behind
    // in the shared registry.
    EXPECT_EQ(aObjFactory<CSpyEventBase>::Registry().size(), std::size(kClasses));
    for (const ClassModes& entry : kClasses) {
        // The unique_ptr takes ownership of the raw pointer that Create() returns.
        std::unique_ptr<CSpyEventBase> event(aObjFactory<CSpyEventBase>::Create(entry.key));
        ASSERT_NE(event, nullptr) << entry.key;
        EXPECT_EQ(event->GetClassName(), entry.key);
        // A new event: nothing set, not done, every mode optional until its context is given.
        EXPECT_FALSE(event->IsDone());
        EXPECT_TRUE(event->GetName().empty());
        for (int key = 0; key < CSpyEventBase::kConditionKeyCount; ++key)
            EXPECT_EQ(event->GetKeyMode(CSpyEventBase::ConditionKey(key)), O) << entry.key;
    }
    // A second registration of a key changes nothing.
    EXPECT_FALSE((aObjFactoryRegister<CSpyEventBase, EShowMessage>()));
}

TEST_F(EventsFileTest, EveryClassSetsItsKeyModesWhenItsContextIsGiven)
{
    for (const ClassModes& entry : kClasses) {
        // The section holds no keys, so the modes checked below come from the class itself and not
        // from anything read. The modes all start as optional on a new event and take their class
        // values only once the event has its case and manager.
        CSpyEventBase& event = Only(std::string("[") + entry.key + "]\n");
        EXPECT_EQ(event.GetInvestigation(), &m_investigation);
        EXPECT_EQ(event.GetManager(), &m_manager);
        for (int key = 0; key < CSpyEventBase::kConditionKeyCount; ++key)
            EXPECT_EQ(event.GetKeyMode(CSpyEventBase::ConditionKey(key)), entry.modes[key])
                << entry.key << " condition " << key;
    }
}

// ---- Keys of the base.

TEST_F(EventsFileTest, BaseKeysAreReadWithTheirSyntax)
{
    // Lists split on commas and on blanks, and a run of separators produces no empty entry: "A, B
    // C" gives A, B and C. The marks ! and @ stay part of a WinItemsList entry, since they are
    // interpreted when the condition is checked and not when it is read.
    const CSpyEventBase& event = Only("[EventBase]\nEventName = First\nLocation = Hall\n"
                                      "NotInCloseUp = 1\nAfterEvents = A, B  C\n"
                                      "BeforeEvents = D\nWinItemsList = !@Bob:Hall:TASK,Hall:Key\n"
                                      "WaitCloseMessage = 7\nItemInInventory = Key\n"
                                      "VisibilityItems = !Hall:Lamp\nPersonage = Bob\n");
    EXPECT_EQ(event.GetName(), "First");
    EXPECT_EQ(event.GetLocation(), "Hall");
    EXPECT_TRUE(event.IsNotInCloseUp());
    EXPECT_EQ(event.GetAfterEvents(), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(event.GetBeforeEvents(), (std::vector<std::string> { "D" }));
    EXPECT_EQ(
        event.GetWinItemsList(), (std::vector<std::string> { "!@Bob:Hall:TASK", "Hall:Key" }));
    // The value was 7: a flag is true for a number other than zero, not just for 1.
    EXPECT_TRUE(event.IsWaitCloseMessage());
    EXPECT_EQ(event.GetItemInInventory(), "Key");
    EXPECT_EQ(event.GetVisibilityItems(), (std::vector<std::string> { "!Hall:Lamp" }));
    EXPECT_EQ(event.GetPersonage(), "Bob");
    EXPECT_TRUE(m_log->lines().empty());
}

TEST_F(EventsFileTest, FlagsTakeOnlyALeadingNumberSoTrueReadsAsFalse)
{
    // The value is read as a leading integer and compared with zero. For "  -3x" the blanks are
    // skipped, -3 is taken and the x is ignored, so the flag is true. "true" and "yes" start with
    // no digit and give 0, the same as an empty value.
    const struct {
        const char* value;
        bool expected;
    } cases[] = { { "1", true }, { "  -3x", true }, { "true", false }, { "yes", false },
        { "0", false }, { "", false } };
    for (const auto& c : cases)
        EXPECT_EQ(
            Only(std::string("[EventBase]\nNotInCloseUp = ") + c.value + "\n").IsNotInCloseUp(),
            c.expected)
            << c.value;
}

TEST_F(EventsFileTest, AnUnusedKeyIsReportedWithTheClassKeyAndStillStored)
{
    const CSpyEventBase& event = Only("[InvestigationWin]\nEventName = Won\nLocation = Hall\n"
                                      "Personage = Bob\n");
    // The message carries the class key InvestigationWin and not the EventName "Won", so two
    // events of one class in a file give identical lines.
    EXPECT_TRUE(
        Logged("Event system: warning, key 'Location' in event 'InvestigationWin' not used."));
    EXPECT_TRUE(
        Logged("Event system: warning, key 'Personage' in event 'InvestigationWin' not used."));
    EXPECT_EQ(event.GetLocation(), "Hall");
    EXPECT_EQ(event.GetPersonage(), "Bob");
    // Untested: the case has no room and no personages, yet the event may fire.
    EXPECT_TRUE(Only("[InvestigationWin]\nLocation = Hall\nPersonage = Bob\n").CanFire());
}

TEST_F(EventsFileTest, WithoutACaseNothingIsReadAndNothingFires)
{
    // This manager never receives SetInvestigation(), which is the state under test.
    CSpyEventsManager manager;
    m_dir.write("lone.ini", "[ShowMessage]\nTextId = hello\n");
    manager.AddEvents("gamedata:lone.ini");
    EXPECT_TRUE(manager.GetEvents().empty());

    // The same rule one level down: an event created directly has no case, so ReadFromIniFile()
    // leaves TextId unset although the file has it, and CanFire() is false even though no
    // condition was given. Neither step logs anything.
    EShowMessage event;
    aOptionsFile file("gamedata:lone.ini");
    event.ReadFromIniFile(file);
    EXPECT_TRUE(event.m_textId.empty());
    EXPECT_FALSE(event.CanFire());
    EXPECT_TRUE(m_log->lines().empty());
}

// ---- Keys of the classes.

struct ClassKeys {
    const char* name;
    std::string text;
    // May be null when a row is only about the logged lines, as in the InvestigationClose row; the
    // loop tests it before calling.
    std::function<void(const CSpyEventBase&)> check;
    std::vector<std::string> logged; // every line the reading logs
};

// Turns a check on a concrete event class into one on the base, so that rows for different classes
// fit in one table. T has to be named by the caller because a lambda does not deduce a
// std::function argument. The check is captured by value since the returned function outlives this
// call. On a wrong class, ASSERT_NE returns from the lambda before the null pointer could be
// dereferenced.
template <class T> std::function<void(const CSpyEventBase&)> As(std::function<void(const T&)> check)
{
    return [check](const CSpyEventBase& event) {
        const T* typed = dynamic_cast<const T*>(&event);
        ASSERT_NE(typed, nullptr);
        check(*typed);
    };
}

// Builds the whole line and not a fragment, because the logged lines are compared for equality. A
// change to the wording or punctuation of the message has to be repeated here, and likewise in
// Unused().
std::string Required(const char* key, const char* event)
{
    return std::string("Event system: not found required key '") + key + "' in event '" + event
        + "'!";
}
std::string Unused(const char* key, const char* event)
{
    return std::string("Event system: warning, key '") + key + "' in event '" + event
        + "' not used.";
}

TEST_F(EventsFileTest, EachClassReadsItsKeysWithTheirModesAndDefaults)
{
    // Where a row expects several lines, they stand in the order in which they are logged, so
    // ChangePersonageInfo without keys must report Item, TypeInfo and NewInfo in that sequence.
    // ForPersonage is absent as well but gives no line, because it is optional.
    const std::vector<ClassKeys> cases = {
        { "ISpy count", "[AddISpyToTask]\nISpyCount = 3\n",
            As<EAddISpyToTask>([](const EAddISpyToTask& e) { EXPECT_EQ(e.m_iSpyCount, 3); }), {} },
        { "ISpy count missing", "[AddISpyToTask]\n",
            As<EAddISpyToTask>([](const EAddISpyToTask& e) { EXPECT_EQ(e.m_iSpyCount, 0); }),
            { Required("ISpyCount", "AddISpyToTask") } },
        { "score", "[AddScore]\nAddScore = -25x\n",
            As<EAddScore>([](const EAddScore& e) { EXPECT_EQ(e.m_score, -25); }), {} },
        { "back", "[BackVisible]\nDisable = 1\nVisible = true\nNotInCloseUp = 1\n",
            As<EBackVisible>([](const EBackVisible& e) {
                EXPECT_TRUE(e.m_disable);
                // The text says "Visible = true", which has no leading number and so reads as
                // false; Disable = 1 is true.
                EXPECT_FALSE(e.m_visible);
                EXPECT_TRUE(e.IsNotInCloseUp());
            }),
            { Unused("NotInCloseUp", "BackVisible") } },
        { "personage info",
            "[ChangePersonageInfo]\nForPersonage = Bob\nItem = Hall:Key\n"
            "TypeInfo = About\nNewInfo = key_new\n",
            As<EChangePersonageInfo>([](const EChangePersonageInfo& e) {
                EXPECT_EQ(e.m_forPersonage, "Bob");
                EXPECT_EQ(e.m_item, "Hall:Key");
                EXPECT_EQ(e.m_typeInfo, "About");
                EXPECT_EQ(e.m_newInfo, "key_new");
            }),
            {} },
        { "personage info missing", "[ChangePersonageInfo]\n",
            As<EChangePersonageInfo>(
                [](const EChangePersonageInfo& e) { EXPECT_TRUE(e.m_item.empty()); }),
            { Required("Item", "ChangePersonageInfo"), Required("TypeInfo", "ChangePersonageInfo"),
                Required("NewInfo", "ChangePersonageInfo") } },
        { "change personages",
            "[ChangePersonages]\nQuitPersonages = Bob\nNewPersonages = Ann, Cy\n"
            "TextIdPrefix = call\nRingtone = ring\nSendFinishedTasks = T1 T2\n",
            As<EChangePersonages>([](const EChangePersonages& e) {
                EXPECT_EQ(e.m_quitPersonages, (std::vector<std::string> { "Bob" }));
                EXPECT_EQ(e.m_newPersonages, (std::vector<std::string> { "Ann", "Cy" }));
                EXPECT_EQ(e.m_textIdPrefix, "call");
                EXPECT_EQ(e.m_ringtone, "ring");
                // IsGoToMap is not in the text, so this is its default. The following row has to
                // write 0 to turn it off.
                EXPECT_TRUE(e.m_isGoToMap);
                EXPECT_TRUE(e.m_sendItems.empty());
                EXPECT_EQ(e.m_sendFinishedTasks, (std::vector<std::string> { "T1", "T2" }));
            }),
            {} },
        { "change personages without the map", "[ChangePersonages]\nIsGoToMap = 0\n",
            As<EChangePersonages>([](const EChangePersonages& e) { EXPECT_FALSE(e.m_isGoToMap); }),
            {} },
        { "visible tasks",
            "[ChangeVisibleTasks]\nHideRoomTasks = a\nShowRoomTasks = b\n"
            "HideInvTasks = c\nShowInvTasks = d,e\nMoveShowTaskToBottom = 1\n",
            As<EChangeVisibleTasks>([](const EChangeVisibleTasks& e) {
                EXPECT_EQ(e.m_hideRoomTasks, (std::vector<std::string> { "a" }));
                EXPECT_EQ(e.m_showRoomTasks, (std::vector<std::string> { "b" }));
                EXPECT_EQ(e.m_hideInvTasks, (std::vector<std::string> { "c" }));
                EXPECT_EQ(e.m_showInvTasks, (std::vector<std::string> { "d", "e" }));
                EXPECT_TRUE(e.m_moveShowTaskToBottom);
            }),
            {} },
        { "delete items missing", "[DelFromInventory]\n",
            As<EDelFromInventory>(
                [](const EDelFromInventory& e) { EXPECT_TRUE(e.m_delItems.empty()); }),
            { Required("DelItems", "DelFromInventory") } },
        { "comics", "[EventForComics]\nComicsName = intro\nComicsMusic = m1\n",
            As<EEventForComics>([](const EEventForComics& e) {
                EXPECT_EQ(e.m_comicsName, "intro");
                EXPECT_EQ(e.m_comicsMusic, "m1");
            }),
            {} },
        { "event for item",
            "[EventForItem]\nNPC_Image = npc\nTextId = t\nHideItem = Hall:A\n"
            "ShowItem = Hall:B\nAddScore = 40\n",
            As<EEventForItem>([](const EEventForItem& e) {
                EXPECT_EQ(e.m_npcImage, "npc");
                EXPECT_EQ(e.m_textId, "t");
                EXPECT_EQ(e.m_hideItem, "Hall:A");
                EXPECT_EQ(e.m_showItem, "Hall:B");
                EXPECT_EQ(e.m_score, 40);
            }),
            {} },
        { "close", "[InvestigationClose]\nNotInCloseUp = 1\n", nullptr,
            { Unused("NotInCloseUp", "InvestigationClose") } },
        { "win", "[InvestigationWin]\nIsEndGame = 1\n",
            As<EInvestigationWin>([](const EInvestigationWin& e) {
                EXPECT_TRUE(e.m_isEndGame);
                // The key of the same name defaults to false in this class, unlike in
                // ChangePersonages, so the default cannot be shared between them.
                EXPECT_FALSE(e.m_isGoToMap);
            }),
            {} },
        { "jump", "[JumpToRoom]\nJumpRoomName = Lens\nCloseUpMode = 1\nMapDisable = 1\n",
            As<EJumpToRoom>([](const EJumpToRoom& e) {
                EXPECT_EQ(e.m_roomName, "Lens");
                EXPECT_TRUE(e.m_closeUpMode);
                EXPECT_FALSE(e.m_backDisable);
                EXPECT_TRUE(e.m_mapDisable);
            }),
            {} },
        { "jump with both close-up and no back", "[JumpToRoom]\nCloseUpMode = 1\nBackDisable = 1\n",
            As<EJumpToRoom>([](const EJumpToRoom& e) {
                // The conflict between the two keys is only reported: both flags keep the value
                // that was read and neither overrides the other. The missing room name is logged
                // first, ahead of the warning about the pair.
                EXPECT_TRUE(e.m_closeUpMode);
                EXPECT_TRUE(e.m_backDisable);
            }),
            { Required("JumpRoomName", "JumpToRoom"),
                "SpyEvents::EJumpToRoom::ReadFromIniFile. Warning, parameter 'CloseUpMode' "
                "conflict with 'BackDisable'!" } },
        { "location finish", "[LocationFinish]\nTextId = done\n",
            As<ELocationFinish>([](const ELocationFinish& e) {
                EXPECT_EQ(e.m_textId, "done");
                // Neither map key is in the text: by default the finished location is disabled on
                // the map but not hidden.
                EXPECT_TRUE(e.m_disableOnMap);
                EXPECT_FALSE(e.m_hideOnMap);
            }),
            {} },
        { "stars",
            "[MagicStarsChanger]\nItems = Hall:A Hall:B\nShowStars = 1\nAddScore = 5\n"
            "WaitCloseMessage = 1\n",
            As<EMagicStarsChanger>([](const EMagicStarsChanger& e) {
                EXPECT_EQ(e.m_items, (std::vector<std::string> { "Hall:A", "Hall:B" }));
                EXPECT_TRUE(e.m_showStars);
                EXPECT_EQ(e.m_score, 5);
            }),
            { Unused("WaitCloseMessage", "MagicStarsChanger") } },
        { "map", "[MapVisible]\nVisible = 1\nItemInInventory = Key\n",
            As<EMapVisible>([](const EMapVisible& e) { EXPECT_TRUE(e.m_visible); }),
            { Unused("ItemInInventory", "MapVisible") } },
        { "identification",
            "[NpcItemIdent]\nItemInInventory = Key\nNPC_Image = npc\nTextId = t\n"
            "ShowItem = Hall:B\nIsDelItem = 1\nOpenItem = Hall:C\n",
            As<ENpcItemIdent>([](const ENpcItemIdent& e) {
                EXPECT_EQ(e.m_npcImage, "npc");
                EXPECT_EQ(e.m_textId, "t");
                // The item comes from the base key ItemInInventory, so the value that serves as a
                // firing condition also becomes the item to identify. In the row after this one
                // the key is missing, which leaves the field empty and gives a single message.
                EXPECT_EQ(e.m_identItem, "Key");
                EXPECT_EQ(e.m_showItem, "Hall:B");
                EXPECT_TRUE(e.m_isDelItem);
                EXPECT_EQ(e.m_openItem, "Hall:C");
            }),
            {} },
        { "identification without its item",
            "[NpcItemIdent]\nNPC_Image = npc\nTextId = t\n"
            "ShowItem = Hall:B\n",
            As<ENpcItemIdent>([](const ENpcItemIdent& e) { EXPECT_TRUE(e.m_identItem.empty()); }),
            { Required("ItemInInventory", "NpcItemIdent") } },
        { "conversation",
            "[PersonagesDialog]\nDialogWithPersonages = Bob, Ann\nTextIdPrefix = d1\n",
            As<EPersonagesDialog>([](const EPersonagesDialog& e) {
                EXPECT_EQ(e.m_personages, (std::vector<std::string> { "Bob", "Ann" }));
                EXPECT_EQ(e.m_textIdPrefix, "d1");
            }),
            {} },
        { "phone without ringtone",
            "[PersonagesPhoneDialog]\nDialogWithPersonages = Bob\n"
            "TextIdPrefix = p1\n",
            As<EPersonagesPhoneDialog>([](const EPersonagesPhoneDialog& e) {
                EXPECT_EQ(e.m_personages, (std::vector<std::string> { "Bob" }));
                EXPECT_TRUE(e.m_ringtone.empty());
            }),
            { Required("Ringtone", "PersonagesPhoneDialog") } },
        { "flash", "[PlayFlash]\nFlashFile = intro.swf\nMusicName = m\n",
            As<EPlayFlash>([](const EPlayFlash& e) {
                EXPECT_EQ(e.m_flashFile, "intro.swf");
                EXPECT_EQ(e.m_musicName, "m");
            }),
            {} },
        { "puzzle without Visible", "[PuzzleComplete]\n",
            As<EPuzzleComplete>([](const EPuzzleComplete& e) { EXPECT_FALSE(e.m_visible); }),
            { Required("Visible", "PuzzleComplete") } },
        { "search without a room", "[SearchFinish]\nTextId = s\n",
            As<ESearchFinish>([](const ESearchFinish& e) {
                EXPECT_EQ(e.m_textId, "s");
                EXPECT_FALSE(e.m_isGoToMap);
                // Location is a key of the base that this class makes required. Its absence is
                // reported but the event is still created and its other keys are read.
                EXPECT_TRUE(e.GetLocation().empty());
            }),
            { Required("Location", "SearchFinish") } },
        { "task completed",
            "[SetTaskCompleted]\nTaskItem = Key\nActionType = pick\nSound = s\n"
            "AddScore = 9\n",
            As<ESetTaskCompleted>([](const ESetTaskCompleted& e) {
                EXPECT_EQ(e.m_taskItem, "Key");
                EXPECT_EQ(e.m_actionType, "pick");
                EXPECT_EQ(e.m_sound, "s");
                EXPECT_EQ(e.m_score, 9);
            }),
            {} },
        { "intro defaults", "[ShowIntro]\nTitleId = t\n", As<EShowIntro>([](const EShowIntro& e) {
             EXPECT_EQ(e.m_titleId, "t");
             EXPECT_TRUE(e.m_nameId.empty());
             // A missing Sound gives the literal text DEFAULT and not an empty string, whereas a
             // missing NameId stays empty.
             EXPECT_EQ(e.m_sound, "DEFAULT");
             EXPECT_FALSE(e.m_fadeEnd);
         }),
            {} },
        { "message", "[ShowMessage]\nTextId = hello\nAddScore = 3\n",
            As<EShowMessage>([](const EShowMessage& e) {
                EXPECT_EQ(e.m_textId, "hello");
                EXPECT_EQ(e.m_score, 3);
            }),
            {} },
    };
    for (const ClassKeys& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        const CSpyEventBase& event = Only(c.text);
        if (c.check)
            c.check(event);
        // The full list is compared, so an unexpected extra line fails the row just as a missing
        // one does. An empty list means that reading the section must log nothing.
        EXPECT_EQ(m_log->lines(), c.logged);
    }
}

TEST_F(EventsFileTest, SendItemsListEntriesBecomeTransfersAndMalformedOnesAreDropped)
{
    // An entry has the form giver:item>receiver, and the giver ends at the first colon.
    // "Ann:Hall:Lamp>Cy" therefore gives Ann, "Hall:Lamp" and Cy, with the second colon left in
    // the item. "Bob>Ann:Key" has both marks, but the arrow comes before the colon, so it is
    // dropped. Of six entries three remain, in their original order.
    const auto& event = Only<EChangePersonages>(
        "[ChangePersonages]\nSendItemsList = Bob:Key>Ann, NoArrow:Key, NoColon>Ann,"
        " Ann:Hall:Lamp>Cy, Bob>Ann:Key, Cy:Coin>Bob\n");
    // Asserted and not merely expected, because the loop below indexes three elements.
    ASSERT_EQ(event.m_sendItems.size(), 3u);
    const struct {
        const char* from;
        const char* item;
        const char* to;
    } expected[]
        = { { "Bob", "Key", "Ann" }, { "Ann", "Hall:Lamp", "Cy" }, { "Cy", "Coin", "Bob" } };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(event.m_sendItems[i].from, expected[i].from);
        EXPECT_EQ(event.m_sendItems[i].item, expected[i].item);
        EXPECT_EQ(event.m_sendItems[i].to, expected[i].to);
    }
    for (const char* bad : { "NoArrow:Key", "NoColon>Ann", "Bob>Ann:Key" })
        EXPECT_EQ(CountLogged(std::string("EChangePersonages::ReadFromIniFile(). Error in "
                                          "expression: ")
                      + bad),
            1u)
            << bad;
}

// ---- The manager's file reading.

TEST_F(EventsFileTest, SectionsBecomeEventsInFileOrderAndUnknownClassesAreSkipped)
{
    Add("[ShowMessage]\nEventName = One\nTextId = a\n"
        "[Nonsense]\nEventName = Lost\n"
        "[ShowMessage]\nEventName = Two\nTextId = b\n");
    // A second AddEvents() appends to the list and does not replace it, so "Three" follows the two
    // events of the first file.
    Add("[AddScore]\nEventName = Three\nAddScore = 1\n");
    ASSERT_EQ(m_manager.GetEvents().size(), 3u);
    EXPECT_EQ(m_manager.GetEvents()[0]->GetName(), "One");
    EXPECT_EQ(m_manager.GetEvents()[1]->GetName(), "Two");
    EXPECT_EQ(m_manager.GetEvents()[2]->GetName(), "Three");
    EXPECT_EQ(CountLogged("CSpyEventsManager::AddEvents(). Investigation 'Case', not find class "
                          "for event 'Nonsense'"),
        1u);
    EXPECT_EQ(m_manager.FindEvent("Lost"), nullptr);
    // With nothing to wait on the first fires first, and a taken event is never handed out again.
    CSpyEventBase* first = m_manager.GetNextEvent();
    EXPECT_EQ(first, m_manager.FindEvent("One"));
    // Being handed out does not mark an event as done; the caller does that. Without this call
    // GetNextEvent() would return the same event again.
    first->SetDone();
    EXPECT_EQ(m_manager.GetNextEvent(), m_manager.FindEvent("Two"));
    EXPECT_EQ(m_manager.GetCurrentEvent(), m_manager.FindEvent("Two"));
}

TEST_F(EventsFileTest, ADuplicateNameIsNotIndexedAndAfterEventsWaitsForTheFirstOnly)
{
    // Only the first "Twin" enters the name index, while both stay in the list and can fire.
    // Gate's other entry, "Unknown", matches no event and does not hold it back.
    Add("[EventBase]\nEventName = Twin\nBeforeEvents = Gate\n"
        "[EventBase]\nEventName = Twin\n"
        "[EventBase]\nEventName = Gate\nAfterEvents = Twin, Unknown\n"
        "[EventBase]\n");
    ASSERT_EQ(m_manager.GetEvents().size(), 4u);
    EXPECT_EQ(CountLogged("CSpyEventsManager::AddEvents(). Warning, event with name 'Twin' "
                          "already exist!"),
        1u);
    CSpyEventBase* first = m_manager.GetEvents()[0].get();
    // Fetched by position because FindEvent("Twin") can only return the first of the two.
    CSpyEventBase* second = m_manager.GetEvents()[1].get();
    CSpyEventBase* gate = m_manager.GetEvents()[2].get();
    EXPECT_EQ(m_manager.FindEvent("Twin"), first);
    EXPECT_FALSE(gate->CanFire());
    second->SetDone();
    EXPECT_FALSE(gate->CanFire());
    first->SetDone();
    EXPECT_TRUE(gate->CanFire());
    // The first twin waited for Gate not to be done yet; now it could no longer fire.
    gate->SetDone();
    // Reset() clears the done flag, so the refusal that follows comes from BeforeEvents = Gate and
    // not from the event having been taken already.
    first->Reset();
    EXPECT_FALSE(first->CanFire());
    // The nameless event fires on its own conditions.
    EXPECT_EQ(m_manager.GetNextEvent(), m_manager.GetEvents()[3].get());
}

TEST_F(EventsFileTest, WithEveryEventDoneNoneIsHandedOutAndTheCurrentOneStays)
{
    Add("[EventBase]\nEventName = A\n[ShowMessage]\nTextId = t\n");
    // This call sets the current event. The later calls return null and must leave it in place, so
    // a null result does not mean that there is no current event.
    CSpyEventBase* a = m_manager.GetNextEvent();
    ASSERT_NE(a, nullptr);
    for (const auto& event : m_manager.GetEvents())
        event->SetDone();
    m_log.reset();
    m_log = std::make_unique<vexo_test::LogCapture>();
    // Repeated calls stand for successive frames: with nothing left to fire, asking again must
    // neither change the current event nor log a line.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(m_manager.GetNextEvent(), nullptr);
    EXPECT_EQ(m_manager.GetCurrentEvent(), a);
    EXPECT_TRUE(m_log->lines().empty());

    // Reset() renames the manager and clears the done flags and the current event, but keeps the
    // events themselves. Clear(), further down, drops the events together with their name index,
    // so pointers such as a must not be used after it.
    m_manager.Reset("Hall");
    EXPECT_EQ(m_manager.GetSaveName(), "CSpyEventsManager : Hall");
    EXPECT_EQ(m_manager.GetCurrentEvent(), nullptr);
    for (const auto& event : m_manager.GetEvents())
        EXPECT_FALSE(event->IsDone());

    m_manager.Clear();
    EXPECT_TRUE(m_manager.GetEvents().empty());
    EXPECT_EQ(m_manager.FindEvent("A"), nullptr);
    EXPECT_EQ(m_manager.GetNextEvent(), nullptr);
}

// A class whose GetClassName disagrees with the key it is registered under.
class MisnamedEvent : public CSpyEventBase {
public:
    static const char* GetClassStaticName() { return "test_misnamed_event"; }
    std::string GetClassName() const override { return "SomethingElse"; }
};

TEST_F(EventsFileTest, AClassNamingItselfOtherwiseIsReportedAndKept)
{
    // Registered by hand under the static name, while the object reports another one. The mismatch
    // gives a warning and the event is kept.
    aObjFactory<CSpyEventBase>::Register(
        MisnamedEvent::GetClassStaticName(), &aObjFactoryCreate<CSpyEventBase, MisnamedEvent>);
    Add("[test_misnamed_event]\nEventName = M\n");
    // Removed straight after the file is read and before any ASSERT can leave the test, because
    // the registry is shared by the whole program and another test compares its size with the
    // table of classes. The event already created does not need the entry.
    aObjFactory<CSpyEventBase>::Registry().erase(MisnamedEvent::GetClassStaticName());
    ASSERT_EQ(m_manager.GetEvents().size(), 1u);
    EXPECT_EQ(m_manager.FindEvent("M"), m_manager.GetEvents()[0].get());
    EXPECT_TRUE(Logged("Warning, class 'test_misnamed_event' return difference names in methods "
                       "GetClassStaticName() and GetClassName()."));
}

TEST_F(EventsFileTest, OddFilesGiveWhatTheyCanWithoutFailing)
{
    std::string longList;
    // 600 repeats of three characters make 1800, well over the 1023 characters used as the limit
    // in the checks below.
    for (int i = 0; i < 600; ++i)
        longList += "A, ";
    // Keys before any section, a section without a name, a list longer than a value may be, a
    // line of junk bytes, and a file that does not exist.
    Add("Stray = 1\n[]\nEventName = Nameless\n[EventBase]\nEventName = Kept\nAfterEvents = "
        + longList + "\n\x01\xff junk\n[ShowMessage]\nTextId = t\n");
    // A file that does not exist adds nothing and leaves the events already read untouched.
    m_manager.AddEvents("gamedata:no_such_file.ini");
    ASSERT_EQ(m_manager.GetEvents().size(), 2u);
    EXPECT_EQ(m_manager.GetEvents()[0]->GetName(), "Kept");
    // Cut at the length a line or value may have.
    EXPECT_GT(m_manager.GetEvents()[0]->GetAfterEvents().size(), 300u);
    // Each name takes three characters, "A, ", so 1023 characters hold at most 341 names. Together
    // with the lower bound of 300 this shows that the list was shortened and neither dropped nor
    // read in full.
    EXPECT_LE(m_manager.GetEvents()[0]->GetAfterEvents().size(), 1023u / 3);
    EXPECT_EQ(m_manager.GetEvents()[1]->GetClassName(), "ShowMessage");
    // The section with an empty name is treated as an unknown class, so its "Nameless" event is
    // lost, while the stray key ahead of any section leaves no event.
    EXPECT_EQ(CountLogged("not find class for event ''"), 1u);
    EXPECT_EQ(m_manager.FindEvent("Nameless"), nullptr);
}

// ---- The record.

std::vector<uint8_t> Record(uint32_t count, const std::vector<uint8_t>& flags, int32_t current)
{
    // The record is a 32-bit count, one byte per event and a signed 32-bit index of the current
    // event; three events take 4 + 3 + 4 = 11 bytes. The count is passed separately from the flags
    // so that records whose count does not match can be built too.
    aByteWriter out;
    out.writeU32(count);
    for (uint8_t flag : flags)
        out.writeU8(flag);
    out.writeI32(current);
    // The bytes are copied into the returned vector, since the writer ends with this function.
    return { out.data(), out.data() + out.size() };
}

TEST_F(EventsFileTest, RecordRoundTripsTheDoneFlagsAndTheCurrentEvent)
{
    Add("[EventBase]\nEventName = A\n[EventBase]\nEventName = B\n[EventBase]\nEventName = C\n");
    m_manager.Reset("Case");
    m_manager.FindEvent("A")->SetDone();
    // A is done, so the next event is B, and asking for it also makes B the current one. That is
    // where index 1 in the expected record comes from.
    EXPECT_EQ(m_manager.GetNextEvent(), m_manager.FindEvent("B"));
    m_manager.FindEvent("B")->SetDone();
    const std::vector<uint8_t> bytes = vexo_test::SavePayload(m_manager);
    EXPECT_EQ(bytes, Record(3, { 1, 1, 0 }, 1));

    // Puts all flags and the current event back to their starting state, so what is found after
    // the load can only come from the record.
    m_manager.Reset("Case");
    ASSERT_TRUE(vexo_test::LoadThroughSave(m_manager, bytes, 255));
    EXPECT_TRUE(m_manager.FindEvent("A")->IsDone());
    EXPECT_TRUE(m_manager.FindEvent("B")->IsDone());
    EXPECT_FALSE(m_manager.FindEvent("C")->IsDone());
    EXPECT_EQ(m_manager.GetCurrentEvent(), m_manager.FindEvent("B"));
    EXPECT_EQ(vexo_test::SavePayload(m_manager), bytes);
}

TEST_F(EventsFileTest, ASaveOfAnotherEventCountIsMatchedByPosition)
{
    // With six events and five flags, the first five events become done and the sixth stays open.
    // With five events and six flags, the last flag has no event and is dropped.
    const struct {
        int held;
        uint32_t saved;
    } cases[] = { { 6, 5 }, { 5, 6 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << " flags into " << c.held << " events");
        m_manager.Clear();
        std::string text;
        for (int i = 0; i < c.held; ++i)
            text += "[EventBase]\n";
        Add(text);
        m_manager.Reset("Case");
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        const std::vector<uint8_t> flags(c.saved, 1);
        const std::vector<uint8_t> bytes = Record(c.saved, flags, 4);
        SaveLoadSystem system;
        aByteReader in(bytes.data(), bytes.size());
        // Called directly with a local reader so that the reader can be inspected afterwards. The
        // surplus flag must still be consumed: if it were left unread, the index would be taken
        // one byte too early and a byte would remain.
        m_manager.LoadSelf(system, in);
        EXPECT_FALSE(in.failed());
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(CountLogged("CSpyEventsManager::LoadSelf(). Saved events difference!"), 1u);
        EXPECT_EQ(m_log->lines().size(), 1u);
        for (int i = 0; i < c.held; ++i)
            EXPECT_EQ(m_manager.GetEvents()[size_t(i)]->IsDone(), uint32_t(i) < c.saved) << i;
        EXPECT_EQ(m_manager.GetCurrentEvent(), m_manager.GetEvents()[4].get());
    }
}

TEST_F(EventsFileTest, ACurrentIndexOutsideTheListLeavesNoCurrentEvent)
{
    Add("[EventBase]\n[EventBase]\n");
    // With two events only 0 and 1 are valid, and 2 is the first index past the end. -1 is handled
    // like the other values out of range: the record is accepted, its flags are applied and the
    // current event becomes null.
    for (int32_t current : { -1, 2, 1000, -5, INT32_MIN }) {
        // Gives the manager a current event before each load, so the null afterwards shows that
        // the load cleared it. This works on each pass because the flags 0 and 1 leave the first
        // event able to fire.
        m_manager.GetNextEvent();
        ASSERT_NE(m_manager.GetCurrentEvent(), nullptr);
        EXPECT_TRUE(vexo_test::LoadPayload(m_manager, Record(2, { 0, 1 }, current))) << current;
        EXPECT_EQ(m_manager.GetCurrentEvent(), nullptr) << current;
        EXPECT_TRUE(m_manager.GetEvents()[1]->IsDone());
    }
}

TEST_F(EventsFileTest, ADamagedRecordIsRefusedWholeWithOneLine)
{
    Add("[EventBase]\n[EventBase]\n");
    m_manager.Reset("Case");
    // Ten bytes in all, 4 + 2 + 4. The cut row loses the last byte of the index. The row with a
    // count of 3 is also ten bytes long but needs eleven: its third flag would use up the first
    // byte of the index and leave only three bytes for it.
    const std::vector<uint8_t> good = Record(2, { 1, 1 }, 0);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "empty", {} },
        { "short count", { 2, 0 } },
        { "without the current index", std::vector<uint8_t>(good.begin(), good.end() - 1) },
        { "a count of 0xFFFFFFFF", Record(0xFFFFFFFFu, { 1, 1 }, 0) },
        { "a count past the flags", Record(3, { 1, 1 }, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        // The record must be checked in full before anything is applied. Several of the damaged
        // records carry flags of 1, so a load that set flags while reading would leave events done
        // and fail the checks below.
        EXPECT_FALSE(vexo_test::LoadPayload(m_manager, c.bytes));
        // The name in the message is the one given by Reset("Case") above, so that call is needed
        // for this text to match.
        EXPECT_EQ(CountLogged("CSpyEventsManager::LoadSelf(). Record 'CSpyEventsManager : Case' "
                              "refused"),
            1u);
        EXPECT_EQ(m_log->lines().size(), 1u);
        for (const auto& event : m_manager.GetEvents())
            EXPECT_FALSE(event->IsDone());
        EXPECT_EQ(m_manager.GetCurrentEvent(), nullptr);
    }
}

} // namespace
