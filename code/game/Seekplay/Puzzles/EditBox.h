// Edit boxes of the terminal rooms: typed text shown through a scene item whose main object is a
// text object. cEditBox keeps the text, the caret and the key-repeat state, pushes every change
// of the text into its item and draws a blinking caret over it with the text object's font;
// cEditBoxManager groups the boxes of one room, moves the keyboard focus with Tab and sends
// update and caret drawing to the focused box.
//
// Keys are polled from the room's input source by their aKey numbers; typed keys become characters
// through Keyboard.h. Text is 8-bit Windows-1251.
//
// Record of a box, little-endian: u8 caret character, f32 font size, u32 colour, item reference,
// text + zero byte, i32 caret, i32 held key, f32 blink phase, f32 repeat timer, f32 delay timer,
// u8 visible, u8 input enabled, u16 maximum length. The manager's record: every box's record in
// list order, then i32 the 1-based position of the focused box (0 none).
#pragma once

#include "gui/a_guievents.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aSoundBase;
class CInputSource;
class cLoadContext;
class CSpyItem;

class cEditBox {
public:
    static constexpr float kRepeatDelay = 0.7f;    // seconds a key is held before it repeats
    static constexpr float kRepeatInterval = 0.05f; // seconds between repeats
    static constexpr float kBlinkHalf = 0.7f;       // the caret shows for this long, then hides
    static constexpr uint32_t kBlackCaret = 0xFF000000u; // the terminals' caret, opaque black

    cEditBox() = default;
    // The handlers and the sound are the owner's: nothing is released here but the text.
    virtual ~cEditBox() = default;
    cEditBox(const cEditBox&) = default;
    cEditBox& operator=(const cEditBox&) = default;

    // The record above.
    virtual void Save(aByteWriter& out) const;
    // Applied whole, then SetText with the loaded text (caret 0, timers 0, no held key). A
    // record that does not fit changes nothing and fails the reader (logged).
    virtual void Load(aByteReader& in, const cLoadContext& context);

