// GUI::Memo: the multi-line edit box. Breaks its text into lines at line feeds and, with word
// wrap, at blanks; draws line by line, scrolled by the "<name>_auto_hscroll" and
// "<name>_auto_vscroll" scroll bars among its children; moves the caret by lines and pages; and,
// once HistorySize is set, keeps an undo history whose steps insert or remove text.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gui/a_editbox.h"
#include "gui/a_scrollbinding.h"

namespace GUI {

class Memo;

// Undo and redo lists of reversible edits, newest first.
class History {
public:
    class HistoryEvent {
    public:
        virtual ~HistoryEvent() = default;
        // Undoes or redoes the edit; true when it just put text in.
        virtual bool Toggle() = 0;
    };

    static constexpr uint16_t kDefaultLimit = 64;

    History() = default;
    virtual ~History() = default;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Front of the undo list; drops the oldest step when the list is then over the limit, and
    // forgets everything that could be redone.
    void Add(std::unique_ptr<HistoryEvent> event);
    // Nothing when the list is empty.
    void Undo();
    void Redo();
    // A lowered limit takes effect one step per following Add.
    void SetLimit(uint16_t limit) { m_limit = limit; }
    uint16_t GetLimit() const { return m_limit; }
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }

private:
    using List = std::deque<std::unique_ptr<HistoryEvent>>;
    static void MoveFront(List& from, List& to);

    List m_undo;
    List m_redo;
    uint16_t m_limit = kDefaultLimit;
};

// Text inserted into (or, created present and toggled at once, removed from) a memo.
class HistoryInsertTextEvent : public History::HistoryEvent {
public:
    HistoryInsertTextEvent(uint32_t position, std::wstring text, Memo* memo, bool selectOnInsert);
    bool Toggle() override;
    bool IsPresent() const { return m_present; }

private:
    uint32_t m_position;
    std::wstring m_text;
    Memo* m_memo; // not owned
    bool m_selectOnInsert;
    bool m_present = true;
};

class Memo : public Editbox {
public:
    static constexpr const char* EventRebuildLayout = "RebuildLayout";

    struct Line {
        unsigned start = 0; // index of the first character in the text
        unsigned end = 0; // just after the last one (its line feed included)
        std::wstring text; // with the ending line feed
    };

    // Adds LineSpacing, WordWrap and HistorySize and the RebuildLayout event.
    explicit Memo(const std::string& name);
    ~Memo() override;
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;

    static const char* GetClassStaticName() { return "Memo"; }

    void EndFillProperties() override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    // True for "Memo" and "Editbox".
    bool IsKindOf(const std::string& name) const override;
    // Binds the scroll bars found among the descendants; they become children. Offsets go to 0.
    void Initialize() override;
    void Draw() override;
    // Rebuilds a dirty layout, then blinks.
    void UpdateSelf(float seconds) override;
    void OnMouseWheel(MouseEventArgs& args) override;
    void OnKeyDown(KeybEventArgs& args) override;
    void OnTextChanged(WidgetEventArgs& args) override;
    void OnFontChanged(WidgetEventArgs& args) override;
    void OnSized(WidgetEventArgs& args) override;
    // Also brings the caret's line and column into view.
    void SetCaretPos(unsigned index) override;
    // Line feeds pass unfiltered; only MaxLength limits the text.
    bool InsertChar(wchar_t ch) override;
    bool InsertTyped(const std::wstring& letters) override;
    // One undo step when there is a history.
    void DeleteText(unsigned index, unsigned count) override;
    // The clipboard's text as one undo step.
    void Paste() override;
    // To the start / end of the caret's line.
    void CaretHome(int modifiers) override;
    void CaretEnd(int modifiers) override;
    virtual bool OnHorzScroll(const EventArgs& args);
    virtual bool OnVertScroll(const EventArgs& args);

    // n > 0 creates the history (limit n, at most 65535); n <= 0 deletes it.
    void SetHistorySize(int n);
    History* GetHistory() const { return m_history.get(); }

    // Breaks the text into lines now (needs the own font); raises RebuildLayout.
    void RebuildLayout();
    const std::vector<Line>& GetLines() const { return m_lines; }
    // The line holding the index, or -1.
    int GetLineOf(unsigned index) const;
    // Moves the caret n lines (negative: up), keeping its column where the line allows.
    void MoveCaretLines(int modifiers, int n);
    void ScrollToLine(int line);
    void ScrollToColumn(unsigned index);
    // The own font's line height plus the line spacing; 0 without an own font.
    float LineHeight() const;

    float GetTextWidth() const { return m_textWidth; }
    float GetTextHeight() const { return m_textHeight; }
    float GetHorzOffset() const { return m_horzOffset; }
    float GetVertOffset() const { return m_vertOffset; }
    bool GetWordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap);
    float GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    Scrollbar* HorzScrollbar() const { return m_scroll.Horz(*this); }
    Scrollbar* VertScrollbar() const { return m_scroll.Vert(*this); }

private:
    friend class HistoryInsertTextEvent;

    // The filtered character, or 0 when the memo takes nothing for it (filter, glyph missing).
    wchar_t Acceptable(wchar_t ch) const;
    // Room left by MaxLength; SIZE_MAX without a limit.
    size_t Room() const;
    // Puts the text in at the index without recording; text and layout events as an edit.
    void PutText(unsigned index, const std::wstring& text);
    void RecordInsert(unsigned position, const std::wstring& text, bool selectOnInsert);
    // Selection after a caret move: `homeRule` keeps the end when the caret left the start
    // (home, lines), otherwise the start when it left the end.
    void ExtendSelection(unsigned oldCaret, int modifiers, bool homeRule);
    void UpdateScrollbar(Scrollbar* bar, float total);
    // The offset becomes the bar's position, never negative.
    static void FollowScrollbar(Scrollbar* bar, float& offset);
    void RelayoutIfDirty();
    void DrawCaret(aFont& font, float x, float y, const Line& line);
    void DrawSelection(aFont& font, float x, float y, const Line& line, unsigned to);

    std::vector<Line> m_lines;
    float m_textHeight = 0.f;
    float m_textWidth = 0.f;
    bool m_dirty = false;
    float m_horzOffset = 0.f; // pixels
    float m_vertOffset = 0.f;
    ScrollBinding m_scroll;
    bool m_wordWrap = true;
    float m_lineSpacing = 0.f; // extra pixels per line
    std::unique_ptr<History> m_history;

    Property m_propLineSpacing;
    Property m_propWordWrap;
    Property m_propHistorySize;
};

} // namespace GUI
