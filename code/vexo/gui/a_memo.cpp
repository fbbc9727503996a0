/*
 * Turns one string into a list of line records and edits, scrolls and draws through that list.
 * Edits change the text and mark the layout dirty, and the next update or caret move rebuilds the
 * lines, so code that looks up a line has to bring the layout up to date first. Rebuilding also
 * sets the totals of the scroll bars, whose position events feed back the offsets that drawing
 * uses. With a history, typing and pasting record a step and then insert, while deletion is
 * carried out by the step itself. Undo and redo flip a step between its two states and move it
 * from one list to the other.
 */
#include "gui/a_memo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "gfx/a_font.h"
#include "gfx/a_gdi.h"
#include "gui/a_clipboard.h"
#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"
#include "gui/a_slider.h"
#include "kernel/a_keys.h"

namespace GUI {

namespace {

// Replaces only the top byte: the colour's own alpha is dropped, so a caller that wants it kept
// has to multiply it into `alpha` first, as DrawSelection does.
uint32_t withAlphaByte(uint32_t argb, float alpha)
{
    return uint32_t(ColorByte(alpha)) << 24 | (argb & 0x00FFFFFFu);
}

} // namespace

// --- History ---------------------------------------------------------------------------------

void History::Add(std::unique_ptr<HistoryEvent> event)
{
    m_undo.push_front(std::move(event));
    // With a limit of 64 and 64 steps stored, the push makes 65 and the oldest, at the back, goes.
    // A limit of 0 would drop the new step at once.
    if (m_undo.size() > m_limit)
        m_undo.pop_back();
    // Steps waiting for redo hold positions in the text as it was before this edit, so they no
    // longer apply.
    m_redo.clear();
}

// Shared by both directions: the newest step of one list is flipped and becomes the newest of the
// other. Toggle's result is not needed here.
void History::MoveFront(List& from, List& to)
{
    if (from.empty())
        return;
    // During Toggle the step is in neither list and only this pointer owns it. Toggle raises
    // TextChanged, and a handler that adds to the history or clears its lists cannot destroy the
    // step while it runs.
    std::unique_ptr<HistoryEvent> event = std::move(from.front());
    from.pop_front();
    event->Toggle();
    to.push_front(std::move(event));
}

void History::Undo() { MoveFront(m_undo, m_redo); }

void History::Redo() { MoveFront(m_redo, m_undo); }

HistoryInsertTextEvent::HistoryInsertTextEvent(
    uint32_t position, std::wstring text, Memo* memo, bool selectOnInsert)
    : m_position(position), m_text(std::move(text)), m_memo(memo), m_selectOnInsert(selectOnInsert)
{
}

// Flips the step: text that is present is taken out, text that is absent is put back. With
// position 3 and the text "ab", "xyzabq" becomes "xyzq" with the caret at 3, and the next call
// restores it with the caret at 5.
bool HistoryInsertTextEvent::Toggle()
{
    Memo& memo = *m_memo;
    std::wstring& text = memo.m_text;
    // The text may have been replaced from outside since the step was recorded.
    const unsigned position = std::min<unsigned>(m_position, static_cast<unsigned>(text.size()));
    if (m_present) {
        // The position is already clamped to the text's size, so the subtraction cannot wrap; the
        // count stops at the end of a text that has become shorter.
        text.erase(position, std::min(m_text.size(), text.size() - position));
        // Selection and caret come after the new layout, because SetCaretPos looks up the caret's
        // line in order to scroll to it.
        memo.RebuildLayout();
        memo.SetSelection(position, position);
        memo.SetCaretPos(position);
    } else {
        text.insert(position, m_text);
        memo.RebuildLayout();
        const unsigned end = position + static_cast<unsigned>(m_text.size());
        // With selectOnInsert the restored text comes back selected; otherwise the selection is
        // empty and sits behind it.
        memo.SetSelection(m_selectOnInsert ? position : end, end);
        memo.SetCaretPos(end);
    }
    WidgetEventArgs args(&memo);
    // Launched directly instead of through OnTextChanged, which would mark the layout just built
    // as dirty again.
    memo.LaunchEvent(Widget::EventTextChanged, args);
    m_present = !m_present;
    return m_present;
}

// --- Memo ------------------------------------------------------------------------------------

Memo::Memo(const std::string& name) : Editbox(name)
{
    AddProperty("LineSpacing", &m_propLineSpacing);
    AddProperty("WordWrap", &m_propWordWrap);
    AddProperty("HistorySize", &m_propHistorySize);
    AddEvent(EventRebuildLayout);
}

Memo::~Memo()
{
    // Runs in the destructor's body, while the members and the Editbox base still exist for
    // Release to work with.
    m_scroll.Release(*this);
}

void Memo::EndFillProperties()
{
    // Only assigned properties are applied after the base's, so without them the defaults stay:
    // wrapping on, no extra spacing, no history.
    Editbox::EndFillProperties();
    if (m_propLineSpacing.assigned)
        SetLineSpacing(ParseFloat(m_propLineSpacing.value));
    if (m_propWordWrap.assigned)
        SetWordWrap(ParseBool(m_propWordWrap.value));
    if (m_propHistorySize.assigned)
        SetHistorySize(ParseInt(m_propHistorySize.value));
}

bool Memo::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName() || Editbox::IsKindOf(name);
}

