/*
 * Drives the GUI server frame by frame and checks which events reach which widgets, and in what
 * order. A test changes the input snapshot in the harness, steps a frame, and compares the lines
 * logged by the probe widgets. The snapshot persists between steps, so a button or key stays held
 * until a test changes it. The log is shared too and is emptied on each read, so an expectation
 * covers only what happened since the previous read. The fixture starts each test with the same
 * layout, the mouse over nothing and the lock keys in a known state.
 */
#include "gui/a_guiserver.h"

#include "gui_fixture.h"
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>

using vexo_test::GuiHarness;
using vexo_test::ProbeWidget;
using Lines = std::vector<std::string>;

namespace {

// The button values are bit masks for the input snapshot, while events report an index: mask 1 is
// logged as button 0 and mask 2 as button 1. Key values are scancodes and are logged in decimal,
// so 0x1D appears as 29.
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kRightButton = 2;
constexpr uint8_t kScancodeA = 30;
constexpr uint8_t kKeyF1 = 59;
constexpr uint8_t kCtrl = 0x1D;
constexpr uint8_t kShift = 0x2A;

// Panel (0,0 400x300) holds Button (10,10 100x50) and Edit (10,100 100x50); Other lies apart.
const char* const kLayout = R"(probe Panel
{
    AreaRect 0 0 400 300
    probe Button
    {
        AreaRect 10 10 100 50
        Hotkey ctrl|f1
    }
    probe Edit
    {
        AreaRect 10 100 100 50
    }
}
probe Other
{
    AreaRect 500 0 100 100
}
)";

// The probe lines logged since the last call, leaving MouseMove lines out unless asked for.
Lines taken(bool withMoves = false)
{
    Lines lines;
    for (const std::string& line : vexo_test::probeLog())
        if (withMoves || line.find("MouseMove") == std::string::npos)
            lines.push_back(line);
    // The whole log goes, including any MouseMove lines left out of the result, so a later call
    // with moves does not bring them back.
    vexo_test::probeLog().clear();
    return lines;
}

// Sets the lock key states for one scope and puts the earlier ones back at its end, even when an
// assertion leaves the test early. Guards can be nested, since they are undone in reverse order.
class LockKeys {
public:
    // The initializer must read the old state before the body overwrites it.
    explicit LockKeys(const platform::keyboard::ToggleState& state)
        : m_saved(platform::keyboard::toggleState())
    {
        platform::keyboard::setToggleState(state);
    }
    ~LockKeys() { platform::keyboard::setToggleState(m_saved); }

private:
    platform::keyboard::ToggleState m_saved;
};

// The layout has to be loaded before Edit can be looked up, and the last step of the setup throws
// away whatever the setup itself logged.
struct InputTest : ::testing::Test {
    void SetUp() override
    {
        h.load(kLayout);
        h.probe("Edit")->focusable = true;
        h.moveTo(700, 700); // over nothing
        taken(true);
    }
    // Takes the full set of buttons held in the next frame, not a change: press(0) lets everything
    // go.
    void press(uint8_t buttons)
    {
        h.now.buttons = buttons;
        h.step();
    }
    // Like press, this replaces the whole set, so a key missing from the list counts as released.
    void keys(std::vector<uint8_t> down)
    {
        h.now.keys = std::move(down);
        h.step();
    }

    // Declared before the harness, so it is constructed first and destroyed last, and the harness
    // lives entirely under the default toggle state.
    LockKeys locks{platform::keyboard::ToggleState{}};
    GuiHarness h;
};

} // namespace

TEST_F(InputTest, HoverChainSendsEnterAndLeaveOnlyWhereTheChainsDiffer)
{
    // Both widgets are entered, the parent first, but only the innermost one gets the MouseMove.
    h.moveTo(20, 20);
    EXPECT_EQ(taken(true), (Lines{"Panel MouseEnter", "Button MouseEnter", "Button MouseMove"}));
    EXPECT_EQ(h.server->GetMouseOverWidget(), h.find("Button"));
    EXPECT_TRUE(h.find("Button")->IsHovered());

    // Panel is in the old chain and the new one, so it gets no second MouseEnter.
    h.moveTo(200, 200); // from the child to its own parent
    EXPECT_EQ(taken(true), (Lines{"Button MouseLeave", "Panel MouseMove"}));

    h.moveTo(20, 110);
    EXPECT_EQ(taken(), (Lines{"Edit MouseEnter"}));

    h.moveTo(550, 50);
    EXPECT_EQ(taken(), (Lines{"Panel MouseLeave", "Edit MouseLeave", "Other MouseEnter"})); // outermost first

    h.moveTo(550, 50); // no movement: no MouseMove
    EXPECT_EQ(taken(true), Lines{});

    h.moveTo(900, 700);
    EXPECT_EQ(taken(), (Lines{"Other MouseLeave"}));
    EXPECT_EQ(h.server->GetMouseOverWidget(), nullptr);
}

