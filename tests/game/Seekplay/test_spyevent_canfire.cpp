// When a scripted event may fire, over the small case "Mini" played in its hall: each condition
// with and without negation, against a class that does not use it, and as the game state that
// decides it changes (a close-up over the hall, a message on screen, an item in the inventory, a
// win condition met, an item examined or hidden, no personage played).
#include "game/Seekplay/investigation_fixture.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyEvents.h"
#include "Seekplay/SpyEventsManager.h"

#include <memory>
#include <vector>

namespace {

using investigation_test::InvestigationTest;

// One row of a condition table. The section text has to give exactly one event, since Event()
// counts the events it produces and hands back the first.
struct Case {
    const char* name;
    const char* section; // the class key and the keys
    bool fires;
};

class EventConditionsTest : public InvestigationTest {
protected:
    void SetUp() override
    {
        // The order matters: the base fixture is set up first, the items file is written next, and
        // Play() comes last, so the case is played with Hall:Plain already a win item. A test that
        // needs other case files has to write them before Play() as well.
        InvestigationTest::SetUp();
        // "Plain" becomes a win item met by a click.
        m_dir.write("GameData/_Investigations/Mini/Hall/items_ext.ini",
            "[Key]\nIsQuestItem = Inventory\n[Proof]\nIsQuestItem = Inventory\n"
            "[Note]\nIsQuestItem = Inventory\n[Card]\nIsQuestItem = Inventory\n"
            "[Plain]\nIsWinItem = CLICKUSE\n");
        Play();
    }
    void TearDown() override
    {
        // Each manager was given the address of the case in Events(), so they are destroyed before
        // the base fixture takes its own state down.
        m_managers.clear();
        InvestigationTest::TearDown();
    }

    // A manager of the case holding the events of the text.
    CSpyEventsManager& Events(const std::string& text)
    {
        // The number is the count of managers built so far, giving events0.ini, events1.ini and so
        // on. The list only grows until TearDown, so two calls in one test never share a file.
        const std::string name = "events" + std::to_string(m_managers.size()) + ".ini";
        m_dir.write("GameData/" + name, text);
        m_managers.push_back(std::make_unique<CSpyEventsManager>());
        CSpyEventsManager& manager = *m_managers.back();
        // The case has to be set before AddEvents(), because a manager without one reads no events
        // at all. The reference returned below stays valid across later calls: the vector may move
        // its unique_ptrs when it grows, but the managers they own stay where they are.
        manager.SetInvestigation(&Inv());
        manager.AddEvents("gamedata:" + name);
        return manager;
    }
    CSpyEventBase& Event(const std::string& section)
    {
        // The text must yield an event, because front() on an empty list is undefined. The count
        // is checked with EXPECT since the ASSERT macros of GoogleTest return without a value and
        // cannot be used in a function that returns a reference.
        CSpyEventsManager& manager = Events(section);
        EXPECT_EQ(manager.GetEvents().size(), 1u) << section;
        return *manager.GetEvents().front();
    }
    // Builds a new manager and event for each row and asks CanFire() once, so no row inherits a
    // done flag from an earlier one. The game state is shared by all rows: whatever the test set
    // up before the call applies to the whole table.
    void Expect(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(Event(c.section).CanFire(), c.fires) << c.name << ": " << c.section;
    }
    // Usable only while a personage is played, since the current personage pointer is null after
    // m_personages->Clear().
    CPersonage& Veska() const { return *m_personages->GetCurrentPersonage(); }

