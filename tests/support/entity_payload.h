// A save entity's own record as bytes, and bytes loaded back into an entity, without a save
// container: for round trips, damaged-record cases and fuzz targets of single records.
#pragma once

#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <cstdint>
#include <vector>

namespace vexo_test {

inline std::vector<uint8_t> SavePayload(SaveLoadEntity& entity)
{
    SaveLoadSystem system;
    aByteWriter out;
    entity.SaveSelf(system, out);
    return { out.data(), out.data() + out.size() };
}

// True when the entity's reader took the bytes without failing.
inline bool LoadPayload(SaveLoadEntity& entity, const std::vector<uint8_t>& bytes)
{
    SaveLoadSystem system;
    aByteReader in(bytes.data(), bytes.size());
    entity.LoadSelf(system, in);
    return !in.failed();
}

} // namespace vexo_test
