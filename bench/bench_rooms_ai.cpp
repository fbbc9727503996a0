// Reading a case's personage scripts: the personages manager's LoadRoomsAi for 4 personages and
// the 30 rooms of the case's room list (each script a room section and 150 item sections), then
// the manager freed with its personages, against walking the same ".ai" files with aOptionsFile
// alone (every section and key visited) and freeing them.
#include "bench_budget.h"

#include "Seekplay/PersonagesManager.h"
#include "kernel/a_application.h"
#include "kernel/a_options.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// These sizes set both the files written and the totals the benchmarks check: one pass reads 4 *
// 30 * 150 = 18,000 item sections.
constexpr int kPersonages = 4;
constexpr int kRooms = 30;
constexpr int kItems = 150;

// The constructor writes the whole case to disk once, and both benchmarks then read the same
// files, so neither one times the writing.
struct AiBench {
    std::filesystem::path dir;
    std::string caseFolder; // ends with '/'
    std::vector<std::string> paths; // every script, in the order the manager reads them
    aOptionsFile settings;
    std::unique_ptr<aApplication> app;

    AiBench()
    {
        // mkdtemp replaces the six X's in place, so the pattern has to be a modifiable string;
        // afterwards it holds the real folder name.
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vexo-bench-rooms-ai-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        dir = pattern;
        // The exit handler captures nothing, so it needs the path in static storage. The static is
        // constructed before the handler is registered, which means it is destroyed only after the
        // handler has run.
        static std::filesystem::path removed;
        removed = dir;
        std::atexit([] {
            // With an error code, a failed removal does not throw during exit.
            std::error_code ec;
            std::filesystem::remove_all(removed, ec);
        });
        app = std::make_unique<aApplication>();
        caseFolder = (dir / "Case").string() + "/";

        std::string list;
        std::string personages;
        for (int r = 0; r < kRooms; ++r)
            list += "Room" + std::to_string(r) + "\n";
        write("_rooms.list", list);
        for (int p = 0; p < kPersonages; ++p) {
            const std::string name = "Personage" + std::to_string(p);
            personages += (p ? ", " : "") + name;
            for (int r = 0; r < kRooms; ++r) {
                const std::string room = "Room" + std::to_string(r);
                // The folder name must equal the room's line in _rooms.list, and the file name the
                // personage's entry in PersonagesList.
                paths.push_back(write(room + "/" + name + ".ai", RoomScript(room)));
            }
            // Each personage also gets one script outside the room folders, so paths ends with 4 *
            // (30 + 1) = 124 entries.
            paths.push_back(write(
                name + ".ai", "[INVESTIGATION]\nInvTask = task\nMustPickItems = KEY, NOTE[3]\n"));
        }
        settings.AddSection("Personages");
        settings.SetString("Personages", "PersonagesList", personages);
        settings.SetString("Personages", "StartPersonages", "Personage0");
    }

    std::string write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = std::filesystem::path(caseFolder) / name;
        // Room folders do not exist until their first script is written; later calls find them
        // there, which is not an error.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // A room section and the item sections with the keys scripts use most.
    static std::string RoomScript(const std::string& room)
    {
        std::string text = "[ROOM]\nFirstEnter = first\nEnterToRoom = again\nRoomTask = task\n"
                           "MustPickItems = CLUE[3], KEY\nISpyItemsCount = 6\nISpyDiffLevel = 3\n"
                           "ShuffleTasks = 1\n";
        for (int i = 0; i < kItems; ++i) {
            const std::string item = "ITEM" + std::to_string(i);
            // UseTo names the next item and wraps at the end: ITEM149 points to ITEM0, so every
            // target has a section in the same script.
            text += "[" + item + "]\nAbout = " + room + "_" + item + "_about\nClickUse = " + item
                + "_click\nBadUse = " + item + "_bad\nUseTo = " + room + ":ITEM"
                + std::to_string((i + 1) % kItems) + "\nChangeItemInfoAtPick = $ROOM:RoomTask:"
                + item + "_done\nAddScoreOnPick = 10\n";
        }
        return text;
    }
};

AiBench& bench()
{
    // Built on the first call and never destroyed. The allocator setting is made before the
    // bench's own allocations.
    static AiBench* made = [] {
        vexo_bench::keepFreedMemory();
        return new AiBench();
    }();
    return *made;
}

void BM_LoadRoomsAi(benchmark::State& state)
{
    // Fetched before the loop, so writing the scripts on first use stays out of the timing.
    AiBench& b = bench();
    size_t records = 0;
    for (auto _ : state) {
        CPersonagesManager manager;
        if (!manager.CreatePersonages(b.settings, nullptr, nullptr)) {
            state.SkipWithError("no personages");
            // SkipWithError does not leave the function by itself, hence the return.
            return;
        }
        manager.LoadRoomsAi(b.caseFolder, "Case");
        for (const auto& personage : manager.GetPersonages())
            records += personage->GetItemInfos().size();
    }
    // The match is exact: 10 iterations must give 180,000 records, so a script that is missed or
    // cut short fails the run instead of looking fast.
    if (records != size_t(state.iterations()) * kPersonages * kRooms * kItems)
        state.SkipWithError("the scripts were not all read");
}

void BM_WalkAiFiles(benchmark::State& state)
{
    const AiBench& b = bench();
    size_t sections = 0;
    for (auto _ : state) {
        for (const std::string& path : b.paths) {
            const aOptionsFile file(path);
            for (const aOptionsFile::Section& section : file.GetSections()) {
                ++sections;
                for (const auto& key : section.keys)
                    benchmark::DoNotOptimize(key.second.data());
            }
        }
    }
    // A lower bound, since the personages' own scripts add sections: the room scripts give 4 * 30
    // * 151 = 18,120 per iteration, and the four [INVESTIGATION] sections come on top.
    if (sections < size_t(state.iterations()) * kPersonages * kRooms * (kItems + 1))
        state.SkipWithError("the scripts were not all read");
}

} // namespace

BENCHMARK(BM_LoadRoomsAi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAiFiles)->Unit(benchmark::kMillisecond);

// Benchmarks are named here by string, so renaming a function above means changing its entries
// here too.
VEXO_BENCH_MAIN({ { "BM_LoadRoomsAi", vexo_bench::kLoadingFrameMs,
                    "a frame of the loading screen, within which it is done" } },
    { { "BM_LoadRoomsAi", "BM_WalkAiFiles",
        "the reference parses with the same aOptionsFile the scripts are read through" } })