    std::vector<std::unique_ptr<CSpyEventsManager>> m_managers;
};

TEST_F(EventConditionsTest, EachConditionInTheHallWithNothingDoneYet)
{
    // List conditions need each entry to hold, but an entry whose scene item or room is missing is
    // passed over, negated or not. In "Hall:Ghost, !Hall:Plain, Hall:Plain" Ghost is skipped,
    // !Plain holds because Plain was not clicked, and Plain then fails, so the result is false. A
    // personage's TASK or ISPY entry with no tasks behind it counts as met instead, which is why
    // its negated form fails. The rows marked unused show that a class ignores a condition it does
    // not use, even when the value does not match.
    Expect({
        { "no condition", "[EventBase]\n", true },
        { "room", "[EventBase]\nLocation = Hall\n", true },
        { "room in another case of letters", "[EventBase]\nLocation = hall\n", false },
        { "another room", "[ShowMessage]\nTextId = t\nLocation = Lens\n", false },
        { "room unused", "[InvestigationWin]\nLocation = Lens\n", true },
        { "personage", "[EventBase]\nPersonage = Veska\n", true },
        { "another personage", "[EventBase]\nPersonage = Bob\n", false },
        { "personage in another case", "[EventBase]\nPersonage = veska\n", false },
        { "personage unused", "[InvestigationClose]\nPersonage = Bob\n", true },
        { "not in a close-up", "[EventBase]\nNotInCloseUp = 1\n", true },
        { "no message to wait for", "[EventBase]\nWaitCloseMessage = 1\n", true },
        { "item not in the inventory", "[EventBase]\nItemInInventory = Key\n", false },
        { "identification without the item",
            "[NpcItemIdent]\nItemInInventory = Key\nNPC_Image = n\nTextId = t\nShowItem = x\n",
            false },
        { "inventory unused", "[MapVisible]\nItemInInventory = Key\n", true },
        { "unknown event after", "[EventBase]\nAfterEvents = Unknown\n", true },
        { "unknown event before", "[EventBase]\nBeforeEvents = Unknown\n", true },
        { "win item not met", "[EventBase]\nWinItemsList = Hall:Plain\n", false },
        { "win item not met, negated", "[EventBase]\nWinItemsList = !Hall:Plain\n", true },
        { "missing win item skipped", "[EventBase]\nWinItemsList = Hall:Ghost\n", true },
        { "missing win room skipped", "[EventBase]\nWinItemsList = !Attic:Key\n", true },
        { "the first entry that fails decides",
            "[EventBase]\nWinItemsList = Hall:Ghost, !Hall:Plain, Hall:Plain\n", false },
        { "room task without tasks", "[EventBase]\nWinItemsList = @Veska:Hall:TASK\n", true },
        { "room task negated", "[EventBase]\nWinItemsList = !@Veska:Hall:TASK\n", false },
        { "room task of an unknown room", "[EventBase]\nWinItemsList = !@Veska:Attic:TASK\n",
            false },
        { "search task without tasks", "[EventBase]\nWinItemsList = @Veska:Hall:ISPY\n", true },
        { "personage item not acted on", "[EventBase]\nWinItemsList = @Veska:Hall:Key\n", false },
        { "personage item negated", "[EventBase]\nWinItemsList = !@Veska:Hall:Key\n", true },
        { "unknown personage: the scene item", "[EventBase]\nWinItemsList = @Nobody:Hall:Plain\n",
            false },
        { "unknown personage, negated", "[EventBase]\nWinItemsList = !@Nobody:Hall:Plain\n", true },
        { "visible item", "[EventBase]\nVisibilityItems = Hall:Key\n", true },
        { "visible item negated", "[EventBase]\nVisibilityItems = !Hall:Key\n", false },
    });
}

TEST_F(EventConditionsTest, MalformedWinEntriesAreLoggedAndSkipped)
{
    const char* entries[] = { "@Veska", "!@Veska", "!", "@", "@Veska:" };
    for (const char* entry : entries) {
        // The odd entry is followed by !Hall:Plain, which holds while Plain is unclicked. Firing
        // therefore shows that checking went on past the bad entry and that the entry itself did
        // not count as a failure.
        CSpyEventBase& event = Event(std::string("[EventBase]\nEventName = Odd\nWinItemsList = ")
            + entry + ", !Hall:Plain\n");
        // Resetting first destroys the old capture before the new one is built; the assignment
        // alone would construct the second while the first still exists. Doing this after Event()
        // keeps lines logged during reading out of the count.
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        EXPECT_TRUE(event.CanFire()) << entry;
        EXPECT_EQ(CountLogged(std::string("CSpyEventBase::CheckWinItemsList(). Wrong entry '")
                      + entry + "' in event 'Odd'!"),
            1u)
            << entry;
    }
    // A malformed entry does not let a failing one through.
    EXPECT_FALSE(Event("[EventBase]\nWinItemsList = @, Hall:Plain\n").CanFire());
}

TEST_F(EventConditionsTest, InACloseUpOverTheHall)
{
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    // A filled back history shows that Lens was opened on top of the hall and did not simply
    // replace it, which the NotInCloseUp rows depend on.
    ASSERT_FALSE(Inv().GetBackHistory().empty());
    Expect({
        { "not in a close-up", "[EventBase]\nNotInCloseUp = 1\n", false },
        { "a flag of true is no number", "[EventBase]\nNotInCloseUp = true\n", true },
        { "close-up unused", "[SearchFinish]\nLocation = Lens\nNotInCloseUp = 1\n", true },
        { "the close-up is the room", "[EventBase]\nLocation = Lens\n", true },
        { "the hall is not", "[EventBase]\nLocation = Hall\n", false },
    });
}

TEST_F(EventConditionsTest, WhileAMessageIsOnScreen)
{
    m_dialogs->GetMessageDialog().Show();
    Expect({
        { "waits", "[EventBase]\nWaitCloseMessage = 1\n", false },
        { "does not wait", "[EventBase]\nWaitCloseMessage = 0\n", true },
        { "wait unused", "[MagicStarsChanger]\nItems = Hall:Key\nWaitCloseMessage = 1\n", true },
    });
}

TEST_F(EventConditionsTest, AsItemsAreTakenMetExaminedAndHidden)
{
    // Each of these four calls changes the answer for different rows: the inventory for
    // ItemInInventory, the click for Hall:Plain, the personage's examination for @Veska:Hall:Key,
    // and the hidden Proof for VisibilityItems. The result of GetThinkAboutItem() is dropped
    // because the call is made for its effect.
    Veska().GetInventory().AddItem(Item("Hall", "Key"));
    Item("Hall", "Plain")->ClickUse();
    Veska().GetThinkAboutItem(SItemFullId("Hall", "Key"));
    Item("Hall", "Proof")->SetVisible(false);
    Expect({
        { "item in the inventory", "[EventBase]\nItemInInventory = Key\n", true },
        { "identification",
            "[NpcItemIdent]\nItemInInventory = Key\nNPC_Image = n\nTextId = t\n"
            "ShowItem = x\n",
            true },
        { "another item", "[EventBase]\nItemInInventory = Proof\n", false },
        { "win item met", "[EventBase]\nWinItemsList = Hall:Plain\n", true },
        { "win item met, negated", "[EventBase]\nWinItemsList = !Hall:Plain\n", false },
        { "personage item acted on", "[EventBase]\nWinItemsList = @Veska:Hall:Key\n", true },
        { "hidden item", "[EventBase]\nVisibilityItems = Hall:Proof\n", false },
        { "hidden item, negated", "[EventBase]\nVisibilityItems = !Hall:Proof, Hall:Note\n", true },
    });
}

TEST_F(EventConditionsTest, WithoutAPersonageItsConditionsDoNotHold)
{
    // With no current personage, a condition that needs one fails and does not dereference the
    // null pointer. InvestigationWin still fires because it does not use the Personage key.
    m_personages->Clear();
    ASSERT_EQ(m_personages->GetCurrentPersonage(), nullptr);
    Expect({
        { "personage", "[EventBase]\nPersonage = Veska\n", false },
        { "inventory", "[EventBase]\nItemInInventory = Key\n", false },
        { "no condition", "[EventBase]\n", true },
        { "personage unused", "[InvestigationWin]\nPersonage = Veska\n", true },
    });
}

TEST_F(EventConditionsTest, AfterAndBeforeEventsFollowTheDoneFlagsOfTheSameFile)
{
    // "Elsewhere" names no event in this file, so it is ignored and B depends on A alone. A cannot
    // fire while the hall is the current room, which leaves C as the first event able to fire.
    CSpyEventsManager& events = Events("[EventBase]\nEventName = A\nLocation = Lens\n"
                                       "[EventBase]\nEventName = B\nAfterEvents = A, Elsewhere\n"
                                       "[EventBase]\nEventName = C\nBeforeEvents = A\n");
    CSpyEventBase* a = events.FindEvent("A");
    CSpyEventBase* b = events.FindEvent("B");
    CSpyEventBase* c = events.FindEvent("C");
    // A waits for its room; B waits for A; C may fire until A is done.
    EXPECT_EQ(events.GetNextEvent(), c);
    EXPECT_FALSE(b->CanFire());
    // One flag turns both conditions over: AfterEvents of B is now met and BeforeEvents of C no
    // longer is. A is passed over as done, so the next event is B.
    a->SetDone();
    EXPECT_TRUE(b->CanFire());
    EXPECT_FALSE(c->CanFire());
    EXPECT_EQ(events.GetNextEvent(), b);
    // The case's own events are unknown to another file's conditions.
    CSpyEventsManager& other = Events("[EventBase]\nBeforeEvents = A\n");
    EXPECT_TRUE(other.GetEvents().front()->CanFire());
}

TEST_F(EventConditionsTest, AMissingVisibilityItemDisablesTheEventOnceItsEarlierConditionsHold)
{
    CSpyEventsManager& events
        = Events("[ShowMessage]\nTextId = t\nPersonage = Veska\nLocation = Lens\n"
                 "VisibilityItems = Hall:Key, Hall:Ghost\n"
                 "[EventBase]\nEventName = Later\n");
    CSpyEventBase& broken = *events.GetEvents().front();
    m_log.reset();
    m_log = std::make_unique<vexo_test::LogCapture>();
    // In the hall the room test fails first: nothing is looked up.
    EXPECT_EQ(events.GetNextEvent(), events.FindEvent("Later"));
    EXPECT_FALSE(broken.IsDone());
    EXPECT_FALSE(Logged("not exist"));

    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    // Taking "Later" out of the running means the null below comes from the broken event alone.
    // Hall:Key is visible, so its list is checked as far as Hall:Ghost.
    events.FindEvent("Later")->SetDone();
    EXPECT_EQ(events.GetNextEvent(), nullptr);
    EXPECT_TRUE(broken.IsDone());
    // The second call finds the event already marked done and does not look the item up again,
    // which is why the message is counted once and not once per call.
    EXPECT_EQ(events.GetNextEvent(), nullptr);
    EXPECT_EQ(
        CountLogged("CSpyEventBase::CheckVisibilityItems(). Item 'Hall:Ghost' not exist!"), 1u);
}

// The case reads its own file when linked and every room the file in the case's folder for it;
// each manager is named after its owner at the start.
TEST_F(InvestigationTest, TheCaseAndEachRoomReadTheirOwnEventsFiles)
{
    // The [Unknown] section gives a log line and no event, so the case ends up with one event from
    // two sections.
    m_dir.write("GameData/_Investigations/Mini/_events.ini",
        "[ShowMessage]\nEventName = Hello\nTextId = hi\n[Unknown]\n");
    m_dir.write("GameData/_Investigations/Mini/Hall/_events.ini",
        "[EventBase]\nEventName = InHall\nBeforeEvents = Hello\n[JumpToRoom]\nJumpRoomName = "
        "Lens\n");
    // This test uses the base fixture directly, which leaves the call to Play() to the test, so
    // both events files are in place before the case is played.
    Play();
    CSpyEventsManager& own = Inv().GetEvents();
    ASSERT_EQ(own.GetEvents().size(), 1u);
    EXPECT_EQ(own.GetSaveName(), "CSpyEventsManager : Mini");
    EXPECT_TRUE(Logged("CSpyEventsManager::AddEvents(). Investigation 'Mini', not find class for "
                       "event 'Unknown'"));
    CSpyEventsManager& hall = Room("Hall").GetEventsManager();
    ASSERT_EQ(hall.GetEvents().size(), 2u);
    EXPECT_EQ(hall.GetSaveName(), "CSpyEventsManager : Hall");
    EXPECT_EQ(hall.GetEvents()[0]->GetInvestigation(), &Inv());
    EXPECT_EQ(hall.GetEvents()[0]->GetManager(), &hall);
    // The case's event is unknown to the hall's conditions: the entry took the hall's event
    // although "Hello" was not done yet.
    EXPECT_FALSE(own.FindEvent("Hello")->IsDone());
    EXPECT_TRUE(hall.FindEvent("InHall")->IsDone());
    EXPECT_EQ(hall.GetCurrentEvent(), hall.FindEvent("InHall"));
    EXPECT_TRUE(Room("Lens").GetEventsManager().GetEvents().empty());
}

} // namespace
