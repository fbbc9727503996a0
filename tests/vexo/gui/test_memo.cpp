/*
 * Drives a memo widget through text, key, wheel and draw calls and checks its lines, caret,
 * selection, undo history and scroll offset. MemoHarness supplies a font with fixed glyph sizes,
 * so expected breaks and offsets can be worked out by hand, and make() loads a memo from layout
 * text. Keys go straight to OnKeyDown through key() and type(). After a SetText or typing, the
 * tests call Update(0.f) before they read the lines, since the layout is rebuilt there. The
 * table-driven tests build a new harness for each case, so no history or caret carries over.
 */
#include "gui/a_memo.h"

#include "button_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/a_font.h"
#include "gui/a_clipboard.h"
#include "gui/a_slider.h"
#include "util/a_string.h"

namespace {

using GUI::Memo;
using GUI::kModCtrl;
using GUI::kModShift;
using vexo_test::ControlHarness;

// Key codes of the input server.
constexpr int kBackspace = 14;
constexpr int kKeyY = 21;
constexpr int kReturn = 28;
constexpr int kKeyZ = 44;
constexpr int kKeyV = 47;
constexpr int kHome = 199;
constexpr int kUp = 200;
constexpr int kPageUp = 201;
constexpr int kEnd = 207;
constexpr int kDown = 208;
constexpr int kPageDown = 209;
constexpr int kPlainKey = 16;

constexpr int kGlyph = 16; // glyph width of the test font; 'W' is 120 wide and '`' 0 wide
constexpr float kLine = 8.f; // glyph height, so the line height at size 1

// A memo under the GUI root with a font of printable ASCII glyphs; 'é' has no glyph.
class MemoHarness : public ControlHarness {
public:
    // Both classes are registered before the first load, because the layout text names them by
    // key. Each glyph from 32 to 126 gets its own line in the font file; 'W' at 120 is wider than
    // a 100 pixel memo, and '`' has a glyph but no width. The clipboard is emptied because it is
    // shared beyond this harness, and text left by an earlier test could otherwise be pasted.
    MemoHarness()
    {
        GUI::WidgetFactory::Get().Register("memo", &GUI::WidgetFactory::Create<Memo>);
        GUI::WidgetFactory::Get().Register("scrollbar", &GUI::WidgetFactory::Create<GUI::Scrollbar>);
        dir.write("glyphs.png", vexo_test::makePng(4, 8, std::vector<uint32_t>(32, 0xFFFFFFFFu)));
        std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = glyphs.png\n"
                          "CharSpacing = 0\n[Charlist]\n";
        for (unsigned c = 32; c < 127; ++c)
            ini += StrFormat("%X = 0 0 %d 8 0 0\n", c, c == 'W' ? 120 : c == '`' ? 0 : kGlyph);
        font = std::make_unique<aFont>(dir.write("font.ini", ini));
        GUI::ClipboardSetText(L"");
    }

    // A memo at (0, 0), width x height, with the test font and a history unless the lines say
    // otherwise.
    Memo* make(int width = 100, int height = 40, const std::string& lines = "    HistorySize 64\n",
        const std::string& children = "")
    {
        // The property lines and the child blocks land inside the memo's braces, so each must end
        // with its own line feed.
        load("memo Notes\n{\n    AreaRect 0 0 " + std::to_string(width) + " " + std::to_string(height) + "\n"
            + lines + children + "}\n");
        Memo* memo = find<Memo>("Notes");
        EXPECT_NE(memo, nullptr);
        if (memo) {
            memo->SetFont(font.get());
            // The first layout runs here with the test font, so a test that counts rebuilds
            // afterwards starts from a settled memo.
            memo->Update(0.f);
        }
        return memo;
    }

