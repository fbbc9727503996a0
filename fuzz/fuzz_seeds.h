// The start of a fuzz target that writes its own seed corpus: run with VEXO_FUZZ_WRITE_SEEDS set to a
// folder, it writes its seeds there and ends instead of fuzzing. Targets that make a window or
// sound also get a display driver that needs no device and no sound device, unless the user chose
// others.
#pragma once

#include <cstddef>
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
        // A driver that never opens: the sound engine falls back to its no-device output, whose
        // channels advance on the frame clock only. A device's callback would move a looping
        // sound's position between two saves of one state, which the record checks read as a
        // record that does not load back to itself. Set over whatever the shell gives (the tests'
        // "dummy" driver has a callback too).
        setenv("SDL_AUDIODRIVER", "vexo-no-device", 1);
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

// Two damaged copies of a genuine record: "cut" holds its first half; "huge_count" has its last
// four bytes (a count or the tail that follows one) at their largest.
inline void addDamagedSeeds(Seeds& seeds, const std::vector<uint8_t>& genuine)
{
    seeds.emplace_back("cut",
        std::vector<uint8_t>(genuine.begin(), genuine.begin() + std::ptrdiff_t(genuine.size() / 2)));
    std::vector<uint8_t> huge = genuine;
    for (size_t i = 0; i < 4 && i < huge.size(); ++i)
        huge[huge.size() - 1 - i] = 0xFF;
    seeds.emplace_back("huge_count", huge);
}

// Text seeds given as {name, content} pairs.
template <class TextSeeds>
void writeTextSeeds(const std::filesystem::path& folder, const TextSeeds& seeds)
{
    std::filesystem::create_directories(folder);
    for (const auto& seed : seeds)
        std::ofstream(folder / seed[0], std::ios::binary) << seed[1];
}

} // namespace vexo_fuzz
