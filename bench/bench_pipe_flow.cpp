// The pipe-flow room's water. One second of flow at 600 steps a second (25 frames of 24 steps,
// the end tested after every step and the stall once a frame; the new run each one starts with is
// not timed) through an 845 x 600 network of three sections with two valves, against the same
// steps written here over plain byte arrays (alpha planes, rectangles and flags; no pictures,
// items or locks). The room runs on the renderer without a device: sending the changed areas of
// the pictures to a texture is the renderer's cost, not the flow's. Both runs start from the same
// draw of the random source, and must end with the same pixels flowed.
//
// And the room's save (its record, with the sections' packed alpha planes) against packing the
// same floats with RleCompress alone.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Puzzles/PipeFlowItemStorage.h"
#include "Seekplay/Puzzles/PipeLocks.h"
#include "Seekplay/Rooms/PipeFlow.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"
#include "util/a_rle.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 25;
constexpr int kStepsPerFrame = 24;
constexpr int kRoomW = 845;
constexpr int kSectionH = 200;
constexpr int kTop = 84;

struct Box {
    int x0, y0, x1, y1; // x1, y1 excluded
};

// The inside of the pipes: a line through each section, joined down the sides, and a short
// branch up from the first line behind the junction valve.
const Box kPipes[] = {
    { 20, 170, 825, 194 },
    { 801, 170, 825, 380 },
    { 20, 356, 825, 380 },
    { 20, 356, 44, 580 },
    { 20, 556, 825, 580 },
    { 300, 110, 324, 194 },
};
// Valve 1: the junction (its branch UP shut, the line RIGHT open); valve 2: one side on the line,
// open.
struct Side {
    const char* item;
    Box box;
};
const Side kSides[] = {
    { "N_LOCK1_UP", { 300, 146, 324, 170 } },
    { "N_LOCK1_RIGHT", { 324, 170, 348, 194 } },
    { "N_LOCK2_LEFT", { 150, 170, 174, 194 } },
};
constexpr float kStartX = 30.f;
constexpr float kStartY = 180.f;
constexpr float kEndX = 815.f;
constexpr float kEndY = 570.f;

bool InPipe(int x, int y)
{
    for (const Box& b : kPipes)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1)
            return true;
    return false;
}
bool NearPipe(int x, int y, int by)
{
    for (const Box& b : kPipes)
        if (x >= b.x0 - by && x < b.x1 + by && y >= b.y0 - by && y < b.y1 + by)
            return true;
    return false;
}

// ---- The reference: the same steps over plain arrays --------------------------------------------

struct PlainSection {
    int number = 0;
    int x = 0, y = 0, w = 0, h = 0; // the hider's rectangle
    int wx = 0, wy = 0, ww = 0, wh = 0; // the walls'
    std::vector<uint8_t> alpha;
    std::vector<uint8_t> backup;
    std::vector<uint8_t> walls;
    std::vector<std::array<int, 2>> front;

    bool In(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    uint8_t A(int px, int py) const { return alpha[size_t(py - y) * size_t(w) + size_t(px - x)]; }
};

struct PlainSide {
    int x = 0, y = 0, w = 0, h = 0;
    int ex = 0, ey = 0, ew = 0, eh = 0;
    bool closed = false;
};

class PlainFlow {
public:
    std::vector<PlainSection> sections;
    std::vector<std::vector<PlainSide>> locks;

    void Start()
    {
        for (PlainSection& s : sections) {
            s.alpha = s.backup;
            s.front.clear();
        }
        sections[0].front.push_back({ int(kStartX), int(kStartY) });
    }

    bool Flowed(const PlainSection& s, int px, int py) const
    {
        return s.In(px, py) && s.A(px, py) == 0;
    }

    void Pass(int jx, int jy, int from)
    {
        for (PlainSection& s : sections) {
            if (s.number == from || !s.In(jx, jy) || s.A(jx, jy) == 0)
                continue;
            bool open = false;
            const bool border
                = jx == s.x || jx == s.x + s.w - 1 || jy == s.y || jy == s.y + s.h - 1;
            if (border) {
                open = true;
                for (int dy = -1; dy <= 1 && open; ++dy)
                    for (int dx = -1; dx <= 1 && open; ++dx) {
                        const int wx = jx + dx - s.wx;
                        const int wy = jy + dy - s.wy;
                        if ((dx || dy) && wx >= 0 && wy >= 0 && wx < s.ww && wy < s.wh
                            && s.walls[size_t(wy) * size_t(s.ww) + size_t(wx)] == 255)
                            open = false;
                    }
            }
            bool wet = false;
            for (int dy = -1; dy <= 1 && !open && !wet; ++dy)
                for (int dx = -1; dx <= 1 && !wet; ++dx)
                    wet = (dx || dy) && Flowed(s, jx + dx, jy + dy);
            if (open || wet)
                s.front.push_back({ jx, jy });
        }
    }

