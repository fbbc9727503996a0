// The liquid of the pipe-flow room on a small room of three 10 x 10 sections: how many of a front
// point's free neighbours advance and in which order, a closed valve holding the front until the
// liquid has reached it, points leaving the front, the first section offering its neighbours to
// the others, walls that keep a section to itself or let the liquid in, stalls, the seeds, pixels
// past a hider's picture, and the record read back only into the sections it came from.
#include "game/Seekplay/Puzzles/pipe_room_fixture.h"

#include "Seekplay/Puzzles/PipeFlowItemStorage.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"
#include "util/a_rle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using pipe_test::PipeRoomTest;

const std::string kHider[] = { "", "#N_SLUSH_HIDER1", "#N_SLUSH_HIDER2", "#N_SLUSH_HIDER3" };
const std::string kWalls[] = { "", "#N_WALLS1", "#N_WALLS2", "#N_WALLS3" };

class PipeFlowStorageTest : public PipeRoomTest {
protected:
    void SetUp() override
    {
        PipeRoomTest::SetUp();
        // Walls nowhere: the tests put them where they need them.
        for (int n = 1; n <= 3; ++n)
            FillAlpha(kWalls[n], 0);
        Remake();
    }
    // A storage over the sections as they are drawn now (their backups taken from them).
    void Remake()
    {
        m_storage = std::make_unique<CPipeFlowItemStorage>(Room());
        if (m_locks)
            m_storage->SetLocks(m_locks.get());
    }
    void UseLocks(const std::string& ini)
    {
        m_locks = std::make_unique<CPipeLocks>(Room(), Ini(ini));
        m_storage->SetLocks(m_locks.get());
    }
    CPipeFlowItemStorage& S() { return *m_storage; }
    std::vector<aVector2>& Front(int n) { return S().GetItems()[size_t(n - 1)]->GetFront(); }
    // Section n's pixel at a room point.
    uint32_t Alpha(int n, int x, int y)
    {
        const aRect rect = pipeflow::ItemRect(Item(kHider[n]));
        return AlphaAt(kHider[n], x - rect.x, y - rect.y);
    }
    void SetRoomAlpha(const std::string& item, int x, int y, uint32_t alpha)
    {
        const aRect rect = pipeflow::ItemRect(Item(item));
        SetAlpha(item, x - rect.x, y - rect.y, alpha);
    }
    std::vector<uint8_t> Record()
    {
        aByteWriter out;
        S().Save(out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    bool Load(const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        CPipeFlowItemStorage::Record record;
        if (!S().ReadRecord(in, record))
            return false;
        S().Apply(std::move(record));
        return in.remaining() == 0;
    }

    std::unique_ptr<CPipeLocks> m_locks;
    std::unique_ptr<CPipeFlowItemStorage> m_storage;
};

TEST_F(PipeFlowStorageTest, TheSectionsEndAtTheFirstMissingHiderOrWalls)
{
    ASSERT_EQ(S().GetItems().size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const CSlushItem& item = *S().GetItems()[size_t(n - 1)];
        EXPECT_EQ(item.GetNumber(), n);
        EXPECT_EQ(item.GetHider(), &Item(kHider[n]));
        EXPECT_EQ(item.GetWalls(), &Item(kWalls[n]));
        EXPECT_EQ(item.GetSlush(), nullptr);
        EXPECT_EQ(item.GetBackup().width, 10);
        EXPECT_EQ(item.GetBackup().pixels.size(), 100u);
    }
}

TEST_F(PipeFlowStorageTest, AFrontPointAdvancesAnEvenNumberOfItsFreeNeighboursInOrder)
{
    // (5, 15) in the middle of the first section, its four neighbours covered.
    const aVector2 p(5.f, 15.f);
    const std::array<std::array<int, 2>, 4> order
        = { { { 4, 15 }, { 5, 16 }, { 6, 15 }, { 5, 14 } } };
    std::array<int, 5> counts {};
    constexpr int kRuns = 2000;
    for (int run = 0; run < kRuns; ++run) {
        S().Start(p);
        const bool changed = S().Step();
        int advanced = 0;
        while (
            advanced < 4 && Alpha(1, order[size_t(advanced)][0], order[size_t(advanced)][1]) == 0)
            ++advanced;
        // The first ones in order, and no others.
        for (size_t k = size_t(advanced); k < 4; ++k)
            ASSERT_NE(Alpha(1, order[k][0], order[k][1]), 0u) << "run " << run;
        ++counts[size_t(advanced)];
        EXPECT_EQ(changed, advanced > 0);
        const std::vector<aVector2>& front = Front(1);
        ASSERT_EQ(front.size(), size_t(advanced + (advanced < 4 ? 1 : 0)));
        // The point stays, after the new ones, unless all four went.
        EXPECT_EQ(advanced < 4, front.back().x == p.x && front.back().y == p.y);
    }
    for (int count : counts)
        EXPECT_NEAR(count, kRuns / 5, kRuns / 20);
}

TEST_F(PipeFlowStorageTest, APointWithNothingLeftAroundItLeavesTheFront)
{
    // The corner (0, 10): left and up lie outside, right and down are flowed.
    SetRoomAlpha(kHider[1], 1, 10, 0);
    SetRoomAlpha(kHider[1], 0, 11, 0);
    Remake();
    S().Start(aVector2(0.f, 10.f));
    EXPECT_TRUE(S().Step());
    EXPECT_TRUE(Front(1).empty());
    EXPECT_FALSE(S().Step());
    EXPECT_TRUE(S().IsStill());
    EXPECT_TRUE(S().IsStalled());
}

TEST_F(PipeFlowStorageTest, AClosedSideIsNeverFlowedAndTheLiquidStallsAgainstIt)
{
    // Lock 1's UP (closed) moved over the first section's rows 13..16, its DOWN far away: a
    // lock of two sides, reached by any flowed pixel of either grown side.
    UseLocks("[Lock1]\nLocked = up\n");
    Item("N_LOCK1_UP").SetPosition(Room().GetPosition() + aVector2(0.f, 13.f), false);
    Item("N_LOCK1_DOWN").SetPosition(Room().GetPosition() + aVector2(100.f, 80.f), false);
    S().Start(aVector2(5.f, 18.f));
    for (int i = 0; i < 400; ++i)
        S().Step();
    for (int x = 0; x < 10; ++x)
        for (int y = 13; y < 17; ++y)
            EXPECT_NE(Alpha(1, x, y), 0u) << x << ", " << y;
    // Row 17, part of UP's grown rectangle, is flowed: the points that waited at the side were
    // dropped, and the liquid stalls against the lock, which no longer turns.
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(Front(n).empty()) << n;
    EXPECT_TRUE(S().IsStalled());
    EXPECT_TRUE(S().IsValveBusy(*m_locks->GetLock(1)));
}

TEST_F(PipeFlowStorageTest, AOneSidedValveHoldsTheFrontUntilMoreThanHalfOfItIsFlowed)
{
    // Lock 2's only side (UP, 10 x 4) moved over the first section's rows 13..16: grown, rows
    // 12..17, 50 pixels counted; the liquid below it flows row 17 only, 10 pixels. Walls on the
    // second section's left edge keep the liquid from going round through it.
    UseLocks("[Lock2]\nLocked = up\n");
    Item("N_LOCK2_UP").SetPosition(Room().GetPosition() + aVector2(0.f, 13.f), false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 2; ++x)
            SetAlpha(kWalls[2], x, y, 255);
    S().Start(aVector2(5.f, 18.f));
    for (int i = 0; i < 300; ++i)
        S().Step();
    for (int x = 0; x < 10; ++x)
        EXPECT_NE(Alpha(1, x, 16), 0u);
    EXPECT_EQ(FlowedCount(kHider[2]), 0);
    // The points of row 17 wait at the valve: not stalled, the valve free to turn.
    EXPECT_EQ(Front(1).size(), 10u);
    for (const aVector2& p : Front(1))
        EXPECT_EQ(p.y, 17.f);
    EXPECT_FALSE(S().IsStalled());
    EXPECT_FALSE(S().IsValveBusy(*m_locks->GetLock(2)));
    EXPECT_FALSE(S().Step());

    // Row 12 and six pixels of row 13 flowed too: 26 of the 50, reached. The waiting points are
    // dropped and the liquid stalls.
    for (int x = 0; x < 10; ++x)
        SetRoomAlpha(kHider[1], x, 12, 0);
    for (int x = 0; x < 5; ++x)
        SetRoomAlpha(kHider[1], x, 13, 0);
    EXPECT_FALSE(S().IsValveBusy(*m_locks->GetLock(2)));
    SetRoomAlpha(kHider[1], 5, 13, 0);
    EXPECT_TRUE(S().IsValveBusy(*m_locks->GetLock(2)));
    for (int i = 0; i < 300 && !Front(1).empty(); ++i)
        S().Step();
    EXPECT_TRUE(Front(1).empty());
    EXPECT_TRUE(S().IsStalled());
    // The side itself stays as it was: closed sides are never flowed.
    EXPECT_NE(Alpha(1, 6, 13), 0u);
}

TEST_F(PipeFlowStorageTest, TheFirstSectionOffersEveryNeighbourToTheOthers)
{
    // The start (10, 15) is the second section's left edge, outside the first: the first takes
    // its left neighbour and offers all four; the second takes those on its border.
    S().Start(aVector2(10.f, 15.f));
    S().Step();
    EXPECT_FALSE(Front(2).empty());
    for (int i = 0; i < 300; ++i)
        S().Step();
    EXPECT_EQ(FlowedCount(kHider[1]), 100);
    EXPECT_EQ(FlowedCount(kHider[2]), 100);
}

TEST_F(PipeFlowStorageTest, ASectionInsideItsWallsMarginKeepsItsLiquid)
{
    // The third section's walls (18, 8, 14, 14) enclose its hider (20, 10): liquid at its left
    // edge never reaches the second section next to it.
    S().Start(aVector2(100.f, 100.f));
    Front(3).push_back(aVector2(25.f, 15.f));
    for (int i = 0; i < 300; ++i)
        S().Step();
    EXPECT_EQ(FlowedCount(kHider[3]), 100);
    EXPECT_EQ(FlowedCount(kHider[2]), 0);
    // The other way the second section passes its liquid on across its edge.
    S().Start(aVector2(100.f, 100.f));
    Front(2).push_back(aVector2(15.f, 15.f));
    for (int i = 0; i < 300; ++i)
        S().Step();
    EXPECT_EQ(FlowedCount(kHider[2]), 100);
    EXPECT_EQ(FlowedCount(kHider[3]), 100);
}

TEST_F(PipeFlowStorageTest, ABorderPointEntersOnlyWhereNoWallSurroundsIt)
{
    const aVector2 border(10.f, 15.f); // the second section's left column
    SetAlpha(kWalls[2], 1, 4, 255); // a wall pixel beside it, at (11, 14)
    S().PassFlow(border, 1);
    EXPECT_TRUE(Front(2).empty());
    SetAlpha(kWalls[2], 1, 4, 0);
    S().PassFlow(border, 1);
    ASSERT_EQ(Front(2).size(), 1u);
    // Not on the border: only next to the section's own liquid.
    const aVector2 inner(13.f, 15.f);
    S().PassFlow(inner, 1);
    EXPECT_EQ(Front(2).size(), 1u);
    SetRoomAlpha(kHider[2], 14, 16, 0);
    S().PassFlow(inner, 1);
    EXPECT_EQ(Front(2).size(), 2u);
    // A flowed point is not taken, nor one passed by the section itself.
    S().PassFlow(aVector2(14.f, 16.f), 1);
    S().PassFlow(inner, 2);
    EXPECT_EQ(Front(2).size(), 2u);
    const std::vector<aVector2>& front = Front(2);
    EXPECT_TRUE(front[0].x == border.x && front[0].y == border.y);
    EXPECT_TRUE(front[1].x == inner.x && front[1].y == inner.y);
}

TEST_F(PipeFlowStorageTest, EmptyFrontsStallAndAStepThatChangesNothingSaysSo)
{
    S().Start(aVector2(100.f, 100.f));
    EXPECT_TRUE(S().IsStalled()); // no locks yet
    UseLocks("[Lock1]\n");
    // The start far outside every section is dropped at the first step.
    EXPECT_FALSE(S().IsStalled());
    EXPECT_TRUE(S().Step());
    EXPECT_TRUE(S().IsStill());
    EXPECT_TRUE(S().IsStalled());
    EXPECT_FALSE(S().Step());
    EXPECT_FALSE(S().IsEndReached(aVector2(5.f, 15.f)));
    SetRoomAlpha(kHider[1], 5, 15, 0);
    EXPECT_TRUE(S().IsEndReached(aVector2(5.f, 15.f)));
    EXPECT_TRUE(S().IsEndReached(aVector2(5.9f, 15.9f)));
    EXPECT_FALSE(S().IsEndReached(aVector2(5.f, 16.f)));
}

TEST_F(PipeFlowStorageTest, SeedingInARectangleOnePixelHighScansThreeRows)
{
    SetRoomAlpha(kHider[1], 2, 14, 0);
    Remake();
    // Row 15 alone holds no liquid; with the rows above and below, the pixel after the flowed
    // one in the row above is the seed.
    EXPECT_TRUE(S().SeedAtRect(aRect(0, 15, 10, 1)));
    ASSERT_EQ(Front(1).size(), 1u);
    EXPECT_EQ(Front(1)[0].x, 3.f);
    EXPECT_EQ(Front(1)[0].y, 14.f);
    // A rectangle without liquid seeds nothing; one on the top edge reads no pixel above the
    // picture.
    S().Start(aVector2(100.f, 100.f));
    EXPECT_FALSE(S().SeedAtRect(aRect(0, 17, 10, 2)));
    EXPECT_FALSE(S().SeedAtRect(aRect(0, 10, 10, 1)));
    EXPECT_FALSE(S().SeedAtRect(aRect(0, 10, 1, 10)));
    EXPECT_EQ(Front(1).size(), 1u);
}

TEST_F(PipeFlowStorageTest, RandomSeedsLandOnOpaquePixelsAndSkipHidersOfNoSize)
{
    // The first section's hider drawn at no size: it has no pixel to draw, and the seed goes
    // to the second section.
    Item(kHider[1]).SetZoom(aVector2(0.f, 0.f), false, false);
    S().Start(aVector2(100.f, 100.f));
    S().SeedRandom();
    EXPECT_EQ(Front(1).size(), 1u);
    ASSERT_EQ(Front(2).size(), 1u);
    const aVector2 seed = Front(2)[0];
    EXPECT_TRUE(seed.x >= 10.f && seed.x < 20.f && seed.y >= 10.f && seed.y < 20.f);
    EXPECT_EQ(Alpha(2, int(seed.x), int(seed.y)), 255u);
    // Nothing opaque left anywhere: no seed.
    for (int n = 2; n <= 3; ++n)
        FillAlpha(kHider[n], 0);
    Front(2).clear();
    S().SeedRandom();
    EXPECT_TRUE(Front(2).empty());
    EXPECT_TRUE(Front(3).empty());
}

TEST_F(PipeFlowStorageTest, TheLiquidNeverLeavesAHidersPicture)
{
    // Drawn at three times its size, the first hider's rectangle is 30 x 30 but its picture 10 x
    // 10: the liquid fills the picture and goes no further, and seeds beyond it are not taken.
    Item(kHider[1]).SetZoom(aVector2(3.f, 3.f), false, false);
    Remake();
    EXPECT_EQ(S().GetItems()[0]->GetBackup().width, 30);
    S().Start(aVector2(5.f, 15.f));
    for (int i = 0; i < 400; ++i)
        S().Step();
    EXPECT_EQ(FlowedCount(kHider[1]), 100);
    for (int i = 0; i < 50; ++i)
        S().SeedRandom();
    EXPECT_FALSE(S().SeedAtRect(aRect(0, 25, 30, 1)));
    EXPECT_FALSE(S().IsEndReached(aVector2(25.f, 35.f)));
    for (int i = 0; i < 50; ++i)
        S().Step();
    // A new run puts back what the backup holds of the picture.
    S().Start(aVector2(5.f, 15.f));
    EXPECT_EQ(FlowedCount(kHider[1]), 0);
}

TEST_F(PipeFlowStorageTest, StartRestoresEveryHiderAndLeavesOneFrontPoint)
{
    S().Start(aVector2(5.f, 15.f));
    for (int i = 0; i < 100; ++i)
        S().Step();
    EXPECT_GT(FlowedCount(kHider[2]), 0);
    S().Start(aVector2(3.f, 12.f));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(FlowedCount(kHider[n]), 0);
    ASSERT_EQ(Front(1).size(), 1u);
    EXPECT_TRUE(Front(2).empty());
    EXPECT_TRUE(Front(3).empty());
}

TEST_F(PipeFlowStorageTest, ARecordLoadsBackWholeOrNotAtAll)
{
    SetRoomAlpha(kHider[3], 25, 15, 0x80);
    Remake();
    S().Start(aVector2(5.f, 15.f));
    for (int i = 0; i < 12; ++i)
        S().Step();
    const std::vector<uint8_t> saved = Record();
    const size_t fronts = Front(1).size() + Front(2).size();
    ASSERT_GT(fronts, 0u);
    // Elsewhere in the run, then back.
    for (int i = 0; i < 100; ++i)
        S().Step();
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(Record(), saved);
    EXPECT_EQ(Front(1).size() + Front(2).size(), fronts);
    EXPECT_EQ(Alpha(3, 25, 15), 0x80u);
    const std::vector<uint8_t> after = Record();

    // Cut anywhere: refused, nothing taken.
    for (size_t length = 0; length < saved.size(); ++length) {
        ASSERT_FALSE(Load(std::vector<uint8_t>(saved.begin(), saved.begin() + length)))
            << "cut at " << length;
    }
    EXPECT_EQ(Record(), after);

    // Records of other sections: another count, a block of another size, a value that is not
    // a number, a point that is not finite.
    const auto block = [](size_t floats, float value) {
        aByteWriter out;
        for (size_t i = 0; i < floats; ++i)
            out.writeF32(value);
        RleCompress(out, 0);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    };
    const auto record = [&](int32_t count, const std::vector<uint8_t>& first, float pointX) {
        aByteWriter out;
        out.writeI32(count);
        for (int32_t n = 0; n < count; ++n) {
            out.writeI32(1);
            out.writeF32(n == 0 ? pointX : 1.f);
            out.writeF32(12.f);
            const std::vector<uint8_t> hider = n == 0 ? first : block(100, 1.f);
            out.writeBytes(hider.data(), hider.size());
            const std::vector<uint8_t> backup = block(100, 1.f);
            out.writeBytes(backup.data(), backup.size());
        }
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(Load(record(3, block(100, 0.5f), 3.f)));
    EXPECT_EQ(Alpha(1, 5, 15), 128u);
    ASSERT_TRUE(Load(after));
    EXPECT_FALSE(Load(record(2, block(100, 1.f), 3.f)));
    EXPECT_FALSE(Load(record(4, block(100, 1.f), 3.f)));
    EXPECT_FALSE(Load(record(3, block(99, 1.f), 3.f)));
    EXPECT_FALSE(Load(record(3, block(101, 1.f), 3.f)));
    EXPECT_FALSE(Load(record(3, block(100, nan), 3.f)));
    EXPECT_FALSE(Load(record(3, block(100, 1.f), nan)));
    EXPECT_FALSE(Load(record(3, block(100, 1.f), std::numeric_limits<float>::infinity())));
    EXPECT_EQ(Record(), after);
}

} // namespace
