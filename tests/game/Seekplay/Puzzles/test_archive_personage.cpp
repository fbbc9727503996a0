// The archive walkers over the archive hall with clips of both walkers: the heroine coming in
// (at once, or after her companion's four seconds, clicks ignored meanwhile), her steps and door
// fades, a click during a move and during a door exit, a walk without a speed, the way out of the
// maze; her companion walking ahead and waiting unseen, walking on when she comes, fetching her
// after two wrong rooms (never after one), and a fetch no door allows; anchor points; the records.
#include "game/Seekplay/Puzzles/archive_maze_fixture.h"
#include "game/Seekplay/Puzzles/archive_walker_hall.h"

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/Puzzles/ArchivePersonage.h"
#include "Seekplay/Puzzles/ArchiveWalkPlanner.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using archive_maze_test::ArchiveMazeTest;
using archive_maze_test::kBases;
using archive_maze_test::WalkerHall;
using kit_test::BytesOf;
using Bytes = std::vector<uint8_t>;

constexpr float kStep = vexo_test::RoomClassBuilder::kStep;

// Rooms 1 to 3 show doors 1 and 2 on the top line; the route leaves rooms 1 and 2 by door 2.
const char* const kPersonageRooms = "[Room1]\ndoors = 12\nleftSteps = 1\nrightSteps = 1\n"
                                "[Room2]\ndoors = 12\nleftSteps = 1\nrightSteps = 1\n"
                                "[Room3]\ndoors = 12\nleftSteps = 1\nrightSteps = 1\n";
// Four rooms of three doors; the route leaves rooms 1 and 2 by door 2.
const char* const kFourRooms = "[Room1]\ndoors = 123\nleftSteps = 1\nrightSteps = 1\n"
                               "[Room2]\ndoors = 123\nleftSteps = 1\nrightSteps = 1\n"
                               "[Room3]\ndoors = 123\nleftSteps = 1\nrightSteps = 1\n"
                               "[Room4]\ndoors = 123\nleftSteps = 1\nrightSteps = 1\n";

class ArchivePersonageTest : public ArchiveMazeTest, public ILibraryArchives {
protected:
    void SetUp() override
    {
        ArchiveMazeTest::SetUp();
        ASSERT_NE(B().Build("RoomBase", archive_maze_test::kRoom, WalkerHall()), nullptr);
        PaintLines();
        // Flags every walker of a kind shares: as a program starts.
        CArchiveVeska::SetNewStep(false);
        CArchiveOrrin::SetFetchRunning(false);
    }

    // The maze of the rooms and the puzzle data, showing room 1, its planner and the walkers.
    void Make(const std::string& rooms, const std::string& puzzleData, bool companion = false)
    {
        m_orrin.reset();
        m_veska.reset();
        m_planner.reset();
        m_maze = Maze(rooms + "[PuzzleData]\n" + puzzleData);
        m_maze->ShowRoom(1, 0, 0);
        m_roomIni = aOptionsFile(m_dir.write("room.ini",
            "[VeskaAnimationPoint]\nanim1 = STAY_LEFT_ANIM_VESKA 10 40\n"
            "anim2 = STAY_RIGHT_ANIM_VESKA 10 40\n"));
        m_planner = std::make_unique<CArchiveWalkPlanner>(&Hall(), m_maze.get(), m_roomIni);
        m_veska = std::make_unique<CArchiveVeska>(Hall(), m_roomIni, Ext(), *m_planner, *m_maze);
        if (companion)
            m_orrin = std::make_unique<CArchiveOrrin>(
                Hall(), m_roomIni, Ext(), *m_planner, *m_maze, this);
    }
    const aOptionsFile& Ext() { return m_settings; }

