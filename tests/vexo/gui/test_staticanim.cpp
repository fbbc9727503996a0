/*
 * Checks the animated picture widget, which cuts an image into equally sized cells, plays them in
 * time with the GUI's Update and draws the current one stretched to its area. The fixture
 * registers the class and supplies a picture whose cells each have their own colour, so a single
 * pixel tells which cell was drawn. The starting cell is random unless the layout names one, so
 * the tests either replay the random sequence or set StartFrame. A second animation takes over
 * while the widget or its parent is disabled.
 */
#include "gui/a_staticanim.h"

#include "gui/a_widgetfactory.h"
#include "guidraw_fixture.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GUI::StaticAnim;

// 128 x 64 picture of eight 32 x 32 cells in two rows of four; each cell one colour whose red
// byte tells the cell's index.
uint32_t cellColor(int index)
{
    // Red climbs by 28 for each cell, from 20 up to 20 + 7 × 28 = 216, so it fits its byte and
    // neighbouring cells are easy to tell apart.
    return 0xFF000000u | uint32_t(20 + index * 28) << 16 | 0x8040u;
}

uint32_t cellTexel(uint32_t x, uint32_t y)
{
    // Cells count along the row first, four to a row: texel (100, 40) is in column 3 of row 1 and
    // so belongs to cell 7.
    return cellColor(int(x / 32 + 4 * (y / 32)));
}

class StaticAnimTest : public vexo_test::GuiDrawTest {
protected:
    void SetUp() override
    {
        GuiDrawTest::SetUp();
        GUI::WidgetFactory::Get().Register("staticanim", &GUI::WidgetFactory::Create<StaticAnim>);
        // The greys are for the tint tests, where a flat colour makes the expected product easy to
        // work out.
        addImage("cells", 128, 64, cellTexel);
        addSolidImage("grey", 4, 4, 0xFF808080u);
    }

    StaticAnim* loadAnim(const std::string& name, const std::string& lines)
    {
        return loadWidget<StaticAnim>("staticanim", name, lines);
    }

    // Ends with a newline, so tests can append further layout lines directly.
    static constexpr const char* kEightCells
        = "NormalImage cells\nNormalRect 0 0 128 64\nNumFrames 8\nFrameSize 32 32\n";
};

// Looping is bit 1, reverse bit 2 and ping-pong bit 4. Looping is set from the start and noloop
// clears it, so back alone gives 1 + 2 = 3. Case does not matter and unknown words are skipped,
// though they still use up one of the three places.
TEST(StaticAnimType, WordsSetTheModeFlags)
{
    const struct {
        const char* text;
        uint32_t mode;
    } cases[] = {
        { "", 1 },
        { "loop", 1 },
        { "noloop pingpong", 4 }, // forward, turn once, stop on frame 0
        { "back", 3 },            // looping backwards
        { "NoLoop", 0 },
        { "PINGPONG Back", 7 },
        { "whatever back", 3 },
        { "noloop x y back", 0 }, // only three words are read
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaticAnim::ParseAnimType(c.text), c.mode) << '"' << c.text << '"';
}

// Each animation draws one random number while it loads, in layout order. The test records four
// numbers, seeds the generator again with the same value and expects the load to use them up in
// the same order.
TEST_F(StaticAnimTest, CellsAreCutRowByRowAndStartAtARandomCell)
{
    a_srand(1234);
    const int first = a_rand();
    const int second = a_rand();
    const int third = a_rand(); // drawn by the anim with a StartFrame, then replaced
    const int fourth = a_rand();
    (void)third;

    a_srand(1234);
    // Everything goes into one load, with no other draw from the generator in between that would
    // shift the sequence.
    load(std::string("staticanim aa\n{\n") + kEightCells + "}\nstaticanim bb\n{\n" + kEightCells
        + "}\nstaticanim cc\n{\n" + kEightCells + "StartFrame 5\n}\nstaticanim dd\n{\n"
        + kEightCells + "}\n");
    auto* a = dynamic_cast<StaticAnim*>(find("aa"));
    ASSERT_NE(a, nullptr);
    const auto& frames = a->GetNormalAnim().frames();
    ASSERT_EQ(frames.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(frames[i].rect, (aRect { int16_t(32 * (i % 4)), int16_t(32 * (i / 4)), 32, 32 }))
            << "cell " << i;

    EXPECT_EQ(a->GetNormalAnim().getFrame(), first % 8);
    EXPECT_EQ(dynamic_cast<StaticAnim*>(find("bb"))->GetNormalAnim().getFrame(), second % 8);
    EXPECT_EQ(dynamic_cast<StaticAnim*>(find("cc"))->GetNormalAnim().getFrame(), 5);
    // The fourth number shows that the third animation drew one as well, even though its
    // StartFrame made it pointless.
    EXPECT_EQ(dynamic_cast<StaticAnim*>(find("dd"))->GetNormalAnim().getFrame(), fourth % 8);
}

// A width and height of 0 are filled in from FrameSize, and FPS 10 becomes a frame time of 0.1.
// Without a disabled image the second animation stays at zero frames.
TEST_F(StaticAnimTest, SizeTimingAndModeComeFromTheLayout)
{
    StaticAnim* anim = loadAnim("Anim",
        std::string(kEightCells) + "AreaRect 10 20 0 0\nStartFrame 0\nFPS 10\nAnimType back\n");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetClassName(), "StaticAnim");
    EXPECT_TRUE(anim->IsKindOf("StaticAnim"));
    EXPECT_EQ(anim->GetArea(), (aRect { 10, 20, 32, 32 }));
    const aAnim& normal = anim->GetNormalAnim();
    EXPECT_FLOAT_EQ(normal.getFrameTime(), 0.1f);
    EXPECT_EQ(normal.getInitMode(), aAnim::kLoop | aAnim::kReverse);
    EXPECT_FALSE(normal.isStopped());
    EXPECT_EQ(anim->GetDisabledAnim().getFrameCount(), 0);

    // Playing backwards from cell 0 wraps to the last cell; a hidden widget keeps playing.
    anim->SetVisible(false);
    m_gui->Update(0.1f);
    EXPECT_EQ(normal.getFrame(), 7);
    m_gui->Update(0.1f);
    EXPECT_EQ(normal.getFrame(), 6);

    // Defaults: 40 frames a second, looping forward, one 1 x 1 cell.
    StaticAnim* plain = loadAnim("Plain", "AreaRect 0 0 0 0\nNormalImage grey\n");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->GetNormalAnim().getFrameTime(), 1.f / 40.f);
    EXPECT_EQ(plain->GetNormalAnim().getInitMode(), aAnim::kLoop);
    // The area becomes the default cell of 1 x 1, not the 4 x 4 of the picture.
    EXPECT_EQ(plain->GetArea(), (aRect { 0, 0, 1, 1 }));
}

