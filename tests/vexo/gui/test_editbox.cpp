#include "gui/a_editbox.h"

#include "button_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/a_font.h"
#include "gui/a_clipboard.h"
#include "util/a_string.h"

namespace {

using GUI::Editbox;
using GUI::kModCtrl;
using GUI::kModShift;
using vexo_test::ControlHarness;
using vexo_test::EventCounter;

// Key codes of the input server.
constexpr int kBackspace = 14;
constexpr int kKeyA = 30;
constexpr int kKeyX = 45;
constexpr int kKeyC = 46;
constexpr int kKeyV = 47;
constexpr int kLeftShift = 42;
constexpr int kHome = 199;
constexpr int kLeft = 203;
constexpr int kRight = 205;
constexpr int kEnd = 207;
constexpr int kDelete = 211;
// A letter key that is none of the edit box's own keys; the event's character decides.
constexpr int kPlainKey = 16;

constexpr int kGlyph = 4; // every glyph of the test font is a 4 x 8 cell

// An edit box under the GUI root with a font whose glyphs (printable ASCII, the Cyrillic block,
// Ё, ё and №) are all solid white 4 x 8 cells.
class EditHarness : public ControlHarness {
public:
    explicit EditHarness(bool realRenderer = false) : ControlHarness(realRenderer)
    {
        GUI::WidgetFactory::Get().Register("editbox", &GUI::WidgetFactory::Create<Editbox>);
        // The last column of each cell is clear, so a fill drawn under the text shows there.
        std::vector<uint32_t> cell(kGlyph * 8, 0xFFFFFFFFu);
        for (int row = 0; row < 8; ++row)
            cell[size_t(row * kGlyph + kGlyph - 1)] = 0;
        dir.write("glyphs.png", vexo_test::makePng(kGlyph, 8, cell));
        std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = glyphs.png\n"
                          "CharSpacing = 0\n[Charlist]\n";
        auto glyph = [&ini](unsigned code) { ini += StrFormat("%X = 0 0 4 8 0 0\n", code); };
        for (unsigned c = 32; c < 127; ++c)
            glyph(c);
        for (unsigned c = 0x410; c <= 0x44F; ++c)
            glyph(c);
        glyph(0x401);
        glyph(0x451);
        glyph(0x2116);
        font = std::make_unique<aFont>(dir.write("font.ini", ini));
        GUI::ClipboardSetText(L"");
    }

    // An edit box at (10, 10), 100 x 20 unless the lines say otherwise, with the test font.
    Editbox* make(const std::string& lines = "", bool withFont = true, const std::string& name = "Box")
    {
        load("editbox " + name + "\n{\n    AreaRect 10 10 100 20\n" + lines + "}\n");
        Editbox* box = find<Editbox>(name);
        EXPECT_NE(box, nullptr);
        if (box && withFont)
            box->SetFont(font.get());
        return box;
    }

    std::unique_ptr<aFont> font;
};

void key(Editbox& box, int code, int modifiers = 0, wchar_t character = 0)
{
    GUI::KeybEventArgs args(&box);
    args.scancode = code;
    args.modifiers = modifiers;
    args.character = character;
    box.OnKeyDown(args);
}

void type(Editbox& box, const std::wstring& text, int modifiers = 0)
{
    for (wchar_t c : text)
        key(box, kPlainKey, modifiers, c);
}

void type(Editbox& box, const std::string& text, int modifiers = 0)
{
    type(box, std::wstring(text.begin(), text.end()), modifiers);
}

// Text, caret and selection after SetText and a caret placed at `caret`.
void start(Editbox& box, const std::wstring& text, unsigned caret)
{
    box.SetText(text);
    box.SetCaretPos(caret);
    box.SetSelection(caret, caret);
}

// --- Typing through the GUI server --------------------------------------------------------

TEST(Editbox, TypedKeysReachTheFocusedBoxAndKeyDownSeesTheNewText)
{
    EditHarness h;
    Editbox* box = h.make();
    std::vector<std::wstring> seen;
    struct Spy {
        Editbox* box;
        std::vector<std::wstring>* seen;
        bool hit(const GUI::EventArgs&)
        {
            seen->push_back(box->GetText());
            return true;
        }
    } spy{box, &seen};
    box->SubscribeEvent("KeyDown", new GUI::_memberBinder<Spy>(&Spy::hit, &spy));

    h.server->SetFocus(box);
    for (std::vector<uint8_t> keys : {std::vector<uint8_t>{kLeftShift, 35}, std::vector<uint8_t>{},
             std::vector<uint8_t>{18}, std::vector<uint8_t>{}, std::vector<uint8_t>{79}, std::vector<uint8_t>{}}) {
        h.now.keys = keys;
        h.step();
    }
    // Shift, then H with shift; E; keypad 1 types its digit.
    EXPECT_EQ(box->GetText(), L"He1");
    EXPECT_EQ(box->GetCaretPos(), 3u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), L"He1");
}

