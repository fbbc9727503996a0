/*
 * Polls the keyboard for a text field, edits its string and draws a blinking caret over the item
 * that shows it. The manager hands each frame to the focused box, whose Update runs the timers
 * down, lets one key edit m_text and m_caret, and pushes a changed text into the item. TriggerKey
 * decides for both classes whether a key acts and keeps the repeat state in the box it is called
 * on. Loading first fills a separate Record; Apply then goes through SetText, which leaves the
 * caret at 0, so the caret-keeping variants set it again afterwards.
 */
#include "Seekplay/Puzzles/EditBox.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/Keyboard.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjText.h"
#include "gfx/a_font.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_keys.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// The keys the editing steps test before the typed characters.
constexpr int kEditKeys[] = {aKey::kRight, aKey::kLeft, aKey::kHome, aKey::kEnd, aKey::kBackspace,
    aKey::kDelete, aKey::kReturn, aKey::kPadEnter};

// Key codes are bytes.
constexpr int32_t kMaxKeyCode = 255;

bool IsDown(int32_t state) { return state == INPUT_PRESSED || state == INPUT_HELD; }

// Plain ASCII ranges, independent of the locale. Cyrillic codes of Windows-1251 lie above 127 and
// fail each range whether char is signed or not.
bool IsTypeable(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
        || c == '.' || c == '-';
}

// Null for a null item and also when the main object is absent or of another type, so callers need
// a single check.
CSpyObjText* TextObjectOf(const CSpyItem* item)
{
    return item ? dynamic_cast<CSpyObjText*>(item->GetMainObject()) : nullptr;
}

} // namespace

// ---- cEditBox ---------------------------------------------------------------------------------

void cEditBox::Save(aByteWriter& out) const
{
    // ReadRecord reads the same fields in the same order and widths, with nothing between them to
    // resynchronise on: change both together. The handlers and the sound are not written and keep
    // their values over a load.
    out.writeU8(static_cast<uint8_t>(m_caretChar));
    out.writeF32(m_fontSize);
    out.writeU32(m_color);
    SaveItemRef(out, m_item);
    out.writeString(m_text);
    out.writeI32(m_caret);
    out.writeI32(m_heldKey);
    out.writeF32(m_blink);
    out.writeF32(m_repeatTimer);
    out.writeF32(m_delayTimer);
    out.writeU8(m_visible ? 1 : 0);
    out.writeU8(m_inputEnabled ? 1 : 0);
    out.writeU16(m_maxLength);
}

bool cEditBox::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    record.caretChar = static_cast<char>(in.readU8());
    record.fontSize = in.readF32();
    record.color = in.readU32();
    context.LoadItemRef(in, record.item);
    record.text = in.readString();
    record.caret = in.readI32();
    record.heldKey = in.readI32();
    record.blink = in.readF32();
    record.repeatTimer = in.readF32();
    record.delayTimer = in.readF32();
    in.readFlag(record.visible);
    in.readFlag(record.inputEnabled);
    record.maxLength = in.readU16();
    // What no box holds: a number that is none, a caret outside the text, a held key that is no
    // key code.
    if (in.failed() || !std::isfinite(record.fontSize) || !std::isfinite(record.blink)
        || !std::isfinite(record.repeatTimer) || !std::isfinite(record.delayTimer)
        || record.caret < 0 || static_cast<size_t>(record.caret) > record.text.size()
        || record.heldKey < -1 || record.heldKey > kMaxKeyCode) {
        // A bad value must fail the reader too: the manager's ReadRecord ignores this method's
        // result and asks the reader alone.
        in.fail();
        return false;
    }
    return true;
}

void cEditBox::Apply(const Record& record)
{
    m_caretChar = record.caretChar;
    m_fontSize = record.fontSize;
    m_color = record.color;
    m_item = record.item;
    m_caret = record.caret;
    m_heldKey = record.heldKey;
    m_blink = record.blink;
    m_repeatTimer = record.repeatTimer;
    m_delayTimer = record.delayTimer;
    m_visible = record.visible;
    m_inputEnabled = record.inputEnabled;
    m_maxLength = record.maxLength;
    // Last, because the text goes to the item assigned above. It also overrides the caret, held
    // key and both timers just copied, while the blink phase stays: a record with caret 3 ends
    // with caret 0 here.
    SetText(record.text);
}

void cEditBox::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cEditBox::Load(). Damaged record");
}

