// The story tips' save record ("<TipEvents>") from arbitrary bytes, loaded through the save
// container. A refused record must leave the flags exactly as they were; an accepted one must save
// bytes that load back to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_tip_events_record writes genuine records (fresh, and
// with help panels shown) and damaged ones, and exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/TipEvents.h"
#include "fuzz_record.h"
#include "fuzz_seeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSaveKind = 255;

void writeSeeds(const std::filesystem::path& folder)
{
    CTipEvents events;
    const Bytes fresh = vexo_test::SavePayload(events);
    const Bytes played { 1, 0, 1, 0, 0 };
    vexo_fuzz::Seeds seeds { { "fresh", fresh }, { "played", played },
        { "short", Bytes { 1, 1, 1 } }, { "bad_flag", Bytes { 0, 2, 0, 0, 1 } } };
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTipEvents events;
    if (vexo_fuzz::checkRecordLoad(events, Bytes(data, data + size), kSaveKind)
        && vexo_test::SavePayload(events).size() != CTipEvents::kRecordSize)
        std::abort();
    // Without a dialog set or case, asking for tips shows nothing.
    if (events.CheckTips(0.04f))
        std::abort();
    return 0;
}
