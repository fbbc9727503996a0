// Credits trajectories: the fade cycle of a fixed position, random places (drawn from the
// engine's random source, x first), cascades, paths with their start distance, the ghost path's
// fading edges, the keys each class reads, and the bad values that are mended: negative times,
// pauses of 0, item counts out of range, blocks larger than their rectangle and paths that cannot
// move.
#include "credits_fixture.h"

#include "App/UCTrajectories.h"
#include "kernel/a_options.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using credits_test::CreditsTest;

// Selects the item first, because the trajectory modulates for the selected one, then passes
// opaque white through it: the top byte of the result is the item's alpha, 0 to 255. The selection
// stays on that item after the call.
uint8_t AlphaOf(UC::TrajectoryBase& trajectory, int item = 0)
{
    trajectory.SelectItem(item);
    return static_cast<uint8_t>(trajectory.ModulateColor(0xFFFFFFFF) >> 24);
}

UC::TrPos Fade(const char* up, const char* show, const char* down, const char* after)
{
    UC::TrPos position;
    position.LoadParams("FadeUpTime", up);
    position.LoadParams("PeriodShow", show);
    position.LoadParams("FadeDnTime", down);
    position.LoadParams("PeriodAfterDn", after);
    position.Reset();
    return position;
}

TEST(CreditsTrajectory, AlphaModulationScalesOnlyTheAlphaByte)
{
    // The alpha is cut down, not rounded: 0xFF x 0.5 = 127.5 gives 0x7F. 0x80 x 0.5 = 64 gives
    // 0x40.
    EXPECT_EQ(UC::ModulateAlpha(0xFF123456, 0.5f), 0x7F123456u);
    EXPECT_EQ(UC::ModulateAlpha(0x80123456, 0.5f), 0x40123456u);
    EXPECT_EQ(UC::ModulateAlpha(0x80123456, 1.f), 0x80123456u);
    EXPECT_EQ(UC::ModulateAlpha(0x80123456, 0.f), 0x00123456u);
}

TEST(CreditsTrajectory, APositionFadesUpShowsFadesDownAndPauses)
{
    UC::TrPos position = Fade("1", "2", "1", "0.5");
    std::vector<int> flags;
    std::vector<uint8_t> alphas;
    for (int step = 0; step < 20; ++step) {
        // The alpha is read after the step, so index n holds the state at (n + 1) x 0.25 s: index
        // 11 is 3.0 s, the end of the show period, and index 15 is 4.0 s, the end of the
        // fade-down.
        flags.push_back(position.Update(0.25f));
        alphas.push_back(AlphaOf(position));
    }
    // 6 after 4.5 s (18 steps), then 8.
    for (int step = 0; step < 17; ++step)
        EXPECT_EQ(flags[size_t(step)], UC::kTrRunning) << step;
    // The flags are bits, 2 and 4 together here. The finish is reported in a single step, so a
    // caller has to react to it there: the next step already answers kTrAlreadyFinished.
    EXPECT_EQ(flags[17], UC::kTrNextMayStart | UC::kTrFinished);
    EXPECT_EQ(flags[18], UC::kTrAlreadyFinished);
    EXPECT_EQ(alphas[1], 127); // half at 0.5 s
    EXPECT_EQ(alphas[3], 255);
    EXPECT_EQ(alphas[11], 255);
    EXPECT_EQ(alphas[13], 127); // half way down
    EXPECT_EQ(alphas[15], 0);

    // Reset plays the cycle again.
    position.Reset();
    EXPECT_EQ(position.Update(0.25f), UC::kTrRunning);
    EXPECT_EQ(position.GetPhase(), UC::TrPos::kFadingUp);
}

