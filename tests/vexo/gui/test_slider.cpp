/*
 * Checks the slider and the scroll bar by loading small layouts into a ControlHarness, feeding
 * them pointer input and reading back the position, the thumb's place and the events raised. Both
 * controls find their thumb by a child name built from their own. A slider's position is a
 * fraction from 0 to 1, and setting it raises PositionChanged even when it stays the same. A
 * scroll bar's position runs from 0 to total size minus page size and raises the event on a real
 * change, so both sizes have to be set before the position.
 */
#include "gui/a_slider.h"

#include "button_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using vexo_test::ControlHarness;
using vexo_test::EventCounter;

// A control with a 20 x 20 thumb and, outside its rectangle, an increment and a decrement
// button. Horizontal: 200 x 20 at (0, 200); vertical: 20 x 200 at (0, 200).
std::string trackLayout(const char* cls, const char* name, bool vertical, const std::string& extra)
{
    // The extra lines go in ahead of the child widgets, so each of them has to end with its own
    // newline or it would run into the first child's header.
    const std::string n = name;
    // ClipByParent 0 keeps the two buttons usable: at x 300 and 330 they lie beyond the control's
    // right edge, which is at 200 or 20.
    return std::string(cls) + " " + n + "\n{\n AreaRect 0 200 " + (vertical ? "20 200" : "200 20")
        + "\n Vertical " + (vertical ? "1" : "0") + "\n" + extra
        + " widget " + n + "_auto_thumb\n {\n  AreaRect 0 0 20 20\n }\n"
        + " widget " + n + "_auto_incbtn\n {\n  AreaRect 300 0 20 20\n  ClipByParent 0\n }\n"
        + " widget " + n + "_auto_decbtn\n {\n  AreaRect 330 0 20 20\n  ClipByParent 0\n }\n"
        + "}\n";
}

// Thumb coordinates are relative to the control, while the harness takes absolute pointer
// positions. On the vertical slider at y 200 a thumb at 90 therefore starts at row 290.
int thumbX(const GUI::Widget* thumb) { return thumb->GetArea().x; }
int thumbY(const GUI::Widget* thumb) { return thumb->GetArea().y; }

// The thumb can travel 200 - 20 = 180 pixels, and its place is the clamped position times 180:
// 0.25 gives 45, and 0.999 gives 179.82, which becomes 179. NaN passes neither a less-than nor a
// greater-than test, so it needs its own row to show that it ends at 0 instead of slipping through
// the clamp.
TEST(Slider, SetPositionClampsMovesTheThumbAndAlwaysRaises)
{
    struct Case {
        bool vertical;
        float value;
        float position;
        int thumb;
    };
    const Case cases[] = {
        { false, 0.5f, 0.5f, 90 },
        { false, 1.7f, 1.f, 180 },
        { false, -3.f, 0.f, 0 },
        { true, 0.25f, 0.25f, 45 },
        { true, 0.999f, 0.999f, 179 }, // truncated, not rounded
        { false, std::numeric_limits<float>::quiet_NaN(), 0.f, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.value);
        ControlHarness h;
        h.load(trackLayout("slider", "sl", c.vertical, ""));
        auto* slider = h.find<GUI::Slider>("sl");
        ASSERT_NE(slider, nullptr);
        GUI::Widget* thumb = slider->GetThumb();
        ASSERT_EQ(thumb, h.find("sl_auto_thumb"));
        // The counter is attached after the load, so that the expected 2 covers just the two
        // SetPosition calls below.
        EventCounter changed(*slider, "PositionChanged");

        slider->SetPosition(c.value);
        EXPECT_FLOAT_EQ(slider->GetPosition(), c.position);
        EXPECT_EQ(c.vertical ? thumbY(thumb) : thumbX(thumb), c.thumb);
        // The other axis has to stay at 0, which catches a thumb moved along the wrong direction.
        EXPECT_EQ(c.vertical ? thumbX(thumb) : thumbY(thumb), 0);
        slider->SetPosition(slider->GetPosition());
        EXPECT_EQ(changed.count, 2) << "the same position raises again";
    }
}

// Each click adds or subtracts StepValue and the sum is clamped, so a step near an end is
// shortened: 0.95 + 0.1 stops at 1. The next step down starts from the clamped 1 and gives 0.9,
// not 0.95.
TEST(Slider, ButtonsStepByStepValueWithinTheRange)
{
    ControlHarness h;
    h.load(trackLayout("slider", "sl", false, " StepValue 0.1\n"));
    auto* slider = h.find<GUI::Slider>("sl");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->GetStep(), 0.1f);

    slider->SetPosition(0.95f);
    h.click(305, 205); // increment
    EXPECT_FLOAT_EQ(slider->GetPosition(), 1.f);
    EXPECT_EQ(thumbX(slider->GetThumb()), 180);
    h.click(335, 205); // decrement
    EXPECT_FLOAT_EQ(slider->GetPosition(), 0.9f);
    slider->SetPosition(0.f);
    h.click(335, 205);
    EXPECT_FLOAT_EQ(slider->GetPosition(), 0.f);
}

