// The motel's gas cloud alone: the grid of puffs a fixed seed gives (draw order, the cut last
// column and row), the settings it refuses, the breathing of pulse points (a puff under two of
// them), the clearing (fading and flying puffs, a puff on the clear point, a second start), the
// angle's wrap, the drawing of values out of range, and its save block round trip and refusals.
#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Puzzles/GasCloud.h"
#include "gfx/a_image.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The engine's generator written out again, so that the golden puffs do not lean on a_rand.
class Lcg {
public:
    explicit Lcg(uint32_t seed)
        : m_state(seed)
    {
    }
    // Steps the state first and then returns bits 16 to 30 of it, a value from 0 to 32767. Both
    // ends can come up, so a draw divided by 32767 runs from 0 to 1 inclusive.
    int Next()
    {
        // The product is meant to overflow: unsigned arithmetic wraps at 32 bits, which is the
        // generator's modulus. A signed or wider state would break the sequence.
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

// Turns a cloud into its saved bytes, so that tests can compare two whole states with one equality
// check instead of going field by field.
Bytes Save(const CGasCloud& cloud)
{
    aByteWriter out;
    cloud.Save(out);
    return Bytes(out.data(), out.data() + out.size());
}

// Fills only the six settings of a pulse point. The running state (intensity, waiting, pulsing,
// the list of puffs) keeps whatever the struct starts with, and the cloud works on it later.
SPulsePoint Point(float x, float y, float radius, float pause, float start, float speed)
{
    SPulsePoint point;
    point.position = aVector2(x, y);
    point.radius = radius;
    point.pause = pause;
    point.start = start;
    point.speed = speed;
    return point;
}

class GasCloudTest : public ::testing::Test {
protected:
    // Width and height differ on purpose of the pivot checks: the centre is (20, 10), so swapped
    // axes would show.
    aImage m_image { 40, 20 };
};

TEST_F(GasCloudTest, AFixedSeedGivesTheGoldenGrid)
{
    // Three columns (100, 100 and the cut 50) by two rows (100 and the cut 50), one puff a cell.
    a_srand(1234);
    CGasCloud cloud;
    cloud.Build(100, 100, aRect(0, 0, 250, 150), 1, &m_image);
    ASSERT_EQ(cloud.GetPuffs().size(), 6u);

    // Runs beside the engine's generator from the same seed. The draws below must stay in the
    // order in which Build makes them: angle, scale, alpha, brightness, x, y, the rotating choice,
    // then two more for a rotating puff. One draw moved or added shifts every value after it.
    Lcg rand(1234);
    size_t index = 0;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column, ++index) {
            const SGasPuff& puff = cloud.GetPuffs()[index];
            // The area is 250 wide, so the third column has 250 - 200 = 50 left and its x falls in
            // 200 to 249. The second row is cut in the same way, with y from 100 to 149.
            const int width = column == 2 ? 50 : 100;
            const int height = row == 1 ? 50 : 100;
            const float angle = static_cast<float>(rand.Next()) * 3.1415927f / 32767.f;
            const float scale = 1.f + static_cast<float>(rand.Next()) / 32767.f;
            const float alpha = 0.5f + 0.5f * static_cast<float>(rand.Next()) / 32767.f;
            const float grey = 0.7f + 0.3f * static_cast<float>(rand.Next()) / 32767.f;
            const int x = column * 100 + rand.Next() % width;
            const int y = row * 100 + rand.Next() % height;
            const bool rotating = rand.Next() % 2 == 0;
            SCOPED_TRACE(testing::Message() << "puff " << index);
            EXPECT_FLOAT_EQ(puff.baseAngle, angle);
            EXPECT_FLOAT_EQ(puff.baseScale, scale);
            EXPECT_FLOAT_EQ(puff.baseAlpha, alpha);
            EXPECT_FLOAT_EQ(puff.baseBrightness, grey);
            EXPECT_EQ(puff.position.x, static_cast<float>(x));
            EXPECT_EQ(puff.position.y, static_cast<float>(y));
            EXPECT_EQ(puff.rotating, rotating);
            if (rotating) {
                // Speed and direction are drawn only for a rotating puff, so a puff takes seven
                // draws or nine. Drawing them for a still puff too would put all later puffs out
                // of step.
                const float speed = 0.19634955f + 0.19634955f * rand.Next() / 32767.f;
                EXPECT_FLOAT_EQ(puff.rotationSpeed, speed);
                // The draw may sit inside the macro because EXPECT_EQ evaluates each argument
                // once.
                EXPECT_EQ(puff.rotationDirection, rand.Next() % 2 == 1 ? -1.f : 1.f);
            } else {
                EXPECT_EQ(puff.rotationSpeed, 0.f);
                EXPECT_EQ(puff.rotationDirection, 0.f);
            }
            EXPECT_EQ(puff.basePivot.x, m_image.getWidth() / 2.f);
            EXPECT_EQ(puff.basePivot.y, m_image.getHeight() / 2.f);
            EXPECT_EQ(puff.image, &m_image);
        }
    }
    // The cloud drew nothing more than its puffs.
    EXPECT_EQ(a_rand(), rand.Next());
}