// An existing history keeps its steps when only the size changes; 0 or less discards them all.
void Memo::SetHistorySize(int n)
{
    if (n <= 0) {
        m_history.reset();
        return;
    }
    if (!m_history)
        m_history = std::make_unique<History>();
    // Cut to 16 bits, 65536 would become a limit of 0 that keeps nothing.
    m_history->SetLimit(static_cast<uint16_t>(std::min(n, 0xFFFF)));
}

// Marks the layout only on a real change; the lines are rebuilt at the next update or caret move,
// so setting several properties in a row costs one layout.
void Memo::SetWordWrap(bool wrap)
{
    if (wrap != m_wordWrap)
        m_dirty = true;
    m_wordWrap = wrap;
}

void Memo::SetLineSpacing(float spacing)
{
    if (spacing != m_lineSpacing)
        m_dirty = true;
    m_lineSpacing = spacing;
}

// For example, a data height of 1.25 at font size 16 with a spacing of 2 gives 22. A negative
// spacing can bring the result to 0 or below, so callers test for a positive height before
// dividing by it.
float Memo::LineHeight() const
{
    const aFont* font = GetFont(true);
    if (!font || !font->getData())
        return 0.f;
    return font->getData()->getHeight() * GetFontSize(true) + m_lineSpacing;
}

// --- Scroll bars -----------------------------------------------------------------------------

void Memo::Initialize()
{
    Widget::Initialize();
    // The memo's own bars lie among its descendants.
    m_scroll.Bind(*this, this, &Memo::OnHorzScroll, &Memo::OnVertScroll);
    // Offsets otherwise change only in the two scroll handlers, so they are reset here to start at
    // the top left.
    m_horzOffset = 0.f;
    m_vertOffset = 0.f;
}

// A bar at -5 is set back to 0 and the offset becomes 0, so drawing does not start left of or
// above the content.
void Memo::FollowScrollbar(Scrollbar* bar, float& offset)
{
    if (!bar)
        return;
    offset = bar->GetPosition();
    if (offset < 0.f) {
        bar->SetPosition(0.f);
        offset = 0.f;
    }
}

bool Memo::OnHorzScroll(const EventArgs&)
{
    FollowScrollbar(HorzScrollbar(), m_horzOffset);
    return true;
}

bool Memo::OnVertScroll(const EventArgs&)
{
    FollowScrollbar(VertScrollbar(), m_vertOffset);
    return true;
}

// Does nothing while the total stays the same, which leaves the user's scroll position alone on
// layouts that do not change the size. Needs the new m_lines, since it asks which line the caret
// is on.
void Memo::UpdateScrollbar(Scrollbar* bar, float total)
{
    if (!bar || bar->GetTotalSize() == total)
        return;
    // Read before the total changes and written back afterwards. A bar whose total is still 0
    // keeps this position, so the first layout does not jump to the end.
    float position = bar->GetPosition();
    // Writing at the end keeps the end in view.
    if (bar->GetTotalSize() != 0.f && !m_lines.empty()
        && GetLineOf(m_caret) == static_cast<int>(m_lines.size()) - 1)
        position = total;
    bar->SetTotalSize(total);
    bar->SetPosition(position);
}

