// The archive walk planner over walk-line pictures from arbitrary bytes, in the small archive hall
// of the tests. The input gives, in order: the size of each line's picture (one to four rows, one
// to 200 columns) and each line item's zoom and place, the Teleportation settings, the alpha of
// every pixel of both pictures (the bytes taken round again when they run out), then requests of
// six bytes each, at most 32: a walk to a point or a door from a point, facing either way, in one
// of the maze's rooms (or one it lacks), a door entry or the companion's detour, with a link set
// between two doors now and then. Every plan must be short, every step face left or right with
// finite points and doors of four bits, and every step's record must load back to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_archive_planner writes the tests' lines (three rows,
// doors and stairs on both) with a few walks and door clicks, a line of two rows, an item wider
// than its picture and settings that are no numbers, and exits.
// The builder stands the front end's assigns around the room.
#include "App/Main.h"
#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/Puzzles/ArchiveWalkPlanner.h"
#include "Seekplay/Puzzles/PipeGeometry.h"
#include "Seekplay/ScrAdapter.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "game/Seekplay/Puzzles/archive_hall_room.h"
#include "gfx/a_image.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kHeader = 12;
constexpr size_t kRequestBytes = 6;
constexpr size_t kMostRequests = 32;
// The longest plan: a turn, two moves and the stairs, the door exit and the entry.
constexpr size_t kLongestPlan = 11;

const char* const kSettings = "[Room1]\ndoors = 1234\nleftSteps = 1\nrightSteps = 1\n"
                              "[Room2]\ndoors = 123\nrightSteps = 1\n[Room3]\ndoors = 21\n"
                              "leftSteps = 1\n[PuzzleData]\ncorrectRoute = 1 2 1\n";
const char* const kLines[] = { "#N_ROUTE_TOP", "#N_ROUTE_BOTTOM" };

class Fixture {
public:
    Fixture()
        : m_folder("vexo-fuzz-archive-planner-")
    {
        m_room = m_builder.Build(
            "RoomBase", archive_maze_test::kRoom, archive_maze_test::ArchiveHall());
        if (!m_room)
            std::abort();
        m_folder.write("room_ext.ini", kSettings);
        m_settings = aOptionsFile(m_folder.path("room_ext.ini"));
    }

    aOptionsFile RoomIni(const std::string& text) const
    {
        m_folder.write("room.ini", text);
        return aOptionsFile(m_folder.path("room.ini"));
    }
    CRoomBase& Room() { return *m_room; }
    const aOptionsFile& Settings() const { return m_settings; }

private:
    vexo_test::RoomClassBuilder m_builder;
    vexo_fuzz::ScratchFolder m_folder;
    CRoomBase* m_room = nullptr;
    aOptionsFile m_settings;
};

// Never destroyed: the game's objects outlive the statics they register with at exit.
Fixture& fixture()
{
    static Fixture* made = new Fixture();
    return *made;
}

// The byte at the position, taken round the input; 0 for none.
uint8_t byteAt(const uint8_t* data, size_t size, size_t at)
{
    return size ? data[at % size] : 0;
}

// Each line's picture made anew at the input's size, zoom and place, its alpha from the input.
size_t paintLines(CRoomBase& room, const uint8_t* data, size_t size)
{
    size_t at = kHeader;
    for (size_t line = 0; line < 2; ++line) {
        CSpyItem* item = room.GetItemManager().FindItem(kLines[line]);
        aImage* picture = item ? pipeflow::ItemImage(*item) : nullptr;
        if (!picture)
            std::abort();
        const uint8_t* header = data + line * 5;
        const uint32_t rows = 1 + header[0] % 4;
        const uint32_t columns = 1 + header[1] % 200;
        picture->createEmpty(columns, rows);
        item->SetZoom({ 1.f + float(header[2] % 3), 1.f + float(header[2] / 128) }, false, false);
        if (CScrAdapter<CSpyItem>* adapter = item->GetScrAdapter())
            adapter->SetPosition({ float(header[3]) * 3.f, float(header[4]) * 2.f });
        aImage::LockInfo lock;
        if (!picture->lock(lock, nullptr, false))
            continue;
        for (int32_t y = 0; y < lock.rect.height; ++y)
            for (int32_t x = 0; x < lock.rect.width; ++x)
                lock.SetColorAt(x, y, uint32_t(byteAt(data, size, at++)) << 24);
        picture->unlock();
    }
    return at;
}

void checkSteps(const ArchiveWalkQueue& queue, const CArchiveMaze& maze)
{
    if (queue.size() > kLongestPlan)
        std::abort();
    for (const SArchiveWalkStep& step : queue) {
        const bool finite = std::isfinite(step.startX) && std::isfinite(step.startY)
            && std::isfinite(step.endX) && std::isfinite(step.endY);
        if (!finite || (step.direction != 1 && step.direction != 2) || step.firstDoor < 0
            || step.firstDoor > 15 || step.secondDoor < 0 || step.secondDoor > 15)
            std::abort();
        aByteWriter out;
        step.Save(out);
        SArchiveWalkStep read;
        aByteReader in(out.data(), out.size());
        aByteWriter again;
        if (!read.Load(in, &maze) || in.remaining() != 0)
            std::abort();
        read.Save(again);
        if (Bytes(out.data(), out.data() + out.size())
            != Bytes(again.data(), again.data() + again.size()))
            std::abort();
    }
}

