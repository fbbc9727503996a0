/*
 * Checks how GUI::StaticText turns tagged text into style runs, lines and finally glyph quads, and
 * how formatting, colours and scroll bars change the result. Each test builds a TextHarness, which
 * writes a texture, two font files and small layouts into a temporary directory and loads them
 * through a real GUI server. SetText parses the tags, Update lays the text out and Draw sends
 * quads to the renderer, so the tests make the calls in that order before they read lines or
 * glyphs. linesOf reads the layout from the widget, while TextHarness::draw answers what reached
 * the GlyphRecorder, so the two stages can be checked apart.
 */
#include "gui/a_statictext.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/a_font.h"
#include "gfx/a_graphserver.h"
#include "gui/a_guiserver.h"
#include "gui/a_slider.h"
#include "gui/a_widgetfactory.h"
#include "kernel/a_application.h"
#include "platform/render.h"
#include "support/test_support.h"
#include "util/a_string.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/graphserver_fixture.h"

namespace {

using GUI::StaticText;

// Glyph cells of the test texture, 6 pixels apart in one row.
const std::wstring kChars = L" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kCell = 6;
// 53 is the length of kChars, one blank and twice 26 letters, and gives 318 pixels. A character
// added to kChars needs this number raised too, or its cell lies outside the texture and the
// recorder reads wrong cells.
constexpr int kTextureWidth = kCell * 53;

// One glyph as the renderer received it.
struct DrawnGlyph {
    // Worked out from the texture coordinate, since the renderer receives no character codes. L'?'
    // stands for a quad whose cell lies outside kChars.
    wchar_t ch = 0;
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    // Colour of the first corner alone, so a quad with a colour gradient would not show up here.
    uint32_t argb = 0;
};

// Passes everything to the real renderer and records each textured quad as the glyph it shows.
class GlyphRecorder final : public vexo_test::ForwardingRenderer {
public:
    using ForwardingRenderer::ForwardingRenderer;

    // Grows with each drawQuads call and is emptied by TextHarness::draw. A test that calls Draw
    // directly adds to what is already there.
    std::vector<DrawnGlyph> glyphs;

    // n counts quads, not vertices: v holds 4 * n entries. The reading below relies on the corner
    // order, with q[1] to the right of q[0] and q[3] below it.
    void drawQuads(platform::TextureId t, const platform::QuadVertex* v, size_t n) override
    {
        for (size_t i = 0; i < n; ++i) {
            const platform::QuadVertex* q = v + 4 * i;
            // Turns the left edge back into a cell number: 'b' is cell 2, starts at pixel 12, has
            // u = 12 / 318 and gives 2 again. Rounding instead of truncating keeps a u slightly
            // below 12 / 318 from becoming cell 1.
            const long cell = std::lround(q[0].u * kTextureWidth / kCell);
            DrawnGlyph g;
            g.ch = cell >= 0 && cell < long(kChars.size()) ? kChars[size_t(cell)] : L'?';
            g.x = q[0].x;
            g.y = q[0].y;
            g.width = q[1].x - q[0].x;
            g.height = q[3].y - q[0].y;
            g.argb = q[0].argb;
            glyphs.push_back(g);
        }
        // The quads still have to reach the real renderer, because the clipping test reads pixels
        // back.
        ForwardingRenderer::drawQuads(t, v, n);
    }
};

// An application, a graphics server on the offscreen driver drawing through a GlyphRecorder, and
// a GUI server that knows two fonts over one white texture: "Main" (glyphs 4 x 8, no spacing)
// and "Big" (glyphs 6 x 16).
class TextHarness {
public:
    static constexpr uint16_t kWidth = 320;
    static constexpr uint16_t kHeight = 240;

    // The order matters: the fonts need the texture and font files on disk, and the fontlist
    // layout needs the GUI server. The widget classes are registered before any layout that names
    // them is loaded.
    TextHarness()
    {
        app = std::make_unique<aApplication>();
        graph = std::make_unique<aGraphServer>(kWidth, kHeight, false, true, "test", 0, false,
            false, [this](platform::Window& window, int w, int h) -> std::unique_ptr<platform::Renderer> {
                // On a machine without OpenGL the null renderer takes over, so tests that look at
                // recorded quads still run. Those that need pixels ask recorder->isNull() first.
                auto inner = platform::Renderer::createGL(window, w, h);
                if (!inner)
                    inner = platform::Renderer::createNull(w, h);
                auto recording = std::make_unique<GlyphRecorder>(std::move(inner));
                // Keeps a plain pointer before ownership moves to the caller. It is valid as long
                // as the graphics server keeps its renderer.
                recorder = recording.get();
                return recording;
            });
        GUI::WidgetFactory::Get().Register(
            "statictext", &GUI::WidgetFactory::Create<GUI::StaticText>);
        GUI::WidgetFactory::Get().Register("scrollbar", &GUI::WidgetFactory::Create<GUI::Scrollbar>);
        server = std::make_unique<GUI::Server>(nullptr, nullptr);

        // The texture is white throughout, so a glyph shows as a solid box in the quad's colour
        // and a pixel probe anywhere in it gives that colour.
        vexo_test::writeBmp(dir, "font.bmp", kTextureWidth, 16, [](uint32_t, uint32_t) {
            return 0xFFFFFFFFu;
        });
        // Both files must exist before the fontlist below names them. The two widths, 4 and 6, let
        // a test tell from a glyph which font drew it.
        writeFont("main.ini", 4, 8);
        writeFont("big.ini", 6, 16);
        load("fontlist\n{\n    Main " + dir.file("main.ini") + "\n    Big " + dir.file("big.ini")
            + "\n}\n");
    }
    ~TextHarness()
    {
        // Reverse of the order of construction, so the GUI server goes while the graphics server
        // and the application still exist. recorder dangles once graph is reset.
        server.reset();
        graph.reset();
        app.reset();
    }

