/*
 * Drives a strip that scrolls round endlessly and checks its offset and speed against worked
 * figures, using a room item 300 pixels wide. Init starts the speed at its target and leaves the
 * offset alone, so a chosen offset or a differing speed comes from a hand-built record, from
 * SetTargetSpeed or from elapsed time. Update then advances the state, and the getters or a saved
 * record show the result. WrapOffset is checked apart from any room, since it needs only two
 * numbers.
 */
#include "Seekplay/Puzzles/LoopScroller.h"

#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "vexo/gfx/bmp_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using kit_test::BytesOf;
using kit_test::PutF32;
using kit_test::PutRef;

class LoopScrollerTest : public kit_test::KitRoomTest {
protected:
    void SetUp() override
    {
        // Runs before the lookup, because Item() comes from the base fixture and searches its
        // room.
        KitRoomTest::SetUp();
        m_strip = Item("Strip"); // 300 pixels wide
        // A null item is legal for the scroller and makes it stand still, so a failed lookup would
        // otherwise surface as puzzling offset mismatches.
        ASSERT_NE(m_strip, nullptr);
    }

    std::vector<uint8_t> Save(const cLoopScroller& scroller) const
    {
        aByteWriter out;
        scroller.Save(out);
        return BytesOf(out);
    }

    CSpyItem* m_strip = nullptr;
};

// The offset moves by the old speed and only then does the speed change: in the slowing row 100 *
// 0.5 gives 50, and the speed then drops by 20 * 0.5 to 90. The width is taken off once, and only
// when the offset exceeds it: 290 + 20 = 310 becomes 10, 250 + 50 stays at 300, and 100 + 500 =
// 600 becomes 300.
TEST_F(LoopScrollerTest, UpdateWrapsOnceAndStepsTheSpeedTowardsTheTarget)
{
    struct Case {
        const char* what;
        float offset, speed, target, acceleration, dt;
        float offsetAfter, speedAfter;
    };
    const Case cases[] = {
        { "wrap past the width", 290.f, 40.f, 40.f, 0.f, 0.5f, 10.f, 40.f },
        { "at the target", 0.f, 100.f, 100.f, 20.f, 0.5f, 50.f, 100.f },
        { "slowing", 0.f, 100.f, 50.f, 20.f, 0.5f, 50.f, 90.f },
        { "speeding up", 0.f, 50.f, 100.f, 20.f, 0.5f, 25.f, 60.f },
        { "overshoots the target", 0.f, 100.f, 95.f, 20.f, 0.5f, 50.f, 90.f },
        { "exactly on the width stays", 250.f, 100.f, 100.f, 0.f, 0.5f, 300.f, 100.f },
        { "backwards does not wrap", 10.f, -40.f, -40.f, 0.f, 0.5f, -10.f, -40.f },
        { "far past the width wraps once", 100.f, 1000.f, 1000.f, 0.f, 0.5f, 300.f, 1000.f },
    };
    for (const Case& c : cases) {
        cLoopScroller scroller;
        scroller.Init(false, c.target, m_strip, c.acceleration);
        EXPECT_FLOAT_EQ(scroller.GetSpeed(), c.target) << c.what;
        // Speed and offset away from the target, through a record as a saved game has them.
        std::vector<uint8_t> record;
        // The target speed comes before the current speed. Swapped, the record would still load,
        // but slowing would turn into speeding up.
        PutF32(record, c.offset);
        PutF32(record, c.target);
        PutF32(record, c.speed);
        PutF32(record, c.acceleration);
        record.push_back(0);
        PutRef(record, "Strip", "Board");
        aByteReader in(record.data(), record.size());
        scroller.Load(in, Context());
        // A refused record leaves Init's values in place, so the checks below would start from the
        // wrong state.
        ASSERT_FALSE(in.failed()) << c.what;
        scroller.Update(c.dt);
        EXPECT_FLOAT_EQ(scroller.GetOffset(), c.offsetAfter) << c.what;
        EXPECT_FLOAT_EQ(scroller.GetSpeed(), c.speedAfter) << c.what;
    }
}

