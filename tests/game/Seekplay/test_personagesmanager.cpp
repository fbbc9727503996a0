// The personages manager: personages made from a case's settings, their scripts read per room,
// the active and current personages, the resets of a case's start with and without the search
// pools kept, its record with the pools, and the release of the personages.
#include "Seekplay/PersonagesManager.h"
#include "game/Seekplay/personages_fixture.h"
#include "kernel/a_saveload.h"
#include "support/test_support.h"
#include "support/entity_payload.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using personages_test::GroupNames;
using personages_test::PoolNames;
using Names = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
using Levels = std::map<uint32_t, Names>;

using vexo_test::LoadPayload;
using vexo_test::SavePayload;

// Adds two standard rooms and short ways to the current personage to the shared fixture, which
// provides the manager, the rooms and the script helpers.
class PersonagesManagerTest : public personages_test::PersonagesTest {
protected:
    // Two rooms of search items, the Study fully reset at every start.
    void TwoRooms()
    {
        // The numbers are the levels under which the pool files the items: the Hall gives A and B
        // at level 0 and C at level 1. The Study has a gap, with X at 0 and Y at 2 and nothing at
        // 1.
        MakeRoom("Hall", { { "A", 0 }, { "B", 0 }, { "C", 1 } });
        MakeRoom("Study", { { "X", 0 }, { "Y", 2 } }, "[Room]\nEveryFullReset = 1\n");
    }
    CPersonage* Current() const { return m_manager->GetCurrentPersonage(); }
    // Nobody may be playing, so the null case gets a printable name. A failed expectation then
    // shows "(none)" instead of crashing the test.
    std::string CurrentName() const { return Current() ? Current()->GetName() : "(none)"; }
};

// ---- making the personages

TEST_F(PersonagesManagerTest, TheStartPersonagesAreActiveAndTheFirstIsCurrentAfterAReset)
{
    // The start list names only the second personage, so the checks can tell the first of the
    // start list from the first of all personages.
    ASSERT_TRUE(Create("Rulla, Davra", "Davra"));
    EXPECT_EQ(m_manager->GetPersonageNames(), (Names { "Rulla", "Davra" }));
    ASSERT_EQ(m_manager->GetPersonages().size(), 2u);
    EXPECT_EQ(m_manager->GetPersonages()[0]->GetName(), "Rulla");
    EXPECT_EQ(m_manager->GetPersonages()[1]->GetOwner(), m_manager.get());
    EXPECT_EQ(m_manager->GetPersonages()[1]->GetInventory().GetSaveName(), "Inventory : Davra");
    EXPECT_EQ(Current(), nullptr) << "nobody plays before the first reset";

    m_manager->Reset(false);
    // The reset is what puts the start personages into play. Until then the personages exist, but
    // none of them is current.
    EXPECT_EQ(CurrentName(), "Davra");
    EXPECT_EQ(m_manager->GetActivePersonages(), (Names { "Davra" }));
}

// A null text stands for a key that is missing from the settings, and an empty one for a key that
// is there without a value. Both must fail alike.
struct BadSettings {
    const char* title;
    const char* personages;
    const char* start;
};

TEST_F(PersonagesManagerTest, SettingsWithoutUsablePersonagesFailWithALogLine)
{
    const BadSettings cases[] = {
        { "no PersonagesList", nullptr, "Davra" },
        { "empty PersonagesList", "", "Davra" },
        { "no StartPersonages", "Rulla, Davra", nullptr },
        { "empty StartPersonages", "Rulla", "" },
        { "start names no personage", "Rulla", "Davra" },
        { "only unsafe names", "../Rulla, a/b, c\\d, ..", "../Rulla" },
    };
    for (const BadSettings& c : cases) {
        SCOPED_TRACE(c.title);
        // Puts a personage into the manager before each attempt, so the empty lists checked below
        // prove that a failed creation also releases what was there before.
        m_manager->AddPersonage("Old");
        vexo_test::LogCapture log;
        EXPECT_FALSE(Create(c.personages, c.start));
        // Only the common beginning of the messages is matched, because the cases fail over
        // different missing parts.
        EXPECT_TRUE(log.contains("CPersonagesManager::CreatePersonages(). Error, no "));
        EXPECT_TRUE(m_manager->GetPersonages().empty());
        EXPECT_TRUE(m_manager->GetActivePersonages().empty());
        EXPECT_EQ(Current(), nullptr);
    }
}

