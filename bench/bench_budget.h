// Every benchmark is judged by the player's budget it protects: the wall time of what one iteration
// does, against the time the player may wait for it (a frame, a save, a load). A subject that
// misses its budget prints MISSED and the program exits non-zero.
//
// Beside each budget a ratio to a reference measured in the same run stays printed as an alarm:
// it is compared with the figure recorded for it in bench/README.md, and a rise of more than a
// third prints an ALARM line, so that a slip shows long before a budget is near. An alarm is no
// failure and no goal.
//
// Use VEXO_BENCH_MAIN({ budgets... }, { ratios... }) at the end of a benchmark file.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vexo_bench {

// The player's budgets, in milliseconds.
// A frame at 60 frames a second.
inline constexpr double kFrameMs = 1000.0 / 60.0;
// Save and exit (the in-game menu's button), the file flushed to the disk.
inline constexpr double kSaveAndExitMs = 50.0;
// Entering a room.
inline constexpr double kEnterRoomMs = 100.0;
// The program's resident size in play, in megabytes (a goal, not a time).
inline constexpr double kPlayMemoryMB = 300.0;
// The loading screen's time: it holds no total, but each of its frames: the loading slice of
// CResManager::kStepBudgetMs (100 ms), which keeps the screen moving, and the screen's drawing in
// a frame at 60 a second. Every frame from Play to the first room is to stay within it; a task
// done under the screen, within one such frame.
inline constexpr double kLoadingFrameMs = 100.0 + kFrameMs;
// The counter in which a load benchmark reports its longest frame, in milliseconds.
inline constexpr const char* kLongestFrame = "longest_frame_ms";

// The longest of a run of frames, in milliseconds: how long the loading screen stood still.
struct LongestFrame {
    double ms = 0;
    template <class Frame> void time(Frame&& frame)
    {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::milli> took
            = std::chrono::steady_clock::now() - start;
        ms = std::max(ms, took.count());
    }
};

// For benchmarks that build and free megabytes per iteration: the allocator keeps what is freed
// for the next iteration instead of handing the pages back to the system. Otherwise every
// iteration pays the system's page faults again (microseconds each on a virtual machine), and
// the figure measures the host's paging rather than the code; a game builds such things once.
inline void keepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
}

// A subject and the player's wait it protects.
struct Budget {
    const char* subject; // benchmark name measured
    // What the player may wait, in milliseconds (the constants above); 0 for a wait shown beside
    // the budgets without one of its own (a whole load, whose frames are judged).
    double ms;
    const char* wait; // what the player waits for, printed beside the figure
    // How many of those waits one iteration holds (the frames of a stroke, of a second of flow):
    // the iteration's time divided by it is judged.
    double perIteration = 1;
    // A counter the subject reports in milliseconds, judged in place of the iteration's time (the
    // longest frame of a load); null for the iteration's time.
    const char* counter = nullptr;
};

