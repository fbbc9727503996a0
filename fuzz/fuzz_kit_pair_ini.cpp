// The "ScreenInventaryPair" section of a room's settings from arbitrary text, read by a fresh
// cScreenInventaryPair::Init over the small room of the helpers' targets (a hall of Key, Lamp and
// Strip, an attic of Box): lookups of every name either way must answer, the room may fill its
// item tables from the names (as the jigsaw room does) and the whole pair must save bytes that
// load back to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_kit_pair_ini writes a few settings texts (pairs,
// duplicates on either side, no section, empty names) and exits.
#include "Seekplay/Puzzles/ScreenInventaryPair.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "fuzz_kit_helpers_room.h"
#include "fuzz_seeds.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using Fixture = vexo_fuzz::KitHelpersRoom;

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void writeSeeds(const std::filesystem::path& folder)
{
    const std::array<std::array<const char*, 2>, 6> seeds { {
        { "pairs", "[ScreenInventaryPair]\nKey = Lamp\nStrip = Key\n" },
        { "same_inventory", "[ScreenInventaryPair]\nKey = Lamp\nStrip = Lamp\n" },
        { "same_screen", "[ScreenInventaryPair]\nKey = Lamp\nKey = Strip\n" },
        { "no_section", "[Room]\nRoomSize = 10 10\n" },
        { "empty_names", "[ScreenInventaryPair]\n = \nKey =\n= Lamp\n" },
        { "two_sections",
            "[ScreenInventaryPair]\nA = B\n[Other]\nC = D\n[ScreenInventaryPair]\nE = F\n" },
    } };
    vexo_fuzz::writeTextSeeds(folder, seeds);
}

Bytes save(const cScreenInventaryPair& pair)
{
    aByteWriter out;
    pair.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    f.folder().write("fuzzed.ini", std::string(reinterpret_cast<const char*>(data), size));
    aOptionsFile settings(f.folder().path("fuzzed.ini"));

    cScreenInventaryPair pair;
    pair.Init(settings);
    for (const auto& [inventary, screen] : pair.GetScreenNames()) {
        (void)pair.GetInventaryName(screen);
        if (CSpyItem* item = f.find(inventary))
            pair.GetInventaryItems()[inventary] = item;
    }
    for (const auto& [screen, inventary] : pair.GetInventaryNames()) {
        if (pair.GetInventaryName(screen) != inventary)
            std::abort();
        (void)pair.GetScreenName(inventary);
        if (CSpyItem* item = f.find(screen))
            pair.GetScreenItems()[screen] = item;
    }

    const Bytes saved = save(pair);
    cScreenInventaryPair loaded;
    aByteReader in(saved.data(), saved.size());
    loaded.Load(in, cLoadContext(f.rooms.get()));
    if (in.failed() || in.remaining() != 0 || save(loaded) != saved)
        std::abort();
    return 0;
}
