// Search tasks: the per-room pools of hidden-item groups by difficulty level, the draws of a
// personage's search groups from them on the engine's random source (start level, candidate, then
// the shuffles), the refill of a pool that runs dry, and the room task built from the script's
// template against the room's items and ISpy groups.
#include "Seekplay/PersonagesManager.h"
#include "game/Seekplay/personages_fixture.h"
#include "support/test_support.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

namespace {

using personages_test::GroupNames;
using personages_test::ItemSpec;
using personages_test::PoolNames;
using personages_test::ValueAfter;
using Names = std::vector<std::string>;
using Levels = std::map<uint32_t, Names>;

const char* const kScarce
    = "CPersonage::GenISpyTaskInRoom(). Room: Hall. Warning, scarce ISpy items!";

class ISpyTest : public personages_test::PersonagesTest {
protected:
    // Hero alone, with its script for the Hall.
    void Hero(const std::string& ai)
    {
        ASSERT_TRUE(Create("Hero", "Hero"));
        Script("Hero", "Hall", ai);
    }
    CPersonage& HeroRef() { return *m_manager->GetPersonage("Hero"); }
};

// ---- pools

TEST_F(ISpyTest, PoolGroupsGoToTheirMeanDifficultyRoundedHalfUp)
{
    MakeRoom("Hall",
        { { "P1", 1, "Pair" }, { "P2", 2, "Pair" }, // 1.5 + 0.5 -> 2
            { "L0", 0, "Low" }, { "L1", 1, "Low" }, // 0.5 + 0.5 -> 1
            { "T1", 1, "Trio" }, { "T2", 1, "Trio" }, { "T3", 2, "Trio" }, // 1.33 + 0.5 -> 1
            { "BAG1", 0, "Bag", true, true }, { "BAG2", 2, "Bag", true, true }, // inventory only
            { "M1", 0, "Mixed", true, true }, { "M2", 2, "Mixed" }, // the inventory item left out
            { "N1", 2, "Plain", false }, // no ISpy item, no group
            { "SOLO", 1 }, { "ZERO", 0 }, { "HIGH", 4 }, { "DEFAULT" },
            { "CARRIED", 0, "", true, true }, { "PLAIN", 2, "", false } });
    ASSERT_TRUE(Create("Hero", "Hero"));
    m_manager->BuildISpyPool("Hall");

    // Groups in name order, then single items in creation order.
    EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")),
        (Levels { { 0, { "ZERO" } }, { 1, { "Low", "Trio", "SOLO", "DEFAULT" } },
            { 2, { "Mixed", "Pair" } }, { 4, { "HIGH" } } }));
    const ISpyPool& pool = *m_manager->GetISpyPool("Hall");
    const CFindItemsGroup& trio = pool.at(1)[1];
    ASSERT_EQ(trio.GetItems().size(), 3u);
    EXPECT_EQ(trio.GetRemaining(), 3);
    EXPECT_EQ(trio.GetItems()[2].GetName(), "T3");
    EXPECT_EQ(trio.GetItems()[2].GetType(), CFindItem::kPick);
    EXPECT_EQ(pool.at(2)[0].GetItems().size(), 1u) << "the inventory item M1 is not searched for";
    EXPECT_EQ(pool.at(1)[2].GetOwnName(), "") << "single items are unnamed groups";
}

TEST_F(ISpyTest, ARoomWithoutUsableItemsHasNoPoolAndAMissingRoomIsLogged)
{
    MakeRoom("Hall", { { "PLAIN", 1, "", false }, { "CARRIED", 1, "", true, true } });
    ASSERT_TRUE(Create("Hero", "Hero"));
    m_manager->BuildISpyPool("Hall");
    EXPECT_EQ(m_manager->GetISpyPool("Hall"), nullptr);

    vexo_test::LogCapture log;
    m_manager->BuildISpyPool("Nowhere");
    EXPECT_EQ(m_manager->GetISpyPool("Nowhere"), nullptr);
    EXPECT_TRUE(log.contains("Cannot find room: Nowhere"));
}

// ---- draws

struct GoldenCase {
    uint32_t difficulty;
    Names iSpy; // the drawn groups after their shuffle
    Names roomTask; // KEY and the drawn groups after the room-task shuffle
    Levels left;
};

