// Building a large room's scene objects from layouts.list and objects.ini, against reading the same
// two files through the line list and the INI reader alone: merging the description must cost
// little more than the reading it needs, however many objects the room has.
//
// The room: 2,000 rectangles in layouts.list; objects.ini overrides keys of every tenth, places
// every fiftieth of its own sections after a layout object and adds objects of its own.
#include "bench_ratio.h"

#include "Seekplay/SpyObjManager.h"
#include "kernel/a_options.h"
#include "kernel/a_stringlist.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kObjects = 2000;

std::string objectName(int i)
{
    return "obj" + std::to_string(i);
}

std::string makeLayouts()
{
    std::string text;
    for (int i = 0; i < kObjects; ++i)
        text += "@" + objectName(i) + " {X=" + std::to_string(i % 800)
            + ", Y=" + std::to_string(i % 600) + ", Width=20, Height=20}\n";
    return text;
}

std::string makeObjects()
{
    std::string text;
    for (int i = 0; i < kObjects; i += 10)
        text += "[" + objectName(i) + "]\nColor=ff808080\nZoomX=1.5\nAlphaClick=0\n";
    for (int i = 0; i < 200; ++i) {
        text += "[extra" + std::to_string(i) + "]\nClass=object\nX=1\nY=2\nWidth=5\nHeight=5\n";
        if (i % 4 == 0)
            text += "PrevObject=" + objectName(i * 10 + 3) + "\n";
    }
    return text;
}

// The room's folder, written once and removed at exit.
const std::string& roomFolder()
{
    static const std::string folder = [] {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vexo-bench-objects-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::ofstream(pattern + "/layouts.list", std::ios::binary) << makeLayouts();
        std::ofstream(pattern + "/objects.ini", std::ios::binary) << makeObjects();
        static const std::string root = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        });
        return pattern + "/";
    }();
    return folder;
}

void BM_ReadObjectFiles(benchmark::State& state)
{
    const std::string& room = roomFolder();
    for (auto _ : state) {
        aStringList layouts(room + "layouts.list");
        aOptionsFile objects(room + "objects.ini");
        benchmark::DoNotOptimize(layouts.GetCount());
        benchmark::DoNotOptimize(objects.IsEnd());
    }
}
BENCHMARK(BM_ReadObjectFiles)->Unit(benchmark::kMillisecond);

void BM_CreateRoomObjects(benchmark::State& state)
{
    const std::string& room = roomFolder();
    for (auto _ : state) {
        CSpyObjManager objects;
        objects.CreateObjects(room + "objects.ini", room + "layouts.list", "BenchRoom", room);
        benchmark::DoNotOptimize(objects.GetCount());
    }
}
BENCHMARK(BM_CreateRoomObjects)->Unit(benchmark::kMillisecond);

} // namespace

VEXO_BENCH_MAIN({ "BM_CreateRoomObjects", "BM_ReadObjectFiles", 3.0 })
