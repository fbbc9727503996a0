/*
 * Checks the hint balloon: its size and place for a given point, its fade, when it may be shown
 * and what hides it. The tests put the mouse somewhere and run frames, in which the input server
 * is read before the balloon updates, so the balloon's rest time follows the mouse. A test that
 * runs frames with the balloon shown lets the mouse rest at the point first, because a move hides
 * it. ShowHint() itself does not ask whether the balloon is ready; that is left to the caller
 * through IsReadyToShow().
 */
#include "Seekplay/Dialogs/DialogHint.h"
#include "game/Seekplay/Dialogs/messages_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using messages_test::kMargin;
using messages_test::MessagesTest;

namespace {

class HintTest : public MessagesTest {
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        // 46 words of 48 pixels: one a line in the narrowest balloon.
        std::string tall;
        // The space goes before every word but the first. The 46 lines make a balloon 380 high,
        // 360 more than the 20 of a single line, so each further line adds 8.
        for (int i = 0; i < 46; ++i)
            tall += std::string(i ? " " : "") + std::string(12, 'A');
        Texts("Map", "door = \"Door\"\ntall = \"" + tall + "\"\n");
    }
    // The balloon gives the window its layout size back when it is destroyed, so it has to go
    // while the window still exists.
    void ReleaseDialogs() override { m_hint.reset(); }

    void Build(const std::string& windows = messages_test::HintWindow())
    {
        BuildGui(windows);
        m_hint = std::make_unique<CDialogHint>();
        m_hint->Init();
    }
    // One frame: the input server reads the mouse, then the balloon updates.
    void Frame(float dt = 0.04f)
    {
        m_input->Update();
        m_hint->Update(dt);
    }
    // The mouse still at the point for more than the rest time the balloon waits for.
    void Rest(int32_t x, int32_t y)
    {
        // The first of the 14 frames only notices the move; the other 13 add up to 0.52 s.
        Mouse(x, y);
        for (int i = 0; i < 14; ++i)
            Frame();
    }
    GUI::Widget* Window() const { return Find("Hint"); }
    GUI::Widget* Text() const { return Find("Hint/text"); }

    std::unique_ptr<CDialogHint> m_hint;
};

} // namespace

TEST_F(HintTest, BalloonIsSizedToItsTextAndPlacedOnScreen)
{
    Build();
    // A width of 0 leaves the layout's 100 pixels. Without an area the balloon is held within the
    // screen alone.
    struct Case {
        const char* what;
        int32_t x, y, width;
        const char* key;
        aRect expected;
        std::optional<aRect> within = std::nullopt;
    };
    // The travel map's area beside the panel.
    const aRect map { 179, 0, 845, 768 };
    // For "door" at 500, 400: x is 500 - 100 / 2 = 450 and y is 400 - 20 - 2 = 378. With no room
    // above, the top goes 24 below the point: 10 + 24 = 34. The tall one at 372 would start at -10
    // above and end at 776 below, so it is set against the bottom, 768 - 380 = 388. An area
    // narrower than the balloon is ignored.
    const Case cases[] = {
        { "above the point, centred", 500, 400, 0, "door", { 450, 378, 100, 20 } },
        { "inside an area, centred", 500, 400, 0, "door", { 450, 378, 100, 20 }, map },
        { "at an area's left edge", 190, 400, 0, "door", { 179, 378, 100, 20 }, map },
        { "left of the area", 20, 400, 0, "door", { 179, 378, 100, 20 }, map },
        { "at an area's right edge", 300, 400, 0, "door", { 200, 378, 100, 20 },
            aRect { 100, 0, 200, 768 } },
        { "wider than its area: the screen", 190, 400, 0, "door", { 140, 378, 100, 20 },
            aRect { 179, 0, 60, 768 } },
        { "area past the screen's right", 1010, 400, 0, "door", { 924, 378, 100, 20 },
            aRect { 900, 0, 400, 768 } },
        { "wider than the layout", 500, 400, 200, "door", { 400, 378, 200, 20 } },
        { "odd width halved down", 500, 400, 101, "door", { 450, 378, 101, 20 } },
        { "no room above: below", 500, 10, 0, "door", { 450, 34, 100, 20 } },
        { "just fits above", 500, 22, 0, "door", { 450, 0, 100, 20 } },
        { "left edge", 20, 400, 0, "door", { 0, 378, 100, 20 } },
        { "right edge", 1000, 400, 0, "door", { 924, 378, 100, 20 } },
        { "top right corner", 1020, 5, 0, "door", { 924, 29, 100, 20 } },
        { "tall, fits neither above nor below", 500, 372, 0, "tall", { 450, 388, 100, 380 } },
    };
    for (const Case& c : cases) {
        m_hint->ShowHint(c.x, c.y, c.width, c.key, "Map", c.within ? &*c.within : nullptr);
        const aRect area = Window()->GetArea();
        EXPECT_EQ(area.x, c.expected.x) << c.what;
        EXPECT_EQ(area.y, c.expected.y) << c.what;
        EXPECT_EQ(area.width, c.expected.width) << c.what;
        EXPECT_EQ(area.height, c.expected.height) << c.what;
        // The text keeps its margin on every side.
        EXPECT_EQ(Text()->GetArea().width, c.expected.width - 2 * kMargin) << c.what;
        EXPECT_EQ(Text()->GetArea().height, c.expected.height - 2 * kMargin) << c.what;
        // Each case starts from a hidden balloon.
        m_hint->Hide();
    }
}

