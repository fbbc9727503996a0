// The archive maze from arbitrary bytes, over the small archive hall of the tests (its doors,
// stairs and foreground items). The first byte chooses (and seeds the draws): even, the bytes up
// to the first zero byte are the maze settings (the "Room%d" and "PuzzleData" sections of
// room_ext.ini) and the rest a walk; odd, the rest is the maze's record, loaded (or refused) into
// a maze of fixed settings and then walked. A walk is at most 48 steps of three bytes (room,
// departure door, arrival door; out of range values too) shown with ShowRoom, every fourth also
// linking two doors as the companion does, so that a relinking that never ends stops the run.
// After each step the maze must hold: the displayed room one of its rooms (or 0), progress within
// the route, every link between doors of its rooms and, after ShowRoom, made both ways. What it
// saves must load back into a new maze and save the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_archive_maze writes settings with walks (a route
// through five rooms, three rooms where no room qualifies, rooms with one door or none, bad
// correctRoute and doors values), a genuine record, a cut one and one with its last count at its
// largest, and exits.
// The builder stands the front end's assigns around the room.
#include "App/Main.h"
#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "game/Seekplay/Puzzles/archive_hall_room.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kMostSteps = 48;

const char* const kFixedSettings
    = "[Room1]\ndoors = 123\nleftSteps = 1\n[Room2]\ndoors = 12\n[Room3]\ndoors = 1234\n"
      "[Room4]\ndoors = 34\n[Room5]\ndoors = 2\n[PuzzleData]\ncorrectRoute = 2 1 3 1\n";

class Fixture {
public:
    Fixture()
        : m_folder("vexo-fuzz-archive-maze-")
    {
        m_room = m_builder.Build(
            "RoomBase", archive_maze_test::kRoom, archive_maze_test::ArchiveHall());
        if (!m_room)
            std::abort();
        m_fixed = Settings(kFixedSettings);
    }

    aOptionsFile Settings(const std::string& text) const
    {
        m_folder.write("room_ext.ini", text);
        return aOptionsFile(m_folder.path("room_ext.ini"));
    }
    CRoomBase& Room() { return *m_room; }
    const aOptionsFile& Fixed() const { return m_fixed; }

private:
    vexo_test::RoomClassBuilder m_builder;
    vexo_fuzz::ScratchFolder m_folder;
    CRoomBase* m_room = nullptr;
    aOptionsFile m_fixed;
};

// Never destroyed: the game's objects outlive the statics they register with at exit.
Fixture& fixture()
{
    static Fixture* made = new Fixture();
    return *made;
}

