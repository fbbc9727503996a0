#include "kernel/a_saveload.h"

#include "kernel/a_file.h"
#include "platform/files.h"
#include "util/a_assert.h"
#include "util/a_log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kHeaderSize = 8;   // kind and record count
constexpr size_t kChecksumSize = 4;
// Smallest record: an empty name's zero byte and the payload length.
constexpr size_t kMinRecordSize = 5;

// The scramble key of byte i is (i × 157 + i / 256) mod 256, XOR 0x6B. Both multipliers make
// neighbouring bytes and neighbouring 256-byte blocks differ, so runs of equal bytes (zeroed
// payloads) do not show through; the constant keeps a file of zeros from starting in clear.
constexpr uint8_t kScrambleConstant = 0x6B;

// The words below hold bytes in file order: byte k of a word is the k-th byte in memory.
static_assert(std::endian::native == std::endian::little, "word-wise scramble and checksum");

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
constexpr size_t kBlock = 256; // the key's second term is constant over 256-byte blocks

inline uint64_t loadWord(const uint8_t* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline void storeWord(uint8_t* at, uint64_t word)
{
    std::memcpy(at, &word, sizeof word);
}

// Adds the bytes of two words lane by lane, each modulo 256 (no carry into the next byte).
inline uint64_t addBytes(uint64_t a, uint64_t b)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    return ((a & ~kHigh) + (b & ~kHigh)) ^ ((a ^ b) & kHigh);
}

// i × 157 mod 256 for i in one block, eight to a word.
constexpr std::array<uint64_t, kBlock / 8> kBlockKeys = [] {
    std::array<uint64_t, kBlock / 8> words {};
    for (size_t i = 0; i < kBlock; ++i)
        words[i / 8] |= static_cast<uint64_t>(static_cast<uint8_t>(i * 157u)) << (i % 8 * 8);
    return words;
}();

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

namespace a_saveload_detail {

void checksumWords(const uint8_t* data, size_t length, ChecksumState& state)
{
    uint32_t sum = state.sum;
    uint8_t running = state.running;
    // Whole words from the end, eight bytes at a time: within a word the running XOR after each
    // byte is the incoming one XOR the word's suffix XORs, computed for all eight lanes at once.
    // The lanes' values are added in 16-bit lanes (two bytes each, at most 510 a word), folded
    // into the sum before a lane can overflow.
    constexpr size_t kWordsPerFold = 65535 / 510;
    size_t end = length;
    while (end >= 8) {
        uint64_t lanes = 0;
        for (size_t n = 0; n < kWordsPerFold && end >= 8; ++n) {
            end -= 8;
            uint64_t x = loadWord(data + end);
            x ^= x >> 8;
            x ^= x >> 16;
            x ^= x >> 32;
            const uint64_t after = x ^ running * kEveryByte;
            running ^= static_cast<uint8_t>(x);
            lanes += (after & kLowBytes) + ((after >> 8) & kLowBytes);
        }
        // The four 16-bit lanes, at most 65,535 each, summed in 32 bits.
        const uint64_t pairs
            = (lanes & 0x0000FFFF0000FFFFull) + ((lanes >> 16) & 0x0000FFFF0000FFFFull);
        sum += static_cast<uint32_t>(pairs + (pairs >> 32));
    }
    for (size_t i = end; i-- > 0;) {
        running ^= data[i];
        sum += running;
    }
    state.sum = sum;
    state.running = running;
}

} // namespace a_saveload_detail

namespace {

using a_saveload_detail::ChecksumState;

void checksumPiece(const uint8_t* data, size_t length, ChecksumState& state)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time from the end the way the word loop goes eight, the lanes summed by
    // the byte-sum instruction into two 64-bit halves, which cannot overflow; the running XOR
    // stays in every lane. The word loop takes the fewer than sixteen bytes left at the start.
    if (length >= 16) {
        __m128i runningLanes = _mm_set1_epi8(static_cast<char>(state.running));
        __m128i sums = _mm_setzero_si128();
        const __m128i zero = _mm_setzero_si128();
        while (length >= 16) {
            length -= 16;
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + length));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 1));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 2));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 4));
            x = _mm_xor_si128(x, _mm_srli_si128(x, 8));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_xor_si128(x, runningLanes), zero));
            // The block's whole XOR, lane 0, into every lane.
            __m128i first = _mm_unpacklo_epi8(x, x);
            first = _mm_unpacklo_epi16(first, first);
            runningLanes = _mm_xor_si128(runningLanes, _mm_shuffle_epi32(first, 0));
        }
        const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(sums));
        const uint64_t high
            = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        state.sum += static_cast<uint32_t>(low + high);
        state.running = static_cast<uint8_t>(_mm_cvtsi128_si32(runningLanes));
    }
