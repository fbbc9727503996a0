/*
 * Keeps an ordered list of borrowed item pointers and shows a window of it as a scrolling strip.
 * Init measures the panel's area into slots and must run before the strip can show anything.
 * Methods that change the list or the scroll end in Layout, which corrects the first visible
 * index, positions the drawn items and sets the arrows; Render and TakeItemAt then rely on those
 * positions. The slide offset is only a visual lag behind the first visible index, and Update
 * brings it to zero. An item taken out is remembered with its index so that PutBack can restore
 * it.
 */
#include "Seekplay/Inventory.h"

#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

aGraphServer* InventoryGraphServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

// Null when there is no resource manager, no sound manager or no sound of that name; the strip
// then works silently, since each Play is guarded by a null test.
aSoundBase* GlobalSound(const char* name)
{
    CResManager* resources = CResManager::getSingleton();
    aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
    return sounds && sounds->Exists(name) ? sounds->GetSound(name) : nullptr;
}

} // namespace

CInventory::CInventory() = default;

CInventory::CInventory(const std::string& ownerName) : SaveLoadEntity(kRecordPrefix + ownerName)
{
}

void CInventory::Init(
    const std::string& ownerName, CDialogSeekplayPanel* panel, CRoomsManager* rooms)
{
    m_saveName = kRecordPrefix + ownerName;
    m_panel = panel;
    m_rooms = rooms;
    m_area = panel ? panel->GetInventoryArea() : aRect();
    // The width that does not fill a whole slot is split between both sides. An area 500 wide has
    // 496 usable pixels: 12 slots take 492, and half of the remaining 4 puts the first slot at the
    // area's x + 3 + 2.
    const int32_t usable = static_cast<int32_t>(m_area.width) - 4;
    m_slotCount = usable / kSlotPitch;
    m_firstSlotX = m_area.x + kMargin + (usable % kSlotPitch) / 2;
    m_putSound = GlobalSound("inventory_item_put");
    m_takeSound = GlobalSound("inventory_item_take");
}

void CInventory::Update(float dt)
{
    for (CSpyItem* item : m_items)
        item->UpdateObject(dt);

    const int64_t count = static_cast<int64_t>(m_items.size());
    const int32_t command = m_panel ? m_panel->GetState() : 0;
    if (command == CDialogSeekplayPanel::kCommandArrowLeft) {
        if (m_firstVisible != 0) {
            // Index and offset change together so that nothing jumps: one index less moves each
            // icon 41 pixels right, and the offset of -41 moves it back. The slide then takes
            // about 0.14 seconds (41 / 300). The right arrow mirrors this.
            m_slideOffset -= static_cast<float>(kSlotPitch);
            --m_firstVisible;
            Layout();
        }
    } else if (command == CDialogSeekplayPanel::kCommandArrowRight) {
        // Scrolls only while an item remains beyond the last slot, the same test Layout uses to
        // show the right arrow.
        if (static_cast<int64_t>(m_firstVisible) + m_slotCount < count) {
            m_slideOffset += static_cast<float>(kSlotPitch);
            ++m_firstVisible;
            Layout();
        }
    }

    if (m_slideOffset != 0.f) {
        // Clamping at zero stops a long frame from overshooting, and gives the exact 0 that the
        // test above and Layout compare with.
        if (m_slideOffset > 0.f)
            m_slideOffset = std::max(0.f, m_slideOffset - dt * kSlideSpeed);
        else
            m_slideOffset = std::min(0.f, m_slideOffset + dt * kSlideSpeed);
        Layout();
    }
}

void CInventory::Render()
{
    aGraphServer* graph = InventoryGraphServer();
    if (!graph)
        return;
    // The clip rectangle is shared by everything drawn through the graphics server, so it is put
    // back after the loop.
    const aRect saved = graph->getClipRect();
    // The range comes from the last Layout; the size test keeps the index valid should the list be
    // shorter by now.
    for (uint32_t i = m_firstDrawn; i < m_endDrawn && i < m_items.size(); ++i) {
        CSpyItem* item = m_items[i];
        graph->setClipRect(SlotClip(static_cast<int32_t>(item->GetPosition().x)));
        item->RenderIcon();
    }
    graph->setClipRect(saved);
}