void Memo::ScrollToLine(int line)
{
    Scrollbar* bar = VertScrollbar();
    const float height = LineHeight();
    if (!bar || !bar->IsVisible(false) || line < 0 || line >= static_cast<int>(m_lines.size()) || height <= 0.f)
        return;
    const float position = bar->GetPosition();
    const float page = static_cast<float>(GetHeight());
    const float top = static_cast<float>(line) * height;
    const float d = top - position;
    if (d < 0.f)
        bar->SetPosition(top);
    else if (d >= page - height)
        bar->SetPosition(position + ((d - page) / height + 1.f) * height + height);
}

void Memo::ScrollToColumn(unsigned index)
{
    Scrollbar* bar = HorzScrollbar();
    if (!bar || !bar->IsVisible(false))
        return;
    const int lineIndex = GetLineOf(index);
    const aFont* font = PrepareOwnFont();
    if (lineIndex < 0 || !font)
        return;
    const Line& line = m_lines[static_cast<size_t>(lineIndex)];
    // On the last line the index may lie one past the stored characters, so the count is limited
    // to the line's text before substr.
    const size_t upto = std::min<size_t>(std::min(index, line.end) - line.start, line.text.size());
    const float x = TextWidth(*font, line.text.substr(0, upto));
    const float dataHeight = font->getData()->getHeight();
    const float d = x - bar->GetPosition();
    if (d < 0.f)
        bar->SetPosition(x);
    else if (d >= static_cast<float>(GetWidth()) - dataHeight)
        bar->SetPosition(dataHeight + x - bar->GetPageSize());
}

// --- Layout ----------------------------------------------------------------------------------

void Memo::RelayoutIfDirty()
{
    if (m_dirty)
        RebuildLayout();
}

// Filters the text, breaks it into lines and passes the new totals to the scroll bars. The lines
// join without gaps: each starts where the one before ended, which GetLineOf relies on for its
// binary search.
void Memo::RebuildLayout()
{
    // Cleared first, so that a handler called further down can mark the layout dirty again without
    // the mark being lost.
    m_dirty = false;
    aFont* font = PrepareOwnFont();
    if (!font)
        return;
    const aFontDataLoader& data = *font->getData();

    // Characters the font cannot draw, and those it draws with no width, cannot be placed on a
    // line; they leave the text before it is broken.
    std::wstring kept;
    kept.reserve(m_text.size());
    for (const wchar_t ch : m_text) {
        const aFontDataLoader::CharInfo* glyph = data.getChar(static_cast<uint32_t>(ch));
        if (ch == L'\n' || (glyph && glyph->width > 0))
            kept.push_back(ch);
    }
    if (kept.size() != m_text.size())
        m_text.swap(kept);
    // The text may just have become shorter, so this comes before UpdateScrollbar looks up the
    // caret's line.
    ClampToText();

    m_textWidth = 0.f;
    m_lines.clear();
    const float width = static_cast<float>(GetWidth());
    const size_t length = m_text.size();
    size_t k = 0;
    while (k < length) {
        size_t i = k;
        size_t blank = std::wstring::npos;
        float w = 0.f;
        while (i < length) {
            const wchar_t ch = m_text[i];
            if (ch == L'\n') {
                // The line feed belongs to the line it ends, so that line's `end` lies just behind
                // it.
                ++i;
                break;
            }
            if (ch == L' ')
                blank = i;
            const float g = data.findChar(static_cast<uint32_t>(ch)).width;
            // The first character of a line is accepted whatever its width, so even a memo
            // narrower than one glyph moves forward and the loop ends. A character that would
            // exactly fill the width no longer fits.
            if (!m_wordWrap || i == k || w + g < width) {
                w += g;
                ++i;
                continue;
            }
            // A blank that does not fit starts the next line; any other character takes the
            // unfinished word after the last blank with it.
            if (ch != L' ' && blank != std::wstring::npos)
                i = blank + 1;
            break;
        }
        Line line;
        line.start = static_cast<unsigned>(k);
        line.end = static_cast<unsigned>(i);
        line.text = m_text.substr(k, i - k);
        m_textWidth = std::max(m_textWidth, TextWidth(*font, line.text));
        m_lines.push_back(std::move(line));
        k = i;
    }
    if (length > 0 && m_text.back() == L'\n')
        m_lines.push_back(Line{static_cast<unsigned>(length), static_cast<unsigned>(length) + 1, std::wstring()});

    // One line more than there are, to match the space ScrollToLine leaves below its target: 3
    // lines of height 20 give 80.
    m_textHeight = m_lines.empty() ? 0.f : static_cast<float>(m_lines.size() + 1) * LineHeight();
    UpdateScrollbar(HorzScrollbar(), data.getHeight() + m_textWidth);
    UpdateScrollbar(VertScrollbar(), m_textHeight);

    // Raised last, so handlers find lines, text size and scroll bar totals already updated.
    WidgetEventArgs args(this);
    LaunchEvent(EventRebuildLayout, args);
}