// Each 32-pixel cell is drawn at twice its size, so it covers pixels 10 to 73 and 74 is the first
// one outside. At one frame a second, Update(1) moves on by exactly one cell.
TEST_F(StaticAnimTest, DrawsTheCurrentCellStretchedAndTinted)
{
    StaticAnim* anim = loadAnim("Anim",
        std::string(kEightCells) + "AreaRect 10 10 64 64\nStartFrame 6\nFPS 1\n");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(drawn(10, 10), cellColor(6));
    EXPECT_EQ(pixel(73, 73), cellColor(6));
    EXPECT_EQ(pixel(74, 74), kBlack);
    m_gui->Update(1.f);
    EXPECT_EQ(drawn(40, 40), cellColor(7));

    // The colour tints; its own alpha byte is not used, the widget's alpha is.
    StaticAnim* grey = loadAnim("Grey", "AreaRect 100 10 8 8\nNormalImage grey\nColor 00ff0000\n");
    ASSERT_NE(grey, nullptr);
    // Grey 80 times a red of ff leaves 80 in red and nothing in the other channels; at half alpha
    // over black that falls to 40. The comparison allows for rounding.
    EXPECT_TRUE(vexo_test::nearColor(drawn(104, 14), 0xFF800000u)) << std::hex << pixel(104, 14);
    grey->SetAlpha(0.5f);
    EXPECT_TRUE(vexo_test::nearColor(drawn(104, 14), 0xFF400000u)) << std::hex << pixel(104, 14);
}

// DisabledRect starts at row 32 of the picture, so its cell 2 is cell 6 of the whole. The widget
// itself stays enabled in the first check and is disabled through its parent alone, which is why
// the next draw shows the black tint.
TEST_F(StaticAnimTest, DisabledShowsTheDisabledAnimationWhenThereIsOne)
{
    StaticAnim* both = loadAnim("Both", std::string(kEightCells)
            + "AreaRect 0 0 32 32\nStartFrame 2\nDisabledImage cells\nDisabledRect 0 32 128 32\n"
              "Color ff000000\n");
    ASSERT_NE(both, nullptr);
    // The disabled cells come from the second row, with the same start frame, untinted.
    EXPECT_EQ(drawnUnderDisabledParent(*both, 16, 16), cellColor(4 + 2));
    EXPECT_EQ(drawn(16, 16), kBlack) << "tinted black when enabled";

    StaticAnim* normalOnly = loadAnim("NormalOnly",
        std::string(kEightCells) + "AreaRect 100 0 32 32\nStartFrame 3\n");
    ASSERT_NE(normalOnly, nullptr);
    normalOnly->SetEnabled(false);
    EXPECT_EQ(drawn(116, 16), cellColor(3));
}

// A count of 0 or below, or an unknown image, has to give an animation with no frames that can
// still be updated, measured and drawn.
TEST_F(StaticAnimTest, BadCountsAndNamesLeaveAnEmptyAnimation)
{
    vexo_test::LogCapture log;
    for (const char* count : { "0", "-3" }) {
        a_srand(99);
        a_rand();
        // This is the second number after the seed. Getting it again after the load proves that
        // exactly one was taken, so a bad layout does not shift the numbers for the widgets after
        // it.
        const int next = a_rand();
        a_srand(99);
        StaticAnim* anim = loadAnim(std::string("Count") + count,
            std::string("AreaRect 0 0 16 16\nNormalImage cells\nFrameSize 32 32\nNumFrames ")
                + count + "\n");
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->GetNormalAnim().getFrameCount(), 0) << count;
        EXPECT_EQ(a_rand(), next) << "one random number drawn for " << count;
    }
    StaticAnim* missing = loadAnim("Missing", "AreaRect 0 0 0 0\nNormalImage nothing\n");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("GUI::Server::GetImage - image \"nothing\" not found!"));
    // No cells means no size to take over, so the area keeps its 0 instead of the 1 x 1 default.
    EXPECT_EQ(missing->GetArea().width, 0);
    newScene();
    m_gui->Render();
    EXPECT_TRUE(frameIsBlack()) << "empty animations draw nothing";

    // A start frame past the last cell leaves the first one.
    StaticAnim* past = loadAnim("Past", std::string(kEightCells) + "StartFrame 8\n");
    ASSERT_NE(past, nullptr);
    // Valid cells are 0 to 7. The result is 0 whatever the random draw was, so the bad StartFrame
    // still overrides it.
    EXPECT_EQ(past->GetNormalAnim().getFrame(), 0);
}

} // namespace
