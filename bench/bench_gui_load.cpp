// Loading a 2,000-widget layout file through the GUI server against the bare cost of reading and
// tokenising the same file with the script preprocessor, which every load pays first.
#include "bench_budget.h"

#include "gui/a_guiserver.h"
#include "kernel/a_scriptloader.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class LayoutFile {
public:
    LayoutFile()
    {
        m_dir = std::filesystem::temp_directory_path() / "vexo-bench-gui-load";
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "screens.agui").string();
        std::ofstream out(m_path, std::ios::binary);
        out << "; generated layout\r\n#define ROW 24\r\n";
        for (int t = 0; t < 20; ++t)
            out << "template Look" << t << "\r\n{\r\n    Alpha 0.9\r\n    HorizontalAlign center\r\n"
                << "    Cursor hand\r\n}\r\n";
        // 100 panels of 19 children each: 2,000 widgets.
        for (int p = 0; p < 100; ++p) {
            out << "widget Panel" << p << " <Look" << p % 20 << ">\r\n{\r\n    AreaRect 0 0 400 $ROW$0\r\n";
            for (int c = 0; c < 19; ++c)
                out << "    widget Item" << p << "_" << c << " <Look" << c % 20 << ">\r\n    {\r\n"
                    << "        AreaRect 10 " << c * 24 << " 380 $ROW$\r\n        Tag " << c << "\r\n"
                    << "        Text Item    number " << c << "\r\n        Visible 1\r\n    }\r\n";
            out << "}\r\n";
        }
    }
    ~LayoutFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
};

const LayoutFile& layout()
{
    static const LayoutFile file;
    return file;
}

// The preprocessor alone: every line read, expanded and tokenised, the sections reported to
// callbacks that keep nothing.
class TokenCounter : public aScriptLoader {
public:
    size_t tokens = 0;

protected:
    void* OnSectionBegin(void*, const Tokens& t) override
    {
        tokens += t.size();
        return this;
    }
    void OnSectionEnd(void*) override {}
    void OnKey(void*, const Tokens& t) override { tokens += t.size(); }
};

void BM_LoadLayout(benchmark::State& state)
{
    for (auto _ : state) {
        auto server = std::make_unique<GUI::Server>(nullptr, nullptr);
        server->Load(layout().path());
        benchmark::DoNotOptimize(server->GetRoot());
        // Tearing the tree down is not part of loading it.
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLayout)->Unit(benchmark::kMillisecond);

void BM_TokeniseLayout(benchmark::State& state)
{
    for (auto _ : state) {
        TokenCounter counter;
        counter.Load(layout().path());
        benchmark::DoNotOptimize(counter.tokens);
    }
}
BENCHMARK(BM_TokeniseLayout)->Unit(benchmark::kMillisecond);

} // namespace

VEXO_BENCH_MAIN({ { "BM_LoadLayout", vexo_bench::kLoadingFrameMs,
                    "a frame of the loading screen, within which it is done" } },
    { { "BM_LoadLayout", "BM_TokeniseLayout", "the reference runs the same script reader" } })
