// The start of a fuzz target that writes its own seed corpus: run with VEXO_FUZZ_WRITE_SEEDS set to a
// folder, it writes its seeds there and ends instead of fuzzing. Targets that make a window or
// sound also get a display and sound driver that need no device, unless the user chose others.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

using Seeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Each seed as a file of its name in the folder, which is made when missing.
inline void writeSeedFiles(const std::filesystem::path& folder, const Seeds& seeds)
{
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds)
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
}

} // namespace vexo_fuzz
