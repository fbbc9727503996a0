// The polygraph: its bands and traces from the settings, the exact swing of a sample, which tracks
// react to an answer and for how long, the sound of a reaction and its record. The random draws
// come from an entropy window the tests set.
#include "Seekplay/Puzzles/LieDetectorMachine.h"

#include "Seekplay/SeededRand.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "kernel/a_options.h"
#include "sound/a_sound.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Machine = CLieDetectorMachine;

// The generator's first value from a state, as the engine defines it.
int FirstDraw(uint32_t state)
{
    return static_cast<int>(((state * 214013u + 2531011u) >> 16) & 0x7FFF);
}

// Every SeededRand(seed) answers FirstDraw(seed + word): a window of one repeated byte, whose every
// word is the same.
void ConstantWord(uint32_t word)
{
    EXPECT_EQ(word, (word & 0xFF) * 0x01010101u);
    SetEntropySource([word](aEntropyWindow& window) { window.fill(uint8_t(word)); });
}

// The first word of one repeated byte for which the condition holds of the draws it gives.
uint32_t WordWhere(const std::function<bool(uint32_t)>& condition)
{
    for (uint32_t byte = 1; byte < 256; ++byte)
        if (condition(byte * 0x01010101u))
            return byte * 0x01010101u;
    ADD_FAILURE() << "no word";
    return 0;
}

bool Reacts(uint32_t word)
{
    return FirstDraw(50000u + word) >= 16384;
}

// Reacting for two seconds or more.
bool ReactsLong(uint32_t word)
{
    return Reacts(word) && FirstDraw(30000u + word) > 16384;
}

// A sensor that answers what the test sets and counts the calls with their flags.
struct FixedSensor : ISensor {
    float value = 0.f;
    std::vector<std::pair<bool, bool>> calls;
    float GetValue(bool inReaction, bool reacts) override
    {
        calls.emplace_back(inReaction, reacts);
        return value;
    }
};

class LieDetectorMachineTest : public ::testing::Test {
protected:
    void SetUp() override { ConstantWord(0x03030303u); }
    void TearDown() override { SetEntropySource({}); }

    aOptionsFile Ini(const std::string& text)
    {
        return aOptionsFile(m_dir.write("room.ini", text));
    }

    std::vector<uint8_t> SaveOf(const Machine& machine)
    {
        aByteWriter out;
        machine.Save(out);
        return std::vector<uint8_t>(out.bytes().begin(), out.bytes().end());
    }

    vexo_test::TempDir m_dir;
};