Bytes save(const CArchiveMaze& maze)
{
    aByteWriter out;
    maze.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

bool isDoorOf(const CArchiveMaze& maze, uint32_t key)
{
    const CArchiveMazeRoom* room = maze.FindRoom(CArchiveMaze::RoomOf(key));
    if (!room)
        return false;
    for (const int32_t door : room->GetDoorNumbers())
        if (door == CArchiveMaze::DoorOf(key))
            return true;
    return false;
}

void check(const CArchiveMaze& maze, bool bothWays)
{
    const int32_t current = maze.GetCurrentRoom();
    const int64_t progress = maze.GetProgress();
    if ((current != 0 && !maze.FindRoom(current)) || progress < -1
        || progress > std::max<int64_t>(0, int64_t(maze.GetRoute().size()) - 1))
        std::abort();
    for (const uint32_t entry : maze.GetRoute())
        if (!isDoorOf(maze, entry))
            std::abort();
    for (const auto& [key, linked] : maze.GetLinks()) {
        if (!isDoorOf(maze, key) || !isDoorOf(maze, linked))
            std::abort();
        if (bothWays && maze.GetLink(linked) != key)
            std::abort();
    }
}

void walk(CArchiveMaze& maze, const uint8_t* data, size_t size)
{
    const int32_t rooms = maze.GetRoomCount();
    for (size_t step = 0; step < kMostSteps && (step + 1) * 3 <= size; ++step) {
        const uint8_t* at = data + step * 3;
        const int32_t room = int32_t(at[0] % (rooms + 3)) - 1;
        const int32_t from = at[1] % 18 - 1;
        const int32_t to = at[2] % 18 - 1;
        maze.ShowRoom(room, from, to);
        // A room the maze lacks changes nothing: links set before stay as they were.
        check(maze, maze.FindRoom(room) != nullptr);
        // Now and then a link as the companion sets one, between doors the rooms have.
        const CArchiveMazeRoom* here = maze.FindRoom(maze.GetCurrentRoom());
        const CArchiveMazeRoom* there = maze.FindRoom(room);
        if (step % 4 == 3 && here && there && !here->GetDoorNumbers().empty()
            && !there->GetDoorNumbers().empty()) {
            const std::vector<int32_t> fromDoors = here->GetDoorNumbers();
            const std::vector<int32_t> toDoors = there->GetDoorNumbers();
            maze.SetLink(CArchiveMaze::DoorKey(here->GetId(), fromDoors[at[1] % fromDoors.size()]),
                CArchiveMaze::DoorKey(room, toDoors[at[2] % toDoors.size()]));
            check(maze, false);
        }
    }
    // What it saves loads into a maze of the same settings and saves the same bytes.
    const Bytes saved = save(maze);
    CArchiveMaze again(maze.GetPuzzleRoom(), maze.GetSettings());
    aByteReader in(saved.data(), saved.size());
    if (!again.Load(in) || in.remaining() != 0 || save(again) != saved)
        std::abort();
}

Bytes withMode(uint8_t mode, const std::string& text, const Bytes& walkBytes)
{
    Bytes bytes { mode };
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (mode % 2 == 0)
        bytes.push_back(0);
    bytes.insert(bytes.end(), walkBytes.begin(), walkBytes.end());
    return bytes;
}

void writeSeeds(const std::filesystem::path& folder)
{
    // Room 1 to 5 and back through the first doors, then astray.
    const Bytes walkBytes { 2, 0, 0, 3, 3, 2, 4, 2, 2, 5, 4, 1, 6, 2, 3, 2, 1, 1, 4, 4, 4, 1, 2,
        2 };
    const std::array<const char*, 6> settings { {
        kFixedSettings,
        "[Room1]\ndoors = 12\n[Room2]\ndoors = 123\n[Room3]\ndoors = 12\n"
        "[PuzzleData]\ncorrectRoute = 121\n",
        "[Room1]\ndoors = 1\n[Room2]\ndoors = 12\n[Room3]\n[Room4]\ndoors = 1\n",
        "[Room1]\ndoors = 12\n",
        "[Room1]\ndoors = 1x 2z0\nforeGndItems = #N_RI_SHELF Lamp\nenterSound = maze_enter\n"
        "rightSteps = 1\n[Room2]\ndoors = 4321\n[PuzzleData]\ncorrectRoute = a 9 0 3\n",
        "[PuzzleData]\ncorrectRoute = 1\n",
    } };
    vexo_fuzz::Seeds seeds;
    for (size_t i = 0; i < settings.size(); ++i)
        seeds.emplace_back("settings_" + std::to_string(i), withMode(0, settings[i], walkBytes));

    Fixture& f = fixture();
    CArchiveMaze maze(f.Room(), f.Fixed());
    a_srand(1);
    maze.ShowRoom(1, 0, 0);
    maze.ShowRoom(2, 2, 1);
    maze.ShowRoom(3, 1, 2);
    const Bytes genuine = save(maze);
    seeds.emplace_back("record", withMode(1, std::string(), genuine));
    vexo_fuzz::Seeds damaged;
    vexo_fuzz::addDamagedSeeds(damaged, genuine);
    for (auto& [name, bytes] : damaged)
        seeds.emplace_back("record_" + name, withMode(1, std::string(), bytes));
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Fixture& f = fixture();
    a_srand(data[0]);
    if (data[0] % 2 == 0) {
        const uint8_t* end = data + 1;
        while (end < data + size && *end != 0)
            ++end;
        const aOptionsFile settings = f.Settings(std::string(data + 1, end));
        CArchiveMaze maze(f.Room(), settings);
        check(maze, true);
        const size_t used = size_t(end - data) + (end < data + size ? 1 : 0);
        walk(maze, data + used, size - used);
        return 0;
    }
    CArchiveMaze maze(f.Room(), f.Fixed());
    aByteReader in(data + 1, size - 1);
    if (maze.Load(in)) {
        // An accepted record is exactly what the maze saves again.
        const Bytes saved = save(maze);
        if (saved != Bytes(data + 1, data + 1 + in.position()))
            std::abort();
        check(maze, false);
    } else if (!in.failed()) {
        std::abort();
    }
    walk(maze, data + 1 + in.position(), size - 1 - in.position());
    return 0;
}
