/*
 * Edits one line of text from key events and draws it with a caret, a selection and horizontal
 * scrolling. OnKeyDown sends a key to a caret or delete method, to the clipboard handler, or
 * through TypedText and InsertTyped to InsertChar, which filters and limits it; ScrollToCaret then
 * sets the offset that Draw uses. m_caret, m_selStart and m_selEnd are indexes between characters
 * of m_text, from 0 to its length. Changes to the text can leave them beyond its end, so the
 * editing methods call ClampToText first, while Draw clamps local copies.
 */
#include "gui/a_editbox.h"

#include <algorithm>
#include <cmath>

#include "gfx/a_font.h"
#include "gfx/a_gdi.h"
#include "gfx/a_graphserver.h"
#include "gui/a_clipboard.h"
#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"
#include "gui/a_guigraph.h"
#include "kernel/a_keys.h"
#include "util/a_string.h"

namespace GUI {

namespace {

// The keypad keys type digits whatever the key dispatch made of them.
wchar_t keypadDigit(int scancode)
{
    switch (scancode) {
    case 71: return L'7';
    case 72: return L'8';
    case 73: return L'9';
    case 75: return L'4';
    case 76: return L'5';
    case 77: return L'6';
    case 79: return L'1';
    case 80: return L'2';
    case 81: return L'3';
    case 82: return L'0';
    default: return 0;
    }
}

// One Windows-1251 byte as its Unicode character.
wchar_t decodeCp1251(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    const std::wstring wide = StrCp1251ToWide(std::string(1, static_cast<char>(byte)));
    return wide.empty() ? 0 : wide[0];
}

// The colour with its alpha multiplied by the widget's alpha.
uint32_t withAlpha(aColor color, float alpha)
{
    const float a = static_cast<float>(color.Alpha()) / 255.f * alpha;
    return uint32_t(ColorByte(a)) << 24 | (color.argb & 0x00FFFFFFu);
}

} // namespace

Editbox::Editbox(const std::string& name) : Widget(name)
{
    // FilterChar looks codes up to 255 up in this table and passes higher ones untested, so
    // Cyrillic letters, which start at U+0400, do not depend on it.
    for (int code = 32; code <= 127; ++code)
        m_allowed[code] = true;
    for (int code = 192; code <= 253; ++code)
        m_allowed[code] = true;

    AddProperty("Centered", &m_propCentered);
    AddProperty("MaxLength", &m_propMaxLength);
    AddProperty("Charset", &m_propCharset);
    AddProperty("CharCase", &m_propCharCase);
    AddProperty("NormalTextColor", &m_propNormalTextColor);
    AddProperty("DisabledTextColor", &m_propDisabledTextColor);
    AddProperty("CursorOnTime", &m_propCursorOnTime);
    AddProperty("CursorOffTime", &m_propCursorOffTime);
    AddProperty("CursorChar", &m_propCursorChar);
    AddProperty("CursorColor", &m_propCursorColor);
    AddProperty("SelectionColor", &m_propSelectionColor);
    AddProperty("AllowCopyPaste", &m_propAllowCopyPaste);
    AddProperty("ForceIntXY", &m_propForceIntXY);
    AddProperty("AllowCyrillic", &m_propAllowCyrillic);

    AddEvent(EventPositionChanged);
    AddEvent(EventEditboxFull);
}

Editbox::~Editbox() = default;

void Editbox::EndFillProperties()
{
    Widget::EndFillProperties();
    if (m_propMaxLength.assigned)
        m_maxLength = ParseInt(m_propMaxLength.value);
    if (m_propCursorOnTime.assigned)
        m_cursorOnTime = ParseFloat(m_propCursorOnTime.value);
    if (m_propCursorOffTime.assigned)
        m_cursorOffTime = ParseFloat(m_propCursorOffTime.value);
    // Just the first byte counts. An empty value stores 0, for which CursorText returns no text,
    // so no cursor is seen.
    if (m_propCursorChar.assigned)
        m_cursorChar = m_propCursorChar.value.empty()
            ? 0
            : static_cast<unsigned char>(m_propCursorChar.value[0]);
    if (m_propCursorColor.assigned)
        SetCursorColor(ParseColor(m_propCursorColor.value));
    if (m_propCharset.assigned)
        SetCharset(m_propCharset.value);
    if (m_propCharCase.assigned) {
        const std::string word = StrToLower(m_propCharCase.value);
        m_charCase = word == "upper" ? kCaseUpper : word == "lower" ? kCaseLower : kCaseUnchanged;
    }
    if (m_propNormalTextColor.assigned)
        SetNormalTextColor(ParseColor(m_propNormalTextColor.value));
    if (m_propDisabledTextColor.assigned)
        SetDisabledTextColor(ParseColor(m_propDisabledTextColor.value));
    if (m_propCentered.assigned)
        m_centered = ParseBool(m_propCentered.value);
    if (m_propSelectionColor.assigned)
        SetSelectionColor(ParseColor(m_propSelectionColor.value));
    if (m_propAllowCopyPaste.assigned)
        m_allowCopyPaste = ParseBool(m_propAllowCopyPaste.value);
    if (m_propForceIntXY.assigned)
        m_fontFlags = ParseBool(m_propForceIntXY.value) ? aFont::kSnap : 0;
    if (m_propAllowCyrillic.assigned)
        m_allowCyrillic = ParseBool(m_propAllowCyrillic.value);
}

bool Editbox::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

// --- Fonts and measuring ---------------------------------------------------------------------

aFont* Editbox::PrepareOwnFont() const
{
    aFont* font = GetFont(true);
    if (!font || !font->getData())
        return nullptr;
    // Size and angle are state of the font object, so they are set before measuring and drawing;
    // another user of the same font may have left different ones.
    font->setSize(GetFontSize(true));
    font->setAngle(0.f);
    return font;
}

float Editbox::TextWidth(const aFont& font, const std::wstring& text)
{
    float width = 0.f;
    float height = 0.f;
    font.getStringSize(width, height, text);
    return width;
}

std::wstring Editbox::CursorText() const
{
    if (m_cursorChar == 0)
        return std::wstring();
    return std::wstring(1, decodeCp1251(m_cursorChar));
}

void Editbox::ClampToText()
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    // Cutting both ends to the same length keeps their order: with 3 characters left, 2..8 becomes
    // 2..3 and 5..8 becomes an empty 3..3.
    m_caret = std::min(m_caret, length);
    m_selStart = std::min(m_selStart, length);
    m_selEnd = std::min(m_selEnd, length);
}

