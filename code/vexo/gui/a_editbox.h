// GUI::Editbox: the one-line text input. Shows the widget's wide text with a blinking cursor
// character, takes typed characters from the GUI server's key dispatch, filters them by a
// character set and a letter case, limits the text by a character count or by the visible width,
// keeps a caret and a selection and, when allowed, copies, cuts and pastes through the clipboard.
// The memo derives from it and the spinner uses one as its number field. Screens subscribe to its
// KeyDown (raised after the box has handled the key) and read its text. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/a_widget.h"
#include "kernel/a_types.h"

class aFont;

namespace GUI {

class Editbox : public Widget {
public:
    static constexpr const char* EventPositionChanged = "PositionChanged";
    static constexpr const char* EventEditboxFull = "EditboxFull";

    // Letter cases applied by FilterChar.
    enum : int {
        kCaseUpper = 0,
        kCaseLower = 1,
        kCaseUnchanged = 2,
    };

    // Adds Centered, MaxLength, Charset, CharCase, NormalTextColor, DisabledTextColor,
    // CursorOnTime, CursorOffTime, CursorChar, CursorColor, SelectionColor, AllowCopyPaste,
    // ForceIntXY and AllowCyrillic, and the events PositionChanged and EditboxFull.
    explicit Editbox(const std::string& name);
    ~Editbox() override;

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True only for "Editbox".
    bool IsKindOf(const std::string& name) const override;
    // Needs the own font: without one nothing is drawn.
    void Draw() override;
    // Cursor blinking while focused.
    void UpdateSelf(float seconds) override;
    bool CanFocus() const override { return true; }
    // Selects everything when copy and paste are allowed and puts the caret at the end.
    void OnFocusGain(WidgetEventArgs& args) override;
    // Editing keys, clipboard keys or a typed character; then the caret is scrolled into view
    // and KeyDown is raised.
    void OnKeyDown(KeybEventArgs& args) override;

    // --- Editing operations the memo refines.
    // Caret = min(index, text length); PositionChanged when it moved.
    virtual void SetCaretPos(unsigned index);
    // False only when the box is full (the length or width limit); a character the filter
    // refuses is dropped and answers true.
    virtual bool InsertChar(wchar_t ch);
    // What one key typed (one character, or the two or three letters a reader takes for a
    // letter the game's text lacks), whole or not at all: false when the box is full; the
    // characters the filter refuses are dropped.
    virtual bool InsertTyped(const std::wstring& letters);
    // Removes the characters (cut to the text) and nothing else: no caret, selection or event.
    virtual void DeleteText(unsigned index, unsigned count);
    // The clipboard's text through InsertChar, stopping at the first refusal.
    virtual void Paste();
    virtual void CaretHome(int modifiers);
    virtual void CaretEnd(int modifiers);
    virtual void OnPositionChanged();
    // Raises EditboxFull; the box itself never calls it.
    virtual void OnEditboxFull();

    static const char* GetClassStaticName() { return "Editbox"; }

    // ARGB words.
    void SetNormalTextColor(uint32_t argb) { m_normalTextColor = argb; }
    void SetDisabledTextColor(uint32_t argb) { m_disabledTextColor = argb; }
    void SetCursorColor(uint32_t argb) { m_cursorColor = argb; }
    void SetSelectionColor(uint32_t argb) { m_selectionColor = argb; }
    uint32_t GetNormalTextColor() const { return m_normalTextColor; }
    uint32_t GetDisabledTextColor() const { return m_disabledTextColor; }
    uint32_t GetCursorColor() const { return m_cursorColor; }
    uint32_t GetSelectionColor() const { return m_selectionColor; }

    // Exactly the 8-bit codes (bytes) of the text become allowed; codes above 255 always are.
    void SetCharset(const std::string& chars);
    bool IsCharAllowed(unsigned char code) const { return m_allowed[code]; }
    // The letter case applied, then the character set: the character, or 0 when refused.
    wchar_t FilterChar(wchar_t ch) const;

    // Stored ordered; equal ends mean no selection.
    void SetSelection(unsigned a, unsigned b);
    void DeleteSelection();
    bool HasSelection() const;
    unsigned GetSelectionStart() const { return m_selStart; }
    unsigned GetSelectionEnd() const { return m_selEnd; }
    unsigned GetCaretPos() const { return m_caret; }