TEST(Slider, InitializingAgainDoesNotSubscribeTwice)
{
    ControlHarness h;
    h.load(trackLayout("slider", "sl", false, " StepValue 0.1\n"));
    auto* slider = h.find<GUI::Slider>("sl");
    ASSERT_NE(slider, nullptr);
    // The game initialises the whole tree after each layout file it loads.
    h.server->InitWidgets();
    h.server->InitWidgets();
    EventCounter changed(*slider, "PositionChanged");
    h.click(305, 205);
    // A second subscription of the same button would step twice for one click, giving 0.2 and two
    // events.
    EXPECT_FLOAT_EQ(slider->GetPosition(), 0.1f);
    EXPECT_EQ(changed.count, 1);
}

// Follows one drag through the upper end of the track and back. The thumb keeps its distance to
// the pointer until it hits the end; then the pointer runs ahead, and the thumb has to wait until
// the pointer has returned to the row where it was grabbed.
TEST(Slider, DraggedThumbWaitsAtTheEndUntilThePointerIsBackAtTheGrabPoint)
{
    ControlHarness h;
    h.load(trackLayout("slider", "sl", true, ""));
    auto* slider = h.find<GUI::Slider>("sl");
    ASSERT_NE(slider, nullptr);
    GUI::Widget* thumb = slider->GetThumb();
    slider->SetPosition(0.5f); // thumb at 90: absolute rows 290..309
    EventCounter started(*slider, "ThumbTrackStarted");
    EventCounter finished(*slider, "ThumbTrackFinished");
    EventCounter changed(*slider, "PositionChanged");

    h.press(10, 295); // grabbed 5 rows into the thumb
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(started.count, 1);
    // The pointer went up 30 rows from 295, so the thumb goes from 90 to 60, and the position is
    // 60 of the 180 pixels of travel.
    h.moveTo(10, 265);
    EXPECT_EQ(thumbY(thumb), 60);
    EXPECT_FLOAT_EQ(slider->GetPosition(), 60.f / 180.f);
    h.moveTo(10, 150); // far past the top
    EXPECT_EQ(thumbY(thumb), 0);
    EXPECT_FLOAT_EQ(slider->GetPosition(), 0.f);
    const int changesAtTop = changed.count;
    // With the thumb at 0 the grab point is row 200 + 5 = 205. Row 204 is still above it, so
    // neither the thumb nor the event count may change.
    h.moveTo(10, 204); // down again, still above the grab point
    EXPECT_EQ(thumbY(thumb), 0);
    EXPECT_EQ(changed.count, changesAtTop);
    // The expected 2 is the length of the last pointer move, 204 to 206; the distance past the
    // grab point alone would be 1.
    h.moveTo(10, 206); // past it: the thumb follows again
    EXPECT_EQ(thumbY(thumb), 2);

    h.release();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(finished.count, 1);

    // The wheel and the right button do not move anything.
    const float before = slider->GetPosition();
    h.now.wheel = -240;
    h.moveTo(10, 210);
    // The thumb now covers rows 202 to 221, so this press does land on it and it is the button
    // number that keeps a drag from starting.
    h.press(10, 210, 2);
    h.moveTo(10, 260);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(thumbY(thumb), 2);
    EXPECT_FLOAT_EQ(slider->GetPosition(), before);
    h.release();
}