// --- Filter and insertion --------------------------------------------------------------------

void Editbox::SetCharset(const std::string& chars)
{
    m_allowed.fill(false);
    for (char c : chars)
        m_allowed[static_cast<unsigned char>(c)] = true;
}

wchar_t Editbox::FilterChar(wchar_t ch) const
{
    // Capitals and small letters are 0x20 apart in both alphabets; in the Cyrillic block that is
    // not one bit (Р is U+0420, р U+0440), so the case is changed by adding or subtracting.
    const bool small = (ch >= L'a' && ch <= L'z') || (ch >= 0x430 && ch <= 0x44F);
    const bool capital = (ch >= L'A' && ch <= L'Z') || (ch >= 0x410 && ch <= 0x42F);
    // The case changes before the table is asked, so with upper case set and a Charset of
    // capitals, a typed b (0x62) becomes B (0x42) and is accepted.
    if (m_charCase == kCaseUpper && small)
        ch -= 0x20;
    else if (m_charCase == kCaseLower && capital)
        ch += 0x20;
    if (ch > 255)
        return ch;
    if (ch >= 0 && m_allowed[static_cast<size_t>(ch)])
        return ch;
    return 0;
}

// False means the text is full. A character the filter refuses answers true, so Paste skips it and
// carries on with the next.
bool Editbox::InsertChar(wchar_t ch)
{
    ClampToText();
    const wchar_t filtered = FilterChar(ch);
    if (filtered == 0)
        return true;

    if (!HasRoomFor(std::wstring(1, filtered)))
        return false;

    if (HasSelection())
        DeleteSelection();
    // DeleteSelection calls OnTextChanged, whose handlers may have changed the text, so the caret
    // is clamped again before it serves as the insert position.
    ClampToText();
    m_text.insert(m_text.begin() + m_caret, filtered);
    WidgetEventArgs args(this);
    OnTextChanged(args);
    // The caret moves after OnTextChanged, so handlers there still see the old position;
    // SetCaretPos clamps in case they shortened the text.
    SetCaretPos(m_caret + 1);
    SetSelection(m_caret, m_caret);
    return true;
}

