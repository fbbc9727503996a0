/*
 * Drives text edit boxes and their manager with simulated key presses and checks the text, the
 * caret, the handlers, the sounds and the saved bytes that result. Control takes one path: the
 * held keys are set, a frame makes them current, and only then does a box or the manager update
 * from that input. A box keeps its own text and caret and passes the text on to a room item, so
 * several tests look at both sides. Input carries over between frames, so a key has to be let go
 * before it can count as a new press. The record tests build the saved bytes by hand and compare
 * them with what the manager writes back.
 */
#include "Seekplay/Puzzles/EditBox.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/Keyboard.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjText.h"
#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "game/Seekplay/Puzzles/kit_probes.h"
#include "game/Seekplay/Puzzles/record_edits.h"
#include "gfx/a_font.h"
#include "kernel/a_keys.h"
#include "platform/keyboard.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

using kit_test::BytesOf;

constexpr uint8_t kBackspace = aKey::kBackspace, kTab = aKey::kTab, kEnter = aKey::kReturn,
                  kCtrl = aKey::kLeftCtrl, kA = aKey::kA, kB = aKey::kB, kC = aKey::kC,
                  kD = aKey::kD, kShift = aKey::kLeftShift, kSpace = aKey::kSpace,
                  kPad5 = aKey::kPad5, kPadDot = aKey::kPadPeriod, kHome = aKey::kHome,
                  kLeft = aKey::kLeft, kRight = aKey::kRight, kEnd = aKey::kEnd,
                  kDelete = aKey::kDelete;

using CountingHandler = kit_test::HandlerProbe;

class EditBoxTest : public kit_test::KitRoomTest {
protected:
    // One frame with these keys down, then the box edits.
    void Keys(cEditBox& box, std::initializer_list<uint8_t> keys, float dt = 0.01f)
    {
        // The list replaces the whole set of held keys, so an empty one releases everything. The
        // frame has to come between this and the update, or the box would still read the previous
        // frame's keys.
        HoldKeys(keys);
        Frame();
        box.Update(dt, Input());
    }
    // Presses and lets go of the keys.
    void Tap(cEditBox& box, std::initializer_list<uint8_t> keys)
    {
        Keys(box, keys);
        // Without this release frame a second tap of the same key would look like a key still
        // held, not a new press. A tap thus costs two updates of 0.01 s, far below the 0.7 s at
        // which a held key starts to repeat.
        Keys(box, {});
    }
    // Reads the text from the room item, not from the box, so a check on it shows that the box
    // really passed its text on.
    std::wstring Shown(const std::string& item) { return Item(item)->GetText(); }
    void DrawCaret(cEditBox& box)
    {
        // A failed assertion leaves only this helper, before anything is drawn and without an
        // endScene for a scene that never began.
        ASSERT_TRUE(m_server->beginScene());
        box.RenderCaret();
        m_server->endScene();
    }

    cEditBoxManager m_boxes;
};

// --- Keys to characters ------------------------------------------------------------------------