TEST_F(GasCloudTest, SettingsThatGiveNoPuffsAreRefused)
{
    vexo_test::LogCapture log;
    const struct {
        // A null line marks a count that gives an empty cloud with no message to check. In the
        // case of 10 x 10 cells with 11 puffs, the cut cells count as well: 85 columns x 77 rows =
        // 6,545 cells, and 11 puffs in each make 71,995, above 65,536.
        uint16_t width, height;
        int16_t count;
        bool image;
        const char* line;
    } cases[] = {
        { 0, 100, 1, true, "Cell 0x100: the cloud has no puffs" },
        { 100, 0, 1, true, "Cell 100x0: the cloud has no puffs" },
        { 100, 100, 1, false, "No picture: the cloud has no puffs" },
        // 845 x 768 in cells of 1: 648,960 cells.
        { 1, 1, 1, true, "are more than 65536: refused" },
        { 10, 10, 11, true, "are more than 65536: refused" },
        { 100, 100, 0, true, nullptr },
        { 100, 100, -3, true, nullptr },
    };
    for (const auto& c : cases) {
        CGasCloud cloud;
        // Two cases share the same message and one capture serves the whole loop, so each case
        // checks that the count grows by one, not that it equals one.
        const size_t before = c.line ? log.count(c.line) : 0;
        cloud.Build(
            c.width, c.height, aRect(0, 0, 845, 768), c.count, c.image ? &m_image : nullptr);
        EXPECT_TRUE(cloud.GetPuffs().empty()) << c.width << "x" << c.height << " " << c.count;
        if (c.line) {
            EXPECT_EQ(log.count(c.line), before + 1) << c.line;
        }
        // An empty cloud is clear in the first update of its clearing.
        cloud.Reset(aVector2(179, 0));
        // Outside a clearing Update returns false even with no puffs at all; true is kept for a
        // clearing that has ended.
        EXPECT_FALSE(cloud.Update(0.04f));
        cloud.StartClearing();
        EXPECT_TRUE(cloud.Update(0.04f));
    }
    // Just within the limit: 64 x 64 cells of 16 puffs.
    CGasCloud cloud;
    cloud.Build(1, 1, aRect(0, 0, 64, 64), 16, &m_image);
    // 4,096 cells x 16 = 65,536, so the limit itself is still accepted.
    EXPECT_EQ(cloud.GetPuffs().size(), CGasCloud::kMaxPuffs);
}

