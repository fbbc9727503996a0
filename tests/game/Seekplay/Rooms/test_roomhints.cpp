// Hints of a room: the three candidate lists under the [Hints] settings, the choice of a hint, its
// timer and ring of stars, and Skip performing what the personage's scripts allow.
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomHintRing.h"

#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Personage.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Rooms/roomplay_fixture.h"
#include "sound/a_soundbase.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using roomplay_test::RoomPlayTest;
using roomplay_test::TestRoom;
using spyitem_test::Object;
using spyitem_test::Section;

namespace {

using Lists = std::array<std::vector<std::string>, 3>;

using roombase_test::FlashMode;

std::vector<std::string> Names(const CInventory& inventory)
{
    std::vector<std::string> names;
    for (const CSpyItem* item : inventory.GetItems())
        names.push_back(item->GetName());
    return names;
}

// One of every kind of candidate: Pick is useful, Click is used on itself, Door shows magic stars
// and opens, Lock opens with the Key held in the inventory, Task1 to Task3 stand only in the
// investigation task (pick, click, use), Once has a script but no reaction yet, Plain nothing.
std::string CandidateObjects()
{
    std::string text;
    int x = 200;
    for (const char* name :
        { "pick", "click", "lock", "key", "task1", "task2", "task3", "once", "plain" }) {
        text += Object(name, x, 100, 30, 20);
        x += 40;
    }
    return text + Object("door", 200, 300, 100, 60);
}
std::string CandidateItems()
{
    std::string text;
    for (const char* name : { "Pick", "Click", "Task1", "Task2", "Task3", "Once", "Plain" }) {
        std::string object(name);
        object[0] = char(object[0] + 32);
        text += Section(name, { { "Object", object } });
    }
    return text + Section("Lock", { { "Object", "lock" }, { "UsedItem", "Key" } })
        + Section("Key", { { "Object", "key" }, { "IsQuestItem", "Inventory" } })
        + Section("Door",
            { { "Object", "door" }, { "Class", "Door" }, { "UseRoom", "Street" },
                { "MagicStars", "1" } });
}
std::string CandidateScript(const std::string& room)
{
    return "[INVESTIGATION]\n"
           "MustPickItems = Task1\n"
           "MustClickItems = Task2, Task2\n"
           "MustUseItems = Task3\n"
           "[Pick]\nUseTo = "
        + room
        + ":Plain\n"
          "[Click]\nUseTo = ONESELF\n"
          "[Door]\nUseTo = ONESELF\n"
          "[Key]\nUseTo = "
        + room
        + ":Lock\n"
          "[Once]\nAbout = once_about\n";
}

struct HintListCase {
    const char* name;
    const char* hints; // the [Hints] section's keys
    Lists expected;
};

const char* const kAllOff = "HintsForRoomTaskQuestItems = 0\nHintsForRoomTaskClickItems = 0\n"
                            "HintsForRoomTaskUseItems = 0\nHintsForInvTaskQuestItems = 0\n"
                            "HintsForInvTaskClickItems = 0\nHintsForInvTaskUseItems = 0\n"
                            "HintsForQuestItems = 0\nHintsForClickUseItems = 0\n"
                            "HintsForLockedItems = 0\nHintsForMagicStarsDoors = 0\n";

const HintListCase kHintListCases[] = {
    { "every flag on", "OneClickItems = Once\n",
        { { { "Task1", "Pick" }, { "Task2", "Task3", "Click", "Lock", "Once" }, { "Door" } } } },
    // The lock opens with an item the personage holds: a candidate whatever the flags say.
    { "every flag off", kAllOff, { { {}, { "Lock" }, {} } } },
    { "use items alone collect nothing",
        "HintsForInvTaskQuestItems = 0\nHintsForInvTaskClickItems = 0\n",
        { { { "Pick" }, { "Click", "Lock" }, { "Door" } } } },
    { "use items with click items",
        "HintsForInvTaskQuestItems = 0\nHintsForQuestItems = 0\nHintsForClickUseItems = 0\n"
        "HintsForMagicStarsDoors = 0\n",
        { { {}, { "Task2", "Task3", "Lock" }, {} } } },
    { "pick items without use items",
        "HintsForInvTaskUseItems = 0\nHintsForInvTaskClickItems = 0\n",
        { { { "Task1", "Pick" }, { "Click", "Lock" }, { "Door" } } } },
    { "exclude entries with and without a personage",
        "ExcludeItems = Pick, Hero:Click, Watson:Door, Task2\n",
        { { { "Task1" }, { "Task3", "Lock" }, { "Door" } } } },
    { "one-click entry of another personage", "OneClickItems = Watson:Once, Hero:Plain\n",
        { { { "Task1", "Pick" }, { "Task2", "Task3", "Click", "Lock" }, { "Door" } } } },
    { "one-click entry of this personage", "OneClickItems = Hero:Once\n",
        { { { "Task1", "Pick" }, { "Task2", "Task3", "Click", "Lock", "Once" }, { "Door" } } } },
};

} // namespace