// The clip is 39 wide in a pitch of 41, which leaves 2 pixels between neighbours. Intersecting
// with the area cuts off icons that are sliding in or out at either end.
aRect CInventory::SlotClip(int32_t left) const
{
    return m_area.Intersection(
        aRect(static_cast<int16_t>(left), m_area.y, kSlotClipWidth, m_area.height));
}

int64_t CInventory::SlotUnder(int32_t x) const
{
    // The slots as drawn: the leftover width is shared on both sides of them.
    if (x < m_firstSlotX)
        return 0;
    // With the first slot at 105, x = 190 gives (190 - 105) / 41 = 2. In the margin right of the
    // last slot the result is the slot count itself, one past the last slot index.
    return std::min<int64_t>((static_cast<int64_t>(x) - m_firstSlotX) / kSlotPitch, m_slotCount);
}

void CInventory::AddItem(CSpyItem* item)
{
    if (!item)
        return;
    if (!item->GoesToInventory()) {
        a_log("CInventory::AddItem(). Error, item '%s' is not quest!",
            item->GetId().ToString().c_str());
        return;
    }
    // The item is back in the strip, so it no longer counts as taken; a later PutBack of it must
    // not use the old index.
    if (item == m_taken)
        m_taken = nullptr;
    item->SetInInventory(true);
    m_items.push_back(item);
    // Must come after the push, because it works from the new count, and before Layout, which
    // places items from the first visible index. Dropping the slide shows the new item at rest at
    // once.
    ScrollIntoView();
    m_slideOffset = 0.f;
    Layout();
}

void CInventory::ScrollIntoView()
{
    const int64_t count = static_cast<int64_t>(m_items.size());
    // Moves the window just far enough that the last item fills the last slot: 15 items in 12
    // slots give a first visible index of 3. A window that already reaches the end stays.
    if (static_cast<int64_t>(m_firstVisible) + m_slotCount < count)
        m_firstVisible = static_cast<uint32_t>(count - m_slotCount);
}

bool CInventory::InArea(int32_t x, int32_t y) const
{
    // The right and bottom edges are exclusive.
    return x >= m_area.x && x < m_area.x + static_cast<int32_t>(m_area.width) && y >= m_area.y
        && y < m_area.y + static_cast<int32_t>(m_area.height);
}

bool CInventory::Contains(int32_t x, int32_t y) const
{
    return InArea(x, y);
}

bool CInventory::InsertItem(int32_t x, int32_t y, CSpyItem* item)
{
    if (!item || !InArea(x, y))
        return false;
    if (!item->GoesToInventory()) {
        a_log("CInventory::InsertItem(). Error, item '%s' is not quest!",
            item->GetId().ToString().c_str());
        return false;
    }
    if (item == m_taken)
        m_taken = nullptr;
    item->SetInInventory(true);
    // The slot is relative to the window, so the first visible index turns it into a list index.
    // The item now there and those after it move one place right.
    const int64_t index = SlotUnder(x) + m_firstVisible;
    if (index < static_cast<int64_t>(m_items.size()))
        m_items.insert(m_items.begin() + index, item);
    else
        m_items.push_back(item);
    m_slideOffset = 0.f;
    Layout();
    if (m_putSound)
        m_putSound->Play(false, false);
    return true;
}

CSpyItem* CInventory::TakeItemAt(int32_t x, int32_t y)
{
    if (!InArea(x, y))
        return nullptr;
    // Only the items in the slots can be taken, not the extra one Layout draws during a slide.
    const int64_t end = std::min<int64_t>(
        static_cast<int64_t>(m_firstVisible) + m_slotCount, static_cast<int64_t>(m_items.size()));
    for (int64_t i = m_firstVisible; i < end; ++i) {
        CSpyItem* item = m_items[static_cast<size_t>(i)];
        // Only where the icon is drawn: a wide one is cut at its slot, and the rest of its width
        // lies over its neighbour.
        const int32_t left = static_cast<int32_t>(item->GetPosition().x);
        const aRect clip = SlotClip(left);
        // The hit range is the overlap of icon and clip. A 50-pixel icon at 100, well inside the
        // area, is cut at 139 and answers to x from 100 to 138. The height is not compared, so the
        // full height of the area counts.
        const int32_t from = std::max<int32_t>(left, clip.x);
        const int32_t to = std::min<int32_t>(left + static_cast<int32_t>(item->GetWidthInt()),
            clip.x + static_cast<int32_t>(clip.width));
        if (x < from || x >= to)
            continue;
        // Erasing invalidates the loop's positions, so the method finishes here and returns. The
        // index is stored for PutBack before anything else can shift the list.
        m_items.erase(m_items.begin() + i);
        m_taken = item;
        m_takenIndex = static_cast<size_t>(i);
        Layout();
        if (m_takeSound)
            m_takeSound->Play(false, false);
        return item;
    }
    return nullptr;
}