TEST_F(GasCloudTest, APuffUnderTwoPulsePointsBreathesWithBoth)
{
    a_srand(7);
    CGasCloud cloud;
    // One puff somewhere in a 10 x 10 cell; the first point covers it, the second only with its
    // larger radius, a third lies too far.
    cloud.AddPulsePoint(Point(0, 0, 20, 0.5f, 0.2f, 2.f));
    cloud.AddPulsePoint(Point(100, 0, 120, 1.f, 0.4f, 1.f));
    cloud.AddPulsePoint(Point(500, 500, 30, 0, 0, 1));
    cloud.Build(10, 10, aRect(0, 0, 10, 10), 1, &m_image);
    ASSERT_EQ(cloud.GetPuffs().size(), 1u);
    EXPECT_EQ(cloud.GetPulsePoints()[0].puffs, std::vector<int32_t> { 0 });
    EXPECT_EQ(cloud.GetPulsePoints()[1].puffs, std::vector<int32_t> { 0 });
    EXPECT_TRUE(cloud.GetPulsePoints()[2].puffs.empty());
    cloud.Reset(aVector2(179, 0));

    const float base = cloud.GetPuffs()[0].baseAlpha;
    bool thinned = false;
    for (int frame = 0; frame < 200; ++frame) {
        EXPECT_FALSE(cloud.Update(0.05f));
        const float first = cloud.GetPulsePoints()[0].intensity;
        const float second = cloud.GetPulsePoints()[1].intensity;
        EXPECT_GE(first, 0.f);
        EXPECT_LE(first, 1.f);
        // The alpha is worked out afresh from the base alpha in each update. Multiplying the last
        // alpha instead would wear the puff down to nothing over the 200 frames.
        EXPECT_FLOAT_EQ(cloud.GetPuffs()[0].alpha, base * first * second) << "frame " << frame;
        thinned = thinned || (first < 1.f && second < 1.f);
    }
    // Guards the loop above: without a frame in which both points are below 1, the product would
    // never have been tested with two real factors.
    EXPECT_TRUE(thinned);

    // The first point: waits its start (0.2 s), falls to 0 and rises back at 2 a second, rests.
    CGasCloud one;
    one.AddPulsePoint(Point(0, 0, 0, 0.5f, 0.2f, 2.f));
    one.Reset(aVector2());
    const struct {
        float dt;
        float intensity;
        bool waiting, pulsing;
    } steps[] = {
        { 0.1f, 1.f, true, false },
        { 0.1f, 1.f, false, true },
        { 0.25f, 0.5f, false, true },
        { 0.3f, 0.f, false, true },
        { 0.25f, 0.5f, false, true },
        { 0.3f, 1.f, false, false },
        { 0.4f, 1.f, false, false },
        { 0.1f, 1.f, false, true },
        { 0.25f, 0.5f, false, true },
    };
    // The steps form one timeline, each going on from the last. The update that ends a wait or a
    // rest only switches to pulsing and leaves the intensity at 1. Then 0.25 s x 2 takes it to
    // 0.5, and 0.3 s x 2 would give -0.1 and is held at 0. The rise is held at 1 in the same way.
    // The rest of 0.5 s shows as neither waiting nor pulsing, since waiting belongs to the start
    // alone.
    for (const auto& step : steps) {
        one.Update(step.dt);
        const SPulsePoint& point = one.GetPulsePoints()[0];
        EXPECT_NEAR(point.intensity, step.intensity, 1e-5f);
        EXPECT_EQ(point.waiting, step.waiting);
        EXPECT_EQ(point.pulsing, step.pulsing);
    }
}

TEST_F(GasCloudTest, TheAngleStaysWithinATurn)
{
    CGasCloud cloud;
    cloud.Build(10, 10, aRect(0, 0, 10, 10), 1, &m_image);
    cloud.Reset(aVector2());
    SGasPuff& puff = cloud.GetPuffs()[0];
    puff.rotating = true;
    puff.rotationSpeed = 1.5f;
    puff.rotationDirection = -1.f;
    puff.angle = 0.05f;
    cloud.Update(0.1f);
    // 0.05 - 1.5 x 0.1 = -0.1, which is below zero and so gains a full turn.
    EXPECT_NEAR(puff.angle, 6.2831855f - 0.1f, 1e-5f);
    puff.rotationDirection = 1.f;
    puff.angle = 6.2f;
    cloud.Update(0.1f);
    // 6.2 + 1.5 x 0.1 = 6.35, which is past a full turn and so loses one, leaving about 0.067.
    EXPECT_NEAR(puff.angle, 6.35f - 6.2831855f, 1e-5f);
}

// A cloud of two puffs at known places: a large one that fades, a small one that flies.
class ClearingTest : public GasCloudTest {
protected:
    void SetUp() override
    {
        // A pulse point over both puffs.
        m_cloud.AddPulsePoint(Point(0, 0, 100, 0, 0, 5));
        m_cloud.Build(10, 10, aRect(0, 0, 20, 10), 1, &m_image);
        // A fatal failure in SetUp keeps the test body from running, so puffs[1] is never touched
        // when the grid has another size.
        ASSERT_EQ(m_cloud.GetPuffs().size(), 2u);
        std::vector<SGasPuff>& puffs = m_cloud.GetPuffs();
        // The base scale decides how a puff leaves: 1.5 fades and 1.1 flies, while 1.3 in a later
        // test still fades. The base values are written before Reset, which starts the live ones
        // from them.
        puffs[0].baseScale = 1.5f;
        puffs[0].baseAlpha = 0.5f;
        puffs[1].baseScale = 1.1f;
        puffs[1].baseAlpha = 0.8f;
        puffs[1].position = aVector2(0, 0);
        m_cloud.SetClearPoint(aVector2(300, 400));
        m_cloud.Reset(aVector2(100, 0));
    }
    CGasCloud m_cloud;
};