TEST_F(InputTest, DisabledWidgetOnTopHidesTheOneBeneath)
{
    // Passing false adds Cover to the loaded layout instead of replacing it; Panel is still looked
    // up further down.
    h.load("probe Cover\n{\n    AreaRect 0 0 200 200\n    Enabled 0\n}\n", "cover.agui", false);
    h.moveTo(20, 20);
    EXPECT_EQ(h.server->GetMouseOverWidget(), nullptr);
    EXPECT_EQ(taken(), Lines{});
    press(kLeftButton);
    EXPECT_EQ(taken(), Lines{});

    // Under a disabled parent nothing is hovered either.
    press(0);
    // With Cover hidden, only the disabled Panel can be what keeps Button from being hovered.
    h.find("Cover")->SetVisible(false);
    h.find("Panel")->SetEnabled(false);
    h.moveTo(21, 21);
    EXPECT_EQ(h.server->GetMouseOverWidget(), nullptr);
}

TEST_F(InputTest, PressMoveOffAndReleaseGivesNoClick)
{
    h.moveTo(20, 20);
    taken();
    press(kLeftButton);
    h.moveTo(300, 250); // off the button, still held: the button keeps the hover and the drag
    press(0); // the hover is looked for again in the release frame, after the MouseUp
    EXPECT_EQ(taken(true),
        (Lines{"Button MouseDown 0", "Button MouseMove", "Button MouseUp 0", "Button MouseLeave"}));
    // Positions are relative to the widget and are not clamped to its 100x50 area: 300 - 10 = 290
    // and 250 - 10 = 240.
    EXPECT_EQ(h.probe("Button")->lastMouse.x, 290);
    EXPECT_EQ(h.probe("Button")->lastMouse.y, 240);

    // The counterpart: press and release both over the button do give a Click, after the MouseUp.
    h.moveTo(20, 20);
    taken();
    press(kLeftButton);
    press(0);
    EXPECT_EQ(taken(), (Lines{"Button MouseDown 0", "Button MouseUp 0", "Button Click"}));
}

TEST_F(InputTest, OnlyOneMouseButtonIsTrackedAtATime)
{
    h.moveTo(20, 20);
    taken();
    press(kLeftButton);
    press(kLeftButton | kRightButton); // the right button while the left is held: nothing
    EXPECT_EQ(taken(), (Lines{"Button MouseDown 0"}));
    press(kRightButton); // left let go: MouseUp now, the right button on the next frame
    EXPECT_EQ(taken(), (Lines{"Button MouseUp 0", "Button Click"}));
    // Nothing changes in the input; the right button is still held and is only now picked up.
    h.step();
    EXPECT_EQ(taken(), (Lines{"Button MouseDown 1"}));
    EXPECT_EQ(h.server->GetPressedButton(), 1);
    press(0);
    // The right button's release over the same widget gives no Click.
    EXPECT_EQ(taken(), (Lines{"Button MouseUp 1"}));
    EXPECT_EQ(h.server->GetPressedButton(), GUI::Server::kNoButton);
}

TEST_F(InputTest, MouseArgumentsCarryPositionMovementModifiersAndWheel)
{
    h.moveTo(20, 20);
    taken(true);
    h.now.keys = {kShift};
    h.now.x = 25;
    h.now.y = 17;
    h.now.wheel = 240;
    // Movement, wheel and Shift all arrive in one frame, and the move is reported before the
    // wheel.
    h.step();
    EXPECT_EQ(taken(true), (Lines{"Button MouseMove", "Button MouseWheel"}));
    const GUI::MouseEventArgs& args = h.probe("Button")->lastMouse;
    // Worked through for Button at (10,10) and a move from (20,20) to (25,17): the position is
    // (15,7), the movement (5,-3), and a wheel of 240 counts as two notches of 120.
    EXPECT_EQ(args.x, 15);
    EXPECT_EQ(args.y, 7);
    EXPECT_EQ(args.dx, 5);
    EXPECT_EQ(args.dy, -3);
    EXPECT_FLOAT_EQ(args.wheel, 2.f);
    EXPECT_EQ(args.modifiers, GUI::kModShift);
    EXPECT_EQ(args.button, GUI::Server::kNoButton);
    EXPECT_EQ(args.window, h.find("Button"));
}