    // Frames of the hall, each with the walkers' updates.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            B().Frame();
            if (m_veska)
                m_veska->Update(kStep);
            if (m_orrin)
                m_orrin->Update(kStep);
        }
    }
    // Frames until the test holds, at most `limit`; whether it did.
    bool RunUntil(const std::function<bool()>& test, int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            if (test())
                return true;
            Run(1);
        }
        return test();
    }
    bool Standing() { return m_veska->GetQueue().empty(); }
    // A click of the player at a point of the room (room coordinates).
    bool Click(const CArchivePersonage& walker, float x, float y, const CSpyItem* item = nullptr)
    {
        const aVector2 room = Hall().GetPosition();
        return const_cast<CArchivePersonage&>(walker).OnClick(item, { room.x + x, room.y + y });
    }
    bool ClickDoor(int door)
    {
        CSpyItem* item = Item(std::string(CArchiveMaze::kDoorPrefix) + std::to_string(door));
        return Click(*m_veska, 0, 0, item);
    }
    std::vector<std::string> Clips(const ArchiveWalkQueue& queue)
    {
        std::vector<std::string> clips;
        for (const SArchiveWalkStep& step : queue)
            clips.push_back(step.IsRoomChange() ? "room" + std::to_string(step.targetRoom)
                                                : (step.IsWait() ? "wait" : step.clip));
        return clips;
    }

    // ILibraryArchives: the hall plays the puzzle room.
    bool IsDisplayedRoom(int32_t roomId) const override
    {
        return m_maze && m_maze->GetCurrentRoom() == roomId;
    }
    int32_t GetLastArrivalDoor() const override
    {
        return m_veska ? m_veska->GetLastArrivalDoor() : 0;
    }

    std::unique_ptr<CArchiveMaze> m_maze;
    aOptionsFile m_roomIni;
    std::unique_ptr<CArchiveWalkPlanner> m_planner;
    std::unique_ptr<CArchiveVeska> m_veska;
    std::unique_ptr<CArchiveOrrin> m_orrin;
};

TEST_F(ArchivePersonageTest, HeroineComesInThroughRoomOnesFirstDoorWithItsLeafFading)
{
    Make(kPersonageRooms, "speedVeska = 200\ncorrectRoute = 2 2\n");
    EXPECT_EQ(m_veska->GetRoomId(), 1);
    EXPECT_EQ(Clips(m_veska->GetQueue()),
        (std::vector<std::string> { "COME_FROM_DOOR_ANIM_VESKA", "FACE_TO_LEFT_ANIM_VESKA" }));
    CSpyItem* door = Item("#N_RI_DOOR1");
    Run(10); // 0.4 s: the leaf is away
    EXPECT_EQ(m_veska->GetFadingDoor(), 1);
    EXPECT_FLOAT_EQ(door->GetAlpha(), 0.f);
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    EXPECT_EQ(m_veska->GetPosition(), aVector2(180, 201));
    EXPECT_EQ(m_veska->GetDirection(), SArchiveWalkStep::kLeft);
    Run(1);
    EXPECT_TRUE(Shown("STAY_LEFT_ANIM_VESKA"));
    EXPECT_FALSE(Shown("FACE_TO_LEFT_ANIM_VESKA"));
    Run(20); // the second is over: the leaf is whole
    EXPECT_EQ(m_veska->GetFadingDoor(), 0);
    EXPECT_FLOAT_EQ(door->GetAlpha(), 1.f);
    EXPECT_FLOAT_EQ(m_veska->GetAlpha(), 1.f);
}

TEST_F(ArchivePersonageTest, WithHerCompanionSheWaitsFourSecondsAndTakesNoClick)
{
    Make(kPersonageRooms, "speedVeska = 200\nwithOrrin = 1\ncorrectRoute = 2 2\n");
    EXPECT_TRUE(m_veska->HasCompanion());
    EXPECT_EQ(Clips(m_veska->GetQueue()),
        (std::vector<std::string> {
            "wait", "COME_FROM_DOOR_ANIM_VESKA", "FACE_TO_LEFT_ANIM_VESKA" }));
    Run(50);
    EXPECT_FALSE(Click(*m_veska, 400, 201));
    EXPECT_EQ(m_veska->GetQueue().size(), 3u);
    EXPECT_FALSE(Shown("STAY_LEFT_ANIM_VESKA")) << "she is not in the room yet";
    Run(52); // past 4 s
    EXPECT_FALSE(m_veska->GetQueue().front().IsWait());
    EXPECT_TRUE(RunUntil([this] { return Standing(); }, 30));
    EXPECT_EQ(m_veska->GetPosition(), aVector2(180, 201));
}