// A control without a thumb must log the fault once at load and go on working as a plain value
// holder: the position is stored and the event raised although there is nothing to move.
TEST(TrackControls, MissingThumbIsLoggedAndThePositionIsStillKept)
{
    struct Case {
        const char* cls;
        const char* message;
    };
    const Case cases[] = {
        { "slider", "Slider::Initialize - Thumb for slider 'bare' not found" },
        { "scrollbar", "Scrollbar::Initialize - Thumb for scrollbar 'bare' not found" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        ControlHarness h;
        vexo_test::LogCapture log;
        h.load(std::string(c.cls) + " bare\n{\n AreaRect 0 0 100 20\n}\n");
        EXPECT_EQ(log.count(c.message), 1);
        GUI::Widget* control = h.find("bare");
        ASSERT_NE(control, nullptr);
        EventCounter changed(*control, "PositionChanged");
        if (auto* slider = dynamic_cast<GUI::Slider*>(control)) {
            slider->SetPosition(0.3f);
            EXPECT_FLOAT_EQ(slider->GetPosition(), 0.3f);
        } else {
            auto* bar = dynamic_cast<GUI::Scrollbar*>(control);
            ASSERT_NE(bar, nullptr);
            // The two sizes give a range of 50 - 10 = 40. Without them the 30 below would have no
            // range to fit into.
            bar->SetPageSize(10.f);
            bar->SetTotalSize(50.f);
            bar->SetPosition(30.f);
            EXPECT_FLOAT_EQ(bar->GetPosition(), 30.f);
        }
        EXPECT_EQ(changed.count, 1);
    }
}

// The two classes are siblings as far as IsKindOf goes: neither reports itself as the other,
// although they share the thumb handling tested above.
TEST(TrackControls, NamesAndKinds)
{
    GUI::Slider slider("s");
    GUI::Scrollbar bar("b");
    EXPECT_EQ(slider.GetClassName(), "Slider");
    EXPECT_EQ(bar.GetClassName(), "Scrollbar");
    EXPECT_TRUE(slider.IsKindOf("Slider"));
    EXPECT_FALSE(slider.IsKindOf("Scrollbar"));
    EXPECT_TRUE(bar.IsKindOf("Scrollbar"));
    EXPECT_FALSE(bar.IsKindOf("Slider"));
}

// A vertical scroll bar 20 x 300 at (0, 100), its thumb, and its buttons just above and below.
struct BarParts {
    // Plain look-ups into the widget tree loaded by the harness. Nothing here frees them, and they
    // are meant to be used while that harness is alive.
    GUI::Scrollbar* bar = nullptr;
    GUI::Widget* thumb = nullptr;
    GUI::Widget* inc = nullptr;
    GUI::Widget* dec = nullptr;
};

BarParts loadBar(ControlHarness& h, const std::string& extra = "")
{
    // The layout leaves out ClipByParent on purpose for the tests: the buttons cover rows 80 to 99
    // and 400 to 419, outside the bar's 100 to 399, and the bar itself has to switch clipping off.
    h.load("scrollbar sb\n{\n AreaRect 0 100 20 300\n Vertical 1\n" + extra
        + " widget sb_auto_thumb\n {\n  AreaRect 0 0 20 20\n }\n"
          " widget sb_auto_incbtn\n {\n  AreaRect 0 -20 20 20\n }\n"
          " widget sb_auto_decbtn\n {\n  AreaRect 0 300 20 20\n }\n}\n");
    BarParts p;
    p.bar = h.find<GUI::Scrollbar>("sb");
    p.thumb = h.find("sb_auto_thumb");
    p.inc = h.find("sb_auto_incbtn");
    p.dec = h.find("sb_auto_decbtn");
    // An ASSERT macro needs a function returning void, so this can only record the failure;
    // callers therefore check the bar again before using it.
    EXPECT_TRUE(p.bar && p.thumb && p.inc && p.dec);
    return p;
}

// A stretched thumb takes the share of the bar that a page takes of the total: 300 × 100 / 400 =
// 75 pixels, which leaves 225 pixels of travel. The width stays as the layout gave it.
TEST(Scrollbar, ThumbLengthFollowsPageOverTotalAndThePositionMovesIt)
{
    ControlHarness h;
    auto [bar, thumb, inc, dec] = loadBar(h);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(thumb->IsClipByParent());
    EXPECT_FALSE(inc->IsClipByParent());
    EXPECT_FALSE(dec->IsClipByParent());
    EventCounter changed(*bar, "PositionChanged");

    bar->SetPageSize(100.f);
    bar->SetTotalSize(400.f);
    EXPECT_EQ(thumb->GetHeight(), 75);
    EXPECT_EQ(thumb->GetWidth(), 20);
    bar->SetPosition(150.f);
    EXPECT_EQ(thumbY(thumb), 112); // 150 / 300 × 225, truncated
    EXPECT_EQ(changed.count, 1);
    bar->SetPosition(150.f);
    EXPECT_EQ(changed.count, 1) << "an unchanged position raises nothing";

    // A new page size lays the thumb out again from the start; the position stays.
    bar->SetPageSize(200.f);
    // The thumb is now 300 × 200 / 400 = 150 long. Its place goes back to 0 while the position
    // keeps 150, so the two do not agree again until something sets the thumb anew.
    EXPECT_EQ(thumb->GetHeight(), 150);
    EXPECT_EQ(thumbY(thumb), 0);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 150.f);

    // The buttons are the owner's to use: clicking them scrolls nothing.
    h.click(10, 90);
    h.click(10, 410);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 150.f);
    EXPECT_EQ(changed.count, 1);
}