// A positive m_maxLength counts characters and switches the width test off: with 10 allowed and 9
// present, one more fits, two do not. Otherwise the text plus cursor must fit the widget's width,
// and without a font nothing limits it.
bool Editbox::HasRoomFor(const std::wstring& more) const
{
    // Both limits are tested against the whole text, before a selection would make room.
    if (m_maxLength > 0)
        return m_text.size() + more.size() <= static_cast<size_t>(m_maxLength);
    if (const aFont* font = PrepareOwnFont())
        return TextWidth(*font, m_text + CursorText() + more) <= static_cast<float>(GetWidth());
    return true;
}

bool Editbox::InsertTyped(const std::wstring& letters)
{
    std::wstring kept;
    for (const wchar_t ch : letters)
        if (const wchar_t filtered = FilterChar(ch))
            kept += filtered;
    // A letter typed as two goes in whole or not at all: the text never ends in half of it.
    if (kept.size() > 1 && !HasRoomFor(kept))
        return false;
    for (const wchar_t ch : kept)
        if (!InsertChar(ch))
            return false;
    return true;
}

// Cuts the text alone: callers must place the caret and selection and report the change
// themselves. A count past the end is shortened to what is left.
void Editbox::DeleteText(unsigned index, unsigned count)
{
    if (index >= m_text.size())
        return;
    m_text.erase(index, std::min<size_t>(count, m_text.size() - index));
}

void Editbox::Paste()
{
    const std::wstring text = ClipboardGetText();
    // Going one by one puts each character through the filter and limits. The first accepted one
    // replaces the selection, and pasting stops at the first that does not fit, keeping those
    // before it.
    for (wchar_t ch : text)
        if (!InsertChar(ch))
            break;
}

// --- Caret and selection ---------------------------------------------------------------------

void Editbox::SetCaretPos(unsigned index)
{
    const unsigned caret = std::min(index, static_cast<unsigned>(m_text.size()));
    if (caret == m_caret)
        return;
    m_caret = caret;
    OnPositionChanged();
}

void Editbox::SetSelection(unsigned a, unsigned b)
{
    m_selStart = std::min(a, b);
    m_selEnd = std::max(a, b);
}

bool Editbox::HasSelection() const
{
    const size_t length = m_text.size();
    return std::min<size_t>(m_selStart, length) < std::min<size_t>(m_selEnd, length);
}

void Editbox::DeleteSelection()
{
    ClampToText();
    if (!HasSelection())
        return;
    const unsigned start = m_selStart;
    DeleteText(start, m_selEnd - start);
    // Caret and selection are set before OnTextChanged, so handlers find them matching the
    // shortened text.
    SetSelection(start, start);
    SetCaretPos(start);
    WidgetEventArgs args(this);
    OnTextChanged(args);
}

unsigned Editbox::WordLeftOf(unsigned index) const
{
    unsigned i = std::min(index, static_cast<unsigned>(m_text.size()));
    // Spaces next to the caret go first, then the word: in "ab cd  " index 7 passes 5 and stops at
    // 3, the start of cd.
    while (i > 0 && m_text[i - 1] == L' ')
        --i;
    while (i > 0 && m_text[i - 1] != L' ')
        --i;
    return i;
}

