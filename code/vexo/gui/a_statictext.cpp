/*
 * Lays out and draws tagged multi-line text. A text change strips the inline tags, leaving plain
 * text and a list of style runs, each keyed by the number of non-blank characters before it.
 * Relayout turns these into lines and word segments, and Draw walks the segments, recounting
 * characters to bring the styles back in step. Both must count alike and apply runs at word
 * boundaries, or colours and sizes land on the wrong words. Changes that affect the layout set
 * m_dirty, and Draw keeps showing the previous layout until UpdateSelf or GetTextHeight rebuilds
 * it.
 */
#include "gui/a_statictext.h"

#include "gui/a_guidraw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cwchar>

#include "gfx/a_font.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "gui/a_slider.h"
#include "util/a_string.h"

namespace GUI {

namespace {

// Counted by style runs: every character but these.
bool isBlank(wchar_t ch)
{
    // A tab is not in this set, so it counts as a character and becomes part of a word.
    return ch == L' ' || ch == L'\n' || ch == L'\r';
}

bool isBreak(wchar_t ch)
{
    return ch == L'\n' || ch == L'\r';
}

// The final test needs both strings to end together, so "cent" does not match "center". The
// unsigned char casts matter because std::tolower is undefined for negative values other than EOF.
bool equalsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

// Unrecognised text falls back to left; the vertical counterpart falls back to top.
int parseHorzFormatting(const std::string& text)
{
    if (equalsNoCase(text, "center"))
        return StaticText::kFormatCenter;
    if (equalsNoCase(text, "right"))
        return StaticText::kFormatRight;
    if (equalsNoCase(text, "width"))
        return StaticText::kFormatWidth;
    return StaticText::kFormatLeft;
}

int parseVertFormatting(const std::string& text)
{
    if (equalsNoCase(text, "center"))
        return StaticText::kFormatCenter;
    if (equalsNoCase(text, "bottom"))
        return StaticText::kFormatBottom;
    return StaticText::kFormatTop;
}

// Output order is red, green, blue, alpha, although alpha is the top byte of the input: 0x80FF0000
// becomes {1, 0, 0, 0.502}.
void unpackColor(uint32_t argb, float (&out)[4])
{
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.f;
    out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.f;
}

uint32_t colorByte(float v)
{
    return ColorByte(v);
}

// A font that can measure: fonts without loaded data have no glyphs to lay out.
const aFontDataLoader* dataOf(const aFont* font)
{
    return font ? font->getData().get() : nullptr;
}

} // namespace

StaticText::StaticText(const std::string& name) : Widget(name), m_parser(L"<#", L"#>", L"=")
{
    AddProperty("TextNormalColor", &m_propTextNormalColor);
    AddProperty("TextDisabledColor", &m_propTextDisabledColor);
    AddProperty("HorzFormatting", &m_propHorzFormatting);
    AddProperty("VertFormatting", &m_propVertFormatting);
    AddProperty("LineSpacing", &m_propLineSpacing);
    AddProperty("WordWrap", &m_propWordWrap);
}

// Released here, while the widget is still a complete StaticText and m_scroll has not yet been
// destroyed.
StaticText::~StaticText()
{
    m_scroll.Release(*this);
}

StaticText& StaticText::operator=(const StaticText& other)
{
    if (this == &other)
        return *this;
    m_parser = other.m_parser;
    m_styleRuns = other.m_styleRuns;
    m_segments = other.m_segments;
    m_lines = other.m_lines;
    m_lineCount = other.m_lineCount;
    m_textHeight = other.m_textHeight;
    m_textWidth = other.m_textWidth;
    // A copy of a dirty source is dirty too, so it rebuilds its own layout at its next UpdateSelf
    // or GetTextHeight.
    m_dirty = other.m_dirty;
    m_horzOffset = other.m_horzOffset;
    m_vertOffset = other.m_vertOffset;
    // The bindings are copied, but the subscriptions stay with the original: the copy only uses
    // a bar that is its own child (HorzScrollbar / VertScrollbar).
    m_scroll.CopyBars(*this, other.m_scroll);
    m_horzFormatting = other.m_horzFormatting;
    m_vertFormatting = other.m_vertFormatting;
    m_forceInt = other.m_forceInt;
    m_wordWrap = other.m_wordWrap;
    m_lineSpacing = other.m_lineSpacing;
    std::copy(std::begin(other.m_normalColor), std::end(other.m_normalColor), m_normalColor);
    std::copy(std::begin(other.m_disabledColor), std::end(other.m_disabledColor), m_disabledColor);
    m_propTextNormalColor = other.m_propTextNormalColor;
    m_propTextDisabledColor = other.m_propTextDisabledColor;
    m_propHorzFormatting = other.m_propHorzFormatting;
    m_propVertFormatting = other.m_propVertFormatting;
    m_propLineSpacing = other.m_propLineSpacing;
    m_propWordWrap = other.m_propWordWrap;
    return *this;
}

// --- Properties and setters ------------------------------------------------------------------

void StaticText::EndFillProperties()
{
    Widget::EndFillProperties();
    // A property that was not assigned leaves the current setting alone instead of resetting it to
    // a default.
    if (m_propTextNormalColor.assigned)
        SetTextColor(ParseColor(m_propTextNormalColor.value));
    if (m_propTextDisabledColor.assigned)
        SetTextDisabledColor(ParseColor(m_propTextDisabledColor.value));
    if (m_propHorzFormatting.assigned)
        SetHorzFormatting(parseHorzFormatting(m_propHorzFormatting.value));
    if (m_propVertFormatting.assigned)
        SetVertFormatting(parseVertFormatting(m_propVertFormatting.value));
    if (m_propLineSpacing.assigned)
        SetLineSpacing(ParseFloat(m_propLineSpacing.value));
    if (m_propWordWrap.assigned)
        SetWordWrap(ParseBool(m_propWordWrap.value));
}

bool StaticText::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void StaticText::SetTextColor(uint32_t argb)
{
    // No layout data holds this colour: runs marked kWidgetColor resolve it through DrawColor at
    // each Draw.
    unpackColor(argb, m_normalColor);
}

void StaticText::SetTextDisabledColor(uint32_t argb)
{
    unpackColor(argb, m_disabledColor);
}

void StaticText::SetHorzFormatting(int code)
{
    if (code != m_horzFormatting) {
        m_horzFormatting = code;
        m_dirty = true;
    }
}

void StaticText::SetVertFormatting(int code)
{
    if (code != m_vertFormatting) {
        m_vertFormatting = code;
        m_dirty = true;
    }
}

void StaticText::SetWordWrap(bool wrap)
{
    if (wrap != m_wordWrap) {
        m_wordWrap = wrap;
        m_dirty = true;
    }
}

void StaticText::SetLineSpacing(float pixels)
{
    if (pixels != m_lineSpacing) {
        m_lineSpacing = pixels;
        m_dirty = true;
    }
}

float StaticText::GetTextHeight()
{
    // Clearing the flag here spares the next UpdateSelf a second rebuild of the same layout.
    if (m_dirty) {
        Relayout();
        m_dirty = false;
    }
    if (VertScrollbar() && m_textHeight > static_cast<float>(GetHeight()))
        return static_cast<float>(GetHeight());
    return m_textHeight;
}

// --- Events ----------------------------------------------------------------------------------

void StaticText::OnTextChanged(WidgetEventArgs& args)
{
    // `current` carries over from tag to tag, so each run stores the complete style and not just
    // what its tag changed. For "<#color=FFFF0000#>ab <#size=2#>cd" the runs are {start 0, red,
    // size 1} and {start 2, red, size 2}, and the text left is "ab cd".
    aFont* ownFont = GetFont(true);
    StyleRun current{0, kWidgetColor, 1.f, ownFont};
    unsigned count = 0;

    // Parsing has to come before m_text is cleared, because m_text is both the tagged input and
    // the plain output.
    m_parser.Parse(m_text);
    m_styleRuns.clear();
    m_text.clear();

    if (m_parser.IsPlainText()) {
        m_text = m_parser.GetCurrentRun().text;
    } else {
        bool textAdded = false;
        for (bool more = m_parser.HasRuns(); more; more = m_parser.NextRun()) {
            const auto& run = m_parser.GetCurrentRun();
            if (run.kind == TextTagParser<wchar_t>::RunKind::Text) {
                for (wchar_t ch : run.text)
                    count += isBlank(ch) ? 0 : 1;
                m_text += run.text;
                textAdded = true;
                continue;
            }
            const std::wstring name = m_parser.GetTagName();
            const std::wstring value = m_parser.GetTagValue();
            const bool reset = value.empty() || value == L"default";
            if (name == L"color") {
                // The default goes in first, so a value that swscanf cannot read has the same
                // effect as a reset. Size and font below work the same way.
                current.color = kWidgetColor;
                unsigned parsed = 0;
                if (!reset && std::swscanf(value.c_str(), L"%x", &parsed) == 1)
                    current.color = parsed;
            } else if (name == L"size") {
                current.size = 1.f;
                float parsed = 0.f;
                if (!reset && std::swscanf(value.c_str(), L"%f", &parsed) == 1)
                    current.size = parsed;
            } else if (name == L"font") {
                current.font = ownFont;
                if (!reset) {
                    // The server logs names it does not know.
                    Server* server = Server::Get();
                    aFont* found = server ? server->GetFont(StrWideToCp1251(value)) : nullptr;
                    if (found)
                        current.font = found;
                }
            } else {
                // An unknown tag makes no run, and its characters are dropped from the plain text.
                continue;
            }
            current.start = count;
            // Tags with no text between them share one run: "<#size=2#><#color=FF00FF00#>x" gives
            // a single entry. The start needs no update in the merging branch, since no character
            // has been counted since that run was added. If only blanks lie between two tags, two
            // runs get the same start and ApplyRuns lets the later one win.
            if (textAdded || m_styleRuns.empty()) {
                m_styleRuns.push_back(current);
                textAdded = false;
            } else {
                m_styleRuns.back().color = current.color;
                m_styleRuns.back().size = current.size;
                m_styleRuns.back().font = current.font;
            }
        }
    }
    // Set before the base handler runs, so a height request made from there already sees the
    // layout as stale.
    m_dirty = true;
    Widget::OnTextChanged(args);
}

void StaticText::OnFontChanged(WidgetEventArgs& args)
{
    m_dirty = true;
    Widget::OnFontChanged(args);
}

void StaticText::OnSized(WidgetEventArgs& args)
{
    m_dirty = true;
    m_scroll.UpdatePageSizes(*this);
    Widget::OnSized(args);
}

void StaticText::UpdateSelf(float seconds)
{
    if (m_dirty) {
        Relayout();
        m_dirty = false;
    }
    Widget::UpdateSelf(seconds);
}

// --- Scroll bars -----------------------------------------------------------------------------

void StaticText::Initialize()
{
    Widget::Initialize();
    // The bars may stand anywhere in the GUI tree; they are moved under this widget.
    Server* server = Server::Get();
    m_scroll.Bind(*this, server ? server->GetRoot() : nullptr, &StaticText::OnHorzScroll,
        &StaticText::OnVertScroll);
    m_horzOffset = 0.f;
    m_vertOffset = 0.f;
}

// With total 500 and page 200 the range is 300, so an offset of 350 gives 300 and -5 gives 0.
float StaticText::ClampOffset(float offset, float total, float page) const
{
    // Content smaller than the page has nothing to scroll: the range is empty, not negative.
    const float range = std::max(0.f, total - page);
    if (!(offset > 0.f)) // also NaN
        return 0.f;
    return std::min(offset, range);
}

bool StaticText::OnHorzScroll(const EventArgs&)
{
    // The position is read from the bar, not from the event. If the bar is no longer a child of
    // this widget, the offset keeps its last value. OnVertScroll follows the same rule.
    if (Scrollbar* bar = HorzScrollbar())
        m_horzOffset
            = ClampOffset(bar->GetPosition(), m_textWidth, static_cast<float>(GetWidth()));
    return true;
}

bool StaticText::OnVertScroll(const EventArgs&)
{
    if (Scrollbar* bar = VertScrollbar())
        m_vertOffset
            = ClampOffset(bar->GetPosition(), m_textHeight, static_cast<float>(GetHeight()));
    return true;
}

// --- Layout ----------------------------------------------------------------------------------

void StaticText::ApplyRuns(
    Pen& pen, unsigned count, float* lineHeight, float* lineSize, bool raise) const
{
    aFont* own = GetFont(true);
    const float fontSize = GetFontSize(true);
    // Runs are consumed in order and nextRun only moves forward, so a pen must be given counts
    // that never decrease. Several runs may be due at once, for instance after lines skipped by
    // scrolling; the last one decides the style.
    while (pen.nextRun < m_styleRuns.size() && m_styleRuns[pen.nextRun].start <= count) {
        const StyleRun& run = m_styleRuns[pen.nextRun++];
        // A run recorded without a usable font falls back to the widget's own.
        pen.font = dataOf(run.font) ? run.font : own;
        // Not tested for null: Relayout and Draw both return early when the widget's own font has
        // no data, and that font is the fallback.
        pen.data = dataOf(pen.font);
        pen.scale = run.size * fontSize;
        pen.color = run.color;
        // Height and size are tracked as separate maxima when raising, and Relayout multiplies
        // them into the line height.
        if (lineHeight && lineSize) {
            const float height = pen.data->getHeight();
            *lineHeight = raise ? std::max(*lineHeight, height) : height;
            *lineSize = raise ? std::max(*lineSize, pen.scale) : pen.scale;
        }
    }
}

// With width 10, offsetAfter 1, offsetBefore 2, no character spacing and scale 2, the first
// character of a line advances 22 and a later one 26.
float StaticText::Advance(const Pen& pen, wchar_t ch, bool first)
{
    const aFontDataLoader::CharInfo& glyph = pen.data->findChar(static_cast<uint32_t>(ch));
    float advance = glyph.offsetAfter + static_cast<float>(glyph.width) + pen.data->getCharSpacing();
    if (!first)
        advance += glyph.offsetBefore;
    return advance * pen.scale;
}

// Handles each line in two passes. The first measures characters until a break or an overflow and
// settles the count q; the second rewinds the pen to the line start and places those q characters
// as segments. Without font data the previous layout is left untouched.
void StaticText::Relayout()
{
    aFont* own = GetFont(true);
    const aFontDataLoader* ownData = dataOf(own);
    if (!ownData)
        return;
    const float fontSize = GetFontSize(true);
    const float width = static_cast<float>(GetWidth());
    const std::wstring& text = m_text;
    const size_t n = text.size();

    own->setSize(fontSize);
    own->setAngle(0.f);
    m_lineCount = 0;
    m_textHeight = 0.f;
    m_textWidth = 0.f;
    // Justified text wraps even when word wrap is off, because the gaps are computed from wrapped
    // lines.
    const bool wrap = m_horzFormatting == kFormatWidth || m_wordWrap;

    Pen pen;
    pen.font = own;
    pen.data = ownData;
    pen.scale = fontSize;
    size_t segmentsUsed = 0;
    unsigned countAtLine = 0; // non-blank characters before the line

    // One pass per line. Empty text gives no lines, and a final line break adds none: "a\n" is one
    // line, while "a\n\nb" is three.
    for (size_t lineStart = 0; lineStart < n;) {
        // Measure.
        float lineWidth = 0.f;
        size_t q = 0;
        unsigned spaces = 0;
        bool haveBreak = false;
        float breakWidth = 0.f;
        size_t breakIndex = 0;
        unsigned breakSpaces = 0;
        bool leading = true;
        bool overflow = false;
        float lastAdvance = 0.f;
        float metricHeight = pen.data->getHeight();
        float metricSize = pen.scale;
        // Runs due exactly at the line start replace the metrics instead of raising them, so a
        // large style that ended with the previous line does not make this one taller.
        ApplyRuns(pen, countAtLine, &metricHeight, &metricSize, false);
        // Measuring may run past the point where the line is finally cut, so the placing pass
        // starts again from this snapshot.
        const Pen linePen = pen;
        unsigned count = countAtLine;
        for (; lineStart + q < n; ++q) {
            const wchar_t ch = text[lineStart + q];
            if (isBreak(ch))
                break;
            const float advance = Advance(pen, ch, q == 0);
            // The q > 0 test guarantees progress: a glyph wider than the whole widget is still
            // accepted as the first of its line, otherwise the outer loop would never move on.
            if (lineWidth + advance > width && q > 0 && wrap) {
                overflow = true;
                break;
            }
            if (ch == L' ') {
                // Runs take effect at spaces and line starts only, so a tag inside a word changes
                // the style from the next word on. The space itself was already measured in the
                // old style.
                ApplyRuns(pen, count, &metricHeight, &metricSize, true);
                if (!leading) {
                    // Only the first space after a word is a break candidate, which keeps trailing
                    // spaces out of breakWidth. Leading spaces are not counted in `spaces`, as
                    // justification must not stretch them.
                    if (text[lineStart + q - 1] != L' ') {
                        haveBreak = true;
                        breakWidth = lineWidth;
                        breakIndex = q;
                        breakSpaces = spaces;
                    }
                    ++spaces;
                }
            } else {
                leading = false;
                ++count;
            }
            lineWidth += advance;
            lastAdvance = advance;
        }

        // Cut back to the last break when the overflowing word fits on a line of its own.
        const size_t end = lineStart + q;
        // Take "aa bb cc" at 10 pixels per character in a width of 70. The second c overflows at q
        // = 7, the last break is at index 5 with width 50, and " cc" measures 30, so the line is
        // cut to "aa bb". If the overflowing character is a space, the last word already fitted
        // and no cut is needed.
        if (overflow && !isBlank(text[end]) && haveBreak) {
            const size_t wordStart = lineStart + breakIndex;
            size_t wordEnd = wordStart + 1;
            while (wordEnd < n && !isBlank(text[wordEnd]))
                ++wordEnd;
            float wordWidth = 0.f;
            float wordHeight = 0.f;
            own->setSize(fontSize);
            own->setAngle(0.f);
            own->getStringSize(wordWidth, wordHeight, text.substr(wordStart, wordEnd - wordStart));
            // The word was measured at the widget's font size, so it is scaled by the size factor
            // in force: a run of size 2 doubles it. The test avoids dividing by zero.
            if (fontSize != 0.f)
                wordWidth = wordWidth * pen.scale / fontSize;
            if (width > wordWidth) {
                lineWidth = breakWidth;
                q = breakIndex;
                spaces = breakSpaces;
                // Also switches off the single-character rule below, since the line now ends
                // between words. A word too wide for a line of its own keeps overflow set and is
                // split at q.
                overflow = false;
            }
        }
        // Never leave a single character of a word for the next line.
        if (overflow && wrap && q > 1) {
            // "abcdef" with room for five characters is split as "abcd" and "ef". Requiring q > 1
            // leaves at least one character on this line.
            const size_t after = lineStart + q + 1;
            if (after >= n || isBlank(text[after])) {
                --q;
                lineWidth -= lastAdvance;
            }
        }

        const size_t lineEnd = lineStart + q;
        float gap = 0.f;
        // The last line of a paragraph is not stretched, because it ends at a line break or at the
        // end of the text. In the example above, "aa bb" leaves 20 pixels for one space, so "bb"
        // starts at 20 + 20 + 10 = 50 and ends at 70.
        if (m_horzFormatting == kFormatWidth && spaces > 0 && width - lineWidth > 0.f
            && lineEnd < n && !isBreak(text[lineEnd]))
            gap = (width - lineWidth) / static_cast<float>(spaces);
        float x = 0.f;
        if (m_horzFormatting == kFormatCenter)
            x = (width - lineWidth) / 2.f;
        else if (m_horzFormatting == kFormatRight)
            x = width - lineWidth;

        // Records from earlier layouts are reused, so every field must be set again below.
        // Segments are referred to by index because their vector may reallocate while it grows.
        if (m_lineCount == m_lines.size())
            m_lines.emplace_back();
        Line& line = m_lines[m_lineCount++];
        // A line with no characters still gets the height of the current style, so blank lines
        // take up room.
        line.height = metricHeight * metricSize;
        line.firstSegment = segmentsUsed;
        line.segmentCount = 0;
        m_textHeight += line.height;

        // Place the words.
        pen = linePen;
        count = countAtLine;
        bool open = false;
        bool placedWord = false;
        for (size_t k = 0; k < q; ++k) {
            const wchar_t ch = text[lineStart + k];
            // The advance in the style the measuring used, so that x ends where the width did.
            const float advance = Advance(pen, ch, k == 0);
            if (ch == L' ') {
                open = false;
                // Matches the measuring pass: spaces before the first word get no gap.
                if (placedWord)
                    x += gap;
                ApplyRuns(pen, count, nullptr, nullptr, false);
            } else {
                if (!open) {
                    if (segmentsUsed == m_segments.size())
                        m_segments.emplace_back();
                    // A blank closes the open segment, and the next other character starts a new
                    // one here. The pooled text may still hold a word from an earlier layout,
                    // hence the clear.
                    Segment& segment = m_segments[segmentsUsed++];
                    segment.x = x;
                    segment.text.clear();
                    ++line.segmentCount;
                    open = true;
                }
                m_segments[segmentsUsed - 1].text += ch;
                placedWord = true;
                ++count;
            }
            x += advance;
        }
        m_textWidth = std::max(m_textWidth, lineWidth);

        // Next line: after a line break keep the leading blanks, after a wrap drop them.
        size_t next = lineEnd;
        // A carriage return followed by a line feed counts as one break; either one alone also
        // ends the line.
        if (next < n && text[next] == L'\r') {
            ++next;
            if (next < n && text[next] == L'\n')
                ++next;
        } else if (next < n && text[next] == L'\n') {
            ++next;
        } else {
            // Dropping these spaces does not disturb the style runs, as blanks are never counted.
            while (next < n && text[next] == L' ')
                ++next;
        }
        countAtLine = count;
        lineStart = next;
    }

    // Spacing goes between lines only: three lines of 20 pixels with spacing 5 make 70.
    if (m_lineCount > 0)
        m_textHeight += static_cast<float>(m_lineCount - 1) * m_lineSpacing;
    if (Scrollbar* bar = HorzScrollbar())
        bar->SetTotalSize(m_textWidth);
    if (Scrollbar* bar = VertScrollbar())
        bar->SetTotalSize(m_textHeight);
}

// --- Drawing ---------------------------------------------------------------------------------

uint32_t StaticText::DrawColor() const
{
    // The array holds red, green, blue, alpha, while the packed word wants alpha on top. Only
    // alpha is scaled by the widget's own alpha.
    const float* color = IsEnabled(false) ? m_normalColor : m_disabledColor;
    const float alpha = color[3] * GetAlpha(false);
    return colorByte(alpha) << 24 | colorByte(color[0]) << 16 | colorByte(color[1]) << 8
        | colorByte(color[2]);
}

void StaticText::Draw()
{
    aFont* own = GetFont(true);
    // Returning when there are no lines also protects the division by m_lineCount below.
    if (!dataOf(own) || m_lineCount == 0)
        return;
    const float fontSize = GetFontSize(true);
    const int absX = GetAbsoluteX();
    const int absY = GetAbsoluteY();

    const ScrollClip clip(*this, HorzScrollbar() != nullptr, VertScrollbar() != nullptr);

    const uint32_t widgetColor = DrawColor();
    const float originX = static_cast<float>(absX) - m_horzOffset;
    unsigned first = 0;
    const float pitch = m_textHeight / static_cast<float>(m_lineCount) + m_lineSpacing;
    if (pitch > 0.f) {
        const float index = std::trunc(m_vertOffset / pitch);
        if (index > 0.f)
            first = index < static_cast<float>(m_lineCount) ? static_cast<unsigned>(index)
                                                            : m_lineCount;
    }
    float topY = static_cast<float>(absY);
    // Vertical alignment is applied here and not stored in the layout: a text of 40 pixels in a
    // height of 100 moves down by 30 when centred and by 60 at the bottom.
    if (m_vertFormatting == kFormatCenter)
        topY += (static_cast<float>(GetHeight()) - m_textHeight) / 2.f;
    else if (m_vertFormatting == kFormatBottom)
        topY += static_cast<float>(GetHeight()) - m_textHeight;

    unsigned count = 0;
    // Lines scrolled out above still have to be counted, otherwise the first visible word would
    // get a style from the top of the text. Segments hold no blanks, so their lengths add up to
    // the count the runs use.
    for (unsigned i = 0; i < first; ++i) {
        const Line& line = m_lines[i];
        for (unsigned s = 0; s < line.segmentCount; ++s)
            count += static_cast<unsigned>(m_segments[line.firstSegment + s].text.size());
    }

    Pen pen;
    pen.font = own;
    pen.data = dataOf(own);
    pen.scale = fontSize;
    float lineY = 0.f;
    const float bottom = static_cast<float>(GetHeight());
    // Drawing stops at the first line whose top, measured from the first one drawn, reaches the
    // widget's height; a line that begins above that limit is still drawn.
    for (unsigned i = first; i < m_lineCount && lineY < bottom; ++i) {
        const Line& line = m_lines[i];
        for (unsigned s = 0; s < line.segmentCount; ++s) {
            const Segment& segment = m_segments[line.firstSegment + s];
            // Applied once per word with the count before it, which gives the same style Relayout
            // used when measuring that word.
            ApplyRuns(pen, count, nullptr, nullptr, false);
            count += static_cast<unsigned>(segment.text.size());
            // Fonts are shared: size, angle and colour are set again for every draw.
            pen.font->setSize(pen.scale);
            pen.font->setAngle(0.f);
            pen.font->color = pen.color == kWidgetColor ? widgetColor : pen.color;
            pen.font->drawString(segment.x + originX, topY + lineY, segment.text, m_forceInt);
        }
        lineY += line.height + m_lineSpacing;
    }
}

} // namespace GUI
