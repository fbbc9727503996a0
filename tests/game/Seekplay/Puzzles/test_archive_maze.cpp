// The archive maze over a small screen of shared items: rooms and doors read from the settings,
// the route parsed from correctRoute, progress moving only forward, the way back, the correct door
// leading on along the route, relinking in mazes where no room qualifies or no door is free (a
// three-room maze, rooms with one door or none), the items a shown room shows, and its record
// (exact bytes, a round trip, every refused record).
#include "game/Seekplay/Puzzles/archive_maze_fixture.h"

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using archive_maze_test::ArchiveMazeTest;
using archive_maze_test::kRoom;
using kit_test::BytesOf;
using kit_test::PutI32;
using Keys = std::vector<uint32_t>;

uint32_t Key(int32_t room, int32_t door)
{
    return CArchiveMaze::DoorKey(room, door);
}

std::vector<uint8_t> SaveOf(const CArchiveMaze& maze)
{
    aByteWriter out;
    maze.Save(out);
    return BytesOf(out);
}

// Three rooms: room 1 has doors 1, 2, 3; room 2 doors 2, 1; room 3 doors 1, 2, 3, 4.
const char* const kThreeRooms
    = "[Room1]\ndoors = 123\n[Room2]\ndoors = 21\n[Room3]\ndoors = 1234\n";

TEST_F(ArchiveMazeTest, RoomsReadTheirDoorsStairsForegroundAndSound)
{
    const auto maze = Maze("[Room1]\ndoors = 1x 2z0\nleftSteps = 1\nforeGndItems = #N_RI_SHELF\t"
                           "Nothing Lamp\nenterSound = maze_enter\n[Room2]\nrightSteps = 1\n"
                           "[Room4]\ndoors = 3\n");
    ASSERT_EQ(maze->GetRoomCount(), 2) << "the first missing section ends the rooms";
    const CArchiveMazeRoom& first = *maze->FindRoom(1);
    // 'x' has no background, the blank and 'z' name nothing, door 0 is no number.
    EXPECT_EQ(first.GetDoors().size(), 3u);
    EXPECT_EQ(first.GetDoorNumbers(), (std::vector<int32_t> { 1, 2 }));
    EXPECT_TRUE(m_log->contains("doors 'xz' name no door"));
    EXPECT_TRUE(first.HasLeftSteps());
    EXPECT_FALSE(first.HasRightSteps());
    ASSERT_EQ(first.GetForegroundItems().size(), 2u);
    EXPECT_EQ(first.GetForegroundItems()[1]->GetName(), "Lamp");
    EXPECT_NE(first.GetEnterSound(), nullptr);
    const CArchiveMazeRoom& second = *maze->FindRoom(2);
    EXPECT_TRUE(second.GetDoorNumbers().empty());
    EXPECT_TRUE(second.HasRightSteps());
    EXPECT_EQ(second.GetEnterSound(), nullptr);
    EXPECT_EQ(maze->FindRoom(0), nullptr);
    EXPECT_EQ(maze->FindRoom(3), nullptr);
}

TEST_F(ArchiveMazeTest, RouteTakesOneDigitPerRoom)
{
    struct Case {
        const char* route;
        Keys expected;
        const char* logged; // "" for none
    };
    const Case cases[] = {
        { "2 1 3", { Key(1, 2), Key(2, 2), Key(3, 3) }, "" },
        { "\t2\t 1  3 ", { Key(1, 2), Key(2, 2), Key(3, 3) }, "" },
        { "213", { Key(1, 2), Key(2, 2), Key(3, 3) }, "" },
        // A 0 consumes its room; the next digit belongs to the next room.
        { "0 1 4", { Key(2, 2), Key(3, 4) }, "" },
        { "2 9 1", { Key(1, 2), Key(3, 1) }, "correctRoute '9' for maze room 2" },
        { "a21", { Key(2, 1), Key(3, 1) }, "correctRoute 'a' for maze room 1" },
        // The rooms end the route before the text does.
        { "1111", { Key(1, 1), Key(2, 2), Key(3, 1) }, "" },
        { "", {}, "" },
    };
    for (const Case& c : cases) {
        const auto maze
            = Maze(std::string(kThreeRooms) + "[PuzzleData]\ncorrectRoute = " + c.route + "\n");
        EXPECT_EQ(maze->GetRoute(), c.expected) << "'" << c.route << "'";
        if (*c.logged) {
            EXPECT_TRUE(m_log->contains(c.logged)) << c.route;
        }
    }
}

