/*
 * Shows the current personage's search task as icons on slot items of the room, with the number
 * still to find beneath. Init builds the entries from the task, or Apply from a saved record;
 * Update then copies progress out of the task and Render draws from the entries alone. Entries are
 * keyed by name and tied to a slot by the group's index in the task, so the slot list and the task
 * order must agree. A click on an arrow is remembered in OnClick and released by Update. SetLinks
 * has to come first, because item, task and image lookups go through its pointers.
 */
#include "Seekplay/Puzzles/ISpyItemsPanel.h"

#include "Seekplay/InputSource.h"
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "gfx/a_font.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

namespace {

// The smallest entry a record can hold: an empty name's zero byte, count, found and slot.
constexpr size_t kISpyItemsPanelMinEntryBytes = 1 + 4 + 1 + 4;

// The entry's name as the task names it: the group's own, else its first item's.
std::string EntryName(const CFindItemsGroup& group)
{
    // This name is the key of m_entries and also the tail of the icon's file name, so Init and
    // Update must both take it from here. Groups that share a name share one entry.
    return group.GetName();
}

} // namespace

void CSpyItemsPanel::SetLinks(CSpyItemManager* items, const std::string& roomName,
    CPersonage* personage, CResManager* resources)
{
    m_items = items;
    m_roomName = roomName;
    m_personage = personage;
    m_resources = resources;
}

const FindItemsGroups* CSpyItemsPanel::Task() const
{
    // Null covers both no personage and no information for its current room; Init then builds no
    // entries and Update leaves them as they are.
    if (!m_personage)
        return nullptr;
    const CPersonage::CRoomInfo* info = m_personage->GetRoomInfo(m_personage->GetCurrentRoom());
    return info ? &info->iSpyTask : nullptr;
}

CSpyItem* CSpyItemsPanel::OwnItem(const std::string& name) const
{
    // An empty name stands for "no item" in a record, so it gives null here and Apply can pass
    // saved names straight in.
    if (!m_items || name.empty() || !m_items->HasItem(name))
        return nullptr;
    return m_items->GetItem(name);
}

aImage* CSpyItemsPanel::Icon(const std::string& name) const
{
    aImageManager* images = m_resources ? m_resources->GetImageManager() : nullptr;
    const std::string file = kIconPrefix + name;
    if (!images || !images->Exists(file, m_roomName))
        return nullptr;
    return images->GetImage(file, m_roomName);
}

void CSpyItemsPanel::LookUpShared()
{
    aImageManager* images = m_resources ? m_resources->GetImageManager() : nullptr;
    m_foundImage = images && images->Exists(kFoundImage, m_roomName)
        ? images->GetImage(kFoundImage, m_roomName)
        : nullptr;
    if (!m_foundImage)
        a_log("CSpyItemsPanel : room '%s' has no image '%s': found entries are only greyed",
            m_roomName.c_str(), kFoundImage);
    GUI::Server* gui = GUI::Server::Get();
    // The GUI server logs a missing font itself.
    m_font = gui ? gui->GetFont(kFont) : nullptr;
}

bool CSpyItemsPanel::Init(const std::string& roomName)
{
    CSpyItem* panel = OwnItem(kPanelItem);
    // Tested before any member is written, so a room without the panel item leaves the earlier
    // state whole.
    if (!panel)
        return false;
    // Must be set before the icons and the found image are looked up below, since both searches
    // use this room's image group.
    m_roomName = roomName;
    m_panel = panel;
    m_panel->SetVisible(true);
    m_rightArrow = OwnItem(kRightArrow);
    m_leftArrow = OwnItem(kLeftArrow);
    for (CSpyItem* arrow : { m_rightArrow, m_leftArrow })
        if (arrow)
            arrow->SetVisible(false);

    m_slots.clear();
    m_entries.clear();
    // Numbering starts at 1 while the vector starts at 0: "SPYOBJ_1" is slot 0. With items 1, 2
    // and 4 the loop stops at 3 and leaves two slots.
    for (int32_t n = 1; CSpyItem* slot = OwnItem(kSlotPrefix + std::to_string(n)); ++n)
        m_slots.push_back(slot);
    m_slotCount = static_cast<int32_t>(m_slots.size());

    if (const FindItemsGroups* task = Task())
        for (size_t i = 0; i < task->size(); ++i) {
            const CFindItemsGroup& group = (*task)[i];
            const std::string name = EntryName(group);
            aImage* icon = Icon(name);
            // A group without an icon still uses up its index, so the others keep their places: of
            // groups 0, 1 and 2 with no icon for 1, slots 0 and 2 are filled and slot 1 stays
            // bare.
            if (!icon)
                continue;
            // A group with its own name starts at its full item count, one without at 1. Items
            // already found are not subtracted here; the next Update does that.
            const bool named = !group.GetOwnName().empty();
            m_entries[name]
                = Entry { icon, named ? static_cast<int32_t>(group.GetItems().size()) : 1, false,
                      static_cast<int32_t>(i) };
        }

    LookUpShared();
    m_pressedArrow = nullptr;
    m_pressed = false;
    m_initialised = true;
    return true;
}

