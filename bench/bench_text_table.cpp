// Loading a 10,000-line text table against the bare cost of reading the same file and splitting
// it into lines, which every load pays first.
#include "bench_budget.h"

#include "kernel/a_file.h"
#include "kernel/a_locale.h"
#include "kernel/a_stringlist.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class TableFile {
public:
    TableFile()
    {
        m_dir = std::filesystem::temp_directory_path() / "vexo-bench-text-table";
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "Main.txt").string();
        std::ofstream out(m_path, std::ios::binary);
        out << "\xEF\xBB\xBF; generated table\r\n";
        // Keys in a scattered order, as real tables are not sorted; texts mix ASCII and Cyrillic.
        for (int i = 0; i < 10000; ++i) {
            const int n = (i * 7919) % 10000;
            out << "Room_" << n % 97 << "_Text_" << n << " = \"Line " << n
                << " \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, a \"quoted\" word\\nand a second line\"\r\n";
        }
    }
    ~TableFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
};

const TableFile& table()
{
    static const TableFile file;
    return file;
}

void BM_LoadTextTable(benchmark::State& state)
{
    const std::string& path = table().path();
    for (auto _ : state) {
        auto server = std::make_unique<aLocaleServer>();
        server->Load(path, "");
        benchmark::DoNotOptimize(server->Find("Room_0_Text_0", ""));
        // Releasing the table is not part of loading it.
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTextTable)->Unit(benchmark::kMillisecond);

void BM_ReadAndSplitLines(benchmark::State& state)
{
    const std::string& path = table().path();
    for (auto _ : state) {
        uint32_t size = 0;
        const auto data = file_readFullAndMalloc(path, size);
        aStringList lines;
        lines.SetText(reinterpret_cast<const char*>(data.get()), size);
        benchmark::DoNotOptimize(lines.GetLines().data());
    }
}
BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

} // namespace

VEXO_BENCH_MAIN({ { "BM_LoadTextTable", vexo_bench::kLoadingFrameMs,
                    "a frame of the loading screen, within which it is done" } },
    { { "BM_LoadTextTable", "BM_ReadAndSplitLines" } })