    // Each call writes a new file, layout1.agui, layout2.agui and so on, with the fontlist as the
    // first. Widgets from earlier loads stay in the tree, so a test can add a scroll bar to a text
    // that it already holds.
    void load(const std::string& text)
    {
        server->Load(dir.write("layout" + std::to_string(++m_layouts) + ".agui", text));
        server->InitWidgets();
    }

    // A static text under the root, with the Main font. Names of one character would be
    // replaced by automatic names.
    StaticText* make(const std::string& name, aRect area, const std::wstring& text, float fontSize = 1.f)
    {
        load("statictext " + name + "\n{\n    Font Main\n    AreaRect " + std::to_string(area.x) + " "
            + std::to_string(area.y) + " " + std::to_string(area.width) + " "
            + std::to_string(area.height) + "\n}\n");
        auto* text_ = dynamic_cast<StaticText*>(find(name));
        // Records a failure but does not end the test, so callers check the returned pointer with
        // ASSERT_NE before using it.
        EXPECT_NE(text_, nullptr);
        if (text_) {
            text_->SetFontSize(fontSize);
            text_->SetText(text);
            // Lays the text out at once, so a caller can read lines or draw without a further
            // Update.
            text_->Update(0.f);
        }
        return text_;
    }

    // The true makes the search go below the root's direct children, which the texts nested in a
    // panel or a scroll bar need.
    GUI::Widget* find(const std::string& name) const { return server->GetRoot()->FindChild(name, true); }
    aFont* font(const std::string& name) const { return server->GetFont(name); }

    // The glyphs one Draw sends to the renderer.
    std::vector<DrawnGlyph> draw(StaticText& text)
    {
        // Drops glyphs of earlier draws, so that the result holds this Draw alone.
        recorder->glyphs.clear();
        text.Draw();
        // Pushes out quads the renderer may still hold back. Without it the list could be read
        // before they pass through drawQuads. The list is returned by value, so a later draw
        // leaves it unchanged.
        recorder->flush();
        return recorder->glyphs;
    }

    // Declared first and therefore destroyed last, after everything that was loaded from its
    // files.
    vexo_test::TempDir dir;
    std::unique_ptr<aApplication> app;
    std::unique_ptr<aGraphServer> graph;
    std::unique_ptr<GUI::Server> server;
    GlyphRecorder* recorder = nullptr;

private:
    // Writes one line per character: its code in hexadecimal, then x, y, width and height in the
    // texture. For "Main" the letter 'a', cell 1, becomes "61 = 6 0 4 8 0 0". A width above kCell
    // would reach into the next cell.
    void writeFont(const std::string& name, int width, int height)
    {
        std::string text = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n"
                           "CharSpacing = 0\n[Charlist]\n";
        for (size_t i = 0; i < kChars.size(); ++i)
            text += StrFormat("%X = %d 0 %d %d 0 0\n", unsigned(kChars[i]), int(i) * kCell, width, height);
        dir.write(name, text);
    }