TEST_F(ArchiveMazeTest, WithoutARouteEveryQueryAnswersNone)
{
    for (const char* extra : { "", "[PuzzleData]\nwithOrrin = 1\n" }) {
        const auto maze = Maze(std::string(kThreeRooms) + extra);
        maze->ShowRoom(1, 0, 0);
        EXPECT_TRUE(maze->GetRoute().empty());
        EXPECT_EQ(maze->GetProgress(), 0);
        EXPECT_EQ(maze->GetRouteEntry(), 0u);
        EXPECT_EQ(maze->GetNextRouteEntry(), 0u);
        EXPECT_EQ(maze->GetLastRouteEntry(), 0u);
        EXPECT_FALSE(maze->IsOnRoute(0));
    }
}

TEST_F(ArchiveMazeTest, ProgressMovesOnlyForwardWhicheverDoorLedThere)
{
    const auto maze = Maze(std::string(kThreeRooms) + "[PuzzleData]\ncorrectRoute = 123\n");
    EXPECT_EQ(maze->GetProgress(), -1);
    EXPECT_EQ(maze->GetRouteEntry(), 0u);
    struct Step {
        int32_t room;
        int32_t progress;
    };
    const Step walk[]
        = { { 1, 0 }, { 3, 0 }, { 2, 1 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 3, 2 }, { 1, 2 } };
    for (const Step& step : walk) {
        maze->ShowRoom(step.room, 1, 2);
        EXPECT_EQ(maze->GetCurrentRoom(), step.room);
        EXPECT_EQ(maze->GetProgress(), step.progress) << "after room " << step.room;
    }
    EXPECT_EQ(maze->GetRouteEntry(), Key(3, 3));
    EXPECT_EQ(maze->GetNextRouteEntry(), 0u);
    EXPECT_EQ(maze->GetLastRouteEntry(), Key(3, 3));
    // Room 2's second door is its door 1.
    EXPECT_TRUE(maze->IsOnRoute(Key(2, 1)));
    EXPECT_FALSE(maze->IsOnRoute(Key(2, 2)));
}

TEST_F(ArchiveMazeTest, TheArrivalDoorLeadsBackToTheDoorLeft)
{
    const auto maze = Maze(std::string(kThreeRooms) + "[Room4]\ndoors = 12\n");
    maze->ShowRoom(1, 0, 0);
    maze->ShowRoom(3, 2, 4);
    EXPECT_EQ(maze->GetLink(Key(3, 4)), Key(1, 2));
    EXPECT_EQ(maze->GetLink(Key(1, 2)), Key(3, 4));
    // Only the shown room's doors are linked, each both ways.
    EXPECT_EQ(maze->GetLinks().size(), 8u);
    for (const auto& [key, linked] : maze->GetLinks()) {
        EXPECT_TRUE(CArchiveMaze::RoomOf(key) == 3 || CArchiveMaze::RoomOf(linked) == 3) << key;
        EXPECT_EQ(maze->GetLink(linked), key);
    }
}