    int ClosedAt(int px, int py) const
    {
        for (size_t l = 0; l < locks.size(); ++l)
            for (const PlainSide& side : locks[l])
                if (side.closed && px >= side.x && px < side.x + side.w && py >= side.y
                    && py < side.y + side.h)
                    return int(l);
        return -1;
    }
    int NearArrow(int px, int py) const
    {
        for (size_t l = 0; l < locks.size(); ++l)
            for (const PlainSide& side : locks[l])
                if (px >= side.ex && px < side.ex + side.ew && py >= side.ey
                    && py < side.ey + side.eh)
                    return int(l);
        return -1;
    }
    bool Reached(size_t lock, const PlainSection& s) const
    {
        for (const PlainSide& side : locks[lock]) {
            int count = 0;
            for (int py = side.ey; py < side.ey + side.eh; ++py)
                for (int px = side.ex; px < side.ex + side.ew; ++px)
                    count += Flowed(s, px, py) ? 1 : 0;
            const int room = side.ew * side.eh - std::max(side.ew, side.eh);
            if (room <= 0 ? count > 0
                          : (locks[lock].size() == 1 ? double(count) / room > 0.5 : count > 0))
                return true;
        }
        return false;
    }

    bool Step()
    {
        bool changed = false;
        std::vector<std::array<int, 2>> next;
        std::vector<std::array<int, 2>> free;
        for (PlainSection& s : sections) {
            next.clear();
            for (const auto& p : s.front) {
                free.clear();
                const int around[4][2] = { { p[0] - 1, p[1] }, { p[0], p[1] + 1 },
                    { p[0] + 1, p[1] }, { p[0], p[1] - 1 } };
                for (const auto& j : around) {
                    const bool in = s.In(j[0], j[1]);
                    if (in && s.A(j[0], j[1]) != 0)
                        free.push_back({ j[0], j[1] });
                    if (s.number == 1)
                        Pass(j[0], j[1], 1);
                    else if (!in
                        && !(j[0] >= s.wx && j[0] < s.wx + s.ww && j[1] >= s.wy
                            && j[1] < s.wy + s.wh))
                        Pass(j[0], j[1], s.number);
                }
                const size_t n = free.size();
                if (n == 0)
                    continue;
                const size_t count = size_t(a_rand()) % (n + 1);
                bool keep = false;
                for (size_t k = 0; k < count; ++k) {
                    const int lock = ClosedAt(free[k][0], free[k][1]);
                    if (lock >= 0) {
                        keep = keep || !Reached(size_t(lock), s);
                        continue;
                    }
                    s.alpha[size_t(free[k][1] - s.y) * size_t(s.w) + size_t(free[k][0] - s.x)] = 0;
                    next.push_back(free[k]);
                }
                if (keep || count < n)
                    next.push_back(p);
            }
            changed = changed || next != s.front;
            s.front.swap(next);
        }
        return changed;
    }

    bool EndReached() const
    {
        for (const PlainSection& s : sections)
            if (Flowed(s, int(kEndX), int(kEndY)))
                return true;
        return false;
    }

