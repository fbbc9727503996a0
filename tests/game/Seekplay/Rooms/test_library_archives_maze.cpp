// The library archives maze: the demo's two rooms (with the companion, played to the way out by
// clicks on the doors; alone, with its room sounds), and a small six-room maze written by the
// tests, whose shown room the tests move directly: the lost message with the companion, the tips
// alone after one and after two wrong rooms, "#N_LOST" and the restart, the check items and the
// messages of route room 6, Skip once, a save in a wrong room, and the records.
#include "game/Seekplay/Puzzles/archive_walker_hall.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/LibraryArchivesMaze.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyItem.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using Bytes = std::vector<uint8_t>;

constexpr const char* kMazeOwner = "CLibraryArchivesMaze";
constexpr const char* kSmall = "ArchiveMazeSmall";

// Six rooms of three top-line doors (the hall's door 3 stands on the bottom line); each route
// room is left by its door 2.
std::string SixRooms(bool alone)
{
    std::string text = "[PuzzleData]\ndisplayedRoomId = 1\nspeedVeska = 400\nspeedOrrin = 400\n"
                       "correctRoute = 2 2 2 2 2 2\nwithOrrin = ";
    text += alone ? "0\n" : "1\n";
    for (int n = 1; n <= 6; ++n)
        text += "[Room" + std::to_string(n) + "]\ndoors = 123\nleftSteps = 1\nrightSteps = 1\n";
    return text;
}

vexo_test::RoomFiles SmallMaze(bool alone)
{
    vexo_test::RoomFiles files = archive_maze_test::WalkerHall();
    files.roomIni = "[Room]\nRoomSize=800 600\n";
    files.roomExtIni = SixRooms(alone);
    const auto add = [&files](const std::string& item, const std::string& object, int x, int y) {
        files.itemsIni += "[" + item + "]\nObject=" + object + "\nVisible=0\n";
        files.layoutsList
            += object + " {X=" + std::to_string(x) + ", Y=" + std::to_string(y) + "}\n";
        files.pictures.push_back({ object, { 40, 30 } });
    };
    for (int n = 1; n <= 6; ++n)
        add("#N_CHECKED" + std::to_string(n), "check" + std::to_string(n), 400 + 50 * n, 10);
    add("#N_LOST", "lost", 380, 280);
    add("WINPUZZLE", "win", 380, 320);
    files.soundsList += "maze_door_open.wav\nmaze_door_close.wav\nmaze_wrong_way.wav\n";
    files.roomTexts = "lostWithOrrin = \"Not this way.\"\nOrrinhint = \"Follow me.\"\n"
                      "backToRightRoom = \"Back on the way.\"\nlostWithoutOrrin = \"Lost.\"\n"
                      "Room4Msg = \"Four.\"\nRoom6Msg1 = \"Six.\"\nRoom6Msg2 = \"Six again.\"\n";
    return files;
}

class LibraryArchivesMazeTest : public RoomClassTest {
protected:
    CLibraryArchivesMaze& Maze() { return static_cast<CLibraryArchivesMaze&>(B().Room()); }
    CLibraryArchivesMaze& Demo(const std::string& room)
    {
        auto* maze = dynamic_cast<CLibraryArchivesMaze*>(&FromGame(room));
        if (!maze)
            throw std::runtime_error(room + " is no archives maze");
        return *maze;
    }
    // The small maze with its walk lines painted (door points 180 and 380 on the top line, 580
    // on the bottom one), made anew over them and entered.
    CLibraryArchivesMaze& Small(bool alone)
    {
        if (!B().Build("LibraryArchivesMaze", kSmall, SmallMaze(alone)))
            throw std::runtime_error("the small maze was not built");
        Paint("#N_ROUTE_TOP", { 80, 280 }, { 10, 590 });
        Paint("#N_ROUTE_BOTTOM", { 480 }, { 20, 580 });
        Maze().Reset();
        Maze().Enter(nullptr);
        return Maze();
    }
    void Paint(const std::string& line, std::initializer_list<int> doors,
        std::initializer_list<int> stairs)
    {
        ASSERT_TRUE(archive_maze_test::PaintLine(*B().Item(line), doors, stairs)) << line;
    }
    bool RunUntil(const std::function<bool()>& test, int limit)
    {
        for (int i = 0; i < limit && !test(); ++i)
            B().Frame();
        return test();
    }
    bool Shown(const std::string& item)
    {
        const CSpyItem* found = B().Item(item);
        return found && found->IsVisible();
    }
    // The maze shows the room as if the heroine had come in, for a frame.
    void Enter(int32_t room)
    {
        Maze().GetMaze()->ShowRoom(room, 0, 0);
        B().Frame();
    }
    bool Standing() { return Maze().GetHeroine()->GetQueue().empty(); }
    bool TipUp() { return B().Dialogs().GetTipManager().IsTipShown(); }
    size_t Count(const std::vector<std::string>& list, const std::string& value)
    {
        return static_cast<size_t>(std::count(list.begin(), list.end(), value));
    }
    // Where the room's own part of its record starts.
    size_t OwnStart(const Bytes& record)
    {
        SaveLoadSystem system;
        aByteReader in(record.data(), record.size());
        SRoomRecord room;
        EXPECT_TRUE(room.Read(system, in));
        return record.size() - in.remaining();
    }
};