// A ratio printed beside the budgets as an alarm against the figure recorded in bench/README.md.
struct Ratio {
    const char* subject;
    const char* reference;
    // Where the reference runs part of the very code it is compared with (the same reader, the
    // same loader): says so beside the figure, so that no one reads it as the code's cost.
    const char* sameCode = nullptr;
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // The machine's description and the column heads once, not once per round.
    bool ReportContext(const Context& context) override
    {
        if (m_contextShown)
            return true;
        m_contextShown = true;
        return ConsoleReporter::ReportContext(context);
    }
    // Keeps every repetition's wall and CPU times in milliseconds, in the order they ran.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed.insert(run.run_name.function_name);
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double toMs = 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            times[run.run_name.function_name].push_back(run.GetAdjustedRealTime() * toMs);
            cpuTimes[run.run_name.function_name].push_back(run.GetAdjustedCPUTime() * toMs);
            for (const auto& [name, counter] : run.counters)
                counters[run.run_name.function_name + " " + name].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> cpuTimes;
    std::map<std::string, std::vector<double>> counters; // "subject counter": one value a round
    std::set<std::string> failed; // benchmarks that stopped with an error in any round

private:
    bool m_contextShown = false;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The ratio of two medians and the spread of the rounds' own ratios; false when either side is
// missing or the reference took no time.
struct MeasuredRatio {
    double ratio = 0, low = 0, high = 0;
    size_t rounds = 0;
};

inline bool measureRatio(const std::map<std::string, std::vector<double>>& times,
    const char* subject, const char* reference, MeasuredRatio& out)
{
    const auto s = times.find(subject);
    const auto ref = times.find(reference);
    if (s == times.end() || ref == times.end())
        return false;
    const double referenceMedian = median(ref->second);
    if (referenceMedian <= 0)
        return false;
    out.ratio = median(s->second) / referenceMedian;
    std::vector<double> perRound;
    for (size_t i = 0; i < std::min(s->second.size(), ref->second.size()); ++i)
        if (ref->second[i] > 0)
            perRound.push_back(s->second[i] / ref->second[i]);
    out.rounds = perRound.size();
    out.low = out.high = out.ratio;
    if (!perRound.empty()) {
        const auto [low, high] = std::minmax_element(perRound.begin(), perRound.end());
        out.low = *low;
        out.high = *high;
    }
    return true;
}

// The README's table of recorded ratios: rows "| `bench_x` | `BM_Subject` / `BM_Reference` | ... |
// 1.23 |", the last cell the recorded wall ratio. Keyed "bench_x BM_Subject / BM_Reference".
inline std::map<std::string, double> recordedRatios(const std::string& readme)
{
    std::map<std::string, double> recorded;
    std::ifstream in(readme);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '|')
            continue;
        std::vector<std::string> cells;
        size_t start = 1;
        for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
            std::string cell;
            for (char c : line.substr(start, bar - start))
                if (c != '`')
                    cell += c;
            const size_t first = cell.find_first_not_of(' ');
            const size_t last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        if (cells.size() < 3 || cells[1].find(" / ") == std::string::npos)
            continue;
        char* end = nullptr;
        const double value = std::strtod(cells.back().c_str(), &end);
        if (end != cells.back().c_str() && value > 0)
            recorded[cells[0] + " " + cells[1]] = value;
    }
    return recorded;
}

#ifndef VEXO_BENCH_README
#define VEXO_BENCH_README "bench/README.md"
#endif

// Where the recorded ratios are read: VEXO_BENCH_README in the environment, else the source tree's.
inline std::string readmePath()
{
    const char* chosen = std::getenv("VEXO_BENCH_README");
    return chosen && *chosen ? chosen : VEXO_BENCH_README;
}

// A rise of more than a third over the recorded ratio raises the alarm.
inline constexpr double kAlarmRise = 4.0 / 3.0;

// Prints each budget's figure and headroom, MISSED where one is missed; answers the number missed.
inline int judgeBudgets(const RecordingReporter& reporter, const std::vector<Budget>& budgets)
{
    int missed = 0;
    for (const Budget& b : budgets) {
        const auto found = b.counter
            ? reporter.counters.find(std::string(b.subject) + " " + b.counter)
            : reporter.times.find(b.subject);
        const bool measured = found != (b.counter ? reporter.counters : reporter.times).end()
            && !found->second.empty();
        if (!measured) {
            // Left out by a filter: nothing to say. Stopped with an error: a miss.
            if (reporter.failed.count(b.subject)) {
                std::printf("budget %s: not measured, it failed; budget %.1f ms for %s MISSED\n",
                    b.subject, b.ms, b.wait);
                ++missed;
            }
            continue;
        }
        const double perIteration = b.perIteration > 0 ? b.perIteration : 1;
        const double figure = median(found->second) / perIteration;
        const double slowest
            = *std::max_element(found->second.begin(), found->second.end()) / perIteration;
        const bool shownOnly = b.ms <= 0;
        const bool met = (shownOnly || figure <= b.ms) && !reporter.failed.count(b.subject);
        char what[96];
        if (b.counter)
            std::snprintf(what, sizeof what, "%s (median of %zu repetitions", b.counter,
                found->second.size());
        else if (perIteration != 1)
            std::snprintf(what, sizeof what,
                "wall (median of %zu repetitions, 1/%g of an iteration", found->second.size(),
                perIteration);
        else
            std::snprintf(
                what, sizeof what, "wall (median of %zu repetitions", found->second.size());
        char cpu[48] = "";
        if (!b.counter)
            std::snprintf(cpu, sizeof cpu, "; cpu %.3f",
                median(reporter.cpuTimes.at(b.subject)) / perIteration);
        if (shownOnly)
            std::printf("wait %s: %.3f ms %s; slowest %.3f%s) for %s: no budget of its own\n",
                b.subject, figure, what, slowest, cpu, b.wait);
        else
            std::printf("budget %s: %.3f ms %s; slowest %.3f%s) of %.1f ms for %s: headroom "
                        "%.3f ms, %.1f%% of the budget left%s\n",
                b.subject, figure, what, slowest, cpu, b.ms, b.wait, b.ms - figure,
                100.0 * (b.ms - figure) / b.ms, met ? " ok" : " MISSED");
        missed += met ? 0 : 1;
    }
    return missed;
}