TEST(CreditsTrajectory, TimesOfZeroAndBadTimes)
{
    // A fade-up of 0 shows the block at full alpha in its first step.
    UC::TrPos instant = Fade("0", "0", "0", "0");
    // Even with all four times at 0 the first step answers running, so such a block is visible for
    // at least one step instead of finishing unseen.
    EXPECT_EQ(instant.Update(0.04f), UC::kTrRunning);
    EXPECT_EQ(AlphaOf(instant), 255);

    // Negative numbers and nan are read as 0 and logged; text without a number is read as 0
    // without this message. NaN has its own row because it compares false with everything, so a
    // plain test for values below 0 would let it through.
    const struct {
        const char* value;
        float read;
        bool logged;
    } cases[] = { { "1.5", 1.5f, false }, { "0", 0.f, false }, { "-2", 0.f, true },
        { "-0.5", 0.f, true }, { "nan", 0.f, true }, { "soon", 0.f, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Opened anew for each row and before the loading, so a message from an earlier row cannot
        // satisfy this one.
        vexo_test::LogCapture log;
        UC::TrPos position = Fade(c.value, c.value, c.value, c.value);
        EXPECT_FLOAT_EQ(position.GetFadeUpTime(), c.read);
        EXPECT_FLOAT_EQ(position.GetShowPeriod(), c.read);
        EXPECT_FLOAT_EQ(position.GetFadeDownTime(), c.read);
        EXPECT_FLOAT_EQ(position.GetAfterDownPeriod(), c.read);
        EXPECT_EQ(log.contains("is not a time of 0 or more, read as 0"), c.logged);
    }
}

TEST(CreditsTrajectory, ARandomPositionKeepsTheBlockInsideItsRectangle)
{
    UC::TrRandomPos random;
    // The position is the block's centre, so half the block is kept free on each side, in whole
    // pixels: x runs from 100 + 100 = 200 up to 900 - 100 = 800, y from 100 + 50 = 150 up to 700 -
    // 50 = 650. Half of 100.5 counts as 50.
    random.LoadParams("Rect", "100 100 900 700");
    random.SetSize(200.f, 100.5f);
    // x is drawn first.
    a_srand(12345);
    // These are the two numbers that Reset will draw; seeding again with the same value makes it
    // meet them from the start.
    const int first = a_rand();
    const int second = a_rand();
    a_srand(12345);
    random.Reset();
    float x = 0.f;
    float y = 0.f;
    random.GetPosition(x, y);
    EXPECT_FLOAT_EQ(x, float(200 + first % 600));
    EXPECT_FLOAT_EQ(y, float(150 + second % 500));

    // The upper limit itself is not reached, since a remainder of 600 ends at 599: 200 + 599 =
    // 799, and likewise 150 + 499 = 649. ASSERT stops at the first bad place.
    for (int start = 0; start < 500; ++start) {
        random.Reset();
        random.GetPosition(x, y);
        ASSERT_GE(x, 200.f);
        ASSERT_LE(x, 799.f);
        ASSERT_GE(y, 150.f);
        ASSERT_LE(y, 649.f);
    }
}

TEST(CreditsTrajectory, ABlockThatDoesNotFitItsRectangleIsCentredWithoutADraw)
{
    // An axis is drawn only if the rectangle is longer than the block. In the first row the block
    // fits exactly, 200 in 200, which leaves nothing to choose, so x is the middle, (100 + 300) /
    // 2 = 200. Swapped edges are centred the same way: (500 + 100) / 2 = 300. The last row is
    // 4294967295 wide, which would overflow a 32-bit int.
    const struct {
        const char* rect;
        float width, height;
        bool drawX, drawY;
        float x, y; // when not drawn
    } cases[] = {
        { "100 100 300 700", 200.f, 10.f, false, true, 200.f, 0.f },
        { "100 100 300 700", 250.f, 10.f, false, true, 200.f, 0.f },
        { "100 100 900 140", 10.f, 40.f, true, false, 0.f, 120.f },
        { "500 500 100 100", 0.f, 0.f, false, false, 300.f, 300.f },
        { "", 0.f, 0.f, false, false, 0.f, 0.f },
        { "-2147483648 0 2147483647 0", 4.f, 0.f, true, false, 0.f, 0.f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect);
        vexo_test::LogCapture log;
        UC::TrRandomPos random;
        random.LoadParams("Rect", c.rect);
        random.SetSize(c.width, c.height);
        a_srand(99);
        const int first = a_rand();
        a_srand(99);
        random.Reset();
        float x = 0.f;
        float y = 0.f;
        random.GetPosition(x, y);
        if (!c.drawX) {
            EXPECT_FLOAT_EQ(x, c.x);
        }
        if (!c.drawY) {
            EXPECT_FLOAT_EQ(y, c.y);
        }
        // The axes that were not drawn took nothing from the random source.
        const int draws = int(c.drawX) + int(c.drawY);
        // Skips as many numbers as the row should draw. The number after them must also be the one
        // that follows a Reset; a draw too many or too few would shift it.
        a_srand(99);
        for (int i = 0; i < draws; ++i)
            a_rand();
        const int expectedNext = a_rand();
        a_srand(99);
        random.Reset();
        EXPECT_EQ(a_rand(), expectedNext);
        // With x centred, y gets the first number of the seed. The rectangle is 700 - 100 = 600
        // high in these rows, so a height of 10 gives 5 + 100 + first % 590.
        if (c.drawY && !c.drawX) {
            EXPECT_FLOAT_EQ(
                y, float(int(c.height) / 2 + 100 + first % (600 - 2 * (int(c.height) / 2))));
        }
        // The message is expected as soon as one axis is not drawn, which includes a block of
        // exactly the rectangle's size.
        EXPECT_EQ(log.contains("does not fit"), !c.drawX || !c.drawY);
    }
}

// Three items half a second apart, each shown at once and for long.
UC::TrCascadePos Cascade(const char* count, const char* pause)
{
    UC::TrCascadePos cascade;
    // The longest run with this helper is 3 steps of 5 s, far below 100 s, so an element once
    // shown does not go dark again.
    cascade.LoadParams("PeriodShow", "100");
    cascade.LoadParams("ItemsCount", count);
    cascade.LoadParams("Pause", pause);
    cascade.Reset();
    return cascade;
}

// The first step at which each of four elements is shown (-1: never within the steps).
std::vector<int> FirstShown(UC::TrCascadePos& cascade, float dt, int steps)
{
    std::vector<int> first(4, -1);
    for (int step = 0; step < steps; ++step) {
        cascade.Update(dt);
        for (int element = 0; element < 4; ++element)
            if (first[size_t(element)] < 0 && AlphaOf(cascade, element) > 0)
                first[size_t(element)] = step;
    }
    return first;
}

TEST(CreditsTrajectory, ACascadeShowsItsElementsOneAfterAnother)
{
    // Steps of 0.25 s: item i runs from the first step that begins at i x 0.5 s or later; a
    // fourth element has no item.
    UC::TrCascadePos cascade = Cascade("3", "0.5");
    EXPECT_EQ(FirstShown(cascade, 0.25f, 12), (std::vector<int> { 0, 2, 4, -1 }));

    // A step longer than the pause never selects an item past the last.
    UC::TrCascadePos fast = Cascade("3", "0.5");
    // The first step begins at 0 s, so it runs item 0 alone, however long it is. The next begins
    // at 5 s, when items 1 and 2 are both due, and starts them together.
    EXPECT_EQ(FirstShown(fast, 5.f, 3), (std::vector<int> { 0, 1, 1, -1 }));
    EXPECT_EQ(fast.GetRunningItem(), 2);
}

TEST(CreditsTrajectory, ACascadeEndsWithItsLastItem)
{
    // Item 0 ends its own four phases in the fourth step, yet the cascade still answers 1 there,
    // because its finish is that of the last item. A phase without a time still takes one step,
    // which is why item 1 needs four steps for 0.5 s of showing.
    UC::TrCascadePos cascade;
    cascade.LoadParams("ItemsCount", "2");
    cascade.LoadParams("Pause", "1");
    cascade.LoadParams("PeriodShow", "0.5");
    cascade.Reset();
    std::vector<int> flags;
    for (int step = 0; step < 6; ++step)
        flags.push_back(cascade.Update(0.5f));
    // Item 1 runs from the third step: fade-up, show, down, after-down.
    EXPECT_EQ(flags, (std::vector<int> { 1, 1, 1, 1, 1, 6 }));
}

TEST(CreditsTrajectory, CascadePausesOfZeroAndItemCountsOutOfRange)
{
    // The count is held between 1 and 256. Without a pause the items all start in the first step,
    // and in the last row even the fourth element has an item. A null log means that the row looks
    // for no message.
    const struct {
        const char* count;
        const char* pause;
        int items;
        std::vector<int> first;
        const char* log;
    } cases[] = {
        { "3", "0", 3, { 0, 0, 0, -1 }, nullptr },
        { "3", "-1", 3, { 0, 0, 0, -1 }, "is not a time of 0 or more" },
        { "0", "0.5", 1, { 0, -1, -1, -1 }, "UC::TrCascadePos: ItemsCount 0 read as 1" },
        { "-7", "0.5", 1, { 0, -1, -1, -1 }, "UC::TrCascadePos: ItemsCount -7 read as 1" },
        { "100000", "0", 256, { 0, 0, 0, 0 }, "UC::TrCascadePos: ItemsCount 100000 read as 256" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.pause);
        vexo_test::LogCapture log;
        UC::TrCascadePos cascade = Cascade(c.count, c.pause);
        EXPECT_EQ(cascade.GetItemsCount(), c.items);
        EXPECT_EQ(FirstShown(cascade, 0.25f, 8), c.first);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }
}

// A straight path from the first pair of numbers to the second, with the speed in pixels per
// second. The height is a parameter because the start distance of the next block depends on it.
UC::TrCurve Straight(const char* vector, const char* speed, float height)
{
    UC::TrCurve curve;
    curve.LoadParams("Vector", vector);
    curve.LoadParams("Speed", speed);
    curve.SetSize(100.f, height);
    curve.Reset();
    return curve;
}

std::vector<int> RunSteps(UC::TrajectoryBase& trajectory, float dt, int steps)
{
    std::vector<int> flags;
    for (int step = 0; step < steps; ++step)
        flags.push_back(trajectory.Update(dt));
    return flags;
}

TEST(CreditsTrajectory, APathSaysWhenTheNextBlockHasRoom)
{
    // Each step covers 100 x 0.05 = 5 pixels, so the path ends in the sixth. Flag 2 comes once, in
    // the step that reaches the distance: 1 x 10 = 10 pixels in step 2, 2 x 10 = 20 in step 4, 10
    // + 5 = 15 in step 3. Four heights are 40 pixels, more than the path has.
    const struct {
        const char* name;
        const char* interval;
        const char* asPix;
        std::vector<int> flags; // steps of 5 pixels on a 30-pixel path, block 10 high
    } cases[] = {
        { "one height", "1", "0", { 1, 2, 1, 1, 1, 4, 8 } },
        { "two heights", "2", "0", { 1, 1, 1, 2, 1, 4, 8 } },
        { "height plus 5 pixels", "5", "1", { 1, 1, 2, 1, 1, 4, 8 } },
        // Never that far before the end: the next block is never started by this one.
        { "longer than the path", "4", "0", { 1, 1, 1, 1, 1, 4, 8 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UC::TrCurve curve = Straight("10 100 10 70", "100", 10.f);
        // Loaded after the Reset inside Straight: the distance takes effect without a second
        // Reset.
        curve.LoadParams("Interval", c.interval);
        curve.LoadParams("IntervalAsPix", c.asPix);
        EXPECT_EQ(RunSteps(curve, 0.05f, 7), c.flags);
        float x = 0.f;
        float y = 0.f;
        curve.GetPosition(x, y);
        EXPECT_FLOAT_EQ(y, 70.f);
    }
}

TEST(CreditsTrajectory, APathThatCannotMoveEndsAtItsFirstStep)
{
    // Without a length or a forward speed there is no end to move to, so the finish is reported at
    // once; a path that kept answering 1 would never be done. A speed without a number behaves
    // like 0.
    const struct {
        const char* name;
        const char* vector;
        const char* speed;
    } cases[] = {
        { "no path", nullptr, "100" },
        { "a point", "5 5 5 5", "100" },
        { "speed 0", "0 0 0 100", "0" },
        { "speed below 0", "0 0 0 100", "-20" },
        { "no speed", "0 0 0 100", "fast" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UC::TrCurve curve;
        if (c.vector)
            curve.LoadParams("Vector", c.vector);
        curve.LoadParams("Speed", c.speed);
        curve.Reset();
        EXPECT_EQ(RunSteps(curve, 0.04f, 3), (std::vector<int> { 4, 8, 8 }));
        EXPECT_TRUE(curve.IsFinished());
    }
}

TEST(CreditsTrajectory, AGhostPathFadesAtTheScreensEdges)
{
    // Two ramps with full alpha between them. At the bottom it rises over 730 - 568 = 162 pixels,
    // so 649 gives 81 / 162 = 0.5; at the top it falls over the 100 pixels from 50 to -50, so 0
    // gives 0.5. Beyond the ramps it is held at 0.
    const struct {
        float y;
        float alpha;
    } cases[] = { { 800.f, 0.f }, { 731.f, 0.f }, { 730.f, 0.f }, { 649.f, 0.5f }, { 568.f, 1.f },
        { 300.f, 1.f }, { 50.f, 1.f }, { 0.f, 0.5f }, { -50.f, 0.f }, { -60.f, 0.f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(UC::TrGhostCurve::AlphaAt(c.y), c.alpha) << c.y;

    // The alpha is taken where the walker stood before the step.
    UC::TrGhostCurve ghost;
    // A step of 0.5 s moves 50 pixels up. The first step shows the alpha of 649, 0.5 x 255 cut
    // down to 127, although the walker then stands at 599; that place counts in the second step.
    ghost.LoadParams("Vector", "0 649 0 0");
    ghost.LoadParams("Speed", "100");
    ghost.SetSize(10.f, 1000.f);
    ghost.Reset();
    EXPECT_EQ(ghost.Update(0.5f), UC::kTrRunning);
    EXPECT_EQ(AlphaOf(ghost), 127);
    EXPECT_EQ(ghost.Update(0.5f), UC::kTrRunning);
    EXPECT_EQ(AlphaOf(ghost), 206); // (730 - 599) / 162
}

TEST(CreditsTrajectory, ClassesByName)
{
    EXPECT_TRUE(dynamic_cast<UC::TrPos*>(UC::CreateTrajectory("Position").get()));
    EXPECT_TRUE(dynamic_cast<UC::TrRandomPos*>(UC::CreateTrajectory("RandomPosition").get()));
    EXPECT_TRUE(dynamic_cast<UC::TrCascadePos*>(UC::CreateTrajectory("CascadePosition").get()));
    EXPECT_TRUE(dynamic_cast<UC::TrGhostCurve*>(UC::CreateTrajectory("GhostCurve").get()));
    // A cast to TrCurve also succeeds for a class derived from it, so the second cast is needed to
    // rule out the ghost path.
    const auto curve = UC::CreateTrajectory("Curve");
    EXPECT_TRUE(
        dynamic_cast<UC::TrCurve*>(curve.get()) && !dynamic_cast<UC::TrGhostCurve*>(curve.get()));
    EXPECT_EQ(UC::CreateTrajectory("curve"), nullptr);
    EXPECT_EQ(UC::CreateTrajectory(""), nullptr);
}

// A section file, loaded with its first section current.
aOptionsFile Section(const vexo_test::TempDir& dir, const std::string& keys)
{
    // Each call writes the same file name, so a later section takes the place of an earlier one on
    // disk. FirstSection is needed because Load reads its keys from the current section.
    aOptionsFile file(dir.write("section.ini", "[Trajectory]\n" + keys));
    file.FirstSection();
    return file;
}

TEST_F(CreditsTest, TrajectoriesReadTheirSection)
{
    {
        aOptionsFile file = Section(m_dir,
            "Position = 12.5 40\nFadeUpTime = 1\nFadeDnTime = 2\nPeriodShow = 3\nPeriodAfterDn = "
            "4\n");
        UC::TrPos position;
        position.Load(file);
        EXPECT_FLOAT_EQ(position.GetX(), 12.5f);
        EXPECT_FLOAT_EQ(position.GetY(), 40.f);
        EXPECT_FLOAT_EQ(position.GetFadeUpTime(), 1.f);
        EXPECT_FLOAT_EQ(position.GetFadeDownTime(), 2.f);
        EXPECT_FLOAT_EQ(position.GetShowPeriod(), 3.f);
        EXPECT_FLOAT_EQ(position.GetAfterDownPeriod(), 4.f);
    }
    {
        // Position is not read; missing keys are logged and read as 0.
        vexo_test::LogCapture log;
        aOptionsFile file = Section(m_dir, "Position = 1 1\nRect = 1 2 3 4\n");
        UC::TrRandomPos random;
        random.Load(file);
        EXPECT_EQ(random.GetLeft(), 1);
        EXPECT_EQ(random.GetTop(), 2);
        EXPECT_EQ(random.GetRight(), 3);
        EXPECT_EQ(random.GetBottom(), 4);
        EXPECT_FLOAT_EQ(random.GetX(), 0.f);
        EXPECT_TRUE(
            log.contains("aOptionsFile. Cannot find key \"FadeUpTime\" in current section!"));
    }
    {
        aOptionsFile file
            = Section(m_dir, "Position = 7 8\nItemsCount = 4\nPause = 0.25\nFadeUpTime = 2\n");
        UC::TrCascadePos cascade;
        cascade.Load(file);
        EXPECT_EQ(cascade.GetItemsCount(), 4);
        EXPECT_FLOAT_EQ(cascade.GetPause(), 0.25f);
        cascade.Reset();
        cascade.Update(1.f); // every item fades up over 2 s
        EXPECT_EQ(AlphaOf(cascade, 0), 127);
        float x = 0.f;
        float y = 0.f;
        cascade.GetPosition(x, y);
        EXPECT_FLOAT_EQ(x, 7.f);
        EXPECT_FLOAT_EQ(y, 8.f);

        // Loaded into the same object: a missing ItemsCount must give 1 and not leave the 4 of the
        // section before.
        aOptionsFile noCount = Section(m_dir, "Position = 7 8\nPause = 1\n");
        cascade.Load(noCount);
        EXPECT_EQ(cascade.GetItemsCount(), 1);
    }
    {
        aOptionsFile file = Section(m_dir, "Vector = 1 2 3 4\nSpeed = 60\n");
        UC::TrCurve curve;
        curve.Load(file);
        EXPECT_EQ(curve.GetCurve().getType(), aTrajectory::kStraight);
        EXPECT_EQ(curve.GetCurve().getPointCount(), 2u);
        EXPECT_FLOAT_EQ(curve.GetSpeed(), 60.f);
        // Both keys are missing here, so the distance falls back to 1, counted in block heights
        // and not in pixels.
        EXPECT_FLOAT_EQ(curve.GetInterval(), 1.f);
        EXPECT_FALSE(curve.IsIntervalAsPix());
    }
    {
        // A path file takes precedence over a vector.
        aTrajectory path;
        path.setType(aTrajectory::kStraight);
        path.addPoint(0.f, 0.f);
        path.addPoint(0.f, 50.f);
        path.addPoint(30.f, 50.f);
        // Called with null, write gives the size in bytes; the second call fills the buffer. The
        // round brackets make a vector of that size, where braces would mean a list of one
        // element.
        std::vector<uint8_t> bytes(path.write(nullptr));
        path.write(bytes.data());
        const std::string trj = Write("path.trj", std::string(bytes.begin(), bytes.end()));
        aOptionsFile file = Section(m_dir,
            "Curve = " + trj
                + "\nVector = 1 2 3 4\nSpeed = 10\nInterval = 0.5\nIntervalAsPix = 1\n");
        UC::TrGhostCurve ghost;
        ghost.Load(file);
        EXPECT_EQ(ghost.GetCurve().getPointCount(), 3u);
        EXPECT_FLOAT_EQ(ghost.GetInterval(), 0.5f);
        EXPECT_TRUE(ghost.IsIntervalAsPix());
    }
    {
        vexo_test::LogCapture log;
        aOptionsFile file = Section(m_dir, "Curve = " + Path("missing.trj") + "\nSpeed = 10\n");
        UC::TrCurve curve;
        curve.Load(file);
        EXPECT_TRUE(
            log.contains("UC::TrCurve: trajectory '" + Path("missing.trj") + "' not found!"));
        // With its file missing the curve has no path and ends in its first step, like the paths
        // that cannot move.
        curve.Reset();
        EXPECT_EQ(curve.Update(0.04f), UC::kTrFinished);
    }
}

TEST_F(CreditsTest, ACopyPlaysOnItsOwn)
{
    // 0.1 s at 100 pixels per second moves y from 100 to 90. The copy then goes on to 80 while the
    // original stays, so the two share no playback state.
    UC::TrCurve curve = Straight("0 100 0 0", "100", 10.f);
    curve.Update(0.1f);
    const std::unique_ptr<UC::TrajectoryBase> copy = curve.Clone();
    float x = 0.f;
    float y = 0.f;
    copy->GetPosition(x, y);
    EXPECT_FLOAT_EQ(y, 90.f); // playback state included
    copy->Update(0.1f);
    curve.GetPosition(x, y);
    EXPECT_FLOAT_EQ(y, 90.f);
    copy->GetPosition(x, y);
    EXPECT_FLOAT_EQ(y, 80.f);
}

} // namespace