    // Owned here while the memo gets a raw pointer, so the harness has to outlive every use of the
    // memo.
    std::unique_ptr<aFont> font;
};

// The name is the memo's name "Notes" plus a suffix, and the memo hands this child out through
// VertScrollbar(). A memo with another name would need another prefix here.
const std::string kVertBar = "    scrollbar Notes_auto_vscroll\n    {\n        Vertical 1\n        AreaRect 0 0 8 40\n    }\n";

// A character of 0 stands for keys that carry no text, such as the arrows.
void key(Memo& memo, int code, int modifiers = 0, char character = 0)
{
    GUI::KeybEventArgs args(&memo);
    args.scancode = code;
    args.modifiers = modifiers;
    args.character = character;
    memo.OnKeyDown(args);
}

// Each character is a key press of its own, so with a history it also becomes an undo step of its
// own. Line feeds go in as Return presses, and the other characters share one scan code because
// only the character differs.
void type(Memo& memo, const std::string& text)
{
    for (char c : text) {
        if (c == '\n')
            key(memo, kReturn);
        else
            key(memo, kPlainKey, 0, c);
    }
}

// The text is laid out before the caret is placed, so that line keys pressed next find current
// lines. Setting both selection ends to the caret leaves nothing selected, and shift keys then
// select from there.
void start(Memo& memo, const std::wstring& text, unsigned caret)
{
    memo.SetText(text);
    memo.Update(0.f);
    memo.SetCaretPos(caret);
    memo.SetSelection(caret, caret);
}

// A copy of a memo line that can be compared. The range is half-open and counts the line feed:
// "ab\n" is 0 to 3. The defaulted comparison lets whole vectors be checked with one EXPECT_EQ.
struct LineView {
    unsigned start;
    unsigned end;
    std::wstring text;
    bool operator==(const LineView&) const = default;
};

std::vector<LineView> linesOf(const Memo& memo)
{
    std::vector<LineView> out;
    for (const Memo::Line& line : memo.GetLines())
        out.push_back({line.start, line.end, line.text});
    return out;
}

// Narrows each line to UTF-8 so that a failed comparison prints readable ranges and text.
std::string describe(const std::vector<LineView>& lines)
{
    std::string out;
    for (const LineView& l : lines)
        out += StrFormat("[%u,%u '%s'] ", l.start, l.end, StrToNarrow(l.text, kCodePageUtf8).c_str());
    return out;
}

// --- Layout -----------------------------------------------------------------------------------

TEST(Memo, LinesBreakAtLineFeedsBlanksAndOverflow)
{
    struct Case {
        const char* what;
        std::wstring text;
        bool wrap;
        int width;
        std::vector<LineView> lines;
        std::wstring textAfter;
    };
    // Six 16 pixel glyphs take 96 of the 100 pixels, so a seventh starts a new line. At width 40
    // only two fit: in "a  b" the second blank would end at 48 and moves down. The empty line
    // after a final line feed has the range 3 to 4, one past the three characters of the text.
    const Case cases[] = {
        {"the blank stays at the end of the first line", L"aaa bbb", true, 100,
            {{0, 4, L"aaa "}, {4, 7, L"bbb"}}, L"aaa bbb"},
        {"a word wider than the memo breaks where it overflows", L"aaaaaaaa", true, 100,
            {{0, 6, L"aaaaaa"}, {6, 8, L"aa"}}, L"aaaaaaaa"},
        {"a glyph wider than the memo stands alone", L"aWb", true, 100,
            {{0, 1, L"a"}, {1, 2, L"W"}, {2, 3, L"b"}}, L"aWb"},
        {"a blank that does not fit starts the next line", L"a  b", true, 40,
            {{0, 2, L"a "}, {2, 4, L" b"}}, L"a  b"},
        {"a final line feed gives an empty last line", L"ab\n", true, 100,
            {{0, 3, L"ab\n"}, {3, 4, L""}}, L"ab\n"},
        {"line feeds end lines without wrap", L"aaa bbb\ncc", false, 40,
            {{0, 8, L"aaa bbb\n"}, {8, 10, L"cc"}}, L"aaa bbb\ncc"},
        {"unknown and zero-width characters leave the text", L"a\x00E9`b\n`", true, 100,
            {{0, 3, L"ab\n"}, {3, 4, L""}}, L"ab\n"},
        {"no text, no lines", L"", true, 100, {}, L""},
    };
    for (const Case& c : cases) {
        MemoHarness h;
        Memo* memo = h.make(c.width, 40, c.wrap ? "" : "    WordWrap 0\n");
        ASSERT_NE(memo, nullptr);
        // Subscribed only after make() has done its own layout, so the count of 1 covers just the
        // SetText and Update below.
        int rebuilt = 0;
        struct Counter {
            int* n;
            bool hit(const GUI::EventArgs&) { return ++*n, true; }
        } counter{&rebuilt};
        memo->SubscribeEvent(Memo::EventRebuildLayout, new GUI::_memberBinder<Counter>(&Counter::hit, &counter));
        memo->SetText(c.text);
        memo->Update(0.f);
        EXPECT_EQ(linesOf(*memo), c.lines) << c.what << ": " << describe(linesOf(*memo));
        EXPECT_EQ(memo->GetText(), c.textAfter) << c.what;
        EXPECT_EQ(rebuilt, 1) << c.what;
        // The height is one line more than the number of lines: two lines give 3 * 8 = 24. An
        // empty text is the exception and gives 0, not 8.
        const float expectedHeight = c.lines.empty() ? 0.f : float(c.lines.size() + 1) * kLine;
        EXPECT_FLOAT_EQ(memo->GetTextHeight(), expectedHeight) << c.what;
    }
}

TEST(Memo, CaretLinesAndColumns)
{
    MemoHarness h;
    Memo* memo = h.make(400, 40);
    ASSERT_NE(memo, nullptr);
    start(*memo, L"ab\n", 3);
    // The lines are 0 to 3 and 3 to 4. Position 3 belongs to the line it starts, not to the one it
    // ends, while 4, the end of the last line, still counts as that line. Beyond it the answer is
    // -1.
    EXPECT_EQ(memo->GetLineOf(3), 1) << "the caret can stand on the empty last line";
    EXPECT_EQ(memo->GetLineOf(2), 0);
    EXPECT_EQ(memo->GetLineOf(4), 1);
    EXPECT_EQ(memo->GetLineOf(5), -1);

    // Down from column 10 of the second-to-last line onto a short last line: the text's end.
    start(*memo, L"x\n0123456789abc\nab", 12);
    // The last line starts at 16 and holds two characters, so column 10 is cut to column 2, which
    // is 16 + 2 = 18.
    key(*memo, kDown);
    EXPECT_EQ(memo->GetCaretPos(), 18u);
    // Up keeps the column where the line is long enough, else stops before the line feed.
    key(*memo, kUp);
    // The column is now 2, not the earlier 10: the middle line starts at 2, so the caret lands on
    // 4. On the line "x" column 2 would be past the line feed, so the caret stops at 1.
    EXPECT_EQ(memo->GetCaretPos(), 4u);
    key(*memo, kUp);
    EXPECT_EQ(memo->GetCaretPos(), 1u);
    key(*memo, kUp);
    EXPECT_EQ(memo->GetCaretPos(), 1u) << "the first line has nothing above";

    // Home and End work on the caret's line, ctrl on the whole text; shift selects.
    start(*memo, L"one\ntwo\nsix", 5);
    key(*memo, kEnd);
    EXPECT_EQ(memo->GetCaretPos(), 7u);
    // The caret was at 7, and that end stays fixed while shift is held. Home selects 4 to 7; Down
    // then moves the caret to 8, across the fixed end, and the selection turns into 7 to 8.
    key(*memo, kHome, kModShift);
    EXPECT_EQ(memo->GetCaretPos(), 4u);
    EXPECT_EQ(memo->GetSelectionStart(), 4u);
    EXPECT_EQ(memo->GetSelectionEnd(), 7u);
    key(*memo, kDown, kModShift);
    EXPECT_EQ(memo->GetCaretPos(), 8u);
    EXPECT_EQ(memo->GetSelectionStart(), 7u);
    EXPECT_EQ(memo->GetSelectionEnd(), 8u);
    key(*memo, kEnd, kModCtrl);
    EXPECT_EQ(memo->GetCaretPos(), 11u);
    // Without shift the selection collapses onto the caret, so both ends become 0.
    key(*memo, kHome, kModCtrl);
    EXPECT_EQ(memo->GetCaretPos(), 0u);
    EXPECT_EQ(memo->GetSelectionStart(), 0u);
    EXPECT_EQ(memo->GetSelectionEnd(), 0u);
}

TEST(Memo, PageKeysWithASliverOfALineStayInTheText)
{
    // The spacing leaves a line height of about 5e-7 pixels: far more lines per page than an int
    // holds.
    MemoHarness h;
    Memo* memo = h.make(100, 30000, "    LineSpacing -7.9999995\n");
    ASSERT_NE(memo, nullptr);
    // The check matters because a line height rounded to zero would leave no page size to compute.
    // With about 5e-7 pixels per line, 30000 pixels hold some 6e10 lines, and an int ends near
    // 2.1e9. The page keys must therefore stop at the last line, which starts at 4, and at the
    // first.
    ASSERT_GT(memo->LineHeight(), 0.f);
    start(*memo, L"a\nb\nc", 0);
    key(*memo, kPageDown);
    EXPECT_EQ(memo->GetCaretPos(), 4u);
    key(*memo, kPageUp);
    EXPECT_EQ(memo->GetCaretPos(), 0u);
}

// --- Undo history -------------------------------------------------------------------------------

TEST(Memo, UndoAndRedoFollowTheEdits)
{
    // Either a key press or a check: when text is set, the memo's text is compared with it and the
    // key fields are ignored.
    struct Step {
        int code;
        int modifiers;
        char character;
        const wchar_t* text;
    };
    struct Case {
        const char* what;
        const char* historySize;
        std::vector<Step> steps;
    };
    // The shortcuts carry their letter as well, as a real key press would. The case without a
    // history relies on this: the 'z' is then inserted and "a" becomes "az".
    const Step undo{kKeyZ, kModCtrl, 'z', nullptr};
    const Step redo{kKeyY, kModCtrl, 'y', nullptr};
    auto typed = [](char c) { return Step{kPlainKey, 0, c, nullptr}; };
    auto expect = [](const wchar_t* text) { return Step{0, 0, 0, text}; };
    // With a history of two, typing "abcd" keeps only the steps for 'c' and 'd', so a third undo
    // leaves "ab". In the Return case the first undo brings back the erased 'b', the second takes
    // it off again and the third removes the line feed. Surplus undos and redos must change
    // nothing.
    const Case cases[] = {
        {"typed characters come off one by one and back", "64",
            {typed('a'), typed('b'), typed('c'), undo, expect(L"ab"), undo, expect(L"a"), undo, expect(L""),
                undo, expect(L""), redo, expect(L"a"), redo, redo, expect(L"abc"), redo, expect(L"abc")}},
        {"a history of two keeps the last two steps", "2",
            {typed('a'), typed('b'), typed('c'), typed('d'), undo, undo, expect(L"ab"), undo, expect(L"ab")}},
        {"typing after an undo forgets the redo", "64",
            {typed('a'), typed('b'), undo, typed('x'), expect(L"ax"), redo, expect(L"ax"), undo, expect(L"a")}},
        {"backspace and return are steps", "64",
            {typed('a'), Step{kReturn, 0, 0, nullptr}, typed('b'), Step{kBackspace, 0, 0, nullptr},
                expect(L"a\n"), undo, expect(L"a\nb"), undo, undo, expect(L"a")}},
        {"without a history ctrl+Z is an ordinary key", "0",
            {typed('a'), undo, expect(L"az")}},
    };
    for (const Case& c : cases) {
        MemoHarness h;
        Memo* memo = h.make(200, 40, std::string("    HistorySize ") + c.historySize + "\n");
        ASSERT_NE(memo, nullptr);
        int i = 0;
        for (const Step& s : c.steps) {
            // Checks are counted too, so the number in a failure message is the entry's place in
            // the list, from 1.
            ++i;
            if (s.text)
                EXPECT_EQ(memo->GetText(), s.text) << c.what << ", step " << i;
            else
                key(*memo, s.code, s.modifiers, s.character);
        }
    }
}

// Replacing a selection is stored as a deletion followed by an insertion. The first undo therefore
// stops at "hello " with the pasted text gone, and the second restores "world". Redoing both
// selects the inserted "xyz", 6 to 9, and puts the caret at its end.
TEST(Memo, PasteOverASelectionIsTwoStepsAndRedoSelectsThePaste)
{
    MemoHarness h;
    Memo* memo = h.make(200, 40, "    HistorySize 64\n    AllowCopyPaste 1\n");
    ASSERT_NE(memo, nullptr);
    start(*memo, L"hello world", 0);
    memo->SetSelection(6, 11);
    GUI::ClipboardSetText(L"xyz");
    key(*memo, kKeyV, kModCtrl, 'v');
    EXPECT_EQ(memo->GetText(), L"hello xyz");
    key(*memo, kKeyZ, kModCtrl, 'z');
    EXPECT_EQ(memo->GetText(), L"hello ");
    key(*memo, kKeyZ, kModCtrl, 'z');
    EXPECT_EQ(memo->GetText(), L"hello world");
    EXPECT_EQ(memo->GetSelectionStart(), 6u) << "the deleted selection comes back selected";
    EXPECT_EQ(memo->GetSelectionEnd(), 11u);
    key(*memo, kKeyY, kModCtrl, 'y');
    key(*memo, kKeyY, kModCtrl, 'y');
    EXPECT_EQ(memo->GetText(), L"hello xyz");
    EXPECT_EQ(memo->GetSelectionStart(), 6u);
    EXPECT_EQ(memo->GetSelectionEnd(), 9u);
    EXPECT_EQ(memo->GetCaretPos(), 9u);
}

TEST(Memo, PastedTextIsFilteredLimitedAndUndoneAsOne)
{
    struct Case {
        const char* what;
        std::wstring clipboard;
        std::string lines;
        std::wstring expected;
    };
    // Comes to 100,000 characters in 20,001 lines, counting the empty last one, which is more
    // characters than a 16-bit position or length can hold.
    std::wstring longText;
    for (int i = 0; i < 20000; ++i)
        longText += L"word\n";
    const Case cases[] = {
        {"line feeds stay, carriage returns and tabs are filtered", L"a\r\nb\tc", "", L"a\nbc"},
        {"characters the font cannot draw are dropped", L"x\x00E9`y\x0416", "", L"xy"},
        {"the length limit ends the paste", L"abcdef", "    MaxLength 4\n", L"abcd"},
        {"a long text with many lines", longText, "", longText},
    };
    for (const Case& c : cases) {
        MemoHarness h;
        Memo* memo = h.make(100, 40, "    HistorySize 64\n    AllowCopyPaste 1\n" + c.lines);
        ASSERT_NE(memo, nullptr);
        GUI::ClipboardSetText(c.clipboard);
        key(*memo, kKeyV, kModCtrl, 'v');
        memo->Update(0.f);
        EXPECT_EQ(memo->GetText(), c.expected) << c.what;
        EXPECT_EQ(memo->GetCaretPos(), c.expected.size()) << c.what;
        // One undo has to empty the memo, whatever the length of the paste. Were it stored per
        // character, only the last one would go.
        key(*memo, kKeyZ, kModCtrl, 'z');
        EXPECT_EQ(memo->GetText(), L"") << c.what;
        key(*memo, kKeyY, kModCtrl, 'y');
        EXPECT_EQ(memo->GetText(), c.expected) << c.what;
    }
}

// The six typed characters leave steps at positions up to 6, but the text is only two long after
// SetText, which does not go through the keys. Undoing the steps for 'f' and 'e' then points past
// the end. Only the bounds and the first character are checked, not an exact text.
TEST(Memo, UndoAfterTheTextWasReplacedStaysInsideIt)
{
    MemoHarness h;
    Memo* memo = h.make();
    ASSERT_NE(memo, nullptr);
    type(*memo, "abcdef");
    memo->SetText(L"xy");
    key(*memo, kKeyZ, kModCtrl, 'z');
    key(*memo, kKeyZ, kModCtrl, 'z');
    key(*memo, kKeyY, kModCtrl, 'y');
    EXPECT_LE(memo->GetCaretPos(), memo->GetText().size());
    EXPECT_EQ(memo->GetText().substr(0, 1), L"x");
}

TEST(Memo, HistorySizeCreatesLimitsAndRemovesTheHistory)
{
    MemoHarness h;
    Memo* memo = h.make(100, 40, "");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetHistory(), nullptr);
    // The limit is held to 65535. Plain truncation to 16 bits would turn 70000 into 4464, and
    // 65536 into 0.
    memo->SetHistorySize(70000);
    ASSERT_NE(memo->GetHistory(), nullptr);
    EXPECT_EQ(memo->GetHistory()->GetLimit(), 0xFFFF) << "never cut to a limit that keeps nothing";
    // A negative size removes an existing history altogether, so callers must expect GetHistory()
    // to return null again.
    memo->SetHistorySize(-1);
    EXPECT_EQ(memo->GetHistory(), nullptr);
}