void CInventory::PutBack(CSpyItem* item)
{
    // The old place is used only for the item last taken and only if the list does not hold it
    // already. Everything else, null included, goes to AddItem, which makes its own checks.
    if (!item || item != m_taken
        || std::find(m_items.begin(), m_items.end(), item) != m_items.end()) {
        AddItem(item);
        return;
    }
    m_taken = nullptr;
    item->SetInInventory(true);
    // The list may have shrunk since the item was taken. If it left index 5 and only 4 items
    // remain, the index is cut to 4, which is the end.
    m_items.insert(
        m_items.begin() + static_cast<std::ptrdiff_t>(std::min(m_takenIndex, m_items.size())),
        item);
    m_slideOffset = 0.f;
    Layout();
}

CSpyItem* CInventory::RemoveItem(const std::string& name)
{
    const auto found = std::find_if(
        m_items.begin(), m_items.end(), [&name](CSpyItem* item) { return item->GetName() == name; });
    if (found == m_items.end())
        return nullptr;
    CSpyItem* item = *found;
    m_items.erase(found);
    // Closes the gap and, if the list became too short for the current scroll, pulls the window
    // back.
    Layout();
    return item;
}

bool CInventory::HasItem(const std::string& name) const
{
    return FindItem(name) != nullptr;
}

CSpyItem* CInventory::FindItem(const std::string& name) const
{
    for (CSpyItem* item : m_items)
        if (item->GetName() == name)
            return item;
    return nullptr;
}

CSpyItem* CInventory::GetItemAt(uint32_t index) const
{
    // The index counts from the start of the whole list, not from the first visible slot.
    return index < m_items.size() ? m_items[index] : nullptr;
}

void CInventory::Clear()
{
    // Only the pointers go; the items belong to their rooms. Layout then hides both arrows, as
    // nothing is left on either side.
    m_items.clear();
    m_taken = nullptr;
    m_firstVisible = 0;
    m_slideOffset = 0.f;
    Layout();
}

void CInventory::Layout()
{
    const int64_t count = static_cast<int64_t>(m_items.size());
    const int64_t slots = m_slotCount;
    // One empty slot at the end is tolerated; from two on, the window moves back to fill all
    // slots. With 12 slots and first index 3, 14 items leave it at 3 (3 + 11 is not above 14),
    // while 13 items set it to 1. With fewer items than slots it becomes 0.
    if (static_cast<int64_t>(m_firstVisible) + slots - 1 > count)
        m_firstVisible = count >= slots ? static_cast<uint32_t>(count - slots) : 0;
    const int64_t first = m_firstVisible;

    // While the strip slides in from the left, the item before the first slot shows too.
    int64_t drawn = first;
    float x = static_cast<float>(m_firstSlotX) + m_slideOffset;
    // After a right step from index 0, first is 1 and the offset 41: item 0 is still drawn at the
    // first slot and leaves to the left as the offset falls.
    if (m_slideOffset > 0.f && first != 0) {
        drawn = first - 1;
        x -= static_cast<float>(kSlotPitch);
    }
    // During a slide one more item is drawn on the right. After a left step the icons start 41
    // pixels too far left, and without it the last slot would be empty until they settle.
    const int64_t end = std::min(first + slots + (m_slideOffset != 0.f ? 1 : 0), count);
    m_firstDrawn = static_cast<uint32_t>(drawn);
    // Never lets the end fall below the start, so the drawn range is at worst empty.
    m_endDrawn = static_cast<uint32_t>(std::max(end, drawn));

    for (int64_t i = drawn; i < end; ++i, x += static_cast<float>(kSlotPitch)) {
        CSpyItem* item = m_items[static_cast<size_t>(i)];
        // Centres the icon vertically: a 32-pixel icon in a 48-pixel area sits 8 below its top.
        // The signed casts let an icon taller than the area start above it instead of wrapping
        // round.
        const int32_t y = m_area.y
            + ((static_cast<int32_t>(m_area.height) - static_cast<int32_t>(item->GetHeightInt()))
                >> 1);
        item->SetPosition(aVector2(x, static_cast<float>(y)), false);
    }

    if (m_panel) {
        m_panel->SetArrowVisible(CDialogSeekplayPanel::kArrowLeft, first != 0);
        m_panel->SetArrowVisible(CDialogSeekplayPanel::kArrowRight, first + slots < count);
    }
}

