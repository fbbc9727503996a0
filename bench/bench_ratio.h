// Benchmarks report ratios, not absolute times: each subject is measured beside a reference in the
// same run, so the figure holds on a noisy or slow machine. Use VEXO_BENCH_MAIN at the end of a
// benchmark file with the ratios to print.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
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
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Keeps each benchmark's fastest repetition: on a busy machine the slower ones measure the
    // other processes, not the code.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double t = run.GetAdjustedRealTime();
            const auto known = times.find(run.run_name.function_name);
            if (known == times.end())
                times.emplace(run.run_name.function_name, t);
            else
                known->second = std::min(known->second, t);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios)
{
    // Five repetitions unless the caller chose a number.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    const bool chosen = std::any_of(args.begin(), args.end(),
        [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; });
    if (!chosen)
        args.push_back(repetitions);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : ratios) {
        const auto s = reporter.times.find(r.subject);
        const auto ref = reporter.times.find(r.reference);
        if (s == reporter.times.end() || ref == reporter.times.end() || ref->second <= 0)
            continue;
        const double ratio = s->second / ref->second;
        std::printf("ratio %s / %s = %.3f (goal: at most %.2f) %s\n", r.subject, r.reference, ratio,
            r.goal, ratio <= r.goal ? "ok" : "MISSED");
    }
    return 0;
}

} // namespace vexo_bench

#define VEXO_BENCH_MAIN(...)                                                                     \
    int main(int argc, char** argv) { return vexo_bench::runWithRatios(argc, argv, {__VA_ARGS__}); }