#endif
    a_saveload_detail::checksumWords(data, length, state);
}

// Scrambles the file's bytes [from, to), `data` being the file's first byte: the key is the
// byte's place in the file.
void scrambleRange(uint8_t* data, size_t from, size_t to)
{
    size_t i = from;
    for (; i < to && i % kBlock != 0; ++i)
        data[i] ^= scrambleKey(i);
    // The key of byte i is (i × 157 mod 256) + block number, XOR the constant: the block's keys
    // are the first block's plus the block number in every byte.
    const uint64_t constant = kScrambleConstant * kEveryByte;
    for (uint64_t blockAdd = static_cast<uint8_t>(i / kBlock) * kEveryByte; to - i >= kBlock;
         i += kBlock, blockAdd = addBytes(blockAdd, kEveryByte))
        for (size_t w = 0; w < kBlock / 8; ++w) {
            uint8_t* at = data + i + w * 8;
            storeWord(at, loadWord(at) ^ addBytes(kBlockKeys[w], blockAdd) ^ constant);
        }
    for (; i < to; ++i)
        data[i] ^= scrambleKey(i);
}

// The checksum of the file's first `length` bytes together with their scramble, in one walk
// from the end in pieces small enough to stay in the cache between the two: a save checksums
// each piece before scrambling it, a load unscrambles it first.
enum class Seal { kChecksumThenScramble, kUnscrambleThenChecksum };

uint32_t checksumAndScramble(uint8_t* data, size_t length, Seal order)
{
    constexpr size_t kPiece = 16 * 1024; // a multiple of the scramble's block
    ChecksumState state;
    for (size_t end = length; end > 0;) {
        const size_t begin = (end - 1) / kPiece * kPiece;
        if (order == Seal::kUnscrambleThenChecksum)
            scrambleRange(data, begin, end);
        checksumPiece(data + begin, end - begin, state);
        if (order == Seal::kChecksumThenScramble)
            scrambleRange(data, begin, end);
        end = begin;
    }
    return state.sum;
}

} // namespace

uint32_t SaveLoadSystem::Checksum(const uint8_t* data, size_t length)
{
    ChecksumState state;
    checksumPiece(data, length, state);
    return state.sum;
}

void SaveLoadSystem::Scramble(uint8_t* data, size_t length)
{
    scrambleRange(data, 0, length);
}

uint32_t SaveLoadSystem::ChecksumAndScramble(uint8_t* data, size_t length, bool opening)
{
    return checksumAndScramble(
        data, length, opening ? Seal::kUnscrambleThenChecksum : Seal::kChecksumThenScramble);
}