void CSpyItemsPanel::Update(const CInputSource& input)
{
    if (!m_initialised)
        return;
    const int32_t left = input.GetButtonState(0);
    // Runs before the task is looked up, so a held arrow gets its colour back even when the
    // personage has no task for the room.
    if (left != INPUT_PRESSED && left != INPUT_HELD && m_pressedArrow) {
        m_pressedArrow->SetColor(kWhite, false);
        m_pressedArrow = nullptr;
        m_pressed = false;
    }

    const FindItemsGroups* task = Task();
    if (!task)
        return;
    for (const CFindItemsGroup& group : *task) {
        const auto it = m_entries.find(EntryName(group));
        // Groups skipped by Init for lack of an icon have no entry. A found entry is final: its
        // count stays 0 whatever the task says later.
        if (it == m_entries.end() || it->second.found)
            continue;
        Entry& entry = it->second;
        if (!group.GetOwnName().empty()) {
            entry.count = group.GetRemaining();
            entry.found = entry.count == 0;
        } else if (group.GetRemaining() == 0) {
            // An unnamed group shows 1 until nothing of it remains, then drops straight to 0; the
            // values between are not shown.
            entry.count = 0;
            entry.found = true;
        }
    }
}

void CSpyItemsPanel::Render() const
{
    if (!m_initialised)
        return;
    for (const auto& [name, entry] : m_entries) {
        // The task may have more groups than the room has slots, and ReadRecord sets no upper
        // limit on a slot index, so entries beyond the list are passed over here.
        if (entry.slot < 0 || entry.slot >= m_slotCount
            || static_cast<size_t>(entry.slot) >= m_slots.size())
            continue;
        const CSpyItem* slot = m_slots[static_cast<size_t>(entry.slot)];
        // Apply keeps a null in the list for a saved slot whose item the room does not have.
        if (!slot)
            continue;
        const aVector2 p = slot->GetPosition();
        if (entry.found) {
            if (entry.icon)
                entry.icon->draw(p.x, p.y, kGrey);
            if (m_foundImage)
                m_foundImage->draw(p.x, p.y, kWhite);
            continue;
        }
        if (entry.icon)
            entry.icon->draw(p.x, p.y, kWhite);
        if (m_font) {
            m_font->color = kWhite;
            // The text is centred on the slot's width and kCountLift above its bottom: a slot at
            // (100, 50), 80 wide and 60 high, puts it at (140, 100).
            m_font->drawString(p.x + 0.5f * static_cast<float>(slot->GetWidthInt()),
                p.y + static_cast<float>(slot->GetHeightInt()) - kCountLift,
                "(" + std::to_string(entry.count) + ")",
                aFont::kCenterX | aFont::kCenterY | aFont::kSnap);
        }
    }
}

bool CSpyItemsPanel::OnClick(CSpyItem* focused)
{
    if (!m_initialised)
        return false;
    if (focused && (focused == m_rightArrow || focused == m_leftArrow)) {
        m_pressedArrow = focused;
        m_pressed = true;
    }
    // The press outlives the click that began it: until Update sees the button up, a call with
    // another item, or with null, also returns true.
    if (!m_pressed || !m_pressedArrow)
        return false;
    m_pressedArrow->SetColor(kGrey, false);
    return true;
}

