// Loading an investigation's rooms: the rooms manager making the 40 rooms of the case's room list
// by class key (LoadInvestigation), the loading of their queued lists (empty here), the building
// of their 200 items each (AfterLoadInitRooms) and their reset (ResetRooms), against reading the
// same room.ini, items.ini, objects.ini and layouts.list files through aOptionsFile and
// aStringList alone. Both sides free what they made inside the timed loop: the subject's manager
// is destroyed with its rooms, the reference's readers with their lines.
#include "bench_budget.h"
#include "bench_rooms.h"

#include "Seekplay/Rooms/RoomsManager.h"
#include "kernel/a_options.h"
#include "kernel/a_stringlist.h"

#include <string>

namespace {

vexo_bench::RoomsBench& bench()
{
    static vexo_bench::RoomsBench* made = [] {
        vexo_bench::keepFreedMemory();
        return new vexo_bench::RoomsBench("rooms-load");
    }();
    return *made;
}

void BM_LoadRooms(benchmark::State& state)
{
    vexo_bench::RoomsBench& b = bench();
    bool ready = true;
    for (auto _ : state) {
        CRoomsManager rooms;
        rooms.SetContext(nullptr, nullptr);
        b.loadRooms(rooms);
        ready = ready && b.roomsReady(rooms);
    }
    if (!ready)
        state.SkipWithError("the investigation's rooms were not all built");
    state.counters["rooms"] = double(vexo_bench::RoomsBench::kRooms);
}

void BM_ReadRoomFiles(benchmark::State& state)
{
    const vexo_bench::RoomsBench& b = bench();
    size_t lines = 0;
    for (auto _ : state) {
        for (const vexo_bench::RoomsBench::RoomFiles& room : b.files) {
            aOptionsFile roomIni(room.roomIni);
            aOptionsFile items(room.items);
            aOptionsFile objects(room.objects);
            aStringList layouts(room.layouts);
            benchmark::DoNotOptimize(roomIni.IsEnd());
            benchmark::DoNotOptimize(items.IsEnd());
            benchmark::DoNotOptimize(objects.IsEnd());
            lines += layouts.GetCount();
        }
    }
    if (lines != size_t(state.iterations()) * b.files.size() * vexo_bench::RoomsBench::kItems)
        state.SkipWithError("the layouts were not all read");
    state.counters["rooms"] = double(b.files.size());
}

} // namespace

BENCHMARK(BM_LoadRooms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRoomFiles)->Unit(benchmark::kMillisecond);

VEXO_BENCH_MAIN({ { "BM_LoadRooms", vexo_bench::kLoadingFrameMs,
                    "a frame of the loading screen, within which it is done" } },
    { { "BM_LoadRooms", "BM_ReadRoomFiles",
        "the reference parses with the same aStringList and aOptionsFile the rooms read "
        "through" } })
