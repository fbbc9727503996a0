#include "kernel/a_saveload.h"

#include "kernel/a_file.h"
#include "platform/files.h"
#include "util/a_assert.h"
#include "util/a_log.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kHeaderSize = 8;   // kind and record count
constexpr size_t kChecksumSize = 4;
// Smallest record: an empty name's zero byte and the payload length.
constexpr size_t kMinRecordSize = 5;

// The scramble key of byte i is (i × 157 + i / 256) mod 256, XOR 0x6B. Both multipliers make
// neighbouring bytes and neighbouring 256-byte blocks differ, so runs of equal bytes (zeroed
// payloads) do not show through; the constant keeps a file of zeros from starting in clear.
constexpr uint8_t kScrambleConstant = 0x6B;

inline uint8_t scrambleKey(size_t i)
{
    const uint32_t n = static_cast<uint32_t>(i);
    return static_cast<uint8_t>(n * 157u + (n >> 8)) ^ kScrambleConstant;
}

inline uint32_t readLE32(const uint8_t* at)
{
    aByteReader in(at, 4);
    return in.readU32();
}

} // namespace

uint32_t SaveLoadSystem::Checksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    uint8_t running = 0;
    for (size_t i = length; i-- > 0;) {
        running ^= data[i];
        sum += running;
    }
    return sum;
}

void SaveLoadSystem::Scramble(uint8_t* data, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        data[i] ^= scrambleKey(i);
}

void SaveLoadSystem::release()
{
    m_out.clear();
    m_file.reset();
    m_fileSize = 0;
    m_records.clear();
    m_count = 0;
}

void SaveLoadSystem::BeginSave(const std::string& path, int32_t kind)
{
    release();
    m_path = path;
    m_out.writeI32(kind);
    m_out.writeU32(0); // the record count, stored by Finish
    m_state = kSaving;
}

void SaveLoadSystem::SaveEntity(SaveLoadEntity& entity)
{
    if (m_state == kLoaded) {
        a_log("SaveLoadSystem: Error call to SaveEntity() in load progress!");
        return;
    }
    if (m_state != kSaving)
        return;
    entity.SaveChildren(*this);

    ++m_count;
    m_out.writeString(entity.GetSaveName());
    const size_t lengthAt = m_out.size();
    m_out.writeU32(0);
    const size_t payloadAt = m_out.size();
    entity.SaveSelf(*this, m_out);
    A_ASSERT(m_out.size() - payloadAt <= std::numeric_limits<uint32_t>::max(),
        "SaveLoadSystem::SaveEntity");
    m_out.patchU32(lengthAt, static_cast<uint32_t>(m_out.size() - payloadAt));
}

bool SaveLoadSystem::Finish()
{
    bool ok = true;
    if (m_state == kSaving) {
        m_out.patchU32(4, m_count);
        m_out.writeU32(Checksum(m_out.data(), m_out.size()));
        Scramble(m_out.data(), m_out.size());
        if (!file_write(m_path, m_out.data(), m_out.size())) {
            a_log("SaveLoadSystem: file \"%s\" save failed!", m_path.c_str());
            ok = false;
        }
    }
    release();
    m_state = kIdle;
    return ok;
}

bool SaveLoadSystem::Load(const std::string& path, int32_t kind)
{
    release();
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data = file_readFullAndMalloc(path, size);
    const size_t length = data ? size : 0;
    return accept(std::move(data), length, kind, path);
}

bool SaveLoadSystem::LoadFromMemory(const uint8_t* data, size_t size, int32_t kind,
    const std::string& path)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    return accept(std::move(copy), size, kind, path);
}

bool SaveLoadSystem::accept(std::unique_ptr<uint8_t[]> file, size_t size, int32_t kind,
    const std::string& path)
{
    release();
    m_file = std::move(file);
    m_fileSize = size;
    bool ok = m_file && m_fileSize >= kHeaderSize + kChecksumSize;
    if (ok) {
        Scramble(m_file.get(), m_fileSize);
        const size_t body = m_fileSize - kChecksumSize;
        const int32_t fileKind = static_cast<int32_t>(readLE32(m_file.get()));
        ok = (kind == -1 || fileKind == kind) &&
             Checksum(m_file.get(), body) == readLE32(m_file.get() + body) && indexRecords();
    }
    if (!ok) {
        release();
        m_state = kIdle;
        a_log("SaveLoadSystem: file \"%s\" load failed!", path.c_str());
        return false;
    }
    m_state = kLoaded;
    return true;
}

// Walks the records between the header and the checksum. A name without its zero byte, a length
// or payload that runs into the checksum, or a count larger than the records present refuses the
// file: a matching checksum only proves the file is ours, not that it is whole.
bool SaveLoadSystem::indexRecords()
{
    aByteReader in(m_file.get(), m_fileSize - kChecksumSize);
    in.skip(4); // kind
    const uint32_t count = in.readU32();
    if (count > in.remaining() / kMinRecordSize)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = in.readString();
        const uint32_t length = in.readU32();
        const size_t offset = in.position();
        in.skip(length);
        if (in.failed())
            return false;
        // A repeated name keeps its first record.
        m_records.emplace(std::move(name), Record{offset, length});
    }
    return true;
}

bool SaveLoadSystem::LoadEntity(SaveLoadEntity& entity)
{
    if (m_state == kSaving) {
        a_log("SaveLoadSystem: Error call to LoadEntity() in save progress!");
        return false;
    }
    if (m_state != kLoaded)
        return false;
    entity.LoadChildren(*this);

    const auto found = m_records.find(entity.GetSaveName());
    if (found == m_records.end())
        return false;
    found->second.taken = true;
    aByteReader in(m_file.get() + found->second.offset, found->second.length);
    const int refusedBefore = m_refused;
    entity.LoadSelf(*this, in);
    if (m_refused != refusedBefore)
        found->second.refused = true;
    if (in.failed()) {
        a_log("SaveLoadSystem: record \"%s\" is damaged!", entity.GetSaveName().c_str());
        found->second.refused = true;
        return false;
    }
    return true;
}

std::vector<std::string> SaveLoadSystem::GetLostRecords() const
{
    std::vector<std::string> lost;
    if (m_state != kLoaded)
        return lost;
    for (const auto& [name, record] : m_records)
        if (!record.taken || record.refused)
            lost.push_back(name);
    return lost;
}

bool SaveLoadSystem::KeepAside(const std::string& path, const char* suffix, SetAside& names)
{
    names.from = platform::resolveCaseless(file_mangle(path));
    names.to = names.from + suffix;
    const bool renamed = std::rename(names.from.c_str(), names.to.c_str()) == 0;
    file_changedOnDisk(names.from);
    return renamed;
}

int SaveLoadSystem::RemoveWriteLeftovers(const std::string& path)
{
    const std::string real = platform::resolveCaseless(file_mangle(path));
    const int removed = platform::removeReplacementLeftovers(real);
    file_changedOnDisk(real);
    return removed;
}