    bool Stalled() const
    {
        for (const PlainSection& s : sections)
            for (const auto& p : s.front) {
                const int lock = NearArrow(p[0], p[1]);
                if (lock < 0 || !Reached(size_t(lock), s))
                    return false;
            }
        return true;
    }
};

// ---- The room -----------------------------------------------------------------------------------

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("pipe-flow",
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); })
    {
        resources = std::make_unique<CResManager>();
        const std::filesystem::path files = dir / "room";
        std::filesystem::create_directories(files);
        Write(files);
        // Made and started as the picture rooms of the frame benchmarks are, under their name.
        resources->GetImageManager()->LoadList(
            (files / "_images.list").string(), vexo_bench::PictureRoom::kName);
        auto made = std::make_shared<CPipeFlow>();
        room = made.get();
        room->Init(rooms.get(), nullptr, nullptr);
        rooms->AddRoom(std::move(made));
        vexo_bench::PictureRoom::start(*room, *resources, files.string() + "/");
        if (!room->GetStorage() || room->GetStorage()->GetItems().size() != 3 || !room->GetLocks()
            || room->GetLocks()->GetLocks().size() != 2) {
            std::fprintf(stderr, "the pipe-flow room was not built\n");
            std::exit(1);
        }
        MakePlain();

        // Both ways once: the same pixels must end up flowed.
        StartRoom();
        RunRoom();
        StartPlain();
        RunPlain();
        for (size_t i = 0; i < plain.sections.size(); ++i)
            if (Alphas(i) != plain.sections[i].alpha) {
                std::fprintf(stderr, "the flows differ in section %zu\n", i + 1);
                std::exit(1);
            }
        // The save's floats, as the sections hold them now.
        for (const auto& item : room->GetStorage()->GetItems()) {
            floats.push_back(Floats(Alphas(size_t(item->GetNumber() - 1))));
            std::vector<uint8_t> backup;
            for (const uint32_t pixel : item->GetBackup().pixels)
                backup.push_back(uint8_t(pixel >> 24));
            floats.push_back(Floats(backup));
        }
    }
    ~Bench() override
    {
        rooms.reset();
        resources.reset();
    }

    // A new run from the inlet, every valve as the room's data sets it.
    void StartRoom()
    {
        room->RestartFlow(false);
        a_srand(1);
    }
    void StartPlain()
    {
        plain.Start();
        a_srand(1);
    }
    void RunRoom()
    {
        CPipeFlowItemStorage& flow = *room->GetStorage();
        const aVector2 end(kEndX, kEndY);
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int step = 0; step < kStepsPerFrame; ++step) {
                flow.Step();
                benchmark::DoNotOptimize(flow.IsEndReached(end));
            }
            benchmark::DoNotOptimize(flow.IsStalled());
        }
    }
    void RunPlain()
    {
        for (int frame = 0; frame < kFrames; ++frame) {
            for (int step = 0; step < kStepsPerFrame; ++step) {
                plain.Step();
                benchmark::DoNotOptimize(plain.EndReached());
            }
            benchmark::DoNotOptimize(plain.Stalled());
        }
    }

    // The section's picture's alphas.
    std::vector<uint8_t> Alphas(size_t section)
    {
        CSpyItem* hider = room->GetStorage()->GetItems()[section]->GetHider();
        aImage* image = pipeflow::ItemImage(*hider);
        aImage::LockInfo info;
        std::vector<uint8_t> alphas;
        if (!image->lock(info, nullptr, true))
            return alphas;
        for (int y = 0; y < info.rect.height; ++y)
            for (int x = 0; x < info.rect.width; ++x)
                alphas.push_back(uint8_t(info.GetColorAt(x, y) >> 24));
        image->unlock();
        return alphas;
    }
    static std::vector<uint8_t> Floats(const std::vector<uint8_t>& alphas)
    {
        std::vector<uint8_t> bytes(alphas.size() * 4);
        for (size_t i = 0; i < alphas.size(); ++i) {
            const float value = float(alphas[i]) * (1.f / 255.f);
            std::memcpy(&bytes[i * 4], &value, 4);
        }
        return bytes;
    }

    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CPipeFlow* room = nullptr;
    PlainFlow plain;
    std::vector<std::vector<uint8_t>> floats;