TEST_F(ArchiveMazeTest, TheCorrectDoorLeadsOnAndWrongDoorsAstray)
{
    // Five rooms of three doors; the route runs 1 → 2 → 3 through each room's second door.
    std::string settings;
    for (int room = 1; room <= 5; ++room)
        settings += "[Room" + std::to_string(room) + "]\ndoors = 123\n";
    settings += "[PuzzleData]\ncorrectRoute = 222\n";
    for (uint32_t seed : { 1u, 7u, 99u, 12345u }) {
        a_srand(seed);
        const auto maze = Maze(settings);
        maze->ShowRoom(1, 0, 0);
        const uint32_t onward = maze->GetLink(Key(1, 2));
        ASSERT_NE(onward, 0u);
        EXPECT_EQ(CArchiveMaze::RoomOf(onward), 2);
        EXPECT_NE(onward, Key(2, 2)) << "never the next room's correct exit";
        for (int32_t door : { 1, 3 }) {
            const int32_t room = CArchiveMaze::RoomOf(maze->GetLink(Key(1, door)));
            EXPECT_GE(room, 3) << "seed " << seed << ", door " << door;
        }
        // Walked on through the correct door: the next correct door leads to room 3, and the
        // wrong ones neither back to room 1 nor on to room 3.
        maze->ShowRoom(2, 2, CArchiveMaze::DoorOf(onward));
        EXPECT_EQ(maze->GetProgress(), 1);
        EXPECT_EQ(CArchiveMaze::RoomOf(maze->GetLink(Key(2, 2))), 3);
        for (int32_t door : { 1, 2, 3 }) {
            const uint32_t key = Key(2, door);
            if (key == Key(2, 2) || maze->GetLink(key) == Key(1, 2))
                continue;
            const int32_t room = CArchiveMaze::RoomOf(maze->GetLink(key));
            EXPECT_TRUE(room == 4 || room == 5) << "seed " << seed << ", door " << door;
        }
    }
}

TEST_F(ArchiveMazeTest, WrongDoorsAreTakenInTurnThroughTheRooms)
{
    const auto maze = Maze("[Room1]\ndoors = 12\n[Room2]\ndoors = 1\n[Room3]\ndoors = 1\n"
                           "[Room4]\ndoors = 1\n");
    maze->ShowRoom(1, 0, 0);
    EXPECT_EQ(maze->GetLink(Key(1, 1)), Key(2, 1));
    EXPECT_EQ(maze->GetLink(Key(1, 2)), Key(3, 1));
    EXPECT_EQ(maze->GetNextRoomId(), 4);
    maze->ShowRoom(4, 0, 0);
    // Room 1 is left (the current room): room 2 takes the door; the next id wraps.
    EXPECT_EQ(maze->GetLink(Key(4, 1)), Key(2, 1));
    EXPECT_EQ(maze->GetNextRoomId(), 3);
}

TEST_F(ArchiveMazeTest, RelinkingEndsWhenNoRoomQualifiesOrNoDoorIsFree)
{
    struct Case {
        const char* settings;
        int32_t from; // shown first, then `to` through door 1 of it into door 1
        int32_t to;
        Keys linked; // keys of `to` that lead somewhere other than back
        Keys unlinked;
    };
    const Case cases[] = {
        // Three rooms on a route: from room 2 the wrong door may lead neither to 1 (left), nor
        // to 2 (shown), nor to 3 (the next route room).
        { "[Room1]\ndoors = 12\n[Room2]\ndoors = 123\n[Room3]\ndoors = 12\n"
          "[PuzzleData]\ncorrectRoute = 121\n",
            1, 2, { Key(2, 2) }, { Key(2, 3) } },
        // The only other room has no doors, or only a door on the route.
        { "[Room1]\ndoors = 1\n[Room2]\ndoors = 12\n[Room3]\n", 1, 2, {}, { Key(2, 2) } },
        { "[Room1]\ndoors = 1\n[Room2]\ndoors = 12\n[Room3]\ndoors = 1\n"
          "[PuzzleData]\ncorrectRoute = 001\n",
            1, 2, {}, { Key(2, 2) } },
        // A room without doors is passed over for the next one.
        { "[Room1]\ndoors = 1\n[Room2]\ndoors = 12\n[Room3]\n[Room4]\ndoors = 1\n", 1, 2,
            { Key(2, 2) }, {} },
        // One room alone: nothing to lead to.
        { "[Room1]\ndoors = 12\n", 1, 1, {}, { Key(1, 2) } },
    };
    for (const Case& c : cases) {
        const auto maze = Maze(c.settings);
        maze->ShowRoom(c.from, 0, 0);
        maze->ShowRoom(c.to, 1, 1);
        EXPECT_EQ(maze->GetCurrentRoom(), c.to) << c.settings;
        for (uint32_t key : c.linked)
            EXPECT_NE(maze->GetLink(key), 0u) << c.settings << " key " << key;
        for (uint32_t key : c.unlinked)
            EXPECT_EQ(maze->GetLink(key), 0u) << c.settings << " key " << key;
        if (!c.unlinked.empty()) {
            EXPECT_TRUE(m_log->contains("leads nowhere")) << c.settings;
        }
    }
}