class RoomHintsTest : public RoomPlayTest {
protected:
    TestRoom& MakeCandidateRoom(const std::string& hints, const std::string& name = "Hall")
    {
        LoadMagicStars();
        TestRoom& room = MakePlayRoom(
            name, CandidateObjects(), CandidateItems(), std::string(), "[Hints]\n" + hints);
        Script(m_hero, name, CandidateScript(name));
        m_hero->GetInventory().AddItem(room.GetItem("Key"));
        // Doors open for the personage only once its script is known.
        room.UpdatePersonageInfo();
        return room;
    }

    // A plain room of probes "A" to "D" (30 x 20, in a row from x = 200) and a 100 x 60 "Big".
    TestRoom& MakeSmallRoom(const std::string& itemsExtra = std::string())
    {
        std::string objects;
        std::string items;
        int x = 200;
        for (const char* name : { "A", "B", "C", "D" }) {
            objects += Object(name, x, 100, 30, 20);
            items += Section(name, { { "Object", name } });
            x += 40;
        }
        objects += Object("Big", 300, 300, 100, 60);
        items += Section("Big", { { "Object", "Big" } });
        return MakePlayRoom("Hall", objects, items + itemsExtra);
    }

    // Hero made the way a case makes its personages, so that its room tasks are built against
    // the rooms manager's rooms.
    void UseCasePersonages()
    {
        const aOptionsFile settings(m_dir.write(
            "case.ini", "[Personages]\nPersonagesList = Hero\nStartPersonages = Hero\n"));
        ASSERT_TRUE(m_personages.CreatePersonages(settings, &m_dialogs.GetPanel(), m_rooms.get()));
        m_personages.Reset(true);
        m_hero = m_personages.GetPersonage("Hero");
        ASSERT_EQ(m_personages.GetCurrentPersonage(), m_hero);
    }
};

class RoomHintsListTest : public RoomHintsTest,
                          public ::testing::WithParamInterface<HintListCase> { };

TEST_P(RoomHintsListTest, ListsFollowTheSettings)
{
    const HintListCase& c = GetParam();
    TestRoom& room = MakeCandidateRoom(c.hints);
    const Lists& lists = room.GetHintLists();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lists[i], c.expected[i]) << "list " << i;
    EXPECT_EQ(room.IsHintAvailable(),
        !c.expected[0].empty() || !c.expected[1].empty() || !c.expected[2].empty());
}