// Each step is 20 * 0.5 = 10 while the gap to the target is 5, and the speed is not clamped. It
// therefore goes from 100 to 90, is then below 95 and returns to 100, and never settles.
TEST_F(LoopScrollerTest, SpeedSwingsBackAfterPassingTheTarget)
{
    cLoopScroller scroller;
    scroller.Init(false, 100.f, m_strip, 20.f);
    scroller.SetTargetSpeed(95.f);
    const float speeds[] = { 90.f, 100.f, 90.f };
    for (float speed : speeds) {
        scroller.Update(0.5f);
        EXPECT_FLOAT_EQ(scroller.GetSpeed(), speed);
    }
}

TEST_F(LoopScrollerTest, InitKeepsTheOffsetAndNothingMovesWithoutAnItem)
{
    cLoopScroller scroller;
    scroller.Init(false, 10.f, nullptr, 5.f);
    scroller.Update(1.f);
    EXPECT_FLOAT_EQ(scroller.GetOffset(), 0.f);
    EXPECT_FLOAT_EQ(scroller.GetSpeed(), 10.f);
    scroller.Render(*m_res, "Board", 0xFFFFFFFF); // nothing to draw, nothing looked up

    scroller.Init(false, 10.f, m_strip, 5.f);
    // One second at speed 10 gives the offset 10, which the next Init must carry over although it
    // changes direction and speed.
    scroller.Update(1.f);
    EXPECT_FLOAT_EQ(scroller.GetOffset(), 10.f);
    scroller.Init(true, 20.f, m_strip, 0.f);
    EXPECT_FLOAT_EQ(scroller.GetOffset(), 10.f);
    EXPECT_TRUE(scroller.IsReverse());
    EXPECT_FLOAT_EQ(scroller.GetDrawOffset(), 290.f); // mirrored: width minus offset
    scroller.ResetOffset();
    EXPECT_FLOAT_EQ(scroller.GetOffset(), 0.f);
    // Mirroring offset 0 gives the width itself, so a reversed draw offset can be 300; WrapOffset
    // turns such a value into 0.
    EXPECT_FLOAT_EQ(scroller.GetDrawOffset(), 300.f);
}

TEST_F(LoopScrollerTest, RenderDrawsTheItemsImageOnlyWhenThereIsOne)
{
    cLoopScroller scroller;
    scroller.Init(false, 10.f, m_strip, 0.f);
    vexo_test::LogCapture log;
    ASSERT_TRUE(m_server->beginScene());
    scroller.Render(*m_res, "Board", 0xFFFFFFFF);
    // The lookup goes by item name and group at drawing time, so the missing image is logged by
    // Render and not by Init.
    EXPECT_TRUE(log.contains("aImageManager. Cannot find image: Strip : Board"));
    vexo_test::writeBmp(m_dir, "Strip.bmp", 30, 20,
        [](uint32_t x, uint32_t) { return x < 15 ? 0xFFFF0000u : 0xFF00FF00u; });
    m_res->GetImageManager()->LoadFile(m_dir.path(), "Strip.bmp 8888 8888", "Board");
    // 7.5 seconds at speed 10 move the offset to 75, so this draw starts part of the way into the
    // strip.
    scroller.Update(7.5f);
    scroller.Render(*m_res, "Board", 0xFFFFFFFF);
    m_server->endScene();
}