TEST(EditBoxKeys, ScanCodeToCharFollowsTheUsLayoutWithKeypadDigits)
{
    const int shift = GUI::kModShift, caps = GUI::kModCapsLock, ctrl = GUI::kModCtrl,
              alt = GUI::kModAlt, num = GUI::kModNumLock;
    struct Case {
        int key;
        int modifiers;
        char expected;
    };
    // An expected 0 means the key gives no character. Shift and Caps Lock cancel each other on
    // letters, while Caps Lock leaves digits alone: key 2 with caps is still '1'. Ctrl and Alt
    // change nothing here. The keypad gives its digits with or without the Num Lock bit.
    const Case cases[] = {
        {kA, 0, 'a'}, {kA, shift, 'A'}, {kA, caps, 'A'}, {kA, shift | caps, 'a'},
        {kA, ctrl, 'a'}, {kA, alt, 'a'}, {kA, ctrl | alt | shift, 'A'},
        {kSpace, 0, ' '}, {kSpace, shift, 0},
        {2, 0, '1'}, {2, shift, '!'}, {3, shift, '@'}, {2, caps, '1'}, {12, 0, '-'},
        {52, 0, '.'}, {52, shift, '>'}, {43, shift, '|'},
        {kPad5, 0, '5'}, {kPad5, num, '5'}, {71, 0, '7'}, {82, 0, '0'}, {81, 0, '3'},
        {kPadDot, 0, 0}, {74, 0, 0}, {78, 0, 0}, {kEnter, 0, 0}, {kLeft, 0, 0}, {255, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanCodeToChar(c.key, c.modifiers), c.expected)
            << "key " << c.key << " modifiers " << c.modifiers;
}

// Through the engine's server as the game hands it: held keys of either side and the keyboard's
// lock toggles.
TEST_F(EditBoxTest, KeyModifiersReadHeldKeysAndLockToggles)
{
    const CInputServerSource engine(m_input);
    platform::keyboard::setToggleState({true, true, true});
    HoldKeys({aKey::kRightShift, aKey::kRightCtrl, aKey::kRightAlt});
    Frame();
    // Six different bits, 63 in all: three for the held keys and three for the locks. Only
    // right-hand keys are down, so a reader that looked at the left ones alone would miss the
    // first three.
    EXPECT_EQ(GetKeyModifiers(engine), 1 | 2 | 4 | 8 | 16 | 32);
    Frame(); // held
    // The mask 7 keeps the three held-key bits. They must stay set on a second frame, when the
    // keys are down but no longer newly pressed.
    EXPECT_EQ(GetKeyModifiers(engine) & 7, 7);
    // The toggles do not follow the held keys, so they are cleared separately; otherwise the lock
    // bits would remain and the last check could not reach 0.
    platform::keyboard::setToggleState({});
    HoldKeys({});
    Frame(); // released: no longer down
    EXPECT_EQ(GetKeyModifiers(engine), 0);
}

// --- Typing ------------------------------------------------------------------------------------

TEST_F(EditBoxTest, TypedKeysFollowShiftCapsLockAndKeypad)
{
    struct Case {
        std::initializer_list<uint8_t> keys;
        bool capsLock;
        std::string typed;
    };
    const Case cases[] = {
        {{kA}, true, "A"},
        {{kShift, kA}, true, "a"},
        {{kShift, kA}, false, "A"},
        {{kCtrl, kA}, false, "a"},
        {{kPad5}, false, "5"}, // Num Lock off
        {{kPadDot}, false, ""},
        {{kShift, kSpace}, false, ""},
        {{kSpace}, false, " "},
        {{52}, false, "."},
        {{12}, false, "-"},
        {{53}, false, ""}, // "/" is no accepted character
        {{kA, kB}, false, "a"}, // one character a frame
    };
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    for (const Case& c : cases) {
        // Empties the text and puts the caret back to 0, so that after the tap the caret equals
        // the number of characters typed in this case alone.
        box.SetText("");
        m_source.locks = c.capsLock ? aKey::kModCapsLock : 0;
        Tap(box, c.keys);
        EXPECT_EQ(box.GetText(), c.typed) << "case " << (&c - cases);
        EXPECT_EQ(box.GetCaret(), int32_t(c.typed.size()));
        // Widening character by character is enough because the expected strings hold plain ASCII
        // only.
        EXPECT_EQ(Shown("Field1"), std::wstring(c.typed.begin(), c.typed.end()));
    }
}

TEST_F(EditBoxTest, TheLayoutsLettersAreTypedWhateverTheirKeysPlaces)
{
    struct Case {
        std::initializer_list<uint8_t> keys;
        // An entry of 0 means the key types nothing, which is not the same as having no entry.
        // Ctrl with A types "a" in the test above, which sets no layout, but types nothing here,
        // where both keys are entered as 0.
        std::map<int, wchar_t> layout; // what the keys type on the player's keyboard
        std::string typed;
    };
    // The layout's character is used when the box accepts it, as with a on the Q key. A Cyrillic
    // letter falls back to the key's place, so й on Q gives "q". An accented letter is reduced to
    // its Latin base, and ß becomes two characters from a single press. Other signs, such as &,
    // are dropped without falling back to the US character.
    const Case cases[] = {
        // French: a on the US Q place, the digits with Shift, A with Shift.
        {{aKey::kQ}, {{aKey::kQ, L'a'}}, "a"},
        {{kShift, aKey::kQ}, {{aKey::kQ, L'A'}, {kShift, 0}}, "A"},
        {{kShift, aKey::k1}, {{aKey::k1, L'1'}, {kShift, 0}}, "1"},
        {{aKey::k1}, {{aKey::k1, L'&'}}, ""},
        // German: z on the US Y place.
        {{aKey::kY}, {{aKey::kY, L'z'}}, "z"},
        // Russian: the puzzles are answered in Latin letters, from the keys' places.
        {{aKey::kQ}, {{aKey::kQ, L'й'}}, "q"},
        {{kShift, aKey::kD}, {{aKey::kD, L'В'}, {kShift, 0}}, "D"},
        // German and French letters the game's text lacks: as a reader takes them.
        {{aKey::k2}, {{aKey::k2, L'é'}}, "e"},
        {{aKey::kSemicolon}, {{aKey::kSemicolon, L'ö'}}, "o"},
        {{aKey::kMinus}, {{aKey::kMinus, L'ß'}}, "ss"},
        {{kShift, aKey::kApostrophe}, {{aKey::kApostrophe, L'Ä'}, {kShift, 0}}, "A"},
        // A sign it lacks, a dead key, Ctrl's chord: nothing.
        {{aKey::kGrave}, {{aKey::kGrave, L'²'}}, ""},
        {{aKey::kLeftBracket}, {{aKey::kLeftBracket, 0}}, ""},
        {{kCtrl, kA}, {{kA, 0}, {kCtrl, 0}}, ""},
        // The keypad types its digits whatever the layout made of it.
        {{kPad5}, {{kPad5, 0}}, "5"},
    };
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    for (const Case& c : cases) {
        box.SetText("");
        m_source.typed = c.layout;
        Tap(box, c.keys);
        EXPECT_EQ(box.GetText(), c.typed) << "case " << (&c - cases);
    }
    m_source.typed.clear();
}

TEST_F(EditBoxTest, CaretKeysMoveWithinTheTextAndEditAtTheCaret)
{
    auto sound = std::make_unique<kit_test::SoundProbe>();
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    box.SetTypeSound(sound.get());
    // SetText leaves the caret at 0, not at the end. The first two steps rely on this to try Left
    // and Backspace at the left edge.
    box.SetText("ABCD");
    struct Step {
        uint8_t key;
        std::string text;
        int32_t caret;
        int plays; // sounds so far
    };
    // Each step starts from the state the one before it left, and the sound count is a running
    // total. Delete at caret 1 takes the B out of "ABCD" and the caret stays; Backspace at 3 takes
    // the D out of "ACD" and the caret drops to 2. Only a step that changes the text adds a sound;
    // moving the caret, or deleting where there is nothing to delete, adds none.
    const Step steps[] = {
        {kLeft, "ABCD", 0, 0},      // stays at 0
        {kBackspace, "ABCD", 0, 0}, // nothing before the caret
        {kRight, "ABCD", 1, 0},
        {kDelete, "ACD", 1, 1},
        {kEnd, "ACD", 3, 1},
        {kRight, "ACD", 3, 1},      // at most the length
        {kDelete, "ACD", 3, 1},     // nothing at the end, no sound
        {kBackspace, "AC", 2, 2},
        {kHome, "AC", 0, 2},
        {kB, "bAC", 1, 3},
    };
    for (const Step& s : steps) {
        Tap(box, {s.key});
        EXPECT_EQ(box.GetText(), s.text) << "key " << int(s.key);
        EXPECT_EQ(box.GetCaret(), s.caret) << "key " << int(s.key);
        EXPECT_EQ(sound->plays, s.plays) << "key " << int(s.key);
    }
    EXPECT_EQ(Shown("Field1"), L"bAC");
    EXPECT_FALSE(sound->lastMultiChannel);
}

TEST_F(EditBoxTest, HeldKeyActsAtOnceAfterTheDelayThenAtEveryInterval)
{
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    box.SetText("ABCDEFGHIJ");
    // The caret has to be at the end first, since Backspace at caret 0 deletes nothing.
    Tap(box, {kEnd});
    // Frame lengths and the text length after each, Backspace held throughout.
    struct Step {
        float dt;
        size_t length;
    };
    // The steps enclose both times: no repeat after 0.35 s but one after 0.7 s, then none 0.025 s
    // later but one at 0.05 s. A single frame of 0.05 s is enough for the next repeat, and the
    // last 0.02 s is too short for another.
    const Step steps[] = {
        {0.01f, 9},  // pressed: at once
        {0.35f, 9},
        {0.35f, 8},  // 0.7 s held
        {0.025f, 8},
        {0.025f, 7}, // 0.05 s later
        {0.05f, 6},
        {0.02f, 6},
    };
    // Set once and never released inside the loop. With Tap every step would be a fresh press, and
    // the delay would not be tested at all.
    HoldKeys({kBackspace});
    for (const Step& s : steps) {
        Frame();
        box.Update(s.dt, Input());
        EXPECT_EQ(box.GetText().size(), s.length) << "after " << (&s - steps);
    }
    // Another key takes over the repeat: Left acts at once, Backspace no more.
    HoldKeys({kBackspace, kLeft});
    Frame();
    box.Update(0.05f, Input());
    // The frame lasted a full repeat interval, so Backspace would have cut the text to 5 if its
    // repeat were still running. Instead Left moved the caret from 6 to 5.
    EXPECT_EQ(box.GetText().size(), 6u);
    EXPECT_EQ(box.GetCaret(), 5);
    EXPECT_EQ(box.GetHeldKey(), kLeft);
    Frame();
    box.Update(0.05f, Input());
    // Backspace is still down, but the repeat now belongs to Left, so another 0.05 s deletes
    // nothing.
    EXPECT_EQ(box.GetText().size(), 6u);
    // Letting go of the held key ends its repeat.
    HoldKeys({kBackspace});
    Frame();
    box.Update(0.01f, Input());
    // The value -1 stands for no held key. Backspace is down all the while and does not win the
    // repeat back when Left is let go; it would need a new press.
    EXPECT_EQ(box.GetHeldKey(), -1);
}

TEST_F(EditBoxTest, MaximumLengthStopsTypingSilentlyButNotDeleting)
{
    auto sound = std::make_unique<kit_test::SoundProbe>();
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    box.SetTypeSound(sound.get());
    box.SetMaxLength(3);
    for (uint8_t key : {kA, kB, kC, kD})
        Tap(box, {key});
    EXPECT_EQ(box.GetText(), "abc");
    // Four keys were tapped but only three fitted, so the refused d made no sound.
    EXPECT_EQ(sound->plays, 3);
    Tap(box, {kBackspace});
    EXPECT_EQ(box.GetText(), "ab");
    EXPECT_EQ(sound->plays, 4);
    Tap(box, {kD});
    // Backspace made room for one character, so the d refused before is now taken.
    EXPECT_EQ(box.GetText(), "abd");
}

TEST_F(EditBoxTest, SetMaxLengthCutsTheTextTheCaretAndWhatTheItemShows)
{
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    box.SetText("ABCDE");
    Tap(box, {kEnd});
    // Makes sure the caret really is beyond the coming limit; from 0 the cut to 3 would leave it
    // untouched and the caret check would prove nothing.
    ASSERT_EQ(box.GetCaret(), 5);
    box.SetMaxLength(3);
    EXPECT_EQ(box.GetText(), "ABC");
    EXPECT_EQ(box.GetCaret(), 3);
    EXPECT_EQ(Shown("Field1"), L"ABC");
    // A longer limit leaves text and caret alone.
    box.SetMaxLength(10);
    // The cut characters are gone for good: raising the limit from 3 to 10 does not bring back
    // "DE".
    EXPECT_EQ(box.GetText(), "ABC");
    EXPECT_EQ(box.GetCaret(), 3);
}

TEST_F(EditBoxTest, EnterCallsItsHandlerAndChangesNothing)
{
    auto sound = std::make_unique<kit_test::SoundProbe>();
    CountingHandler enter;
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    box.SetTypeSound(sound.get());
    box.SetOnEnter(&enter);
    box.SetText("AB");
    Tap(box, {kEnter});
    // Code 156 counts as Enter too, which brings the handler's calls to 2.
    Tap(box, {156});
    EXPECT_EQ(enter.calls, 2);
    EXPECT_FALSE(enter.sawHandled);
    EXPECT_EQ(box.GetText(), "AB");
    EXPECT_EQ(sound->plays, 0);
}

TEST_F(EditBoxTest, DisabledInputHandsEachPressToTheKeyHandlerOnce)
{
    CountingHandler keys;
    CountingHandler enter;
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    box.SetOnKeyPress(&keys);
    box.SetOnEnter(&enter);
    box.SetText("AB");
    box.SetInputEnabled(false);
    // The list mixes a letter, both deleting keys, a caret key and Enter, since with input
    // disabled all of them take the same way to the key handler.
    for (uint8_t key : {kA, kBackspace, kEnter, kRight, kDelete}) {
        const int before = keys.calls;
        Tap(box, {key});
        // A tap runs two updates but adds one call, so the handler hears the press and not the
        // release.
        EXPECT_EQ(keys.calls, before + 1) << "key " << int(key);
    }
    // Enter went to the key handler instead of its own while input was disabled.
    EXPECT_EQ(enter.calls, 0);
    EXPECT_EQ(box.GetText(), "AB");
    EXPECT_EQ(box.GetCaret(), 0);
}

TEST_F(EditBoxTest, HiddenBoxIgnoresKeysAndDrawsNoCaret)
{
    CountingHandler keys;
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    box.SetOnKeyPress(&keys);
    box.SetVisible(false);
    EXPECT_FALSE(Item("Field1")->IsVisible());
    Tap(box, {kA});
    // A visible box with input disabled would hand this key to the handler. Trying it both ways
    // shows that being hidden is checked before input being disabled has any effect.
    box.SetInputEnabled(false);
    Tap(box, {kA});
    EXPECT_EQ(box.GetText(), "");
    EXPECT_EQ(keys.calls, 0);
    // Four updates have passed by now, so a phase still at 0 means the blink clock does not run
    // while the box is hidden.
    EXPECT_EQ(box.GetBlinkPhase(), 0.f);
    DrawCaret(box); // draws nothing
}

TEST_F(EditBoxTest, BoxWithoutItemTypesNothing)
{
    cEditBox box;
    // Makes the missing item the only reason left for typing nothing, since a new box starts out
    // hidden.
    box.SetVisible(true);
    Tap(box, {kA});
    EXPECT_EQ(box.GetText(), "");
    float x, y, size;
    EXPECT_FALSE(box.GetCaretPosition(x, y, size));
    DrawCaret(box);
}

// --- The caret ---------------------------------------------------------------------------------

TEST_F(EditBoxTest, CaretBlinksShowingForHalfThePeriod)
{
    cEditBox& box = *m_boxes.AddEditBox(Item("Field1"), false);
    const float steps[] = {0.5f, 0.19f, 0.02f, 0.75f, 0.2f};
    // The running totals are 0.5, 0.69, 0.71, 1.46 and 1.66 s. The caret goes out between 0.69 and
    // 0.71 and is back by 1.46, which fits 0.7 s shown and 0.7 s hidden.
    const bool shown[] = {true, true, false, true, true};
    for (size_t i = 0; i < std::size(steps); ++i) {
        Keys(box, {}, steps[i]);
        EXPECT_EQ(box.GetBlinkPhase() > 0.f, shown[i]) << i;
    }
    // A key shows it again a moment later.
    Keys(box, {kA}, 0.01f);
    // The phase is exactly 0 although the frame lasted 0.01 s, so a key press restarts the blink
    // and none of that frame's time counts.
    EXPECT_EQ(box.GetBlinkPhase(), 0.f);
}

// Adds a room whose items differ only in how their text is aligned, so that the caret's place can
// be worked out by hand for each format.
class EditBoxCaretTest : public EditBoxTest {
protected:
    // The room "Desk": one text item per format, 100 x 20 at (10, 20), borders 3 and 2.
    void SetUp() override
    {
        EditBoxTest::SetUp();
        std::string objects, items;
        const char* horz[] = {"center", "left", "right", "width"};
        const char* vert[] = {"center", "top", "bottom"};
        // Four horizontal by three vertical formats give twelve items, each named after its pair,
        // such as "left_top". The object and the item share that name, so a test can look an item
        // up by its format.
        for (const char* h : horz) {
            for (const char* v : vert) {
                const std::string name = std::string(h) + "_" + v;
                objects += spyitem_test::Object(name, 10, 20, 100, 20, "text",
                    {{"Font", "Main"}, {"FontSize", "1"}, {"HorzFormat", h}, {"VertFormat", v},
                        {"HorzBorders", "3"}, {"VertBorders", "2"}});
                items += spyitem_test::Section(name, {{"Object", name}});
            }
        }
        m_desk = &AddRoom("Desk", objects, items);
    }
    CRoomBase* m_desk = nullptr;
};

TEST_F(EditBoxCaretTest, CaretStandsByEveryFormatCode)
{
    // "AB" with the caret after "A"; the caret character 'A' is 8 texture pixels high, every
    // glyph 4 wide at size 1.
    struct Case {
        const char* item;
        float x; // with w = 4 x the text object's font size
        float wFactor;
        float y;
    };
    // At size s0 a glyph is w = 4 * s0 wide and "AB" is 2w. Centred, the text starts at 10 + 50 -
    // w and the caret after "A" stands w further on, so the font size cancels out and x is 60.
    // Aligned right, the text starts at 10 + 100 - 3 - 2w, which puts the caret at 107 - w. The
    // borders of 3 and 2 count only towards an edge, not when centred.
    const Case cases[] = {
        {"center_center", 60.f, 0.f, 26.f}, // 10 + w + 50 - w; 20 + 10 - 4
        {"left_top", 13.f, 1.f, 22.f},      // 10 + w + 3; 20 + 2
        {"right_bottom", 107.f, -1.f, 30.f}, // 10 + w + 100 - 2w - 3; 20 + 20 - 8 - 2
        {"width_top", 13.f, 1.f, 22.f},
    };
    for (const Case& c : cases) {
        CSpyItem* item = m_desk->GetItem(c.item);
        ASSERT_NE(item, nullptr);
        auto* text = dynamic_cast<CSpyObjText*>(item->GetMainObject());
        ASSERT_NE(text, nullptr);
        const float s0 = text->GetFontSize();
        cEditBox box;
        box.AttachToItem(item, nullptr);
        box.SetVisible(true);
        box.SetCaretChar('A');
        box.SetText("AB");
        // A negative size makes the caret follow the text object's own size, which is why s0 is
        // expected back below.
        box.SetFontSize(-1.f);
        // SetText put the caret at 0; one step right places it after "A", as the table assumes.
        Tap(box, {kRight});
        float x = 0.f, y = 0.f, size = 0.f;
        ASSERT_TRUE(box.GetCaretPosition(x, y, size));
        EXPECT_NEAR(x, c.x + c.wFactor * 4.f * s0, 1e-3) << c.item;
        EXPECT_NEAR(y, c.y, 1e-3) << c.item;
        EXPECT_FLOAT_EQ(size, s0);
        // A caret font twice the text's stands higher by half the growth of its glyph.
        box.SetFontSize(2.f * s0);
        ASSERT_TRUE(box.GetCaretPosition(x, y, size));
        // The glyph grows from 8 * s0 to 16 * s0, and half of that growth is 4 * s0. With s0 = 1
        // the centred caret moves up from 26 to 22.
        EXPECT_NEAR(y, c.y - 8.f * s0 * 0.5f, 1e-3) << c.item;
        EXPECT_FLOAT_EQ(size, 2.f * s0);
        DrawCaret(box);
        // The caret was drawn at twice the size with the font the text uses too, so the font must
        // be back at s0 afterwards or the text itself would grow.
        EXPECT_FLOAT_EQ(text->GetFont()->getSize(), s0);
    }
}

TEST_F(EditBoxCaretTest, AttachTakesTheFontsSizeAndColourAndRenderRestoresThem)
{
    CSpyItem* item = m_desk->GetItem("left_top");
    aFont* font = dynamic_cast<CSpyObjText*>(item->GetMainObject())->GetFont();
    ASSERT_NE(font, nullptr);
    // Colour and size have to be set before attaching, since that is when the box takes them over
    // from the font.
    font->color = 0xFF102030;
    font->setSize(1.5f);
    cEditBox box;
    box.AttachToItem(item, nullptr);
    EXPECT_FLOAT_EQ(box.GetFontSize(), 1.5f);
    EXPECT_EQ(box.GetColor(), 0xFF102030u);
    EXPECT_FALSE(item->IsVisible()); // the box's visible flag, still clear
    box.SetVisible(true);
    // Brings the blink phase above 0 and keeps it within the shown half, so the draw below really
    // puts up a caret.
    Keys(box, {}, 0.3f);
    // Makes the font's colour differ from the one the box took. If the two were equal, the last
    // check would pass even if drawing left the caret's colour behind in the font.
    font->color = 0xFFFFFFFF;
    DrawCaret(box);
    EXPECT_EQ(font->color, 0xFFFFFFFFu);
}

// --- The manager -------------------------------------------------------------------------------

TEST_F(EditBoxTest, TabMovesTheFocusOnAndWrapsFromTheLast)
{
    cEditBox* first = m_boxes.AddEditBox(Item("Field1"), false);
    cEditBox* second = m_boxes.AddEditBox(Item("Field2"), false);
    cEditBox* third = m_boxes.AddEditBox(Item("Piece1"), true);
    // Earlier boxes keep their addresses while more are added.
    EXPECT_EQ(&m_boxes.GetBoxes()[0], first);
    EXPECT_EQ(m_boxes.GetFocus(), nullptr);
    m_boxes.SetFocus(Item("Strip")); // no box: no change
    EXPECT_EQ(m_boxes.GetFocus(), nullptr);
    m_boxes.SetFocus(Item("Field2"));
    EXPECT_EQ(m_boxes.GetFocus(), second);

    // Goes through the manager's update rather than a single box's, because the focus belongs to
    // the manager. The release at the end makes the next Tab a new press.
    auto tab = [this] {
        HoldKeys({kTab});
        Frame();
        m_boxes.Update(0.01f, Input());
        HoldKeys({});
        Frame();
        m_boxes.Update(0.01f, Input());
    };
    tab();
    EXPECT_EQ(m_boxes.GetFocus(), third);
    tab();
    EXPECT_EQ(m_boxes.GetFocus(), first);
    // Typing goes to the focused box only.
    HoldKeys({kA});
    Frame();
    m_boxes.Update(0.01f, Input());
    EXPECT_EQ(first->GetText(), "a");
    EXPECT_EQ(second->GetText(), "");
    // Tried before with no focus and now with one set: an item without a box neither gives focus
    // nor takes it away.
    m_boxes.SetFocus(Item("Strip"));
    EXPECT_EQ(m_boxes.GetFocus(), first);
}

TEST_F(EditBoxTest, AddEditBoxShowsTheItemAndResetEmptiesEveryBox)
{
    // Hides the item first, so that the check below shows that adding a box turns it visible.
    // AttachToItem alone does the opposite and leaves a new box hidden.
    Item("Field1")->SetVisible(false);
    CountingHandler enter;
    cEditBox* box = m_boxes.AddEditBox(Item("Field1"), false);
    EXPECT_TRUE(Item("Field1")->IsVisible());
    EXPECT_TRUE(box->IsVisible());
    m_boxes.SetOnEnter(&enter);
    m_boxes.SetFocus(Item("Field1"));
    box->SetText("AB");
    box->SetInputEnabled(false);
    // Everything changed just before has to be undone here: the focus, the text in both the box
    // and the item, and the disabled input.
    m_boxes.Reset();
    EXPECT_EQ(m_boxes.GetFocus(), nullptr);
    EXPECT_EQ(box->GetText(), "");
    EXPECT_EQ(Shown("Field1"), L"");
    EXPECT_TRUE(box->IsInputEnabled());
    // Without focus the manager edits nothing.
    HoldKeys({kA});
    Frame();
    m_boxes.Update(0.01f, Input());
    EXPECT_EQ(box->GetText(), "");
}

// --- Records -----------------------------------------------------------------------------------

class EditBoxRecordTest : public EditBoxTest {
protected:
    // The boxes are added in the same order for every manager, because a record names its focus by
    // position, counted from 1.
    void AddBoxes(cEditBoxManager& boxes)
    {
        boxes.AddEditBox(Item("Field1"), false);
        boxes.AddEditBox(Item("Field2"), false);
    }
    std::vector<uint8_t> Save(const cEditBoxManager& boxes) const
    {
        aByteWriter out;
        boxes.Save(out);
        return BytesOf(out);
    }
    // Loads the bytes; answers whether the reader stayed whole.
    bool Load(cEditBoxManager& boxes, const std::vector<uint8_t>& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        boxes.Load(in, Context());
        return !in.failed();
    }
    // One box's record, field by field.
    static std::vector<uint8_t> BoxRecord(const std::string& item, const std::string& text,
        uint16_t maxLength = 30)
    {
        // Each box starts with this mark byte. Item, room and text are zero-terminated strings, so
        // their length varies, and the 24 bytes after the text are fixed: caret, held key, three
        // floats, two flags and the maximum length.
        std::vector<uint8_t> bytes{'|'};
        kit_test::PutF32(bytes, 1.25f);
        kit_test::PutI32(bytes, int32_t(0xFF00FF00));
        kit_test::PutRef(bytes, item, item.empty() ? "" : "Board");
        kit_test::PutString(bytes, text);
        // Limited to the text's length, since a caret past the end makes the record damaged: "HI"
        // gets 2 and an empty text gets 0.
        kit_test::PutI32(bytes, int32_t(std::min<size_t>(2, text.size()))); // caret
        // This and the two timers further down are given values other than their resting ones, so
        // that a load which failed to reset them would be noticed.
        kit_test::PutI32(bytes, 30);   // held key
        kit_test::PutF32(bytes, 0.5f); // blink
        kit_test::PutF32(bytes, 0.01f);
        kit_test::PutF32(bytes, 0.3f);
        // The visible flag comes first and is set; the flag for enabled input follows and is
        // clear.
        bytes.push_back(1);
        bytes.push_back(0);
        kit_test::PutU16(bytes, maxLength);
        return bytes;
    }
};

TEST_F(EditBoxRecordTest, RecordLayoutIsTheFieldsInOrder)
{
    cEditBoxManager boxes;
    AddBoxes(boxes);
    std::vector<uint8_t> expected = BoxRecord("Field1", "HI", 12);
    const std::vector<uint8_t> second = BoxRecord("Field2", "", 7);
    expected.insert(expected.end(), second.begin(), second.end());
    // The focus comes after the last box and counts from 1, so 2 means the second box.
    kit_test::PutI32(expected, 2);
    ASSERT_TRUE(Load(boxes, expected));
    cEditBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.GetText(), "HI");
    EXPECT_EQ(box.GetCaret(), 0); // SetText after loading
    EXPECT_EQ(box.GetHeldKey(), -1);
    EXPECT_EQ(box.GetMaxLength(), 12);
    EXPECT_FALSE(box.IsInputEnabled());
    EXPECT_EQ(box.GetColor(), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(box.GetFontSize(), 1.25f);
    EXPECT_EQ(Shown("Field1"), L"HI");
    EXPECT_EQ(boxes.GetFocus(), &boxes.GetBoxes()[1]);

    // Saved again: caret, held key and timers as SetText left them, the rest as loaded.
    std::vector<uint8_t> resaved = Save(boxes);
    std::vector<uint8_t> expectedResave;
    for (const auto& [text, length] : {std::pair<std::string, uint16_t>{"HI", 12}, {"", 7}}) {
        std::vector<uint8_t> record{'|'};
        kit_test::PutF32(record, 1.25f);
        kit_test::PutI32(record, int32_t(0xFF00FF00));
        kit_test::PutRef(record, text == "HI" ? "Field1" : "Field2", "Board");
        kit_test::PutString(record, text);
        kit_test::PutI32(record, 0);
        kit_test::PutI32(record, -1);
        // The blink phase keeps its loaded 0.5, while the two timers after it drop from 0.01 and
        // 0.3 to 0.
        kit_test::PutF32(record, 0.5f);
        kit_test::PutF32(record, 0.f);
        kit_test::PutF32(record, 0.f);
        record.push_back(1);
        record.push_back(0);
        kit_test::PutU16(record, length);
        expectedResave.insert(expectedResave.end(), record.begin(), record.end());
    }
    kit_test::PutI32(expectedResave, 2);
    EXPECT_EQ(resaved, expectedResave);
}

TEST_F(EditBoxRecordTest, SaveLoadSaveGivesTheSameBytesAndCaretsAtZero)
{
    AddBoxes(m_boxes);
    m_boxes.SetFocus(Item("Field2"));
    cEditBox& typed = m_boxes.GetBoxes()[1];
    typed.SetMaxLength(5);
    // Taps the box directly, so the manager's focus plays no part in the typing.
    for (uint8_t key : {kA, kB})
        Tap(typed, {key});
    ASSERT_EQ(typed.GetCaret(), 2);
    const std::vector<uint8_t> first = Save(m_boxes);

    cEditBoxManager loaded;
    AddBoxes(loaded);
    ASSERT_TRUE(Load(loaded, first));
    for (const cEditBox& box : loaded.GetBoxes())
        EXPECT_EQ(box.GetCaret(), 0);
    EXPECT_EQ(loaded.GetBoxes()[1].GetText(), "ab");
    EXPECT_EQ(loaded.GetBoxes()[1].GetMaxLength(), 5);
    EXPECT_EQ(loaded.GetFocus(), &loaded.GetBoxes()[1]);
    // May differ from the first save, because loading moved the caret from 2 to 0. The comparison
    // below is therefore between the second and third saves, where the bytes have settled.
    const std::vector<uint8_t> second = Save(loaded);

    cEditBoxManager again;
    AddBoxes(again);
    ASSERT_TRUE(Load(again, second));
    EXPECT_EQ(Save(again), second);
}

TEST_F(EditBoxRecordTest, FocusNumberOutsideTheBoxesGivesNoFocus)
{
    // With two boxes, 1 and 2 are the valid numbers, so 0 and 3 lie just outside. The lowest
    // int32_t is included because subtracting 1 from it to get an index would overflow.
    for (int32_t focus : {0, -1, -2147483647 - 1, 3, 100}) {
        cEditBoxManager boxes;
        AddBoxes(boxes);
        // Starts with a focus, so that ending with none shows the load cleared it.
        boxes.SetFocus(Item("Field1"));
        std::vector<uint8_t> bytes = BoxRecord("Field1", "A");
        const std::vector<uint8_t> second = BoxRecord("Field2", "B");
        bytes.insert(bytes.end(), second.begin(), second.end());
        kit_test::PutI32(bytes, focus);
        // A focus number out of range does not count as damage; the boxes are still loaded, as the
        // "A" below shows.
        ASSERT_TRUE(Load(boxes, bytes)) << focus;
        EXPECT_EQ(boxes.GetFocus(), nullptr) << focus;
        // Keys reach no box.
        HoldKeys({kA});
        Frame();
        boxes.Update(0.01f, Input());
        EXPECT_EQ(boxes.GetBoxes()[0].GetText(), "A");
        // Input outlives this round's manager. If the key stayed down, the next round would see a
        // held key instead of a press, and its check would prove less.
        HoldKeys({});
        Frame();
    }
}

TEST_F(EditBoxRecordTest, DamagedRecordIsRefusedWhole)
{
    std::vector<uint8_t> genuine = BoxRecord("Field1", "NEW");
    const std::vector<uint8_t> second = BoxRecord("Field2", "TWO");
    genuine.insert(genuine.end(), second.begin(), second.end());
    kit_test::PutI32(genuine, 1);

    std::vector<uint8_t> unterminated = BoxRecord("Field1", "NEW");
    // Of the 24 bytes after the text 14 remain, so the record ends in the middle of the first
    // timer.
    unterminated.resize(unterminated.size() - 10); // cut inside the box's fields
    std::vector<uint8_t> noFocus = genuine;
    // Both boxes are complete here and only the last byte of the focus is missing, so nothing may
    // be applied until the very end has been read.
    noFocus.resize(noFocus.size() - 1);
    // The first box's fields after its text: caret, held key, three timers, the two flags.
    const size_t caret = 1 + 4 + 4 + (sizeof "Field1\0Board\0" - 1) + sizeof "NEW";
    // Works on a copy, so each damaged record differs from the good one in a single place. The
    // offset above comes to 1 + 4 + 4 + 13 + 4 = 26, which puts the two flags at 46 and 47.
    const auto withByte = [&genuine](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = genuine;
        bytes[at] = value;
        return bytes;
    };
    // Most values sit just past a limit: caret 4 for a text of 3, held key 256, and -2 where -1
    // means none. The two bit patterns are a NaN and an infinity, so both kinds of non-finite
    // float are tried. The "half" record ends at byte 52 of 104, two bytes into the second box,
    // when the first has already been read whole.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged = {
        {"empty", {}},
        {"cut in the first box", unterminated},
        {"focus cut short", noFocus},
        {"half", std::vector<uint8_t>(genuine.begin(), genuine.begin() + genuine.size() / 2)},
        {"text without end", {'|', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'T', 'E', 'X', 'T'}},
        {"caret past the text", kit_test::WithU32(genuine, caret, 4)},
        {"caret before the text", kit_test::WithU32(genuine, caret, uint32_t(-1))},
        {"held key past the key codes", kit_test::WithU32(genuine, caret + 4, 256)},
        {"held key below none", kit_test::WithU32(genuine, caret + 4, uint32_t(-2))},
        {"blink that is no number", kit_test::WithU32(genuine, caret + 8, 0x7FC00000u)},
        {"font size that is no number", kit_test::WithU32(genuine, 1, 0x7F800000u)},
        {"visible neither 0 nor 1", withByte(caret + 20, 2)},
        {"input enabled neither 0 nor 1", withByte(caret + 21, 0xFF)},
    };
    for (const auto& [name, bytes] : damaged) {
        // A fresh capture for each case, so that the count of 1 below covers this load alone.
        vexo_test::LogCapture log;
        cEditBoxManager boxes;
        AddBoxes(boxes);
        boxes.GetBoxes()[0].SetText("OLD");
        boxes.SetFocus(Item("Field2"));
        // Taken after the old text and the focus are set. Comparing whole saves shows any field a
        // refused load might have changed, the focus included.
        const std::vector<uint8_t> before = Save(boxes);
        EXPECT_FALSE(Load(boxes, bytes)) << name;
        EXPECT_EQ(Save(boxes), before) << name;
        // The record holds only the box's state, so the item's text is checked on its own.
        EXPECT_EQ(Shown("Field1"), L"OLD") << name;
        EXPECT_EQ(log.count("cEditBoxManager::Load(). Damaged record"), 1u) << name;
    }
    // The single box refuses the same way.
    cEditBox box;
    box.SetText("KEEP");
    aByteReader in(unterminated.data(), unterminated.size());
    box.Load(in, Context());
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(box.GetText(), "KEEP");
}

} // namespace
