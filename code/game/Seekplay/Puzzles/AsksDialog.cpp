/*
 * Runs a panel of clickable question lines over scene items that the item manager hands out. The
 * constructor gathers the items into slots; after that, question keys flow from the pool into the
 * slots through FillLines, from a clicked slot into the selection through Update, and out to the
 * caller through TakeSelected. Changing the pool does not touch the lines, so a new or removed
 * question shows only after the next FillLines. Saving writes the same state field by field, and
 * loading parses it into a separate record before applying it.
 */
#include "Seekplay/Puzzles/AsksDialog.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr const char* kDialogItem = "#N_ASKS_DIALOG";
constexpr const char* kLineFormat = "#N_ASK%d";
constexpr const char* kSelectorFormat = "#N_ASK_SELECTOR%d";
constexpr const char* kClickSound = "menu_click";
// The smallest slot of a record: an empty key and its selector word.
constexpr size_t kMinSlotBytes = 1 + 4;

std::string NumberedText(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A position as the hit test takes it: truncated, and 0 for one that is no number.
int64_t Truncated(float value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also returns 0.
    // The bound of 2^31 keeps the cast in range; 12.9 gives 12 and -0.5 gives 0.
    if (!(std::fabs(value) < 2147483648.f))
        return 0;
    return static_cast<int64_t>(value);
}

} // namespace

CAsksDialog::CAsksDialog(CResManager* resources, CSpyItemManager* items, CRoomBase* owner)
    : m_resources(resources)
    , m_items(items)
    , m_owner(owner)
{
    Init();
}

void CAsksDialog::Init()
{
    if (!m_resources || !m_items)
        return;
    if (m_owner)
        m_textSection = m_owner->GetClassName();
    if (!m_items->HasItem(kDialogItem))
        return;
    m_dialogItem = m_items->GetItem(kDialogItem);
    if (!m_dialogItem)
        return;
    for (int n = 1;; ++n) {
        const std::string lineName = NumberedText(kLineFormat, n);
        CSpyItem* line = m_items->HasItem(lineName) ? m_items->GetItem(lineName) : nullptr;
        if (!line)
            break;
        const std::string selectorName = NumberedText(kSelectorFormat, n);
        CSpyItem* selector
            = m_items->HasItem(selectorName) ? m_items->GetItem(selectorName) : nullptr;
        if (selector)
            selector->SetVisible(false);
        else
            a_log("CAsksDialog: selector item '%s' is not found.", selectorName.c_str());
        m_slots.push_back({ line, selector, std::string(), 1 });
    }
    if (aSoundManager* sounds = m_resources->GetSoundManager())
        m_clickSound = sounds->GetSound(kClickSound);
    // Comes after the slots are gathered, so that every line and selector found starts out hidden.
    Hide();
}

void CAsksDialog::Show()
{
    ShowItem(m_dialogItem, true);
    for (const SSlot& slot : m_slots) {
        ShowItem(slot.line, true);
        ShowItem(slot.selector, false);
    }
    m_shown = true;
}

void CAsksDialog::Hide()
{
    ShowItem(m_dialogItem, false);
    for (SSlot& slot : m_slots) {
        ShowItem(slot.line, false);
        ShowItem(slot.selector, false);
        // Keeps the flag in step with the item, so the next hover in Update sees a change and
        // shows the selector again.
        slot.selectorHidden = 1;
    }
    m_shown = false;
}

void CAsksDialog::FillLines()
{
    if (!m_resources)
        return;
    // Taking the smaller size keeps a pool entry from appearing twice in one filling. With 5
    // questions and 3 slots the first filling takes entries 0, 1, 2 and the next takes 3, 4, 0,
    // leaving the index at 1.
    const size_t count = std::min(m_pool.size(), m_slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        SSlot& slot = m_slots[i];
        if (i >= count) {
            if (slot.line)
                slot.line->SetText(std::wstring());
            // An empty key is what makes Update pass over a blank line.
            slot.key.clear();
            continue;
        }
        // Tested before the read rather than after the increment, because the pool may have
        // shrunk, or the index may have come from a record, since the last filling. Entry 0 exists
        // here, as count is above zero.
        if (m_nextIndex >= m_pool.size())
            m_nextIndex = 0;
        slot.key = m_pool[m_nextIndex];
        if (slot.line)
            slot.line->SetText(m_resources->GetString(slot.key, m_textSection));
        ++m_nextIndex;
    }
}