TEST(Editbox, MousePressOnlyFocusesAndFocusSelectsAllWithCopyPaste)
{
    EditHarness h;
    Editbox* box = h.make("    AllowCopyPaste 1\n");
    box->SetText(L"hello");
    h.click(20, 15);
    ASSERT_EQ(h.server->GetFocus(), box);
    EXPECT_EQ(box->GetCaretPos(), 5u);
    EXPECT_EQ(box->GetSelectionStart(), 0u);
    EXPECT_EQ(box->GetSelectionEnd(), 5u);

    key(*box, kLeft);
    EXPECT_EQ(box->GetCaretPos(), 4u);
    // A press over the first letter focuses the box again: the caret goes to the end, not to
    // the letter.
    h.click(12, 15);
    EXPECT_EQ(box->GetCaretPos(), 5u);

    // Focus again selects everything and one typed character replaces it.
    h.server->SetFocus(nullptr);
    h.server->SetFocus(box);
    type(*box, "x");
    EXPECT_EQ(box->GetText(), L"x");
    EXPECT_FALSE(box->HasSelection());
}

// --- Caret and selection ------------------------------------------------------------------

TEST(Editbox, CaretKeysMoveBySignsAndWordsAndExtendTheSelectionWithShift)
{
    struct Step {
        int code;
        int modifiers;
        unsigned caret, selStart, selEnd;
    };
    struct Case {
        const char* name;
        std::wstring text;
        unsigned caret;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"shift+Home then shift+End", L"abcdefgh", 5,
            {{kHome, kModShift, 0, 0, 5}, {kEnd, kModShift, 8, 5, 8}}},
        {"ctrl+Left over two blanks", L"one  two", 8, {{kLeft, kModCtrl, 5, 5, 5}, {kLeft, kModCtrl, 0, 0, 0}}},
        {"ctrl+Right to the next word, then the end", L"one  two", 0,
            {{kRight, kModCtrl, 5, 5, 5}, {kRight, kModCtrl, 8, 8, 8}}},
        {"shift+Left grows and shift+Right shrinks", L"abcdef", 4,
            {{kLeft, kModShift, 3, 3, 4}, {kLeft, kModShift, 2, 2, 4}, {kRight, kModShift, 3, 3, 4}}},
        {"shift+Right grows from the caret", L"abcdef", 1,
            {{kRight, kModShift, 2, 1, 2}, {kRight, kModShift | kModCtrl, 6, 1, 6}}},
        {"plain keys collapse the selection", L"abcdef", 2,
            {{kRight, kModShift, 3, 2, 3}, {kLeft, 0, 2, 2, 2}, {kEnd, 0, 6, 6, 6}, {kHome, 0, 0, 0, 0}}},
        {"Left at the start and Right at the end stay", L"ab", 0, {{kLeft, 0, 0, 0, 0}, {kEnd, 0, 2, 2, 2}, {kRight, 0, 2, 2, 2}}},
    };
    EditHarness h;
    Editbox* box = h.make();
    for (const Case& c : cases) {
        start(*box, c.text, c.caret);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            key(*box, s.code, s.modifiers);
            EXPECT_EQ(box->GetCaretPos(), s.caret) << c.name << " step " << i;
            EXPECT_EQ(box->GetSelectionStart(), s.selStart) << c.name << " step " << i;
            EXPECT_EQ(box->GetSelectionEnd(), s.selEnd) << c.name << " step " << i;
        }
    }
}

