// GUI::StaticText: multi-line text in a rectangle, with word wrap, four horizontal formattings
// (left, centre, right, justified), three vertical ones, extra line spacing, a normal and a
// disabled colour, and inline tags ("<#color=FFFF0000#>", "<#size=2#>", "<#font=Name#>", each
// value "default" or empty going back to the widget's own) that change colour, size and font
// word by word. Child scroll bars named "<name>_auto_hscroll" / "<name>_auto_vscroll" scroll the
// text: horizontally by pixels, vertically by whole lines.
//
// Any change of text, font, size, formatting, wrap or spacing only marks the layout dirty; it is
// rebuilt once, at the next UpdateSelf or GetTextHeight, into pooled segments and line records
// that later layouts reuse, so steady frames allocate nothing. Draw uses the last layout.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/a_scrollbinding.h"
#include "gui/a_texttagparser.h"
#include "gui/a_widget.h"

class aFont;
class aFontDataLoader;

namespace GUI {

class StaticText : public Widget {
public:
    // One numbering for both directions.
    enum Formatting : int {
        kFormatCenter = 0,
        kFormatLeft = 1,
        kFormatRight = 2,
        kFormatTop = 3,
        kFormatBottom = 4,
        kFormatWidth = 5, // justified
    };

    // A style in force from `start` (non-blank characters of the plain text before it; blanks
    // are ' ', line feed and carriage return) up to the next run's start.
    struct StyleRun {
        unsigned start = 0;
        uint32_t color = kWidgetColor; // ARGB, or kWidgetColor
        float size = 1.f; // factor on the widget's font size
        aFont* font = nullptr; // shared, not owned; null = the widget's own font
    };
    // The colour value that stands for the widget's own (normal or disabled) colour.
    static constexpr uint32_t kWidgetColor = 1;

    // One word of a laid-out line: never holds a blank.
    struct Segment {
        std::wstring text;
        float x = 0.f; // from the widget's left edge, alignment included
    };
    struct Line {
        size_t firstSegment = 0; // index into the segment pool
        unsigned segmentCount = 0;
        float height = 0.f; // pixels
    };

    explicit StaticText(const std::string& name);
    ~StaticText() override;
    StaticText(const StaticText&) = delete;
    // Copies the text state, layout, scroll positions and bindings, formatting, colours and the
    // property texts; the widget base (name, area, tree, events) is left as it is. The copy owns
    // its own segments.
    StaticText& operator=(const StaticText& other);

    static const char* GetClassStaticName() { return "StaticText"; }

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    bool IsKindOf(const std::string& name) const override;
    // Binds the "_auto_hscroll" / "_auto_vscroll" scroll bars found anywhere under the GUI
    // server's root; they become children of this widget. Both offsets go back to 0.
    void Initialize() override;
    void Draw() override;
    // Rebuilds a dirty layout, then the widget's own update.
    void UpdateSelf(float seconds) override;
    // Turns the tags of the widget's text into style runs and keeps only the plain text.
    void OnTextChanged(WidgetEventArgs& args) override;
    void OnFontChanged(WidgetEventArgs& args) override;
    // Also gives the bound scroll bars the new page sizes.
    void OnSized(WidgetEventArgs& args) override;
    // Scroll bar PositionChanged subscribers: the offset follows the bar's position, kept
    // within the scrollable range. Answer true (handled).
    virtual bool OnHorzScroll(const EventArgs& args);
    virtual bool OnVertScroll(const EventArgs& args);

    // ARGB words; no relayout.
    void SetTextColor(uint32_t argb);
    void SetTextDisabledColor(uint32_t argb);
    // Formatting codes above; each marks the layout dirty when the value changes.
    void SetHorzFormatting(int code);
    void SetVertFormatting(int code);
    void SetWordWrap(bool wrap);
    void SetLineSpacing(float pixels);
    // Snap glyphs to whole pixels when drawing; no relayout.
    void SetForceIntXY(bool on) { m_forceInt = on ? kForceIntFlag : 0; }