INSTANTIATE_TEST_SUITE_P(, RoomHintsListTest, ::testing::ValuesIn(kHintListCases),
    [](const ::testing::TestParamInfo<HintListCase>& param) {
        std::string name;
        for (const char* c = param.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(RoomHintsTest, NothingToHintWithoutLockOrFlags)
{
    TestRoom& room = MakeCandidateRoom(kAllOff);
    // The key is back in the room: no lock can be opened any more.
    m_hero->GetInventory().RemoveItem("Key");
    room.UpdateHintTargets();
    for (const auto& list : room.GetHintLists())
        EXPECT_TRUE(list.empty());
    EXPECT_FALSE(room.IsHintAvailable());
    room.ShowHint();
    EXPECT_TRUE(room.GetRunningHints().empty());
    EXPECT_TRUE(room.GetHintHistory().empty());
}

TEST_F(RoomHintsTest, UsedClickItemsAndHiddenItemsAreNoCandidates)
{
    TestRoom& room = MakeCandidateRoom("");
    room.GetItem("Pick")->SetVisible(false);
    m_hero->SetFocusedItem("Click");
    m_hero->OnClickAtFocusedItem(room.GetItem("Click")->GetId());
    room.UpdateHintTargets();
    EXPECT_EQ(room.GetHintLists()[0], (std::vector<std::string> { "Task1" }));
    EXPECT_EQ(room.GetHintLists()[1], (std::vector<std::string> { "Task2", "Task3", "Lock" }));
}

// Which groups a task adds under the quest, use and click flags, and which of their entries.
TEST_F(RoomHintsTest, CollectTakesOpenVisibleGroupsByTheirFirstEntry)
{
    TestRoom& room = MakeSmallRoom();
    const auto group = [](std::vector<const char*> names, int32_t kind) {
        CFindItemsGroup made = CFindItemsGroup::Named("g", kind, true);
        for (const char* name : names)
            made.AddItem(name, kind);
        return made;
    };
    std::vector<CFindItemsGroup> groups { group({ "A" }, CFindItem::kPick),
        group({ "B" }, CFindItem::kClick), group({ "C" }, CFindItem::kUse),
        group({ "D" }, CFindItem::kApply) };

    struct Case {
        bool quest, use, click;
        Lists expected;
    };
    const Case cases[] = {
        { true, true, true, { { { "A" }, { "B", "C" }, {} } } },
        { false, true, false, { { {}, {}, {} } } },
        { false, true, true, { { {}, { "B", "C" }, {} } } },
        { true, false, false, { { { "A" }, {}, {} } } },
        { false, false, true, { { {}, { "B" }, {} } } },
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 3; ++i)
            room.SetHintList(i, {});
        room.CollectHintTargets(groups, c.quest, c.use, c.click);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(room.GetHintLists()[i], c.expected[i])
                << "quest " << c.quest << " use " << c.use << " click " << c.click << " list " << i;
    }

    // The first entry's kind counts for the whole group; found, hidden, disabled and missing
    // entries and finished or hidden groups add nothing.
    CFindItemsGroup mixed = group({ "A", "Missing", "B", "C", "D", "Big" }, CFindItem::kPick);
    mixed.GetItems()[2] = CFindItem("B", CFindItem::kClick);
    mixed.SetPicked("Big");
    room.GetItem("C")->SetVisible(false);
    room.GetItem("D")->SetDisabled(true);
    CFindItemsGroup done = group({ "A" }, CFindItem::kPick);
    done.SetRemaining(0);
    CFindItemsGroup hidden = group({ "A" }, CFindItem::kPick);
    hidden.SetVisible(false);
    for (size_t i = 0; i < 3; ++i)
        room.SetHintList(i, {});
    room.CollectHintTargets({ mixed, done, hidden }, true, true, true);
    EXPECT_EQ(room.GetHintLists()[0], (std::vector<std::string> { "A", "B" }));
    EXPECT_TRUE(room.GetHintLists()[1].empty());
}

// A task on a locked item is a candidate only while its opener is at hand: held, and usable on it
// by the personage's scripts. Without either, the next thing to do is to find the opener; an
// unlocked item is a candidate whatever the inventory holds.
TEST_F(RoomHintsTest, ATaskOnALockedItemWaitsForItsOpener)
{
    TestRoom& room = MakeCandidateRoom(kAllOff);
    CFindItemsGroup open = CFindItemsGroup::Named("open", CFindItem::kUse, true);
    open.AddItem("Lock", CFindItem::kUse);
    const SItemFullId key = room.GetItem("Key")->GetId();
    const auto collected = [&room, &open] {
        for (size_t i = 0; i < 3; ++i)
            room.SetHintList(i, {});
        room.CollectHintTargets({ open }, true, true, true);
        return room.GetHintLists()[1] == std::vector<std::string> { "Lock" };
    };
    ASSERT_TRUE(room.GetItem("Lock")->IsLocked());
    EXPECT_TRUE(collected()) << "the key held and meant for the lock";

    m_hero->ChangeItemInfo(key, "UseTo", "Hall:Plain");
    EXPECT_FALSE(collected()) << "the key held, the scripts not letting it open the lock yet";
    m_hero->ChangeItemInfo(key, "UseTo", "Hall:Lock");
    EXPECT_TRUE(collected());

    m_hero->GetInventory().RemoveItem("Key");
    EXPECT_FALSE(collected()) << "the key not held";
    room.GetItem("Lock")->Unlock(false);
    EXPECT_TRUE(collected()) << "unlocked, the task needs no key";
}

// The room-task flags reach the room task's groups: with only the click flag on, of the room's
// pick, click and use groups only the click item is a candidate.
TEST_F(RoomHintsTest, RoomTaskFlagsSelectTheRoomTaskGroups)
{
    UseCasePersonages();
    TestRoom& room = MakePlayRoom("Hall", CandidateObjects(), CandidateItems(), std::string(),
        "[Hints]\nHintsForRoomTaskQuestItems = 0\nHintsForRoomTaskUseItems = 0\n"
        "HintsForQuestItems = 0\nHintsForClickUseItems = 0\nHintsForMagicStarsDoors = 0\n");
    Script(m_hero, "Hall",
        "[ROOM]\nMustPickItems = Task1\nMustClickItems = Task2\nMustUseItems = Task3\n");
    m_hero->Reset(true);
    room.UpdatePersonageInfo();
    EXPECT_TRUE(room.GetHintLists()[0].empty());
    EXPECT_EQ(room.GetHintLists()[1], (std::vector<std::string> { "Task2" }));

    // With the use flag as well, the use items join.
    TestRoom& other = MakePlayRoom("Yard", CandidateObjects(), CandidateItems(), std::string(),
        "[Hints]\nHintsForRoomTaskQuestItems = 0\n");
    Script(m_hero, "Yard",
        "[ROOM]\nMustPickItems = Task1\nMustClickItems = Task2\nMustUseItems = Task3\n");
    m_hero->Reset(true);
    other.UpdatePersonageInfo();
    EXPECT_TRUE(other.GetHintLists()[0].empty());
    EXPECT_EQ(other.GetHintLists()[1], (std::vector<std::string> { "Task2", "Task3" }));
}

TEST_F(RoomHintsTest, ShowHintPrefersTheFirstListAndDrawsWithTheEngineRandom)
{
    TestRoom& room = MakeSmallRoom();
    room.SetHintList(0, { "A", "B", "C" });
    room.SetHintList(1, { "A", "D" });

    a_srand(77);
    const int first = a_rand();
    a_srand(77);
    room.ShowHint();
    const std::string chosen = std::vector<std::string> { "A", "B", "C" }[size_t(first) % 3];
    EXPECT_EQ(room.GetHintHistory(), (std::set<std::string> { chosen }));
    ASSERT_EQ(room.GetRunningHints().size(), 1u);
    EXPECT_EQ(room.GetRunningHints().begin()->first, room.GetItem(chosen));
    EXPECT_EQ(FlashMode(*room.GetItem(chosen)), CSpyItem::kFlashRapid);

    // The first list is used up before the second is looked at.
    room.ShowHint();
    room.ShowHint();
    EXPECT_EQ(room.GetHintHistory(), (std::set<std::string> { "A", "B", "C" }));
    room.ShowHint();
    EXPECT_EQ(room.GetHintHistory(), (std::set<std::string> { "A", "B", "C", "D" }));
}

TEST_F(RoomHintsTest, AllShownStartsTheRoundAgain)
{
    LoadMagicStars();
    TestRoom& room = MakePlayRoom("Hall", Object("door", 200, 100, 100, 60),
        Section("Door", { { "Object", "door" }, { "Class", "Door" }, { "UseRoom", "Street" } }));
    CSpyItem* door = room.GetItem("Door");
    room.SetHintList(2, { "Door" });
    room.ShowHint();
    EXPECT_EQ(room.GetHintHistory(), (std::set<std::string> { "Door" }));
    room.StopHintForItem(door);
    EXPECT_EQ(FlashMode(*door), CSpyItem::kFlashNone);
    EXPECT_TRUE(room.GetRunningHints().empty());

    room.ShowHint();
    EXPECT_EQ(room.GetHintHistory(), (std::set<std::string> { "Door" }));
    ASSERT_EQ(room.GetRunningHints().count(door), 1u);
    EXPECT_EQ(room.GetRunningHints().at(door), 0.f);
    EXPECT_FALSE(room.IsHintAvailable()); // while it runs
}

TEST_F(RoomHintsTest, ShowHintForItemActsOnlyWhilePlayingOnItemsOfTheRoom)
{
    LoadSounds("", { "show_hint" });
    TestRoom& room = MakeSmallRoom();

    vexo_test::LogCapture log;
    room.ShowHintForItem("Nothing");
    EXPECT_TRUE(room.GetRunningHints().empty());
    EXPECT_TRUE(room.GetHintHistory().empty());
    EXPECT_TRUE(log.lines().empty());

    for (int32_t state : { CRoomBase::kItemFlying, CRoomBase::kItemPicked, CRoomBase::kReset }) {
        room.ForceState(state);
        room.ShowHintForItem("A");
        EXPECT_TRUE(room.GetRunningHints().empty()) << state;
    }
    EXPECT_FALSE(Sound("show_hint")->IsPlaying());

    room.ForceState(CRoomBase::kPlaying);
    room.ShowHintForItem("A");
    EXPECT_EQ(room.GetRunningHints().count(room.GetItem("A")), 1u);
    EXPECT_TRUE(Sound("show_hint")->IsPlaying());

    // A running hint restarts.
    Frame(room);
    EXPECT_GT(room.GetRunningHints().at(room.GetItem("A")), 0.f);
    room.ShowHintForItem("A");
    EXPECT_EQ(room.GetRunningHints().at(room.GetItem("A")), 0.f);
}

TEST_F(RoomHintsTest, HintRunsFourSecondsAndFreezesWhilePaused)
{
    TestRoom& room = MakeSmallRoom();
    CSpyItem* item = room.GetItem("A");
    room.ShowHintForItem("A");

    for (int i = 0; i < 10; ++i)
        Frame(room, kDt, true);
    EXPECT_EQ(room.GetRunningHints().at(item), 0.f);

    // Stopped on the first update at which its time reaches four seconds.
    float last = 0.f;
    int frames = 0;
    while (room.GetRunningHints().count(item) && frames < 200) {
        last = room.GetRunningHints().at(item);
        EXPECT_LT(last, 4.f);
        Frame(room);
        ++frames;
    }
    EXPECT_EQ(room.GetRunningHints().count(item), 0u);
    EXPECT_GE(last + kDt, 4.f);
    EXPECT_EQ(FlashMode(*item), CSpyItem::kFlashNone);
    EXPECT_EQ(room.GetHintHistory(), (std::set<std::string> { "A" }));
}

TEST_F(RoomHintsTest, RingAroundAnItem)
{
    TestRoom& room = MakeSmallRoom();
    CSpyItem& big = *room.GetItem("Big"); // 100 x 60 at (300, 300)

    const HintRing ring = HintRingAt(big, 16, 11, 1.f);
    EXPECT_EQ(ring.radius, 60.f); // sqrt(50² + 30²) ≈ 58.3 is raised to 60
    EXPECT_EQ(ring.count, 9);
    EXPECT_EQ(ring.centreX, 300.f + 50.f - 8.f);
    EXPECT_EQ(ring.centreY, 300.f + 30.f - 5.f);

    // One star more per 10 pixels of radius: 300 x 200 gives about 180.3, so 21 stars.
    CSpyItem* wide = room.GetItemManager().CreateEmptyItem(
        SItemFullId("Hall", "Wide"), aVector2(0.f, 0.f), 300, 200, true);
    ASSERT_NE(wide, nullptr);
    wide->Reset();
    EXPECT_NEAR(HintRingAt(*wide, 16, 16, 1.f).radius, 180.28f, 0.01f);
    EXPECT_EQ(HintRingAt(*wide, 16, 16, 1.f).count, 21);

    const struct {
        float time;
        uint32_t alpha;
    } fades[] = { { 0.f, 0 }, { 0.2f, 128 }, { 0.4f, 255 }, { 2.f, 255 }, { 3.6f, 255 },
        { 3.8f, 128 }, { 4.f, 0 }, { 4.5f, 0 } };
    for (const auto& fade : fades)
        EXPECT_EQ(HintRingAt(big, 16, 16, fade.time).color, (fade.alpha << 24) | 0xFFFFFFu)
            << fade.time;
}

TEST_F(RoomHintsTest, RingDrawsItsStarsOnlyWithTheStarImage)
{
    TestRoom& room = MakeSmallRoom();
    const auto quads = [this] { return m_server->getRenderer()->stats().quads; };
    room.ShowHintForItem("Big");

    // Without the picture: no stars and not a log line every frame.
    {
        vexo_test::LogCapture log;
        const auto starLines = [&log] {
            size_t count = 0;
            for (const std::string& line : log.lines())
                count += line.find("'star'") != std::string::npos;
            return count;
        };
        uint64_t before = quads();
        room.Render();
        const uint64_t withoutStars = quads() - before;
        const size_t lines = starLines();
        EXPECT_LE(lines, 1u);
        room.Render();
        EXPECT_EQ(starLines(), lines);

        LoadGlobalImage("star", 16, 16);
        before = quads();
        room.Render();
        EXPECT_EQ(quads() - before, withoutStars + 9);
    }
    room.StopHintForItem(room.GetItem("Big"));
    const uint64_t before = quads();
    room.Render();
    const uint64_t plain = quads() - before;
    room.ShowHintForItem("Big");
    room.ShowHintForItem("A");
    const uint64_t again = quads();
    room.Render();
    EXPECT_EQ(quads() - again, plain + 18);
}

// ---- Skip

class RoomHintsSkipTest : public RoomHintsTest { };

// Key opens the box, the opened box is used, which makes the coin worth picking.
TEST_F(RoomHintsSkipTest, FollowsAnApplyChainOverSeveralPasses)
{
    TestRoom& room = MakePlayRoom("Hall",
        Object("key", 200, 100, 30, 20) + Object("box", 240, 100, 30, 20)
            + Object("coin", 280, 100, 30, 20),
        Section("Key", { { "Object", "key" }, { "IsQuestItem", "Inventory" } })
            + Section("Box", { { "Object", "box" }, { "UsedItem", "Key" } })
            + Section("Coin", { { "Object", "coin" }, { "IsQuestItem", "Inventory" } }));
    Script(m_hero, "Hall",
        "[Key]\nUseTo = Hall:Box\n"
        "[Box]\nUseTo = ONESELF\nChangeItemInfoAtUse = $Coin:UseTo:Hall:Box\n"
        "[Coin]\n");
    m_hero->GetInventory().AddItem(room.GetItem("Key"));
    ASSERT_TRUE(room.GetItem("Box")->IsLocked());

    room.Skip();
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
    EXPECT_FALSE(room.GetItem("Box")->IsLocked());
    EXPECT_EQ(m_hero->GetItemUseCount(room.GetItem("Box")->GetId()), 2u); // applied, then used
    EXPECT_EQ(Names(m_hero->GetInventory()), (std::vector<std::string> { "Coin" }));
    EXPECT_TRUE(room.GetItem("Coin")->IsInInventory());
    EXPECT_EQ(room.GetSkipCount(), 0);
}

TEST_F(RoomHintsSkipTest, StopsAfterSixteenPasses)
{
    std::string objects;
    std::string items;
    std::string script;
    for (int i = 1; i <= 20; ++i) {
        const std::string name = "C" + std::to_string(i);
        objects += Object(name, 200 + 20 * i, 100, 10, 10);
        items += Section(name, { { "Object", name } });
        script += "[" + name + "]\nUseTo = ONESELF\n";
    }
    TestRoom& room = MakePlayRoom("Hall", objects, items);
    Script(m_hero, "Hall", script);

    room.Skip();
    for (int i = 1; i <= 20; ++i) {
        const SItemFullId id("Hall", "C" + std::to_string(i));
        EXPECT_EQ(m_hero->GetItemUseCount(id), i <= 16 ? 1u : 0u) << i;
    }
}

TEST_F(RoomHintsSkipTest, PassesOverCheatProofItems)
{
    TestRoom& room = MakePlayRoom("Hall",
        Object("lever", 200, 100, 30, 20) + Object("gem", 240, 100, 30, 20),
        Section("Lever", { { "Object", "lever" }, { "DisableCheat", "1" } })
            + Section("Gem",
                { { "Object", "gem" }, { "IsQuestItem", "Inventory" }, { "DisableCheat", "1" } }));
    Script(m_hero, "Hall", "[Lever]\nUseTo = ONESELF\n[Gem]\nUseTo = Hall:Lever\n");

    room.Skip();
    EXPECT_EQ(m_hero->GetItemUseCount(room.GetItem("Lever")->GetId()), 0u);
    EXPECT_EQ(m_hero->GetItemActionCount(room.GetItem("Gem")->GetId()), 0u);
    EXPECT_TRUE(room.GetItem("Gem")->IsVisible());
    EXPECT_TRUE(m_hero->GetInventory().GetItems().empty());
}

TEST_F(RoomHintsSkipTest, CountsOnlyWhileThePuzzleRunsAndOnlyWhilePlaying)
{
    TestRoom& room = MakePlayRoom(
        "Hall", Object("lever", 200, 100, 30, 20), Section("Lever", { { "Object", "lever" } }));
    Script(m_hero, "Hall", "[Lever]\nUseTo = ONESELF\n");
    const SItemFullId lever("Hall", "Lever");

    room.Skip();
    EXPECT_EQ(room.GetSkipCount(), 0);
    room.GetPropertys().m_puzzleRunning = true;
    room.Skip();
    room.Skip();
    EXPECT_EQ(room.GetSkipCount(), 2);
    EXPECT_EQ(m_hero->GetItemUseCount(lever), 3u);

    for (int32_t state : { CRoomBase::kItemFlying, CRoomBase::kItemPicked, CRoomBase::kReset }) {
        room.ForceState(state);
        room.Skip();
        EXPECT_EQ(room.GetSkipCount(), 2) << state;
    }
    EXPECT_EQ(m_hero->GetItemUseCount(lever), 3u);
}

// A lock that refuses the item (here: disabled) leaves the inventory strip as it was and records
// no use.
TEST_F(RoomHintsSkipTest, RefusedApplyKeepsTheItemInItsSlot)
{
    TestRoom& room = MakePlayRoom("Hall",
        Object("pen", 200, 100, 30, 20) + Object("key", 240, 100, 30, 20)
            + Object("ink", 280, 100, 30, 20) + Object("safe", 320, 100, 30, 20),
        Section("Pen", { { "Object", "pen" }, { "IsQuestItem", "Inventory" } })
            + Section("Key", { { "Object", "key" }, { "IsQuestItem", "Inventory" } })
            + Section("Ink", { { "Object", "ink" }, { "IsQuestItem", "Inventory" } })
            + Section("Safe", { { "Object", "safe" }, { "UsedItem", "Key" } }));
    Script(m_hero, "Hall", "[Key]\nUseTo = Hall:Safe\n");
    CInventory& inventory = m_hero->GetInventory();
    for (const char* name : { "Pen", "Key", "Ink" })
        inventory.AddItem(room.GetItem(name));
    room.GetItem("Safe")->SetDisabled(true);

    room.Skip();
    EXPECT_EQ(Names(inventory), (std::vector<std::string> { "Pen", "Key", "Ink" }));
    EXPECT_EQ(m_hero->GetItemUseCount(room.GetItem("Safe")->GetId()), 0u);
    EXPECT_EQ(m_hero->GetItemActionCount(room.GetItem("Key")->GetId()), 0u);

    // Accepted, the same key is used up.
    room.GetItem("Safe")->SetDisabled(false);
    room.Skip();
    EXPECT_EQ(Names(inventory), (std::vector<std::string> { "Pen", "Ink" }));
    EXPECT_EQ(m_hero->GetItemActionCount(room.GetItem("Key")->GetId()), 1u);
}