int Memo::GetLineOf(unsigned index) const
{
    if (m_lines.empty())
        return -1;
    if (index == m_lines.back().end)
        return static_cast<int>(m_lines.size()) - 1;
    // Lines are in text order: the first whose end lies beyond the index.
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), index,
        [](unsigned value, const Line& line) { return value < line.end; });
    if (it == m_lines.end() || it->start > index)
        return -1;
    return static_cast<int>(it - m_lines.begin());
}

// --- Events ----------------------------------------------------------------------------------

void Memo::OnTextChanged(WidgetEventArgs& args)
{
    // Marked before the base runs, so a caret move made during its handling already sees that the
    // lines are out of date.
    m_dirty = true;
    Editbox::OnTextChanged(args);
}

void Memo::OnFontChanged(WidgetEventArgs& args)
{
    m_dirty = true;
    Editbox::OnFontChanged(args);
}

void Memo::OnSized(WidgetEventArgs& args)
{
    m_dirty = true;
    m_scroll.UpdatePageSizes(*this);
    Editbox::OnSized(args);
}

void Memo::UpdateSelf(float seconds)
{
    // Collects all changes since the last update into one layout. Draw does not rebuild anything
    // and shows the lines as they were last laid out.
    RelayoutIfDirty();
    Editbox::UpdateSelf(seconds);
}

void Memo::OnMouseWheel(MouseEventArgs& args)
{
    Scrollbar* bar = VertScrollbar();
    const float height = LineHeight();
    if (bar && height > 0.f) {
        // Only the wheel's sign counts: each event moves by one line, however large its value.
        if (args.wheel < 0.f)
            bar->SetPosition(bar->GetPosition() + height);
        else if (args.wheel > 0.f)
            bar->SetPosition(bar->GetPosition() - height);
    }
    Editbox::OnMouseWheel(args);
}

// Handles what differs for several lines and then passes the key on to Editbox, except for undo
// and redo. Those go straight to Widget, so Editbox does not handle the same key as well.
void Memo::OnKeyDown(KeybEventArgs& args)
{
    const bool ctrl = (args.modifiers & kModCtrl) != 0;
    const float height = LineHeight();
    // A line spacing that leaves a sliver of a line would give more lines per page than an int holds.
    const int page = height > 0.f
        ? static_cast<int>(std::clamp(static_cast<double>(GetHeight()) / height, 0.0, static_cast<double>(INT_MAX)))
        : 0;
    switch (args.scancode) {
    case aKey::kBackspace:
    case aKey::kC:
    case aKey::kV:
    case aKey::kDelete:
        m_dirty = true;
        break;
    case aKey::kY:
    case aKey::kZ:
        if (ctrl && m_history) {
            if (args.scancode == aKey::kZ)
                m_history->Undo();
            else
                m_history->Redo();
            Widget::OnKeyDown(args);
            return;
        }
        break;
    case aKey::kReturn:
        InsertChar(L'\n');
        break;
    case aKey::kHome:
        if (ctrl)
            Editbox::CaretHome(args.modifiers);
        break;
    case aKey::kEnd:
        if (ctrl)
            Editbox::CaretEnd(args.modifiers);
        break;
    case aKey::kUp:
    case aKey::kDown: {
        const int step = args.scancode == aKey::kUp ? -1 : 1;
        if (!ctrl)
            MoveCaretLines(args.modifiers, step);
        else if (Scrollbar* bar = VertScrollbar(); bar && height > 0.f)
            bar->SetPosition(bar->GetPosition() - static_cast<float>(step) * height);
        break;
    }
    case aKey::kPageUp:
        MoveCaretLines(args.modifiers, -page);
        break;
    case aKey::kPageDown:
        MoveCaretLines(args.modifiers, page);
        break;
    default:
        break;
    }
    Editbox::OnKeyDown(args);
}