TEST_F(InputTest, FocusMovesOnPressAndIsRefusedByWidgetsThatCannotTakeIt)
{
    h.moveTo(20, 110);
    // Focus changes on the press, right after the MouseDown, and does not wait for the release or
    // the Click.
    press(kLeftButton);
    press(0);
    EXPECT_EQ(h.server->GetFocus(), h.find("Edit"));
    EXPECT_TRUE(h.find("Edit")->IsFocused());
    EXPECT_EQ(taken(), (Lines{"Panel MouseEnter", "Edit MouseEnter", "Edit MouseDown 0", "Edit FocusGain", "Edit MouseUp 0",
                           "Edit Click"}));

    h.moveTo(20, 20);
    press(kLeftButton);
    press(0);
    EXPECT_EQ(h.server->GetFocus(), h.find("Edit")); // the button cannot take it
    taken();

    h.server->SetFocus(h.find("Edit")); // again: both events repeat
    EXPECT_EQ(taken(), (Lines{"Edit FocusLost", "Edit FocusGain"}));
    h.server->SetFocus(nullptr);
    EXPECT_EQ(taken(), (Lines{"Edit FocusLost"}));
    EXPECT_FALSE(h.find("Edit")->IsFocused());
}

TEST_F(InputTest, TheFocusWidgetGetsTheCharactersOfThePlayersLayout)
{
    // A German keyboard: the key at the US Y place types z, the Q key with AltGr @; the keys that
    // act type nothing and stay keys.
    constexpr uint8_t kKeyY = 0x15;
    constexpr uint8_t kKeyQ = 0x10;
    constexpr uint8_t kAltGr = 0xB8;
    constexpr uint8_t kReturn = 0x1C;
    h.server->SetFocus(h.find("Edit"));
    // Maps a scancode to the character it types; 0 marks a key that types nothing.
    h.now.texts = {{kKeyY, U'z'}, {kKeyQ, U'@'}, {kAltGr, 0}, {kReturn, 0}};
    taken();
    std::vector<std::pair<int, wchar_t>> typed;
    // Each inner list is one frame's held keys, and an empty list releases them all.
    for (const std::vector<uint8_t>& down : std::vector<std::vector<uint8_t>>{
             {kKeyY}, {}, {kAltGr}, {kAltGr, kKeyQ}, {}, {kReturn}, {}}) {
        keys(down);
        const GUI::KeybEventArgs& last = h.probe("Edit")->lastKey;
        // The probe keeps its last key event between frames, so an entry is added only when the
        // scancode changes. The second AltGr entry comes from the frame that releases both keys,
        // whose last event is AltGr's KeyUp.
        if (typed.empty() || typed.back().first != last.scancode)
            typed.emplace_back(last.scancode, last.character);
    }
    EXPECT_EQ(typed,
        (std::vector<std::pair<int, wchar_t>>{
            {kKeyY, L'z'}, {kAltGr, 0}, {kKeyQ, L'@'}, {kAltGr, 0}, {kReturn, 0}}));

    // Held past the delay, the repeats type the press's character again.
    keys({kKeyY});
    taken();
    for (int i = 0; i < 30; ++i)
        keys({kKeyY});
    const Lines repeats = taken();
    ASSERT_FALSE(repeats.empty());
    // The press itself was already taken, so this first line is a repeat; 21 is 0x15 in decimal.
    EXPECT_EQ(repeats.front(), "Edit KeyDown 21");
    EXPECT_EQ(h.probe("Edit")->lastKey.character, L'z');
}