TEST_F(LieDetectorMachineTest, BandsAndTracesFollowTheSettings)
{
    const struct {
        const char* ini;
        size_t tracks;
        float band;
        size_t samples;
        const char* logLine; // "" for none
    } cases[] = {
        { "[LieDetector]\n", 4, 100.f, 187, "" },
        { "[Other]\n", 4, 100.f, 187, "Ini file has not lie detector parameters." },
        { "[LieDetector]\nheight=79\n", 0, 0.f, 0, "Track width of lie detector is very little." },
        { "[LieDetector]\nheight=401\n", 4, 100.f, 187, "" },
        { "[LieDetector]\ntrackNumber=0\n", 0, 0.f, 0, "" },
        { "[LieDetector]\ntrackNumber=3\nheight=100\nwidth=200\ndiagramStart=1\n", 3, 33.f, 100,
            "" },
        // The sample counts no track can hold: none, said once per track.
        { "[LieDetector]\ntrackNumber=1\ndiagramStart=-1\n", 1, 400.f, 0, "cannot be made" },
        { "[LieDetector]\ntrackNumber=1\ndiagramStart=nan\n", 1, 400.f, 0, "cannot be made" },
        { "[LieDetector]\ntrackNumber=1\ndiagramStart=1e30\n", 1, 400.f, 0, "cannot be made" },
        { "[LieDetector]\ntrackNumber=1\nwidth=8192\ndiagramStart=1\n", 1, 400.f, 4096, "" },
        { "[LieDetector]\ntrackNumber=1\nwidth=8194\ndiagramStart=1\n", 1, 400.f, 0,
            "cannot be made" },
        // Together the tracks hold no more than one would alone.
        { "[LieDetector]\ntrackNumber=2\nwidth=4096\ndiagramStart=1\n", 2, 200.f, 2048, "" },
        { "[LieDetector]\ntrackNumber=2\nwidth=4100\ndiagramStart=1\n", 2, 200.f, 0,
            "cannot be made" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        vexo_test::LogCapture log;
        aOptionsFile ini = Ini(c.ini);
        const Machine machine(ini, nullptr);
        ASSERT_EQ(machine.GetTracks().size(), c.tracks);
        for (size_t i = 0; i < c.tracks; ++i) {
            const Machine::STrack& track = *machine.GetTracks()[i];
            EXPECT_EQ(track.GetY(), c.band * float(i));
            EXPECT_EQ(track.GetHeight(), c.band);
            EXPECT_EQ(track.GetSamples().size(), c.samples);
        }
        if (*c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // A machine without tracks saves its two words only.
        if (c.tracks == 0) {
            EXPECT_EQ(SaveOf(machine).size(), 8u);
        }
    }
}

TEST_F(LieDetectorMachineTest, TheTraceRunsFromTheNewestSampleLeftwardsInsideTheBand)
{
    FixedSensor sensor;
    Machine::STrack track(sensor, 0.f, 100.f, 500.f, 100.f, 0.05f, 0.75f, nullptr);
    std::vector<aVector2> points;
    track.GetTracePoints(points);
    EXPECT_TRUE(points.empty()); // right after it is made nothing is drawn

    track.PushSample(10.f);
    track.PushSample(-500.f);
    track.PushSample(500.f);
    track.GetTracePoints(points);
    // The trace stops at the first empty slot; y is held to the band's edges.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], aVector2(375.f, 200.f));
    EXPECT_EQ(points[1], aVector2(373.f, 100.f));
    EXPECT_EQ(points[2], aVector2(371.f, 160.f));

    for (int i = 0; i < 200; ++i)
        track.PushSample(0.f);
    track.GetTracePoints(points);
    ASSERT_EQ(points.size(), 187u);
    EXPECT_EQ(points.back(), aVector2(3.f, 150.f));
}

TEST_F(LieDetectorMachineTest, ASampleSwingsBySeedingTheGeneratorWithTheValue)
{
    // r: the generator's first value seeded with trunc(v × 10000).
    const struct {
        float v;
        int r;
    } cases[] = { { 0.f, 38 }, { 0.25f, 8202 }, { 0.5f, 16366 }, { 1.f, 32694 }, { 2.f, 32694 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        FixedSensor sensor;
        Machine::STrack track(sensor, 0.f, 0.f, 500.f, 100.f, 0.05f, 0.75f, nullptr);
        // A settled track: the drift goes to 0.1, the sign starts at +1 and turns.
        const float first = track.Sample(c.v);
        EXPECT_FLOAT_EQ(first, float(c.r / 32767.0 * 50.0 + 0.1));
        EXPECT_FLOAT_EQ(track.GetDrift(), 0.1f);
        EXPECT_EQ(track.GetSign(), -1);
        const float second = track.Sample(c.v);
        EXPECT_FLOAT_EQ(second, float(-c.r / 32767.0 * 50.0));
        EXPECT_FLOAT_EQ(track.GetDrift(), 0.f);
        // A plain draw continues from the value's seed.
        a_srand(uint32_t(std::trunc(std::min(c.v, 1.f) * 10000.f)));
        a_rand();
        const int expected = a_rand();
        track.Sample(c.v);
        a_srand(uint32_t(std::trunc(std::min(c.v, 1.f) * 10000.f)));
        a_rand();
        EXPECT_EQ(a_rand(), expected);
    }
}

TEST_F(LieDetectorMachineTest, TheSensorLevelDependsOnTheModeAndTheReaction)
{
    const uint32_t word = 0x4D4D4D4Du;
    ConstantWord(word);
    const double level = FirstDraw(word) / 32767.0; // SeededRand(0)
    aOptionsFile ini = Ini("[LieDetector]\ntrackNumber=0\namplitude=0.5\nlieAmplitude=2\n"
                           "truthAmplitude=0.25\n");
    Machine machine(ini, nullptr);
    const struct {
        int mode;
        bool inReaction;
        bool reacts;
        double factor;
    } cases[] = {
        { 0, true, true, 0.0 },
        { 0, false, true, 0.5 },
        { 1, true, true, 2.0 },
        { 1, true, false, 0.5 },
        { 1, false, true, 0.5 },
        { 2, true, true, 0.25 },
        { 2, false, false, 0.5 },
    };
    for (const auto& c : cases) {
        if (c.mode == 1)
            machine.SetLieMode();
        else if (c.mode == 2)
            machine.SetTruthMode();
        EXPECT_EQ(machine.GetMode(), c.mode);
        EXPECT_FLOAT_EQ(machine.GetValue(c.inReaction, c.reacts), float(level * c.factor))
            << "mode " << c.mode << " reaction " << c.inReaction << " reacts " << c.reacts;
    }
}

TEST_F(LieDetectorMachineTest, AnAnswerStartsAReactionOfUpToFourSecondsOnChosenTracks)
{
    aOptionsFile ini = Ini("[LieDetector]\ntrackNumber=2\n");
    Machine machine(ini, nullptr);
    const Machine::STrack& top = *machine.GetTracks()[0];
    const Machine::STrack& track = *machine.GetTracks()[1];

    // Every draw the same: both tracks react, or neither would.
    const uint32_t reacting = WordWhere(ReactsLong);
    ConstantWord(reacting);
    machine.SetTruthMode();
    EXPECT_TRUE(top.Reacts());
    EXPECT_TRUE(track.Reacts());
    const float time = float(FirstDraw(30000u + reacting) / 32767.0 * 4.0);
    EXPECT_FLOAT_EQ(track.GetReactTime(), time);
    EXPECT_FLOAT_EQ(top.GetReactTime(), time);
    EXPECT_GT(time, 2.f);

    // A track not chosen at the next question keeps what is left of its reaction; an answer that
    // moved no track moves the top one for four seconds.
    machine.Update(0.5f);
    const uint32_t quiet = WordWhere([](uint32_t word) { return !Reacts(word); });
    ConstantWord(quiet);
    machine.SetLieMode();
    EXPECT_FALSE(track.Reacts());
    EXPECT_FLOAT_EQ(track.GetReactTime(), time - 0.5f);
    EXPECT_TRUE(top.Reacts());
    EXPECT_EQ(top.GetReactTime(), 4.f);
}

// What a player reads: every lie swings some track wider than a truth ever can. The draws come
// from the program's own entropy here, question after question; each track draws for itself, so
// without the top track's fallback about one lie in fifteen moved nothing.
TEST_F(LieDetectorMachineTest, ALieSwingsWiderThanATruthCan)
{
    SetEntropySource({});
    aOptionsFile ini = Ini("[LieDetector]\ntrackNumber=4\nwidth=420\nheight=240\n");
    Machine machine(ini, nullptr);
    // A truth swings a reacting track by up to a quarter of its half band (60 / 2 pixels).
    const float widestTruth = 8.f;
    int stillLies = 0;
    constexpr int kQuestions = 200;
    for (int question = 0; question < kQuestions; ++question) {
        machine.SetLieMode();
        float widest = 0.f;
        // The four seconds a reaction can last, a frame at a time.
        for (int frame = 0; frame < 100; ++frame) {
            machine.Update(0.04f);
            for (const auto& track : machine.GetTracks())
                if (track->GetSamples()[0] != Machine::kEmptySample)
                    widest = std::max(
                        widest, std::fabs(track->GetSamples()[0] - track->GetDrift()));
        }
        stillLies += widest > widestTruth ? 0 : 1;
    }
    EXPECT_LE(stillLies, kQuestions / 100);
}

TEST_F(LieDetectorMachineTest, SamplesComeEveryIntervalAndReadTheReaction)
{
    FixedSensor sensor;
    sensor.value = 0.5f;
    Machine::STrack track(sensor, 0.f, 0.f, 500.f, 100.f, 0.05f, 0.75f, nullptr);
    // The timer runs up to the interval; the update that finds it there samples and restarts it.
    track.Update(0.04f);
    track.Update(0.04f);
    EXPECT_TRUE(sensor.calls.empty());
    track.Update(0.04f);
    ASSERT_EQ(sensor.calls.size(), 1u);
    EXPECT_EQ(sensor.calls[0], std::make_pair(false, false));
    EXPECT_EQ(track.GetTimer(), 0.f);
    EXPECT_NE(track.GetSamples()[0], Machine::kEmptySample);
    EXPECT_EQ(track.GetSamples()[1], Machine::kEmptySample);

    // While a reaction runs, the drift walks by draws of SeededRand(0); once over, it settles.
    ConstantWord(WordWhere(ReactsLong));
    track.Start();
    ASSERT_TRUE(track.Reacts());
    const float reaction = track.GetReactTime();
    for (int i = 0; i < 3; ++i)
        track.Update(0.04f);
    EXPECT_EQ(sensor.calls.back(), std::make_pair(true, true));
    EXPECT_NEAR(track.GetReactTime(), reaction - 0.12f, 1e-5);
    for (int i = 0; i < 150 && track.GetReactTime() > 0.f; ++i)
        track.Update(0.04f);
    EXPECT_EQ(track.GetReactTime(), 0.f);
    track.Update(0.04f);
    track.Update(0.04f);
    track.Update(0.04f);
    EXPECT_EQ(sensor.calls.back(), std::make_pair(false, true));
}

TEST_F(LieDetectorMachineTest, TheRecordLoadsWholeOrNotAtAll)
{
    aOptionsFile ini = Ini("[LieDetector]\ntrackNumber=2\nheight=100\nwidth=40\n");
    Machine machine(ini, nullptr);
    ConstantWord(WordWhere(ReactsLong));
    machine.SetLieMode();
    for (int i = 0; i < 7; ++i)
        machine.Update(0.04f);
    const std::vector<uint8_t> record = SaveOf(machine);
    // mode, count, then per track 7 fields and 15 samples.
    ASSERT_EQ(record.size(), 8u + 2u * (29u + 15u * 4u));

    Machine other(ini, nullptr);
    aByteReader in(record);
    other.Load(in);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(SaveOf(other), record);
    EXPECT_EQ(other.GetMode(), Machine::kModeLie);

    // Every cut short is refused and changes nothing.
    for (size_t length = 0; length < record.size(); ++length) {
        Machine fresh(ini, nullptr);
        const std::vector<uint8_t> before = SaveOf(fresh);
        aByteReader cut(record.data(), length);
        fresh.Load(cut);
        EXPECT_TRUE(cut.failed()) << length;
        EXPECT_EQ(SaveOf(fresh), before) << length;
    }

    // Values no machine saves.
    vexo_test::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        size_t at;
        std::vector<uint8_t> bytes;
    } flips[] = {
        { 0, { 3, 0, 0, 0 } }, // mode
        { 4, { 0xFF, 0xFF, 0xFF, 0x0F } }, // track count past the bytes
        { 16, { 2, 0, 0, 0 } }, // sign
        { 20,
            std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&nan),
                reinterpret_cast<const uint8_t*>(&nan) + 4) }, // drift
        { 28, { 2 } }, // reacts
        { 29, { 0, 0, 0x80, 0xBF } }, // reactTime -1
        { 33, { 0xFF, 0xFF, 0xFF, 0x0F } }, // sample count past the bytes
    };
    for (const auto& flip : flips) {
        std::vector<uint8_t> bad = record;
        std::copy(flip.bytes.begin(), flip.bytes.end(), bad.begin() + long(flip.at));
        Machine fresh(ini, nullptr);
        const std::vector<uint8_t> before = SaveOf(fresh);
        aByteReader flipped(bad);
        fresh.Load(flipped);
        EXPECT_TRUE(flipped.failed()) << "at " << flip.at;
        EXPECT_EQ(SaveOf(fresh), before) << "at " << flip.at;
    }
    EXPECT_TRUE(log.contains("CLieDetectorMachine::Load(). Damaged record"));
}