// --- Caret -----------------------------------------------------------------------------------

void Memo::SetCaretPos(unsigned index)
{
    // The base stores the caret first; the line lookup then needs a current layout. m_caret is
    // read again instead of using `index`, because the layout can shorten the text.
    Editbox::SetCaretPos(index);
    RelayoutIfDirty();
    const int line = GetLineOf(m_caret);
    if (line >= 0) {
        ScrollToLine(line);
        ScrollToColumn(m_caret);
    }
}

// Call it after the caret has moved, with the earlier position in oldCaret. The end the caret did
// not leave stays fixed: with 3..7 selected and the caret at 3, shift+Home to 0 keeps 7 and gives
// 0..7. Without shift the selection collapses to the caret.
void Memo::ExtendSelection(unsigned oldCaret, int modifiers, bool homeRule)
{
    if (!(modifiers & kModShift)) {
        SetSelection(m_caret, m_caret);
        return;
    }
    unsigned anchor = 0;
    if (homeRule)
        anchor = oldCaret == m_selStart ? m_selEnd : m_selStart;
    else
        anchor = oldCaret == m_selEnd ? m_selStart : m_selEnd;
    SetSelection(m_caret, anchor);
}

void Memo::CaretHome(int modifiers)
{
    ClampToText();
    RelayoutIfDirty();
    const unsigned old = m_caret;
    const int line = GetLineOf(m_caret);
    SetCaretPos(line >= 0 ? m_lines[static_cast<size_t>(line)].start : 0);
    ExtendSelection(old, modifiers, true);
}

void Memo::CaretEnd(int modifiers)
{
    ClampToText();
    RelayoutIfDirty();
    const unsigned old = m_caret;
    const int line = GetLineOf(m_caret);
    const bool last = line < 0 || line == static_cast<int>(m_lines.size()) - 1;
    // `end` itself belongs to the next line, so the caret stops one before it: in "ab\ncd" the
    // first line is 0..3 and End goes to 2, in front of the line feed. The last line uses the
    // text's size, since its `end` may lie beyond it.
    SetCaretPos(last ? static_cast<unsigned>(m_text.size()) : m_lines[static_cast<size_t>(line)].end - 1);
    ExtendSelection(old, modifiers, false);
}

// The column counts characters, not pixels, and is not remembered between moves. From index 4 in
// "hello\nhi\nyo" one line down gives min(6 + 4, 8) = 8, behind "hi"; moving up again lands at 2.
void Memo::MoveCaretLines(int modifiers, int n)
{
    if (m_text.empty())
        return;
    ClampToText();
    RelayoutIfDirty();
    if (m_lines.empty())
        return;
    const long long count = static_cast<long long>(m_lines.size());
    const long long from = std::max(GetLineOf(m_caret), 0);
    // Added as long long, so a huge page count cannot overflow. A move past either end stops at
    // the first or last line, and one that goes nowhere leaves the selection untouched.
    const long long to = std::clamp(from + n, 0LL, count - 1);
    if (to == from)
        return;
    const Line& current = m_lines[static_cast<size_t>(from)];
    const Line& target = m_lines[static_cast<size_t>(to)];
    const unsigned column = m_caret >= current.start ? m_caret - current.start : 0;
    const unsigned last = to == count - 1 ? static_cast<unsigned>(m_text.size()) : target.end - 1;
    const unsigned old = m_caret;
    // `current` and `target` must not be used after this call: SetCaretPos may rebuild m_lines and
    // leave them dangling.
    SetCaretPos(std::min(target.start + column, last));
    ExtendSelection(old, modifiers, true);
}