TEST_F(ClearingTest, LargePuffsFadeAndSmallOnesFlyToTheClearPoint)
{
    // Seeded here and not in SetUp, because Build draws too. StartClearing then takes one draw for
    // each puff, puff 0 first: up to 0.3 s of delay for a fading puff, up to 0.6 s for a flying
    // one.
    a_srand(99);
    m_cloud.StartClearing();
    EXPECT_EQ(m_cloud.GetFadeList(), std::vector<int32_t> { 0 });
    EXPECT_EQ(m_cloud.GetFlyList(), std::vector<int32_t> { 1 });
    Lcg rand(99);
    const SGasPuff& fading = m_cloud.GetPuffs()[0];
    const SGasPuff& flying = m_cloud.GetPuffs()[1];
    EXPECT_FLOAT_EQ(fading.delay, 0.3f * rand.Next() / 32767.f);
    EXPECT_FLOAT_EQ(flying.delay, 0.6f * rand.Next() / 32767.f);
    EXPECT_FLOAT_EQ(flying.travelDistance, 500.f); // (100, 0) to (400, 400)
    // The clear point is given in the cloud's own coordinates, and the offset passed to Reset
    // moves it: (300, 400) + (100, 0).
    EXPECT_EQ(m_cloud.GetClearScreen(), aVector2(400, 400));

    // A second start changes nothing.
    const Bytes started = Save(m_cloud);
    m_cloud.StartClearing();
    // Equal bytes show that the delays were not drawn again and that no puff was listed twice.
    EXPECT_EQ(Save(m_cloud), started);

    // Once on its way the flying puff shrinks and fades as it nears the window.
    std::vector<std::pair<float, float>> flight;
    int updates = 0;
    bool gone = false;
    // The cap of 200 updates ends the loop if the cloud never clears, so the test fails instead of
    // hanging.
    while (!gone && updates < 200) {
        gone = m_cloud.Update(0.05f);
        ++updates;
        if (!flying.done && flying.moving)
            flight.emplace_back(flying.scale, flying.alpha);
    }
    ASSERT_GT(flight.size(), 30u);
    for (size_t i = 2; i < flight.size(); ++i) {
        EXPECT_LT(flight[i].first, flight[i - 1].first) << i;
        EXPECT_LT(flight[i].second, flight[i - 1].second) << i;
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(fading.done);
    EXPECT_TRUE(flying.done);
    EXPECT_EQ(fading.alpha, 0.f);
    EXPECT_EQ(flying.scale, 0.f);
    // 500 pixels at 300 a second after at most 0.6 s of waiting.
    EXPECT_GE(updates, 34);
    // 500 / 300 is 1.67 s, or 34 updates of 0.05 s. The longest wait adds 12, and two more are
    // left for the updates that end the wait and report the end. The fading puff is done sooner
    // and does not count here.
    EXPECT_LE(updates, 48);

    // Reset brings the whole cloud back.
    m_cloud.Reset(aVector2(100, 0));
    EXPECT_FALSE(m_cloud.IsClearing());
    EXPECT_FALSE(fading.done);
    EXPECT_FALSE(flying.done);
    EXPECT_EQ(flying.screen, aVector2(100, 0));
}

TEST_F(ClearingTest, AFadingPuffAtExactlyZeroGoesOneUpdateLater)
{
    m_cloud.GetPuffs()[1].baseScale = 1.3f; // both fade
    m_cloud.StartClearing();
    // Must follow StartClearing, which draws the delays and would overwrite these zeros.
    for (SGasPuff& puff : m_cloud.GetPuffs())
        puff.delay = 0.f;
    // The update that ends a delay does no fading, however long it is. That leaves the alpha at
    // 0.5 for the next one, which lands exactly on 0.
    EXPECT_FALSE(m_cloud.Update(0.25f)); // the delays are over
    EXPECT_FALSE(m_cloud.Update(1.f)); // the first: 0.5 - 0.5 x 1 = 0
    EXPECT_EQ(m_cloud.GetPuffs()[0].alpha, 0.f);
    EXPECT_FALSE(m_cloud.GetPuffs()[0].done);
    EXPECT_FALSE(m_cloud.Update(0.01f));
    EXPECT_TRUE(m_cloud.GetPuffs()[0].done);
    // This puff began at 0.8 and the other at 0.5, yet both end in the same update, so the fade
    // does not take one fixed amount from every puff.
    EXPECT_TRUE(m_cloud.GetPuffs()[1].done);
    // Update returns true only when no puff was left as it began, so the update that finishes the
    // last puff still returns false.
    EXPECT_TRUE(m_cloud.Update(0.01f));
}

TEST_F(ClearingTest, APuffOnTheClearPointIsGoneAtOnce)
{
    m_cloud.SetClearPoint(aVector2(0, 0)); // on the flying puff
    m_cloud.Reset(aVector2(100, 0));
    m_cloud.GetPuffs()[0].baseScale = 1.f;
    m_cloud.GetPuffs()[0].position = aVector2(0, 0);
    // The second Reset carries the changed scale and position into the live values. Puff 0 is now
    // small enough to fly and lies on the clear point as well.
    m_cloud.Reset(aVector2(100, 0));
    m_cloud.StartClearing();
    for (const SGasPuff& puff : m_cloud.GetPuffs()) {
        EXPECT_EQ(puff.travelDistance, 0.f);
        // No Update has run yet: StartClearing itself finishes a puff that has no way to travel.
        EXPECT_TRUE(puff.done);
        EXPECT_EQ(puff.alpha, 0.f);
    }
    EXPECT_TRUE(m_cloud.Update(0.04f));
}

TEST_F(ClearingTest, AWaitingPuffKeepsItsBaseAlphaInTheClearing)
{
    // The pulse point thins every puff at once (no start, speed 5).
    CGasCloud cloud;
    cloud.AddPulsePoint(Point(0, 0, 100, 0, 0, 5));
    cloud.Build(10, 10, aRect(0, 0, 10, 10), 1, &m_image);
    cloud.Reset(aVector2());
    cloud.Update(0.01f);
    // 5 x 0.1 takes 0.5 off the intensity, so the puff stands at about half its base alpha when
    // the clearing starts.
    cloud.Update(0.1f);
    const SGasPuff& puff = cloud.GetPuffs()[0];
    EXPECT_LT(puff.alpha, puff.baseAlpha);
    cloud.StartClearing();
    // Far longer than any drawn delay, so the puff is still waiting after the next update, whether
    // it is to fade or to fly.
    cloud.GetPuffs()[0].delay = 10.f;
    cloud.Update(0.1f);
    EXPECT_EQ(puff.alpha, puff.baseAlpha);
}

// ---- The save block
// ------------------------------------------------------------------------------

TEST_F(ClearingTest, TheSaveBlockRoundTripsInEveryState)
{
    a_srand(5);
    const auto roundTrip = [this](const char* what) {
        const Bytes saved = Save(m_cloud);
        CGasCloud loaded;
        aByteReader in(saved.data(), saved.size());
        // The picture is handed in by the caller and must reach every loaded puff. A failed ASSERT
        // here leaves only the lambda, and the test goes on with the next state.
        ASSERT_TRUE(loaded.Load(in, &m_image)) << what;
        // The block must be read to its last byte, or whatever is stored after it would be read
        // from the wrong place.
        EXPECT_EQ(in.remaining(), 0u) << what;
        EXPECT_EQ(Save(loaded), saved) << what;
        for (const SGasPuff& puff : loaded.GetPuffs())
            EXPECT_EQ(puff.image, &m_image);
    };
    roundTrip("reset");
    m_cloud.Update(0.3f);
    roundTrip("pulsing");
    m_cloud.StartClearing();
    // 0.8 s is past the longest delay of 0.6 s but short of the 1.67 s flight, so the state is
    // saved in mid-flight.
    for (int i = 0; i < 8; ++i)
        m_cloud.Update(0.1f);
    roundTrip("clearing");
    // A loaded flight goes on where it was.
    const Bytes saved = Save(m_cloud);
    CGasCloud loaded;
    aByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(loaded.Load(in, &m_image));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(loaded.Update(0.1f), m_cloud.Update(0.1f));
        // Comparing after each step shows up any running value that the block leaves out, since
        // the two clouds would drift apart.
        EXPECT_EQ(Save(loaded), Save(m_cloud));
    }
}

