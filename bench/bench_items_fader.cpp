// cItemsFader::Update over 2,000 picture items that are fading (half out, half in, at rates of
// their own), against setting the same alphas on the same items with CSpyItem::SetAlpha directly,
// recorded from the fader beforehand. The fades are long, so none ends inside a cycle of
// recorded frames; both sides start the cycle again after its last frame, the fader's new fades
// added outside the timing, as they are no part of an update. Runs on the offscreen
// video driver unless the user chose another one.
#include "bench_graphics.h"
#include "bench_picture_room.h"
#include "bench_budget.h"

#include "Seekplay/Puzzles/ItemsFader.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_resmanager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 2000;
constexpr int kFrames = 300;
constexpr float kStep = 1.f / 60.f;
using Room = vexo_bench::PictureRoom;

class Bench : public vexo_bench::GraphicsBench {
public:
    Bench()
        : GraphicsBench("items-fader")
    {
        resources = std::make_unique<CResManager>();
        room = Room::open(*rooms, *resources, dir / "room", kItems);
        for (int i = 0; i < kItems; ++i)
            items.push_back(room->GetItem("Item" + std::to_string(i)));

        // One cycle, frame by frame, as the reference will replay it.
        restart();
        alphas.reserve(size_t(kFrames) * kItems);
        for (int f = 0; f < kFrames; ++f) {
            fader.Update(kStep);
            for (CSpyItem* item : items)
                alphas.push_back(item->GetAlpha());
        }
        restart();
    }
    ~Bench() override
    {
        fader.Clear();
        items.clear();
        rooms.reset();
        resources.reset();
    }

    // Every item from the start of its fade: even ones fade out from 1, odd ones in from 0.
    void restart()
    {
        for (int i = 0; i < kItems; ++i) {
            CSpyItem* item = items[size_t(i)];
            const bool out = i % 2 == 0;
            item->SetAlpha(1.f, true);
            item->SetVisible(out);
            fader.AddItem(item, out ? 1 : 0, 20.f + float(i % 7));
        }
        frame = 0;
    }

    // True when the cycle is over and the fades must be added again, which is no part of Update.
    bool faderFrame()
    {
        fader.Update(kStep);
        return ++frame == kFrames;
    }
    void directFrame()
    {
        const float* alpha = alphas.data() + size_t(next) * kItems;
        for (CSpyItem* item : items)
            item->SetAlpha(*alpha++, true);
        next = next + 1 < kFrames ? next + 1 : 0;
    }

    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* room = nullptr;
    std::vector<CSpyItem*> items;
    cItemsFader fader;
    std::vector<float> alphas; // kFrames × kItems
    int frame = 0;
    int next = 0;
};

void BM_ItemsFaderUpdate(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    for (auto _ : state)
        if (b.faderFrame()) {
            state.PauseTiming();
            b.restart();
            state.ResumeTiming();
        }
    state.counters["items"] = double(b.fader.GetCount());
}

void BM_DirectSetAlpha(benchmark::State& state)
{
    Bench& b = vexo_bench::sharedBench<Bench>();
    for (auto _ : state)
        b.directFrame();
    state.counters["items"] = double(b.items.size());
}

} // namespace

BENCHMARK(BM_ItemsFaderUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectSetAlpha)->Unit(benchmark::kMicrosecond);

// Repetitions interleaved: neither side gets the later, settled machine to itself.
int main(int argc, char** argv)
{
    return vexo_bench::runInterleaved(argc, argv,
        { { "BM_ItemsFaderUpdate", vexo_bench::kFrameMs, "a frame at 60 a second" } },
        { { "BM_ItemsFaderUpdate", "BM_DirectSetAlpha",
            "the reference sets the alphas with the same CSpyItem::SetAlpha" } });
}