TEST_F(LibraryArchivesMazeTest, DemoRoomsBuildInBothVariants)
{
    CLibraryArchivesMaze& with = Demo("LibraryArchivesMaze");
    EXPECT_EQ(with.GetClassName(), "LibraryArchivesMaze");
    EXPECT_TRUE(with.HasCompanion());
    ASSERT_NE(with.GetCompanion(), nullptr);
    EXPECT_EQ(with.GetRoomSounds(), nullptr);
    ASSERT_NE(with.GetMaze(), nullptr);
    EXPECT_EQ(with.GetMaze()->GetRoomCount(), 5);
    EXPECT_EQ(with.GetMaze()->GetCurrentRoom(), 1);
    EXPECT_TRUE(with.GetHeroine()->GetQueue().front().IsWait()) << "she waits for him";
    EXPECT_TRUE(with.GetPlanner()->IsReady());

    CLibraryArchivesMaze& alone = Demo("LibraryArchivesMazeAlone");
    EXPECT_FALSE(alone.HasCompanion());
    EXPECT_EQ(alone.GetCompanion(), nullptr);
    ASSERT_NE(alone.GetRoomSounds(), nullptr);
    std::vector<int32_t> rooms;
    for (const auto& [room, set] : alone.GetRoomSounds()->GetSets())
        rooms.push_back(room);
    EXPECT_EQ(rooms, (std::vector<int32_t> { 2, 4, 5 }));
    EXPECT_FALSE(alone.GetHeroine()->GetQueue().front().IsWait());
    EXPECT_FALSE(m_log->contains("has no sound"));
}

TEST_F(LibraryArchivesMazeTest, DemoWithTheCompanionIsPlayedToTheWayOut)
{
    CLibraryArchivesMaze& maze = Demo("LibraryArchivesMaze");
    B().Frame(110); // she waits four seconds for him, then comes in
    // The correct doors of rooms 1 to 5.
    const int ways[] = { 4, 2, 3, 1, 4 };
    for (int room = 1; room <= 5; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        ASSERT_EQ(maze.GetMaze()->GetCurrentRoom(), room);
        ASSERT_TRUE(B().ClickItem("#N_RI_DOOR" + std::to_string(ways[room - 1])));
        ASSERT_TRUE(RunUntil(
            [&] { return maze.IsSolved() || maze.GetMaze()->GetCurrentRoom() != room; }, 400));
    }
    EXPECT_TRUE(maze.IsSolved());
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_EQ(maze.GetHeroine()->GetRoomId(), -1);
    EXPECT_EQ(maze.GetSkipCount(), 0);
    EXPECT_TRUE(B().MessagesShown().empty()) << "she never strayed";
}

// Alone, a route room's message is that room's: it waits for her to stand, it takes no click
// from the maze (its signed door opens on the first click), and it does not follow her out.
TEST_F(LibraryArchivesMazeTest, AloneARoomsMessageStaysInItsRoomAndTakesNoClick)
{
    CLibraryArchivesMaze& maze = Demo("LibraryArchivesMazeAlone");
    const auto through = [&](int door) {
        const int32_t room = maze.GetMaze()->GetCurrentRoom();
        return B().ClickItem("#N_RI_DOOR" + std::to_string(door))
            && RunUntil([&] { return maze.GetMaze()->GetCurrentRoom() != room; }, 400);
    };
    const auto message = [this] {
        CDialogMessage& dialog = B().Dialogs().GetMessageDialog();
        return dialog.IsVisible() ? dialog.GetKey() : std::string();
    };
    // The room sounds play in real time, which the frames here outrun: they are put to an end
    // frame by frame while a message is waited for.
    const auto silentUntil = [&](const char* key) {
        return RunUntil(
            [&] {
                maze.GetRoomSounds()->StopAll();
                return message() == key;
            },
            200);
    };
    const auto toRoomFour = [&] {
        ASSERT_TRUE(RunUntil([this] { return Standing(); }, 200));
        for (int door : { 4, 2, 3 })
            ASSERT_TRUE(through(door));
        ASSERT_EQ(maze.GetMaze()->GetCurrentRoom(), 4);
    };

    // Straight on through room 4's signed door: she leaves before its message is due, and it never
    // shows, neither there nor in room 5.
    toRoomFour();
    ASSERT_TRUE(through(1));
    ASSERT_EQ(maze.GetMaze()->GetCurrentRoom(), 5);
    EXPECT_EQ(Count(B().MessagesShown(), "Room4Msg"), 0u);
    ASSERT_TRUE(silentUntil("Room5Msg"));

    // Once more, waiting in room 4 for its message: the first click on the signed door walks her
    // out, and room 5 does not show room 4's message.
    maze.Reset();
    maze.Enter(nullptr);
    B().Dialogs().HideDialogs();
    B().ForgetObserved();
    toRoomFour();
    ASSERT_TRUE(silentUntil("Room4Msg"));
    ASSERT_TRUE(through(1));
    EXPECT_EQ(maze.GetMaze()->GetCurrentRoom(), 5);
    EXPECT_NE(message(), "Room4Msg");
    ASSERT_TRUE(silentUntil("Room5Msg"));
}

