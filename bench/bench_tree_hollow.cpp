// The tree hollow's flashlight moving one pixel: the room's frame with the flashlight on the
// cursor and the mouse one pixel on from the last frame, over an 845 x 768 overlay with a
// 200 x 200 mask (the old hole closed, the new one opened); against a plain loop over the same
// pixels on raw arrays. Runs on the offscreen video driver unless the user chose another one.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/Rooms/TreeHollow.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 845;
constexpr int kHeight = 768;
constexpr int kMask = 200;
constexpr uint32_t kDark = 0xF0101820u;
constexpr float kStep = 0.04f;

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("tree-hollow")
    {
        input = new aInputServer(); // the application owns it
        resources = std::make_unique<CResManager>();
        const std::filesystem::path room = dir / "room";
        std::filesystem::create_directories(room);
        Write(room / "hider.png", vexo_test::makeSolidPng(kWidth, kHeight, kDark));
        // A round light fading at its rim, as the demo's.
        std::vector<uint32_t> mask(size_t(kMask) * kMask);
        for (int y = 0; y < kMask; ++y)
            for (int x = 0; x < kMask; ++x) {
                const double d = std::hypot(x + 0.5 - kMask / 2.0, y + 0.5 - kMask / 2.0);
                const double a = std::clamp((kMask / 2.0 - d) / 12.0, 0.0, 1.0);
                mask[size_t(y) * kMask + size_t(x)] = (uint32_t(a * 255.0) << 24) | 0xFFFFFFu;
            }
        Write(room / "mask.png", vexo_test::makePng(kMask, kMask, mask));
        Write(room / "flash.png", vexo_test::makeSolidPng(10, 10, 0xFF808080u));
        Write(room / "_images.list",
            "hider.png 8888 8888\nmask.png 8888 8888\nflash.png 8888 8888\n");
        Write(room / "layouts.list",
            "flash {Image=flash, X=0, Y=0}\nhider {Image=hider, X=0, Y=0, AlphaClick=255}\n"
            "mask {Image=mask, X=0, Y=0, AlphaClick=255}\n");
        Write(room / "items.ini",
            "[FLASH]\nObject=flash\nCursorHotSpot = 5 5\n[HIDER]\nObject=hider\n"
            "[FLASH_MASK]\nObject=mask\nVisible=0\n");
        Write(room / "room.ini", "[Room]\nRoomSize=845 768\n");
        resources->GetImageManager()->LoadList(
            (room / "_images.list").string(), vexo_bench::PictureRoom::kName);
        auto made = std::make_shared<CTreeHollow>();
        hollow = made.get();
        hollow->Init(rooms.get(), nullptr, nullptr);
        rooms->AddRoom(std::move(made));
        vexo_bench::PictureRoom::start(*hollow, *resources, room.string() + "/");
        CSpyItem* flash = hollow->GetItem("FLASH");
        if (!hollow->GetOverlay() || !flash)
            std::abort();
        flash->SetInInventory(true);
        hollow->SetItemOnCursor(flash, nullptr, nullptr);
        input->SetMousePos(x, y);
        hollow->Update(kStep, false);
        if (hollow->GetLightRect().width != kMask)
            std::abort();

        // The reference: the same overlay and mask as raw arrays.
        overlay.assign(size_t(kWidth) * kHeight, kDark);
        rawMask = mask;
        rawHole = hollow->GetLightRect();
        holeBase = 0xF0u;
    }
    ~Bench() override
    {
        rooms.reset();
        resources.reset();
        app->DeleteInputServer();
    }

    // The flashlight one pixel on, to and fro across the room.
    int nextX(int& at, int& way)
    {
        if (at + way < 200 || at + way > 600)
            way = -way;
        at += way;
        return at;
    }
    void frame()
    {
        input->SetMousePos(nextX(x, way), y);
        hollow->Update(kStep, false);
    }
    void rawFrame()
    {
        const int mx = nextX(rawX, rawWay);
        // The old hole closed: every pixel not at the resting alpha.
        for (int py = rawHole.y; py < rawHole.y + rawHole.height; ++py) {
            uint32_t* row = overlay.data() + size_t(py) * kWidth;
            for (int px = rawHole.x; px < rawHole.x + rawHole.width; ++px)
                if ((row[px] >> 24) != holeBase)
                    row[px] = (row[px] & 0x00FFFFFFu) | (holeBase << 24);
        }
        // The new one opened where the mask is not transparent.
        const int left = mx - kMask / 2;
        const int top = y - kMask / 2;
        for (int py = 0; py < kMask; ++py) {
            uint32_t* row = overlay.data() + size_t(top + py) * kWidth + size_t(left);
            const uint32_t* maskRow = rawMask.data() + size_t(py) * kMask;
            for (int px = 0; px < kMask; ++px) {
                const uint32_t m = maskRow[px] >> 24;
                if (m == 0)
                    continue;
                const uint32_t a = row[px] >> 24;
                row[px] = (row[px] & 0x00FFFFFFu) | ((a > m ? a - m : 0) << 24);
            }
        }
        rawHole = aRect(int16_t(left), int16_t(top), kMask, kMask);
        benchmark::ClobberMemory();
    }

    aInputServer* input = nullptr;
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CTreeHollow* hollow = nullptr;
    std::vector<uint32_t> overlay;
    std::vector<uint32_t> rawMask;
    aRect rawHole;
    uint32_t holeBase = 0;
    int x = 400;
    int y = 380;
    int way = 1;
    int rawX = 400;
    int rawWay = 1;
};

void BM_TreeHollowMove(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    for (auto _ : state)
        b.frame();
    state.counters["hole"] = double(b.hollow->GetLightRect().width);
}

void BM_RawHoleMove(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    for (auto _ : state)
        b.rawFrame();
    state.counters["hole"] = double(b.rawHole.width);
}

} // namespace

BENCHMARK(BM_TreeHollowMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawHoleMove)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_TreeHollowMove", vexo_bench::kFrameMs, "a frame at 60 a second" } },
        { { "BM_TreeHollowMove", "BM_RawHoleMove" } });
}