TEST_F(PersonagesManagerTest, RepeatedUnsafeAndUnknownNamesAreSkippedWithALogLine)
{
    vexo_test::LogCapture log;
    // Of the six names, the repeated Rulla and the three with a slash or backslash drop out, which
    // leaves two personages. Ghost is dropped from the start list, and the remaining names keep
    // the order of that list, so Davra plays although Rulla is listed first.
    ASSERT_TRUE(Create("Rulla, Davra, Rulla, ../Evil, a\\b, x/y", "Ghost, Davra, Rulla"));
    EXPECT_EQ(m_manager->GetPersonageNames(), (Names { "Rulla", "Davra" }));
    EXPECT_EQ(m_manager->GetPersonages().size(), 2u);
    EXPECT_EQ(m_manager->GetStartPersonages(), (Names { "Davra", "Rulla" }));
    EXPECT_EQ(log.count("Personage 'Rulla' listed twice"), 1u);
    EXPECT_TRUE(log.contains("Bad personage name '../Evil'"));
    EXPECT_TRUE(log.contains("Bad personage name 'a\\b'"));
    EXPECT_TRUE(log.contains("Bad personage name 'x/y'"));
    EXPECT_TRUE(log.contains("Start personage 'Ghost' does not exist"));
    m_manager->Reset(false);
    EXPECT_EQ(CurrentName(), "Davra");
}

// ---- active and current personages

TEST_F(PersonagesManagerTest, OnlyListedNamesBecomeActiveAndOnlyActiveOnesCurrent)
{
    ASSERT_TRUE(Create("Rulla, Davra", "Davra"));
    m_manager->Reset(false);

    EXPECT_FALSE(m_manager->AddActivePersonage("Ghost"));
    // Adding a personage that is already active answers true and leaves the list as it is, so the
    // result means "is active now" and not "was added".
    EXPECT_TRUE(m_manager->AddActivePersonage("Davra"));
    EXPECT_EQ(m_manager->GetActivePersonages(), (Names { "Davra" })) << "added once";

    m_manager->SetCurrentPersonage("Rulla");
    EXPECT_EQ(CurrentName(), "Davra") << "Rulla exists but is not active";
    m_manager->SetCurrentPersonage("Ghost");
    // An empty name is refused like an unknown one. It does not clear the current personage.
    m_manager->SetCurrentPersonage("");
    EXPECT_EQ(CurrentName(), "Davra");

    EXPECT_TRUE(m_manager->AddActivePersonage("Rulla"));
    m_manager->SetCurrentPersonage("Rulla");
    EXPECT_EQ(CurrentName(), "Rulla");

    EXPECT_TRUE(m_manager->RemoveActivePersonage("Rulla"));
    // The second removal answers false because the name is no longer in the list.
    EXPECT_FALSE(m_manager->RemoveActivePersonage("Rulla"));
    EXPECT_EQ(CurrentName(), "Rulla") << "removing from the list does not change who plays";
    EXPECT_EQ(m_manager->GetActivePersonages(), (Names { "Davra" }));
}

