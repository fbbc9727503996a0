// The check every record fuzz target makes: the bytes loaded through the save container into the
// entity; a refused record must leave the entity's own payload exactly as it was, an accepted one
// must save bytes that load back to the same bytes. Aborts on a breach.
#pragma once

#include "../tests/support/entity_payload.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vexo_fuzz {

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
    const std::vector<uint8_t> loaded = vexo_test::SavePayload(entity);
    if (!vexo_test::LoadThroughSave(entity, loaded, kind)
        || vexo_test::SavePayload(entity) != loaded)
        std::abort();
    return true;
}

} // namespace vexo_fuzz