TEST_F(InputTest, KeysGoToTheFocusWidgetWithTheirCharacters)
{
    h.server->SetFocus(h.find("Edit"));
    taken();
    keys({kShift});
    keys({kShift, kScancodeA});
    EXPECT_EQ(h.probe("Edit")->lastKey.character, 'A');
    EXPECT_EQ(h.probe("Edit")->lastKey.modifiers, GUI::kModShift);
    // The keys are let go in separate frames, which fixes the order of the two KeyUp lines.
    keys({kShift});
    keys({});
    EXPECT_EQ(taken(), (Lines{"Edit KeyDown 42", "Edit KeyDown 30", "Edit KeyUp 30", "Edit KeyUp 42"}));

    // A disabled focus widget gets nothing.
    h.find("Edit")->SetEnabled(false);
    keys({kScancodeA});
    keys({});
    EXPECT_EQ(taken(), Lines{});
}

TEST_F(InputTest, KeysPressedUnderAHeldMouseButtonCountAfterItsRelease)
{
    h.server->SetFocus(h.find("Edit"));
    h.moveTo(20, 110);
    taken();
    press(kLeftButton);
    // Drops the MouseDown and the focus events of this press, so the empty log below speaks for
    // the keys alone.
    taken();
    keys({kScancodeA});
    keys({kScancodeA});
    EXPECT_EQ(taken(), Lines{});
    press(0); // the release frame already sees the key as a new press
    // Within a frame the mouse release is handled before the keys, so the KeyDown comes last.
    EXPECT_EQ(taken(), (Lines{"Edit MouseUp 0", "Edit Click", "Edit KeyDown 30"}));
}

TEST_F(InputTest, HotkeysClickAndSuppressTheKeyDown)
{
    h.server->SetFocus(h.find("Edit"));
    taken();
    keys({kCtrl});
    keys({kCtrl, kKeyF1});
    // The hotkey works although Edit has the focus, and F1 leaves no KeyDown 59. Ctrl was pressed
    // alone a frame earlier and is reported as usual.
    EXPECT_EQ(taken(), (Lines{"Edit KeyDown 29", "Button Click"}));
    keys({kCtrl});
    // Only the KeyDown is swallowed; the focus widget still sees the KeyUp.
    EXPECT_EQ(taken(), (Lines{"Edit KeyUp 59"}));
    keys({});
    taken();

    {
        // A lock key that is on must not spoil the match. Both keys also go down in a single frame
        // here, and that still counts as the hotkey.
        LockKeys caps({true, false, false});
        keys({kCtrl, kKeyF1});
        EXPECT_EQ(taken(), (Lines{"Edit KeyDown 29", "Button Click"}));
        keys({});
        taken();
    }

    // Shift, ctrl and alt must match exactly, so the extra Shift turns F1 back into an ordinary
    // key for the focus widget.
    keys({kCtrl, kShift, kKeyF1}); // shift too: not the hotkey
    const Lines lines = taken();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Button Click"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Edit KeyDown 59"), 1);
}

TEST_F(InputTest, HeldKeyRepeatsAfterTheDelayAtTheRate)
{
    h.server->SetFocus(h.find("Edit"));
    taken();
    // Frames of 13 ms: the repeat after 0.3 s, then about every 0.05 s, never two in a frame.
    const float dt = 0.013f;
    h.now.keys = {kScancodeA};
    std::vector<float> downs;
    float t = 0.f;
    // 77 frames of 0.013 s make 1.001 s. The recorded time is that of the frame's start, so the
    // press is noted at 0.
    for (int frame = 0; frame < 77; ++frame, t += dt) {
        h.step(dt);
        for (const std::string& line : taken())
            if (line == "Edit KeyDown 30")
                downs.push_back(t);
    }
    ASSERT_GE(downs.size(), 3u);
    EXPECT_FLOAT_EQ(downs[0], 0.f);
    // Adding dt gives the end of the frame. Frame 22 ends at 0.299 s and is too early; frames 23
    // and 24, starting at 0.299 s and 0.312 s, both pass.
    EXPECT_GE(downs[1] + dt, 0.3f);
    EXPECT_LT(downs[1], 0.3f + dt);
    // Gaps are whole frames, so the bounds of 0.037 s and 0.063 s admit three frames (0.039 s) or
    // four (0.052 s).
    for (size_t i = 2; i < downs.size(); ++i) {
        EXPECT_GT(downs[i] - downs[i - 1], 0.05f - dt);
        EXPECT_LT(downs[i] - downs[i - 1], 0.05f + dt);
    }
    // 1 s: the press, the first repeat near 0.3 s and about 14 more.
    EXPECT_NEAR(static_cast<int>(downs.size()), 16, 1);

    // With long frames the rate is capped at one repeat per frame.
    h.now.keys = {};
    // A frame without the key is needed, or the next one would carry on the old hold instead of
    // starting a new press.
    h.step();
    taken();
    h.now.keys = {kScancodeA};
    int repeats = 0;
    for (int frame = 0; frame < 10; ++frame) {
        h.step(0.07f);
        for (const std::string& line : taken())
            repeats += line == "Edit KeyDown 30";
    }
    EXPECT_EQ(repeats, 1 + 6); // the press; 0.35 s reaches the delay at frame 5, then every frame
}