// Prints each ratio beside the figure recorded in the README, ALARM where it rose by more than a
// third.
inline void soundRatios(
    const RecordingReporter& reporter, const char* program, const std::vector<Ratio>& ratios)
{
    const std::string readme = readmePath();
    const std::map<std::string, double> recorded = recordedRatios(readme);
    for (const Ratio& r : ratios) {
        MeasuredRatio wall;
        if (!measureRatio(reporter.times, r.subject, r.reference, wall))
            continue;
        MeasuredRatio cpu;
        const bool cpuMeasured = measureRatio(reporter.cpuTimes, r.subject, r.reference, cpu);
        const auto found
            = recorded.find(std::string(program) + " " + r.subject + " / " + r.reference);
        char against[160];
        if (found == recorded.end())
            std::snprintf(against, sizeof against, "no figure recorded in %s", readme.c_str());
        else
            std::snprintf(against, sizeof against, "recorded %.3f, alarm above %.3f", found->second,
                found->second * kAlarmRise);
        std::printf("ratio %s / %s = %.3f (medians of %zu interleaved repetitions; per repetition "
                    "%.3f..%.3f); cpu %.3f (per repetition %.3f..%.3f); %s%s%s\n",
            r.subject, r.reference, wall.ratio, wall.rounds, wall.low, wall.high,
            cpuMeasured ? cpu.ratio : 0.0, cpu.low, cpu.high, against, r.sameCode ? "; " : "",
            r.sameCode ? r.sameCode : "");
        if (found != recorded.end() && wall.ratio > found->second * kAlarmRise)
            std::printf("ALARM %s %s / %s: %.3f is more than a third above the %.3f recorded in "
                        "%s (no failure: look for the slip)\n",
                program, r.subject, r.reference, wall.ratio, found->second, readme.c_str());
    }
}

// Runs every benchmark of the file once per round, for five rounds unless the caller chose a
// number with --benchmark_repetitions: subject and reference take turns, so a spell of load on a
// busy machine falls on both rather than on all repetitions of one. Figures are medians over the
// rounds; one unusually fast or slow repetition moves none. Exits 1 when a budget is missed.
inline int runBenchmarks(
    int argc, char** argv, const std::vector<Budget>& budgets, const std::vector<Ratio>& ratios)
{
    constexpr std::string_view kRepetitions = "--benchmark_repetitions=";
    int rounds = 5;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, kRepetitions.size()) == kRepetitions)
            rounds = std::max(1, std::atoi(argv[i] + kRepetitions.size()));
        else
            args.push_back(argv[i]);
    }
    std::string program = argc > 0 ? argv[0] : "";
    if (const size_t slash = program.rfind('/'); slash != std::string::npos)
        program.erase(0, slash + 1);
    static char oneRepetition[] = "--benchmark_repetitions=1";
    args.push_back(oneRepetition);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    for (int round = 0; round < rounds; ++round)
        benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Wall time is what the player waits, and is what a budget judges. The ratios show the CPU
    // ratio beside the wall's: on a loaded machine the scheduler stretches the wall ratio only.
    const int missed = judgeBudgets(reporter, budgets);
    soundRatios(reporter, program.c_str(), ratios);
    std::fflush(stdout);
    return missed ? 1 : 0;
}

} // namespace vexo_bench

#define VEXO_BENCH_MAIN(...)                                                                       \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        return vexo_bench::runBenchmarks(argc, argv, __VA_ARGS__);                                 \
    }
