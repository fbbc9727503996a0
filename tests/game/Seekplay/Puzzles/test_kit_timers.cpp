/*
 * Drives the interval timer and the key repeater with small fixed time steps and checks when they
 * act and what they save. Timer tests hang counting handlers on the timer and call Update by hand,
 * so timing depends only on the steps passed in. Repeater tests run whole frames through a fixture
 * that keeps its own clock: keys are held, a frame passes, the repeater updates, and then the keys
 * are asked about. Both classes are also saved, loaded back and given records cut short.
 */
#include "Seekplay/Puzzles/Timers.h"

#include "game/Seekplay/Puzzles/kit_probes.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using kit_test::BytesOf;

using Counter = kit_test::HandlerProbe;

TEST(SimpleTimer, TicksAtEachIntervalThenFinishesOnTheUpdateAfter)
{
    cSimpleTimer timer;
    Counter ticks;
    Counter finish;
    std::vector<float> tickTimes;
    // The handler runs inside Update and reads the time there, so it records the time already
    // advanced by that update.
    ticks.action = [&] { tickTimes.push_back(timer.GetElapsed()); };
    timer.SetOnTick(&ticks);
    timer.SetOnFinish(&finish);
    timer.Setup(3.f, 3);
    timer.Update(1.f); // not started: nothing
    EXPECT_EQ(ticks.calls, 0);
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.f);

    timer.Start();
    float lastElapsed = 0.f;
    int updates = 0;
    // 3 s in steps of 0.1 need a little over 30 updates; the limit of 100 ends the loop if the
    // finish never comes.
    while (finish.calls == 0 && updates < 100) {
        // Taken before the update, so after the loop it holds the time as it stood before the
        // finishing call.
        lastElapsed = timer.GetElapsed();
        timer.Update(0.1f);
        ++updates;
    }
    // One tick as the time passes 0, 1, 2 and 3 s: on the first update that takes it past each.
    ASSERT_EQ(tickTimes.size(), 4u);
    // The small extra allowance covers the rounding that builds up from adding 0.1 repeatedly.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_GT(tickTimes[k], float(k)) << k;
        EXPECT_LE(tickTimes[k], float(k) + 0.1f + 1e-4f) << k;
    }
    EXPECT_EQ(timer.GetTicksFired(), 4);
    // The finish comes on the update after the time passed 3 s, without advancing it.
    EXPECT_GT(lastElapsed, 3.f);
    EXPECT_FLOAT_EQ(timer.GetElapsed(), lastElapsed);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(ticks.sawHandled || finish.sawHandled);
    timer.Update(0.1f);
    EXPECT_EQ(finish.calls, 1);
    EXPECT_EQ(ticks.calls, 4);
}

TEST(SimpleTimer, NoTicksWithCountZeroAndSilentWithoutHandlers)
{
    cSimpleTimer timer;
    Counter ticks;
    Counter finish;
    timer.SetOnTick(&ticks);
    timer.SetOnFinish(&finish);
    timer.Setup(1.f, 0);
    timer.Start();
    // All five updates are needed: the fourth takes the time to 1.2, past the end, and the fifth
    // delivers the finish.
    for (int i = 0; i < 5; ++i)
        timer.Update(0.3f);
    EXPECT_EQ(ticks.calls, 0);
    EXPECT_EQ(finish.calls, 1);

    cSimpleTimer bare;
    bare.Setup(0.5f, 2);
    bare.Start();
    // Ticks are due past 0, 0.25 and 0.5, but an update fires at most one. The updates to 0.3 and
    // 0.6 fire one each and the third finishes, so the last due tick is dropped and the count
    // stays at 2.
    for (int i = 0; i < 5; ++i)
        bare.Update(0.3f);
    EXPECT_FALSE(bare.IsRunning());
    EXPECT_EQ(bare.GetTicksFired(), 2);
}

TEST(SimpleTimer, StartBeginsAgainAlsoFromItsOwnFinish)
{
    cSimpleTimer timer;
    Counter finish;
    timer.SetOnFinish(&finish);
    timer.Setup(1.f, 2);
    timer.Start();
    timer.Update(0.6f);
    timer.Update(0.6f);
    EXPECT_EQ(timer.GetTicksFired(), 2);
    timer.Start();
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.f);
    EXPECT_EQ(timer.GetTicksFired(), 0);

    // A round that restarts itself when it ends.
    finish.action = [&] { timer.Start(); };
    // The updates reach 0.6 and 1.2, and the third one finishes and calls Start from the handler.
    // The timer can only be running afterwards if Update does not clear its state once the handler
    // has returned.
    for (int i = 0; i < 3; ++i)
        timer.Update(0.6f);
    EXPECT_EQ(finish.calls, 1);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FLOAT_EQ(timer.GetElapsed(), 0.f);
}