unsigned Editbox::WordRightOf(unsigned index) const
{
    const unsigned length = static_cast<unsigned>(m_text.size());
    unsigned i = std::min(index, length);
    while (i < length && m_text[i] != L' ')
        ++i;
    while (i < length && m_text[i] == L' ')
        ++i;
    return i;
}

void Editbox::CaretLeft(int modifiers)
{
    ClampToText();
    if (m_caret > 0)
        SetCaretPos((modifiers & kModCtrl) ? WordLeftOf(m_caret) : m_caret - 1);
    // The moved caret picks the end to change. Selection 2..5 with the caret at 5 shrinks to 2..4;
    // with the caret at 2 it grows to 1..5.
    if (!(modifiers & kModShift))
        SetSelection(m_caret, m_caret);
    else if (m_caret > 0 && m_caret >= m_selStart)
        SetSelection(m_selStart, m_caret);
    else
        SetSelection(m_caret, m_selEnd);
}

void Editbox::CaretRight(int modifiers)
{
    ClampToText();
    const unsigned length = static_cast<unsigned>(m_text.size());
    SetCaretPos((modifiers & kModCtrl) ? WordRightOf(m_caret) : std::min(m_caret + 1, length));
    // In 9 characters, selection 2..5 grows to 2..6 from caret 5 and shrinks to 3..5 from caret 2.
    // SetSelection sorts the ends, so the anchor may come second.
    if (!(modifiers & kModShift))
        SetSelection(m_caret, m_caret);
    else if (m_caret != length && m_caret <= m_selEnd)
        SetSelection(m_caret, m_selEnd);
    else
        SetSelection(m_caret, m_selStart);
}

void Editbox::CaretHome(int modifiers)
{
    ClampToText();
    // The old caret tells which end moves; the other end is the anchor. From 2..5, a caret at 2
    // gives 0..5 and a caret at 5 gives 0..2.
    const unsigned old = m_caret;
    SetCaretPos(0);
    if (!(modifiers & kModShift))
        SetSelection(0, 0);
    else if (old == m_selStart)
        SetSelection(0, m_selEnd);
    else
        SetSelection(0, m_selStart);
}

void Editbox::CaretEnd(int modifiers)
{
    ClampToText();
    const unsigned old = m_caret;
    const unsigned length = static_cast<unsigned>(m_text.size());
    SetCaretPos(length);
    if (!(modifiers & kModShift))
        SetSelection(m_caret, m_caret);
    else if (old == m_selEnd)
        SetSelection(m_selStart, length);
    else
        SetSelection(m_selEnd, length);
}

void Editbox::Backspace(int modifiers)
{
    ClampToText();
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_caret == 0)
        return;
    const unsigned from = (modifiers & kModCtrl) ? WordLeftOf(m_caret) : m_caret - 1;
    // The count is taken before SetCaretPos changes m_caret. With Ctrl at the end of "ab cd", from
    // is 3 and count 2, leaving "ab ".
    const unsigned count = m_caret - from;
    SetCaretPos(from);
    SetSelection(m_caret, m_caret);
    DeleteText(from, count);
    WidgetEventArgs args(this);
    OnTextChanged(args);
}

void Editbox::DeleteForward(int modifiers)
{
    ClampToText();
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    if (m_caret >= m_text.size())
        return;
    const unsigned to = (modifiers & kModCtrl) ? WordRightOf(m_caret) : m_caret + 1;
    // The caret keeps its index while the text closes up from the right, so no position event is
    // sent. With Ctrl at 0, "ab cd" becomes "cd".
    DeleteText(m_caret, to - m_caret);
    WidgetEventArgs args(this);
    OnTextChanged(args);
}

// --- Events ----------------------------------------------------------------------------------