TEST_F(ArchivePersonageTest, SheTurnsAndWalksToTheClickAndAMoveTheSameWayGoesOn)
{
    Make(kPersonageRooms, "speedVeska = 200\ncorrectRoute = 2 2\n");
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    ASSERT_TRUE(Click(*m_veska, 360, 190));
    EXPECT_EQ(Clips(m_veska->GetQueue()),
        (std::vector<std::string> {
            "ROTATE_LEFT_TO_RIGHT_ANIM_VESKA", "MAN_MOVE_RIGHT_ANIM_VESKA" }));
    ASSERT_TRUE(RunUntil([this] { return m_veska->GetPosition().x > 250.f; }, 60));
    const aVector2 at = m_veska->GetPosition();
    ASSERT_TRUE(Click(*m_veska, 420, 201));
    ASSERT_EQ(m_veska->GetQueue().size(), 1u);
    const SArchiveWalkStep& move = m_veska->GetQueue().front();
    EXPECT_EQ(move.clip, "MAN_MOVE_RIGHT_ANIM_VESKA");
    EXPECT_EQ(move.Start(), at);
    EXPECT_EQ(move.End(), aVector2(420, 201));
    EXPECT_TRUE(Shown("MAN_MOVE_RIGHT_ANIM_VESKA"));
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 60));
    EXPECT_EQ(m_veska->GetPosition(), aVector2(420, 201));
    EXPECT_EQ(m_veska->GetDirection(), SArchiveWalkStep::kRight);
    Run(1);
    EXPECT_TRUE(Shown("STAY_RIGHT_ANIM_VESKA"));
}

TEST_F(ArchivePersonageTest, AClickDuringADoorExitTurnsHerBackOutOfTheDoor)
{
    Make(kPersonageRooms, "speedVeska = 200\ncorrectRoute = 2 2\n");
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    ASSERT_TRUE(ClickDoor(1)); // she stands at its point
    const std::string out = "OUT_TO_DOOR_ANIM_VESKA";
    ASSERT_TRUE(RunUntil(
        [&] {
            return !Standing() && m_veska->GetQueue().front().clip == out && m_veska->IsStarted();
        },
        30));
    EXPECT_EQ(m_veska->GetFadingDoor(), 1);
    Run(1);
    EXPECT_LT(m_veska->GetAlpha(), 1.f) << "she fades out through the door";
    ASSERT_TRUE(Click(*m_veska, 300, 201));
    const std::vector<std::string> clips = Clips(m_veska->GetQueue());
    ASSERT_GE(clips.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(clips.begin(), clips.begin() + 4),
        (std::vector<std::string> { out, "COME_FROM_DOOR_ANIM_VESKA", "BACK_TO_LEFT_ANIM_VESKA",
            "ROTATE_LEFT_TO_RIGHT_ANIM_VESKA" }));
    EXPECT_EQ(m_veska->GetQueue()[1].firstDoor, 1);
    for (const SArchiveWalkStep& step : m_veska->GetQueue())
        EXPECT_FALSE(step.IsRoomChange()) << "she stays in the room";
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 100));
    EXPECT_EQ(m_maze->GetCurrentRoom(), 1);
    EXPECT_EQ(m_veska->GetPosition(), aVector2(300, 201));
}

TEST_F(ArchivePersonageTest, WithoutASpeedHerMovesEndAtOnce)
{
    Make(kPersonageRooms, "correctRoute = 2 2\n");
    EXPECT_TRUE(m_log->contains("speedVeska is no positive speed"));
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    ASSERT_TRUE(Click(*m_veska, 100, 201));
    ASSERT_EQ(
        Clips(m_veska->GetQueue()), (std::vector<std::string> { "MAN_MOVE_LEFT_ANIM_VESKA" }));
    Run(1);
    EXPECT_TRUE(Standing());
    EXPECT_EQ(m_veska->GetPosition(), aVector2(100, 201));
}

TEST_F(ArchivePersonageTest, SheWalksTheRouteAndLeavesTheMazeByTheLastCorrectDoor)
{
    Make(kPersonageRooms, "speedVeska = 200\ncorrectRoute = 2 2\n");
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    ASSERT_TRUE(ClickDoor(2));
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 200));
    // Room 2's only door off the route is door 1.
    EXPECT_EQ(m_maze->GetCurrentRoom(), 2);
    EXPECT_EQ(m_veska->GetRoomId(), 2);
    EXPECT_EQ(m_veska->GetLastArrivalDoor(), 1);
    EXPECT_EQ(m_veska->GetPosition(), aVector2(180, 201));
    EXPECT_EQ(m_maze->GetLink(CArchiveMaze::DoorKey(2, 1)), CArchiveMaze::DoorKey(1, 2));

    ASSERT_TRUE(ClickDoor(2));
    ASSERT_TRUE(RunUntil([this] { return m_veska->GetRoomId() == -1; }, 200));
    EXPECT_EQ(m_maze->GetCurrentRoom(), 2) << "no room is shown after the last";
    for (const char* base : kBases)
        EXPECT_FALSE(Shown(std::string(base) + "_VESKA")) << base;
}

