// The start of a fuzz target that writes its own seed corpus: run with VEXO_FUZZ_WRITE_SEEDS set to a
// folder, it writes its seeds there and ends instead of fuzzing. Targets that make a window or
// sound also get a display and sound driver that need no device, unless the user chose others.
#pragma once

#include <cstdlib>

namespace vexo_fuzz {

enum class Devices { Untouched, Headless };

template <class WriteSeeds>
int initialize(WriteSeeds writeSeeds, Devices devices = Devices::Untouched)
{
    if (devices == Devices::Headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (const char* seeds = std::getenv("VEXO_FUZZ_WRITE_SEEDS")) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

} // namespace vexo_fuzz
