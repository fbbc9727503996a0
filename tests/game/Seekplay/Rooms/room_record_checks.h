// Checks any room's record must pass, whatever its class: a record cut short at any byte, or with
// a byte set to what no saved room holds, is refused whole (the load fails, the room saves the
// same bytes as before, one line names the refusing class); a save loaded back saves the same
// bytes; a golden record written by an earlier build loads and saves byte for byte.
//
// The refusal line is counted in the engine log: pass the fixture's capture when it has one open,
// otherwise the checks open their own.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "support/entity_payload.h"
#include "sound/a_soundengine.h"
#include "support/test_support.h"
#include "util/a_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace room_record_test {

using Bytes = std::vector<uint8_t>;

// Any kind will do: the records are loaded through a container of their own.
inline constexpr int32_t kSaveKind = 255;

// A playing sound's record holds its position, which the mixer's thread moves on at any moment
// between two saves. Comparing two saves needs every channel held still meanwhile: the whole output
// is paused (which leaves each sound's own paused flag, the one its record holds, as it is) and
// given back as it was.
class HoldSounds {
public:
    HoldSounds() { aFModEngine::Get().SetGlobalPause(true); }
    ~HoldSounds() { aFModEngine::Get().SetGlobalPause(m_was); }
    HoldSounds(const HoldSounds&) = delete;
    HoldSounds& operator=(const HoldSounds&) = delete;

private:
    const bool m_was = aFModEngine::Get().GetGlobalPause();
};

// The refusal line of the class for the room.
inline std::string DamagedLine(const CRoomBase& room, const std::string& owner)
{
    return owner + "::LoadSelf(). Room '" + room.GetName() + "', damaged record";
}

namespace detail {

// The log the lines are counted in: the one given, or one opened here when none is open.
class Log {
public:
    explicit Log(const vexo_test::LogCapture* log)
        : m_log(log)
    {
        if (!m_log && !a_logIsOpen()) {
            m_own = std::make_unique<vexo_test::LogCapture>();
            m_log = m_own.get();
        }
        if (!m_log)
            ADD_FAILURE() << "the engine log is open elsewhere: pass its capture";
    }
    size_t Count(const std::string& text) const { return m_log ? m_log->count(text) : 0; }

private:
    const vexo_test::LogCapture* m_log;
    std::unique_ptr<vexo_test::LogCapture> m_own;
};

// Each record refused with the room's save unchanged, one refusal line each.
inline void ExpectRefused(CRoomBase& room,
    const std::vector<std::pair<std::string, Bytes>>& records, const std::string& owner,
    const vexo_test::LogCapture* capture)
{
    const Log log(capture);
    const HoldSounds held;
    const std::string line = DamagedLine(room, owner);
    const size_t before = log.Count(line);
    const Bytes saved = vexo_test::SavePayload(room);
    size_t refused = 0;
    for (const auto& [what, bytes] : records) {
        const bool loaded = vexo_test::LoadThroughSave(room, bytes, kSaveKind);
        EXPECT_FALSE(loaded) << what;
        const bool same = vexo_test::SavePayload(room) == saved;
        EXPECT_TRUE(same) << what << ": the room took part of the record";
        refused += loaded ? 0 : 1;
        if (!same) // every later case would fail for this one
            return;
    }
    EXPECT_EQ(log.Count(line) - before, refused) << line;
}

} // namespace detail

// The record cut at every length short of its own is refused.
inline void ExpectEveryCutRefused(CRoomBase& room, const Bytes& record, const std::string& owner,
    const vexo_test::LogCapture* log = nullptr)
{
    std::vector<std::pair<std::string, Bytes>> cuts;
    for (size_t length = 0; length < record.size(); ++length)
        cuts.emplace_back("cut at " + std::to_string(length),
            Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length)));
    detail::ExpectRefused(room, cuts, owner, log);
}

// The record with each byte set in turn (offset, value), one at a time, is refused.
inline void ExpectFlipsRefused(CRoomBase& room, const Bytes& record,
    const std::vector<std::pair<size_t, uint8_t>>& setBytes, const std::string& owner,
    const vexo_test::LogCapture* log = nullptr)
{
    std::vector<std::pair<std::string, Bytes>> flips;
    for (const auto& [offset, value] : setBytes) {
        if (offset >= record.size()) {
            ADD_FAILURE() << "byte " << offset << " is past the record's " << record.size();
            continue;
        }
        Bytes bytes = record;
        bytes[offset] = value;
        flips.emplace_back(
            "byte " + std::to_string(offset) + " := " + std::to_string(value), std::move(bytes));
    }
    detail::ExpectRefused(room, flips, owner, log);
}

// Where the count of flying items stands in a record whose room part has none: a count to set
// beyond the bytes left. 0 (and a failure) for any other record.
inline size_t FlyingCountAt(const Bytes& record)
{
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord room;
    if (!room.Read(system, in) || !room.flyingItems.empty()) {
        ADD_FAILURE() << "no room part without flying items";
        return 0;
    }
    // The count, then the skip count, end the room's part.
    return record.size() - in.remaining() - 8;
}

// Saved, loaded back and saved again: the same bytes.
inline void ExpectRoundTrip(CRoomBase& room)
{
    const HoldSounds held;
    const Bytes saved = vexo_test::SavePayload(room);
    EXPECT_TRUE(vexo_test::LoadThroughSave(room, saved, kSaveKind));
    EXPECT_EQ(vexo_test::SavePayload(room), saved);
}

// The bytes of a golden record: a name is looked up among the rooms' golden records.
inline Bytes GoldenRecord(const std::string& file)
{
    const std::string path = file.find('/') == std::string::npos
        ? std::string(VEXO_FIXTURES_DIR) + "/rooms/golden/" + file
        : file;
    const std::string text = vexo_test::readFile(path);
    return Bytes(text.begin(), text.end());
}

// The golden record loads into the room, which then saves it byte for byte.
inline void ExpectGoldenReloads(CRoomBase& room, const std::string& file)
{
    const Bytes golden = GoldenRecord(file);
    ASSERT_FALSE(golden.empty()) << file;
    const HoldSounds held;
    EXPECT_TRUE(vexo_test::LoadThroughSave(room, golden, kSaveKind)) << file;
    const Bytes saved = vexo_test::SavePayload(room);
    const auto differ = std::mismatch(saved.begin(), saved.end(), golden.begin(), golden.end());
    EXPECT_EQ(saved, golden) << file << ": first difference at byte "
                             << (differ.first - saved.begin()) << " of " << golden.size();
}

} // namespace room_record_test
