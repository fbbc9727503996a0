// The game save: save-and-exit and continue of a case of 40 rooms of 150 items each. The play
// controller's record and the case's record tree (the personages manager, every room with its
// item, object and events records, the rooms manager, the case's events, the case's own record)
// are written through the save container to the file and read back from it, as save-and-exit and
// continue do, against one plain write and read of the same file's bytes (wall and CPU judged);
// and, shown for comparison, against the same write without the flush to the disk.
#include "bench_budget.h"
#include "bench_files.h"
#include "bench_rooms.h"

#include "Seekplay/PersonagesManager.h"
#include "Seekplay/SpyMain.h"
#include "kernel/a_file.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItemsPerRoom = 150;
constexpr int32_t kKind = CSpyMain::kSaveKind;

class Bench : public vexo_bench::RoomsBench {
public:
    Bench()
        : RoomsBench("game-save", kItemsPerRoom)
    {
        vexo_bench::keepFreedMemory();
        rooms.SetContext(&personages, nullptr);
        loadRooms(rooms);
        ready = roomsReady(rooms);
        // The case wired to its rooms and paused under the in-game menu in its first room, as
        // save-and-exit finds it.
        investigation.OneTimeInit(nullptr, &rooms, &personages);
        SaveLoadSystem system;
        aByteWriter own;
        investigation.SaveSelf(system, own);
        std::vector<uint8_t> paused(own.data(), own.data() + own.size());
        aByteWriter head;
        head.writeI32(CInvestigation::kPaused);
        head.writeI32(CInvestigation::kPlayRoom);
        head.writeString(""); // map location
        head.writeString(names.front()); // current room
        paused.erase(paused.begin(), paused.begin() + 10); // the same four fields, both empty
        paused.insert(paused.begin(), head.data(), head.data() + head.size());
        aByteReader in(paused.data(), paused.size());
        investigation.LoadSelf(system, in);
        ready = ready && !in.failed() && investigation.GetState() == CInvestigation::kPaused
            && investigation.GetCurrentRoom();

        path = (dir / "game.sav").string();
        plainPath = (dir / "plain.sav").string();
        if (ready && save()) {
            uint32_t size = 0;
            std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(path, size);
            if (data)
                bytes.assign(data.get(), data.get() + size);
        }
    }

    bool save()
    {
        saves.BeginSave(path, kKind);
        saves.SaveEntity(controller);
        saves.SaveEntity(investigation);
        return saves.Finish();
    }
    bool load()
    {
        bool ok = saves.Load(path, kKind);
        ok = saves.LoadEntity(controller) && ok;
        ok = saves.LoadEntity(investigation) && ok;
        saves.Finish();
        return ok;
    }

    CPersonagesManager personages;
    CRoomsManager rooms;
    CSpyMain controller; // its "<SpyMain>" record
    SaveLoadSystem saves;
    bool ready = false;
    std::string path;
    std::string plainPath;
    std::vector<uint8_t> bytes;
};

Bench& bench()
{
    static Bench* made = new Bench();
    return *made;
}

void BM_SaveAndContinue(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready || b.bytes.empty()) {
        state.SkipWithError("the case's rooms were not all built or not saved");
        return;
    }
    for (auto _ : state) {
        const bool ok = b.save() && b.load();
        if (!ok || b.investigation.GetState() != CInvestigation::kPaused)
            state.SkipWithError("save and continue failed");
    }
    state.counters["bytes"] = double(b.bytes.size());
}

template <bool kFlushed>
void plainWriteRead(benchmark::State& state)
{
    Bench& b = bench();
    if (b.bytes.empty()) {
        state.SkipWithError("no save to copy");
        return;
    }
    for (auto _ : state) {
        bool ok = kFlushed ? file_write(b.plainPath, b.bytes.data(), b.bytes.size())
                           : vexo_bench::writeUnflushed(b.plainPath, b.bytes.data(), b.bytes.size());
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(b.plainPath, size);
        ok = ok && data && size == b.bytes.size();
        benchmark::DoNotOptimize(data.get());
        if (!ok)
            state.SkipWithError("plain write and read failed");
    }
    state.counters["bytes"] = double(b.bytes.size());
}

void BM_PlainWriteRead(benchmark::State& state)
{
    plainWriteRead<true>(state);
}

void BM_UnflushedWriteRead(benchmark::State& state)
{
    plainWriteRead<false>(state);
}

} // namespace

BENCHMARK(BM_SaveAndContinue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnflushedWriteRead)->Unit(benchmark::kMillisecond);

// Every save is flushed to the disk before it replaces the old one, and so is the first reference:
// its ratio watches what the container and the records add to moving the bytes. The unflushed
// write is shown beside it: on a virtual disk the flush alone costs more CPU than the copies.
VEXO_BENCH_MAIN({ { "BM_SaveAndContinue", vexo_bench::kSaveAndExitMs,
                    "save and exit of the case (the continue after it timed too)" } },
    { { "BM_SaveAndContinue", "BM_PlainWriteRead" },
        { "BM_SaveAndContinue", "BM_UnflushedWriteRead",
            "the reference does not flush: shown for comparison" } })
