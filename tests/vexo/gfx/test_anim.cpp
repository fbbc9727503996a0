/*
 * Steps aAnim with fixed amounts of time and checks the frame, the ticks and the stopped state.
 * Time passed to update() adds up until it covers a frame time; each full frame time uses one tick
 * of the current frame's delay, and when the ticks run out the mode decides which frame follows or
 * whether the run ends. A new animation is stopped, so the tests prepare frames, timing, mode and
 * position before calling play().
 */
#include "gfx/a_anim.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// An animation of `count` frames without image, each lasting `delay` ticks, on frame 0.
aAnim makeAnim(int count, uint16_t delay = 1, float frameTime = 1.f)
{
    aAnim anim;
    for (int i = 0; i < count; ++i)
        anim.addFrame(delay, nullptr, aRect(static_cast<int16_t>(10 * i), 0, 10, 10));
    anim.setFrameTime(frameTime);
    return anim;
}

TEST(Anim, StartsStoppedWithDefaults)
{
    aAnim anim;
    EXPECT_TRUE(anim.isStopped());
    EXPECT_FLOAT_EQ(anim.getFrameTime(), 0.025f);
    EXPECT_EQ(anim.getInitMode(), aAnim::kLoop);
    anim.update(10.f);
    EXPECT_EQ(anim.getFrame(), 0);
}

