// Loading the demo's case, the chain's first (its rooms with their pictures and sounds), through
// the play controller, against reading the same files and decoding the same pictures directly
// (see bench_case_load.h).
#include "bench_case_load.h"

// Named here, not only through the header, so that the build links the game and its front end.
#include "App/Main.h"
#include "Seekplay/SpyMain.h"

int main(int argc, char** argv)
{
    // An empty case name keeps the chain's first, as shipped.
    return vexo_bench::RunCaseLoad(argc, argv, "demo-case-load", "", "BM_LoadDemoCase");
}
