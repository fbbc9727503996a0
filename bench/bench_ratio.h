// Benchmarks report ratios, not absolute times: each subject is measured beside a reference in the
// same run, so the figure holds on a noisy or slow machine. Use VEXO_BENCH_MAIN at the end of a
// benchmark file with the ratios to print.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vexo_bench {

struct Ratio {
    const char* subject;   // benchmark name measured
    const char* reference; // benchmark name it is compared with
    double goal;           // the subject's time may be at most goal × the reference's time
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios)
{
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