void cEditBox::AttachToItem(CSpyItem* item, aSoundBase* typeSound)
{
    m_item = item;
    if (m_item)
        m_item->SetVisible(m_visible);
    // Without a text object or font the box keeps the size and colour it had.
    if (const CSpyObjText* text = TextObjectOf(m_item)) {
        if (const aFont* font = text->GetFont()) {
            m_fontSize = font->getSize();
            m_color = font->color;
        }
    }
    m_typeSound = typeSound;
}

void cEditBox::SetVisible(bool visible)
{
    if (m_item)
        m_item->SetVisible(visible);
    m_visible = visible;
}

void cEditBox::ShowText()
{
    if (m_item)
        m_item->SetText(StrCp1251ToWide(m_text));
}

void cEditBox::SetText(const std::string& text)
{
    // The repeat state is dropped so that a key still down from the old text does not go on
    // repeating into the new one. m_maxLength is not applied here; it limits typing and
    // SetMaxLength.
    m_repeatTimer = 0.f;
    m_delayTimer = 0.f;
    m_heldKey = -1;
    m_text = text;
    m_caret = 0;
    ShowText();
}

void cEditBox::SetMaxLength(uint16_t length)
{
    m_maxLength = length;
    // Enough to keep the caret inside the cut text, since it was within the old one: "HELLO" with
    // caret 5 and length 3 becomes "HEL" with caret 3.
    if (m_caret > length)
        m_caret = length;
    if (m_text.size() > length) {
        m_text.resize(length);
        // The rooms read the text back from the item: it must never show more than the box holds.
        ShowText();
    }
}

void cEditBox::SetCaret(int32_t caret)
{
    m_caret = std::clamp(caret, 0, static_cast<int32_t>(m_text.size()));
}

void cEditBox::ApplyKeepingCaret(const Record& record)
{
    Apply(record);
    // Must follow Apply, which has just set the caret to 0 and installed the text that SetCaret
    // clamps against.
    SetCaret(record.caret);
}

void cEditBox::CallHandler(GUI::Subscriber* handler) const
{
    if (!handler)
        return;
    GUI::EventArgs args;
    handler->call(args);
}

bool cEditBox::TriggerKey(int key, const CInputSource& input)
{
    const int32_t state = input.GetKeyState(key);
    // Set before the repeat test below, so a fresh press cannot count as a repeat even when the
    // key is still the held one.
    if (state == INPUT_PRESSED)
        m_delayTimer = kRepeatDelay;
    bool triggers;
    // The timers are run down by Update, so at most one repeat comes per frame and time past the
    // interval is not carried over. With frames of 0.02 s the 0.05 s interval runs 0.03, 0.01,
    // -0.01 and fires on the third.
    if (IsDown(state) && key == m_heldKey && m_repeatTimer <= 0.f && m_delayTimer <= 0.f) {
        m_repeatTimer = kRepeatInterval;
        triggers = true;
    } else {
        triggers = state == INPUT_PRESSED;
    }
    if (!triggers)
        return false;
    // The latest key to trigger takes over the repeat, even one that types nothing; an earlier key
    // still down then stops repeating.
    m_heldKey = key;
    m_blink = 0.f;
    // Tested after the held key is stored, so the key handler gets repeats as well as presses. The
    // false result keeps the caller from editing.
    if (!m_inputEnabled) {
        CallHandler(m_onKeyPress);
        return false;
    }
    return true;
}