TEST(SimpleTimer, RecordRoundTripAndShortRecord)
{
    cSimpleTimer timer;
    timer.Setup(3.f, 3);
    timer.Start();
    // The steps 1.5 and 0.25 add up without rounding, so the saved time can be compared byte for
    // byte. The first step passes both 0 and 1 s yet fires one tick; the second update fires the
    // other.
    timer.Update(1.5f);
    timer.Update(0.25f);
    aByteWriter out;
    timer.Save(out);
    const std::vector<uint8_t> saved = BytesOf(out);
    // The numbers are stored low byte first: one byte, two 16-bit counts and two floats, 13 bytes
    // in all. 3.0 is 0x40400000 and 1.75 is 0x3FE00000.
    const std::vector<uint8_t> expected
        = { 1, 2, 0, 3, 0, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0xE0, 0x3F };
    EXPECT_EQ(saved, expected); // running, 2 ticks, of 3, 3 s, 1.75 s

    cSimpleTimer loaded;
    aByteReader in(saved.data(), saved.size());
    loaded.Load(in);
    ASSERT_FALSE(in.failed());
    aByteWriter again;
    loaded.Save(again);
    EXPECT_EQ(BytesOf(again), saved);

    // Tries lengths 0, 4, 8 and 12, each short of the 13 bytes. The duration of 9 is set
    // beforehand so that a partly applied record would be noticed.
    for (size_t length = 0; length < saved.size(); length += 4) {
        vexo_test::LogCapture log;
        cSimpleTimer other;
        other.Setup(9.f, 1);
        aByteReader cut(saved.data(), length);
        other.Load(cut);
        EXPECT_TRUE(cut.failed());
        EXPECT_FALSE(other.IsRunning());
        EXPECT_FLOAT_EQ(other.GetDuration(), 9.f);
        EXPECT_EQ(log.count("cSimpleTimer::Load(). Damaged record"), 1u);
    }
}

constexpr uint8_t kKeyA = aKey::kA;
constexpr uint8_t kKeyB = aKey::kB;

class AutoRepeaterTest : public kit_test::KitRoomTest {
protected:
    // One frame of dt with the keys held: the input server reads them, the repeater updates,
    // then each key is tested in turn. Answers the keys that acted.
    std::vector<uint8_t> Step(std::initializer_list<uint8_t> held, float dt,
        std::initializer_list<uint8_t> tested = { kKeyA, kKeyB })
    {
        HoldKeys(held);
        Frame();
        m_repeater.Update(dt, Input());
        m_clock += dt;
        std::vector<uint8_t> acted;
        // The order of the tested keys matters, because asking about a newly pressed key can move
        // the repeat to it and silence the other one.
        for (uint8_t key : tested)
            if (m_repeater.IsTriggered(key, Input()))
                acted.push_back(key);
        return acted;
    }
    // Frames of dt until `seconds` have passed; the times at which `key` acted.
    std::vector<float> Hold(std::initializer_list<uint8_t> held, float seconds, uint8_t key)
    {
        std::vector<float> times;
        const float end = m_clock + seconds;
        // The margin keeps rounding in the summed clock from adding one frame too many.
        while (m_clock < end - 1e-4f) {
            // Step asks about A and then B whichever key is wanted here, so the other key can
            // still take over the repeat; its actions are just not recorded.
            for (uint8_t acted : Step(held, 0.01f))
                if (acted == key)
                    times.push_back(m_clock);
        }
        return times;
    }

    cAutoRepeater m_repeater;
    float m_clock = 0.f;
};