TEST(Editbox, DeletingBySignsWordsAndSelection)
{
    struct Case {
        const char* name;
        std::wstring text;
        unsigned caret;
        unsigned selStart, selEnd;
        int code, modifiers;
        std::wstring after;
        unsigned caretAfter;
    };
    const std::vector<Case> cases = {
        {"backspace", L"abc", 2, 2, 2, kBackspace, 0, L"ac", 1},
        {"backspace at 0", L"abc", 0, 0, 0, kBackspace, 0, L"abc", 0},
        {"ctrl+backspace deletes the word", L"one two", 7, 7, 7, kBackspace, kModCtrl, L"one ", 4},
        {"delete", L"abc", 1, 1, 1, kDelete, 0, L"ac", 1},
        {"delete at the end", L"abc", 3, 3, 3, kDelete, 0, L"abc", 3},
        {"ctrl+delete up to the next word", L"one  two", 1, 1, 1, kDelete, kModCtrl, L"otwo", 1},
        {"backspace removes the selection", L"abcdef", 4, 1, 4, kBackspace, 0, L"aef", 1},
        {"delete removes the selection", L"abcdef", 1, 1, 4, kDelete, kModCtrl, L"aef", 1},
    };
    EditHarness h;
    Editbox* box = h.make();
    EventCounter changed(*box, "TextChanged");
    for (const Case& c : cases) {
        start(*box, c.text, c.caret);
        box->SetSelection(c.selStart, c.selEnd);
        changed.count = 0;
        key(*box, c.code, c.modifiers);
        EXPECT_EQ(box->GetText(), c.after) << c.name;
        EXPECT_EQ(box->GetCaretPos(), c.caretAfter) << c.name;
        EXPECT_FALSE(box->HasSelection()) << c.name;
        EXPECT_EQ(changed.count, c.after == c.text ? 0 : 1) << c.name;
    }
}

TEST(Editbox, TextReplacedFromOutsideIsEditedAtItsEnd)
{
    EditHarness h;
    Editbox* box = h.make();
    start(*box, L"abcdef", 6);
    box->SetSelection(4, 6);
    box->SetText(L"xy"); // caret and selection now lie beyond the end
    EXPECT_EQ(box->GetCaretPos(), 6u);
    key(*box, kBackspace);
    EXPECT_EQ(box->GetText(), L"x");
    type(*box, "z");
    EXPECT_EQ(box->GetText(), L"xz");
    EXPECT_EQ(box->GetCaretPos(), 2u);
}

TEST(Editbox, PositionChangedFollowsTheCaret)
{
    EditHarness h;
    Editbox* box = h.make();
    EventCounter moved(*box, "PositionChanged");
    box->SetText(L"abc");
    box->SetCaretPos(10); // clamped to 3
    EXPECT_EQ(box->GetCaretPos(), 3u);
    EXPECT_EQ(moved.count, 1);
    box->SetCaretPos(3);
    EXPECT_EQ(moved.count, 1);
    key(*box, kHome);
    EXPECT_EQ(moved.count, 2);
}

// --- Clipboard keys -----------------------------------------------------------------------

TEST(Editbox, ClipboardKeysWithASelection)
{
    EditHarness h;
    Editbox* box = h.make("    AllowCopyPaste 1\n");
    start(*box, L"hello world", 0);

    key(*box, kKeyA, kModCtrl, 'a');
    EXPECT_EQ(box->GetSelectionStart(), 0u);
    EXPECT_EQ(box->GetSelectionEnd(), 11u);
    EXPECT_EQ(box->GetCaretPos(), 11u);

    box->SetSelection(0, 5);
    key(*box, kKeyC, kModCtrl, 'c');
    EXPECT_EQ(GUI::ClipboardGetText(), L"hello");
    EXPECT_EQ(box->GetText(), L"hello world");

    box->SetSelection(5, 11);
    key(*box, kKeyX, kModCtrl, 'x');
    EXPECT_EQ(GUI::ClipboardGetText(), L" world");
    EXPECT_EQ(box->GetText(), L"hello");
    EXPECT_EQ(box->GetCaretPos(), 5u);

    // Paste replaces a selection.
    box->SetSelection(0, 5);
    key(*box, kKeyV, kModCtrl, 'v');
    EXPECT_EQ(box->GetText(), L" world");
    EXPECT_EQ(box->GetCaretPos(), 6u);
}

