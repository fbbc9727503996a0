// The check every record fuzz target makes: the bytes loaded through the save container into the
// entity; a refused record must leave the entity's own payload exactly as it was, an accepted one
// must save bytes that load back to the same bytes. Aborts on a breach.
#pragma once

#include "../tests/support/entity_payload.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vexo_fuzz {

// After an accepted record: what the entity saves now loads back to the same bytes.
inline void checkSavesBack(SaveLoadEntity& entity, int32_t kind)
{
    const std::vector<uint8_t> loaded = vexo_test::SavePayload(entity);
    if (!vexo_test::LoadThroughSave(entity, loaded, kind)
        || vexo_test::SavePayload(entity) != loaded)
        std::abort();
}

// True when the record was accepted.
inline bool checkRecordLoad(
    SaveLoadEntity& entity, const std::vector<uint8_t>& record, int32_t kind)
{
    const std::vector<uint8_t> before = vexo_test::SavePayload(entity);
    if (!vexo_test::LoadThroughSave(entity, record, kind)) {
        if (vexo_test::SavePayload(entity) != before)
            std::abort();
        return false;
    }
    checkSavesBack(entity, kind);
    return true;
}

// The same check for an entity that nearly always saves `usual` when an input starts (a room put
// back from its save after each input), without the save before the load: a payload is a
// room's dearest work (megabytes for some), and most records are refused. When a refused record
// leaves the entity saving anything but `usual`, the entity is put back and the check made again
// in full, so that a breach is only ever reported on the saves taken around one load.
template <class PutBack>
bool checkRecordLoad(SaveLoadEntity& entity, const std::vector<uint8_t>& record, int32_t kind,
    const std::vector<uint8_t>& usual, PutBack putBack)
{
    if (vexo_test::LoadThroughSave(entity, record, kind)) {
        checkSavesBack(entity, kind);
        return true;
    }
    if (vexo_test::SavePayload(entity) == usual)
        return false;
    putBack();
    return checkRecordLoad(entity, record, kind);
}

} // namespace vexo_fuzz