void Editbox::OnPositionChanged()
{
    WidgetEventArgs args(this);
    LaunchEvent(EventPositionChanged, args);
}

void Editbox::OnEditboxFull()
{
    WidgetEventArgs args(this);
    LaunchEvent(EventEditboxFull, args);
}

void Editbox::SetCursorTimes(float onSeconds, float offSeconds)
{
    m_cursorOnTime = onSeconds;
    m_cursorOffTime = offSeconds;
}

void Editbox::UpdateSelf(float seconds)
{
    if (m_focused) {
        const float period = m_cursorOnTime + m_cursorOffTime;
        // A period of 0 would make the remainder undefined: the cursor then shows only when it
        // has an on time.
        if (period > 0.f) {
            // With 0.5 s on and 0.5 s off, a timer at 0.9 plus 0.3 wraps to 0.2, which is in the
            // on part.
            m_blinkTimer = std::fmod(m_blinkTimer + seconds, period);
            m_cursorVisible = m_blinkTimer < m_cursorOnTime;
        } else {
            m_blinkTimer = 0.f;
            m_cursorVisible = m_cursorOnTime > 0.f;
        }
    }
    Widget::UpdateSelf(seconds);
}

void Editbox::OnFocusGain(WidgetEventArgs& args)
{
    ClampToText();
    const unsigned length = static_cast<unsigned>(m_text.size());
    // Selecting everything lets the first typed character replace the old text. Draw shows a
    // selection under the same flag.
    if (m_allowCopyPaste)
        SetSelection(0, length);
    m_blinkTimer = 0.f;
    m_cursorVisible = true;
    SetCaretPos(length);
    Widget::OnFocusGain(args);
}

// --- Keys ------------------------------------------------------------------------------------

std::wstring Editbox::TypedText(const KeybEventArgs& args) const
{
    if (const wchar_t digit = keypadDigit(args.scancode))
        return std::wstring(1, digit);
    // A box that takes no Cyrillic is written in Latin letters.
    const wchar_t typed = m_allowCyrillic
        ? args.character
        : aKey::LatinTyped(args.character, args.scancode, args.modifiers);
    // The game keeps its text in its 8-bit code page: a letter the code page lacks is typed as
    // the letters a reader takes for it.
    return StrCp1251Spelling(typed);
}

// True tells OnKeyDown that the key is used up, so its letter is not typed; this holds even when a
// copy finds no selection or fails.
bool Editbox::HandleClipboardKey(const KeybEventArgs& args)
{
    if (!m_allowCopyPaste || !(args.modifiers & kModCtrl))
        return false;
    const unsigned length = static_cast<unsigned>(m_text.size());
    switch (args.scancode) {
    case aKey::kA:
        SetSelection(0, length);
        SetCaretPos(length);
        return true;
    case aKey::kC:
    case aKey::kX: {
        // Without a selection there is nothing to copy: the user's clipboard and the text stay.
        ClampToText();
        if (!HasSelection())
            return true;
        // The clamp and test above keep this range inside the text. For a cut, DeleteForward takes
        // its selection branch, so the held Ctrl removes no further word.
        const std::wstring selected = m_text.substr(m_selStart, m_selEnd - m_selStart);
        // A cut whose copy failed would lose the text.
        if (ClipboardSetText(selected) && args.scancode == aKey::kX)
            DeleteForward(args.modifiers);
        return true;
    }
    case aKey::kV:
        Paste();
        return true;
    default:
        return false;
    }
}

void Editbox::OnKeyDown(KeybEventArgs& args)
{
    switch (args.scancode) {
    case aKey::kBackspace:
        Backspace(args.modifiers);
        break;
    case aKey::kHome:
        CaretHome(args.modifiers);
        break;
    case aKey::kLeft: CaretLeft(args.modifiers); break;
    case aKey::kRight: CaretRight(args.modifiers); break;
    case aKey::kEnd:
        CaretEnd(args.modifiers);
        break;
    case aKey::kDelete:
        DeleteForward(args.modifiers);
        break;
    default:
        if (!HandleClipboardKey(args))
            InsertTyped(TypedText(args));
        break;
    }
    // Restarting the blink period keeps the cursor from going dark in the middle of typing. The
    // scroll follows the switch so that it covers each kind of edit, and the base call comes last,
    // after the text is final.
    m_blinkTimer = 0.f;
    ScrollToCaret();
    Widget::OnKeyDown(args);
}