TEST_F(ISpyTest, DrawsAreGoldenForTheSeededSource)
{
    // Four groups from the nine levelled items, the room task (KEY plus the draws) shuffled; 15
    // draws in all: two per group, three for the drawn list, four for the room task.
    const GoldenCase cases[] = {
        { 0, { "C0", "B0", "A0", "B1" }, { "A0", "B0", "KEY", "C0", "B1" },
            { { 0, {} }, { 1, { "A1", "C1" } }, { 2, { "A2", "B2", "C2" } } } },
        { 2, { "A1", "C1", "A0", "C0" }, { "A0", "C1", "KEY", "A1", "C0" },
            { { 0, { "B0" } }, { 1, { "B1" } }, { 2, { "A2", "B2", "C2" } } } },
        { 5, { "A1", "C1", "A0", "B2" }, { "A0", "C1", "KEY", "A1", "B2" },
            { { 0, { "B0", "C0" } }, { 1, { "B1" } }, { 2, { "A2", "C2" } } } },
    };
    MakeRoom("Hall", personages_test::NineLevelledItems());
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.difficulty);
        ASSERT_TRUE(Create("Hero", "Hero")); // a fresh personage, whose template is read once
        Script("Hero", "Hall",
            RoomAi(4, static_cast<int>(c.difficulty), "ShuffleTasks = 1\nMustPickItems = KEY\n"));
        a_srand(12345);
        m_manager->Reset(false);
        const int next = a_rand();
        EXPECT_EQ(next, ValueAfter(12345, 15));
        const CPersonage::CRoomInfo& hall = Record("Hero", "Hall");
        EXPECT_EQ(GroupNames(hall.iSpyTask), c.iSpy);
        EXPECT_EQ(GroupNames(hall.roomTaskGroups), c.roomTask);
        EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")), c.left);
        for (const CFindItemsGroup& group : hall.iSpyTask)
            EXPECT_EQ(group.GetRemaining(), 1) << "drawn copies start reset";
    }
}

struct SearchCase {
    const char* title;
    const char* room;
    int difficulty;
    int count;
    Names drawn;
};

TEST_F(ISpyTest, TheLevelSearchGoesDownThenUpFromTheStartLevel)
{
    MakeRoom("Top", { { "TOP", 2 } });
    MakeRoom("Low", { { "X", 0 }, { "Y", 0 }, { "Z", 0 } });
    const SearchCase cases[] = {
        { "difficulty 0, only level 2: 0, 0 again, 1, 2", "Top", 0, 1, { "TOP" } },
        { "difficulty 5, only level 0: down from every start", "Low", 5, 3, { "X", "Z", "Y" } },
    };
    ASSERT_TRUE(Create("Hero", "Hero"));
    for (const SearchCase& c : cases)
        Script("Hero", c.room, RoomAi(c.count, c.difficulty));
    m_manager->ResetISpyPools(true);
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.title);
        a_srand(7);
        HeroRef().GenISpyTaskInRoom(c.room, c.count, false);
        // Two draws per group; the shuffle of n groups takes n - 1.
        const size_t draws = 3 * static_cast<size_t>(c.count) - 1;
        const int next = a_rand();
        EXPECT_EQ(next, ValueAfter(7, draws));
        EXPECT_EQ(GroupNames(Record("Hero", c.room).iSpyTask), c.drawn);
        // Every level looked at is there, empty; nothing above level 2 is made.
        EXPECT_EQ(PoolNames(m_manager->GetISpyPool(c.room)),
            (Levels { { 0, {} }, { 1, {} }, { 2, {} } }));
    }
}

TEST_F(ISpyTest, ADryPoolEndsTheDrawWithoutRefillAndWarnsWhenTheRefillRunsDryToo)
{
    MakeRoom("Hall", { { "A", 0 }, { "B", 1 }, { "C", 2 } });
    Hero(RoomAi(2, 2));
    m_manager->Reset(false);
    ASSERT_EQ(Record("Hero", "Hall").iSpyTask.size(), 2u);

    {
        vexo_test::LogCapture log;
        HeroRef().GenISpyTaskInRoom("Hall", 5, false);
        EXPECT_EQ(Record("Hero", "Hall").iSpyTask.size(), 3u);
        EXPECT_FALSE(log.contains("scarce"));
        EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")),
            (Levels { { 0, {} }, { 1, {} }, { 2, {} } }));
    }
    {
        // Rebuilt, the pool gives nothing this personage does not hold already.
        vexo_test::LogCapture log;
        HeroRef().GenISpyTaskInRoom("Hall", 1, true);
        EXPECT_EQ(Record("Hero", "Hall").iSpyTask.size(), 3u);
        EXPECT_EQ(log.count(kScarce), 1u);
    }
    {
        vexo_test::LogCapture log;
        HeroRef().GenISpyTaskInRoom("Hall", 0, true);
        HeroRef().GenISpyTaskInRoom("Hall", -3, true);
        EXPECT_FALSE(log.contains("scarce"));
        EXPECT_EQ(Record("Hero", "Hall").iSpyTask.size(), 3u);
    }
}