void cEditBox::Update(float dt, const CInputSource& input)
{
    if (!m_visible)
        return;
    // Kept to tell at the end whether the frame really changed the text; Backspace at the start or
    // a letter in a full box then neither refreshes the item nor plays the sound.
    const std::string before = m_text;
    // Before the key tests, so a released key cannot repeat and a press in this frame starts its
    // own delay.
    if (m_heldKey >= 0 && input.GetKeyState(m_heldKey) == INPUT_RELEASED) {
        m_delayTimer = 0.f;
        m_heldKey = -1;
    }
    // The phase runs from -0.7 to 0.7 and RenderCaret draws while it is above 0, which gives 0.7 s
    // hidden and 0.7 s shown.
    m_blink += dt;
    if (m_blink > kBlinkHalf)
        m_blink = -kBlinkHalf;
    if (m_repeatTimer > 0.f)
        m_repeatTimer -= dt;
    if (m_delayTimer > 0.f)
        m_delayTimer -= dt;

    const int32_t length = static_cast<int32_t>(m_text.size());
    // The chain stops at the first key that acts, so a frame makes at most one edit. With input
    // disabled TriggerKey returns false for each key, so the tests run on and further keys reach
    // the key handler in the same frame.
    if (TriggerKey(aKey::kRight, input)) {
        m_caret = std::min(m_caret + 1, length);
    } else if (TriggerKey(aKey::kLeft, input)) {
        m_caret = std::max(m_caret - 1, 0);
    } else if (TriggerKey(aKey::kHome, input)) {
        m_caret = 0;
    } else if (TriggerKey(aKey::kEnd, input)) {
        m_caret = length;
    } else if (TriggerKey(aKey::kBackspace, input)) {
        // One byte is one character in this encoding, so a step of one cannot split a letter.
        if (m_caret > 0) {
            m_text.erase(static_cast<size_t>(m_caret - 1), 1);
            --m_caret;
        }
    } else if (TriggerKey(aKey::kDelete, input)) {
        if (m_caret < length)
            m_text.erase(static_cast<size_t>(m_caret), 1);
    } else if (TriggerKey(aKey::kReturn, input) || TriggerKey(aKey::kPadEnter, input)) {
        CallHandler(m_onEnter);
    } else {
        for (int key = 0; key < 255; ++key) {
            // The editing keys were tested above: a second test would hand one press to the key
            // handler twice while input is disabled; they type nothing.
            if (std::find(std::begin(kEditKeys), std::end(kEditKeys), key) != std::end(kEditKeys))
                continue;
            if (!TriggerKey(key, input))
                continue;
            // A key may give several characters or none. One refused character refuses the whole
            // string, and the search goes on with the next key.
            const std::string typed = TypedText(input, key);
            if (typed.empty() || !std::all_of(typed.begin(), typed.end(), IsTypeable))
                continue;
            // Without an item nothing is typed, though the editing keys above still work on the
            // text.
            if (!m_item)
                break;
            if (CSpyObjText* text = TextObjectOf(m_item)) {
                if (aFont* font = text->GetFont())
                    font->setSize(text->GetFontSize());
            }
            // A letter typed as two goes in whole or not at all: the field never ends in half
            // of it.
            if (m_text.size() + typed.size() <= m_maxLength) {
                // With 29 of 30 characters used, a two-character letter would make 31 and is left
                // out; the caret then stays too.
                m_text.insert(static_cast<size_t>(m_caret), typed);
                m_caret += static_cast<int32_t>(typed.size());
            }
            break;
        }
    }

    // Compares contents, so a text that the Enter handler replaced during this call counts as a
    // change as well.
    if (m_item && m_text != before) {
        ShowText();
        if (m_typeSound)
            m_typeSound->Play(false, false);
    }
}

bool cEditBox::GetCaretPosition(float& x, float& y, float& size) const
{
    const CSpyObjText* text = TextObjectOf(m_item);
    aFont* font = text ? text->GetFont() : nullptr;
    if (!font)
        return false;
    const float s0 = text->GetFontSize();
    int32_t horz = 0, vert = 0, bx = 0, by = 0;
    text->GetFormat(horz, vert, bx, by);
    // Text widths depend on the font's current size, so it is set to the text object's size before
    // anything is measured.
    font->setSize(s0);
    size = m_fontSize == -1.f ? s0 : m_fontSize;

    const aVector2 position = m_item->GetPosition();
    const float width = m_item->GetWidthInt();
    const float height = m_item->GetHeightInt();
    aFont::TextSize before, whole;
    // A negative caret would turn into a huge size_t, hence the clamp to 0 before the cast.
    const size_t caret = std::min<size_t>(size_t(std::max(m_caret, 0)), m_text.size());
    font->getTextSize(before, m_text.substr(0, caret));
    font->getTextSize(whole, m_text);
    x = position.x + before.width;
    // Adds the offset of the line's left edge inside the item. Centred (0), with item width 200,
    // text 80 wide and 30 before the caret: 30 + 100 - 40 = 90 from the item's left edge.
    switch (horz) {
    case 0: x += width * 0.5f - whole.width * 0.5f; break;
    case 1:
    case 5: x += float(bx); break;
    case 2: x += width - whole.width - float(bx); break;
    default: break;
    }
    // The cast keeps caret codes above 127 from becoming negative.
    const float h = font->getCharRect(static_cast<uint8_t>(m_caretChar)).height;
    // Moves a caret of another size up by half the growth: height 20, text size 1 and caret size
    // 1.5 give 20 * 0.5 * 0.5 = 5 pixels. A smaller caret moves down.
    y = position.y - h * (size - s0) * 0.5f;
    switch (vert) {
    case 0: y += height * 0.5f - h * 0.5f; break;
    case 3: y += float(by); break;
    case 4: y += height - h - float(by); break;
    default: break;
    }
    return true;
}