void Editbox::ScrollToCaret()
{
    const aFont* font = PrepareOwnFont();
    if (!font)
        return;
    const size_t caret = std::min<size_t>(m_caret, m_text.size());
    const float cursor = TextWidth(*font, CursorText());
    const float before = TextWidth(*font, m_text.substr(0, caret));
    const float width = static_cast<float>(GetWidth());
    // m_textOffset is added to the text's x. In a width of 100, 120 before the caret and a cursor
    // of 5 set it to -25; moving back to 10 before the caret makes -15, so it becomes -10. In
    // between it stays, so the view holds still.
    if (m_textOffset + before + cursor > width)
        m_textOffset = width - before - cursor;
    else if (m_textOffset + before < 0.f)
        m_textOffset = -before;
}

// --- Drawing ---------------------------------------------------------------------------------

void Editbox::Draw()
{
    aFont* font = PrepareOwnFont();
    if (!font)
        return;

    aGraphServer* graph = CurrentGraphServer();
    aRect saved;
    // Long text is cut at the widget's edges, and the intersection keeps a narrower clip already
    // in force. The saved rectangle is put back at the end.
    if (graph) {
        saved = graph->getClipRect();
        graph->setClipRect(saved.Intersection(GetAbsoluteRect()));
    }

    float textWidth = 0.f;
    float textHeight = 0.f;
    font->getStringSize(textWidth, textHeight, m_text);
    const float width = static_cast<float>(GetWidth());
    const float height = static_cast<float>(GetHeight());
    const float y = static_cast<float>(GetAbsoluteY()) + (height - textHeight) * 0.5f;
    // Centring applies while nothing is scrolled: width 100 and text 60 give 20. A negative offset
    // from ScrollToCaret wins, or the caret could leave the view.
    const float offset = (m_centered && m_textOffset >= 0.f) ? (width - textWidth) * 0.5f : m_textOffset;
    const float x = static_cast<float>(GetAbsoluteX()) + offset;
    const float alpha = GetAlpha(false);
    const bool enabled = IsEnabled(false);
    const size_t length = m_text.size();
    const size_t selStart = std::min<size_t>(m_selStart, length);
    const size_t selEnd = std::min<size_t>(m_selEnd, length);

    // The fill comes first so that the text is drawn over it. The width of the text before
    // selStart gives its left edge.
    if (m_allowCopyPaste && selStart < selEnd && m_focused && enabled) {
        // Made per fill: a drawer kept across frames would outlive the graphics server it binds.
        aGDI gdi;
        gdi.color = withAlpha(m_selectionColor, alpha);
        gdi.drawRect(x + TextWidth(*font, m_text.substr(0, selStart)), y,
            TextWidth(*font, m_text.substr(selStart, selEnd - selStart)),
            font->getFontHeight() * font->getScale(), true);
    }

    font->color = withAlpha(enabled ? m_normalTextColor : m_disabledTextColor, alpha);
    font->drawString(x, y, m_text, m_fontFlags);

    // The cursor is laid over the text at the caret and shifts no letters; the font's colour is
    // replaced for it, after the text has been drawn.
    if (m_focused && enabled && m_cursorVisible) {
        const size_t caret = std::min<size_t>(m_caret, length);
        font->color = withAlpha(m_cursorColor, alpha);
        font->drawString(x + TextWidth(*font, m_text.substr(0, caret)), y, CursorText(), m_fontFlags);
    }

    if (graph)
        graph->setClipRect(saved);
}

} // namespace GUI