TEST_F(ArchivePersonageTest, AnchorPointsPinTheClipsAndBadOnesAreLeftOut)
{
    Make(kPersonageRooms, "speedVeska = 200\n");
    m_roomIni = aOptionsFile(m_dir.write("anchors.ini",
        "[VeskaAnimationPoint]\nanim1 = STAY_LEFT_ANIM_VESKA 10 40\nanim2 = ONLY_A_NAME\n"
        "anim3 = STAY_RIGHT_ANIM_VESKA 4 x\nanim4 = STAY_LEFT_ANIM_VESKA 0 0\n"
        "anim6 = STAY_RIGHT_ANIM_VESKA 1 1\n"));
    CArchiveVeska veska(Hall(), m_roomIni, Ext(), *m_planner, *m_maze);
    EXPECT_EQ(veska.GetAnchors(),
        (std::map<std::string, aVector2> { { "STAY_LEFT_ANIM_VESKA", { 10, 40 } } }))
        << "the first point of a clip holds; the list ends at the first missing key";
    EXPECT_TRUE(m_log->contains("anim2 = 'ONLY_A_NAME' is no clip with its x and y"));
    EXPECT_TRUE(m_log->contains("anim3 = 'STAY_RIGHT_ANIM_VESKA 4 x'"));
    veska.PlaceClip("STAY_LEFT_ANIM_VESKA", { 200, 201 });
    EXPECT_EQ(pipeflow::RoomPoint(*Item("STAY_LEFT_ANIM_VESKA")), aVector2(190, 161));
}

TEST_F(ArchivePersonageTest, CompanionWalksAheadAndWaitsUnseenUntilSheComes)
{
    Make(kPersonageRooms, "speedVeska = 200\nspeedOrrin = 200\nwithOrrin = 1\ncorrectRoute = 2 2\n",
        true);
    EXPECT_EQ(Clips(m_orrin->GetQueue()),
        (std::vector<std::string> { "COME_FROM_DOOR_ANIM_ORRIN", "FACE_TO_LEFT_ANIM_ORRIN" }));
    // While she waits he comes in, walks to room 1's correct door and through it.
    ASSERT_TRUE(RunUntil([this] { return m_orrin->GetRoomId() == 2; }, 100));
    EXPECT_FALSE(m_veska->GetQueue().empty()) << "she still waits";
    ASSERT_TRUE(RunUntil([this] { return m_orrin->IsWaiting(); }, 100));
    EXPECT_TRUE(m_orrin->GetQueue().empty());
    EXPECT_EQ(m_orrin->GetRoomId(), 2);
    for (const char* base : kBases)
        EXPECT_FALSE(Shown(std::string(base) + "_ORRIN")) << base;

    // She comes into his room: he walks on in the next frame, in sight.
    m_maze->ShowRoom(2, 2, 1);
    Run(1);
    EXPECT_FALSE(m_orrin->IsWaiting());
    EXPECT_TRUE(m_orrin->GetQueue().empty());
    Run(1);
    ASSERT_FALSE(m_orrin->GetQueue().empty());
    EXPECT_EQ(m_orrin->GetQueue().front().clip, "MAN_MOVE_RIGHT_ANIM_ORRIN");
}

TEST_F(ArchivePersonageTest, CompanionFetchesHerAfterTwoWrongRoomsInARow)
{
    Make(kFourRooms, "speedVeska = 200\nspeedOrrin = 200\nwithOrrin = 1\ncorrectRoute = 2 2\n",
        true);
    ASSERT_TRUE(RunUntil([this] { return m_orrin->IsWaiting(); }, 200));
    ASSERT_EQ(m_orrin->GetRoomId(), 2);

    // One wrong room: no fetch, whatever the time.
    m_maze->ShowRoom(3, 0, 0);
    Run(60);
    EXPECT_EQ(m_orrin->GetWrongRooms(), 1);
    EXPECT_TRUE(m_orrin->GetQueue().empty());
    // Back on the route, then two wrong rooms in a row: a second later he comes to fetch her.
    m_maze->ShowRoom(1, 0, 0);
    Run(1);
    EXPECT_EQ(m_orrin->GetWrongRooms(), 0);
    m_maze->ShowRoom(3, 0, 0);
    Run(1);
    m_maze->ShowRoom(4, 0, 0);
    Run(1);
    EXPECT_EQ(m_orrin->GetWrongRooms(), 2);
    EXPECT_GT(m_orrin->GetFetchTimer(), 0.9f);
    EXPECT_TRUE(m_orrin->GetQueue().empty());
    ASSERT_TRUE(RunUntil([this] { return !m_orrin->GetQueue().empty(); }, 30));
    EXPECT_TRUE(CArchiveOrrin::IsFetchRunning());
    EXPECT_TRUE(m_orrin->IsFetched());
    const ArchiveWalkQueue& detour = m_orrin->GetQueue();
    ASSERT_EQ(detour.size(), 9u);
    EXPECT_EQ(detour.front().targetRoom, 4);
    const int32_t door = detour.front().secondDoor;
    EXPECT_TRUE(door == 1 || door == 2) << "never the room's last door";
    EXPECT_TRUE(detour[3].IsWait());
    EXPECT_EQ(detour[6].targetRoom, 1);
    EXPECT_EQ(detour[6].secondDoor, 1) << "room 1's doors but its correct one and its last";
    EXPECT_EQ(m_maze->GetLink(CArchiveMaze::DoorKey(4, door)), CArchiveMaze::DoorKey(1, 1));
    // He comes in and waits in her room.
    ASSERT_TRUE(RunUntil([this] { return m_orrin->GetQueue().front().IsWait(); }, 60));
    EXPECT_EQ(m_orrin->GetRoomId(), 4);
    CArchiveOrrin::SetFetchRunning(false);
}