    // kModShift extends the selection, kModCtrl works by words (blank-separated).
    void CaretLeft(int modifiers);
    void CaretRight(int modifiers);
    void Backspace(int modifiers);
    void DeleteForward(int modifiers);

    // 0: the visible width limits the text.
    int GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length; }
    int GetCharCase() const { return m_charCase; }
    void SetCharCase(int charCase) { m_charCase = charCase; }
    bool IsCentered() const { return m_centered; }
    void SetCentered(bool centered) { m_centered = centered; }
    bool GetAllowCopyPaste() const { return m_allowCopyPaste; }
    void SetAllowCopyPaste(bool allow) { m_allowCopyPaste = allow; }
    bool GetAllowCyrillic() const { return m_allowCyrillic; }
    void SetAllowCyrillic(bool allow) { m_allowCyrillic = allow; }
    unsigned char GetCursorChar() const { return m_cursorChar; }
    void SetCursorChar(unsigned char ch) { m_cursorChar = ch; }
    void SetCursorTimes(float onSeconds, float offSeconds);
    float GetCursorOnTime() const { return m_cursorOnTime; }
    float GetCursorOffTime() const { return m_cursorOffTime; }
    bool IsCursorVisible() const { return m_cursorVisible; }
    // Pixels, 0 or negative: how far the text is shifted left to keep the caret in view.
    float GetTextOffset() const { return m_textOffset; }
    // aFont::kSnap or 0.
    uint32_t GetFontFlags() const { return m_fontFlags; }

protected:
    // The own font set to the own size, or null: the box measures and draws with nothing else.
    aFont* PrepareOwnFont() const;
    // Width of the text with the prepared font.
    static float TextWidth(const aFont& font, const std::wstring& text);
    // The cursor character as wide text.
    std::wstring CursorText() const;
    // A caret or selection left beyond the end by an outside SetText is taken as the end.
    void ClampToText();
    // The caret as it would be after a word step (ctrl) to the left / right.
    unsigned WordLeftOf(unsigned index) const;
    unsigned WordRightOf(unsigned index) const;
    // What a key event types into the box: the keypad's digits whatever Num Lock says, else
    // what the player's layout typed as the game's 8-bit text writes it (StrCp1251Spelling);
    // "" for nothing.
    std::wstring TypedText(const KeybEventArgs& args) const;
    // Whether the length limit (or, without one, the visible width) leaves room for `more`
    // after the whole text.
    bool HasRoomFor(const std::wstring& more) const;
    // Keeps the caret and one cursor character inside the box.
    void ScrollToCaret();

    unsigned char m_cursorChar = '|';
    aColor m_normalTextColor{0xFFFFFFFFu};
    aColor m_disabledTextColor{0xFF808080u};
    aColor m_cursorColor{0xFFFFFFFFu};
    aColor m_selectionColor{0x800000FFu};
    bool m_centered = false;
    int m_maxLength = 0; // characters; 0 = the width limits
    unsigned m_caret = 0; // index into the text, 0..length
    float m_cursorOnTime = 0.7f; // seconds
    float m_cursorOffTime = 0.7f; // seconds
    float m_blinkTimer = 0.f; // seconds into the blink period
    bool m_cursorVisible = false;
    std::array<bool, 256> m_allowed{}; // by 8-bit code
    int m_charCase = kCaseUnchanged;
    unsigned m_selStart = 0; // m_selStart <= m_selEnd
    unsigned m_selEnd = 0;
    bool m_allowCopyPaste = false;
    float m_textOffset = 0.f; // pixels, 0 or negative
    uint32_t m_fontFlags = 16;
    bool m_allowCyrillic = false;

private:
    // The ctrl+A/C/X/V actions; false when the key is none of them.
    bool HandleClipboardKey(const KeybEventArgs& args);

    Property m_propCentered;
    Property m_propMaxLength;
    Property m_propCharset;
    Property m_propCharCase;
    Property m_propNormalTextColor;
    Property m_propDisabledTextColor;
    Property m_propCursorOnTime;
    Property m_propCursorOffTime;
    Property m_propCursorChar;
    Property m_propCursorColor;
    Property m_propSelectionColor;
    Property m_propAllowCopyPaste;
    Property m_propForceIntXY;
    Property m_propAllowCyrillic;
};

} // namespace GUI
