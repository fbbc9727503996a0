// Light chains: the plain chain's one-at-a-time rise, the wave's overlapping rise and head
// steps, brightness, the seeded start, and the record (sizes, round trips, damaged records).
#include "Seekplay/Puzzles/AnimatedLights.h"
#include "game/Seekplay/Puzzles/record_edits.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using kit_test::Cut;
using kit_test::WithU32;
using Bytes = std::vector<uint8_t>;

template <class Chain> Chain MakeChain(size_t count)
{
    Chain chain;
    for (size_t i = 0; i < count; ++i)
        chain.GetLights().push_back({ float(i) * 10.f, 5.f, 0.f });
    chain.Stop();
    return chain;
}

template <class Chain> Bytes Save(const Chain& chain)
{
    aByteWriter out;
    chain.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

size_t LitCount(const cAnimatedLights& chain)
{
    size_t lit = 0;
    for (const sLight& light : chain.GetLights())
        lit += light.level != chain.GetBaseLevel() ? 1 : 0;
    return lit;
}

TEST(AnimatedLights, BrightnessIsATriangleOverTheLevel)
{
    cAnimatedLights chain = MakeChain<cAnimatedLights>(1);
    const struct {
        float level;
        float brightness;
    } cases[] = { { 0.2f, 0.2f }, { 0.6f, 0.6f }, { 0.999f, 0.999f }, { 1.0f, 1.0f },
        { 1.4f, 0.6f }, { 1.8f, 0.2f } };
    for (const auto& c : cases) {
        chain.GetLights()[0].level = c.level;
        EXPECT_FLOAT_EQ(chain.GetBrightness(0), c.brightness) << c.level;
    }
    // An index past the lights looks unlit.
    EXPECT_FLOAT_EQ(chain.GetBrightness(1), 0.2f);
}

TEST(AnimatedLights, ConstructionAndStopLeaveTheChainIdle)
{
    cAnimatedLightsWave wave;
    EXPECT_FLOAT_EQ(wave.GetBaseLevel(), 0.2f);
    EXPECT_FLOAT_EQ(wave.GetStartLevel(), 0.2f);
    EXPECT_FLOAT_EQ(wave.GetPeriod(), 2.f);
    EXPECT_FALSE(wave.IsRunning());

    wave.GetLights().assign(4, { 0.f, 0.f, 0.f });
    a_srand(1);
    wave.Start();
    for (int i = 0; i < 7; ++i)
        wave.Update(0.3f);
    ASSERT_GT(LitCount(wave), 1u);
    wave.Stop();
    EXPECT_EQ(wave.GetCurrentIndex(), 0u);
    EXPECT_FALSE(wave.IsRunning());
    EXPECT_EQ(LitCount(wave), 0u);
    EXPECT_FLOAT_EQ(wave.GetStartLevel(), 0.2f);
    wave.Update(0.3f);
    EXPECT_EQ(LitCount(wave), 0u);
}

TEST(AnimatedLights, StartPicksTheFirstLightFromTheEngineGenerator)
{
    // The draws after seeding with 1 are 41, 18467, 6334.
    cAnimatedLights three = MakeChain<cAnimatedLights>(3);
    cAnimatedLightsWave ten = MakeChain<cAnimatedLightsWave>(10);
    a_srand(1);
    three.Start();
    EXPECT_EQ(three.GetCurrentIndex(), 41u % 3);
    ten.Start();
    EXPECT_EQ(ten.GetCurrentIndex(), 18467u % 10);
    three.Start();
    EXPECT_EQ(three.GetCurrentIndex(), 6334u % 3);
    EXPECT_TRUE(three.IsRunning());
    EXPECT_TRUE(ten.IsRunning());
}

TEST(AnimatedLights, StartWithoutLightsDoesNothing)
{
    cAnimatedLightsWave empty;
    a_srand(5);
    empty.Start();
    EXPECT_FALSE(empty.IsRunning());
    EXPECT_EQ(empty.GetCurrentIndex(), 0u);
    // No draw was taken: the first value after seeding with 5 is still to come.
    EXPECT_EQ(a_rand(), 54);
    empty.Update(1.f);
}

TEST(AnimatedLights, PlainChainLightsOneAtATime)
{
    cAnimatedLights chain = MakeChain<cAnimatedLights>(3);
    a_srand(1);
    chain.Start(); // index 41 % 3 = 2
    ASSERT_EQ(chain.GetCurrentIndex(), 2u);
    const struct {
        float step;
        uint32_t index;
        float headLevel; // of the light at `index` after the step
    } frames[] = {
        { 0.4f, 2, 0.6f },
        { 0.4f, 2, 1.0f },
        { 0.4f, 2, 1.4f },
        { 0.45f, 0, 0.2f }, // 1.8 passed: back to the base, the next light takes over (wrapping)
        { 0.5f, 0, 0.7f },
        { 1.2f, 1, 0.2f },
        { 0.1f, 1, 0.3f },
    };
    for (const auto& f : frames) {
        chain.Update(f.step);
        EXPECT_EQ(chain.GetCurrentIndex(), f.index);
        EXPECT_NEAR(chain.GetLights()[f.index].level, f.headLevel, 1e-5f);
        EXPECT_LE(LitCount(chain), 1u);
        for (size_t i = 0; i < chain.GetLights().size(); ++i) {
            if (i != chain.GetCurrentIndex()) {
                EXPECT_EQ(chain.GetLights()[i].level, chain.GetBaseLevel());
            }
        }
    }
}

TEST(AnimatedLights, WaveOfTenStartsTheNextLightEveryRiseOfPointTwo)
{
    cAnimatedLightsWave wave = MakeChain<cAnimatedLightsWave>(10);
    a_srand(1);
    wave.Start(); // index 41 % 10 = 1
    ASSERT_EQ(wave.GetCurrentIndex(), 1u);
    // Steps of 0.07: the head has risen past 0.2 after three of them.
    const float step = 0.07f;
    for (int frame = 1; frame <= 45; ++frame) {
        wave.Update(step);
        EXPECT_EQ(wave.GetCurrentIndex(), (1u + uint32_t(frame / 3)) % 10) << frame;
    }
    // Light 1 has been rising since the start and went back to the base at its 23rd step (1.81);
    // it waits there until the head comes back to it at frame 30, then rises again.
    cAnimatedLightsWave again = MakeChain<cAnimatedLightsWave>(10);
    a_srand(1);
    again.Start();
    const struct {
        int frames;
        float level;
    } light1[] = { { 1, 0.27f }, { 22, 1.74f }, { 23, 0.2f }, { 30, 0.2f }, { 31, 0.27f } };
    int done = 0;
    for (const auto& at : light1) {
        for (; done < at.frames; ++done)
            again.Update(step);
        EXPECT_NEAR(again.GetLights()[1].level, at.level, 1e-4f) << at.frames;
    }
    // Lights behind the head overlap.
    EXPECT_GT(LitCount(again), 1u);
}

TEST(AnimatedLights, WaveOfOneLightWrapsWhenItsRiseEnds)
{
    cAnimatedLightsWave wave = MakeChain<cAnimatedLightsWave>(1);
    a_srand(1);
    wave.Start();
    wave.Update(1.f);
    EXPECT_NEAR(wave.GetLights()[0].level, 1.2f, 1e-6f);
    wave.Update(0.7f); // 1.9: back to the base, the head wraps to itself and rises again
    EXPECT_EQ(wave.GetCurrentIndex(), 0u);
    EXPECT_FLOAT_EQ(wave.GetLights()[0].level, 0.2f);
    wave.Update(0.1f);
    EXPECT_NEAR(wave.GetLights()[0].level, 0.3f, 1e-6f);
}

TEST(AnimatedLightsRecord, SizesAndRoundTrip)
{
    for (size_t n : { 0u, 1u, 7u }) {
        cAnimatedLights chain = MakeChain<cAnimatedLights>(n);
        cAnimatedLightsWave wave = MakeChain<cAnimatedLightsWave>(n);
        EXPECT_EQ(Save(chain).size(), 13 + 12 * n);
        EXPECT_EQ(Save(wave).size(), 13 + 12 * n + 8);
    }

    cAnimatedLightsWave wave = MakeChain<cAnimatedLightsWave>(5);
    a_srand(3);
    wave.Start();
    for (int i = 0; i < 9; ++i)
        wave.Update(0.15f);
    const Bytes saved = Save(wave);
    // The head's index comes first, then the count and the first light's x, y, level.
    uint32_t index = 0;
    uint32_t count = 0;
    std::memcpy(&index, saved.data(), 4);
    std::memcpy(&count, saved.data() + 4, 4);
    EXPECT_EQ(index, wave.GetCurrentIndex());
    EXPECT_EQ(count, 5u);

    cAnimatedLightsWave loaded; // no lights: the record brings them
    aByteReader in(saved.data(), saved.size());
    loaded.Load(in);
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(Save(loaded), saved);
    EXPECT_TRUE(loaded.IsRunning());
    // It goes on as the saved one does.
    wave.Update(0.15f);
    loaded.Update(0.15f);
    EXPECT_EQ(Save(loaded), Save(wave));
}

TEST(AnimatedLightsRecord, DamagedRecordsAreRefusedWhole)
{
    cAnimatedLightsWave source = MakeChain<cAnimatedLightsWave>(3);
    a_srand(1);
    source.Start();
    source.Update(0.5f);
    const Bytes genuine = Save(source);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "empty", {} },
        { "cut in the lights", Cut(genuine, 20) },
        { "cut before the base level", Cut(genuine, 13 + 36 - 4) },
        { "cut in the wave's part", Cut(genuine, genuine.size() - 1) },
        { "index at the count", WithU32(genuine, 0, 3) },
        { "index far past the count", WithU32(genuine, 0, 0xFFFFFFFFu) },
        { "count one above the saved", WithU32(genuine, 4, 4) },
        { "count at its largest", WithU32(genuine, 4, 0xFFFFFFFFu) },
        { "index without lights",
            [] {
                Bytes b(13 + 8, 0);
                b[0] = 1;
                return b;
            }() },
    };
    for (const auto& c : cases) {
        cAnimatedLightsWave target = MakeChain<cAnimatedLightsWave>(2);
        const Bytes before = Save(target);
        aByteReader in(c.bytes.data(), c.bytes.size());
        target.Load(in);
        EXPECT_TRUE(in.failed()) << c.name;
        EXPECT_EQ(Save(target), before) << c.name;
    }
    // The plain chain checks the same fields.
    cAnimatedLights plain = MakeChain<cAnimatedLights>(2);
    const Bytes before = Save(plain);
    const Bytes bad = WithU32(genuine, 0, 3);
    aByteReader in(bad.data(), bad.size());
    plain.Load(in);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(Save(plain), before);
}

TEST(AnimatedLightsRecord, LoadedChainUpdatesInsideItsLights)
{
    // A record whose index is the last light, running, with the head one step from its end.
    aByteWriter out;
    out.writeU32(1);
    out.writeU32(2);
    for (float level : { 0.2f, 1.75f }) {
        out.writeF32(0.f);
        out.writeF32(0.f);
        out.writeF32(level);
    }
    out.writeU8(1);
    out.writeF32(0.2f);
    cAnimatedLights chain = MakeChain<cAnimatedLights>(5);
    aByteReader in(out.data(), out.size());
    chain.Load(in);
    ASSERT_FALSE(in.failed());
    ASSERT_EQ(chain.GetLights().size(), 2u);
    chain.Update(0.1f);
    EXPECT_EQ(chain.GetCurrentIndex(), 0u);
    EXPECT_FLOAT_EQ(chain.GetLights()[1].level, 0.2f);
}

} // namespace