void CInventory::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_panel)
        m_panel->SetInventoryEnabled(enabled);
    // Layout must run on enabling, because it decides from the scroll position which arrows apply.
    if (enabled) {
        Layout();
    } else if (m_panel) {
        m_panel->SetArrowVisible(CDialogSeekplayPanel::kArrowLeft, false);
        m_panel->SetArrowVisible(CDialogSeekplayPanel::kArrowRight, false);
    }
}

bool CInventory::IsEnabled() const
{
    // With a panel its field decides, so a change made there directly is seen too; the own flag
    // answers only without one.
    return m_panel ? m_panel->IsInventoryEnabled() : m_enabled;
}

void CInventory::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    const uint32_t count = static_cast<uint32_t>(m_items.size());
    // The second count belongs to the string list, and loading refuses a record in which the two
    // differ. An item on the cursor has left the list and is therefore not written.
    out.writeU32(count);
    out.writeU32(count);
    for (const CSpyItem* item : m_items)
        out.writeString(item->GetId().ToString());
    out.writeU32(m_firstVisible);
    out.writeF32(m_slideOffset);
}

void CInventory::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    const auto refuse = [this, &in](const char* why) {
        a_log("CInventory::LoadSelf(). Record '%s' refused: %s", m_saveName.c_str(), why);
        in.fail();
    };

    // Everything is read into locals first, and the members are assigned only after the last
    // check, so a refused record changes nothing.
    const uint32_t saved = in.readU32();
    const uint32_t listed = in.readU32();
    if (in.failed())
        return refuse("it ends before its counts");
    if (listed != saved)
        return refuse("its two item counts differ");
    // Every text takes at least its zero byte.
    if (listed > in.remaining())
        return refuse("its item count is larger than the record");
    std::vector<std::string> ids;
    ids.reserve(listed);
    for (uint32_t i = 0; i < listed && !in.failed(); ++i)
        ids.push_back(in.readString());
    uint32_t first = in.readU32();
    float offset = in.readF32();
    if (in.failed())
        return refuse("it ends inside its item list or scroll position");
    // NaN has to be caught here: it compares false with everything, so the range test further down
    // would let it through.
    if (!std::isfinite(offset))
        return refuse("its slide offset is not a number");

    std::vector<CSpyItem*> items;
    // An id that no room knows adds nothing, and the items after it close up in order. Without
    // rooms the strip ends up empty.
    if (m_rooms)
        for (const std::string& id : ids)
            if (CSpyItem* item = m_rooms->FindItem(id))
                items.push_back(item);
    if (items.size() < saved)
        a_log("CInventory::LoadSelf(). Not found %u saved item(s)!",
            static_cast<unsigned>(saved - items.size()));
    // Scrolling never lags by more than the whole strip; a longer slide would not come to rest
    // in the life of the game.
    const float longest = static_cast<float>(kSlotPitch) * static_cast<float>(items.size());
    // For 3 items the longest slide is 123 pixels, so an offset of 150 resets both values. An
    // empty strip always resets, since even index 0 is not below its size of 0.
    if (first >= items.size() || std::fabs(offset) > longest) {
        first = 0;
        offset = 0.f;
    }
    m_items = std::move(items);
    // The remembered index referred to the replaced list; an item given back after a load is
    // appended instead.
    m_taken = nullptr;
    m_firstVisible = first;
    m_slideOffset = offset;
    Layout();
}
