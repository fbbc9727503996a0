// A frame of the flashlight reveal: CFlashlightReveal::Update over three registered 256 x 256
// pictures with the light moving four pixels a frame along a loop that crosses all three, each
// changed picture locked and handed back to the renderer; against a plain loop computing the same
// distances and writing the same words into raw arrays. Runs on the offscreen video driver unless
// the user chose another one.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Puzzles/FlashlightReveal.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_resmanager.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 256;
constexpr float kRadius = 70.f;
constexpr int kPoints = 200; // the loop of light positions, four pixels apart
// The top byte is not zero, so a pixel out of the light (0x00406080) differs from a lit one
// (0xC0406080).
constexpr uint32_t kColour = 0xC0406080u;

// Binary mode keeps the bytes of a PNG as they are; the stream is a temporary, so the file is
// closed before the next step reads it.
void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("flashlight")
    {
        resources = std::make_unique<CResManager>();
        const std::filesystem::path room = dir / "room";
        std::filesystem::create_directories(room);
        // Three pictures of their own: items of one picture would share a texture.
        for (const char* clue : { "clue1.png", "clue2.png", "clue3.png" })
            Write(room / clue, vexo_test::makeSolidPng(kSide, kSide, kColour));
        Write(room / "area.png", vexo_test::makeSolidPng(1024, 768, 0xFFFFFFFFu));
        Write(room / "_images.list",
            "clue1.png 8888 8888\nclue2.png 8888 8888\nclue3.png 8888 8888\n"
            "area.png 8888 8888\n");
        Write(room / "layouts.list",
            "area {Image=area, X=0, Y=0}\nclue1 {Image=clue1, X=100, Y=100}\n"
            "clue2 {Image=clue2, X=420, Y=100}\nclue3 {Image=clue3, X=260, Y=400}\n");
        Write(room / "items.ini",
            "[AREA]\nObject=area\n[CLUE1]\nObject=clue1\n[CLUE2]\nObject=clue2\n"
            "[CLUE3]\nObject=clue3\n");
        Write(room / "room.ini", "[Room]\nRoomSize=1024 768\n");
        resources->GetImageManager()->LoadList(
            (room / "_images.list").string(), vexo_bench::PictureRoom::kName);
        auto made = std::make_shared<CRoomBase>();
        // Taken before the move below, which leaves made empty; from then on the room is reached
        // through this plain pointer.
        base = made.get();
        base->Init(rooms.get(), nullptr, nullptr);
        rooms->AddRoom(std::move(made));
        vexo_bench::PictureRoom::start(*base, *resources, room.string() + "/");
        // The area picture lies at 0, 0 and has the size of the room, so every light position
        // falls on it: x runs from 210 to 570, y from 200 to 460.
        reveal.Init(base->GetItem("AREA"), kRadius);
        for (const char* name : { "CLUE1", "CLUE2", "CLUE3" }) {
            CSpyItem* item = base->GetItem(name);
            if (!item)
                std::abort();
            items.push_back(item);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            reveal.Add(items[i], 40);
            const CFlashlightReveal::SRevealImage* record = reveal.Find(items[i]->GetName());
            // rawFrame steps from row to row by kSide words, so a record with any other row length
            // would put its pixels in the wrong places; the run stops instead.
            if (!record || record->rowLength != uint32_t(kSide))
                std::abort();
            // The reference gets its own copy of the lit words, an output array of the same
            // length, and the position the reveal itself recorded, so both paths work from the
            // same input.
            raw.push_back(
                { *record->lit, std::vector<uint32_t>(record->lit->size()), record->x, record->y });
        }
        // A loop around the middle of the three pictures.
        for (int p = 0; p < kPoints; ++p) {
            // Point 0 is (570, 330), over clue2, point 50 (390, 460), over clue3, and point 100
            // (210, 330), over clue1. Point 200 would be point 0 again, so the wrap in the frame
            // methods makes no jump.
            const float angle = float(p) * 6.2831853f / float(kPoints);
            path[size_t(p)] = { 390.f + 180.f * std::cos(angle), 330.f + 130.f * std::sin(angle) };
        }
    }
    ~Bench() override
    {
        // The reveal and the item pointers go before the rooms they were taken from, and the rooms
        // before the resource manager; the base class then drops the graphics server.
        reveal = CFlashlightReveal();
        items.clear();
        rooms.reset();
        resources.reset();
    }

    void frame()
    {
        // The counter is kept between runs, and rawFrame has its own, so each path walks the whole
        // loop in order even when their repetitions alternate.
        const auto& [x, y] = path[size_t(step++ % kPoints)];
        reveal.Update(x, y, base->GetItemManager());
    }
    void rawFrame()
    {
        const auto& [mx, my] = path[size_t(rawStep++ % kPoints)];
        for (RawPicture& picture : raw)
            for (int r = 0; r < kSide; ++r) {
                const float dy = my - (float(r) + picture.y);
                // Index of the row's first word; inside this loop the name hides the member base,
                // the room.
                const size_t base = size_t(r) * kSide;
                for (int c = 0; c < kSide; ++c) {
                    const float dx = mx - (float(c) + picture.x);
                    // With the light at (570, 330) and a picture at (420, 100), row 230, column
                    // 150 is at distance 0 and keeps its word. Column 80 is exactly 70 away, which
                    // is not below kRadius, so its top byte is cleared.
                    const uint32_t lit = picture.lit[base + size_t(c)];
                    picture.shown[base + size_t(c)]
                        = std::sqrt(dx * dx + dy * dy) < kRadius ? lit : lit & 0x00FFFFFFu;
                }
            }
        // Makes the compiler assume the arrays are read here, so it cannot drop the writes to
        // shown.
        benchmark::ClobberMemory();
    }

    struct RawPicture {
        std::vector<uint32_t> lit;
        std::vector<uint32_t> shown;
        float x = 0.f;
        float y = 0.f;
    };

    std::unique_ptr<CResManager> resources;
    // Made by the initializer, so it exists before the constructor body creates the resource
    // manager.
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* base = nullptr;
    CFlashlightReveal reveal;
    std::vector<CSpyItem*> items;
    std::vector<RawPicture> raw;
    std::array<std::pair<float, float>, kPoints> path {};
    int step = 0;
    int rawStep = 0;
};

void BM_FlashlightFrame(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    for (auto _ : state)
        b.frame();
    state.counters["pictures"] = double(b.items.size());
}

void BM_RawRevealFrame(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    for (auto _ : state)
        b.rawFrame();
    state.counters["pictures"] = double(b.raw.size());
}

} // namespace

BENCHMARK(BM_FlashlightFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRevealFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Only the reveal is held to the frame budget; the raw loop serves as the base of the ratio.
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_FlashlightFrame", vexo_bench::kFrameMs, "a frame at 60 a second" } },
        { { "BM_FlashlightFrame", "BM_RawRevealFrame" } });
}