TEST_F(AutoRepeaterTest, ActsOnPressThenAfterTheDelayEveryTwentiethOfASecond)
{
    m_repeater.SetDelay(0.7f);
    m_repeater.Reset();
    EXPECT_EQ(Step({ kKeyA }, 0.01f), std::vector<uint8_t> { kKeyA });
    const float pressed = m_clock;
    // Within 1 s the repeats begin after about 0.7 and follow every 0.05, which leaves room for
    // more than the five required. The tolerances allow for whole frames of 0.01.
    const std::vector<float> times = Hold({ kKeyA }, 1.f, kKeyA);
    ASSERT_GE(times.size(), 5u);
    EXPECT_NEAR(times[0] - pressed, 0.7f, 0.015f);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.05f, 0.011f) << i;
    EXPECT_EQ(m_repeater.GetKey(), kKeyA);

    // Released: no more repeats; pressed again: acts at once, and waits the delay again.
    EXPECT_TRUE(Step({}, 0.01f).empty());
    EXPECT_EQ(m_repeater.GetKey(), -1);
    EXPECT_TRUE(Hold({}, 0.2f, kKeyA).empty());
    EXPECT_EQ(Step({ kKeyA }, 0.01f), std::vector<uint8_t> { kKeyA });
    // 0.6 is shorter than the delay of 0.7, so a repeat here would mean the delay was not started
    // afresh.
    EXPECT_TRUE(Hold({ kKeyA }, 0.6f, kKeyA).empty());
}

TEST_F(AutoRepeaterTest, PressingAnotherKeyTakesTheRepeatOver)
{
    m_repeater.SetDelay(0.7f);
    m_repeater.Reset();
    Step({ kKeyA }, 0.01f);
    // 0.9 is longer than the delay, so A is really repeating before B is pressed.
    ASSERT_FALSE(Hold({ kKeyA }, 0.9f, kKeyA).empty());
    // B is tested first: in the frame of its press A no longer acts.
    EXPECT_EQ(Step({ kKeyA, kKeyB }, 0.01f, { kKeyB, kKeyA }), std::vector<uint8_t> { kKeyB });
    EXPECT_EQ(m_repeater.GetKey(), kKeyB);
    // A is still held but never acts again; B repeats after its own delay.
    EXPECT_TRUE(Hold({ kKeyA, kKeyB }, 1.f, kKeyA).empty());
    // B has been held for more than its delay by now, so 0.2 s has to contain repeats 0.05 apart.
    Step({ kKeyA, kKeyB }, 0.01f);
    EXPECT_FALSE(Hold({ kKeyA, kKeyB }, 0.2f, kKeyB).empty());
}

TEST_F(AutoRepeaterTest, ResetKeepsTheDelayAndRecordsRoundTrip)
{
    m_repeater.SetDelay(0.7f);
    Step({ kKeyA }, 0.01f);
    // 0.3 stays inside the delay of 0.7, so the record is taken while the delay is still under
    // way.
    Hold({ kKeyA }, 0.3f, kKeyA);
    aByteWriter out;
    m_repeater.Save(out);
    const std::vector<uint8_t> saved = BytesOf(out);
    ASSERT_EQ(saved.size(), 16u);
    int32_t key = 0;
    // The key is the last of the four-byte fields, at offset 12. It is copied out rather than read
    // through a cast pointer, as the bytes need not be aligned for an int32_t.
    std::memcpy(&key, saved.data() + 12, 4);
    EXPECT_EQ(key, kKeyA);

    cAutoRepeater loaded;
    aByteReader in(saved.data(), saved.size());
    loaded.Load(in);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(loaded.GetKey(), kKeyA);
    EXPECT_FLOAT_EQ(loaded.GetDelayTimer(), m_repeater.GetDelayTimer());
    EXPECT_FLOAT_EQ(loaded.GetDelay(), 0.f); // the owner sets it again
    aByteWriter again;
    loaded.Save(again);
    EXPECT_EQ(BytesOf(again), saved);

    vexo_test::LogCapture log;
    // One byte short cuts into the key, the last field, so everything before it still reads well
    // and must nevertheless not be applied.
    aByteReader cut(saved.data(), 15);
    cAutoRepeater other;
    other.Load(cut);
    EXPECT_TRUE(cut.failed());
    EXPECT_EQ(other.GetKey(), -1);
    EXPECT_EQ(log.count("cAutoRepeater::Load(). Damaged record"), 1u);

    // Reset clears the key, both timers and the phase, but leaves the delay, which is a setting
    // and not progress.
    m_repeater.Reset();
    EXPECT_EQ(m_repeater.GetKey(), -1);
    EXPECT_FLOAT_EQ(m_repeater.GetDelayTimer(), 0.f);
    EXPECT_FLOAT_EQ(m_repeater.GetRepeatTimer(), 0.f);
    EXPECT_FLOAT_EQ(m_repeater.GetPhase(), 0.f);
    EXPECT_FLOAT_EQ(m_repeater.GetDelay(), 0.7f);
}

} // namespace