TEST(Editbox, CopyAndCutWithoutASelectionKeepTextAndClipboard)
{
    EditHarness h;
    Editbox* box = h.make("    AllowCopyPaste 1\n");
    GUI::ClipboardSetText(L"kept");
    start(*box, L"one two", 0);
    for (int code : {kKeyC, kKeyX}) {
        key(*box, code, kModCtrl, code == kKeyC ? 'c' : 'x');
        EXPECT_EQ(box->GetText(), L"one two") << code;
        EXPECT_EQ(GUI::ClipboardGetText(), L"kept") << code;
    }
}

TEST(Editbox, WithoutCopyPasteCtrlLettersTypeAndLeaveTheClipboard)
{
    EditHarness h;
    Editbox* box = h.make();
    GUI::ClipboardSetText(L"kept");
    start(*box, L"ab", 2);
    box->SetSelection(0, 2);
    key(*box, kKeyC, kModCtrl, 'c');
    key(*box, kKeyV, kModCtrl, 'v');
    EXPECT_EQ(box->GetText(), L"cv");
    EXPECT_EQ(GUI::ClipboardGetText(), L"kept");
}

TEST(Editbox, PasteFiltersLineBreaksAndStopsAtTheLimit)
{
    EditHarness h;
    Editbox* box = h.make("    AllowCopyPaste 1\n    MaxLength 6\n");
    GUI::ClipboardSetText(L"ab\r\ncd\tef\ngh");
    key(*box, kKeyV, kModCtrl, 'v');
    EXPECT_EQ(box->GetText(), L"abcdef");

    // A very long paste is cut at the limit, not inserted and trimmed.
    box->SetText(L"");
    box->SetCaretPos(0);
    GUI::ClipboardSetText(std::wstring(100000, L'z'));
    key(*box, kKeyV, kModCtrl, 'v');
    EXPECT_EQ(box->GetText(), L"zzzzzz");
}

// --- Filter, case and layout --------------------------------------------------------------

TEST(Editbox, CharsetAndCaseFilterTypedCharacters)
{
    EditHarness h;
    Editbox* box = h.make("    Charset 0123456789\n");
    type(*box, "a1b2");
    key(*box, 71); // keypad 7, no character from the dispatch
    key(*box, 82); // keypad 0
    EXPECT_EQ(box->GetText(), L"1270");
    EXPECT_TRUE(box->InsertChar(L'Ж')); // above 255: always allowed
    EXPECT_EQ(box->GetText(), L"1270Ж");
    EXPECT_EQ(box->FilterChar(L'a'), 0);
}

TEST(Editbox, CharCaseChangesLatinAndCyrillicLettersOnly)
{
    EditHarness h;
    Editbox* box = h.make("    CharCase UPPER\n");
    type(*box, "aB!");
    EXPECT_EQ(box->GetText(), L"AB!");
    // Both halves of the Cyrillic alphabet: а-п and р-я lie in different 32-code rows.
    for (const wchar_t* pair : {L"дД", L"аА", L"пП", L"рР", L"яЯ"}) {
        box->SetCharCase(Editbox::kCaseUpper);
        EXPECT_EQ(box->FilterChar(pair[0]), pair[1]) << int(pair[0]);
        EXPECT_EQ(box->FilterChar(pair[1]), pair[1]) << int(pair[1]);
        box->SetCharCase(Editbox::kCaseLower);
        EXPECT_EQ(box->FilterChar(pair[1]), pair[0]) << int(pair[1]);
        EXPECT_EQ(box->FilterChar(pair[0]), pair[0]) << int(pair[0]);
    }
    EXPECT_EQ(box->FilterChar(L'Q'), L'q');
    EXPECT_EQ(box->FilterChar(L'@'), L'@'); // '@' | 0x20 is no letter
    EXPECT_EQ(box->FilterChar(L'['), L'[');
}