void cEditBox::RenderCaret()
{
    if (!m_visible || !m_item || m_caret < 0 || m_blink <= 0.f)
        return;
    const CSpyObjText* text = TextObjectOf(m_item);
    aFont* font = text ? text->GetFont() : nullptr;
    if (!font)
        return;
    const float s0 = text->GetFontSize();
    // The font belongs to the text object, so colour and size are put back after drawing;
    // otherwise the text would take on the caret's look.
    const uint32_t savedColor = font->color;
    font->color = m_color;
    float x = 0.f, y = 0.f, size = s0;
    // The result needs no check: it is false just when there is no text object or font, which was
    // ruled out above.
    GetCaretPosition(x, y, size);
    font->setSize(size);
    font->drawString(x, y, std::string(1, m_caretChar), aFont::kSnap);
    font->color = savedColor;
    font->setSize(s0);
}

// ---- cEditBoxManager --------------------------------------------------------------------------

cEditBox* cEditBoxManager::AddEditBox(CSpyItem* item, bool reset)
{
    if (reset && item)
        item->Reset();
    cEditBox& box = m_boxes.emplace_back();
    // A new box is not visible yet, so attaching hides the item; SetVisible then shows it and sets
    // the flag.
    box.AttachToItem(item, nullptr);
    box.SetVisible(true);
    return &box;
}

void cEditBoxManager::SetFocus(CSpyItem* item)
{
    for (cEditBox& box : m_boxes) {
        if (box.m_item == item) {
            m_focus = &box;
            return;
        }
    }
}

void cEditBoxManager::SetOnEnter(GUI::Subscriber* handler)
{
    // Reaches the boxes that exist now. A box added later starts without a handler, so add the
    // boxes first; the same goes for SetTypeSound.
    for (cEditBox& box : m_boxes)
        box.SetOnEnter(handler);
}

void cEditBoxManager::SetTypeSound(aSoundBase* sound)
{
    for (cEditBox& box : m_boxes)
        box.SetTypeSound(sound);
}

void cEditBoxManager::Update(float dt, const CInputSource& input)
{
    // Asked of the focused box, so Tab repeats by that box's timers; while its input is disabled
    // Tab goes to its key handler and the focus stays.
    if (m_focus && m_focus->TriggerKey(aKey::kTab, input)) {
        // After the first box of the focused box's item, wrapping to the first.
        for (size_t i = 0; i < m_boxes.size(); ++i) {
            if (m_boxes[i].m_item == m_focus->m_item) {
                // With three boxes, index 2 gives (2 + 1) % 3 = 0. The box that gains the focus is
                // updated in this same frame.
                m_focus = &m_boxes[(i + 1) % m_boxes.size()];
                break;
            }
        }
    }
    if (m_focus)
        m_focus->Update(dt, input);
}

void cEditBoxManager::RenderCaret()
{
    if (m_focus)
        m_focus->RenderCaret();
}

void cEditBoxManager::Reset()
{
    // Until SetFocus or a load names a box, Update and RenderCaret do nothing. Items, visibility,
    // length limits and handlers are left alone.
    m_focus = nullptr;
    for (cEditBox& box : m_boxes) {
        box.SetText(std::string());
        box.SetInputEnabled(true);
    }
}

void cEditBoxManager::Save(aByteWriter& out) const
{
    int32_t focus = 0;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i].Save(out);
        // The focus is a pointer, so its place in the list is written instead; 0 stays when no box
        // matches.
        if (&m_boxes[i] == m_focus)
            focus = static_cast<int32_t>(i + 1);
    }
    out.writeI32(focus);
}

bool cEditBoxManager::ReadRecord(
    aByteReader& in, const cLoadContext& context, Record& record) const
{
    // The number of boxes is not in the record: the same boxes must have been added, in the same
    // order, before loading.
    record.boxes.assign(m_boxes.size(), cEditBox::Record());
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i].ReadRecord(in, context, record.boxes[i]);
    record.focus = in.readI32();
    return !in.failed();
}

void cEditBoxManager::Apply(const Record& record)
{
    for (size_t i = 0; i < record.boxes.size() && i < m_boxes.size(); ++i)
        m_boxes[i].Apply(record.boxes[i]);
    // Only 1 to the count names a box.
    const int32_t focus = record.focus;
    m_focus = focus >= 1 && size_t(focus) <= m_boxes.size() ? &m_boxes[size_t(focus) - 1] : nullptr;
}

void cEditBoxManager::ApplyKeepingCarets(const Record& record)
{
    Apply(record);
    // A second pass, because Apply has put each caret to 0.
    for (size_t i = 0; i < record.boxes.size() && i < m_boxes.size(); ++i)
        m_boxes[i].SetCaret(record.boxes[i].caret);
}

void cEditBoxManager::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cEditBoxManager::Load(). Damaged record");
}
