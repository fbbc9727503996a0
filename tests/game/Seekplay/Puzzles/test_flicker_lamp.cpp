// The flickering lamp: its walk through a curve (the pause and its one sound, the snap onto each
// value, the reversal, the way back to dark, the next curve), pauses shortened, the alpha of a
// brightness, its settings read from room_ext.ini text with bad values refused, and its record
// loaded whole or refused.
#include "Seekplay/Puzzles/FlickerLamp.h"

#include "Seekplay/SItemFullId.h"
#include "game/Seekplay/Puzzles/kit_probes.h"
#include "kernel/a_options.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

CFlickerLamp::SCurve Curve(std::vector<float> amplitudes, float pause)
{
    CFlickerLamp::SCurve curve;
    curve.amplitudes = std::move(amplitudes);
    curve.pause = pause;
    return curve;
}

// The record as plain bytes, so that two lamps can be compared in full, including state without a
// getter.
Bytes SaveOf(const CFlickerLamp& lamp)
{
    aByteWriter out;
    lamp.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

// ReadRecord fills a separate Record and Apply runs only once the bytes were read to their end, so
// a refusal leaves the lamp untouched. Bytes left over count as a refusal too.
bool LoadInto(CFlickerLamp& lamp, const Bytes& bytes)
{
    aByteReader in(bytes.data(), bytes.size());
    CFlickerLamp::Record record;
    if (!lamp.ReadRecord(in, record) || in.remaining() != 0)
        return false;
    lamp.Apply(record);
    return true;
}

class FlickerLampTest : public ::testing::Test {
protected:
    // The lamp draws its curve at random; a fixed seed makes each test repeatable.
    void SetUp() override { a_srand(1); }

    aOptionsFile Ini(const std::string& text)
    {
        return aOptionsFile(m_dir.write("room_ext.ini", text));
    }

    vexo_test::TempDir m_dir;
};

TEST_F(FlickerLampTest, WalksACurveThroughItsPauseValuesAndBackToDark)
{
    kit_test::SoundProbe sound;
    CFlickerLamp lamp;
    lamp.SetSound(&sound);
    lamp.SetCurves(Curve({ 0.8f, 0.3f, 0.3f }, 0.1f));
    // With speed and step both 1 the brightness moves by the seconds passed, which keeps the
    // values below easy to follow.
    lamp.SetSpeed(1.f);
    lamp.SetStep(1.f);
    lamp.Start();
    ASSERT_FLOAT_EQ(lamp.GetTarget(), 0.8f);

    // The pause: nothing moves, the sound plays once, in the frame that uses the pause up.
    EXPECT_FLOAT_EQ(lamp.Update(0.05f), 0.f);
    EXPECT_EQ(sound.plays, 0);
    EXPECT_FLOAT_EQ(lamp.Update(0.05f), 0.f);
    EXPECT_EQ(sound.plays, 1);

    // The pause is used up, so this is the first move: 0 + 0.5, still below 0.8.
    EXPECT_FLOAT_EQ(lamp.Update(0.5f), 0.5f);
    // 1.0 passes 0.8: snapped onto it, and the next value 0.3 lies behind, so the step turns.
    EXPECT_FLOAT_EQ(lamp.Update(0.5f), 0.8f);
    EXPECT_LT(lamp.GetStep(), 0.f);
    // Downwards from the snapped 0.8, not from the 1.0 that the move had reached.
    EXPECT_FLOAT_EQ(lamp.Update(0.4f), 0.4f);
    // 0.3 reached; the next 0.3 keeps the direction and is passed at the next move.
    EXPECT_FLOAT_EQ(lamp.Update(0.2f), 0.3f);
    EXPECT_LT(lamp.GetStep(), 0.f);
    // 0.3 - 0.1: the last value is passed without a snap, unlike the 0.8 and the first 0.3.
    EXPECT_FLOAT_EQ(lamp.Update(0.1f), 0.2f);
    // The last value reached: back to dark.
    EXPECT_TRUE(lamp.IsReturning());
    EXPECT_FLOAT_EQ(lamp.GetTarget(), 0.f);
    // 0.2 - 0.3 would be -0.1; the way back stops at 0.
    EXPECT_FLOAT_EQ(lamp.Update(0.3f), 0.f);
    EXPECT_FALSE(lamp.IsReturning());
    EXPECT_EQ(lamp.GetPointIndex(), 0);
    EXPECT_EQ(sound.plays, 1);

    // The next curve's pause, its sound; its first move reaches target 0 at once, so the walk
    // goes on with the curve's second value.
    EXPECT_FLOAT_EQ(lamp.Update(0.1f), 0.f);
    EXPECT_EQ(sound.plays, 2);
    lamp.Update(0.01f);
    // The target stayed 0 after the way back, so the 0.8 at the head of the curve is not walked to
    // in this round; Start is what had made it the target.
    EXPECT_FLOAT_EQ(lamp.GetTarget(), 0.3f);
    EXPECT_EQ(lamp.GetPointIndex(), 1);
}

TEST_F(FlickerLampTest, DrawsTheCurvesAtRandomAndStaysOnItsFirstTargetWithoutAStep)
{
    CFlickerLamp lamp;
    // SetCurves adds one curve at each call and keeps those already there.
    for (int i = 0; i < 3; ++i)
        lamp.SetCurves(Curve({ 0.5f + 0.1f * float(i) }, 0.f));
    a_srand(7);
    // The same draw Start makes: one number, modulo the count of curves.
    const uint32_t first = static_cast<uint32_t>(a_rand()) % 3;
    a_srand(7);
    lamp.Start();
    EXPECT_EQ(lamp.GetCurrentCurve(), first);

    lamp.SetSpeed(5.f);
    // The step was never set. Without it even a speed of 5 moves nothing, so the target is not
    // reached and the walk stays at its first point.
    for (int i = 0; i < 50; ++i)
        EXPECT_FLOAT_EQ(lamp.Update(0.1f), 0.f);
    EXPECT_EQ(lamp.GetPointIndex(), 0);
}

TEST_F(FlickerLampTest, ShortenedPausesNeverFallBelowAFraction)
{
    // Taking 0.9 from 0.5 would go below zero, so a tenth of the pause is kept: 0.05. The tenth is
    // no lower bound for the others: 0.91 becomes 0.01, though its tenth is 0.091.
    const struct {
        float pause;
        float expected;
    } cases[]
        = { { 0.5f, 0.05f }, { 0.95f, 0.95f - 0.9f }, { 0.91f, 0.91f - 0.9f }, { 3.f, 2.1f } };
    CFlickerLamp lamp;
    for (const auto& c : cases)
        lamp.SetCurves(Curve({ 1.f }, c.pause));
    lamp.ShortenPauses(0.9f);
    ASSERT_EQ(lamp.GetCurves().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FLOAT_EQ(lamp.GetCurves()[i].pause, cases[i].expected) << cases[i].pause;
    // The loop compares with the same float subtraction; this checks the plain value, with room
    // for the rounding of 0.91 - 0.9.
    EXPECT_NEAR(lamp.GetCurves()[2].pause, 0.01f, 1e-5f);
}

TEST_F(FlickerLampTest, APeakAboveFullLightStaysFullyLit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Brightness times scale times 255, truncated: 0.5 gives 127.5 and so 127. The limit applies
    // to the product, not to the brightness alone: 2 at scale 0.25 is 0.5 and gives 127, where a
    // brightness cut to 1 first would give 63.
    const struct {
        float brightness;
        float scale;
        uint8_t alpha;
    } cases[] = { { 1.02f, 1.f, 255 }, { 1.f, 1.f, 255 }, { 0.5f, 1.f, 127 }, { 0.5f, 0.5f, 63 },
        { 0.f, 1.f, 0 }, { -0.2f, 1.f, 0 }, { nan, 1.f, 0 }, { 2.f, 0.25f, 127 } };
    for (const auto& c : cases)
        EXPECT_EQ(CFlickerLamp::ToAlpha(c.brightness, c.scale), c.alpha) << c.brightness;

    // A curve peaking at 1.02 is drawn fully lit there, not wrapped to a black frame.
    CFlickerLamp lamp;
    lamp.SetCurves(Curve({ 1.02f, 0.f }, 0.f));
    lamp.SetSpeed(1.f);
    lamp.SetStep(1.f);
    lamp.Start();
    float peak = 0.f;
    // The eleventh move of 0.1 passes 1.02 and is snapped onto it, so 20 updates are enough to see
    // the peak.
    for (int i = 0; i < 20; ++i)
        peak = std::max(peak, lamp.Update(0.1f));
    EXPECT_FLOAT_EQ(peak, 1.02f);
    // 1.02 * 255 is about 260, more than a uint8_t holds, so the limit has to come before the
    // conversion.
    EXPECT_EQ(CFlickerLamp::ToAlpha(peak), 255);
}

TEST_F(FlickerLampTest, ReadsItsSettingsFromFlatSetupOnwards)
{
    vexo_test::LogCapture log;
    // The section between the setup and the curves is passed over, and both FLAT sections after it
    // are read although they share a name.
    aOptionsFile ini = Ini("[FLAT]\nampl = 0.9\n"
                           "[FLATSETUP]\nspeed = 3\nstep = -1.5\npauseMIN = 1\npauseMAX = 2\n"
                           "[Other]\nkey = 1\n"
                           "[FLAT]\nampl = 0.2, 0.9 0.4\n"
                           "[FLAT]\nampl = 1, x, 0.5\n");
    a_srand(11);
    // The draws ReadSettings makes, in its order: a pause for each curve as it is read, then the
    // pick of the curve. One draw more, or another order, changes all that follow.
    const float first = RandomFloat(1.f, 2.f);
    const float second = RandomFloat(1.f, 2.f);
    const uint32_t current = static_cast<uint32_t>(a_rand()) % 2;
    a_srand(11);
    CFlickerLamp lamp;
    lamp.ReadSettings(ini, "Alley");

    EXPECT_FLOAT_EQ(lamp.GetSpeed(), 3.f);
    EXPECT_FLOAT_EQ(lamp.GetStep(), -1.5f);
    EXPECT_FLOAT_EQ(lamp.GetPauseMin(), 1.f);
    EXPECT_FLOAT_EQ(lamp.GetPauseMax(), 2.f);
    // The FLAT before FLATSETUP is not read; a piece that is no number reads 0.
    ASSERT_EQ(lamp.GetCurves().size(), 2u);
    // Commas and blanks both separate the values.
    EXPECT_EQ(lamp.GetCurves()[0].amplitudes, (std::vector<float> { 0.2f, 0.9f, 0.4f }));
    EXPECT_EQ(lamp.GetCurves()[1].amplitudes, (std::vector<float> { 1.f, 0.f, 0.5f }));
    EXPECT_FLOAT_EQ(lamp.GetCurves()[0].pause, first);
    EXPECT_FLOAT_EQ(lamp.GetCurves()[1].pause, second);
    EXPECT_EQ(lamp.GetCurrentCurve(), current);
    // The target is already set without a call of Start: reading the settings starts the lamp.
    EXPECT_FLOAT_EQ(lamp.GetTarget(), lamp.GetCurves()[current].amplitudes[0]);
    // The x that read as 0 is taken without a line in the log.
    EXPECT_EQ(log.count("CFlickerLamp"), 0u);
}

TEST_F(FlickerLampTest, RefusesBadSettingsWithALineEachAndStaysDarkWithoutACurve)
{
    // A bad setup value costs only that value, so the curve of the first four rows stays. A FLAT
    // is refused whole when it has no number at all, has one beyond the range of a float, or has
    // no ampl. FLAT sections are counted from 1.
    const struct {
        const char* ini;
        size_t curves;
        const char* line; // a line the refusal writes
    } cases[] = {
        { "[FLATSETUP]\nspeed = -2\n[FLAT]\nampl = 1\n", 1, "speed = '-2' refused" },
        { "[FLATSETUP]\nspeed = inf\n[FLAT]\nampl = 1\n", 1, "speed = 'inf' refused" },
        { "[FLATSETUP]\nstep = nan\n[FLAT]\nampl = 1\n", 1, "step = 'nan' refused" },
        { "[FLATSETUP]\npauseMIN = -1\n[FLAT]\nampl = 1\n", 1, "pauseMIN = '-1' refused" },
        { "[FLATSETUP]\n[FLAT]\nampl = a, b\n[FLAT]\nampl = 1\n", 1, "[FLAT] number 1 refused" },
        { "[FLATSETUP]\n[FLAT]\nampl = 1, 1e40\n", 0, "[FLAT] number 1 refused" },
        { "[FLATSETUP]\n[FLAT]\nother = 1\n", 0, "[FLAT] number 1 refused" },
        { "[FLATSETUP]\nspeed = 1\n", 0, "has no usable flicker curve" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // A new capture for each case, so the counts do not add up over the loop.
        vexo_test::LogCapture log;
        aOptionsFile ini = Ini(c.ini);
        CFlickerLamp lamp;
        lamp.ReadSettings(ini, "Alley");
        EXPECT_EQ(lamp.GetCurves().size(), c.curves);
        EXPECT_EQ(log.count(c.line), 1u);
        // A comparison with NaN is false, so this fails for a NaN speed as well as a negative one.
        EXPECT_GE(lamp.GetSpeed(), 0.f);
        EXPECT_GE(lamp.GetPauseMin(), 0.f);
        if (c.curves == 0) {
            EXPECT_EQ(log.count("has no usable flicker curve"), 1u);
            // Speed and step are set so that the darkness below comes from the missing curve and
            // not from a lamp that cannot move.
            lamp.SetSpeed(1.f);
            lamp.SetStep(1.f);
            for (int i = 0; i < 10; ++i)
                EXPECT_FLOAT_EQ(lamp.Update(0.1f), 0.f);
            // One line for each refusal and one for the missing curve; the ten updates add none.
            EXPECT_EQ(log.count("CFlickerLamp"), log.count("refused") + 1);
        }
    }
}

TEST_F(FlickerLampTest, ResumesAPauseFromItsRecord)
{
    kit_test::SoundProbe sound;
    CFlickerLamp lamp;
    lamp.SetSound(&sound);
    lamp.SetCurves(Curve({ 0.6f, 0.1f }, 1.f));
    lamp.SetCurves(Curve({ 0.9f }, 2.f));
    lamp.SetSpeed(2.f);
    lamp.SetStep(1.f);
    lamp.SetPauseLimits(1.f, 2.f);
    lamp.Start();
    // 0.25 s lies inside the pause of either curve, so the record is taken mid-pause whichever was
    // drawn.
    lamp.Update(0.25f);
    const Bytes saved = SaveOf(lamp);

    kit_test::SoundProbe otherSound;
    CFlickerLamp other;
    other.SetSound(&otherSound);
    // A curve of its own, which the record must replace: two curves are expected afterwards, not
    // three.
    other.SetCurves(Curve({ 0.3f }, 9.f));
    ASSERT_TRUE(LoadInto(other, saved));
    EXPECT_EQ(SaveOf(other), saved);
    EXPECT_EQ(other.GetCurves().size(), 2u);
    EXPECT_EQ(other.GetCurrentCurve(), lamp.GetCurrentCurve());
    EXPECT_FLOAT_EQ(other.GetPauseElapsed(), 0.25f);
    // Both go on alike.
    for (int i = 0; i < 40; ++i)
        EXPECT_FLOAT_EQ(other.Update(0.1f), lamp.Update(0.1f));
}

TEST_F(FlickerLampTest, RefusesARecordThatIsCutOrDoesNotFitItsCurves)
{
    CFlickerLamp lamp;
    lamp.SetCurves(Curve({ 0.6f, 0.1f }, 1.f));
    lamp.SetSpeed(2.f);
    lamp.SetStep(1.f);
    lamp.Start();
    const Bytes saved = SaveOf(lamp);
    // Every shorter length is tried, so each field is cut once at its start and at each byte
    // within it.
    for (size_t length = 0; length < saved.size(); ++length) {
        CFlickerLamp other;
        EXPECT_FALSE(LoadInto(other, Bytes(saved.begin(), saved.begin() + std::ptrdiff_t(length))))
            << length;
        // Nothing read before the cut may reach the lamp.
        EXPECT_TRUE(other.GetCurves().empty());
    }

    // Offsets in this record of one curve of two values.
    constexpr size_t kCount = 0, kAmplitudes = 4, kFirst = 8, kPause = 16, kCurrent = 20;
    // A third value in the curve would push the pause and everything after it back by 4 bytes, and
    // these offsets with them.
    constexpr size_t kSpeed = 44, kPointCount = 48, kPointIndex = 52, kReturning = 64;
    // Changes one field in a copy of a record that loads, so a refusal can only come from that
    // field.
    const auto with = [&saved](size_t at, const void* value, size_t size) {
        Bytes bytes = saved;
        std::memcpy(bytes.data() + at, value, size);
        return bytes;
    };
    // Several stand just past a limit: one is the first index beyond a single curve, three is one
    // more than its two values. The huge count is positive, so only a comparison with the bytes
    // left refuses it.
    const int32_t minusOne = -1, zero = 0, one = 1, three = 3, four = 4, huge = 1 << 30;
    const float nan = std::numeric_limits<float>::quiet_NaN(), negative = -1.f;
    const uint8_t two = 2;
    const std::vector<std::pair<const char*, Bytes>> bad = {
        { "negative curve count", with(kCount, &minusOne, 4) },
        { "curve count beyond the bytes", with(kCount, &huge, 4) },
        { "no amplitudes", with(kAmplitudes, &zero, 4) },
        { "amplitudes beyond the bytes", with(kAmplitudes, &huge, 4) },
        { "amplitude no number", with(kFirst, &nan, 4) },
        { "negative pause", with(kPause, &negative, 4) },
        { "current curve past the curves", with(kCurrent, &one, 4) },
        { "negative speed", with(kSpeed, &negative, 4) },
        { "point count past the curve", with(kPointCount, &three, 4) },
        { "negative point count", with(kPointCount, &minusOne, 4) },
        { "point index past the walk", with(kPointIndex, &four, 4) },
        { "negative point index", with(kPointIndex, &minusOne, 4) },
        { "returning not a flag", with(kReturning, &two, 1) },
    };
    // Stops here when the layout changes, before the offsets above patch the wrong fields.
    ASSERT_EQ(saved.size(), 66u); // and an empty sound-state record
    for (const auto& [what, bytes] : bad) {
        CFlickerLamp other;
        EXPECT_FALSE(LoadInto(other, bytes)) << what;
    }
    // The lamp without curves loads its own record back.
    CFlickerLamp empty;
    // No index lies below a count of 0, so the check of the current curve has to let a record
    // without curves through.
    const Bytes none = SaveOf(empty);
    CFlickerLamp other;
    EXPECT_TRUE(LoadInto(other, none));
    EXPECT_EQ(SaveOf(other), none);
}

} // namespace