TEST_F(ArchiveMazeTest, AShownRoomShowsOnlyItsItemsAndPlaysItsSound)
{
    const auto maze = Maze("[Room1]\ndoors = 12\nleftSteps = 1\nforeGndItems = #N_RI_SHELF\n"
                           "enterSound = maze_enter\n[Room2]\ndoors = 34\nrightSteps = 1\n");
    Item("Lamp")->SetVisible(true);
    maze->ShowRoom(2, 0, 0);
    for (const char* name : { "#N_RI_DOOR3", "#N_RI_DOOR3_BKGND", "#N_RI_DOOR4_BKGND",
             "#N_RI_STEPS_RIGHT", "Lamp", "#N_ROUTE_TOP" })
        EXPECT_TRUE(Shown(name)) << name;
    for (const char* name :
        { "#N_RI_DOOR1", "#N_RI_DOOR2_BKGND", "#N_RI_STEPS_LEFT", "#N_RI_SHELF", "#N_RI_DOORx" })
        EXPECT_FALSE(Shown(name)) << name;
    aSoundBase* enter = B().Resources().GetSoundManager()->GetSound("maze_enter", kRoom);
    ASSERT_NE(enter, nullptr);
    EXPECT_FALSE(enter->IsPlaying());
    maze->ShowRoom(1, 0, 0);
    EXPECT_TRUE(Shown("#N_RI_SHELF"));
    EXPECT_TRUE(Shown("#N_RI_STEPS_LEFT"));
    EXPECT_FALSE(Shown("#N_RI_DOOR3"));
    EXPECT_TRUE(enter->IsPlaying());
}

TEST_F(ArchiveMazeTest, AMissingRoomChangesNothing)
{
    const auto maze = Maze(std::string(kThreeRooms) + "[PuzzleData]\ncorrectRoute = 123\n");
    maze->ShowRoom(1, 0, 0);
    const std::vector<uint8_t> before = SaveOf(*maze);
    for (int32_t room : { 0, 4, -1 }) {
        maze->ShowRoom(room, 1, 1);
        EXPECT_EQ(SaveOf(*maze), before) << room;
    }
    EXPECT_TRUE(Shown("#N_RI_DOOR1"));
    EXPECT_TRUE(m_log->contains("has no maze room 4"));
}

TEST_F(ArchiveMazeTest, SetLinkDropsTheFormerPartner)
{
    const auto maze = Maze(kThreeRooms);
    maze->SetLink(Key(1, 1), Key(2, 2));
    EXPECT_EQ(maze->GetLink(Key(2, 2)), Key(1, 1));
    maze->SetLink(Key(1, 1), Key(3, 4));
    EXPECT_EQ(maze->GetLink(Key(1, 1)), Key(3, 4));
    EXPECT_EQ(maze->GetLink(Key(3, 4)), Key(1, 1));
    EXPECT_EQ(maze->GetLink(Key(2, 2)), 0u);
    EXPECT_EQ(maze->GetLinks().size(), 2u);
}

