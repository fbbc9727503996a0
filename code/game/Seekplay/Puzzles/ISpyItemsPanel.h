// CSpyItemsPanel: the search task of an I-Spy room shown as pictures on slot items of the scene.
// Each task entry (a group of the current personage's ISpy task for its room) that has an icon
// "ispy_<entry>" in the room's image group is drawn on the slot of its group's place in the task,
// with the number of its items still to find under it; once all are found the icon is greyed and
// "ispy_FINDED" is drawn over it. Two optional arrow items grey while the button holds them;
// nothing is paged.
//
// Items: "SPYPANEL" (the panel; without it the panel does nothing), "SPYOBJ_1", "SPYOBJ_2", ...
// (the slots, up to the first missing number), "ARROW_RIGHT" and "ARROW_LEFT" (optional). Font
// "sys_s" for the counts.
//
// Record: i32 slot count n and n item references; i32 entry count and each entry in name order
// (name, zero byte, i32 count, u8 found, i32 slot); the panel, right arrow, left arrow and pressed
// arrow references; u8 pressed; i32 slot count (again); u8 initialised. References may only name
// items of the panel's own room; the second slot count must be n, an entry's slot and count not
// below 0, entry names strictly ascending.
#pragma once

#include "Seekplay/FindItemsGroup.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aFont;
class aImage;
class CInputSource;
class CPersonage;
class CResManager;
class CSpyItem;
class CSpyItemManager;

class CSpyItemsPanel {
public:
    static constexpr const char* kPanelItem = "SPYPANEL";
    static constexpr const char* kSlotPrefix = "SPYOBJ_";
    static constexpr const char* kRightArrow = "ARROW_RIGHT";
    static constexpr const char* kLeftArrow = "ARROW_LEFT";
    static constexpr const char* kIconPrefix = "ispy_";
    static constexpr const char* kFoundImage = "ispy_FINDED";
    static constexpr const char* kFont = "sys_s";
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    static constexpr uint32_t kGrey = 0xFF808080;
    // The count sits this far above the slot's bottom edge.
    static constexpr float kCountLift = 10.f;

    struct Entry {
        aImage* icon = nullptr; // not owned; null when a loaded game names an icon now missing
        int32_t count = 0; // items left
        bool found = false;
        int32_t slot = 0; // the place of its group in the task
    };

    // What a record holds, read whole before anything is applied.
    struct Record {
        std::vector<std::string> slots; // item names, "" for none
        std::map<std::string, Entry> entries;
        std::string panel, rightArrow, leftArrow, pressedArrow;
        bool pressed = false;
        bool initialised = false;
    };

    // The room's item manager and image group, its current personage and the resource manager
    // (none owned): set before every Init and Load.
    void SetLinks(CSpyItemManager* items, const std::string& roomName, CPersonage* personage,
        CResManager* resources);

    // Built anew from the room's items and the personage's task; false, changing nothing, without
    // the panel item.
    bool Init(const std::string& roomName);
    // The counts and found flags follow the task; a held arrow is let go once the button is up.
    void Update(const CInputSource& input);
    void Render() const;
    // True when the click went to an arrow (it greys while held).
    bool OnClick(CSpyItem* focused);

    void Save(aByteWriter& out) const;
    // False, the reader failed and nothing changed, when the record does not fit (see banner).
    bool ReadRecord(aByteReader& in, Record& record) const;
    // Takes the record in, looking the icons, the found image and the font up again.
    void Apply(const Record& record);

    // Every item pointer dropped (the room's items are going); not initialised.
    void Clear();

    bool IsInitialised() const { return m_initialised; }
    const std::vector<CSpyItem*>& GetSlots() const { return m_slots; }
    const std::map<std::string, Entry>& GetEntries() const { return m_entries; }
    int32_t GetSlotCount() const { return m_slotCount; }
    CSpyItem* GetPanelItem() const { return m_panel; }
    CSpyItem* GetPressedArrow() const { return m_pressedArrow; }
    bool IsPressed() const { return m_pressed; }

private:
    // The personage's ISpy task for its current room, or null.
    const FindItemsGroups* Task() const;
    CSpyItem* OwnItem(const std::string& name) const;
    // The icon of the entry in the room's image group, or null without a log line.
    aImage* Icon(const std::string& name) const;
    // The found image and the font; each missing one is logged.
    void LookUpShared();

    CSpyItemManager* m_items = nullptr;
    std::string m_roomName;
    CPersonage* m_personage = nullptr;
    CResManager* m_resources = nullptr;
    std::vector<CSpyItem*> m_slots;
    std::map<std::string, Entry> m_entries;
    CSpyItem* m_panel = nullptr;
    CSpyItem* m_rightArrow = nullptr;
    CSpyItem* m_leftArrow = nullptr;
    aFont* m_font = nullptr;
    aImage* m_foundImage = nullptr;
    CSpyItem* m_pressedArrow = nullptr;
    bool m_pressed = false;
    int32_t m_slotCount = 0;
    bool m_initialised = false;
};