TEST_F(InputTest, MouseAutoRepeatOnlyInsideWidgetsThatAskForIt)
{
    h.load("probe Spin\n{\n    AreaRect 600 400 50 50\n    MouseAutoRepeat 1\n}\n", "spin.agui", false);
    h.moveTo(610, 410);
    taken();
    // No step is taken here, so the MouseDown falls in the first frame counted by the lambda.
    h.now.buttons = kLeftButton;
    // Runs the given number of 0.07 s frames and counts Spin's MouseDown lines, emptying the log
    // after each frame.
    auto downsOver = [&](int frames) {
        int downs = 0;
        for (int i = 0; i < frames; ++i) {
            h.step(0.07f);
            for (const std::string& line : taken())
                downs += line == "Spin MouseDown 0";
        }
        return downs;
    };
    // The same timing as for keys: the press, then the delay reached at 5 x 0.07 = 0.35 s, and one
    // repeat in each of frames 5 to 10.
    EXPECT_EQ(downsOver(10), 1 + 6);
    h.moveTo(900, 700, 0.07f); // outside: the widget keeps the hover but no repeats
    taken();
    EXPECT_EQ(downsOver(5), 0);
    // The release must be seen before the next part, because a press that is still held belongs to
    // Spin and Button would get no MouseDown.
    h.now.buttons = 0;
    h.step();

    // The button has no auto-repeat: one MouseDown however long it is held.
    h.moveTo(20, 20);
    taken();
    h.now.buttons = kLeftButton;
    int downs = 0;
    for (int i = 0; i < 10; ++i) {
        h.step(0.07f);
        for (const std::string& line : taken())
            downs += line == "Button MouseDown 0";
    }
    EXPECT_EQ(downs, 1);
}

TEST_F(InputTest, MultiClickCountsPressesInsideTheClickTime)
{
    h.find("Button")->Set("MultiClick", "1");
    h.find("Button")->EndFillProperties();
    h.moveTo(20, 20);
    taken();
    for (int i = 0; i < 3; ++i) {
        press(kLeftButton);
        press(0);
    }
    // The first press gives its Click on release. The second and third give DoubleClick and
    // TripleClick already on the press, after the MouseDown, and no Click follows their MouseUp.
    EXPECT_EQ(taken(), (Lines{"Button MouseDown 0", "Button MouseUp 0", "Button Click",
                           "Button MouseDown 0", "Button DoubleClick", "Button MouseUp 0",
                           "Button MouseDown 0", "Button TripleClick", "Button MouseUp 0"}));
    // Moving between presses starts a new series.
    h.moveTo(21, 21);
    // One pixel is enough, even inside the same widget: this quick fourth press counts as a first
    // one again.
    press(kLeftButton);
    press(0);
    EXPECT_EQ(taken(), (Lines{"Button MouseDown 0", "Button MouseUp 0", "Button Click"}));
}

TEST_F(InputTest, ModalWidgetBlocksMouseAndHotkeysBelowIt)
{
    h.load("probe Dialog\n{\n    AreaRect 600 400 100 100\n    Modal 1\n    probe Inside\n    {\n"
           "        AreaRect 10 10 20 20\n    }\n}\n",
        "modal.agui", false);
    // Dialog covers 600 to 700 across and is nowhere near this point; being modal is what keeps
    // Button from being hovered.
    h.moveTo(20, 20);
    EXPECT_EQ(h.server->GetMouseOverWidget(), nullptr);
    keys({kCtrl, kKeyF1});
    EXPECT_EQ(taken(), Lines{});
    keys({});
    // Children of the modal widget stay reachable: Inside spans (610,410) to (630,430).
    h.moveTo(615, 415);
    EXPECT_EQ(h.server->GetMouseOverWidget(), h.find("Inside"));

    // Hiding the modal widget is enough to lift the block.
    h.find("Dialog")->SetVisible(false);
    h.moveTo(20, 20);
    EXPECT_EQ(h.server->GetMouseOverWidget(), h.find("Button"));
}

