// CInventory: one personage's inventory, the strip of item icons in the game panel's inventory
// area. Slots are 41 pixels apart; the panel's arrows scroll the strip one slot at a time, and
// after each step the strip slides back into place at 300 pixels a second. Rooms put picked items
// in, take items onto the cursor and back, and test for items; the items stay owned by their
// rooms' item managers.
//
// Saved as "Inventory : " + the personage's name:
//   u32 item count, then the string list (u32 count, "Room:Item" texts each ended by a zero byte),
//   u32 first visible index, f32 slide offset.
#pragma once

#include "kernel/a_saveload.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <string>
#include <vector>

class aSoundBase;
class CDialogSeekplayPanel;
class CRoomsManager;
class CSpyItem;

class CInventory : public SaveLoadEntity {
public:
    static constexpr int32_t kSlotPitch = 41;
    static constexpr int32_t kSlotClipWidth = 39;
    static constexpr int32_t kMargin = 3;
    static constexpr float kSlideSpeed = 300.f;
    static constexpr const char* kRecordPrefix = "Inventory : ";

    CInventory();
    // Names the record after the owner; Init does too.
    explicit CInventory(const std::string& ownerName);

    // Once, when the personages are made: the record name, the panel whose area, arrows, command
    // state and enabled field the strip uses, and the rooms whose items a load finds again. Both
    // may be null (no strip on screen, nothing found on load).
    void Init(const std::string& ownerName, CDialogSeekplayPanel* panel, CRoomsManager* rooms);

    // Every held item's main object runs; an arrow command of this frame scrolls one slot; the
    // strip slides toward its place.
    void Update(float dt);
    // The drawn items' icons, each clipped to its slot within the area.
    void Render();

    // Appended and scrolled into view. An item that does not go to the inventory is refused with
    // a log line. The same item may be held twice.
    void AddItem(CSpyItem* item);
    // Inserted at the drawn slot under the screen point (before the first slot: the first;
    // past the last: the end); false outside the area or for an item that does not go to the
    // inventory.
    bool InsertItem(int32_t x, int32_t y, CSpyItem* item);
    // The visible item whose drawn icon lies under the point, taken out of the strip; its
    // in-inventory flag stays set.
    CSpyItem* TakeItemAt(int32_t x, int32_t y);
    // An item given back without a place chosen for it (its room is left, it outlives its use):
    // the one last taken goes back where it was taken from, any other is appended as AddItem
    // does.
    void PutBack(CSpyItem* item);
    // By the item's own name (no room part), exactly; the first match.
    CSpyItem* RemoveItem(const std::string& name);
    bool HasItem(const std::string& name) const;
    CSpyItem* FindItem(const std::string& name) const;
    CSpyItem* GetItemAt(uint32_t index) const;
    // Whether the screen point lies in the inventory area.
    bool Contains(int32_t x, int32_t y) const;
    void Clear();
    // Places the drawn items and shows the arrows that apply.
    void Layout();

    // Kept in the panel's field (and here, for a strip without a panel). Disabled, both arrows
    // hide; enabled, the layout shows the ones that apply.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    const std::vector<CSpyItem*>& GetItems() const { return m_items; }
    aRect GetArea() const { return m_area; }
    int32_t GetSlotCount() const { return m_slotCount; }
    int32_t GetFirstSlotX() const { return m_firstSlotX; }
    uint32_t GetFirstVisible() const { return m_firstVisible; }
    float GetSlideOffset() const { return m_slideOffset; }
    // The list range drawn this frame: [first, end).
    uint32_t GetFirstDrawn() const { return m_firstDrawn; }
    uint32_t GetEndDrawn() const { return m_endDrawn; }

    // A damaged record (a count beyond the bytes present, a string list that runs past the end,
    // counts that differ, a slide offset that is no number) is refused as a whole with one log
    // line: the reader fails and the inventory keeps its state. Saved items that are gone are
    // dropped; a scroll position or slide beyond the restored strip resets the scroll.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

private:
    void ScrollIntoView();
    // The area's bounds in screen pixels.
    bool InArea(int32_t x, int32_t y) const;
    // Where an item laid out at `left` is drawn: its slot within the area.
    aRect SlotClip(int32_t left) const;
    // The slot (0 to the slot count) of the strip's drawing under the screen x.
    int64_t SlotUnder(int32_t x) const;

    CDialogSeekplayPanel* m_panel = nullptr; // not owned
    CRoomsManager* m_rooms = nullptr;        // not owned
    aRect m_area;
    int32_t m_slotCount = 0;
    int32_t m_firstSlotX = 0;
    aSoundBase* m_putSound = nullptr;  // not owned; may be null
    aSoundBase* m_takeSound = nullptr; // not owned; may be null
    uint32_t m_firstDrawn = 0;
    uint32_t m_endDrawn = 0;
    std::vector<CSpyItem*> m_items; // not owned, strip order
    uint32_t m_firstVisible = 0;
    float m_slideOffset = 0.f;
    bool m_enabled = true;
    // The item last taken onto the cursor and the list index it left; not saved.
    const CSpyItem* m_taken = nullptr;
    size_t m_takenIndex = 0;
};