void CSpyItemsPanel::Save(aByteWriter& out) const
{
    // ReadRecord takes the fields in this same order, so a change here needs its match there.
    // Icons, the found image and the font are left out because Apply looks them up by name.
    SaveItemList(out, m_slots);
    out.writeI32(static_cast<int32_t>(m_entries.size()));
    for (const auto& [name, entry] : m_entries) {
        out.writeString(name);
        out.writeI32(entry.count);
        out.writeU8(entry.found ? 1 : 0);
        out.writeI32(entry.slot);
    }
    for (const CSpyItem* item : { m_panel, m_rightArrow, m_leftArrow, m_pressedArrow })
        SaveItemRef(out, item);
    out.writeU8(m_pressed ? 1 : 0);
    out.writeI32(m_slotCount);
    out.writeU8(m_initialised ? 1 : 0);
}

bool CSpyItemsPanel::ReadRecord(aByteReader& in, Record& record) const
{
    const auto refuse = [&in] {
        in.fail();
        return false;
    };
    // Every reference is at least its two zero bytes.
    size_t slots = 0;
    if (!record_fields::ReadCount(in, 2, slots))
        return false;
    record.slots.resize(slots);
    for (std::string& name : record.slots)
        if (!ReadOwnItemName(in, m_roomName, name))
            return refuse();

    size_t entries = 0;
    if (!record_fields::ReadCount(in, kISpyItemsPanelMinEntryBytes, entries))
        return false;
    std::string last;
    for (size_t i = 0; i < entries; ++i) {
        std::string name = in.readString();
        Entry entry;
        entry.count = in.readI32();
        in.readFlag(entry.found);
        entry.slot = in.readI32();
        // The entries were saved in name order, each once.
        if (in.failed() || entry.count < 0 || entry.slot < 0 || (i > 0 && !(last < name)))
            return refuse();
        last = name;
        record.entries.emplace(std::move(name), entry);
    }

    for (std::string* name :
        { &record.panel, &record.rightArrow, &record.leftArrow, &record.pressedArrow })
        if (!ReadOwnItemName(in, m_roomName, *name))
            return refuse();
    in.readFlag(record.pressed);
    const int32_t slotCount = in.readI32();
    in.readFlag(record.initialised);
    // A held arrow is one of the two arrows.
    const bool arrowFits = record.pressedArrow.empty() || record.pressedArrow == record.rightArrow
        || record.pressedArrow == record.leftArrow;
    // The slot count is stored twice, and a difference between the two means the fields were read
    // out of step.
    if (in.failed() || slotCount < 0 || static_cast<size_t>(slotCount) != slots || !arrowFits)
        return refuse();
    return true;
}

void CSpyItemsPanel::Apply(const Record& record)
{
    m_slots.clear();
    // Names that find no item are kept as null instead of being dropped; otherwise the later slots
    // would move up and entries would be drawn in the wrong places.
    for (const std::string& name : record.slots)
        m_slots.push_back(OwnItem(name));
    m_slotCount = static_cast<int32_t>(m_slots.size());
    m_entries = record.entries;
    std::string missing;
    for (auto& [name, entry] : m_entries) {
        // ReadRecord leaves the icon null, so it is fetched anew. Unlike in Init, an entry without
        // one stays, and Render still draws its count.
        entry.icon = Icon(name);
        if (!entry.icon)
            missing += (missing.empty() ? "" : ", ") + std::string(kIconPrefix) + name;
    }
    if (!missing.empty())
        a_log("CSpyItemsPanel : room '%s' has no images %s: those entries show no icon",
            m_roomName.c_str(), missing.c_str());
    m_panel = OwnItem(record.panel);
    m_rightArrow = OwnItem(record.rightArrow);
    m_leftArrow = OwnItem(record.leftArrow);
    m_pressedArrow = OwnItem(record.pressedArrow);
    // A press without its arrow item would have nothing to release, so the flag is dropped with
    // it.
    m_pressed = record.pressed && m_pressedArrow;
    m_initialised = record.initialised;
    // A panel saved before its Init needs neither image nor font, and skipping the lookup avoids
    // log lines about missing ones.
    if (m_initialised)
        LookUpShared();
    else {
        m_foundImage = nullptr;
        m_font = nullptr;
    }
}

void CSpyItemsPanel::Clear()
{
    m_slots.clear();
    m_entries.clear();
    // The pointers belong to the item manager and must not outlive its items. The links and the
    // room name stay.
    m_panel = m_rightArrow = m_leftArrow = m_pressedArrow = nullptr;
    m_font = nullptr;
    m_foundImage = nullptr;
    m_pressed = false;
    m_slotCount = 0;
    m_initialised = false;
}