TEST_F(ArchivePersonageTest, NoFetchWhereNoDoorCanBeTaken)
{
    Make(std::string(kPersonageRooms) + "[Room4]\ndoors = 1\n",
        "speedOrrin = 200\nwithOrrin = 1\ncorrectRoute = 2 2\n", true);
    ASSERT_TRUE(RunUntil([this] { return m_orrin->IsWaiting(); }, 200));
    m_maze->ShowRoom(3, 0, 0);
    Run(1);
    m_maze->ShowRoom(4, 0, 0);
    Run(40);
    EXPECT_TRUE(m_orrin->GetQueue().empty());
    EXPECT_TRUE(m_orrin->IsFetched()) << "tried once in the room";
    EXPECT_FALSE(CArchiveOrrin::IsFetchRunning());
    EXPECT_EQ(m_log->count("has no door to take: no fetch"), 1u);
}

TEST_F(ArchivePersonageTest, RecordsRoundTripAndRefuseWhatNoSaveHolds)
{
    Make(kPersonageRooms, "speedVeska = 200\nspeedOrrin = 200\nwithOrrin = 1\ncorrectRoute = 2 2\n",
        true);
    Run(120);
    ASSERT_TRUE(Click(*m_veska, 360, 201));
    Run(5); // mid-walk, and he somewhere on his way
    for (CArchivePersonage* walker :
        std::vector<CArchivePersonage*> { m_veska.get(), m_orrin.get() }) {
        aByteWriter out;
        walker->Save(out);
        const Bytes saved = BytesOf(out);
        std::unique_ptr<CArchivePersonage> fresh;
        if (walker == m_veska.get())
            fresh = std::make_unique<CArchiveVeska>(Hall(), m_roomIni, Ext(), *m_planner, *m_maze);
        else
            fresh = std::make_unique<CArchiveOrrin>(
                Hall(), m_roomIni, Ext(), *m_planner, *m_maze, this);
        aByteReader in(saved.data(), saved.size());
        ASSERT_TRUE(fresh->Load(in));
        EXPECT_EQ(in.remaining(), 0u);
        aByteWriter again;
        fresh->Save(again);
        EXPECT_EQ(BytesOf(again), saved);
        EXPECT_EQ(fresh->GetPosition(), walker->GetPosition());
        EXPECT_EQ(fresh->GetQueue().size(), walker->GetQueue().size());

        const Bytes before = BytesOf(again);
        std::vector<Bytes> bad;
        for (size_t n = 0; n < saved.size(); ++n)
            bad.emplace_back(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(n));
        Bytes direction = saved;
        direction[8] = 3;
        bad.push_back(direction);
        Bytes room = saved;
        room[16] = 9; // no such maze room
        bad.push_back(room);
        Bytes x = saved;
        x[3] = 0x7F;
        x[2] = 0xC0; // NaN
        bad.push_back(x);
        for (const Bytes& bytes : bad) {
            aByteReader cut(bytes.data(), bytes.size());
            EXPECT_FALSE(fresh->Load(cut)) << bytes.size() << " bytes";
        }
        aByteWriter after;
        fresh->Save(after);
        EXPECT_EQ(BytesOf(after), before) << "a refused record changes nothing";
    }
}

} // namespace