// --- Scrolling ----------------------------------------------------------------------------------

TEST(Memo, TypingOnTheLastLineKeepsTheEndInView)
{
    MemoHarness h;
    Memo* memo = h.make(100, 40, "    HistorySize 64\n", kVertBar);
    ASSERT_NE(memo, nullptr);
    GUI::Scrollbar* bar = memo->VertScrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetPageSize(), 40.f);
    for (int line = 0; line < 12; ++line) {
        type(*memo, "ab\n");
        memo->Update(0.f);
        const int caretLine = memo->GetLineOf(memo->GetCaretPos());
        ASSERT_EQ(caretLine, int(memo->GetLines().size()) - 1);
        const float top = float(caretLine) * kLine;
        EXPECT_GE(top, memo->GetVertOffset()) << line;
        EXPECT_LE(top + kLine, memo->GetVertOffset() + 40.f) << line;
    }
    EXPECT_GT(memo->GetVertOffset(), 0.f);

    // Back to the top with the page keys, then the wheel scrolls by one line.
    for (int i = 0; i < 5; ++i)
        key(*memo, kPageUp);
    EXPECT_EQ(memo->GetCaretPos(), 0u);
    EXPECT_FLOAT_EQ(memo->GetVertOffset(), 0.f);
    GUI::MouseEventArgs wheel(memo);
    wheel.wheel = -1.f;
    memo->OnMouseWheel(wheel);
    EXPECT_FLOAT_EQ(memo->GetVertOffset(), kLine);
    wheel.wheel = 1.f;
    memo->OnMouseWheel(wheel);
    EXPECT_FLOAT_EQ(memo->GetVertOffset(), 0.f);
    key(*memo, kPageDown);
    EXPECT_EQ(memo->GetLineOf(memo->GetCaretPos()), 5) << "a page is the height in whole lines";
}

