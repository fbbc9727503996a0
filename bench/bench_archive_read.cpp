// Reading a 20 MB archive member through the archive-aware file layer, against reading the same
// member with zziplib directly (archive directory opened once, as the layer's cache keeps it).
#include "bench_budget.h"

#include "../tests/support/zip_writer.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "util/a_random.h"

#include <zzip/zzip.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr size_t kMemberSize = 20u << 20;

// A folder with GameData.pak holding Images/big.bin: text-like data that deflates about 3:1.
struct Fixture {
    // The folder member's initializer runs before this body, although it is declared last, so the
    // path is ready here. It is joined straight to the file name and so has to end in a separator.
    Fixture()
    {
        // The fixed seed makes the same member in every run, so its packed size and decoding work
        // stay comparable between runs.
        a_srand(12345);
        std::string content(kMemberSize, '\0');
        for (char& c : content)
            c = static_cast<char>('a' + a_rand() % 8);
        const std::string zip = vexo_test::ZipWriter().add("Images/big.bin", content).bytes();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a benchmark opens the archive.
        std::ofstream(folder + "GameData.pak", std::ios::binary) << zip;
    }
    ~Fixture()
    {
        // The layer's cached archives are closed before their file is deleted, and the folder goes
        // last because it is removed only once empty.
        file_closeArchives();
        platform::removeFile(folder + "GameData.pak");
        platform::folders::removePrivateTempIfEmpty();
    }
    std::string folder = platform::folders::privateTemp();
};

Fixture& fixture()
{
    // Built on the first call and shared by both benchmarks, then destroyed at program exit, which
    // deletes the archive.
    static Fixture f;
    return f;
}

void BM_FileLayer(benchmark::State& state)
{
    aFileServer server(fixture().folder);
    for (auto _ : state) {
        // Starts at 0 in each iteration, so a size left by an earlier read can't pass the check
        // below.
        uint32_t size = 0;
        auto data = file_readFullAndMalloc("home:GameData/Images/big.bin", size);
        if (size != kMemberSize)
            state.SkipWithError("member not read");
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}

void BM_ZziplibDirect(benchmark::State& state)
{
    const std::string archive = fixture().folder + "GameData.pak";
    zzip_error_t error = ZZIP_NO_ERROR;
    // Opened once outside the timed loop, so an iteration pays for finding, inflating and copying
    // the member but not for reading the directory.
    ZZIP_DIR* dir = zzip_dir_open(archive.c_str(), &error);
    if (!dir) {
        state.SkipWithError("archive not opened");
        return;
    }
    for (auto _ : state) {
        ZZIP_FILE* file = zzip_file_open(dir, "Images/big.bin", ZZIP_CASELESS);
        ZZIP_STAT st{};
        zzip_file_stat(file, &st);
        // Plain new[] leaves the bytes unset, so no time goes into clearing 20 MB that the read
        // overwrites.
        std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(st.st_size)]);
        zzip_ssize_t done = 0;
        // One read may deliver less than asked, so the loop continues from done. An end or error
        // (n <= 0) leaves done short, which the size check reports.
        while (done < st.st_size) {
            const zzip_ssize_t n = zzip_file_read(file, data.get() + done, static_cast<zzip_size_t>(st.st_size - done));
            if (n <= 0)
                break;
            done += n;
        }
        zzip_file_close(file);
        if (static_cast<size_t>(done) != kMemberSize)
            state.SkipWithError("member not read");
        benchmark::DoNotOptimize(data.get());
    }
    zzip_dir_close(dir);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}

} // namespace

BENCHMARK(BM_FileLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZziplibDirect)->Unit(benchmark::kMillisecond);

// The 20 MB member is ten times a large file of the game's (the demo's largest is 350 KB).
VEXO_BENCH_MAIN({ { "BM_FileLayer", vexo_bench::kLoadingFrameMs,
                    "a frame of the loading screen, per 2 MB read", 10 } },
    { { "BM_FileLayer", "BM_ZziplibDirect" } })