TEST_F(PersonagesManagerTest, APersonageAddedWithoutSettingsIsActiveAtOnce)
{
    // AddPersonage() works without settings and without a reset: the personage is active at once,
    // so it can be made current on the next line.
    CPersonage* hero = m_manager->AddPersonage("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetOwner(), m_manager.get());
    m_manager->SetCurrentPersonage("Hero");
    EXPECT_EQ(Current(), hero);
    {
        vexo_test::LogCapture log;
        // A second call with the same name returns the personage that exists and logs it. Pointers
        // taken earlier stay valid and nobody is added.
        EXPECT_EQ(m_manager->AddPersonage("Hero"), hero);
        EXPECT_TRUE(log.contains("Personage 'Hero' exists already"));
    }
    EXPECT_EQ(m_manager->GetPersonages().size(), 1u);
    m_manager->AddPersonage("Watson");
    m_manager->Reset(false);
    EXPECT_EQ(Current(), hero);
    // Both survive the reset as active personages in the order they were added, and the first of
    // them plays.
    EXPECT_EQ(m_manager->GetActivePersonages(), (Names { "Hero", "Watson" }));
}

// ---- scripts

TEST_F(PersonagesManagerTest, EveryPersonageReadsItsScriptsOfTheListedRoomsAndOfTheCase)
{
    ASSERT_TRUE(Create("Rulla, Davra", "Davra"));
    // The blank line has to be skipped, and the two names that contain a path must be refused
    // without ending the reading of the list.
    m_dir.write("case/_rooms.list", "Hall\n\nStudy\n../Up\nA\\B\n");
    for (const char* p : { "Rulla", "Davra" }) {
        const std::string name = p;
        m_dir.write("case/Hall/" + name + ".ai", "[ROOM]\nRoomTask = hall " + name + "\n");
        m_dir.write("case/" + name + ".ai", "[ROOM]\nRoomTask = case " + name + "\n");
        m_dir.write("case/GlobalMap.AI/" + name + ".ai", "[ROOM]\nRoomTask = map " + name + "\n");
    }
    // Only Davra gets a script for the Study, so the same load must give her a record there and
    // Rulla none.
    m_dir.write("case/Study/Davra.ai", "[ROOM]\nRoomTask = study\n");
    // This is the file that "case/" and "../Up" would lead to. Because it exists, the missing
    // record below shows that the name was refused, and not merely that nothing was found.
    m_dir.write("Up/Davra.ai", "[ROOM]\nRoomTask = escaped\n");

    vexo_test::LogCapture log;
    // The global map is read as a single room with its own call. LoadRoomsAi() then reads the
    // listed rooms and the case's own file, whose [ROOM] section is stored under the name "Case".
    m_manager->LoadRoomAi(m_dir.path() + "case/GlobalMap.AI/", "GlobalMap");
    m_manager->LoadRoomsAi(m_dir.path() + "case/", "Case");
    EXPECT_TRUE(log.contains("Bad room name '../Up' skipped"));
    EXPECT_TRUE(log.contains("Bad room name 'A\\B' skipped"));

    EXPECT_EQ(Record("Rulla", "Hall").scriptRoomTask, "hall Rulla");
    EXPECT_EQ(Record("Davra", "Case").scriptRoomTask, "case Davra");
    EXPECT_EQ(Record("Davra", "GlobalMap").scriptRoomTask, "map Davra");
    EXPECT_EQ(Record("Davra", "Study").scriptRoomTask, "study");
    EXPECT_EQ(m_manager->GetPersonage("Rulla")->GetRoomInfo("Study"), nullptr);
    EXPECT_EQ(m_manager->GetPersonage("Davra")->GetRoomInfo("../Up"), nullptr);
}

TEST_F(PersonagesManagerTest, ScriptsAddedOrRewrittenBetweenTwoLoadsAreReadByTheNextLoad)
{
    // The files change behind the program's back, as another program would change them: what one
    // load saw of the folders must not hide them from the next.
    m_dir.write("case/_rooms.list", "Hall\nStudy\n");
    // The Study is listed but has no script yet, so the first load looks there in vain. A
    // remembered miss would hide the file that is added next.
    m_dir.write("case/Hall/Davra.ai", "[ROOM]\nRoomTask = hall\n[LAMP]\nAbout = old\n");
    ASSERT_TRUE(Create("Davra", "Davra"));
    m_manager->LoadRoomsAi(m_dir.path() + "case/", "Case");
    EXPECT_EQ(Record("Davra", "Hall").scriptRoomTask, "hall");
    EXPECT_EQ(m_manager->GetPersonage("Davra")->GetRoomInfo("Study"), nullptr);

    // Three kinds of change are made between the loads: a new file in a listed room, a rewritten
    // file, and a new file of the case itself.
    m_dir.write("case/Study/Davra.ai", "[ROOM]\nRoomTask = study\n");
    m_dir.write("case/Hall/Davra.ai", "[ROOM]\nRoomTask = hall again\n[LAMP]\nAbout = new\n");
    m_dir.write("case/Davra.ai", "[INVESTIGATION]\nInvTask = solve\n");
    // Creating the personages again starts them with empty records, so what is checked below can
    // only come from the second load.
    ASSERT_TRUE(Create("Davra", "Davra"));
    m_manager->LoadRoomsAi(m_dir.path() + "case/", "Case");
    EXPECT_EQ(Record("Davra", "Study").scriptRoomTask, "study");
    EXPECT_EQ(Record("Davra", "Hall").scriptRoomTask, "hall again");
    // Fetched after the second Create(), because that call releases the earlier personages and
    // would leave an older pointer dangling.
    const CPersonage* davra = m_manager->GetPersonage("Davra");
    const CPersonage::CItemInfo* lamp = davra->GetItemInfo(SItemFullId("Hall", "LAMP"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->scriptAbout, "new");
    EXPECT_EQ(davra->GetInvestigationInfo().invTask, "solve");
}

// ---- resets and pools

TEST_F(PersonagesManagerTest, KeptPoolsAreRebuiltOnlyForFullyResetRoomsAndRoomsWithout)
{
    TwoRooms();
    // The Cellar's one item is made with false, and the room ends up without a pool, which
    // GetISpyPool() reports as null instead of an empty pool.
    MakeRoom("Cellar", { { "PLAIN", 0, "", false } });
    ASSERT_TRUE(Create("Hero", "Hero"));
    m_manager->Reset(false);
    EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")),
        (Levels { { 0, { "A", "B" } }, { 1, { "C" } } }));
    EXPECT_EQ(m_manager->GetISpyPool("Cellar"), nullptr);

    // Every group drawn: the Hall and the Study pools are left empty but present.
    for (const char* room : { "Hall", "Study" }) {
        // Three tasks are asked for, which is all that the Hall has, A, B and C, and more than the
        // two of the Study.
        Script("Hero", room, RoomAi(3, 2));
        m_manager->GetPersonage("Hero")->GenISpyTaskInRoom(room, 3, false);
    }
    const Levels drained = PoolNames(m_manager->GetISpyPool("Hall"));
    // An empty map would pass the loop below without checking anything. A drained pool keeps its
    // levels and only the lists under them are empty.
    ASSERT_FALSE(drained.empty());
    for (const auto& [level, names] : drained)
        ASSERT_TRUE(names.empty()) << level;

    // With false the pools are kept, so the Hall stays drained. The Study is filled again all the
    // same, because its room sets EveryFullReset = 1.
    m_manager->ResetISpyPools(false);
    EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")), drained) << "kept";
    EXPECT_EQ(
        PoolNames(m_manager->GetISpyPool("Study")), (Levels { { 0, { "X" } }, { 2, { "Y" } } }));

    // A room that lost its pool gets one with kept pools too; a full reset rebuilds every pool.
    m_manager->ResetISpyPools(true);
    EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")),
        (Levels { { 0, { "A", "B" } }, { 1, { "C" } } }));
}