TEST_F(LibraryArchivesMazeTest, WithTheCompanionTheFirstWrongRoomGivesOneMessage)
{
    CLibraryArchivesMaze& maze = Small(false);
    B().Frame();
    Enter(3);
    Enter(4);
    EXPECT_EQ(B().MessagesShown(), (std::vector<std::string> { "lostWithOrrin" }));
    EXPECT_EQ(Count(B().SoundsPlayed(), "maze_wrong_way"), 1u);
    EXPECT_EQ(maze.GetWrongRooms(), 1);
    // Back on the route, and astray again: a new message.
    Enter(1);
    EXPECT_EQ(maze.GetWrongRooms(), 0);
    EXPECT_FALSE(CLibraryArchivesMaze::IsLostMessageShown());
    Enter(5);
    EXPECT_EQ(Count(B().MessagesShown(), "lostWithOrrin"), 2u);
}

TEST_F(LibraryArchivesMazeTest, AloneBackAfterOneWrongRoomGivesTheTip)
{
    CLibraryArchivesMaze& maze = Small(true);
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    Enter(3);
    EXPECT_EQ(maze.GetWrongRooms(), 1);
    EXPECT_FALSE(TipUp());
    Enter(1);
    EXPECT_TRUE(TipUp());
    EXPECT_EQ(maze.GetWrongRooms(), 0);
    EXPECT_FALSE(maze.IsLost());
}

TEST_F(LibraryArchivesMazeTest, AloneTwoWrongRoomsLoseHerAndLostStartsAgain)
{
    CLibraryArchivesMaze& maze = Small(true);
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    Enter(2); // on the route: room 1 passed
    EXPECT_TRUE(Shown("#N_CHECKED1"));
    Enter(4);
    EXPECT_FALSE(maze.IsLost());
    Enter(5);
    EXPECT_TRUE(maze.IsLost());
    EXPECT_TRUE(TipUp());
    EXPECT_FALSE(Shown("#N_LOST")) << "not while the tip is up";
    // The player closes the tip: the way back shows, and takes her to room 1.
    B().Dialogs().GetTipManager().HideTip();
    B().Frame();
    ASSERT_TRUE(Shown("#N_LOST"));
    ASSERT_TRUE(B().ClickItem("#N_LOST"));
    EXPECT_FALSE(Shown("#N_LOST"));
    EXPECT_FALSE(Shown("#N_CHECKED1"));
    EXPECT_FALSE(maze.IsLost());
    EXPECT_EQ(maze.GetWrongRooms(), 0);
    EXPECT_EQ(maze.GetMaze()->GetCurrentRoom(), 1);
    EXPECT_EQ(maze.GetMaze()->GetProgress(), 0);
    EXPECT_EQ(maze.GetStartRoom(), 1);
    EXPECT_EQ(maze.GetHeroine()->GetRoomId(), 1);
    EXPECT_FALSE(Standing()) << "she comes in anew";
    EXPECT_EQ(maze.GetState(), CRoomBase::kPlaying);
}

TEST_F(LibraryArchivesMazeTest, AloneRouteRoomsShowTheirChecksAndRoomSixItsTwoMessages)
{
    CLibraryArchivesMaze& maze = Small(true);
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    for (int room = 2; room <= 5; ++room)
        Enter(room);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(Shown("#N_CHECKED" + std::to_string(n)), n <= 4) << n;
    EXPECT_TRUE(B().MessagesShown().empty()) << "no room stood four seconds";
    Enter(6);
    B().Frame(98);
    EXPECT_TRUE(B().MessagesShown().empty());
    ASSERT_TRUE(RunUntil([this] { return !B().MessagesShown().empty(); }, 5));
    EXPECT_EQ(B().MessagesShown(), (std::vector<std::string> { "Room6Msg1" }));
    B().Frame();
    EXPECT_EQ(B().MessagesShown().size(), 1u) << "the second waits for the first to close";
    B().Dialogs().HideDialogs();
    ASSERT_TRUE(RunUntil([this] { return B().MessagesShown().size() == 2; }, 50));
    EXPECT_EQ(B().MessagesShown(), (std::vector<std::string> { "Room6Msg1", "Room6Msg2" }));
    EXPECT_TRUE(maze.IsSecondMessageShown());
}