    // Number of layouts written so far, used to give each file its own name.
    int m_layouts = 0;
};

// The words of each line with their x offsets.
struct Word {
    std::wstring text;
    // Measured from the widget's left edge, with the alignment already included: "ab cd", 20 wide
    // and centred in 40, has its first word at 10.
    float x;
    // Compares the offsets exactly, without a tolerance. The expected values are whole numbers,
    // which a float holds exactly.
    bool operator==(const Word&) const = default;
};
using Lines = std::vector<std::vector<Word>>;

// The segments of the lines are reached through one index space: a line holds the index of its
// first segment and a count. A line without words stays in the result as an empty entry, so line
// numbers match those of the widget.
Lines linesOf(const StaticText& text)
{
    Lines lines;
    for (unsigned i = 0; i < text.GetLineCount(); ++i) {
        const StaticText::Line& line = text.GetLine(i);
        lines.emplace_back();
        for (unsigned s = 0; s < line.segmentCount; ++s) {
            const StaticText::Segment& segment = text.GetSegment(line.firstSegment + s);
            lines.back().push_back(Word{segment.text, segment.x});
        }
    }
    return lines;
}

// Makes failures readable: two lines come out as "[One@0 two@16 ][three@0 ]", and an empty line as
// "[]".
std::string describe(const Lines& lines)
{
    std::string out;
    for (const auto& line : lines) {
        out += "[";
        for (const Word& w : line)
            out += StrWideToCp1251(w.text) + "@" + StrFormat("%g", double(w.x)) + " ";
        out += "]";
    }
    return out;
}

// The characters drawn, in order, as one string (blanks are never drawn).
std::wstring drawnText(const std::vector<DrawnGlyph>& glyphs)
{
    std::wstring out;
    for (const DrawnGlyph& g : glyphs)
        out += g.ch;
    return out;
}

// --- Layout ------------------------------------------------------------------------------------

struct LayoutCase {
    const char* label;
    std::wstring text;
    uint16_t width;
    int formatting;
    bool wrap;
    // One entry per line, empty for an empty line. Its size also gives the expected text height,
    // so an empty line must not be left out.
    Lines expected;
    // Width of the widest line before justification, without the blank dropped at a wrap. "One
    // two" counts 7 glyphs, which is 28, and a justified "aa bb" stays 20 although it fills 30.
    float textWidth;
};

// A width of 30 holds seven glyphs of 4 pixels. "abcdefgh" would leave 'h' alone on the second
// line, so the break moves one back and gives 6 and 2. Justifying "aa bb" in 30 puts the spare 10
// pixels into its one gap, which moves "bb" from 12 to 22. The justified case with wrap off still
// breaks into lines, so this format wraps by itself.
TEST(StaticText, LayoutWrapsAlignsAndJustifies)
{
    const int left = StaticText::kFormatLeft;
    // Every glyph, the blank included, advances 4 pixels.
    const LayoutCase cases[] = {
        {"wrap at the last blank", L"One two three", 30, left, true,
            {{{L"One", 0}, {L"two", 16}}, {{L"three", 0}}}, 28},
        {"no wrap", L"One two three", 30, left, false,
            {{{L"One", 0}, {L"two", 16}, {L"three", 32}}}, 52},
        {"a long word breaks inside", L"abcdefghij", 30, left, true,
            {{{L"abcdefg", 0}}, {{L"hij", 0}}}, 28},
        {"no single last character", L"abcdefgh", 30, left, true,
            {{{L"abcdef", 0}}, {{L"gh", 0}}}, 24},
        {"a line break keeps leading blanks", L"a\r\n  b", 30, left, true,
            {{{L"a", 0}}, {{L"b", 8}}}, 12},
        {"a wrap drops leading blanks", L"aaaa    bbbb", 20, left, true,
            {{{L"aaaa", 0}}, {{L"bbbb", 0}}}, 16},
        {"line feed and an empty line", L"ab\n\ncd", 30, left, true,
            {{{L"ab", 0}}, {}, {{L"cd", 0}}}, 8},
        {"centre", L"ab cd", 40, StaticText::kFormatCenter, true,
            {{{L"ab", 10}, {L"cd", 22}}}, 20},
        {"right", L"ab cd", 40, StaticText::kFormatRight, true,
            {{{L"ab", 20}, {L"cd", 32}}}, 20},
        {"justified, last line of the paragraph not", L"aa bb cc dd", 30,
            StaticText::kFormatWidth, false,
            {{{L"aa", 0}, {L"bb", 22}}, {{L"cc", 0}, {L"dd", 12}}}, 20},
        {"justified paragraphs end unjustified", L"aa bb\ncc dd ee", 30,
            StaticText::kFormatWidth, true,
            {{{L"aa", 0}, {L"bb", 12}}, {{L"cc", 0}, {L"dd", 22}}, {{L"ee", 0}}}, 20},
    };
    TextHarness h;
    StaticText* text = h.make("txt", aRect{0, 0, 30, 100}, L"");
    ASSERT_NE(text, nullptr);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        // One widget serves the whole table, so each case sets width, format, wrap and text anew.
        // Leaving one out would carry the value of the case before into this one.
        text->SetSize(c.width, 100);
        text->SetHorzFormatting(c.formatting);
        text->SetWordWrap(c.wrap);
        text->SetText(c.text);
        text->Update(0.f);
        EXPECT_FALSE(text->IsLayoutDirty());
        const Lines lines = linesOf(*text);
        EXPECT_EQ(lines, c.expected) << describe(lines);
        EXPECT_FLOAT_EQ(text->GetTextWidth(), c.textWidth);
        // Each line adds 8 pixels, an empty one too: "ab\n\ncd" is 24 high. No line spacing is set
        // here.
        EXPECT_FLOAT_EQ(text->GetTextHeight(), 8.f * float(c.expected.size()));
    }
}

// Looks at the right end of the last word instead of at fixed offsets. The first line, "ab c de
// fgh", is 44 wide, so 6 spare pixels go into its gaps and "fgh" moves from 32 to 38, where its 12
// pixels end at 50.
TEST(StaticText, JustifiedLinesFillTheWidgetExactly)
{
    TextHarness h;
    StaticText* text = h.make("txt", aRect{0, 0, 50, 100}, L"");
    ASSERT_NE(text, nullptr);
    text->SetHorzFormatting(StaticText::kFormatWidth);
    text->SetText(L"ab c de fgh ij k lm nop qr s tu vwx yz");
    text->Update(0.f);
    const Lines lines = linesOf(*text);
    // With fewer lines the loop below would prove little, since the last one is left out.
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const Word& last = lines[i].back();
        // A line with a single word has no gap to widen, so it cannot be made to reach the edge.
        if (lines[i].size() > 1) {
            EXPECT_FLOAT_EQ(last.x + 4.f * float(last.text.size()), 50.f) << describe(lines);
        }
    }
    // The last line ends the paragraph and stays at the left.
    EXPECT_FLOAT_EQ(lines.back().front().x, 0.f);
}

