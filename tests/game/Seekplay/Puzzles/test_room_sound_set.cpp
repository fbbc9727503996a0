// The maze's room sound sets: a set's pauses (the first one, the ones between sounds, and the
// empty ranges that the settings' defaults give), its run through its sounds, room changes that
// wait for silence, the settings (room20 and above, missing sounds, values that are no seconds)
// and the record.
#include "Seekplay/Puzzles/RoomSoundSet.h"
#include "game/Seekplay/Puzzles/kit_probes.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "kernel/a_options.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit_test::BytesOf;
using kit_test::SoundProbe;
using Bytes = std::vector<uint8_t>;

class RoomSoundSetTest : public ::testing::Test {
protected:
    void SetUp() override { a_srand(1); }

    // Sets of the settings, over probes named like the sounds ("missing" names none).
    std::unique_ptr<CRoomSounds> Sounds(const std::string& text)
    {
        m_ini = aOptionsFile(m_dir.write("room_ext" + std::to_string(++m_files) + ".ini", text));
        return std::make_unique<CRoomSounds>("Maze", m_ini, [this](const std::string& name) {
            return name == "missing" ? nullptr : &m_probes[name];
        });
    }
    // Frames of a quarter second until the probe starts; -1 when it does not within 100.
    int FramesUntilPlays(CRoomSounds& sounds, const std::string& name)
    {
        const int before = m_probes[name].plays;
        for (int frame = 1; frame <= 100; ++frame) {
            sounds.Update(0.25f);
            if (m_probes[name].plays != before)
                return frame;
        }
        return -1;
    }

    vexo_test::LogCapture m_log;
    vexo_test::TempDir m_dir;
    aOptionsFile m_ini;
    int m_files = 0;
    std::map<std::string, SoundProbe> m_probes;
};

TEST_F(RoomSoundSetTest, DefaultWaitsPauseOneSecondFirstAndNoneBetween)
{
    // No wait keys: both range ends read 0, which the log line calls out; nothing divides by 0,
    // and a pause of nothing plays the next sound at once.
    auto sounds = Sounds("[RoomSounds]\nroom3 = a, b\n");
    EXPECT_TRUE(m_log.contains("waitDownRange should be smaller then waitUpRange"));
    sounds->OnRoomChanged(3);
    EXPECT_EQ(sounds->GetSet(3)->GetTimer(), 1.f);
    EXPECT_EQ(FramesUntilPlays(*sounds, "a"), 4);
    EXPECT_TRUE(sounds->IsAnyPlaying());
    sounds->Update(0.25f);
    EXPECT_EQ(m_probes["b"].plays, 0) << "b waits while a plays";
    m_probes["a"].playing = false;
    sounds->Update(0.25f);
    EXPECT_EQ(m_probes["b"].plays, 1);
    EXPECT_EQ(sounds->GetSet(3)->GetIndex(), 1);
    m_probes["b"].playing = false;
    sounds->Update(0.25f); // past the last sound the set stops
    EXPECT_TRUE(sounds->GetSet(3)->IsStopped());
    EXPECT_EQ(sounds->GetSet(3)->GetIndex(), -1);
    EXPECT_EQ(m_probes["a"].plays + m_probes["b"].plays, 2);
}

TEST_F(RoomSoundSetTest, FirstPauseAndLaterPausesFollowTheirRanges)
{
    struct Case {
        const char* waits;
        int firstLow, firstHigh; // seconds
        int nextLow, nextHigh;
    };
    const Case cases[] = {
        { "waitBeforeFirstPlay = 5\nwaitDownRange = 2\nwaitUpRange = 4\n", 1, 4, 2, 3 },
        { "waitBeforeFirstPlay = 1\nwaitDownRange = 3\nwaitUpRange = 4\n", 1, 1, 3, 3 },
        { "waitBeforeFirstPlay = 2\nwaitDownRange = 2\nwaitUpRange = 2\n", 1, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        std::map<int, int> firsts;
        std::map<int, int> nexts;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            a_srand(seed);
            auto sounds = Sounds(std::string("[RoomSounds]\nroom1 = a, b\n") + c.waits);
            sounds->OnRoomChanged(1);
            ++firsts[static_cast<int>(sounds->GetSet(1)->GetTimer())];
            sounds->Update(10.f);
            m_probes["a"].playing = false;
            sounds->Update(0.f);
            ++nexts[static_cast<int>(sounds->GetSet(1)->GetTimer())];
        }
        SCOPED_TRACE(c.waits);
        EXPECT_EQ(firsts.begin()->first, c.firstLow);
        EXPECT_EQ(firsts.rbegin()->first, c.firstHigh);
        EXPECT_EQ(nexts.begin()->first, c.nextLow);
        EXPECT_EQ(nexts.rbegin()->first, c.nextHigh);
    }
}

