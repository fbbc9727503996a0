// A zoom pulse of 500 picture items (cAnimateItems::Update: the curve, SetZoom about the pivot's
// centre through the room's screen adapter, the restore at the end and a new Start), against
// setting the same zooms and positions on the same items directly, recorded from one whole pulse
// beforehand. The room stands where the game shows rooms (x = 1024 − 845) at a scale of 0.9, so
// every place goes through the adapter's conversions. Runs on the offscreen video driver unless
// the user chose another one.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Puzzles/ItemsAsOne.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_resmanager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 500;
constexpr float kStep = 1.f / 60.f;
using Room = vexo_bench::PictureRoom;

class Bench : public vexo_bench::GraphicsBench {
public:
    // One item's zoom and place after a frame of the pulse, in screen units.
    struct Placement {
        CSpyItem* item;
        aVector2 zoom;
        aVector2 position;
    };

    Bench()
        : GraphicsBench("animate-items")
    {
        resources = std::make_unique<CResManager>();
        room = Room::open(*rooms, *resources, dir / "room", kItems);
        room->SetPosition(aVector2(1024.f - 845.f, 0.f), nullptr);
        room->SetScale(aVector2(0.9f, 0.9f), false);

        adapter = std::make_unique<CScrAdapterBase>(*room);
        pulse = std::make_unique<cAnimateItems>(*adapter);
        for (int i = 0; i < kItems; ++i)
            pulse->AddItem(room->GetItem("Item" + std::to_string(i)));
        pulse->Setup(1.f, 1.f, 1.2f, 1.f);

        // One whole pulse, frame by frame, as the reference will replay it.
        pulse->Start();
        while (pulse->IsRunning()) {
            pulse->Update(kStep);
            std::vector<Placement>& frame = frames.emplace_back();
            frame.reserve(pulse->GetItems().size());
            for (CSpyItem* item : pulse->GetItems())
                frame.push_back({ item, item->GetZoom(), item->GetPosition() });
        }
        pulse->Start();
    }
    ~Bench() override
    {
        pulse.reset();
        adapter.reset();
        rooms.reset();
        resources.reset();
    }

    void pulseFrame()
    {
        pulse->Update(kStep);
        if (!pulse->IsRunning())
            pulse->Start();
    }
    void directFrame()
    {
        for (const Placement& p : frames[next])
            p.item->SetZoom(p.zoom, false, false);
        for (const Placement& p : frames[next])
            p.item->SetPosition(p.position, false);
        next = next + 1 < frames.size() ? next + 1 : 0;
    }

    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* room = nullptr;
    std::unique_ptr<CScrAdapterBase> adapter;
    std::unique_ptr<cAnimateItems> pulse;
    std::vector<std::vector<Placement>> frames;
    size_t next = 0;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void BM_AnimateItemsPulse(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state)
        b.pulseFrame();
    state.counters["items"] = double(b.pulse->GetItems().size());
    state.counters["frames_per_pulse"] = double(b.frames.size());
}

void BM_DirectZoomAndPlace(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state)
        b.directFrame();
    state.counters["items"] = double(b.frames.front().size());
}

} // namespace

BENCHMARK(BM_AnimateItemsPulse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectZoomAndPlace)->Unit(benchmark::kMicrosecond);

VEXO_BENCH_MAIN({ { "BM_AnimateItemsPulse", vexo_bench::kFrameMs, "a frame at 60 a second" } },
    { { "BM_AnimateItemsPulse", "BM_DirectZoomAndPlace" } })
