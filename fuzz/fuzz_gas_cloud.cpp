// The motel's gas cloud from arbitrary bytes. An input whose first byte is even is the motel's
// room_ext.ini text (after that byte): the limit, the pulse points of all seven "WIN" places and
// the grid of [AUTOFRAME] are read and built, and the cloud breathes and clears for a few hundred
// frames. An odd first byte makes the rest a save block of the cloud: loaded (or refused), saved,
// run on the same way and saved again. A block that loads saves the same bytes; what settings
// build always saves a block that loads back whole.
#include "Seekplay/Puzzles/GasCloud.h"
#include "Seekplay/Rooms/MotelCrimeScene.h"
#include "gfx/a_image.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include "fuzz_seeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The frames the cloud is run for; the clearing starts at kClearAt.
constexpr int kFrames = 300;
constexpr int kClearAt = 120;
constexpr float kStep = 0.04f;

aImage& PuffImage()
{
    static aImage image(64, 64);
    return image;
}

Bytes Save(const CGasCloud& cloud)
{
    aByteWriter out;
    cloud.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

void Run(CGasCloud& cloud, bool clear)
{
    for (int frame = 0; frame < kFrames; ++frame) {
        if (clear && frame == kClearAt)
            cloud.StartClearing();
        cloud.Update(kStep);
    }
}

// A loaded or built cloud saves a block that loads back whole to the same bytes.
void CheckRoundTrip(const CGasCloud& cloud)
{
    const Bytes saved = Save(cloud);
    CGasCloud again;
    aByteReader in(saved.data(), saved.size());
    if (!again.Load(in, &PuffImage()) || in.remaining() != 0 || Save(again) != saved)
        std::abort();
}

std::string IniPath()
{
    return (std::filesystem::temp_directory_path() / "vexo-fuzz-gas-cloud.ini").string();
}

void FuzzSettings(const uint8_t* data, size_t size)
{
    const std::string path = IniPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    aOptionsFile ext(path);
    (void)CMotelCrimeScene::ReadLimit(ext, "Fuzz");
    CMotelCrimeScene::PulsePlaces places;
    for (size_t n = 0; n < places.size(); ++n)
        places[n] = aVector2(static_cast<float>(n * 120), static_cast<float>(n * 100));
    CGasCloud cloud;
    CMotelCrimeScene::SetUpCloud(ext, "Fuzz", places, &PuffImage(), cloud);
    if (cloud.GetPuffs().size() > CGasCloud::kMaxPuffs)
        std::abort();
    cloud.SetClearPoint(aVector2(670, 185));
    cloud.Reset(aVector2(179, 0));
    Run(cloud, true);
    CheckRoundTrip(cloud);
}

void FuzzRecord(const uint8_t* data, size_t size)
{
    CGasCloud cloud;
    aByteReader in(data, size);
    if (!cloud.Load(in, &PuffImage()))
        return;
    CheckRoundTrip(cloud);
    Run(cloud, !cloud.IsClearing());
    // Loaded values at the edge of the float range may run out of it; what loads again must
    // save the same.
    const Bytes saved = Save(cloud);
    CGasCloud again;
    aByteReader back(saved.data(), saved.size());
    if (again.Load(back, &PuffImage()) && Save(again) != saved)
        std::abort();
}

Bytes WithMode(uint8_t mode, const Bytes& body)
{
    Bytes bytes { mode };
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void WriteSeeds(const char* folder)
{
    const std::string motel = "[TIMER]\nLimit = 90\n\n[WIN1]\nradius = 220\npause = 2\nstart = 1\n"
                              "speed = 0.8\n\n[WIN2]\nradius = 240\npause = 3\nstart = 2\n"
                              "speed = 0.6\n\n[AUTOFRAME]\nframe = 120 120\ncount = 1\n";
    vexo_fuzz::Seeds seeds = {
        { "settings_demo", WithMode(0, Text(motel)) },
        { "settings_dense", WithMode(0, Text("[AUTOFRAME]\nframe = 30 30\ncount = 3\n")) },
        { "settings_bad",
            WithMode(0,
                Text("[TIMER]\nLimit=-1\n[WIN3]\nspeed=nan\n"
                     "[AUTOFRAME]\nframe=0 5\ncount=40000\n")) },
    };
    // Save blocks of the demo's cloud: pulsing, then in the middle of its clearing.
    const std::string path = IniPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << motel;
    aOptionsFile ext(path);
    CMotelCrimeScene::PulsePlaces places;
    places[0] = aVector2(220, 260);
    places[1] = aVector2(620, 520);
    CGasCloud cloud;
    a_srand(1);
    CMotelCrimeScene::SetUpCloud(ext, "Fuzz", places, &PuffImage(), cloud);
    cloud.SetClearPoint(aVector2(670, 185));
    cloud.Reset(aVector2(179, 0));
    for (int i = 0; i < 30; ++i)
        cloud.Update(kStep);
    seeds.emplace_back("record_pulsing", WithMode(1, Save(cloud)));
    cloud.StartClearing();
    for (int i = 0; i < 40; ++i)
        cloud.Update(kStep);
    seeds.emplace_back("record_clearing", WithMode(1, Save(cloud)));
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(WriteSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        FuzzSettings(data + 1, size - 1);
    else
        FuzzRecord(data + 1, size - 1);
    return 0;
}