// --- Editing ---------------------------------------------------------------------------------

wchar_t Memo::Acceptable(wchar_t ch) const
{
    if (ch == L'\n')
        return ch;
    const wchar_t filtered = FilterChar(ch);
    if (filtered == 0)
        return 0;
    // The layout would take a character the font cannot place out of the text again, behind the
    // history's back: such a character is refused like a filtered one.
    const aFont* font = GetFont(true);
    if (font && font->getData()) {
        const aFontDataLoader::CharInfo* glyph = font->getData()->getChar(static_cast<uint32_t>(filtered));
        if (!glyph || glyph->width == 0)
            return 0;
    }
    return filtered;
}

size_t Memo::Room() const
{
    if (m_maxLength <= 0)
        return std::numeric_limits<size_t>::max();
    const size_t limit = static_cast<size_t>(m_maxLength);
    // A text already at or over the limit gives 0 instead of an unsigned wrap to a huge number.
    return m_text.size() < limit ? limit - m_text.size() : 0;
}

// Callers record before PutText raises TextChanged, so an edit made by a handler lands after this
// one in the history. The step starts out as present, so its first Toggle removes the text.
void Memo::RecordInsert(unsigned position, const std::wstring& text, bool selectOnInsert)
{
    if (m_history)
        m_history->Add(std::make_unique<HistoryInsertTextEvent>(position, text, this, selectOnInsert));
}

// The insertion point is clamped but the caret is computed from `index` as given, so callers pass
// a caret that has been through ClampToText. OnTextChanged has to come before SetCaretPos, which
// then lays out the new text.
void Memo::PutText(unsigned index, const std::wstring& text)
{
    m_text.insert(std::min<size_t>(index, m_text.size()), text);
    WidgetEventArgs args(this);
    OnTextChanged(args);
    SetCaretPos(index + static_cast<unsigned>(text.size()));
    SetSelection(m_caret, m_caret);
    m_dirty = true;
}

bool Memo::InsertChar(wchar_t ch)
{
    return InsertTyped(std::wstring(1, ch));
}

// False means only that there was no room; letters that are all refused still count as handled and
// return true.
bool Memo::InsertTyped(const std::wstring& letters)
{
    ClampToText();
    std::wstring text;
    for (const wchar_t ch : letters)
        if (const wchar_t accepted = Acceptable(ch))
            text += accepted;
    if (text.empty())
        return true;
    // Whole or not at all, and one step of the history: a letter typed as two is undone as one.
    if (Room() < text.size())
        return false;
    if (HasSelection())
        DeleteSelection();
    ClampToText();
    // Read only now, because deleting the selection moves the caret.
    const unsigned at = m_caret;
    RecordInsert(at, text, false);
    PutText(at, text);
    return true;
}

void Memo::DeleteText(unsigned index, unsigned count)
{
    if (index >= m_text.size() || count == 0)
        return;
    // Subtracting from the size avoids the overflow that index + count could have: index 8 and
    // count 5 in a text of 10 leave 2.
    count = std::min(count, static_cast<unsigned>(m_text.size()) - index);
    if (!m_history) {
        Editbox::DeleteText(index, count);
        m_dirty = true;
        return;
    }
    // The step is created as present, and its first Toggle performs the deletion, including
    // layout, caret and event. Undo selects the text again when it was more than one character.
    auto step = std::make_unique<HistoryInsertTextEvent>(index, m_text.substr(index, count), this, count > 1);
    step->Toggle();
    m_history->Add(std::move(step));
}