TEST_F(LieDetectorMachineTest, ARecordOfMoreTracksAndSamplesKeepsWhatTheMachineHas)
{
    aOptionsFile wide = Ini("[LieDetector]\ntrackNumber=3\nheight=90\nwidth=40\n");
    Machine big(wide, nullptr);
    for (int i = 0; i < 40; ++i)
        big.Update(0.04f);
    const std::vector<uint8_t> record = SaveOf(big);

    aOptionsFile narrow = Ini("[LieDetector]\ntrackNumber=1\nheight=30\nwidth=20\n");
    Machine small(narrow, nullptr);
    aByteReader in(record);
    small.Load(in);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    const Machine::STrack& kept = *small.GetTracks()[0];
    const Machine::STrack& saved = *big.GetTracks()[0];
    ASSERT_EQ(kept.GetSamples().size(), 7u);
    EXPECT_TRUE(
        std::equal(kept.GetSamples().begin(), kept.GetSamples().end(), saved.GetSamples().begin()));
    EXPECT_EQ(kept.GetDrift(), saved.GetDrift());
    EXPECT_EQ(kept.GetSign(), saved.GetSign());
}

// The room's sound "polygraph", copied for each track, repeats while its reaction runs.
class LieDetectorMachineSoundTest : public room_class_test::RoomClassTest {
protected:
    void TearDown() override
    {
        SetEntropySource({});
        RoomClassTest::TearDown();
    }
};