TEST_F(InputTest, DeletedAndReinitialisedWidgetsAreForgotten)
{
    h.moveTo(20, 110);
    press(kLeftButton);
    press(0);
    ASSERT_EQ(h.server->GetFocus(), h.find("Edit"));
    // The widgets survive this call, as Edit is still found afterwards, but the server drops its
    // focus and hover and Edit loses its own focused flag.
    h.server->InitWidgets();
    EXPECT_EQ(h.server->GetFocus(), nullptr);
    EXPECT_EQ(h.server->GetMouseOverWidget(), nullptr);
    EXPECT_FALSE(h.find("Edit")->IsFocused());

    auto* extra = new ProbeWidget("Extra");
    extra->SetArea(aRect{600, 600, 50, 50});
    h.server->GetRoot()->AddChild(extra);
    h.moveTo(610, 610);
    EXPECT_EQ(h.server->GetMouseOverWidget(), extra);
    // Deleted directly while it is hovered and still a child of the root, so the deletion itself
    // has to undo both links.
    delete extra;
    // Checked before any further step: the hover must be gone at once and not only after the next
    // frame.
    EXPECT_EQ(h.server->GetMouseOverWidget(), nullptr);
    h.moveTo(611, 611); // nothing left to reach the deleted widget
    EXPECT_EQ(h.server->GetMouseOverWidget(), nullptr);
}

TEST(GuiKeyboard, ScanCodeToChar)
{
    using GUI::Server;
    const int caps = GUI::kModCapsLock;
    const int shift = GUI::kModShift;
    // Caps Lock affects letters only and cancels out with Shift: key 30 with both gives 'a', while
    // key 2 with Caps Lock stays '1'. Ctrl and Num Lock change nothing. Keys that type nothing,
    // and codes outside 0 to 255, give 0.
    const struct {
        int key;
        int modifiers;
        char expected;
    } cases[] = {
        {30, 0, 'a'}, {30, shift, 'A'}, {30, caps, 'A'}, {30, caps | shift, 'a'},
        {2, 0, '1'}, {2, caps, '1'}, {2, shift, '!'}, {2, caps | shift, '!'},
        {3, shift, '@'}, {41, 0, '`'}, {41, shift, '~'}, {43, 0, '\\'}, {43, shift, '|'},
        {40, shift, '"'}, {53, shift, '?'}, {57, 0, ' '}, {57, shift, 0},
        {50, GUI::kModCtrl | GUI::kModNumLock, 'm'},
        {28, 0, 0}, {15, 0, 0}, {14, 0, 0}, {59, 0, 0}, {0x4F, 0, 0}, {0x37, 0, 0}, {0, 0, 0},
        {-1, 0, 0}, {256, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Server::ScanCodeToChar(c.key, c.modifiers), c.expected)
            << "key " << c.key << " modifiers " << c.modifiers;

    // Every printable character comes from exactly one key and shift state.
    std::vector<int> seen(128, 0);
    // Tries each key with and without Shift; a result of 0 means no character and is not counted.
    for (int key = 0; key < 256; ++key)
        for (int mods : {0, shift})
            if (const char ch = Server::ScanCodeToChar(key, mods))
                ++seen[static_cast<unsigned char>(ch)];
    // Space passes the exactly-once check because Shift with key 57 gives 0, as the table above
    // requires.
    for (int ch = 32; ch <= 126; ++ch)
        EXPECT_EQ(seen[ch], 1) << "character " << ch;
}

TEST_F(InputTest, ModifierFlagsFromKeysAndToggleStates)
{
    // Replaces the fixture's lock state for this test and is undone before the fixture's own
    // guard.
    LockKeys locks2({true, true, true});
    // These are the right-hand Shift, Ctrl and Alt keys. With the three lock states on, all six
    // flags are set, and together they make 63.
    keys({0x36, 0x9D, 0xB8});
    EXPECT_EQ(h.server->GetModifierFlags(), 63);
    keys({});
    // Releasing the keys clears the three held modifiers, while the lock flags follow the toggle
    // state and stay.
    EXPECT_EQ(h.server->GetModifierFlags(), GUI::kModCapsLock | GUI::kModScrollLock | GUI::kModNumLock);
}