// The range is total minus page, here 400 - 100 = 300, and Stretch 0 keeps the thumb at 20 pixels,
// so that 75 maps to 75 / 300 × 280 = 70.
TEST(Scrollbar, PositionIsClampedToTheScrollableRange)
{
    struct Case {
        float total;
        float page;
        float value;
        float position;
        int thumb;
    };
    const Case cases[] = {
        { 400.f, 100.f, 500.f, 300.f, 280 }, // unstretched thumb: 280 pixels of travel
        { 400.f, 100.f, -10.f, 0.f, 0 },
        { 400.f, 100.f, 75.f, 75.f, 70 },
        // Content smaller than a page, or exactly a page, has nothing to scroll.
        { 50.f, 100.f, 30.f, 0.f, 0 },
        { 50.f, 100.f, -30.f, 0.f, 0 },
        { 100.f, 100.f, 10.f, 0.f, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.page << " " << c.value);
        ControlHarness h;
        auto [bar, thumb, inc, dec] = loadBar(h, " Stretch 0\n");
        ASSERT_NE(bar, nullptr);
        bar->SetPageSize(c.page);
        bar->SetTotalSize(c.total);
        bar->SetPosition(1.f); // start from a non-zero position where there is a range
        bar->SetPosition(c.value);
        EXPECT_FLOAT_EQ(bar->GetPosition(), c.position);
        // With a total of 50 and a page of 100 the plain difference is -50. Clamping to that as
        // the upper limit could produce a negative position.
        EXPECT_GE(bar->GetPosition(), 0.f);
        EXPECT_EQ(thumbY(thumb), c.thumb);
    }
}

// Three ways to show that there is nothing to scroll: AutoHide hides the bar itself, a stretched
// thumb fills the full 300 pixels, and a fixed thumb is hidden with both buttons disabled.
TEST(Scrollbar, ContentThatFitsHidesTheBarOrFillsOrHidesTheThumb)
{
    struct Case {
        const char* extra;
        bool barVisible;
        bool thumbVisible;
        int thumbLength;
        bool buttonsEnabled;
    };
    const Case cases[] = {
        { " AutoHide 1\n", false, true, 20, true },
        { "", true, true, 300, true },
        { " Stretch 0\n", true, false, 20, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        ControlHarness h;
        auto [bar, thumb, inc, dec] = loadBar(h, c.extra);
        ASSERT_NE(bar, nullptr);
        bar->SetPageSize(100.f);
        bar->SetTotalSize(50.f);
        // In the first row the thumb reports visible inside a hidden bar, so the calls with true
        // tell each widget's own state apart from its parent's.
        EXPECT_EQ(bar->IsVisible(true), c.barVisible);
        EXPECT_EQ(thumb->IsVisible(true), c.thumbVisible);
        EXPECT_EQ(thumb->GetHeight(), c.thumbLength);
        EXPECT_EQ(inc->IsEnabled(true), c.buttonsEnabled);
        EXPECT_EQ(dec->IsEnabled(true), c.buttonsEnabled);

        // More content than a page brings everything back.
        bar->SetTotalSize(400.f);
        EXPECT_TRUE(bar->IsVisible(true));
        EXPECT_TRUE(thumb->IsVisible(true));
        EXPECT_TRUE(inc->IsEnabled(true));
        EXPECT_TRUE(dec->IsEnabled(true));
    }
}

// The reverse mapping of the position tests: the thumb's pixel offset is scaled up to the range,
// and one PositionChanged comes with each move that shifts the thumb.
TEST(Scrollbar, DraggingMapsTheThumbOntoTheRange)
{
    ControlHarness h;
    auto [bar, thumb, inc, dec] = loadBar(h);
    ASSERT_NE(bar, nullptr);
    bar->SetPageSize(100.f);
    bar->SetTotalSize(400.f); // thumb 75 long on a 300-pixel bar: 225 pixels of travel
    EventCounter started(*bar, "ThumbTrackStarted");
    EventCounter finished(*bar, "ThumbTrackFinished");
    EventCounter changed(*bar, "PositionChanged");

    h.press(10, 110);
    EXPECT_TRUE(bar->IsDragging());
    h.moveTo(10, 155);
    EXPECT_EQ(thumbY(thumb), 45);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 60.f); // 300 × 45 / 225
    // Far below the bar's end the thumb stops at its last pixel of travel, which has to give
    // exactly the largest position.
    h.moveTo(10, 600);
    EXPECT_EQ(thumbY(thumb), 225);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 300.f);
    h.release();
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(finished.count, 1);
    // One for each of the two moves; neither the press nor the release adds another.
    EXPECT_EQ(changed.count, 2);

    // A wheel over the bar leaves it where it is: the widgets that own scroll bars wheel them.
    h.now.wheel = 120;
    h.moveTo(10, 350);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 300.f);
}

} // namespace