void Memo::Paste()
{
    // A step of its own in the history.
    DeleteSelection();
    ClampToText();
    // Taken as a whole rather than one character at a time, so that a long text costs one
    // insertion and one layout; the result is the same: refused characters are skipped and the
    // length limit ends the paste.
    const std::wstring clip = ClipboardGetText();
    // Measured after the selection has gone, so its characters count as free: with a limit of 10,
    // a text of 8 and 3 selected, 5 fit.
    const size_t room = Room();
    std::wstring accepted;
    for (const wchar_t ch : clip) {
        if (accepted.size() >= room)
            break;
        if (const wchar_t c = Acceptable(ch))
            accepted.push_back(c);
    }
    if (accepted.empty())
        return;
    const unsigned at = m_caret;
    // Redo selects the pasted text, whereas the paste itself leaves the caret behind it with
    // nothing selected.
    RecordInsert(at, accepted, true);
    PutText(at, accepted);
}

// --- Drawing ---------------------------------------------------------------------------------

void Memo::DrawCaret(aFont& font, float x, float y, const Line& line)
{
    if (!m_focused || !IsEnabled(false) || !m_cursorVisible)
        return;
    // Also works for the empty Line that Draw passes when there is no text: the count is 0 and the
    // caret stands at x.
    const size_t upto = std::min<size_t>(m_caret >= line.start ? m_caret - line.start : 0, line.text.size());
    font.color = m_cursorColor;
    font.drawString(x + TextWidth(font, line.text.substr(0, upto)), y, CursorText(), aFont::kSnap);
}

void Memo::DrawSelection(aFont& font, float x, float y, const Line& line, unsigned to)
{
    const unsigned from = std::max(m_selStart, line.start);
    const unsigned until = std::min(m_selEnd, to);
    if (from >= until)
        return;
    const size_t first = std::min<size_t>(from - line.start, line.text.size());
    const size_t count = std::min<size_t>(until - from, line.text.size() - first);
    // Made per fill: a drawer kept across frames would outlive the graphics server it binds.
    aGDI gdi;
    // The selection's own alpha times the widget's: 128 at a widget alpha of 0.5 gives about a
    // quarter. Draw calls this after the text, so the fill lies over the letters.
    gdi.color = withAlphaByte(m_selectionColor, static_cast<float>(m_selectionColor.Alpha()) / 255.f * GetAlpha(false));
    gdi.drawRect(x + TextWidth(font, line.text.substr(0, first)), y,
        TextWidth(font, line.text.substr(first, count)), font.getScale() * font.getData()->getHeight(), true);
}

void Memo::Draw()
{
    aFont* font = PrepareOwnFont();
    if (!font)
        return;
    const int absX = GetAbsoluteX();
    const int absY = GetAbsoluteY();

    // A named object, so it lasts until Draw returns and covers everything drawn below.
    const ScrollClip clip(*this, HorzScrollbar() != nullptr, VertScrollbar() != nullptr);

    const bool enabled = IsEnabled(false);
    const uint32_t textColor = withAlphaByte(enabled ? m_normalTextColor : m_disabledTextColor, GetAlpha(false));
    const float x = static_cast<float>(absX) - m_horzOffset;
    const float y = static_cast<float>(absY);
    const float height = LineHeight();
    size_t first = 0;
    if (height > 0.f && m_vertOffset > 0.f)
        first = static_cast<size_t>(std::min(std::trunc(m_vertOffset / height), static_cast<float>(m_lines.size())));

    if (m_lines.empty())
        DrawCaret(*font, x, y, Line{});
    const bool selecting = m_allowCopyPaste && HasSelection() && m_focused && enabled;
    const float page = static_cast<float>(GetHeight());
    float lineY = 0.f;
    for (size_t i = first; i < m_lines.size() && lineY < page; ++i) {
        const Line& line = m_lines[i];
        // One more on the last line, so that a caret behind the final character is drawn: "ab" is
        // 0..2, and caret 2 lies below 3.
        const unsigned to = line.end + (i + 1 == m_lines.size() ? 1 : 0);
        font->color = textColor;
        font->drawString(x, y + lineY, line.text, aFont::kSnap);
        if (m_caret >= line.start && m_caret < to)
            DrawCaret(*font, x, y + lineY, line);
        if (selecting)
            DrawSelection(*font, x, y + lineY, line, to);
        lineY += height;
    }
}

} // namespace GUI
