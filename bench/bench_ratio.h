// Benchmarks report ratios, not absolute times: each subject is measured beside a reference in the
// same run, so the figure holds on a noisy or slow machine. Use VEXO_BENCH_MAIN at the end of a
// benchmark file with the ratios to print.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vexo_bench {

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

struct Ratio {
    const char* subject;   // benchmark name measured
    const char* reference; // benchmark name it is compared with
    double goal;           // the subject's time may be at most goal × the reference's time
    // False where the reference mostly waits (a fixed duration, a file flushed to the disk): its
    // CPU time is then near nothing and the CPU ratio says nothing of the code. That ratio is
    // still printed, but only the wall ratio decides.
    bool judgeCpu = true;
    // Where the CPU time has a goal of its own, tighter than the wall's: the wall time includes
    // waits (the driver, the disk) that the code does not decide. 0: the goal above.
    double cpuGoal = 0;
    // False where only the subject waits (it flushes a file to the disk, the reference does
    // not): the wall ratio is printed, and the CPU ratio alone decides.
    bool judgeWall = true;
    // False for a ratio shown beside the judged ones for comparison only (a reference that leaves
    // out work the program must do).
    bool judged = true;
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
    // Keeps every repetition's wall and CPU times, in the order they ran.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed.insert(run.run_name.function_name);
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            cpuTimes[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> cpuTimes;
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

// Runs every benchmark of the file once per round, for five rounds unless the caller chose a
// number with --benchmark_repetitions: subject and reference take turns, so a spell of load on a
// busy machine falls on both rather than on all repetitions of one. Each ratio is that of the
// two medians, printed with the spread of the rounds' own ratios; one unusually fast or slow
// repetition moves neither median.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios)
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
    // Wall time is what a player waits; CPU time is what the code costs. On a loaded machine the
    // scheduler stretches the wall ratio only, so the two side by side tell the machine from the
    // code. A goal holds when both ratios meet it, or the wall ratio alone where the reference
    // waits rather than computes.
    for (const Ratio& r : ratios) {
        MeasuredRatio wall;
        if (!measureRatio(reporter.times, r.subject, r.reference, wall)) {
            // A side left out by a filter has nothing to say; a side that failed is a miss.
            for (const char* side : {r.subject, r.reference})
                if (reporter.failed.count(side))
                    std::printf("ratio %s / %s: not measured, %s failed; goal: at most %.2f MISSED\n",
                        r.subject, r.reference, side, r.goal);
            continue;
        }
        MeasuredRatio cpu;
        const bool cpuMeasured = measureRatio(reporter.cpuTimes, r.subject, r.reference, cpu);
        const double cpuGoal = r.cpuGoal > 0 ? r.cpuGoal : r.goal;
        const bool met = (!r.judgeWall || wall.ratio <= r.goal)
            && (!r.judgeCpu || !cpuMeasured || cpu.ratio <= cpuGoal);
        char goals[96];
        if (!r.judged)
            std::snprintf(goals, sizeof goals, "none (shown for comparison)");
        else if (!r.judgeWall)
            std::snprintf(goals, sizeof goals, "cpu at most %.2f (wall not judged: the subject "
                "alone flushes to the disk)", cpuGoal);
        else if (r.judgeCpu && cpuGoal != r.goal)
            std::snprintf(goals, sizeof goals, "at most %.2f, cpu at most %.2f", r.goal, cpuGoal);
        else
            std::snprintf(goals, sizeof goals, "at most %.2f", r.goal);
        std::printf("ratio %s / %s = %.3f (medians of %zu interleaved repetitions; per repetition "
                    "%.3f..%.3f); cpu %.3f (per repetition %.3f..%.3f%s); goal: %s%s\n",
            r.subject, r.reference, wall.ratio, wall.rounds, wall.low, wall.high,
            cpuMeasured ? cpu.ratio : 0.0, cpu.low, cpu.high,
            r.judgeCpu ? "" : "; not judged: the reference waits", goals,
            !r.judged ? "" : met ? " ok" : " MISSED");
    }
    return 0;
}

} // namespace vexo_bench

#define VEXO_BENCH_MAIN(...)                                                                     \
    int main(int argc, char** argv) { return vexo_bench::runWithRatios(argc, argv, {__VA_ARGS__}); }
