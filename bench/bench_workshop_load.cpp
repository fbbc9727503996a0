// Loading the demo's second case, the Workshop (every one of its rooms, with their pictures and
// sounds), through the play controller, against reading the same files and decoding the same
// pictures directly (see bench_case_load.h). The copy's case list names the Workshop first, so
// the menu's Play loads it as a new game.
#include "bench_case_load.h"

// Named here, not only through the header, so that the build links the game and its front end.
#include "App/Main.h"
#include "Seekplay/SpyMain.h"

int main(int argc, char** argv)
{
    return vexo_bench::RunCaseLoad(argc, argv, "workshop-load", "Workshop", "BM_LoadWorkshopCase");
}