TEST_F(LieDetectorMachineSoundTest, AReactingTrackSoundsUntilItsReactionEnds)
{
    vexo_test::RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n[LieDetector]\ntrackNumber=1\n";
    files.itemsIni = "[Background]\nObject=background\n";
    files.layoutsList = "background {X=0, Y=0}\n";
    files.pictures = { { "background", { 400, 300 } } };
    files.soundsList = "polygraph.wav\n";
    CRoomBase* room = B().Build("RoomBase", "PolygraphFixture", files);
    ASSERT_NE(room, nullptr);
    vexo_test::TempDir dir;
    aOptionsFile ini(dir.write("room.ini", files.roomIni));
    {
        Machine machine(ini, room);
        const Machine::STrack& track = *machine.GetTracks()[0];
        ASSERT_NE(track.GetSound(), nullptr);
        EXPECT_NE(track.GetSound(), room->GetSound("polygraph"));

        ConstantWord(WordWhere(ReactsLong));
        machine.SetLieMode();
        machine.Update(0.04f);
        EXPECT_TRUE(track.GetSound()->IsPlaying());
        for (int i = 0; i < 150 && track.GetReactTime() > 0.f; ++i)
            machine.Update(0.04f);
        EXPECT_FALSE(track.GetSound()->IsPlaying());
    }

    // Without the sound the tracks are silent.
    vexo_test::TempDir other;
    aOptionsFile plain(other.write("room.ini", "[LieDetector]\ntrackNumber=1\n"));
    B().Build("RoomBase", "SilentFixture", [] {
        vexo_test::RoomFiles silent;
        silent.roomIni = "[Room]\nRoomSize=400 300\n";
        silent.itemsIni = "[Background]\nObject=background\n";
        silent.layoutsList = "background {X=0, Y=0}\n";
        silent.pictures = { { "background", { 400, 300 } } };
        return silent;
    }());
    Machine silent(plain, &B().Room());
    EXPECT_EQ(silent.GetTracks()[0]->GetSound(), nullptr);
}

} // namespace