TEST_F(PersonagesManagerTest, AResetDrawsEveryPersonagesTasksAndClearsTheirState)
{
    TwoRooms();
    ASSERT_TRUE(Create("Rulla, Davra", "Rulla, Davra"));
    Script("Rulla", "Hall", RoomAi(1, 0));
    Script("Davra", "Hall", RoomAi(1, 0));
    // Entering the room before the reset gives it a visit to forget. Without this the zero
    // visitCount below would prove nothing.
    m_manager->GetPersonage("Davra")->EnterToRoom("Hall");
    m_manager->Reset(false);
    EXPECT_EQ(Record("Rulla", "Hall").iSpyTask.size(), 1u);
    EXPECT_EQ(Record("Davra", "Hall").iSpyTask.size(), 1u);
    // Both personages draw from the one pool of the Hall, and a drawn group leaves it, so the
    // second personage cannot get the first one's group.
    EXPECT_NE(
        GroupNames(Record("Rulla", "Hall").iSpyTask), GroupNames(Record("Davra", "Hall").iSpyTask))
        << "the pool is shared";
    EXPECT_EQ(Record("Davra", "Hall").visitCount, 0);
    EXPECT_EQ(m_manager->GetActivePersonages(), (Names { "Rulla", "Davra" }));
    EXPECT_EQ(CurrentName(), "Rulla");
}