// Alone, a route room's message waits while she walks about, comes once she stands, and goes
// with its room.
TEST_F(LibraryArchivesMazeTest, AloneARouteRoomsMessageWaitsForHerToStandAndGoesWithItsRoom)
{
    CLibraryArchivesMaze& maze = Small(true);
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    for (int room = 2; room <= 4; ++room)
        Enter(room);
    // Six seconds of short walks to and fro along the top line, each begun before the last ends.
    const aVector2 at = maze.GetPosition();
    for (int walk = 0; walk < 20; ++walk) {
        B().Click(static_cast<int>(at.x) + (walk % 2 ? 460 : 640), static_cast<int>(at.y) + 201);
        B().Frame(8);
        ASSERT_FALSE(Standing()) << walk;
    }
    EXPECT_EQ(maze.GetMessageTimer(), 0.f);
    EXPECT_TRUE(B().MessagesShown().empty());
    ASSERT_TRUE(RunUntil([this] { return !B().MessagesShown().empty(); }, 100));
    EXPECT_TRUE(Standing());
    EXPECT_EQ(B().MessagesShown(), (std::vector<std::string> { "Room4Msg" }));
    ASSERT_TRUE(B().Dialogs().GetMessageDialog().IsVisible());
    Enter(5);
    B().Frame(10); // a message hidden while it slides in counts as shown till the slide is over
    EXPECT_FALSE(B().Dialogs().GetMessageDialog().IsVisible());
}

TEST_F(LibraryArchivesMazeTest, SkipCompletesTheMazeOnce)
{
    for (bool alone : { false, true }) {
        SCOPED_TRACE(alone ? "alone" : "with the companion");
        CLibraryArchivesMaze& maze = Small(alone);
        B().Frame();
        maze.Skip();
        EXPECT_TRUE(maze.IsSolved());
        EXPECT_TRUE(Shown("WINPUZZLE"));
        EXPECT_EQ(maze.GetSkipCount(), 1);
        EXPECT_EQ(Shown("#N_CHECKED6"), alone) << "alone every check shows";
        maze.Skip();
        EXPECT_EQ(maze.GetSkipCount(), 1);
        EXPECT_TRUE(maze.IsSolved());
    }
}

TEST_F(LibraryArchivesMazeTest, AGameSavedInAWrongRoomCountsItOnce)
{
    CLibraryArchivesMaze& maze = Small(true);
    ASSERT_TRUE(RunUntil([this] { return Standing(); }, 30));
    Enter(2);
    Enter(4);
    ASSERT_EQ(maze.GetWrongRooms(), 1);
    const Bytes saved = B().Save();
    // A new game in another room, then the save continued.
    maze.Reset();
    maze.Enter(nullptr);
    B().Frame();
    ASSERT_TRUE(B().Load(saved));
    EXPECT_EQ(maze.GetLastSeenRoom(), 4);
    B().Frame(5);
    EXPECT_EQ(maze.GetWrongRooms(), 1);
    EXPECT_FALSE(maze.IsLost());
    EXPECT_EQ(maze.GetMaze()->GetCurrentRoom(), 4);
    EXPECT_EQ(maze.GetMaze()->GetProgress(), 1);
}

TEST_F(LibraryArchivesMazeTest, RecordsRoundTripAndAreRefusedWhole)
{
    for (bool alone : { false, true }) {
        SCOPED_TRACE(alone ? "alone" : "with the companion");
        CLibraryArchivesMaze& maze = Small(alone);
        B().Frame(120);
        const aVector2 at = maze.GetPosition();
        // She walks to the right, the walk saved mid-way.
        B().Click(static_cast<int>(at.x) + 500, static_cast<int>(at.y) + 195);
        B().Frame(3);
        ASSERT_FALSE(maze.GetHeroine()->GetQueue().empty());
        room_record_test::ExpectRoundTrip(maze);
        const Bytes record = B().Save();
        room_record_test::ExpectEveryCutRefused(maze, record, kMazeOwner, m_log.get());
        const size_t own = OwnStart(record);
        room_record_test::ExpectFlipsRefused(maze, record,
            { { own, 7 }, { own + 4, 2 }, { own + 8, 0x80 }, { own + 9, 2 }, { own + 20, 0x7F } },
            kMazeOwner, m_log.get());
    }
}

} // namespace
