// A save entity's own record as bytes, and bytes loaded back into an entity, without a save
// container: for round trips, damaged-record cases and fuzz targets of single records.
#pragma once

#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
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

// A save file of the kind holding one record, the entity's own, with the record's bytes: what the
// save container writes for it, checksummed and scrambled.
inline std::vector<uint8_t> OneRecordSave(
    const std::string& saveName, const std::vector<uint8_t>& record, int32_t kind)
{
    aByteWriter file;
    file.writeI32(kind);
    file.writeU32(1);
    file.writeString(saveName);
    file.writeU32(static_cast<uint32_t>(record.size()));
    file.writeBytes(record.data(), record.size());
    file.writeU32(SaveLoadSystem::Checksum(file.data(), file.size()));
    SaveLoadSystem::Scramble(file.data(), file.size());
    return { file.data(), file.data() + file.size() };
}

// The record loaded into the entity through the save container, as a continued game loads it;
// false when the container refuses the record. A file the container cannot open is a fault of
// the caller: it aborts.
inline bool LoadThroughSave(SaveLoadEntity& entity, const std::vector<uint8_t>& record, int32_t kind)
{
    const std::vector<uint8_t> save = OneRecordSave(entity.GetSaveName(), record, kind);
    SaveLoadSystem system;
    if (!system.LoadFromMemory(save.data(), save.size(), kind, "fuzz.sav"))
        std::abort();
    const bool loaded = system.LoadEntity(entity);
    system.Finish();
    return loaded;
}

} // namespace vexo_test
