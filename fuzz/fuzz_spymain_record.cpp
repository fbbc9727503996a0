// The play controller's save payload (case name, carried score and hints, next-case flag, list
// index) from arbitrary bytes, loaded over a controller that already holds a record. A refused
// payload must leave the controller saving exactly what it saved before; an accepted one must save
// bytes that load back into a fresh controller to the same bytes, of the name's length plus 14.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_spymain_record writes genuine payloads (and damaged
// ones) and exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/SpyMain.h"
#include "fuzz_seeds.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using vexo_test::LoadPayload;
using vexo_test::SavePayload;

Bytes Genuine(const std::string& name, int32_t score, int32_t hints, bool pending, int32_t index)
{
    aByteWriter out;
    out.writeString(name);
    out.writeI32(score);
    out.writeI32(hints);
    out.writeU8(pending ? 1 : 0);
    out.writeI32(index);
    return { out.data(), out.data() + out.size() };
}

vexo_fuzz::Seeds MakeSeeds()
{
    vexo_fuzz::Seeds seeds;
    seeds.emplace_back("fresh", Genuine("Demo", 0, 0, false, 0));
    seeds.emplace_back("next_case", Genuine("Harbour", 1250, 3, true, 1));
    seeds.emplace_back("end_game", Genuine("EndGame", 4000, 2, false, -1));
    seeds.emplace_back("empty_name", Genuine("", 0, 0, false, -1));
    Bytes cut = Genuine("Demo", 10, 5, true, 0);
    cut.resize(cut.size() - 2);
    seeds.emplace_back("cut", cut);
    Bytes flag = Genuine("Demo", 10, 5, true, 0);
    flag[5 + 8] = 9;
    seeds.emplace_back("bad_flag", flag);
    return seeds;
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeSeedFiles(folder, MakeSeeds());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSpyMain controller;
    if (!LoadPayload(controller, Genuine("Before", 7, 2, true, 3)))
        std::abort();
    const Bytes before = SavePayload(controller);

    const Bytes input(data, data + size);
    LoadPayload(controller, input);
    const Bytes after = SavePayload(controller);
    if (after != before) {
        // Accepted: the record is whole and loads back to the same bytes.
        if (after.size() != controller.GetInvestigationName().size() + 14)
            std::abort();
        CSpyMain fresh;
        if (!LoadPayload(fresh, after) || SavePayload(fresh) != after)
            std::abort();
    }
    // Whatever the payload, the container's copy of it is taken or refused as a whole too.
    CSpyMain through;
    vexo_test::LoadThroughSave(through, input, CSpyMain::kSaveKind);
    return 0;
}
