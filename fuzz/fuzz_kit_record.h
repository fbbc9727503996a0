// What the record fuzz targets of the puzzle kit share. Each wraps the kit classes it feeds in a
// helper of one interface: made fresh from a kind and the target's fixture, filled (idle or busy)
// for the seeds, and saved and loaded as bytes (load answers whether the reader stayed sound).
#pragma once

#include "fuzz_seeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vexo_fuzz {

// A refused record must leave the helper exactly as it was; an accepted one must save bytes that
// the helper `fresh` gives (a new one, or one over the same state) loads back to the same bytes.
template <class Helper, class Fresh>
void checkKitRecordLoad(Helper& helper, const std::vector<uint8_t>& record, Fresh fresh)
{
    const std::vector<uint8_t> before = helper.save();
    if (!helper.load(record)) {
        if (helper.save() != before)
            std::abort();
        return;
    }
    const std::vector<uint8_t> loaded = helper.save();
    Helper again = fresh();
    if (!again.load(loaded) || again.save() != loaded)
        std::abort();
}

// One input of a target whose first byte chooses the kind (modulo `kinds`) and whose rest is the
// kind's record: checked as above on a helper of the kind that `prepare` readied, which then plays
// a frame; the fixture's items are reset after.
template <class Helper, class Kind, class Fixture, class Prepare>
void runKitRecordInput(
    Fixture& fixture, const uint8_t* data, size_t size, Kind kinds, Prepare prepare)
{
    if (size == 0)
        return;
    const Kind kind = static_cast<Kind>(data[0] % kinds);
    const std::vector<uint8_t> record(data + 1, data + size);
    Helper helper(kind, fixture);
    prepare(helper);
    checkKitRecordLoad(helper, record, [&] { return Helper(kind, fixture); });
    helper.frame();
    fixture.resetItems();
}

// For each kind, the record of an idle and of a busy helper behind the kind's byte, named after
// the kind and the state; the busy one also cut and with its last count at its largest. `reset`
// runs after each kind.
template <class Helper, class Kind, class Fixture, class Reset>
Seeds kitRecordSeeds(Fixture& fixture, const std::vector<std::string>& kindNames,
    const char* idleName, const char* busyName, Reset reset)
{
    Seeds seeds;
    for (size_t kind = 0; kind < kindNames.size(); ++kind) {
        for (bool busy : { false, true }) {
            Helper helper(static_cast<Kind>(kind), fixture);
            helper.fill(busy);
            std::vector<uint8_t> record { static_cast<uint8_t>(kind) };
            const std::vector<uint8_t> body = helper.save();
            record.insert(record.end(), body.begin(), body.end());
            const std::string name = kindNames[kind] + (busy ? busyName : idleName);
            if (busy) {
                Seeds damaged;
                addDamagedSeeds(damaged, record);
                for (auto& [what, bytes] : damaged)
                    seeds.emplace_back(name + "_" + what, bytes);
            }
            seeds.emplace_back(name, record);
        }
        reset();
    }
    return seeds;
}

} // namespace vexo_fuzz