TEST_F(ISpyTest, APoolOfHighLevelsOnlyCountsAsDryAndDrawsNothing)
{
    MakeRoom("Hall", { { "HIGH", 3 }, { "HIGHER", 5, "Far" } });
    Hero(RoomAi(2, 5));
    vexo_test::LogCapture log;
    a_srand(3);
    m_manager->Reset(false);
    // The start level twice: once before the refill, once after it.
    const int next = a_rand();
    EXPECT_EQ(next, ValueAfter(3, 2));
    EXPECT_TRUE(Record("Hero", "Hall").iSpyTask.empty());
    EXPECT_EQ(log.count(kScarce), 1u);
    EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")),
        (Levels { { 0, {} }, { 1, {} }, { 2, {} }, { 3, { "HIGH" } }, { 5, { "Far" } } }));
}

TEST_F(ISpyTest, ARefillLeavesOutWhatThePersonageHoldsButNotWhatOthersDrew)
{
    // Five items; Ann draws two at every start, so three are left for the next ask of five.
    MakeRoom("Hall", { { "A", 0 }, { "B", 0 }, { "C", 0 }, { "D", 0 }, { "E", 0 } });
    ASSERT_TRUE(Create("Ann, Hero", "Hero"));
    Script("Ann", "Hall", RoomAi(2, 0));
    Script("Hero", "Hall", RoomAi(0, 0));
    const Names all { "A", "B", "C", "D", "E" };
    const auto sorted = [](Names names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        SCOPED_TRACE("Hero: the refill gives Ann's two again");
        m_manager->Reset(false);
        vexo_test::LogCapture log;
        HeroRef().GenISpyTaskInRoom("Hall", 5, true);
        EXPECT_FALSE(log.contains("scarce"));
        EXPECT_EQ(sorted(GroupNames(Record("Hero", "Hall").iSpyTask)), all);
        EXPECT_EQ(sorted(GroupNames(Record("Hero", "Hall").roomTaskGroups)), all);
    }
    {
        SCOPED_TRACE("Ann: the refill leaves out her own two and the three new ones");
        m_manager->Reset(false);
        const Names before = GroupNames(Record("Ann", "Hall").iSpyTask);
        ASSERT_EQ(before.size(), 2u);
        vexo_test::LogCapture log;
        m_manager->GetPersonage("Ann")->GenISpyTaskInRoom("Hall", 5, true);
        EXPECT_EQ(log.count(kScarce), 1u);
        const Names after = GroupNames(Record("Ann", "Hall").iSpyTask);
        EXPECT_EQ(sorted(after), all) << "only three appended";
        EXPECT_EQ(Names(after.begin(), after.begin() + 2), before);
    }
}

TEST_F(ISpyTest, ARefillThatRemovesThePoolEndsWithTheScarceWarning)
{
    // A saved pool for a room that no longer has ISpy items: the refill removes it.
    MakeRoom("Hall", { { "PLAIN", 1, "", false } });
    Hero(RoomAi(0, 0));
    m_manager->Reset(false);
    ASSERT_EQ(m_manager->GetISpyPool("Hall"), nullptr);
    aByteWriter out;
    out.writeString("Hero");
    out.writeU32(1);
    out.writeString("Hero");
    out.writeU32(1);
    out.writeString("Hall");
    out.writeU32(1);
    out.writeU32(0);
    out.writeU32(0);
    SaveLoadSystem system;
    aByteReader in(out.data(), out.size());
    m_manager->LoadSelf(system, in);
    ASSERT_FALSE(in.failed());
    ASSERT_NE(m_manager->GetISpyPool("Hall"), nullptr);

    vexo_test::LogCapture log;
    HeroRef().GenISpyTaskInRoom("Hall", 2, true);
    EXPECT_EQ(log.count(kScarce), 1u);
    EXPECT_TRUE(Record("Hero", "Hall").iSpyTask.empty());
    EXPECT_EQ(m_manager->GetISpyPool("Hall"), nullptr);
}

TEST_F(ISpyTest, ADrawWithoutPoolOrRecordTakesNoRandomNumber)
{
    MakeRoom("Hall", { { "PLAIN", 1, "", false } });
    Hero(RoomAi(3, 2));
    a_srand(11);
    m_manager->Reset(false);
    HeroRef().GenISpyTaskInRoom("Hall", 3, true);
    vexo_test::LogCapture log;
    HeroRef().GenISpyTaskInRoom("Attic", 3, true);
    EXPECT_TRUE(log.contains("info for room 'Attic' not exist"));
    const int next = a_rand();
    EXPECT_EQ(next, ValueAfter(11, 0));
}

// ---- shuffles

