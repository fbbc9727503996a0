// The save container against a plain file round trip of the same bytes: a 5 MB save of a few
// entities with large payloads, written through the container and loaded back, compared with
// writing one 5 MB buffer to a file and reading it back through the same file functions (wall and
// CPU judged); and, shown for comparison, with the same write without the flush to the disk.
#include "bench_budget.h"
#include "bench_files.h"

#include "kernel/a_file.h"
#include "kernel/a_saveload.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr size_t kEntities = 5;
constexpr size_t kPayloadSize = 1024 * 1024;

class PayloadEntity : public SaveLoadEntity {
public:
    PayloadEntity(const std::string& name, std::vector<uint8_t> payload)
        : SaveLoadEntity(name), m_payload(std::move(payload)), m_loaded(m_payload.size())
    {
    }
    void SaveSelf(SaveLoadSystem&, aByteWriter& out) override
    {
        out.writeU32(static_cast<uint32_t>(m_payload.size()));
        out.writeBytes(m_payload.data(), m_payload.size());
    }
    void LoadSelf(SaveLoadSystem&, aByteReader& in) override
    {
        const uint32_t size = in.readU32();
        if (size == m_loaded.size())
            in.readBytes(m_loaded.data(), size);
    }

private:
    std::vector<uint8_t> m_payload;
    std::vector<uint8_t> m_loaded;
};

// A private folder for the run's files, removed at exit.
const std::string& benchFolder()
{
    // Never destroyed, so the exit handler that removes the folder still has its name.
    static const std::string* folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vexo-bench-save-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(benchFolder(), ec);
        });
        return new std::string(pattern + "/");
    }();
    return *folder;
}

std::vector<uint8_t> makePayload(size_t seed)
{
    std::vector<uint8_t> bytes(kPayloadSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + seed * 7 + (i >> 10));
    return bytes;
}

void BM_SaveAndLoad(benchmark::State& state)
{
    std::vector<PayloadEntity> entities;
    for (size_t i = 0; i < kEntities; ++i)
        entities.emplace_back("<Entity" + std::to_string(i) + ">", makePayload(i));
    const std::string path = benchFolder() + "game.sav";
    SaveLoadSystem system;
    for (auto _ : state) {
        system.BeginSave(path, 255);
        for (PayloadEntity& e : entities)
            system.SaveEntity(e);
        bool ok = system.Finish();
        ok = system.Load(path, 255) && ok;
        for (PayloadEntity& e : entities)
            ok = system.LoadEntity(e) && ok;
        system.Finish();
        if (!ok)
            state.SkipWithError("save round trip failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntities * kPayloadSize));
}

// The reference's bytes: the payloads one after the other.
std::vector<uint8_t> plainBuffer()
{
    std::vector<uint8_t> buffer;
    for (size_t i = 0; i < kEntities; ++i) {
        const std::vector<uint8_t> payload = makePayload(i);
        buffer.insert(buffer.end(), payload.begin(), payload.end());
    }
    return buffer;
}

template <bool kFlushed>
void plainWriteAndRead(benchmark::State& state, const char* name)
{
    const std::vector<uint8_t> buffer = plainBuffer();
    const std::string path = benchFolder() + name;
    for (auto _ : state) {
        bool ok = kFlushed ? file_write(path, buffer.data(), buffer.size())
                           : vexo_bench::writeUnflushed(path, buffer.data(), buffer.size());
        uint32_t size = 0;
        const auto back = file_readFullAndMalloc(path, size);
        benchmark::DoNotOptimize(back.get());
        if (!ok || size != buffer.size())
            state.SkipWithError("plain round trip failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

void BM_PlainWriteAndRead(benchmark::State& state)
{
    plainWriteAndRead<true>(state, "plain.bin");
}

void BM_UnflushedWriteAndRead(benchmark::State& state)
{
    plainWriteAndRead<false>(state, "unflushed.bin");
}

} // namespace

BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnflushedWriteAndRead)->Unit(benchmark::kMillisecond);

// Every save is flushed to the disk before it replaces the old one, and so is the first reference:
// its ratio watches what the container and the records add to moving the bytes. The unflushed
// write is shown beside it: on a virtual disk the flush alone costs more CPU than the copies.
VEXO_BENCH_MAIN({ { "BM_SaveAndLoad", vexo_bench::kSaveAndExitMs,
                    "save and exit of a 5 MB save, flush included (the load back timed too)" } },
    { { "BM_SaveAndLoad", "BM_PlainWriteAndRead" },
        { "BM_SaveAndLoad", "BM_UnflushedWriteAndRead",
            "the reference does not flush: shown for comparison" } })