    // The record, read whole before any of it is applied.
    struct Record {
        char caretChar = '|';
        float fontSize = 0.f;
        uint32_t color = 0;
        CSpyItem* item = nullptr;
        std::string text;
        int32_t caret = 0;
        int32_t heldKey = -1;
        float blink = 0.f;
        float repeatTimer = 0.f;
        float delayTimer = 0.f;
        bool visible = false;
        bool inputEnabled = true;
        uint16_t maxLength = 0;
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit or holds what no box does (a
    // float that is no number, the caret outside the text, a held key beyond the key codes);
    // nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

    // The item gets the box's visible flag; the font size and colour become those of the
    // item's text object's font. Both may be null.
    void AttachToItem(CSpyItem* item, aSoundBase* typeSound);
    void SetVisible(bool visible);
    // Timers 0, no held key, caret 0; the item shows the text.
    void SetText(const std::string& text);
    // A longer text is cut (and the item shows the cut text); the caret stays within it.
    void SetMaxLength(uint16_t length);
    // The caret at that character of the text, kept within it: for an owner that puts back the
    // caret a load left at the start.
    void SetCaret(int32_t caret);
    // Apply, then the caret where the record has it: a continued field types on where the player
    // left off.
    void ApplyKeepingCaret(const Record& record);
    // Not owned; null for none.
    void SetOnEnter(GUI::Subscriber* handler) { m_onEnter = handler; }
    void SetOnKeyPress(GUI::Subscriber* handler) { m_onKeyPress = handler; }
    void SetTypeSound(aSoundBase* sound) { m_typeSound = sound; }
    // While clear, keys that trigger go to the key handler and edit nothing.
    void SetInputEnabled(bool enabled) { m_inputEnabled = enabled; }
    void SetCaretChar(char c) { m_caretChar = c; }
    // -1: the caret takes the text object's font size.
    void SetFontSize(float size) { m_fontSize = size; }
    // ARGB; AttachToItem sets the font's colour, which a room may override.
    void SetCaretColor(uint32_t color) { m_color = color; }

    // Edits by the keys of this frame; nothing while not visible.
    void Update(float dt, const CInputSource& input);
    // The blinking caret after the text before the caret, with the text object's font.
    void RenderCaret();
    // Where RenderCaret draws the caret (top-left, pixels) and at which font size, whether it
    // shows now or not; false without a text object with a font. Leaves that font at the text
    // object's size.
    bool GetCaretPosition(float& x, float& y, float& size) const;

    const std::string& GetText() const { return m_text; }
    int32_t GetCaret() const { return m_caret; }
    CSpyItem* GetItem() const { return m_item; }
    bool IsVisible() const { return m_visible; }
    bool IsInputEnabled() const { return m_inputEnabled; }
    uint16_t GetMaxLength() const { return m_maxLength; }
    int32_t GetHeldKey() const { return m_heldKey; }
    float GetBlinkPhase() const { return m_blink; }
    float GetFontSize() const { return m_fontSize; }
    uint32_t GetColor() const { return m_color; }
    char GetCaretChar() const { return m_caretChar; }

private:
    friend class cEditBoxManager;

    // Whether the key acts this frame: once when pressed, then, held, after the delay at every
    // repeat interval. A key that acts becomes the held key and shows the caret again; with
    // input disabled it goes to the key handler and does not act.
    bool TriggerKey(int key, const CInputSource& input);
    void CallHandler(GUI::Subscriber* handler) const;
    // The item shows the text.
    void ShowText();

    char m_caretChar = '|';
    float m_fontSize = -1.f;
    uint32_t m_color = 0xFFFFFFFF;
    CSpyItem* m_item = nullptr;
    std::string m_text;
    int32_t m_caret = 0;
    int32_t m_heldKey = -1;
    float m_blink = 0.f;
    float m_repeatTimer = 0.f;
    float m_delayTimer = 0.f;
    bool m_visible = false;
    bool m_inputEnabled = true;
    uint16_t m_maxLength = 30;
    aSoundBase* m_typeSound = nullptr;
    GUI::Subscriber* m_onEnter = nullptr;
    GUI::Subscriber* m_onKeyPress = nullptr;
};

class cEditBoxManager {
public:
    cEditBoxManager() = default;
    virtual ~cEditBoxManager() = default;
    cEditBoxManager(const cEditBoxManager&) = delete;
    cEditBoxManager& operator=(const cEditBoxManager&) = delete;

    // No focus; every box empty with input enabled.
    virtual void Reset();
    virtual void Save(aByteWriter& out) const;
    // Into the boxes that exist, in order, then the focus (1 to the count; anything else none).
    // A record that does not fit changes nothing and fails the reader (logged).
    virtual void Load(aByteReader& in, const cLoadContext& context);

    // The record, read whole before any of it is applied: one record per box, in order.
    struct Record {
        std::vector<cEditBox::Record> boxes;
        int32_t focus = 0; // 1-based; anything outside the boxes is no focus
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit the boxes there are; nothing is
    // changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);
    // Apply, then every box's caret where the record has it (see cEditBox::ApplyKeepingCaret).
    void ApplyKeepingCarets(const Record& record);

    // A new visible box over the item (reset first with the flag); it keeps its address while
    // more boxes are added. The focus stays.
    cEditBox* AddEditBox(CSpyItem* item, bool reset);
    // The first box of the item; another item leaves the focus as it was.
    void SetFocus(CSpyItem* item);
    void SetOnEnter(GUI::Subscriber* handler);
    void SetTypeSound(aSoundBase* sound);
    // Tab moves the focus on (from the last box to the first), then the focused box edits.
    void Update(float dt, const CInputSource& input);
    void RenderCaret();

    cEditBox* GetFocus() const { return m_focus; }
    std::deque<cEditBox>& GetBoxes() { return m_boxes; }
    const std::deque<cEditBox>& GetBoxes() const { return m_boxes; }

private:
    std::deque<cEditBox> m_boxes; // elements never move while boxes are appended
    cEditBox* m_focus = nullptr;
};