TEST(StaticText, TextHeightCountsLineSpacingAndScrollBarLimit)
{
    TextHarness h;
    // Font size 2.5 makes the 8-pixel glyphs 20 high.
    StaticText* text = h.make("txt", aRect{0, 0, 200, 40}, L"a\nb\nc", 2.5f);
    ASSERT_NE(text, nullptr);
    text->SetLineSpacing(4.f);
    // New spacing changes the height, so the old layout no longer counts.
    EXPECT_TRUE(text->IsLayoutDirty());
    // Three lines of 20 and two gaps of 4 make 68, with no spacing after the last line. No Update
    // came before, so the getter itself lays out the text, as the next check shows.
    EXPECT_FLOAT_EQ(text->GetTextHeight(), 68.f);
    EXPECT_FALSE(text->IsLayoutDirty());

    // With a vertical scroll bar the frame never grows past the widget.
    h.load("scrollbar txt_auto_vscroll\n{\n    AreaRect 0 0 10 40\n    Vertical 1\n}\n");
    // The bar was loaded beside the text and is moved under it because of its name, the text's
    // name plus "_auto_vscroll".
    EXPECT_EQ(h.find("txt_auto_vscroll")->GetParent(), text);
    // The text is still 68 high, but the answer is limited to the widget's 40.
    EXPECT_FLOAT_EQ(text->GetTextHeight(), 40.f);
}

TEST(StaticText, NothingIsLaidOutOrDrawnWithoutAFont)
{
    TextHarness h;
    StaticText* text = h.make("txt", aRect{0, 0, 200, 40}, L"ab");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetLineCount(), 1u);
    // The new text set below cannot be measured without a font, so Update must leave the line from
    // make in place.
    text->SetFont(nullptr);
    text->SetText(L"abc def");
    text->Update(0.f);
    // The previous layout is kept; drawing needs the own font.
    EXPECT_EQ(text->GetLineCount(), 1u);
    EXPECT_TRUE(h.draw(*text).empty());

    // The font comes back before the empty text is set, so zero lines can come only from a new
    // layout and not from the kept one.
    text->SetFont(h.font("Main"));
    text->SetText(L"");
    text->Update(0.f);
    EXPECT_EQ(text->GetLineCount(), 0u);
    EXPECT_FLOAT_EQ(text->GetTextHeight(), 0.f);
    EXPECT_TRUE(h.draw(*text).empty());
}

// --- Tags --------------------------------------------------------------------------------------

int g_textChanged = 0;
// A free function has no object to count in, hence the global. The test compares it before and
// after a call, so its starting value does not matter.
bool countTextChanged(const GUI::EventArgs&)
{
    ++g_textChanged;
    return false;
}