TEST(Editbox, TheLayoutsCharactersAreTypedAsTheGamesTextHoldsThem)
{
    EditHarness h;
    Editbox* latin = h.make("    MaxLength 50\n", true, "Latin");
    Editbox* cyrillic = h.make("    AllowCyrillic 1\n    MaxLength 50\n", true, "Cyrillic");
    struct Case {
        int key;
        int modifiers;
        wchar_t typed; // by the player's layout
        const wchar_t* latin;
        const wchar_t* cyrillic;
    };
    const Case cases[] = {
        // A French or German layout's letters, whatever their keys' places.
        {kKeyA, 0, L'q', L"q", L"q"}, {0x15, kModShift, L'Z', L"Z", L"Z"},
        {0x03, 0, L'@', L"@", L"@"},
        // A Russian layout: its letters where the box takes Cyrillic, else the Latin letter of the
        // key's place, as the box always gave; its signs likewise.
        {0x10, 0, L'й', L"q", L"й"}, {0x10, kModShift, L'Й', L"Q", L"Й"},
        {0x34, 0, L'ю', L".", L"ю"}, {0x04, kModShift, L'№', L"№", L"№"},
        {0x29, kModShift, L'Ё', L"~", L"Ё"},
        // Latin letters the game's 8-bit text lacks are typed as a reader takes them; a sign it
        // lacks is not typed.
        {0x03, 0, L'é', L"e", L"e"}, {0x0C, 0, L'ß', L"ss", L"ss"}, {0x1A, 0, L'ü', L"u", L"u"},
        {0x28, kModShift, L'Ä', L"A", L"A"}, {0x29, 0, L'²', L"", L""},
        // The keypad types its digits whatever the layout or Num Lock made of it.
        {71, 0, 0, L"7", L"7"}, {82, 0, L'\u2190', L"0", L"0"},
        {kPlainKey, 0, 0, L"", L""},
    };
    for (const Case& c : cases) {
        for (Editbox* box : {latin, cyrillic}) {
            box->SetText(L"");
            box->SetCaretPos(0);
            key(*box, c.key, c.modifiers, c.typed);
            EXPECT_EQ(box->GetText(), box == latin ? c.latin : c.cyrillic)
                << box->GetName() << " key " << c.key << " typed " << int(c.typed);
        }
    }

    // Upper case raises the layout's letters too, and both of a letter typed as two.
    cyrillic->SetCharCase(Editbox::kCaseUpper);
    cyrillic->SetText(L"");
    cyrillic->SetCaretPos(0);
    type(*cyrillic, L"йaß");
    EXPECT_EQ(cyrillic->GetText(), L"ЙASS");
}

TEST(Editbox, WordsTypedOnTheLayoutThroughTheServerAreStoredAsTheGamesTextWritesThem)
{
    EditHarness h;
    Editbox* latin = h.make("    MaxLength 50\n", true, "Latin");
    Editbox* cyrillic = h.make("    AllowCyrillic 1\n    MaxLength 50\n", true, "Cyrillic");
    struct Case {
        const wchar_t* typed; // one key press per character, the layout typing it
        const wchar_t* latin;
        const wchar_t* cyrillic;
    };
    const Case cases[] = {
        {L"Jörg", L"Jorg", L"Jorg"},
        {L"Zoé", L"Zoe", L"Zoe"},
        {L"Straße", L"Strasse", L"Strasse"},
        {L"Ærø", L"Aero", L"Aero"},
        {L"Łódź", L"Lodz", L"Lodz"},
        {L"Ольга", L"Jkmuf", L"Ольга"}, // a Latin box writes the letters of the keys' places
    };
    // The keys of a Russian layout's letters above; any other letter comes from the key A.
    const std::map<wchar_t, uint8_t> places = {{L'О', 0x24}, {L'л', 0x25}, {L'ь', 0x32},
        {L'г', 0x16}, {L'а', 0x21}};
    for (const Case& c : cases) {
        for (Editbox* box : {latin, cyrillic}) {
            box->SetText(L"");
            h.server->SetFocus(box);
            for (const wchar_t* ch = c.typed; *ch; ++ch) {
                const auto place = places.find(*ch);
                const uint8_t key = place != places.end() ? place->second : uint8_t(kKeyA);
                const bool capital = *ch == L'О' || (*ch >= L'A' && *ch <= L'Z') || *ch == L'Æ'
                    || *ch == L'Ł';
                h.now.keys = capital ? std::vector<uint8_t>{kLeftShift, key} : std::vector<uint8_t>{key};
                h.now.texts = {{key, char32_t(*ch)}};
                h.step();
                h.now.keys.clear();
                h.now.texts.clear();
                h.step();
            }
            EXPECT_EQ(box->GetText(), box == latin ? c.latin : c.cyrillic)
                << box->GetName() << " typed " << StrToNarrow(c.typed, kCodePageUtf8);
        }
    }
}