// Without a font there is no line height to divide the page by or to scroll with, so the keys must
// return early. The final Draw has no check of its own; it only has to get through with text but
// no lines.
TEST(Memo, WithoutAFontNothingIsLaidOutAndLineKeysDoNothing)
{
    MemoHarness h;
    Memo* memo = h.make(100, 40, "    HistorySize 64\n", kVertBar);
    ASSERT_NE(memo, nullptr);
    memo->SetFont(nullptr);
    memo->SetText(L"a\nb\nc");
    memo->Update(0.f);
    EXPECT_TRUE(memo->GetLines().empty());
    key(*memo, kPageDown);
    key(*memo, kDown, kModCtrl);
    EXPECT_FLOAT_EQ(memo->GetVertOffset(), 0.f);
    memo->Draw();
}

} // namespace

namespace {

TEST(Memo, DrawsSelectionAndCaretAcrossLinesWithoutLeavingTheText)
{
    MemoHarness h;
    Memo* memo = h.make(100, 40, "    HistorySize 64\n    AllowCopyPaste 1\n", kVertBar);
    ASSERT_NE(memo, nullptr);
    h.server->SetFocus(memo);
    for (const std::wstring& text : {std::wstring(L"aaa bbb\ncc\n"), std::wstring(L"a"), std::wstring()}) {
        memo->SetText(text);
        memo->Update(0.f);
        // Both calls go far beyond the longest text, which has 11 characters. The caret must be
        // cut to the text's length, and for the empty text to 0, so that drawing does not index
        // past the end.
        memo->SetSelection(0, 1000);
        memo->SetCaretPos(1000);
        memo->Update(0.8f); // the cursor hides and shows again over the frames
        memo->Draw();
        memo->Update(0.8f);
        memo->Draw();
        EXPECT_EQ(memo->GetCaretPos(), text.size());
    }
}

} // namespace
