// Loading the demo's second case, the Workshop (every one of its rooms, with their pictures and
// sounds), through the play controller, against reading the same files and decoding the same
// pictures directly (see bench_case_load.h). The copy's case list names the Workshop first, so
// the menu's Play loads it as a new game.
#include "bench_case_load.h"

// Named here, not only through the header, so that the build links the game and its front end.
#include "App/Main.h"
#include "Seekplay/SpyMain.h"

namespace {

class WorkshopBench : public vexo_bench::CaseLoadBench {
public:
    WorkshopBench()
        : CaseLoadBench("workshop-load", "Workshop")
    {
    }
};

// Made on first use and destroyed at exit before the engine's own statics: the music manager's
// thread must stop while they still exist.
WorkshopBench& bench()
{
    return vexo_bench::sharedBench<WorkshopBench>();
}

void BM_LoadWorkshopCase(benchmark::State& state)
{
    vexo_bench::MeasureCaseLoad(state, bench());
}

void BM_ReadAndDecodeDirectly(benchmark::State& state)
{
    vexo_bench::MeasureDirectLoad(state, bench());
}

} // namespace

BENCHMARK(BM_LoadWorkshopCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndDecodeDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return vexo_bench::runInterleavedWithRatios(
        argc, argv, { { "BM_LoadWorkshopCase", "BM_ReadAndDecodeDirectly", 2.0 } });
}