// Runs are made by SetText alone, so they are checked here without an Update. A bad value still
// makes a run with the default, while an unknown or empty tag makes none, and an unterminated tag
// is cut off with the rest of the text.
TEST(StaticText, TagsBecomeStyleRunsAndLeaveThePlainText)
{
    TextHarness h;
    StaticText* text = h.make("txt", aRect{0, 0, 200, 40}, L"");
    ASSERT_NE(text, nullptr);
    aFont* main = h.font("Main");
    aFont* big = h.font("Big");
    text->SubscribeEvent("TextChanged", new GUI::_freeBinder<>(&countTextChanged));

    struct Run {
        // Characters before the run, with blanks and line breaks left out. In "Hello World" a run
        // at "World" starts at 5, although 'W' has index 6 in the plain text.
        unsigned start;
        // 1 marks a run without a colour of its own, which is drawn in the widget's text colour.
        uint32_t color;
        float size;
        // The widget's own font unless a font tag names a known one, so a run's font is not null
        // here.
        aFont* font;
    };
    struct Case {
        const char* label;
        std::wstring text;
        std::wstring plain;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"plain text keeps its blanks", L"  a b  ", L"  a b  ", {}},
        {"colour from the next word on", L"Hello <#color=FFFF0000#>World", L"Hello World",
            {{5, 0xFFFF0000, 1.f, main}}},
        {"tags in a row merge into one run", L"a <#color=FF00FF00#><#size=2#>b", L"a b",
            {{1, 0xFF00FF00, 2.f, main}}},
        {"default and empty values reset", L"<#size=3#>a<#size=default#>b<#color=FF0000FF#>c<#color#>d",
            L"abcd", {{0, 1, 3.f, main}, {1, 1, 1.f, main}, {2, 0xFF0000FF, 1.f, main}, {3, 1, 1.f, main}}},
        {"a known font, then back to the own", L"<#font=Big#>ab <#font=default#>cd",
            L"ab cd", {{0, 1, 1.f, big}, {2, 1, 1.f, main}}},
        {"blanks and line breaks are not counted", L"a \r\n b<#color=FF000000#>c", L"a \r\n bc",
            {{2, 0xFF000000, 1.f, main}}},
        {"bad values give the defaults", L"<#color=zz#>a<#size=big#>b", L"ab",
            {{0, 1, 1.f, main}, {1, 1, 1.f, main}}},
        {"unknown tags, empty tags and unterminated tags", L"a<#bold#>b<##>c<#color=FF", L"abc", {}},
        {"only tags", L"<#size=2#>", L"", {{0, 1, 2.f, main}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int before = g_textChanged;
        text->SetText(c.text);
        // One event for each SetText, even when the text holds nothing but tags and the plain text
        // is empty.
        EXPECT_EQ(g_textChanged, before + 1);
        EXPECT_EQ(text->GetText(), c.plain);
        // Must stop the case on a mismatch, because the loop indexes the widget's runs by the
        // expected count.
        ASSERT_EQ(text->GetStyleRuns().size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const StaticText::StyleRun& got = text->GetStyleRuns()[i];
            EXPECT_EQ(got.start, c.runs[i].start) << i;
            EXPECT_EQ(got.color, c.runs[i].color) << i;
            EXPECT_FLOAT_EQ(got.size, c.runs[i].size) << i;
            EXPECT_EQ(got.font, c.runs[i].font) << i;
        }
        EXPECT_TRUE(text->IsLayoutDirty());
    }
}

TEST(StaticText, UnknownFontNameIsLoggedAndTheOwnFontUsed)
{
    TextHarness h;
    StaticText* text = h.make("txt", aRect{0, 0, 200, 40}, L"");
    ASSERT_NE(text, nullptr);
    // Has to exist before SetText, as the font is looked up while the tags are parsed and not at
    // layout or drawing.
    vexo_test::LogCapture log;
    text->SetText(L"<#font=Nope#>ab");
    EXPECT_TRUE(log.contains("Server::GetFont - font 'Nope' not found!"));
    ASSERT_EQ(text->GetStyleRuns().size(), 1u);
    EXPECT_EQ(text->GetStyleRuns()[0].font, h.font("Main"));
    text->Update(0.f);
    // A width of 4 shows the "Main" font; "Big" would give 6.
    for (const DrawnGlyph& g : h.draw(*text))
        EXPECT_FLOAT_EQ(g.width, 4.f);
}

TEST(StaticText, ColourTagsColourWholeWords)
{
    TextHarness h;
    StaticText* text = h.make("txt", aRect{10, 20, 200, 40}, L"Hello <#color=FFFF0000#>World");
    ASSERT_NE(text, nullptr);
    // Set after make has laid out the text, with no Update following, so the new colour has to
    // take effect in Draw.
    text->SetTextColor(0xFF00FF00);
    std::vector<DrawnGlyph> glyphs = h.draw(*text);
    // Blanks produce no quads, so "World" starts at glyph 5 and not 6. The loop and the position
    // checks below depend on that.
    ASSERT_EQ(drawnText(glyphs), L"HelloWorld");
    for (size_t i = 0; i < glyphs.size(); ++i)
        EXPECT_EQ(glyphs[i].argb, i < 5 ? 0xFF00FF00u : 0xFFFF0000u) << i;
    EXPECT_FLOAT_EQ(glyphs[0].x, 10.f);
    EXPECT_FLOAT_EQ(glyphs[0].y, 20.f);
    // The blank is not drawn but still advances: six glyphs of 4 pixels put 'W' 24 to the right.
    EXPECT_FLOAT_EQ(glyphs[5].x, 10.f + 24.f);

    // A tag inside a word takes effect from the next word.
    text->SetText(L"Hel<#color=FFFF0000#>lo World");
    text->Update(0.f);
    glyphs = h.draw(*text);
    ASSERT_EQ(drawnText(glyphs), L"HelloWorld");
    for (size_t i = 0; i < glyphs.size(); ++i)
        EXPECT_EQ(glyphs[i].argb, i < 5 ? 0xFF00FF00u : 0xFFFF0000u) << i;
}

TEST(StaticText, SizeAndFontTagsChangeGlyphsAndLineHeights)
{
    TextHarness h;
    StaticText* text = h.make("txt", aRect{0, 0, 200, 100}, L"<#size=2#>Big<#size=default#> small\nnext");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetLineCount(), 2u);
    // A line is as high as its tallest word: 8 pixels at size 2 make 16, and "small" at 8 does not
    // lower it.
    EXPECT_FLOAT_EQ(text->GetLine(0).height, 16.f);
    EXPECT_FLOAT_EQ(text->GetLine(1).height, 8.f);
    // "Big" takes 24 pixels at size 2, and the blank after it takes 8 more although the reset tag
    // stands before it. A size change thus begins with the next word, which puts "small" at 32 and
    // not at 28.
    EXPECT_EQ(linesOf(*text), (Lines{{{L"Big", 0}, {L"small", 32}}, {{L"next", 0}}}));
    std::vector<DrawnGlyph> glyphs = h.draw(*text);
    ASSERT_EQ(drawnText(glyphs), L"Bigsmallnext");
    EXPECT_FLOAT_EQ(glyphs[0].width, 8.f);
    EXPECT_FLOAT_EQ(glyphs[0].height, 16.f);
    EXPECT_FLOAT_EQ(glyphs[3].width, 4.f);
    EXPECT_FLOAT_EQ(glyphs[3].y, 0.f); // mixed sizes share the line's top
    // Glyph 8 is the 'n' of "next", placed below the first line by that line's own height of 16.
    EXPECT_FLOAT_EQ(glyphs[8].y, 16.f);

    // The shared font is left at another size by someone else: the widget sets it again.
    h.font("Main")->setSize(7.f);
    h.font("Main")->setAngle(1.f);
    text->SetText(L"ab <#font=Big#>cd");
    text->Update(0.f);
    // The blank before the font tag belongs to "Main": three advances of 4 place "cd" at 12.
    EXPECT_EQ(linesOf(*text), (Lines{{{L"ab", 0}, {L"cd", 12}}}));
    EXPECT_FLOAT_EQ(text->GetLine(0).height, 16.f);
    glyphs = h.draw(*text);
    ASSERT_EQ(drawnText(glyphs), L"abcd");
    EXPECT_FLOAT_EQ(glyphs[0].width, 4.f);
    EXPECT_FLOAT_EQ(glyphs[0].y, 0.f);
    EXPECT_FLOAT_EQ(glyphs[1].x, 4.f);
    EXPECT_FLOAT_EQ(glyphs[2].width, 6.f);
    // Within the "Big" word the advance is 6, so 'd' stands at 12 + 6.
    EXPECT_FLOAT_EQ(glyphs[3].x, 18.f);
}