TEST_F(HintTest, ShowingStartsTransparentAndFadesInOverAFifthOfASecond)
{
    LoadSounds("", { "show_hint" });
    Build();
    // With the mouse at rest, the frames below are not taken for a move that would hide the
    // balloon.
    Rest(500, 400);
    m_hint->ShowHint(500, 400, 0, "nokey", "Map");
    // An unknown key is shown as a message in the balloon rather than keeping it away.
    EXPECT_EQ(Text()->GetText(), L"String 'nokey' not found!");
    EXPECT_EQ(m_hint->GetState(), 2);
    EXPECT_EQ(Window()->GetAlpha(true), 0.f);
    EXPECT_TRUE(Sound("show_hint")->IsPlaying());

    Frame(0.1f);
    EXPECT_FLOAT_EQ(Window()->GetAlpha(true), 0.5f);
    // The fade would reach 1.5 and is held at 1, while the shown time goes on counting: 0.1 + 0.2
    // = 0.3.
    Frame(0.2f);
    EXPECT_EQ(Window()->GetAlpha(true), 1.f);
    EXPECT_FLOAT_EQ(m_hint->GetShownTime(), 0.3f);
}

TEST_F(HintTest, ReadyOnlyAfterTheMouseRestedAndNotTwiceAtOnePoint)
{
    Build();
    Mouse(500, 400);
    Frame();
    EXPECT_FALSE(m_hint->IsReadyToShow(500, 400)) << "the mouse just arrived";
    for (int i = 0; i < 12; ++i)
        Frame(); // 0.48 s
    EXPECT_FALSE(m_hint->IsReadyToShow(500, 400));
    // The thirteenth frame after the arrival brings the rest to 0.52 s; 0.48 s was not enough.
    Frame();
    EXPECT_TRUE(m_hint->IsReadyToShow(500, 400));

    m_hint->ShowHint(500, 400, 0, "door", "Map");
    Frame();
    // Asked for another point than the balloon's, so that only its being shown can be the reason.
    EXPECT_FALSE(m_hint->IsReadyToShow(510, 400)) << "while shown";

    m_hint->Hide();
    EXPECT_EQ(m_hint->GetRestTime(), 0.f);
    EXPECT_FALSE(m_hint->IsReadyToShow(510, 400)) << "hiding starts the rest afresh";
    Rest(500, 400);
    EXPECT_FALSE(m_hint->IsReadyToShow(500, 400)) << "the point of the last balloon";
    // Only the exact point of the last balloon is refused; one pixel beside it is enough.
    EXPECT_TRUE(m_hint->IsReadyToShow(501, 400));
}

TEST_F(HintTest, AMoveAButtonOrTwentySecondsHideTheBalloon)
{
    Build();
    struct Case {
        const char* what;
        int32_t x, y;
        uint8_t buttons;
        float dt;
    };
    // Before the last frame 19.74 s have passed. The first three cases add 0.04 s and stay under
    // twenty, so the move or the button must be the cause; the last adds 0.3 s and gets to 20.04
    // with the mouse still.
    const Case cases[] = {
        { "one pixel", 501, 400, 0, 0.04f },
        { "left button", 500, 400, 1, 0.04f },
        { "right button", 500, 400, 2, 0.04f },
        { "twenty seconds", 500, 400, 0, 0.3f },
    };
    for (const Case& c : cases) {
        Rest(500, 400);
        m_hint->ShowHint(500, 400, 0, "door", "Map");
        Frame(0.04f);
        Frame(19.7f);
        ASSERT_TRUE(m_hint->IsVisible()) << c.what;
        Mouse(c.x, c.y, c.buttons);
        Frame(c.dt);
        EXPECT_FALSE(m_hint->IsVisible()) << c.what;
        EXPECT_EQ(m_hint->GetState(), 1) << c.what;
        // Back to the point with the buttons released, ready for the next case.
        Mouse(500, 400);
        Frame();
    }
}

TEST_F(HintTest, AFrameWithoutTimeDoesNotCountAsAMove)
{
    Build();
    Rest(500, 400);
    m_hint->ShowHint(500, 400, 0, "door", "Map");
    m_hint->Hide();
    m_hint->ShowHint(500, 400, 0, "door", "Map"); // the rest time is 0 again
    // A frame of no length cannot raise the rest time above 0, so a rest time of 0 alone must not
    // be read as a move.
    Frame(0.f);
    EXPECT_TRUE(m_hint->IsVisible());
}

TEST_F(HintTest, TheLayoutGetsItsSizeBackAndAMissingWindowShowsNothing)
{
    Build();
    m_hint->ShowHint(500, 400, 300, "tall", "Map");
    // Destroyed while still shown at 300 pixels wide, the balloon has to put back the layout's 100
    // by 20.
    m_hint.reset();
    EXPECT_EQ(Window()->GetArea().width, 100);
    EXPECT_EQ(Window()->GetArea().height, 20);

    vexo_test::LogCapture log;
    Build(messages_test::MessageWindow());
    EXPECT_EQ(log.count("widget \"Hint\" not found"), 1u);
    Rest(500, 400);
    EXPECT_TRUE(m_hint->IsReadyToShow(500, 400));
    m_hint->ShowHint(500, 400, 0, "door", "Map");
    EXPECT_FALSE(m_hint->IsVisible());
    Frame();
    // Still the one line from Init(): showing and updating without a window are silent.
    EXPECT_EQ(log.count("Hint"), 1u);
}