// ---- record

TEST_F(PersonagesManagerTest, TheRecordRoundTripsWithPoolsAndPersonagesThroughASave)
{
    TwoRooms();
    ASSERT_TRUE(Create("Rulla, Davra", "Davra"));
    Script("Davra", "Hall", RoomAi(2, 1));
    // The reset draws the tasks from the script just read, so it must come before iSpyTask[0] is
    // used below.
    m_manager->Reset(false);
    ASSERT_TRUE(m_manager->AddActivePersonage("Rulla"));
    m_manager->SetCurrentPersonage("Rulla");
    // Together with the two lines above, this moves the game away from its starting state: a
    // second active personage, another one playing and one item found. A load that did nothing
    // would then be noticed.
    m_manager->GetPersonage("Davra")->SetItemPicked(
        SItemFullId("Hall", Record("Davra", "Hall").iSpyTask[0].GetName()));
    // Taken before the file is written, as the yardstick for the loaded copy.
    const Bytes saved = SavePayload(*m_manager);

    const std::string path = m_dir.path() + "game.sav";
    SaveLoadSystem writer;
    writer.BeginSave(path, 255);
    writer.SaveEntity(*m_manager);
    ASSERT_TRUE(writer.Finish());

    // A second game of the same case, started afresh, continues the saved one.
    CPersonagesManager copy;
    ASSERT_TRUE(copy.CreatePersonages(
        aOptionsFile(Settings("Rulla, Davra", "Davra")), nullptr, m_rooms.get()));
    // Gives the copy a valid state of its own with freshly drawn tasks, which the load then has to
    // replace.
    copy.Reset(false);
    SaveLoadSystem reader;
    ASSERT_TRUE(reader.Load(path, 255));
    ASSERT_TRUE(reader.LoadEntity(copy));
    reader.Finish();
    // Equal bytes cover all that the record holds, so the checks after it mainly make a failure
    // easier to understand.
    EXPECT_EQ(SavePayload(copy), saved);
    EXPECT_EQ(copy.GetCurrentPersonage()->GetName(), "Rulla");
    // Davra comes first as the start personage, and Rulla was added later. The order of the active
    // list is saved too.
    EXPECT_EQ(copy.GetActivePersonages(), (Names { "Davra", "Rulla" }));
    EXPECT_EQ(PoolNames(copy.GetISpyPool("Hall")), PoolNames(m_manager->GetISpyPool("Hall")));
    const CPersonage::CRoomInfo* hall = copy.GetPersonage("Davra")->GetRoomInfo("Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(GroupNames(hall->iSpyTask), GroupNames(Record("Davra", "Hall").iSpyTask));
    // The item marked as picked before saving leaves its group with nothing remaining, so progress
    // within a task survives and not just the task's name.
    EXPECT_EQ(hall->iSpyTask[0].GetRemaining(), 0);
    copy.Clear();
}

TEST_F(PersonagesManagerTest, ASaveThatNamesNoPoolOfARoomKeepsItsFreshPool)
{
    TwoRooms();
    ASSERT_TRUE(Create("Davra", "Davra"));
    m_manager->Reset(false);
    // Builds the record by hand in the order the manager reads it: the current name, the number of
    // active names and the names, then the number of pools. A pool is its room name, its number of
    // levels, and for each level its number and its groups.
    aByteWriter out;
    out.writeString("Davra");
    out.writeU32(1);
    out.writeString("Davra");
    out.writeU32(1); // one pool: the Hall's, with one level
    out.writeString("Hall");
    out.writeU32(1);
    // This is the number of the level, the key 1 in the expected map, while the line before it is
    // the count of levels.
    out.writeU32(1);
    CFindItemsGroup saved("C", CFindItem::kPick, true);
    SaveGroupSequence(out, { saved });
    ASSERT_TRUE(LoadPayload(*m_manager, Bytes(out.data(), out.data() + out.size())));
    // The saved pool replaces the fresh one whole. After the reset the Hall had A and B at level
    // 0, and since the record holds only level 1, level 0 is gone and not merged in.
    EXPECT_EQ(PoolNames(m_manager->GetISpyPool("Hall")), (Levels { { 1, { "C" } } }));
    EXPECT_EQ(
        PoolNames(m_manager->GetISpyPool("Study")), (Levels { { 0, { "X" } }, { 2, { "Y" } } }));
}

struct NamesCase {
    const char* title;
    std::string current;
    Names active;
    std::string expectCurrent;
    Names expectActive;
};

TEST_F(PersonagesManagerTest, SavedNamesWithoutAPersonageNeverTakeThePersonageAway)
{
    // When the saved current name is unknown or empty, Davra plays, who is current after the reset
    // and also heads the saved list in those cases. Unknown active names are dropped one by one,
    // so from Ghost, Rulla and Nobody only Rulla stays.
    const NamesCase cases[] = {
        { "current and active exist", "Rulla", { "Rulla", "Davra" }, "Rulla",
            { "Rulla", "Davra" } },
        { "current gone", "Ghost", { "Davra" }, "Davra", { "Davra" } },
        { "no current saved", "", { "Davra" }, "Davra", { "Davra" } },
        { "active names gone", "Rulla", { "Ghost", "Rulla", "Nobody" }, "Rulla", { "Rulla" } },
    };
    ASSERT_TRUE(Create("Rulla, Davra", "Davra"));
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from Davra as the current and only active personage, so the result of
        // one case does not leak into the next.
        m_manager->Reset(false);
        aByteWriter out;
        out.writeString(c.current);
        out.writeU32(static_cast<uint32_t>(c.active.size()));
        for (const std::string& name : c.active)
            out.writeString(name);
        out.writeU32(0);
        vexo_test::LogCapture log;
        ASSERT_TRUE(LoadPayload(*m_manager, Bytes(out.data(), out.data() + out.size())));
        EXPECT_EQ(CurrentName(), c.expectCurrent);
        EXPECT_EQ(m_manager->GetActivePersonages(), c.expectActive);
        // The last case has Ghost in its active list only. It must not bring up the message about
        // the current personage, and the comparison checks that as well.
        EXPECT_EQ(log.contains("Current personage 'Ghost' does not exist"), c.current == "Ghost");
        // The size 3 picks out the last case, the only one that names Nobody. Another case with
        // three active names would break this condition.
        EXPECT_EQ(log.contains("Active personage 'Nobody' does not exist"), c.active.size() == 3);
    }
}