TEST(LoopScroller, DrawnOffsetIsAlwaysAPlaceInsideThePicture)
{
    // Kept offsets may lie at the width (not yet wrapped), below 0 (running backwards) or
    // anywhere (a damaged save); the tiling is given a place in [0, width).
    struct Case {
        float offset, width, place;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A float remainder keeps the sign of its input, so -10 has to gain 300 to become 290. For
    // -1e-8 that sum rounds to exactly 300, which lies outside the range, hence the expected 0.
    const Case cases[] = {
        { 10.f, 300.f, 10.f },
        { 0.f, 300.f, 0.f },
        { 300.f, 300.f, 0.f },
        { 310.f, 300.f, 10.f },
        { -10.f, 300.f, 290.f },
        { -600.f, 300.f, 0.f },
        { 1e30f, 300.f, std::fmod(1e30f, 300.f) },
        { inf, 300.f, 0.f },
        { -inf, 300.f, 0.f },
        { nan, 300.f, 0.f },
        { 10.f, 0.f, 0.f },
        { -1e-8f, 300.f, 0.f },
    };
    for (const Case& c : cases) {
        const float place = cLoopScroller::WrapOffset(c.offset, c.width);
        EXPECT_FLOAT_EQ(place, c.place) << c.offset << " in " << c.width;
        // With width 0 no place can be below the width, so the last clause admits that row. A NaN
        // result fails here, because its comparisons are false.
        EXPECT_TRUE(place >= 0.f && (place < c.width || c.width <= 0.f)) << c.offset;
    }
}

TEST_F(LoopScrollerTest, RecordRoundTripAndDamage)
{
    cLoopScroller scroller;
    scroller.Init(true, 40.f, m_strip, 3.f);
    scroller.Update(0.25f);
    // Only the target changes. The record below therefore holds -5 as target beside the current
    // speed 40, and the offset 40 * 0.25 = 10.
    scroller.SetTargetSpeed(-5.f);
    const std::vector<uint8_t> saved = Save(scroller);

    std::vector<uint8_t> expected;
    PutF32(expected, 10.f);
    PutF32(expected, -5.f);
    PutF32(expected, 40.f);
    PutF32(expected, 3.f);
    expected.push_back(1);
    PutRef(expected, "Strip", "Board");
    EXPECT_EQ(saved, expected);

    cLoopScroller loaded;
    aByteReader in(saved.data(), saved.size());
    loaded.Load(in, Board());
    ASSERT_FALSE(in.failed());
    EXPECT_EQ(loaded.GetItem(), m_strip);
    EXPECT_EQ(Save(loaded), saved);

    // Cut anywhere: refused whole, one line.
    for (size_t length : { size_t(0), size_t(8), size_t(16), size_t(17), saved.size() - 1 }) {
        vexo_test::LogCapture log;
        // Four floats fill 16 bytes and the flag is the 17th, so the cuts at 16 and 17 fall just
        // before the flag and just before the item reference.
        aByteReader cut(saved.data(), length);
        cLoopScroller other;
        other.Init(false, 7.f, Item("Lamp1"), 1.f);
        other.Load(cut, Context());
        EXPECT_TRUE(cut.failed()) << length;
        // Speed 7 and Lamp1 come from Init, so their survival shows that no field was applied,
        // even when only the last byte is missing.
        EXPECT_FLOAT_EQ(other.GetSpeed(), 7.f) << length;
        EXPECT_EQ(other.GetItem(), Item("Lamp1")) << length;
        EXPECT_EQ(log.count("cLoopScroller::Load(). Damaged record"), 1u) << length;
    }

    // An item that is gone loads as none: the strip stands still.
    std::vector<uint8_t> gone(saved.begin(), saved.begin() + 17);
    PutRef(gone, "Gone", "Board");
    aByteReader goneIn(gone.data(), gone.size());
    loaded.Load(goneIn, Context());
    EXPECT_FALSE(goneIn.failed());
    // The scroller held Strip from the earlier load, so null shows that an unresolved reference
    // replaces the old item.
    EXPECT_EQ(loaded.GetItem(), nullptr);
    loaded.Update(1.f);
    EXPECT_FLOAT_EQ(loaded.GetOffset(), 10.f);
}

} // namespace