// --- Length limits ------------------------------------------------------------------------

TEST(Editbox, MaxLengthRefusesEvenOverASelection)
{
    EditHarness h;
    Editbox* box = h.make("    MaxLength 3\n    AllowCopyPaste 1\n");
    start(*box, L"abc", 1);
    box->SetSelection(1, 2);
    EXPECT_FALSE(box->InsertChar(L'x'));
    type(*box, "x");
    EXPECT_EQ(box->GetText(), L"abc");
    EXPECT_EQ(box->GetSelectionEnd(), 2u);
    // A refused character answers true: the box is not full for it.
    EXPECT_TRUE(box->InsertChar(0x01));
}

TEST(Editbox, ALetterTypedAsTwoGoesInWholeOrNotAtAll)
{
    EditHarness h;
    // By the length: one place left takes no "ss", and a full box refuses it over a selection.
    Editbox* counted = h.make("    MaxLength 4\n    AllowCopyPaste 1\n", true, "Counted");
    start(*counted, L"Str", 3);
    key(*counted, 0x0C, 0, L'ß');
    EXPECT_EQ(counted->GetText(), L"Str");
    EXPECT_FALSE(counted->InsertTyped(L"ss"));
    key(*counted, kKeyA, 0, L'a');
    EXPECT_EQ(counted->GetText(), L"Stra");
    start(*counted, L"ab", 2);
    key(*counted, 0x0C, 0, L'ß');
    EXPECT_EQ(counted->GetText(), L"abss");
    EXPECT_EQ(counted->GetCaretPos(), 4u);

    // By the width: 16 pixels hold "ab", the cursor and one more glyph ("ab|x" is 16), not two
    // ("ab|ss" is 20).
    Editbox* measured = h.make("    AreaRect 10 40 16 20\n    MaxLength 0\n", true, "Measured");
    start(*measured, L"ab", 2);
    key(*measured, 0x0C, 0, L'ß');
    EXPECT_EQ(measured->GetText(), L"ab");
    key(*measured, kKeyA, 0, L'x');
    EXPECT_EQ(measured->GetText(), L"abx");
}

TEST(Editbox, ZeroMaxLengthLimitsByTheWidthOrNotAtAllWithoutAFont)
{
    EditHarness h;
    // 20 pixels: the text, the cursor and the new 4-pixel character must fit ("abcd|e" is 24).
    Editbox* box = h.make("    AreaRect 10 10 20 20\n    MaxLength 0\n");
    type(*box, "abcdef");
    EXPECT_EQ(box->GetText(), L"abcd");
    EXPECT_FALSE(box->InsertChar(L'e'));

    Editbox* bare = h.make("    AreaRect 10 40 20 20\n", false, "Bare");
    type(*bare, std::string(300, 'k'));
    EXPECT_EQ(bare->GetText().size(), 300u);
}

// --- Blinking and scrolling ---------------------------------------------------------------

TEST(Editbox, CursorBlinksOnlyWhileFocused)
{
    EditHarness h;
    Editbox* box = h.make();
    box->Update(0.1f);
    EXPECT_FALSE(box->IsCursorVisible());

    h.server->SetFocus(box);
    EXPECT_TRUE(box->IsCursorVisible());
    struct Step {
        float dt;
        bool visible;
    };
    for (const Step& s : {Step{0.6f, true}, Step{0.2f, false}, Step{0.5f, false}, Step{0.2f, true},
             Step{0.7f, false}}) {
        box->Update(s.dt);
        EXPECT_EQ(box->IsCursorVisible(), s.visible);
    }
    // A key restarts the period.
    type(*box, "a");
    box->Update(0.1f);
    EXPECT_TRUE(box->IsCursorVisible());

    h.server->SetFocus(nullptr);
    box->Update(0.7f);
    EXPECT_TRUE(box->IsCursorVisible()); // frozen, and not drawn without the focus
}