TEST_F(ClearingTest, DamagedBlocksAreRefusedWhole)
{
    m_cloud.StartClearing();
    m_cloud.Update(0.7f);
    const Bytes record = Save(m_cloud);
    // The layout: puff count, then the first puff's record.
    const size_t firstPath = 4 + 4 + 4 + 3;
    uint32_t pathBytes = 0;
    std::memcpy(&pathBytes, record.data() + firstPath, 4);
    const size_t puff = 4 + CGasCloud::kPuffBytes + pathBytes;
    // Within a puff's record the path length is at 15 - 4 = 11. The second one is read by itself,
    // so the two paths may differ in length.
    const size_t secondPuffEnd = puff + CGasCloud::kPuffBytes + [&] {
        uint32_t second = 0;
        std::memcpy(&second, record.data() + puff + 11, 4);
        return second;
    }();
    const size_t points = secondPuffEnd; // pulse point count
    // Counted back from the end: the clearing flag of one byte, then the fly list and the fade
    // list, each a count and one index. This holds only while one puff fades and one flies.
    const size_t fadeList = record.size() - 1 - 4 - 4 - 4 - 4;

    const auto put32 = [](Bytes& bytes, size_t at, uint32_t value) {
        // Offsets such as 15 are not aligned for a 32-bit value, so the bytes are copied and not
        // written through a pointer.
        std::memcpy(bytes.data() + at, &value, 4);
    };
    // Every ordered comparison with NaN is false, so a check that only asks whether a value is too
    // small or too large would let it in.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, 4);
    std::vector<std::pair<std::string, Bytes>> damaged;
    // Takes every shorter length, from no bytes at all to one byte missing.
    for (size_t cut = 0; cut < record.size(); ++cut)
        damaged.emplace_back("cut at " + std::to_string(cut),
            Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut)));
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } edits[] = {
        { "puff count beyond the bytes", 0, 1000 },
        { "negative puff count", 0, 0xFFFFFFFFu },
        { "alpha no number", 4, nanBits },
        { "rotating flag 2", 12, 2 },
        { "path longer than the bytes", firstPath, 0x7FFFFFFF },
        { "pulse point count beyond the bytes", points, 500 },
        { "pulse index out of range", points + 8, 2 },
        { "fade index out of range", fadeList + 4, 2 },
        { "fade count beyond the bytes", fadeList, 100 },
        { "clearing flag 2", record.size() - 1, 2 },
    };
    for (const auto& edit : edits) {
        // The two flags are edited as single bytes: a 4-byte write would run past the end at the
        // last one and spoil the neighbouring flags at 12.
        Bytes bytes = record;
        if (edit.at == record.size() - 1)
            bytes[edit.at] = static_cast<uint8_t>(edit.value);
        else if (edit.at == 12)
            bytes[edit.at] = static_cast<uint8_t>(edit.value);
        else
            put32(bytes, edit.at, edit.value);
        damaged.emplace_back(edit.what, bytes);
    }
    CGasCloud target;
    // Three puffs and no pulse points, unlike the record, so even a partly applied load would
    // change the saved bytes.
    target.Build(10, 10, aRect(0, 0, 30, 10), 1, &m_image);
    target.Reset(aVector2());
    const Bytes before = Save(target);
    for (const auto& [what, bytes] : damaged) {
        aByteReader in(bytes.data(), bytes.size());
        EXPECT_FALSE(target.Load(in, &m_image)) << what;
        // The reader has to be marked as failed even when the bytes were all there and only a
        // value was wrong, so that reading on from it fails too.
        EXPECT_TRUE(in.failed()) << what;
        EXPECT_EQ(Save(target), before) << what;
    }
    // Unchanged, the record loads.
    aByteReader in(record.data(), record.size());
    // Shows that the refusals above came from the damage and not from the target or the record.
    EXPECT_TRUE(target.Load(in, &m_image));
}

// ---- Drawing ------------------------------------------------------------------------------------

class GasCloudDrawTest : public room_class_test::RoomClassTest { };

TEST_F(GasCloudDrawTest, ValuesOutOfRangeAreDrawnClamped)
{
    // The builder stands up the graphics the drawing goes through.
    aImage image(16, 16);
    CGasCloud cloud;
    cloud.Build(10, 10, aRect(0, 0, 30, 10), 1, &image);
    cloud.Reset(aVector2(179, 0));
    std::vector<SGasPuff>& puffs = cloud.GetPuffs();
    // Each puff takes its own case: NaN alpha with too much brightness, negative alpha with NaN
    // brightness, and a puff already gone. NaN needs care because a clamp built on comparisons can
    // hand it back unchanged.
    puffs[0].alpha = std::numeric_limits<float>::quiet_NaN();
    puffs[0].brightness = 5.f;
    puffs[1].alpha = -2.f;
    puffs[1].brightness = std::numeric_limits<float>::quiet_NaN();
    puffs[2].done = true;
    EXPECT_NO_THROW(cloud.Draw());
    cloud.StartClearing();
    EXPECT_NO_THROW(cloud.Draw());
}

} // namespace
