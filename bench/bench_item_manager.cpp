// Building a large room's scene objects and items from its four files (layouts.list, objects.ini,
// items.ini, items_ext.ini), against reading the same four files through the line list and the
// INI reader alone: the merge rules must cost little more than the reading they need.
//
// The room: 2,000 plain rectangles; items.ini names most of them one section each, some in
// groups of four, some with hover objects, and adds sections without objects; items_ext.ini
// overrides a share of the sections and adds items of its own.
#include "bench_ratio.h"

#include "Seekplay/SpyItemManager.h"
#include "kernel/a_options.h"
#include "kernel/a_stringlist.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kObjects = 2000;

struct RoomFolder {
    std::string data;
    std::string ext;
};

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string objectName(int i)
{
    return "obj" + std::to_string(i);
}

std::string makeLayouts()
{
    std::string text;
    for (int i = 0; i < kObjects; ++i)
        text += "@" + objectName(i) + " {X=" + std::to_string(i % 800) + ", Y="
            + std::to_string(i % 600) + ", Width=20, Height=20}\n";
    return text;
}

std::string makeObjects()
{
    std::string text;
    for (int i = 0; i < kObjects; i += 10)
        text += "[" + objectName(i) + "]\nColor=ff808080\nZoomX=1.5\n";
    return text;
}

std::string makeItems()
{
    std::string text;
    for (int i = 0; i < kObjects;) {
        const std::string section = "[Item" + std::to_string(i) + "]\n";
        if (i % 50 == 0) {
            // A group of four objects.
            text += section + "Object=" + objectName(i) + ", " + objectName(i + 1) + ", "
                + objectName(i + 2) + ", " + objectName(i + 3) + "\nDiffLevel=2\nGroup=G"
                + std::to_string(i % 7) + "\n";
            i += 4;
        } else if (i % 25 == 0) {
            text += section + "Object=" + objectName(i) + "\nObjectOnMouseHover=" + objectName(i + 1)
                + "\nHighlightOnMouseHover=1\n";
            i += 2;
        } else if (i % 9 == 0) {
            // Left to the objects' own items.
            ++i;
        } else {
            text += section + "Object=" + objectName(i) + "\nDiffLevel=" + std::to_string(i % 3)
                + "\nVisible=1\nUserData=u" + std::to_string(i) + "\n";
            ++i;
        }
    }
    for (int i = 0; i < 200; ++i)
        text += "[Logic" + std::to_string(i) + "]\nGroup=Logic\nVisible=0\n";
    return text;
}

std::string makeExt()
{
    std::string text;
    for (int i = 1; i < kObjects; i += 7)
        text += "[Item" + std::to_string(i) + "]\nIsQuestItem=Inventory\nUserData=ext\n";
    for (int i = 0; i < 100; ++i)
        text += "[Extra" + std::to_string(i) + "]\nGroup=Extra\n";
    return text;
}

// The room's files in a private folder, written once and removed at exit.
const RoomFolder& roomFolder()
{
    static const RoomFolder* folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vexo-bench-items-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        auto* made = new RoomFolder{pattern + "/data/", pattern + "/ext/"};
        std::filesystem::create_directories(made->data);
        std::filesystem::create_directories(made->ext);
        writeFile(made->data + "layouts.list", makeLayouts());
        writeFile(made->data + "objects.ini", makeObjects());
        writeFile(made->data + "items.ini", makeItems());
        writeFile(made->ext + "items_ext.ini", makeExt());
        static const std::string root = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        });
        return made;
    }();
    return *folder;
}

void BM_ReadRoomFiles(benchmark::State& state)
{
    const RoomFolder& room = roomFolder();
    for (auto _ : state) {
        aStringList layouts(room.data + "layouts.list");
        aOptionsFile objects(room.data + "objects.ini");
        aOptionsFile items(room.data + "items.ini");
        aOptionsFile ext(room.ext + "items_ext.ini");
        benchmark::DoNotOptimize(layouts.GetCount());
        benchmark::DoNotOptimize(items.IsEnd());
        benchmark::DoNotOptimize(objects.IsEnd());
        benchmark::DoNotOptimize(ext.IsEnd());
    }
}
BENCHMARK(BM_ReadRoomFiles)->Unit(benchmark::kMillisecond);

void BM_CreateRoomItems(benchmark::State& state)
{
    const RoomFolder& room = roomFolder();
    for (auto _ : state) {
        CSpyItemManager manager;
        manager.CreateItems(nullptr, "BenchRoom", room.data, room.ext, room.data + "objects.ini",
            room.data + "layouts.list");
        benchmark::DoNotOptimize(manager.GetCount());
    }
}
BENCHMARK(BM_CreateRoomItems)->Unit(benchmark::kMillisecond);

} // namespace

VEXO_BENCH_MAIN({"BM_CreateRoomItems", "BM_ReadRoomFiles", 3.0})