TEST(Editbox, CaretScrollsTheLongLineAndHomeBringsItBack)
{
    EditHarness h;
    Editbox* box = h.make("    AreaRect 10 10 20 20\n    MaxLength 50\n");
    type(*box, "abcdefghij"); // 40 pixels of text in a 20-pixel box
    // The caret (40) and one cursor character (4) end at the right edge.
    EXPECT_FLOAT_EQ(box->GetTextOffset(), 20.f - 40.f - kGlyph);
    key(*box, kLeft);
    EXPECT_FLOAT_EQ(box->GetTextOffset(), -24.f);
    key(*box, kHome);
    EXPECT_FLOAT_EQ(box->GetTextOffset(), 0.f);
    key(*box, kEnd);
    EXPECT_FLOAT_EQ(box->GetTextOffset(), -24.f);
}

// --- Properties and drawing ---------------------------------------------------------------

TEST(Editbox, LayoutPropertiesAreApplied)
{
    EditHarness h;
    Editbox* box = h.make("    Centered 1\n    CharCase lower\n    NormalTextColor ff102030\n"
                          "    DisabledTextColor 80405060\n    CursorOnTime 0.25\n    CursorOffTime 0.5\n"
                          "    CursorChar _x\n    CursorColor ff00ff00\n    SelectionColor 40ff0000\n"
                          "    ForceIntXY 0\n    Charset ab\n");
    EXPECT_TRUE(box->IsCentered());
    EXPECT_EQ(box->GetCharCase(), Editbox::kCaseLower);
    EXPECT_EQ(box->GetNormalTextColor(), 0xFF102030u);
    EXPECT_EQ(box->GetDisabledTextColor(), 0x80405060u);
    EXPECT_FLOAT_EQ(box->GetCursorOnTime(), 0.25f);
    EXPECT_FLOAT_EQ(box->GetCursorOffTime(), 0.5f);
    EXPECT_EQ(box->GetCursorChar(), '_');
    EXPECT_EQ(box->GetCursorColor(), 0xFF00FF00u);
    EXPECT_EQ(box->GetSelectionColor(), 0x40FF0000u);
    EXPECT_EQ(box->GetFontFlags(), 0u);
    EXPECT_TRUE(box->IsCharAllowed('a'));
    EXPECT_FALSE(box->IsCharAllowed('c'));
    EXPECT_FALSE(box->IsCharAllowed(' '));
    EXPECT_TRUE(box->IsKindOf("Editbox"));
    EXPECT_EQ(box->GetClassName(), "Editbox");

    Editbox plain("plain");
    EXPECT_TRUE(plain.IsCharAllowed(' ') && plain.IsCharAllowed(127) && plain.IsCharAllowed(192)
        && plain.IsCharAllowed(253));
    EXPECT_FALSE(plain.IsCharAllowed(31) || plain.IsCharAllowed(128) || plain.IsCharAllowed(254));
}

TEST(Editbox, DrawsTextSelectionAndCursorInTheirColours)
{
    EditHarness h(true);
    Editbox* box = h.make("    AreaRect 10 10 60 8\n    AllowCopyPaste 1\n"
                          "    NormalTextColor ffff0000\n    CursorColor ff00ff00\n"
                          "    SelectionColor ff0000ff\n    DisabledTextColor ff808080\n");
    box->SetText(L"ab");
    // Unfocused: the text only.
    EXPECT_EQ(h.renderPixel(11, 13), 0xFFFF0000u);
    EXPECT_EQ(h.renderPixel(19, 13), 0xFF000000u);

    // Focused: everything selected, the caret after "ab" shows the cursor glyph.
    EXPECT_EQ(h.renderPixel(13, 13), 0xFF000000u); // the clear column of 'a'
    h.server->SetFocus(box);
    EXPECT_EQ(h.renderPixel(11, 13), 0xFFFF0000u);
    EXPECT_EQ(h.renderPixel(13, 13), 0xFF0000FFu); // the fill behind the selected text
    EXPECT_EQ(h.renderPixel(19, 13), 0xFF00FF00u);
    box->SetSelection(2, 2);
    EXPECT_EQ(h.renderPixel(13, 13), 0xFF000000u);

    box->SetEnabled(false);
    EXPECT_EQ(h.renderPixel(11, 13), 0xFF808080u);
    EXPECT_EQ(h.renderPixel(19, 13), 0xFF000000u); // no cursor while disabled

    // Without its own font the box draws nothing.
    box->SetEnabled(true);
    box->SetFont(nullptr);
    EXPECT_EQ(h.renderPixel(11, 13), 0xFF000000u);
}

} // namespace
