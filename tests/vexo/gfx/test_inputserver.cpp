#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frame_harness.h"
#include "gfx/a_anim.h"
#include "gfx/a_sprite.h"
#include "kernel/a_keys.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/window.h"

using vexo_test::FrameHarness;
using Frame = vexo_test::ScriptedDevices::Frame;

namespace {

constexpr uint8_t kSpace = 57;
constexpr uint8_t kLeft = 1;

// Runs one Update per scripted frame and records what the probe reads after each.
template <class Probe>
auto run(FrameHarness& h, const std::vector<Frame>& frames, Probe probe)
{
    h.script(frames);
    std::vector<decltype(probe())> seen;
    for (size_t i = 0; i < frames.size(); ++i) {
        h.input->Update();
        seen.push_back(probe());
    }
    return seen;
}

} // namespace

TEST(InputServer, StepTable)
{
    const struct {
        int32_t from;
        bool down;
        int32_t to;
    } cases[] = {
        {INPUT_UP, true, INPUT_PRESSED}, {INPUT_RELEASED, true, INPUT_PRESSED},
        {INPUT_PRESSED, true, INPUT_HELD}, {INPUT_HELD, true, INPUT_HELD},
        {INPUT_UP, false, INPUT_UP}, {INPUT_RELEASED, false, INPUT_UP},
        {INPUT_PRESSED, false, INPUT_RELEASED}, {INPUT_HELD, false, INPUT_RELEASED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a_stepInputState(c.from, c.down), c.to) << c.from << (c.down ? " down" : " up");
}

TEST(InputServer, KeyHeldThreeFramesThenLetGo)
{
    FrameHarness h;
    const auto states = run(h, {{{kSpace}}, {{kSpace}}, {{kSpace}}, {}, {}},
        [&] { return h.input->GetKeyState(kSpace); });
    EXPECT_EQ(states, (std::vector<int32_t>{2, 3, 3, 1, 0}));

    const auto pressed = run(h, {{}, {{kSpace}}, {{kSpace}}},
        [&] { return h.input->AnyKeyPressed() && h.input->IsKeyDown(kSpace); });
    EXPECT_EQ(pressed, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(h.input->GetKeyState(-1), 0);
    EXPECT_EQ(h.input->GetKeyState(256), 0);
}

TEST(InputServer, StatesFreezeWhileInactive)
{
    FrameHarness h;
    run(h, {{{kSpace}}}, [&] { return 0; });
    platform::WindowEvent e;
    e.message = platform::WindowMessage::Deactivate;
    h.app.WindowProc(e);
    const auto states = run(h, {{}, {}}, [&] { return h.input->GetKeyState(kSpace); });
    EXPECT_EQ(states, (std::vector<int32_t>{2, 2}));
}

namespace {

// The window's pump, as the main loop runs it before a frame: every event queued is taken.
void pump(FrameHarness& h)
{
    platform::WindowEvent e;
    while (h.graph->getWindow()->pollEvent(e)) {
    }
}

// Events the desktop sends between two frames, pumped when the batch ends.
struct Batch {
    FrameHarness& h;
    ~Batch() { pump(h); }
    void click(int button, int x, int y) const
    {
        EXPECT_TRUE(platform::test_hooks::pushMouseButton(*h.graph->getWindow(), button, true, x, y));
        EXPECT_TRUE(
            platform::test_hooks::pushMouseButton(*h.graph->getWindow(), button, false, x, y));
    }
};

// An input server on the platform's devices, its pointer resting at (50, 60) and the pump drained.
void restOnPlatform(FrameHarness& h)
{
    h.input->SetDevices(nullptr);
    h.graph->getWindow()->warpMouse(50, 60);
    pump(h);
    platform::input::clearPending();
    h.input->Update();
}

} // namespace

TEST(InputServer, InstantClicksFromThePumpRegisterOnceEach)
{
    const struct {
        const char* name;
        int clicks;
        std::vector<int32_t> left;
        std::vector<bool> doubleClicked;
    } cases[] = {
        {"one click", 1, {2, 1, 0, 0}, {false, false, false, false}},
        // Two clicks at one point before a frame are a double click.
        {"two clicks", 2, {2, 1, 2, 1, 0}, {false, false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameHarness h;
        restOnPlatform(h);
        {
            const Batch batch{h};
            for (int i = 0; i < c.clicks; ++i)
                batch.click(0, 50, 60);
        }
        std::vector<int32_t> left;
        std::vector<bool> doubleClicked;
        for (size_t i = 0; i < c.left.size(); ++i) {
            h.input->Update();
            left.push_back(h.input->GetMouseButtonState(0));
            doubleClicked.push_back(h.input->IsDoubleClicked(0));
            EXPECT_EQ(h.input->GetMouseButtonState(1), INPUT_UP);
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(doubleClicked, c.doubleClicked);
    }
}

TEST(InputServer, InstantClickAwayFromThePointerLandsAtItsPoint)
{
    // Moved, clicked and moved on before a frame: the pointer is at the click's point for a frame
    // before the press, as for a click made there, and stays there for the release.
    FrameHarness h;
    restOnPlatform(h);
    {
        const Batch batch{h};
        batch.click(1, 300, 200);
        h.graph->getWindow()->warpMouse(400, 500);
    }
    std::vector<int32_t> right;
    std::vector<std::pair<int32_t, int32_t>> at;
    for (int i = 0; i < 4; ++i) {
        h.input->Update();
        right.push_back(h.input->GetMouseButtonState(1));
        int32_t x = 0;
        int32_t y = 0;
        h.input->GetMousePos(x, y);
        at.emplace_back(x, y);
    }
    EXPECT_EQ(right, (std::vector<int32_t>{0, 2, 1, 0}));
    EXPECT_EQ(at,
        (std::vector<std::pair<int32_t, int32_t>>{{300, 200}, {300, 200}, {300, 200}, {400, 500}}));
}

TEST(InputServer, PressOutsideBackBufferIsNotCountedButReleaseIs)
{
    FrameHarness h;
    // The cursor position a button sees is the one of the previous update.
    const auto outside = run(h,
        {{{}, -5, 100, 0}, {{}, -5, 100, kLeft}, {{}, 1030, 100, kLeft}, {{}, 1030, 100, 0}},
        [&] { return h.input->GetMouseButtonState(0); });
    EXPECT_EQ(outside, (std::vector<int32_t>{0, 0, 0, 0}));

    const auto releasedOutside = run(h,
        {{{}, 10, 10, 0}, {{}, 10, 10, kLeft}, {{}, 2000, 10, kLeft}, {{}, 2000, 10, 0}},
        [&] { return h.input->GetMouseButtonState(0); });
    EXPECT_EQ(releasedOutside, (std::vector<int32_t>{0, 2, 3, 1}));

    int32_t x = 0;
    int32_t y = 0;
    h.input->GetMousePos(x, y);
    EXPECT_EQ(x, 2000);
    EXPECT_EQ(y, 10);
}

TEST(InputServer, DoubleClickFlagsExactlyOneFrame)
{
    FrameHarness h;
    const Frame up{{}, 50, 60, 0};
    const Frame down{{}, 50, 60, kLeft};
    const auto flags = run(h, {up, down, up, down, down, up},
        [&] { return h.input->IsDoubleClicked(0); });
    EXPECT_EQ(flags, (std::vector<bool>{false, false, false, true, false, false}));

    // The same with the cursor one pixel off before the second press: no double click.
    FrameHarness moved;
    const auto noFlags = run(moved, {up, down, up, Frame{{}, 51, 60, 0}, Frame{{}, 51, 60, kLeft}},
        [&] { return moved.input->IsDoubleClicked(0); });
    EXPECT_EQ(noFlags, (std::vector<bool>(5, false)));

    // Other buttons keep their own records.
    EXPECT_FALSE(h.input->IsDoubleClicked(1));
    EXPECT_FALSE(h.input->IsDoubleClicked(7));
}

TEST(InputServer, DoubleClickNeedsSecondPressWithinTheLimit)
{
    FrameHarness h;
    const Frame up{{}, 50, 60, 0};
    const Frame down{{}, 50, 60, kLeft};
    run(h, {up, down, up}, [] { return 0; });
    platform::clock::sleepMs(aInputServer::kDoubleClickMs + 20);
    const auto flags = run(h, {up, down}, [&] { return h.input->IsDoubleClicked(0); });
    EXPECT_EQ(flags, (std::vector<bool>{false, false}));
}

TEST(InputServer, ResetShowingCursorForgetsButtons)
{
    FrameHarness h;
    run(h, {{{}, 10, 10, 0}, {{}, 10, 10, kLeft}}, [] { return 0; });
    ASSERT_EQ(h.input->GetMouseButtonState(0), INPUT_PRESSED);
    h.input->ShowSystemCursor(false, false);
    EXPECT_FALSE(h.input->IsSystemCursorShown());
    EXPECT_EQ(h.input->GetMouseButtonState(0), INPUT_PRESSED);
    h.input->ShowSystemCursor(true, true);
    EXPECT_TRUE(h.input->IsSystemCursorShown());
    EXPECT_EQ(h.input->GetMouseButtonState(0), INPUT_UP);
}

TEST(InputServer, CursorImageKeptForSameSpriteAndReplacedForAnother)
{
    FrameHarness h;
    aSprite arrow;
    arrow.addFrame(1, nullptr, aRect{0, 0, 16, 16});
    aSprite hand;
    hand.addFrame(1, nullptr, aRect{0, 0, 32, 32});
    hand.addFrame(1, nullptr, aRect{32, 0, 32, 32});

    h.input->SetCursorImage(&arrow, 1, 2);
    aAnim* cursor = h.app.GetCursorAnim();
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->isStopped());
    EXPECT_EQ(cursor->getFrameCount(), 1);

    // The same image with a new hot spot: the same animation, moved hot spot.
    cursor->update(1.f);
    h.input->SetCursorImage(&arrow, 7, 8);
    EXPECT_EQ(h.app.GetCursorAnim(), cursor);
    EXPECT_EQ(h.input->GetHotSpotX(), 7);
    EXPECT_EQ(h.input->GetHotSpotY(), 8);

    // Another image goes into the existing animation, restarted.
    h.input->SetCursorImage(&hand, 0, 0);
    EXPECT_EQ(h.app.GetCursorAnim(), cursor);
    EXPECT_EQ(cursor->getFrameCount(), 2);

    h.input->SetCursorImage(nullptr, 0, 0);
    EXPECT_EQ(h.app.GetCursorAnim(), nullptr);

    h.input->SetCursorImage(&arrow, 0, 0);
    ASSERT_NE(h.app.GetCursorAnim(), nullptr);
    h.input->SetCursorShape(0x7F89);
    EXPECT_EQ(h.app.GetCursorAnim(), nullptr);
    EXPECT_EQ(h.app.GetCursorShape(), 0x7F89u);
    // After a shape the same image counts as new again.
    h.input->SetCursorImage(&arrow, 0, 0);
    EXPECT_NE(h.app.GetCursorAnim(), nullptr);
}

TEST(InputServer, RegistersInApplicationAndLeavesOnDelete)
{
    FrameHarness h;
    EXPECT_EQ(h.app.GetInputServer(), h.input);
    h.input->SetCursorImage(nullptr, 0, 0);
    h.app.DeleteInputServer();
    EXPECT_EQ(h.app.GetInputServer(), nullptr);
    h.app.DeleteInputServer(); // nothing left to delete
}

TEST(InputServer, ModifierFlagsFromEitherSideAndTheLockKeys)
{
    const platform::keyboard::ToggleState saved = platform::keyboard::toggleState();
    platform::keyboard::setToggleState({false, false, false});
    FrameHarness h;
    const struct {
        std::vector<uint8_t> keys;
        int flags;
    } cases[] = {
        {{}, 0},
        {{aKey::kLeftShift}, aKey::kModShift},
        {{aKey::kRightShift}, aKey::kModShift},
        {{aKey::kLeftCtrl}, aKey::kModCtrl},
        {{aKey::kRightCtrl}, aKey::kModCtrl},
        {{aKey::kLeftAlt}, aKey::kModAlt},
        {{aKey::kRightAlt, aKey::kLeftShift}, aKey::kModAlt | aKey::kModShift},
        {{aKey::kA, aKey::kSpace}, 0},
    };
    for (const auto& c : cases) {
        // Pressed and then held: both count as down.
        const auto flags = run(h, {{c.keys}, {c.keys}}, [&] { return h.input->GetModifierFlags(); });
        EXPECT_EQ(flags, (std::vector<int>{c.flags, c.flags})) << c.flags;
    }
    platform::keyboard::setToggleState({.capsLock = true, .numLock = true, .scrollLock = false});
    EXPECT_EQ(h.input->GetModifierFlags(), aKey::kModCapsLock | aKey::kModNumLock);
    platform::keyboard::setToggleState({.capsLock = false, .numLock = false, .scrollLock = true});
    EXPECT_EQ(h.input->GetModifierFlags(), aKey::kModScrollLock);
    platform::keyboard::setToggleState(saved);
}

TEST(InputServer, TypedCharactersFollowTheDesktopsLayout)
{
    // French keys from the pump: the key at the US Q place types a, with Shift A; Return types
    // nothing; a character beyond 16 bits is none the engine keeps.
    FrameHarness h;
    restOnPlatform(h);
    const auto press = [&h](uint8_t key, const char* text) {
        EXPECT_TRUE(platform::test_hooks::pushKey(*h.graph->getWindow(), key, true));
        if (*text) {
            EXPECT_TRUE(platform::test_hooks::pushText(*h.graph->getWindow(), text));
        }
        EXPECT_TRUE(platform::test_hooks::pushKey(*h.graph->getWindow(), key, false));
    };
    {
        const Batch batch{h};
        press(aKey::kQ, "a");
        EXPECT_TRUE(platform::test_hooks::pushKey(*h.graph->getWindow(), aKey::kLeftShift, true));
        press(aKey::kQ, "A");
        EXPECT_TRUE(platform::test_hooks::pushKey(*h.graph->getWindow(), aKey::kLeftShift, false));
        press(aKey::kReturn, "");
        press(aKey::kW, "\xf0\x9f\x98\x80");
    }
    std::vector<std::pair<int32_t, wchar_t>> q;
    std::vector<std::pair<int32_t, wchar_t>> others;
    for (int i = 0; i < 9; ++i) {
        h.input->Update();
        q.emplace_back(h.input->GetKeyState(aKey::kQ), h.input->GetTypedChar(aKey::kQ));
        if (h.input->GetKeyState(aKey::kReturn) == INPUT_PRESSED)
            others.emplace_back(aKey::kReturn, h.input->GetTypedChar(aKey::kReturn));
        if (h.input->GetKeyState(aKey::kW) == INPUT_PRESSED)
            others.emplace_back(aKey::kW, h.input->GetTypedChar(aKey::kW));
    }
    // A press keeps its character until the key's next press, for the repeats of a held key.
    EXPECT_EQ(q,
        (std::vector<std::pair<int32_t, wchar_t>>{{2, L'a'}, {1, L'a'}, {2, L'A'}, {1, L'A'},
            {0, L'A'}, {0, L'A'}, {0, L'A'}, {0, L'A'}, {0, L'A'}}));
    EXPECT_EQ(others,
        (std::vector<std::pair<int32_t, wchar_t>>{{aKey::kReturn, 0}, {aKey::kW, 0}}));

    // A source that does not know the layout types by the key's place, under this frame's Shift.
    const auto typed = run(h, {{{aKey::kQ}}, {{aKey::kLeftShift, aKey::kQ}}, {{aKey::kLeftShift}}},
        [&] { return h.input->GetTypedChar(aKey::kQ); });
    EXPECT_EQ(typed, (std::vector<wchar_t>{L'q', L'Q', L'Q'}));
    EXPECT_EQ(h.input->GetTypedChar(-1), 0);
    EXPECT_EQ(h.input->GetTypedChar(256), 0);
}