void CAsksDialog::Update(float dt, const CInputSource& input)
{
    (void)dt;
    if (!m_shown || (m_owner && m_owner->GetItemOnCursor()))
        return;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    if (!input.GetMousePos(mouseX, mouseY))
        return;
    const bool pressed = input.LeftPressed();
    for (SSlot& slot : m_slots) {
        if (!slot.line || !slot.selector)
            continue;
        const aVector2 position = slot.line->GetPosition();
        const int64_t x = Truncated(position.x);
        const int64_t y = Truncated(position.y);
        // The far edges are excluded: a line at x 100 with width 50 takes 100 to 149. The sums are
        // 64-bit, so a position near the limit cannot overflow.
        const bool inside = x <= mouseX && mouseX < x + slot.line->GetWidthInt() && y <= mouseY
            && mouseY < y + slot.line->GetHeightInt();
        if (!inside) {
            // The flag limits SetVisible to the frames where the hover state changes.
            if (slot.selectorHidden != 1) {
                slot.selector->SetVisible(false);
                slot.selectorHidden = 1;
            }
            continue;
        }
        // Stands after the outside case, so a selector is still hidden when the mouse leaves a
        // line that has no key.
        if (slot.key.empty())
            continue;
        if (slot.selectorHidden) {
            slot.selector->SetVisible(true);
            slot.selectorHidden = 0;
        }
        if (pressed) {
            // Stays until TakeSelected collects it; a later click replaces it, and where lines
            // overlap the last slot under the mouse wins.
            m_selected = slot.key;
            if (m_clickSound) {
                // Stopping first lets quick clicks each restart the sound.
                if (m_clickSound->IsPlaying())
                    m_clickSound->Stop();
                m_clickSound->Play(false, false);
            }
        }
    }
}

std::string CAsksDialog::TakeSelected()
{
    return std::exchange(m_selected, std::string());
}

void CAsksDialog::AddQuestion(const std::string& key)
{
    m_pool.push_back(key);
}

void CAsksDialog::RemoveQuestion(const std::string& key)
{
    const auto found = std::find(m_pool.begin(), m_pool.end(), key);
    if (found != m_pool.end())
        m_pool.erase(found);
}

void CAsksDialog::ClearQuestions()
{
    m_pool.clear();
    m_nextIndex = 0;
}

// --- the record ----------------------------------------------------------------------------------

void CAsksDialog::Save(aByteWriter& out) const
{
    // The order and widths here must match ReadRecord, which has no field tags to go by.
    out.writeU8(m_shown ? 1 : 0);
    out.writeString(m_selected);
    out.writeU32(m_nextIndex);
    out.writeU32(static_cast<uint32_t>(m_slots.size()));
    for (const SSlot& slot : m_slots) {
        out.writeString(slot.key);
        out.writeU32(static_cast<uint32_t>(slot.selectorHidden));
    }
    out.writeU32(static_cast<uint32_t>(m_pool.size()));
    for (const std::string& key : m_pool)
        out.writeString(key);
}

bool CAsksDialog::ReadRecord(aByteReader& in, Record& record) const
{
    in.readFlag(record.shown);
    record.selected = in.readString();
    record.nextIndex = in.readU32();
    const uint32_t slots = in.readU32();
    // Bounds the count by the bytes left before looping: at 5 bytes a slot, 23 remaining bytes
    // allow at most 4. Dividing avoids the overflow that multiplying a damaged count could bring.
    if (in.failed() || slots > in.remaining() / kMinSlotBytes) {
        in.fail();
        return false;
    }
    record.slots.clear();
    for (uint32_t i = 0; i < slots; ++i) {
        std::string key = in.readString();
        const uint32_t hidden = in.readU32();
        if (in.failed() || hidden > 1) {
            in.fail();
            return false;
        }
        // Surplus slots are still read, so that the reader ends up at the pool count.
        if (i < m_slots.size())
            record.slots.emplace_back(std::move(key), static_cast<int32_t>(hidden));
    }
    // Every key ends with its zero byte.
    const uint32_t pool = in.readU32();
    // Checked before the reserve, so a damaged count cannot ask for more entries than there are
    // bytes left.
    if (in.failed() || pool > in.remaining()) {
        in.fail();
        return false;
    }
    record.pool.clear();
    record.pool.reserve(pool);
    for (uint32_t i = 0; i < pool && !in.failed(); ++i)
        record.pool.push_back(in.readString());
    if (in.failed()) {
        in.fail();
        return false;
    }
    return true;
}

void CAsksDialog::Apply(const Record& record)
{
    m_shown = record.shown;
    m_selected = record.selected;
    m_nextIndex = record.nextIndex;
    // A record with fewer slots than the dialog leaves the remaining slots as they were.
    for (size_t i = 0; i < record.slots.size() && i < m_slots.size(); ++i) {
        m_slots[i].key = record.slots[i].first;
        m_slots[i].selectorHidden = record.slots[i].second;
    }
    m_pool = record.pool;
}

void CAsksDialog::Load(aByteReader& in)
{
    if (!ReadAndApply(*this, in))
        a_log("CAsksDialog::Load(). Damaged record");
}