// The frame shown after each update of one frame time, and whether the run has stopped there.
TEST(Anim, ModesStepThroughFrames)
{
    struct Step {
        int frame;
        bool stopped;
    };
    const struct {
        // Read as bits: 1 loops, 2 runs backward and 4 turns round at the ends, so 3 is backward
        // with looping and 5 is ping-pong with looping. Without bit 1 the run ends in a stop.
        uint32_t mode;
        bool startAtLast;
        std::vector<Step> steps;
    } cases[] = {
        // Loop.
        { 1, false, { { 1, false }, { 2, false }, { 3, false }, { 0, false }, { 1, false } } },
        // Once, stopping on the last frame.
        { 0, false, { { 1, false }, { 2, false }, { 3, false }, { 3, true }, { 3, true } } },
        // Backward once, stopping on frame 0.
        { 2, true, { { 2, false }, { 1, false }, { 0, false }, { 0, true }, { 0, true } } },
        // Backward, looping.
        { 3, true, { { 2, false }, { 1, false }, { 0, false }, { 3, false }, { 2, false } } },
        // Ping-pong once: forward, one turn, back to frame 0 and stop.
        { 4, false,
            { { 1, false }, { 2, false }, { 3, false }, { 3, false }, { 2, false }, { 1, false },
                { 0, false }, { 0, true }, { 0, true } } },
        // Ping-pong for ever, each end frame shown once more at the turn.
        { 5, false,
            { { 1, false }, { 2, false }, { 3, false }, { 3, false }, { 2, false }, { 1, false },
                { 0, false }, { 0, false }, { 1, false }, { 2, false } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        aAnim anim = makeAnim(4);
        anim.setInitMode(c.mode);
        // Backward rows begin on frame 3, so their first update shows 2. play() goes on from the
        // current frame, so the position is chosen before it.
        c.startAtLast ? anim.toLastFrame() : anim.toFirstFrame();
        anim.play();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            anim.update(1.f);
            EXPECT_EQ(anim.getFrame(), c.steps[i].frame) << "update " << i;
            EXPECT_EQ(anim.isStopped(), c.steps[i].stopped) << "update " << i;
        }
    }
}

TEST(Anim, OneFrameAnimation)
{
    aAnim once = makeAnim(1, 1, 0.025f);
    once.setInitMode(0);
    once.play();
    once.update(0.02f);
    EXPECT_FALSE(once.isStopped());
    // The sum is now 0.03, past the frame time of 0.025, and the only frame ends the run.
    once.update(0.01f);
    EXPECT_TRUE(once.isStopped());
    EXPECT_EQ(once.getFrame(), 0);

    aAnim looping = makeAnim(1, 1, 0.025f);
    looping.play();
    for (int i = 0; i < 100; ++i)
        looping.update(0.04f);
    EXPECT_FALSE(looping.isStopped());
    EXPECT_EQ(looping.getFrame(), 0);
}

TEST(Anim, AccumulatesTheRemainder)
{
    aAnim anim = makeAnim(5, 1, 0.025f);
    anim.play();
    // 0.06 holds two frame times of 0.025 and leaves 0.01. Adding 0.014 gives 0.024, still short
    // of a step; 0.002 more gives 0.026 and frame 3.
    anim.update(0.06f);
    EXPECT_EQ(anim.getFrame(), 2);
    EXPECT_NEAR(anim.getAccumulated(), 0.01f, 1e-6f);
    anim.update(0.014f);
    EXPECT_EQ(anim.getFrame(), 2);
    anim.update(0.002f);
    EXPECT_EQ(anim.getFrame(), 3);
}

TEST(Anim, DelayHoldsFramesForSeveralFrameTimes)
{
    aAnim anim = makeAnim(2, 3);
    anim.setInitMode(0);
    anim.play();
    // With a delay of 3, the third update moves to frame 1 and the sixth ends the run, so the last
    // frame also gets its full three ticks.
    const int expected[] = { 0, 0, 1, 1, 1 };
    for (int frame : expected) {
        anim.update(1.f);
        EXPECT_EQ(anim.getFrame(), frame);
        EXPECT_FALSE(anim.isStopped());
    }
    anim.update(1.f);
    EXPECT_TRUE(anim.isStopped());
    EXPECT_EQ(anim.getFrame(), 1);
}

TEST(Anim, PlayRestartsFromTheCurrentFrame)
{
    aAnim anim = makeAnim(3);
    anim.setInitMode(0);
    anim.play();
    for (int i = 0; i < 5; ++i)
        anim.update(1.f);
    ASSERT_TRUE(anim.isStopped());
    anim.play();
    EXPECT_FALSE(anim.isStopped());
    EXPECT_EQ(anim.getFrame(), 2);
    // The restarted run is still on the last frame, so a single tick stops it again.
    anim.update(1.f);
    EXPECT_TRUE(anim.isStopped());
    anim.toFirstFrame();
    anim.play();
    anim.update(1.f);
    EXPECT_EQ(anim.getFrame(), 1);
}

TEST(Anim, FrameTimeNotPositiveIsReportedAndStandsStill)
{
    for (float bad : { 0.f, -0.5f, std::numeric_limits<float>::quiet_NaN() }) {
        SCOPED_TRACE(bad);
        // Must exist before makeAnim, which sets the frame time and so triggers the message. NaN
        // fails t>0 just as 0 and -0.5 do.
        vexo_test::LogCapture log;
        aAnim anim = makeAnim(3, 1, bad);
        EXPECT_EQ(log.count("aAnim::setFrameTime: t>0 (gfx/a_anim.cpp, line "), 1u);
        anim.play();
        anim.update(1.f);
        anim.update(100.f);
        EXPECT_EQ(anim.getFrame(), 0);
    }
    vexo_test::LogCapture log;
    makeAnim(3, 1, 0.5f);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Anim, TinyFrameTimeEndsTheUpdate)
{
    // Subtracting such a frame time no longer changes the sum: without a bound this never ends.
    aAnim anim = makeAnim(3, 1, 1e-12f);
    anim.play();
    anim.update(0.04f);
    EXPECT_FALSE(anim.isStopped());
    // Near 0.04 neighbouring floats lie about 4e-9 apart, so subtracting 1e-12 rounds back to the
    // same value. The sum must still drop, or the backlog would carry over whole.
    EXPECT_LT(anim.getAccumulated(), 0.04f);
}

TEST(Anim, CopiesShareFramesButKeepTheirOwnTiming)
{
    aAnim original = makeAnim(4, 5, 0.1f);
    original.setInitMode(aAnim::kLoop | aAnim::kPingPong);
    original.setFrame(2, 1);
    original.play();

    aAnim copy(original);
    EXPECT_EQ(copy.getFrame(), 2);
    EXPECT_EQ(copy.getFrameTicks(), 5); // the full delay, not the 1 tick left
    EXPECT_FLOAT_EQ(copy.getFrameTime(), 0.1f);
    EXPECT_EQ(copy.getMode(), original.getMode());
    EXPECT_FALSE(copy.isStopped());

    copy.update(0.5f);
    EXPECT_EQ(original.getFrame(), 2);
    EXPECT_EQ(original.getFrameTicks(), 1);

    // The frame list is shared: a frame added through the copy raises the original's count from 4
    // to 5.
    copy.addFrame(1, nullptr, aRect());
    EXPECT_EQ(original.getFrameCount(), 5);

    aAnim assigned;
    assigned = original;
    EXPECT_EQ(assigned.getFrameCount(), 5);
    EXPECT_EQ(assigned.getFrameTicks(), 5);
    const aAnim& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.getFrameCount(), 5);
}

} // namespace
