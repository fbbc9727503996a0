// Entering each room of the demo's Workshop once its pictures' textures were let go: the case is
// loaded through the play controller (see bench_case_load.h) and, room after room in the order of
// its list, the play jumps there and draws the room's first frame (the jump, the frame and the
// device's finish timed, as the player waits from the click to the room). The room's idle
// pictures are recreated from their files in that frame; the frames after it, once the room left
// behind has let its textures go, are the steady figure it is compared with.
//
// Judged against the budget of a room's entry, 100 ms: the slowest room's first frame over it
// prints MISSED and fails. The process's largest resident size (VmRSS) after a room's frames is
// printed beside it: the game without the shell, the menu and the music, so a little below the
// program's own (bench_workshop_memory), and judged against the same goal of 300 MB. Not a
// google-benchmark run: each room is entered once per round, the slowest of three rounds kept,
// and the five slowest rooms printed.
#include "bench_case_load.h"

#include "App/Main.h"
#include "Seekplay/SpyMain.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr double kBudgetMs = vexo_bench::kEnterRoomMs;
constexpr double kGoalMB = vexo_bench::kPlayMemoryMB;
constexpr int kRounds = 3;
// Frames drawn in a room after its first, so that the room before has let its textures go.
constexpr int kSteadyFrames = 5;

struct Entry {
    std::string room;
    double firstMs = 0.0; // the jump and the room's first frame
    double steadyMs = 0.0; // a frame once in the room
};

} // namespace

int main()
{
    using clock = std::chrono::steady_clock;
    const auto ms
        = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    vexo_bench::CaseLoadBench b("room-entry", "Workshop");
    if (!b.ready || !b.chooseCase() || !b.loadCase() || !b.caseReady()) {
        std::printf("the Workshop was not loaded and started\n");
        return 1;
    }
    CInvestigation& play = b.spy->GetInvestigation();
    const auto frame = [&b] {
        b.spy->Update(vexo_bench::GraphicsBench::kFrameStep);
        b.spy->Render();
        b.sync();
    };
    for (int i = 0; i < kSteadyFrames; ++i)
        frame();

    double largestMB = 0.0;
    std::vector<Entry> entries;
    for (const std::string& name : b.rooms)
        entries.push_back(Entry { name });
    for (int round = 0; round < kRounds; ++round) {
        for (Entry& entry : entries) {
            const auto start = clock::now();
            if (!play.JumpToRoom(entry.room, false))
                continue;
            b.spy->Render();
            b.sync();
            entry.firstMs = std::max(entry.firstMs, ms(clock::now() - start));
            double steady = 0.0;
            for (int i = 0; i < kSteadyFrames; ++i) {
                const auto before = clock::now();
                frame();
                steady = std::max(steady, ms(clock::now() - before));
            }
            entry.steadyMs = std::max(entry.steadyMs, steady);
            largestMB = std::max(largestMB, vexo_bench::ResidentMB("/proc/self/status"));
        }
    }
    std::sort(entries.begin(), entries.end(),
        [](const Entry& x, const Entry& y) { return x.firstMs > y.firstMs; });
    for (size_t i = 0; i < entries.size() && i < 5; ++i)
        std::printf("%-28s first frame %6.1f ms, later frames at most %5.1f ms\n",
            entries[i].room.c_str(), entries[i].firstMs, entries[i].steadyMs);
    const double slowest = entries.empty() ? 0.0 : entries.front().firstMs;
    const bool fast = !entries.empty() && slowest <= kBudgetMs;
    std::printf("slowest entry of %zu rooms: %.1f ms (budget %.0f ms, headroom %.1f ms): %s\n",
        entries.size(), slowest, kBudgetMs, kBudgetMs - slowest, fast ? "ok" : "MISSED");
    const bool small = largestMB > 0.0 && largestMB <= kGoalMB;
    std::printf("largest resident size after a room's frames: %.1f MB (goal at most %.0f MB): %s\n",
        largestMB, kGoalMB, small ? "ok" : "MISSED");
    return fast && small ? 0 : 1;
}
