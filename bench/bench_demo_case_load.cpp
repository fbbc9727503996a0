// Loading the demo's case, the chain's first (its rooms with their pictures and sounds), through
// the play controller, against reading the same files and decoding the same pictures directly
// (see bench_case_load.h).
#include "bench_case_load.h"

// Named here, not only through the header, so that the build links the game and its front end.
#include "App/Main.h"
#include "Seekplay/SpyMain.h"

namespace {

class DemoCaseBench : public vexo_bench::CaseLoadBench {
public:
    DemoCaseBench()
        : CaseLoadBench("demo-case-load", "")
    {
    }
};

// Made on first use and destroyed at exit before the engine's own statics: the music manager's
// thread must stop while they still exist.
DemoCaseBench& bench()
{
    return vexo_bench::sharedBench<DemoCaseBench>();
}

void BM_LoadDemoCase(benchmark::State& state)
{
    vexo_bench::MeasureCaseLoad(state, bench());
}

void BM_ReadAndDecodeDirectly(benchmark::State& state)
{
    vexo_bench::MeasureDirectLoad(state, bench());
}

} // namespace

BENCHMARK(BM_LoadDemoCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndDecodeDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return vexo_bench::runInterleavedWithRatios(
        argc, argv, { { "BM_LoadDemoCase", "BM_ReadAndDecodeDirectly", 2.0 } });
}