TEST_F(ArchiveMazeTest, RecordHoldsTheStateAndItsLinksInKeyOrder)
{
    const auto maze = Maze(std::string(kThreeRooms) + "[PuzzleData]\ncorrectRoute = 123\n");
    std::vector<uint8_t> expected;
    for (int32_t value : { 0, -1, 2, 0 })
        PutI32(expected, value);
    EXPECT_EQ(SaveOf(*maze), expected) << "a new maze";

    maze->SetCurrentRoom(2);
    maze->SetProgress(1);
    maze->SetNextRoomId(3);
    maze->SetLink(Key(3, 4), Key(2, 1));
    expected.clear();
    for (int32_t value : { 2, 1, 3, 2 })
        PutI32(expected, value);
    for (uint32_t key : { Key(2, 1), Key(3, 4), Key(3, 4), Key(2, 1) })
        PutI32(expected, int32_t(key));
    EXPECT_EQ(SaveOf(*maze), expected);

    // A walked maze loads into a new one and saves the same bytes.
    maze->ShowRoom(1, 0, 0);
    maze->ShowRoom(2, 2, 1);
    const std::vector<uint8_t> saved = SaveOf(*maze);
    const auto again = Maze(std::string(kThreeRooms) + "[PuzzleData]\ncorrectRoute = 123\n");
    aByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(again->Load(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(SaveOf(*again), saved);
    EXPECT_EQ(again->GetLinks(), maze->GetLinks());
    EXPECT_EQ(again->GetCurrentRoom(), 2);
    EXPECT_EQ(again->GetProgress(), 1);
}

TEST_F(ArchiveMazeTest, RecordsThatDoNotFitAreRefusedWhole)
{
    const std::string settings = std::string(kThreeRooms) + "[PuzzleData]\ncorrectRoute = 123\n";
    const auto record
        = [](std::initializer_list<int32_t> head, std::initializer_list<uint32_t> links) {
              std::vector<uint8_t> bytes;
              for (int32_t value : head)
                  PutI32(bytes, value);
              PutI32(bytes, int32_t(links.size() / 2));
              for (uint32_t value : links)
                  PutI32(bytes, int32_t(value));
              return bytes;
          };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        { "missing current room", record({ 4, 0, 2 }, {}) },
        { "negative current room", record({ -1, 0, 2 }, {}) },
        { "progress beyond the route", record({ 1, 3, 2 }, {}) },
        { "progress below -1", record({ 1, -2, 2 }, {}) },
        { "next room 0", record({ 1, 0, 0 }, {}) },
        { "next room beyond the rooms", record({ 1, 0, 4 }, {}) },
        { "link to a missing room", record({ 1, 0, 2 }, { Key(1, 1), Key(4, 1) }) },
        { "link from a door the room lacks", record({ 1, 0, 2 }, { Key(2, 3), Key(1, 1) }) },
        { "door 0", record({ 1, 0, 2 }, { Key(1, 0), Key(1, 1) }) },
        { "keys out of order",
            record({ 1, 0, 2 }, { Key(2, 1), Key(1, 1), Key(1, 1), Key(2, 1) }) },
        { "a key twice", record({ 1, 0, 2 }, { Key(1, 1), Key(2, 1), Key(1, 1), Key(2, 2) }) },
    };
    std::vector<uint8_t> negative = record({ 1, 0, 2 }, {});
    negative[12] = 0xFF;
    negative[15] = 0xFF;
    cases.push_back({ "negative link count", negative });
    std::vector<uint8_t> beyond = record({ 1, 0, 2 }, { Key(1, 1), Key(2, 1) });
    beyond[12] = 2;
    cases.push_back({ "a count beyond the bytes", beyond });
    const std::vector<uint8_t> good
        = record({ 2, 1, 3 }, { Key(1, 1), Key(2, 1), Key(2, 1), Key(1, 1) });
    for (size_t cut = 0; cut < good.size(); ++cut)
        cases.push_back({ "cut", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)) });

    const auto maze = Maze(settings);
    maze->ShowRoom(1, 0, 0);
    const std::vector<uint8_t> before = SaveOf(*maze);
    for (const Case& c : cases) {
        aByteReader in(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(maze->Load(in)) << c.what << " (" << c.bytes.size() << " bytes)";
        EXPECT_TRUE(in.failed()) << c.what;
        EXPECT_EQ(SaveOf(*maze), before) << c.what;
    }
    aByteReader in(good.data(), good.size());
    EXPECT_TRUE(maze->Load(in));
    EXPECT_EQ(SaveOf(*maze), good);
}

} // namespace