TEST_F(PersonagesManagerTest, ADamagedRecordIsRefusedWholeWithOneLogLine)
{
    TwoRooms();
    ASSERT_TRUE(Create("Rulla, Davra", "Davra"));
    Script("Davra", "Hall", RoomAi(1, 0));
    m_manager->Reset(false);
    ASSERT_TRUE(m_manager->AddActivePersonage("Rulla"));
    m_manager->SetCurrentPersonage("Rulla");
    const Bytes genuine = SavePayload(*m_manager);

    CPersonagesManager fresh;
    ASSERT_TRUE(fresh.CreatePersonages(
        aOptionsFile(Settings("Rulla, Davra", "Davra")), nullptr, m_rooms.get()));
    fresh.Reset(false);
    const Bytes before = SavePayload(fresh);
    // If the two payloads were equal, a damaged record that was taken over in part could go
    // unnoticed, so the states are made to differ first.
    ASSERT_NE(before, genuine);

    // Every cut of the genuine payload.
    for (size_t size = 0; size < genuine.size(); ++size) {
        vexo_test::LogCapture log;
        EXPECT_FALSE(LoadPayload(fresh, Bytes(genuine.begin(), genuine.begin() + size))) << size;
        // A refused record must change nothing, even if the cut comes after the names were read
        // correctly. The manager may take over values only once the whole record has been read.
        EXPECT_EQ(SavePayload(fresh), before) << size;
        EXPECT_EQ(log.count("CPersonagesManager::LoadSelf(). Damaged record"), 1u) << size;
    }
    // Counts that the bytes cannot hold: the active list, the pools, a pool's levels.
    const size_t activeCount = 6; // after "Rulla" and its zero byte
    const size_t poolCount = activeCount + 4 + 6 + 6; // "Davra", "Rulla"
    const size_t levelCount = poolCount + 4 + 5;
    for (const size_t at : { activeCount, poolCount, levelCount }) {
        Bytes huge = genuine;
        // Four bytes of 0xFF make 4294967295 in either byte order, far more elements than the
        // remaining bytes could hold.
        for (size_t i = 0; i < 4; ++i)
            huge[at + i] = 0xFF;
        EXPECT_FALSE(LoadPayload(fresh, huge)) << at;
        EXPECT_EQ(SavePayload(fresh), before) << at;
    }
    // After all the refusals the same manager still accepts the whole record, so the failed
    // attempts left nothing behind that blocks a later load.
    EXPECT_TRUE(LoadPayload(fresh, genuine));
    EXPECT_EQ(SavePayload(fresh), genuine);
    fresh.Clear();
}