void SaveLoadSystem::release()
{
    // The buffer keeps its storage: the next pass is about as large, and growing it again would
    // copy it at each doubling and fault in fresh pages.
    m_out.truncate(0);
    m_file = nullptr;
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
        const size_t body = m_out.size();
        m_out.writeU32(checksumAndScramble(m_out.data(), body, Seal::kChecksumThenScramble));
        scrambleRange(m_out.data(), body, m_out.size());
        if (!file_write(m_path, m_out.data(), m_out.size())) {
            a_log("SaveLoadSystem: file \"%s\" save failed!",
                platform::resolveCaseless(file_mangle(m_path)).c_str());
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
    // The log names the file where it lies on disk, not by the virtual folder it was asked by.
    const std::string real = platform::resolveCaseless(file_mangle(path));
    const bool read = file_readFullInto(path, m_out);
    if (!read) {
        const int error = platform::openError(real);
        m_failure = error != 0 ? std::strerror(error) : "cannot be read";
    }
    return accept(read, kind, real);
}

bool SaveLoadSystem::LoadFromMemory(const uint8_t* data, size_t size, int32_t kind,
    const std::string& path)
{
    release();
    m_out.writeBytes(data, size);
    return accept(true, kind, path);
}

bool SaveLoadSystem::accept(bool read, int32_t kind, const std::string& path)
{
    m_fileSize = m_out.size();
    bool ok = read;
    if (ok && m_fileSize < kHeaderSize + kChecksumSize) {
        m_failure = m_fileSize == 0 ? "empty" : "cut short: " + std::to_string(m_fileSize)
                + " byte(s), less than a header and a checksum";
        ok = false;
    }
    if (ok) {
        uint8_t* file = m_out.data();
        const size_t body = m_fileSize - kChecksumSize;
        const uint32_t sum = checksumAndScramble(file, body, Seal::kUnscrambleThenChecksum);
        scrambleRange(file, body, m_fileSize);
        const int32_t fileKind = static_cast<int32_t>(readLE32(file));
        m_file = file;
        // The checksum first: in a file that fails it the kind is as much noise as the rest.
        if (sum != readLE32(file + body)) {
            m_failure = "checksum does not match: cut or changed";
            ok = false;
        } else if (kind != -1 && fileKind != kind) {
            m_failure = "format: a file of kind " + std::to_string(fileKind) + ", not "
                + std::to_string(kind);
            ok = false;
        } else if (!indexRecords()) {
            m_failure = "format: its records run past its end";
            ok = false;
        }
    }
    if (!ok) {
        release();
        m_state = kIdle;
        a_log("SaveLoadSystem: file \"%s\" load failed! (%s)", path.c_str(), m_failure.c_str());
        return false;
    }
    m_failure.clear();
    m_state = kLoaded;
    return true;
}

// Walks the records between the header and the checksum. A name without its zero byte, a length
// or payload that runs into the checksum, or a count larger than the records present refuses the
// file: a matching checksum only proves the file is ours, not that it is whole.
bool SaveLoadSystem::indexRecords()
{
    aByteReader in(m_file, m_fileSize - kChecksumSize);
    in.skip(4); // kind
    const uint32_t count = in.readU32();
    if (count > in.remaining() / kMinRecordSize)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string_view name = in.readStringView();
        const uint32_t length = in.readU32();
        const size_t offset = in.position();
        in.skip(length);
        if (in.failed())
            return false;
        m_records.push_back(Record{name, offset, length});
    }
    // A repeated name keeps its first record.
    const auto byName = [](const Record& a, const Record& b) { return a.name < b.name; };
    std::stable_sort(m_records.begin(), m_records.end(), byName);
    const auto repeated = std::unique(m_records.begin(), m_records.end(),
        [](const Record& a, const Record& b) { return a.name == b.name; });
    m_records.erase(repeated, m_records.end());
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

    const std::string_view name = entity.GetSaveName();
    const auto found = std::lower_bound(m_records.begin(), m_records.end(), name,
        [](const Record& record, std::string_view key) { return record.name < key; });
    if (found == m_records.end() || found->name != name)
        return false;
    Record& record = *found;
    record.taken = true;
    aByteReader in(m_file + record.offset, record.length);
    const int refusedBefore = m_refused;
    entity.LoadSelf(*this, in);
    if (m_refused != refusedBefore)
        record.refused = true;
    if (in.failed()) {
        a_log("SaveLoadSystem: record \"%s\" is damaged!", entity.GetSaveName().c_str());
        record.refused = true;
        return false;
    }
    return true;
}

std::vector<std::string> SaveLoadSystem::GetLostRecords() const
{
    std::vector<std::string> lost;
    if (m_state != kLoaded)
        return lost;
    for (const Record& record : m_records)
        if (!record.taken || record.refused)
            lost.emplace_back(record.name);
    return lost;
}

bool SaveLoadSystem::KeepAside(const std::string& path, const char* suffix, SetAside& names)
{
    names.from = platform::resolveCaseless(file_mangle(path));
    // Every file kept earlier stays: the first free name of "<file><suffix>",
    // "<file><suffix>.2", "<file><suffix>.3", ... is taken, and none is ever renamed over.
    constexpr int kMostKept = 100000;
    int error = EEXIST;
    for (int number = 1; number <= kMostKept && error == EEXIST; ++number) {
        names.to = names.from + suffix + (number == 1 ? std::string() : "." + std::to_string(number));
        error = platform::renameToFreeName(names.from, names.to);
    }
    file_changedOnDisk(names.from);
    file_changedOnDisk(names.to);
    return error == 0;
}

int SaveLoadSystem::RemoveWriteLeftovers(const std::string& path)
{
    const std::string real = platform::resolveCaseless(file_mangle(path));
    const int removed = platform::removeReplacementLeftovers(real);
    file_changedOnDisk(real);
    return removed;
}