// --- Drawing -----------------------------------------------------------------------------------

TEST(StaticText, DisabledColourAndAlpha)
{
    TextHarness h;
    // The text sits inside a panel because the test changes the panel alone and expects the text
    // to follow.
    h.load("widget Panel\n{\n    AreaRect 0 0 300 200\n    statictext txt\n    {\n        Font Main\n"
           "        AreaRect 5 6 200 40\n        TextNormalColor FF00FF00\n"
           "        TextDisabledColor 800000FF\n    }\n}\n");
    auto* text = dynamic_cast<StaticText*>(h.find("txt"));
    ASSERT_NE(text, nullptr);
    text->SetText(L"ab <#color=FFFF0000#>cd");
    text->Update(0.f);

    std::vector<DrawnGlyph> glyphs = h.draw(*text);
    // Glyphs 0 and 1 are "ab" in the widget's colour, 2 and 3 are "cd" in the tag's colour. One of
    // each pair is probed below.
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[0].argb, 0xFF00FF00u);
    EXPECT_EQ(glyphs[2].argb, 0xFFFF0000u);

    h.find("Panel")->SetEnabled(false);
    glyphs = h.draw(*text);
    // The disabled colour replaces the normal one with its own alpha of 0x80, while the tagged
    // word keeps its colour.
    EXPECT_EQ(glyphs[0].argb, 0x800000FFu);
    EXPECT_EQ(glyphs[2].argb, 0xFFFF0000u);

    h.find("Panel")->SetEnabled(true);
    h.find("Panel")->SetAlpha(0.5f);
    glyphs = h.draw(*text);
    EXPECT_EQ(glyphs[0].argb, 0x8000FF00u); // 0.5 * 255 + 0.5, truncated
    EXPECT_EQ(glyphs[2].argb, 0xFFFF0000u); // own colours keep their alpha
}

// Two lines of 8 with a spacing of 2 make a block 18 high in a widget of 50 at y 10. Centring
// leaves 16 above it, giving 26, and the bottom setting gives 42. The second line follows 10 below
// the first in each case.
TEST(StaticText, VerticalFormattingAndLineSpacing)
{
    TextHarness h;
    StaticText* text = h.make("txt", aRect{0, 10, 100, 50}, L"a\nb");
    ASSERT_NE(text, nullptr);
    text->SetLineSpacing(2.f);
    const struct {
        int formatting;
        float top;
    } cases[] = {
        {StaticText::kFormatTop, 10.f},
        {StaticText::kFormatCenter, 10.f + (50.f - 18.f) / 2.f},
        {StaticText::kFormatBottom, 10.f + 50.f - 18.f},
        {StaticText::kFormatWidth, 10.f}, // not a vertical code: top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formatting);
        text->SetVertFormatting(c.formatting);
        text->Update(0.f);
        const std::vector<DrawnGlyph> glyphs = h.draw(*text);
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(glyphs[0].y, c.top);
        EXPECT_FLOAT_EQ(glyphs[1].y, c.top + 10.f);
    }
}

// Layout words are matched without regard to case: "WIDTH" and "Bottom" are both taken. "justify"
// and "middle" are not among the known words, so the second text has left and top.
TEST(StaticText, PropertiesFromALayout)
{
    TextHarness h;
    h.load("statictext txt\n{\n    Font Main\n    AreaRect 0 0 100 50\n    HorzFormatting WIDTH\n"
           "    VertFormatting Bottom\n    LineSpacing 3.5\n    WordWrap 0\n"
           "    TextNormalColor 80102030\n}\nstatictext other\n{\n    HorzFormatting justify\n"
           "    VertFormatting middle\n}\n");
    auto* t = dynamic_cast<StaticText*>(h.find("txt"));
    auto* u = dynamic_cast<StaticText*>(h.find("other"));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(u, nullptr);
    // The class name has capitals, unlike the registered layout word "statictext", and IsKindOf
    // compares case as well.
    EXPECT_EQ(t->GetClassName(), "StaticText");
    EXPECT_TRUE(t->IsKindOf("StaticText"));
    EXPECT_FALSE(t->IsKindOf("statictext"));
    EXPECT_EQ(t->GetHorzFormatting(), StaticText::kFormatWidth);
    EXPECT_EQ(t->GetVertFormatting(), StaticText::kFormatBottom);
    EXPECT_FLOAT_EQ(t->GetLineSpacing(), 3.5f);
    EXPECT_FALSE(t->GetWordWrap());
    // Loading alone does not lay the text out; that waits for Update.
    EXPECT_TRUE(t->IsLayoutDirty());
    EXPECT_EQ(u->GetHorzFormatting(), StaticText::kFormatLeft);
    EXPECT_EQ(u->GetVertFormatting(), StaticText::kFormatTop);

    t->SetText(L"a");
    t->Update(0.f);
    const std::vector<DrawnGlyph> glyphs = h.draw(*t);
    ASSERT_EQ(glyphs.size(), 1u);
    // The alpha of 0x80 comes straight from the layout's colour, as the widget is enabled and no
    // alpha was set on it.
    EXPECT_EQ(glyphs[0].argb, 0x80102030u);
}

