// The rooms in the game save: an investigation of 40 rooms of 200 items each saved through the
// save container with the rooms manager as its top entity (every room with its item manager,
// object manager and events manager as child records) and loaded back, against the container
// writing and reading the same records, names and payload bytes, as opaque blobs. The container's
// own work (the file, the checksum, the scrambling, the record index) is on both sides; the ratio
// is what the rooms' writing and checked reading of their fields adds.
#include "bench_budget.h"
#include "bench_rooms.h"

#include "Seekplay/Rooms/RoomsManager.h"
#include "kernel/a_file.h"
#include "kernel/a_saveload.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One record of the save as bytes: saves them and reads them back whole.
class BlobEntity : public SaveLoadEntity {
public:
    BlobEntity(std::string name, std::vector<uint8_t> payload)
        : SaveLoadEntity(std::move(name)), m_payload(std::move(payload)), m_loaded(m_payload.size())
    {
    }
    void SaveSelf(SaveLoadSystem&, aByteWriter& out) override
    {
        out.writeBytes(m_payload.data(), m_payload.size());
    }
    void LoadSelf(SaveLoadSystem&, aByteReader& in) override
    {
        if (in.remaining() == m_loaded.size())
            in.readBytes(m_loaded.data(), m_loaded.size());
        else
            in.fail();
    }
    bool Matches() const { return m_loaded == m_payload; }

private:
    std::vector<uint8_t> m_payload;
    std::vector<uint8_t> m_loaded;
};

// The records of a save file, in file order; empty when the file is not a whole save.
std::vector<BlobEntity> readRecords(const std::string& path)
{
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> file = file_readFullAndMalloc(path, size);
    if (!file || size < 12)
        return {};
    SaveLoadSystem::Scramble(file.get(), size);
    aByteReader in(file.get(), size - 4);
    in.skip(4); // kind
    const uint32_t count = in.readU32();
    std::vector<BlobEntity> records;
    for (uint32_t i = 0; i < count && !in.failed(); ++i) {
        std::string name = in.readString();
        const uint32_t length = in.readU32();
        const uint8_t* payload = in.take(length);
        if (!in.failed())
            records.emplace_back(std::move(name), std::vector<uint8_t>(payload, payload + length));
    }
    if (in.failed() || in.remaining() != 0)
        return {};
    return records;
}

class Bench : public vexo_bench::RoomsBench {
public:
    Bench() : RoomsBench("rooms-save")
    {
        vexo_bench::keepFreedMemory();
        rooms.SetContext(nullptr, nullptr);
        loadRooms(rooms);
        ready = roomsReady(rooms);
        savePath = (dir / "rooms.sav").string();
        blobPath = (dir / "blobs.sav").string();
        // The reference saves exactly what the rooms save.
        SaveLoadSystem system;
        system.BeginSave(savePath, kKind);
        system.SaveEntity(rooms);
        if (system.Finish())
            records = readRecords(savePath);
    }
    static constexpr int32_t kKind = 255;
    CRoomsManager rooms;
    bool ready = false;
    std::string savePath;
    std::string blobPath;
    std::vector<BlobEntity> records;
};

Bench& bench()
{
    static Bench* made = new Bench();
    return *made;
}

void BM_SaveLoadRooms(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the investigation's rooms were not all built");
        return;
    }
    SaveLoadSystem system;
    for (auto _ : state) {
        system.BeginSave(b.savePath, Bench::kKind);
        system.SaveEntity(b.rooms);
        bool ok = system.Finish();
        ok = system.Load(b.savePath, Bench::kKind) && ok;
        ok = system.LoadEntity(b.rooms) && ok;
        system.Finish();
        if (!ok)
            state.SkipWithError("rooms round trip failed");
    }
    state.counters["records"] = double(b.records.size());
    state.counters["bytes"] = double(std::filesystem::file_size(b.savePath));
}

void BM_SaveLoadBlobs(benchmark::State& state)
{
    Bench& b = bench();
    if (b.records.empty()) {
        state.SkipWithError("the rooms' save could not be read back");
        return;
    }
    SaveLoadSystem system;
    for (auto _ : state) {
        system.BeginSave(b.blobPath, Bench::kKind);
        for (BlobEntity& record : b.records)
            system.SaveEntity(record);
        bool ok = system.Finish();
        ok = system.Load(b.blobPath, Bench::kKind) && ok;
        for (BlobEntity& record : b.records)
            ok = system.LoadEntity(record) && ok;
        system.Finish();
        if (!ok)
            state.SkipWithError("blob round trip failed");
    }
    bool same = true;
    for (const BlobEntity& record : b.records)
        same = same && record.Matches();
    if (!same)
        state.SkipWithError("blobs came back changed");
    state.counters["records"] = double(b.records.size());
    state.counters["bytes"] = double(std::filesystem::file_size(b.blobPath));
}

} // namespace

BENCHMARK(BM_SaveLoadRooms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadBlobs)->Unit(benchmark::kMillisecond);

VEXO_BENCH_MAIN(
    { { "BM_SaveLoadRooms", vexo_bench::kSaveAndExitMs,
        "save and exit, of which the rooms' records are part (their load timed too)" } },
    { { "BM_SaveLoadRooms", "BM_SaveLoadBlobs", "the reference runs the same save container" } })