void writeSeeds(const std::filesystem::path& folder)
{
    // The tests' lines: 600 columns would take 1800 bytes each; 200 columns at zoom 1 make them
    // short enough to mutate, placed at (99, 200) and (99, 500).
    const auto header = [](uint8_t rows, uint8_t columns, uint8_t zoom, uint8_t x, uint8_t y) {
        return Bytes { uint8_t(rows - 1), uint8_t(columns - 1), zoom, x, y };
    };
    const auto pixels = [](const Bytes& doors, const Bytes& stairs) {
        Bytes rows(600, 0);
        for (uint8_t x : doors)
            rows[x] = 255;
        for (uint8_t x : stairs)
            rows[400 + x] = 255;
        return rows;
    };
    const Bytes requests { 0, 100, 40, 0, 1, 0, 1, 120, 40, 1, 1, 2, 2, 120, 150, 0, 1, 3, 3, 50,
        40, 1, 2, 1, 4, 30, 40, 0, 1, 1, 5, 2, 1, 3, 3, 2 };
    const auto seed = [&](const Bytes& top, const Bytes& bottom, const Bytes& settings) {
        Bytes bytes = top;
        bytes.insert(bytes.end(), bottom.begin(), bottom.end());
        bytes.insert(bytes.end(), settings.begin(), settings.end());
        const Bytes a = pixels({ 27, 94 }, { 3, 196 });
        const Bytes b = pixels({ 160 }, { 7, 193 });
        bytes.insert(bytes.end(), a.begin(), a.end());
        bytes.insert(bytes.end(), b.begin(), b.end());
        bytes.insert(bytes.end(), requests.begin(), requests.end());
        return bytes;
    };
    vexo_fuzz::Seeds seeds;
    seeds.emplace_back(
        "lines", seed(header(3, 200, 0, 33, 100), header(3, 200, 0, 33, 250), { 0, 0 }));
    seeds.emplace_back(
        "two_rows", seed(header(3, 200, 0, 33, 100), header(2, 200, 0, 33, 250), { 0, 0 }));
    seeds.emplace_back(
        "wider_item", seed(header(3, 200, 1, 33, 100), header(3, 200, 2, 33, 250), { 1, 0 }));
    seeds.emplace_back(
        "teleport", seed(header(3, 200, 0, 33, 100), header(3, 200, 0, 33, 250), { 2, 7 }));
    seeds.emplace_back(
        "bad_settings", seed(header(3, 200, 0, 33, 100), header(3, 200, 0, 33, 250), { 3, 0 }));
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader)
        return 0;
    Fixture& f = fixture();
    CRoomBase& room = f.Room();
    const size_t at = paintLines(room, data, size);
    // Bytes 10 and 11: the Teleportation settings, none, numbers, or no numbers.
    const std::string teleportation[] = { "",
        "[Teleportation]\nmaxMoveWithoutTeleport = " + std::to_string(data[11] * 4)
            + "\nteleportDistance = " + std::to_string(data[11] % 60) + "\n",
        "[Teleportation]\nteleportDistance = " + std::to_string(data[11]) + "\n",
        "[Teleportation]\nmaxMoveWithoutTeleport = nan\nteleportDistance = -3\n" };
    const aOptionsFile roomIni = f.RoomIni(teleportation[data[10] % 4]);
    CArchiveMaze maze(room, f.Settings());
    maze.ShowRoom(1, 0, 0);
    const CArchiveWalkPlanner planner(&room, &maze, roomIni);

    const uint8_t* request = data + std::min(at, size);
    const size_t left = size - std::min(at, size);
    ArchiveWalkQueue queue;
    for (size_t i = 0; i < kMostRequests && (i + 1) * kRequestBytes <= left; ++i) {
        const uint8_t* r = request + i * kRequestBytes;
        const aVector2 from(float(r[1]) * 4.f, float(r[2]) * 3.f);
        const aVector2 to(float(r[3]) * 4.f, float(r[4]) * 3.f);
        const int32_t facing = 1 + r[5] % 2;
        const int32_t roomId = r[5] % 5;
        CSpyItem* door
            = room.GetItemManager().FindItem(CArchiveMaze::kDoorPrefix + std::to_string(r[3] % 6));
        switch (r[0] % 6) {
        case 0:
            planner.PlanWalk(nullptr, from, to, facing, roomId, "VESKA", queue);
            break;
        case 1:
            planner.PlanWalk(door, from, to, facing, roomId, "VESKA", queue);
            break;
        case 2:
            queue.clear();
            planner.PlanDoorEntry(r[3] % 6, "ORRIN", queue);
            break;
        case 3:
            planner.PlanCompanionDetour(r[1] % 4, r[2] % 6, r[3] % 4, r[4] % 6, queue);
            break;
        case 4:
            maze.ShowRoom(1 + r[1] % 3, r[2] % 5, r[3] % 5);
            continue;
        default:
            planner.ApplyTeleportRule(queue);
            break;
        }
        checkSteps(queue, maze);
    }
    return 0;
}