TEST_F(RoomSoundSetTest, ARoomChangeWaitsForTheSoundThatPlays)
{
    auto sounds = Sounds("[RoomSounds]\nwaitBeforeFirstPlay = 2\nroom3 = a\nroom4 = b\n");
    sounds->OnRoomChanged(3);
    ASSERT_EQ(FramesUntilPlays(*sounds, "a"), 4);
    // Room 4 entered while room 3's sound plays: the last change waits, and wins.
    sounds->OnRoomChanged(-1);
    sounds->OnRoomChanged(4);
    EXPECT_EQ(sounds->GetPendingRoom(), 4);
    sounds->Update(0.25f);
    EXPECT_TRUE(m_probes["a"].playing);
    EXPECT_TRUE(sounds->GetSet(4)->IsStopped());
    m_probes["a"].playing = false;
    sounds->Update(0.25f);
    EXPECT_EQ(sounds->GetPendingRoom(), 0);
    EXPECT_FALSE(sounds->GetSet(4)->IsStopped());
    EXPECT_TRUE(sounds->GetSet(3)->IsStopped());
    EXPECT_EQ(FramesUntilPlays(*sounds, "b"), 4);

    // A wrong room stops every set and starts none.
    m_probes["b"].playing = false;
    sounds->OnRoomChanged(-1);
    EXPECT_TRUE(sounds->GetSet(3)->IsStopped());
    EXPECT_TRUE(sounds->GetSet(4)->IsStopped());
    EXPECT_EQ(FramesUntilPlays(*sounds, "b"), -1);
}

TEST_F(RoomSoundSetTest, SettingsLeaveOutWhatTheyCannotUse)
{
    auto sounds = Sounds("[RoomSounds]\nroom1 = a, missing, b\nroom19 = c\nroom20 = d\n"
                         "waitBeforeFirstPlay = soon\nwaitDownRange = -2\nwaitUpRange = 3\n");
    EXPECT_EQ(sounds->GetSets().size(), 2u) << "room20 and above are no maze rooms of a set";
    EXPECT_EQ(sounds->GetSet(1)->GetSounds().size(), 2u);
    EXPECT_NE(sounds->GetSet(19), nullptr);
    EXPECT_TRUE(m_log.contains("room1 names no sound 'missing'"));
    EXPECT_TRUE(m_log.contains("waitBeforeFirstPlay = 'soon' is no whole number of seconds"));
    EXPECT_TRUE(m_log.contains("waitDownRange = '-2' is no whole number of seconds"));
    EXPECT_EQ(sounds->GetWaits().first, 0);
    EXPECT_EQ(sounds->GetWaits().down, 0);
    EXPECT_EQ(sounds->GetWaits().up, 3);

    // A set without sounds stops at its first sound; no section, no sets.
    auto empty = Sounds("[RoomSounds]\nroom2 = missing\n");
    empty->OnRoomChanged(2);
    empty->Update(2.f);
    EXPECT_TRUE(empty->GetSet(2)->IsStopped());
    EXPECT_TRUE(Sounds("[PuzzleData]\nroom1 = a\n")->GetSets().empty());
}

TEST_F(RoomSoundSetTest, RecordRoundTripsAndRefusesWhatNoSaveHolds)
{
    auto sounds = Sounds("[RoomSounds]\nwaitBeforeFirstPlay = 2\nroom2 = a, b\nroom5 = c\n");
    sounds->OnRoomChanged(2);
    sounds->Update(1.5f); // a plays
    sounds->OnRoomChanged(5); // waits for it
    aByteWriter out;
    sounds->Save(out);
    const Bytes saved = BytesOf(out);
    ASSERT_EQ(saved.size(), 4u + 2 * 9u);

    auto other = Sounds("[RoomSounds]\nwaitBeforeFirstPlay = 2\nroom2 = a, b\nroom5 = c\n");
    {
        aByteReader in(saved.data(), saved.size());
        CRoomSounds::Record record;
        ASSERT_TRUE(other->ReadRecord(in, record));
        EXPECT_EQ(in.remaining(), 0u);
        other->Apply(record);
    }
    aByteWriter again;
    other->Save(again);
    EXPECT_EQ(BytesOf(again), saved);
    EXPECT_EQ(other->GetPendingRoom(), 5);
    EXPECT_EQ(other->GetSet(2)->GetIndex(), 0);

    // Every cut, a stopped byte of 2, an index past the set's sounds, a pending room below -1.
    std::vector<Bytes> bad;
    for (size_t n = 0; n < saved.size(); ++n)
        bad.emplace_back(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(n));
    Bytes flag = saved;
    flag[4 + 4] = 2;
    bad.push_back(flag);
    Bytes index = saved;
    index[4 + 5] = 2;
    bad.push_back(index);
    Bytes pending = saved;
    pending[0] = 0xFE;
    pending[1] = pending[2] = pending[3] = 0xFF;
    bad.push_back(pending);
    for (const Bytes& bytes : bad) {
        aByteReader in(bytes.data(), bytes.size());
        CRoomSounds::Record record;
        EXPECT_FALSE(other->ReadRecord(in, record)) << bytes.size() << " bytes";
        EXPECT_TRUE(in.failed());
    }
}

} // namespace