// ---- releasing the personages

TEST_F(PersonagesManagerTest, RoomsForgetThePersonagesWhenTheyAreReleased)
{
    TwoRooms();
    // The cast is not checked at run time. It is valid only as long as the fixture's rooms really
    // are HoldingRoom objects.
    personages_test::HoldingRoom& hall
        = static_cast<personages_test::HoldingRoom&>(*m_rooms->GetRoom("Hall"));
    personages_test::HoldingRoom& study
        = static_cast<personages_test::HoldingRoom&>(*m_rooms->GetRoom("Study"));
    ASSERT_TRUE(Create("Rulla, Davra", "Davra"));
    m_manager->Reset(false);
    // One room holds the current personage and the other one who is not even active, so the
    // release has to reach the rooms of all personages and not only of the one who plays.
    hall.Hold(Current());
    study.Hold(m_manager->GetPersonage("Rulla"));
    // The registry is shared by the whole program, so the checks compare with this number instead
    // of expecting fixed sizes.
    const size_t registered = CPersonage::Registry().size();

    m_manager->Clear();
    EXPECT_EQ(hall.GetPersonage(), nullptr);
    EXPECT_EQ(study.GetPersonage(), nullptr);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(m_manager->GetPersonageNames().empty());
    EXPECT_TRUE(m_manager->GetStartPersonages().empty());
    EXPECT_TRUE(m_manager->GetActivePersonages().empty());
    // Exactly the two personages of this manager leave the registry.
    EXPECT_EQ(CPersonage::Registry().size(), registered - 2);
    EXPECT_NE(m_manager->GetISpyPool("Hall"), nullptr) << "the pools outlive the personages";

    // Destruction releases them the same way; a new case's personages replace old ones.
    ASSERT_TRUE(Create("Davra", "Davra"));
    m_manager->Reset(true);
    hall.Hold(Current());
    // Davra is still held by the Hall when the new personages are made. Creating them has to
    // release her first, or the room would keep a pointer to a deleted personage.
    ASSERT_TRUE(Create("Rulla", "Rulla"));
    EXPECT_EQ(hall.GetPersonage(), nullptr);
    EXPECT_EQ(m_manager->GetPersonageNames(), (Names { "Rulla" }));
    hall.Hold(m_manager->GetPersonage("Rulla"));
    // Destroys the manager while the Hall still holds Rulla. The rooms must outlive the manager
    // here, because the release reaches into them and the Hall is read on the next line.
    m_manager.reset();
    EXPECT_EQ(hall.GetPersonage(), nullptr);
    EXPECT_EQ(CPersonage::Registry().size(), registered - 2);
}

} // namespace