private:
    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Three sections of 845 x 200 one under the other, each a hider (opaque on the pipes), walls
    // (opaque two pixels round them) and the water; the valves' sides and pictures; start, end.
    static void Write(const std::filesystem::path& files)
    {
        std::string list;
        std::string layouts;
        std::string items;
        const auto picture = [&](const std::string& name, uint32_t w, uint32_t h,
                                 const std::vector<uint32_t>& pixels, int x, int y) {
            WriteFile(files / (name + ".png"), vexo_test::makePng(w, h, pixels));
            list += name + ".png 8888 8888\n";
            layouts += name + " {X=" + std::to_string(x) + ", Y=" + std::to_string(y) + "}\n";
        };
        for (int n = 1; n <= 3; ++n) {
            const int top = kTop + (n - 1) * kSectionH;
            std::vector<uint32_t> hider(size_t(kRoomW) * kSectionH);
            std::vector<uint32_t> walls(hider.size());
            for (int y = 0; y < kSectionH; ++y)
                for (int x = 0; x < kRoomW; ++x) {
                    const size_t at = size_t(y) * kRoomW + size_t(x);
                    const bool in = InPipe(x, y + top);
                    hider[at] = in ? 0xFF5C626Eu : 0u;
                    walls[at] = !in && NearPipe(x, y + top, 2) ? 0xFFA4AAB6u : 0u;
                }
            const std::string s = std::to_string(n);
            picture("slush" + s, kRoomW, kSectionH,
                std::vector<uint32_t>(hider.size(), 0xFF2E96DEu), 0, top);
            picture("hider" + s, kRoomW, kSectionH, hider, 0, top);
            picture("walls" + s, kRoomW, kSectionH, walls, 0, top);
            items += "[#N_SLUSH" + s + "]\nObject=slush" + s + "\n[#N_SLUSH_HIDER" + s
                + "]\nObject=hider" + s + "\n[#N_WALLS" + s + "]\nObject=walls" + s + "\n";
        }
        for (const Side& side : kSides) {
            std::string object = side.item;
            for (char& c : object)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            const Box& b = side.box;
            picture(object, uint32_t(b.x1 - b.x0), uint32_t(b.y1 - b.y0),
                std::vector<uint32_t>(size_t(b.x1 - b.x0) * size_t(b.y1 - b.y0), 0u), b.x0, b.y0);
            items += "[" + std::string(side.item) + "]\nObject=" + object + "\nVisible=0\n";
        }
        for (const char* state : { "lock1_state1", "lock1_state2", "lock2_state1" }) {
            picture(state, 32, 32, std::vector<uint32_t>(32 * 32, 0xFFD6AA48u), 0, 0);
            std::string item = std::string("#N_") + state;
            for (char& c : item)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            items += "[" + item + "]\nObject=" + state + "\n";
        }
        picture("start", 2, 2, std::vector<uint32_t>(4, 0u), int(kStartX), int(kStartY));
        picture("end", 2, 2, std::vector<uint32_t>(4, 0u), int(kEndX), int(kEndY));
        items += "[N_START]\nObject=start\nVisible=0\n[N_END]\nObject=end\nVisible=0\n";
        WriteFile(files / "_images.list", list);
        WriteFile(files / "layouts.list", layouts);
        WriteFile(files / "items.ini", items);
        WriteFile(files / "room.ini",
            "[Room]\nRoomSize=845 768\n[PuzzleData]\nFlowSpeed = 600\nFlowSpeedSolving = 1200\n"
            "[Lock1]\nLocked = up\nStateItem = #N_LOCK1_STATE1\n"
            "[Lock2]\nLocked = open\nStateItem = #N_LOCK2_STATE1\n");
    }

    // The plain arrays, read from the room as it stands after its reset.
    void MakePlain()
    {
        for (const auto& item : room->GetStorage()->GetItems()) {
            PlainSection s;
            s.number = item->GetNumber();
            const aRect hider = pipeflow::ItemRect(*item->GetHider());
            const aRect walls = pipeflow::ItemRect(*item->GetWalls());
            s.x = hider.x;
            s.y = hider.y;
            s.w = hider.width;
            s.h = hider.height;
            s.wx = walls.x;
            s.wy = walls.y;
            s.ww = walls.width;
            s.wh = walls.height;
            s.backup = Alphas(size_t(s.number - 1));
            aImage* image = pipeflow::ItemImage(*item->GetWalls());
            aImage::LockInfo info;
            image->lock(info, nullptr, true);
            for (int y = 0; y < info.rect.height; ++y)
                for (int x = 0; x < info.rect.width; ++x)
                    s.walls.push_back(uint8_t(info.GetColorAt(x, y) >> 24));
            image->unlock();
            plain.sections.push_back(std::move(s));
        }
        for (const auto& lock : room->GetLocks()->GetLocks()) {
            std::vector<PlainSide>& sides = plain.locks.emplace_back();
            const std::vector<CPipeLock::Area> areas = lock->Areas();
            for (size_t i = 0; i < areas.size(); ++i) {
                const CPipeLock::Area& a = areas[i];
                sides.push_back({ a.rect.x, a.rect.y, a.rect.width, a.rect.height, a.x, a.y,
                    a.width, a.height, lock->GetEntries()[i].closed });
            }
        }
    }
};

Bench& bench()
{
    return vexo_bench::sharedBench<Bench>();
}

void BM_PipeFlowSecond(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.StartRoom();
        state.ResumeTiming();
        b.RunRoom();
    }
}

void BM_PlainArraysSecond(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.StartPlain();
        state.ResumeTiming();
        b.RunPlain();
    }
}

void BM_PipeFlowSave(benchmark::State& state)
{
    Bench& b = bench();
    SaveLoadSystem system;
    aByteWriter out;
    for (auto _ : state) {
        out.truncate(0);
        b.room->SaveSelf(system, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}

void BM_RleCompressFloats(benchmark::State& state)
{
    Bench& b = bench();
    aByteWriter out;
    for (auto _ : state) {
        out.truncate(0);
        for (const std::vector<uint8_t>& block : b.floats) {
            const size_t begin = out.size();
            out.writeBytes(block.data(), block.size());
            RleCompress(out, begin);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}

} // namespace

BENCHMARK(BM_PipeFlowSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainArraysSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeFlowSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RleCompressFloats)->Unit(benchmark::kMillisecond);

VEXO_BENCH_MAIN({ { "BM_PipeFlowSecond", vexo_bench::kFrameMs, "a frame of 24 flow steps", 25 },
                    { "BM_PipeFlowSave", vexo_bench::kSaveAndExitMs,
                        "save and exit, of which the room's record is part" } },
    { { "BM_PipeFlowSecond", "BM_PlainArraysSecond" },
        { "BM_PipeFlowSave", "BM_RleCompressFloats", "the reference runs the same RleCompress" } })