    // Rebuilds a dirty layout; the widget height when a vertical scroll bar is bound and the
    // text is taller, else the text height (pixels).
    float GetTextHeight();
    // Of the last layout (pixels); no rebuild.
    float GetTextWidth() const { return m_textWidth; }
    int GetHorzFormatting() const { return m_horzFormatting; }
    int GetVertFormatting() const { return m_vertFormatting; }
    bool GetWordWrap() const { return m_wordWrap; }
    float GetLineSpacing() const { return m_lineSpacing; }
    float GetHorzOffset() const { return m_horzOffset; }
    float GetVertOffset() const { return m_vertOffset; }
    const std::vector<StyleRun>& GetStyleRuns() const { return m_styleRuns; }
    // The last layout: GetLineCount() lines; a line's segments are consecutive in the pool.
    unsigned GetLineCount() const { return m_lineCount; }
    const Line& GetLine(unsigned index) const { return m_lines[index]; }
    const Segment& GetSegment(size_t index) const { return m_segments[index]; }
    bool IsLayoutDirty() const { return m_dirty; }

protected:
    static constexpr uint32_t kForceIntFlag = 16; // aFont::kSnap

    // The current style while laying out or drawing: the font in force, its data, and its
    // scale (run size x widget font size).
    struct Pen {
        aFont* font = nullptr;
        const aFontDataLoader* data = nullptr;
        float scale = 1.f;
        uint32_t color = kWidgetColor;
        size_t nextRun = 0; // first style run not applied yet
    };

    void Relayout();
    // A bound scroll bar, or null when none is bound or it is no longer this widget's child
    // (it was destroyed or moved away).
    Scrollbar* HorzScrollbar() const { return m_scroll.Horz(*this); }
    Scrollbar* VertScrollbar() const { return m_scroll.Vert(*this); }

private:
    // Applies every run from pen.nextRun whose start is at most `count`. When metrics are
    // given, each applied run sets them (raise false) or raises them to at least its own.
    void ApplyRuns(Pen& pen, unsigned count, float* lineHeight, float* lineSize,
        bool raise) const;
    // The advance of one character in the pen's style; offset before only when not first.
    static float Advance(const Pen& pen, wchar_t ch, bool first);
    float ClampOffset(float offset, float total, float page) const;
    // The packed ARGB of the colour in force for drawing (enabled state and alpha applied).
    uint32_t DrawColor() const;

    TextTagParser<wchar_t> m_parser;
    std::vector<StyleRun> m_styleRuns;
    std::vector<Segment> m_segments; // pool: grows, never shrinks
    std::vector<Line> m_lines; // pool: grows, never shrinks
    unsigned m_lineCount = 0;
    float m_textHeight = 0.f; // pixels: line heights plus spacings
    float m_textWidth = 0.f; // pixels: the widest line
    bool m_dirty = false;
    float m_horzOffset = 0.f; // scroll positions, pixels
    float m_vertOffset = 0.f;
    ScrollBinding m_scroll;
    int m_horzFormatting = kFormatLeft;
    int m_vertFormatting = kFormatTop;
    uint32_t m_forceInt = kForceIntFlag; // 0 or kForceIntFlag, the drawString flag
    bool m_wordWrap = true;
    float m_lineSpacing = 0.f; // extra pixels between two lines
    float m_normalColor[4] = {1.f, 1.f, 1.f, 1.f}; // red, green, blue, alpha 0..1
    float m_disabledColor[4] = {1.f, 1.f, 1.f, 1.f};

    Property m_propTextNormalColor;
    Property m_propTextDisabledColor;
    Property m_propHorzFormatting;
    Property m_propVertFormatting;
    Property m_propLineSpacing;
    Property m_propWordWrap;
};

} // namespace GUI