// --- Scrolling ---------------------------------------------------------------------------------

TEST(StaticText, VerticalScrollByWholeLinesKeepsTagColours)
{
    TextHarness h;
    h.load("statictext txt\n{\n    Font Main\n    AreaRect 10 10 100 20\n    LineSpacing 2\n}\n"
           "scrollbar txt_auto_vscroll\n{\n    AreaRect 100 0 10 20\n    Vertical 1\n}\n");
    auto* text = dynamic_cast<StaticText*>(h.find("txt"));
    auto* bar = dynamic_cast<GUI::Scrollbar*>(h.find("txt_auto_vscroll"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetParent(), text);
    text->SetText(L"aa\nbb <#color=FFFF0000#>cc\ndd\nee <#color=default#>ff\ngg");
    text->Update(0.f);
    ASSERT_EQ(text->GetLineCount(), 5u);
    EXPECT_FLOAT_EQ(text->GetTextHeight(), 20.f); // the widget: the text (48) is taller

    // The line pitch is taken as text height / lines + spacing (11.6): 25 starts at the third.
    bar->SetPosition(25.f);
    // The offset keeps the exact position of the bar and is not rounded to a line. It lies within
    // the range, as 48 of text less 20 of widget leaves 28 to scroll.
    EXPECT_FLOAT_EQ(text->GetVertOffset(), 25.f);
    std::vector<DrawnGlyph> glyphs = h.draw(*text);
    // 25 / 11.6 is 2.15, so two whole lines are skipped. The lines left would start at y 10, 20
    // and 30, and 30 is already the widget's lower edge, so "gg" is not drawn.
    EXPECT_EQ(drawnText(glyphs), L"ddeeff"); // lines while the line top is inside the widget
    // The red tag stands in the skipped second line, yet "dd" and "ee" must be red. Drawing
    // therefore has to apply the runs of lines that it leaves out.
    for (const DrawnGlyph& g : glyphs)
        EXPECT_EQ(g.argb, g.ch == L'f' ? 0xFFFFFFFFu : 0xFFFF0000u) << char(g.ch);
    // The first line shown sits at the widget's top, without the part of a line that remains of
    // the offset.
    EXPECT_FLOAT_EQ(glyphs[0].y, 10.f);
    EXPECT_FLOAT_EQ(glyphs[2].y, 20.f);
}

TEST(StaticText, ScrollOffsetStaysInRange)
{
    TextHarness h;
    // One bar for each direction, told apart by the name endings "_auto_vscroll" and
    // "_auto_hscroll".
    h.load("statictext txt\n{\n    Font Main\n    AreaRect 10 10 100 50\n}\n"
           "scrollbar txt_auto_vscroll\n{\n    AreaRect 0 0 10 50\n    Vertical 1\n}\n"
           "scrollbar txt_auto_hscroll\n{\n    AreaRect 0 0 100 10\n}\n");
    auto* text = dynamic_cast<StaticText*>(h.find("txt"));
    auto* vbar = dynamic_cast<GUI::Scrollbar*>(h.find("txt_auto_vscroll"));
    auto* hbar = dynamic_cast<GUI::Scrollbar*>(h.find("txt_auto_hscroll"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(vbar, nullptr);
    ASSERT_NE(hbar, nullptr);
    // Content smaller than the page in both directions: nothing to scroll.
    text->SetText(L"ab\ncd");
    text->Update(0.f);
    vbar->SetPosition(30.f);
    hbar->SetPosition(30.f);
    // The two lines are 16 high in a page of 50 and 8 wide in a page of 100, so the offset stays 0
    // whatever position the bar is given.
    EXPECT_FLOAT_EQ(text->GetVertOffset(), 0.f);
    EXPECT_FLOAT_EQ(text->GetHorzOffset(), 0.f);
    std::vector<DrawnGlyph> glyphs = h.draw(*text);
    ASSERT_EQ(drawnText(glyphs), L"abcd");
    EXPECT_FLOAT_EQ(glyphs[0].x, 10.f);
    EXPECT_FLOAT_EQ(glyphs[0].y, 10.f);

    // Wider than the page: the offset follows the bar up to total - page.
    text->SetWordWrap(false);
    text->SetText(std::wstring(40, L'x'));
    text->Update(0.f);
    hbar->SetPosition(8.f);
    EXPECT_FLOAT_EQ(text->GetHorzOffset(), 8.f);
    glyphs = h.draw(*text);
    ASSERT_FALSE(glyphs.empty());
    // Sideways the text moves by pixels, not by whole glyphs: 8 to the left puts the first 'x'
    // outside the widget's left edge.
    EXPECT_FLOAT_EQ(glyphs[0].x, 10.f - 8.f);
    hbar->SetPosition(500.f);
    // 40 glyphs of 4 pixels are 160 wide and the page is 100, so 500 is cut to 60.
    EXPECT_FLOAT_EQ(text->GetHorzOffset(), 160.f - 100.f);
}

TEST(StaticText, ScrollBarThatHoldsTheTextIsNotBound)
{
    // A damaged layout: the text sits inside its own scroll bar. Taking the bar as a child
    // would make the tree a loop.
    TextHarness h;
    h.load("scrollbar txt_auto_vscroll\n{\n    AreaRect 0 0 100 50\n    Vertical 1\n"
           "    statictext txt\n    {\n        Font Main\n        AreaRect 0 0 100 50\n    }\n}\n");
    auto* text = dynamic_cast<StaticText*>(h.find("txt"));
    auto* bar = dynamic_cast<GUI::Scrollbar*>(h.find("txt_auto_vscroll"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text->GetParent(), bar);
    EXPECT_NE(bar->GetParent(), text);
    EXPECT_TRUE(text->GetChildren().empty());
    // A text that could not take its bar must still lay out as usual.
    text->SetText(L"ab\ncd");
    text->Update(0.f);
    EXPECT_EQ(text->GetLineCount(), 2u);
}

TEST(StaticText, ClipsOnlyInScrolledDirections)
{
    TextHarness h;
    // Clipping shows only in real pixels: the recorder sees quads before they are clipped.
    if (h.recorder->isNull())
        GTEST_SKIP() << "no OpenGL on this machine";
    h.load("statictext txt\n{\n    Font Main\n    AreaRect 20 20 40 30\n    WordWrap 0\n"
           "    TextNormalColor FFFF0000\n}\n"
           "scrollbar txt_auto_hscroll\n{\n    AreaRect 0 0 40 10\n}\n");
    auto* text = dynamic_cast<StaticText*>(h.find("txt"));
    ASSERT_NE(text, nullptr);
    // Sixteen glyphs of 4 pixels are 64 wide in a widget of 40. The two empty lines push "yy" down
    // to y 44, across the widget's lower edge at 50.
    text->SetText(L"xxxxxxxxxxxxxxxx\n\n\nyy\nzz");
    text->Update(0.f);
    ASSERT_TRUE(h.graph->beginScene());
    h.recorder->clear(0xFF000000);
    // Draw narrows the clip rectangle for itself and has to put this one back, or later drawing
    // would be cut off too.
    const aRect before = h.graph->getClipRect();
    text->Draw();
    EXPECT_EQ(h.graph->getClipRect(), before);
    uint32_t px = 0;
    // Reads a single pixel and drops its alpha, so the checks compare colour alone. px is shared
    // by the calls, and each overwrites it.
    auto at = [&](int x, int y) {
        EXPECT_TRUE(h.recorder->readPixels(platform::PixelRect{x, y, 1, 1}, &px));
        return px & 0x00FFFFFF;
    };
    EXPECT_EQ(at(21, 22), 0xFF0000u); // inside the widget
    // The widget spans x 20..59, so this is its last column.
    EXPECT_EQ(at(59, 22), 0xFF0000u);
    EXPECT_EQ(at(61, 22), 0u); // right of the widget: clipped
    // No vertical scroll bar: the fourth line (y 44..52) runs past the widget's bottom unclipped;
    // the fifth starts below the widget and is not drawn.
    EXPECT_EQ(at(21, 51), 0xFF0000u);
    EXPECT_EQ(at(21, 54), 0u);
    h.graph->endScene();
}

// The assignment carries layout, runs and colours over, so the second text draws like the first
// without an Update of its own.
TEST(StaticText, CopyAssignmentGivesTheSameDrawing)
{
    TextHarness h;
    StaticText* a = h.make("first", aRect{0, 0, 30, 100}, L"One <#color=FFFF0000#>two three");
    StaticText* b = h.make("second", aRect{0, 0, 30, 100}, L"x");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetLineSpacing(3.f);
    a->SetTextColor(0xFF00FF00);
    a->Update(0.f);
    *b = *a;
    EXPECT_EQ(b->GetText(), L"x"); // the widget base is not copied
    EXPECT_EQ(linesOf(*b), linesOf(*a));
    const std::vector<DrawnGlyph> ga = h.draw(*a);
    const std::vector<DrawnGlyph> gb = h.draw(*b);
    ASSERT_EQ(ga.size(), gb.size());
    for (size_t i = 0; i < ga.size(); ++i) {
        EXPECT_EQ(ga[i].ch, gb[i].ch);
        EXPECT_EQ(ga[i].argb, gb[i].argb);
        EXPECT_FLOAT_EQ(ga[i].y, gb[i].y);
    }
    // The copy lays out on its own pool.
    a->SetText(L"zz");
    // Rebuilds the first text's lines. If both widgets shared segments, the words of the copy
    // would change here.
    a->Update(0.f);
    EXPECT_EQ(linesOf(*b), (Lines{{{L"One", 0}, {L"two", 16}}, {{L"three", 0}}}));
}

} // namespace