TEST(ISpyShuffle, FewerThanTwoGroupsTakeNoDrawAndLongListsTakeMoreBits)
{
    FindItemsGroups none;
    FindItemsGroups one { CFindItemsGroup("A", CFindItem::kPick, true) };
    a_srand(5);
    ShuffleGroups(none);
    ShuffleGroups(one);
    int next = a_rand();
    EXPECT_EQ(next, ValueAfter(5, 0));

    // Once k + 1 passes the largest draw (32,767), two draws are combined: for the swaps at
    // k = 32,767 and k = 32,768 of a list of 32,769.
    FindItemsGroups many(32769);
    for (size_t i = 0; i < many.size(); ++i)
        many[i].SetName(std::to_string(i));
    a_srand(5);
    ShuffleGroups(many);
    next = a_rand();
    EXPECT_EQ(next, ValueAfter(5, 32766 + 2 + 2));
    // The last swap partner reaches past what one draw can name.
    a_srand(5);
    for (int i = 0; i < 32766 + 2; ++i)
        a_rand();
    const size_t high = static_cast<size_t>(a_rand());
    const size_t low = static_cast<size_t>(a_rand());
    const size_t partner = ((high << 15) | low) % 32769;
    EXPECT_EQ(many[partner].GetName(), "32768");
}

// ---- room tasks

TEST_F(ISpyTest, TaskNamesResolveToAnItemFirstThenAnISpyGroup)
{
    MakeRoom("Hall",
        { { "VASE", 1, "", false }, { "V1", 1, "VASE" }, { "V2", 1, "VASE" },
            { "APPLE", 1, "Fruit" }, { "PEAR", 1, "Fruit", false },
            { "CARRIED", 1, "Fruit", true, true } });
    Hero(RoomAi(0, 0, "MustPickItems = VASE, Fruit\nMustClickItems = Ghost, Fruit\n"));
    vexo_test::LogCapture log;
    m_manager->Reset(false);

    const FindItemsGroups& task = Record("Hero", "Hall").roomTaskGroups;
    ASSERT_EQ(task.size(), 4u);
    // The item wins over the group of the same name and the group becomes a single-item one.
    EXPECT_EQ(task[0].GetOwnName(), "");
    EXPECT_EQ(task[0].GetName(), "VASE");
    ASSERT_EQ(task[0].GetItems().size(), 1u);
    // Every item of the ISpy group, whatever its flags, with the key's action; the name stays.
    EXPECT_EQ(task[1].GetOwnName(), "Fruit");
    ASSERT_EQ(task[1].GetItems().size(), 3u);
    EXPECT_EQ(task[1].GetItems()[1].GetName(), "PEAR");
    EXPECT_EQ(task[1].GetItems()[0].GetType(), CFindItem::kPick);
    EXPECT_EQ(task[1].GetRemaining(), 3);
    EXPECT_EQ(task[3].GetItems()[2].GetType(), CFindItem::kClick);
    // Neither: logged twice, left without entries, so it counts as done.
    EXPECT_EQ(task[2].GetOwnName(), "Ghost");
    EXPECT_TRUE(task[2].GetItems().empty());
    EXPECT_TRUE(task[2].IsDone());
    EXPECT_TRUE(log.contains("Room 'Hall', task 'Ghost' - not found required item or ISpy group!"));
    EXPECT_TRUE(log.contains("Not found ISpy group 'Ghost' in room 'Hall'!"));
    // The template stays as read, for the next reset.
    EXPECT_TRUE(Record("Hero", "Hall").taskTemplate[0].GetItems().empty());
}

TEST_F(ISpyTest, ARecordOfARoomTheCaseLacksKeepsItsTemplateUnresolvedAndDrawsNothing)
{
    MakeRoom("Hall", { { "KEY", 1 }, { "A", 0 } });
    ASSERT_TRUE(Create("Hero", "Hero"));
    Script("Hero", "Attic", RoomAi(3, 2, "MustPickItems = KEY\nShuffleTasks = 1\n"));
    vexo_test::LogCapture log;
    a_srand(9);
    m_manager->Reset(false);
    const int next = a_rand();
    EXPECT_EQ(next, ValueAfter(9, 0));
    EXPECT_TRUE(log.contains("Cannot find room: Attic"));
    const CPersonage::CRoomInfo& attic = Record("Hero", "Attic");
    ASSERT_EQ(attic.roomTaskGroups.size(), 1u);
    EXPECT_EQ(attic.roomTaskGroups[0].GetOwnName(), "KEY");
    EXPECT_TRUE(attic.roomTaskGroups[0].GetItems().empty());
    EXPECT_TRUE(attic.iSpyTask.empty());
    EXPECT_EQ(
        PoolNames(m_manager->GetISpyPool("Hall")), (Levels { { 0, { "A" } }, { 1, { "KEY" } } }));
}

} // namespace
