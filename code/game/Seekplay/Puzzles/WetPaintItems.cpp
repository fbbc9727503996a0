/*
 * Prepares a street room's search task and watches for its completion. Init lists the names of the
 * task's groups, hides some drawn at random and shuffles the order; Update then polls the items of
 * the groups still visible and shows one closing item when none is left to pick. The name list
 * ties the methods together: dropping a group takes its name off, and HasVisibleWetItem looks just
 * at groups still on it. Progress and names can be saved, and applying a record that was already
 * initialised keeps Init from running again.
 */
#include "Seekplay/Puzzles/WetPaintItems.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kWetPaintItemsPuzzleData = "PuzzleData";
constexpr const char* kWetItemsKey = "WetItems";

// The item of the room, or null without a line when either is missing.
CSpyItem* QuietItem(const CRoomsManager* rooms, const std::string& room, const std::string& item)
{
    if (!rooms || !rooms->HasItem(room, item))
        return nullptr;
    return rooms->GetItemInRoom(room, item);
}

} // namespace

CWetPaintItems::CWetPaintItems(
    CRoomBase* room, CRoomsManager* rooms, const aOptionsFile* roomIni, bool disabled)
    : m_room(room)
    , m_rooms(rooms)
    , m_roomIni(roomIni)
    , m_disabled(disabled)
{
}

FindItemsGroups* CWetPaintItems::Task() const
{
    if (!m_personage)
        return nullptr;
    const CPersonage::CRoomInfo* info = m_personage->GetRoomInfo(kStreetRoom);
    // The personage lends its room records read-only; the street's task is reordered and hidden
    // in place, as the panel lists it.
    return info ? &const_cast<CPersonage::CRoomInfo*>(info)->roomTaskGroups : nullptr;
}

bool CWetPaintItems::IsWetItem(const std::string& name) const
{
    // The list holds names of groups, not of the items in them.
    return std::find(m_wetItems.begin(), m_wetItems.end(), name) != m_wetItems.end();
}

void CWetPaintItems::RemoveWetItem(const std::string& name)
{
    // One entry goes; a name listed twice still counts as wet through the other.
    const auto found = std::find(m_wetItems.begin(), m_wetItems.end(), name);
    if (found != m_wetItems.end())
        m_wetItems.erase(found);
}

CSpyItem* CWetPaintItems::FindInPaintRooms(const std::string& itemName) const
{
    for (const char* room : kPaintRooms)
        if (CSpyItem* item = QuietItem(m_rooms, room, itemName))
            return item;
    return nullptr;
}

bool CWetPaintItems::IsDroppable(const CFindItemsGroup& group) const
{
    // A group without entries has no first item to test: it stays.
    if (group.GetItems().empty() || !IsWetItem(group.GetName()))
        return false;
    const std::string& first = group.GetItems().front().GetName();
    // A pattern found anywhere in the first item's name protects the group; later items are not
    // looked at. With no patterns, none_of is true and a listed group with items can be dropped.
    return std::none_of(m_wetPatterns.begin(), m_wetPatterns.end(),
        [&first](const std::string& pattern) { return first.find(pattern) != std::string::npos; });
}

void CWetPaintItems::Drop(CFindItemsGroup& group)
{
    // The group itself stays in the task, merely hidden, so the count and indices Init draws from
    // remain valid. Taking its name off the list is what stops IsDroppable from accepting it
    // again.
    for (const CFindItem& entry : group.GetItems())
        if (CSpyItem* item = FindInPaintRooms(entry.GetName()))
            item->SetDisabled(true);
    group.SetVisible(false);
    RemoveWetItem(group.GetName());
}

void CWetPaintItems::Init()
{
    // Without a personage it returns before the flag is set, so a later call can still do the
    // work.
    if (m_initialised || m_disabled || !m_personage)
        return;
    if (m_roomIni && m_roomIni->HasKey(kWetPaintItemsPuzzleData, kWetItemsKey))
        m_roomIni->GetList(kWetPaintItemsPuzzleData, kWetItemsKey, m_wetPatterns);

    FindItemsGroups* task = Task();
    m_wetItems.clear();
    if (task)
        for (const CFindItemsGroup& group : *task)
            m_wetItems.push_back(group.GetName());

    if (task && !task->empty()) {
        FindItemsGroups& groups = *task;
        const auto count = static_cast<int32_t>(groups.size());
        // A task with fewer droppable groups than that loses all of them, and no more draws.
        int32_t dropped = 0;
        // Draws repeat until they hit a droppable group. The any_of test proves that one exists;
        // without it the retry could go on forever.
        while (dropped < kDroppedGroups
            && std::any_of(groups.begin(), groups.end(),
                [this](const CFindItemsGroup& group) { return IsDroppable(group); })) {
            CFindItemsGroup& group = groups[static_cast<size_t>(a_rand() % count)];
            if (!IsDroppable(group))
                continue;
            Drop(group);
            ++dropped;
        }
        for (int32_t i = 0; i < count / 2; ++i) {
            const auto from = static_cast<size_t>(a_rand() % count);
            const auto to = static_cast<size_t>(a_rand() % count);
            // Copied before erase destroys the element. The target index counts in the shortened
            // list: of 6 groups 5 are left, and an index of 5 inserts at the end. Hidden groups
            // are moved too.
            CFindItemsGroup moved = groups[from];
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(from));
            groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(std::min(to, groups.size())),
                std::move(moved));
        }
    }
    m_initialised = true;
}

void CWetPaintItems::Update(float dt)
{
    if (m_done || !m_personage)
        return;
    m_timer += dt;
    if (m_timer < kCheckInterval)
        return;
    m_timer = 0.f;
    if (const FindItemsGroups* task = Task()) {
        for (const CFindItemsGroup& group : *task) {
            if (!group.IsVisible())
                continue;
            for (const CFindItem& entry : group.GetItems()) {
                if (entry.GetType() != CFindItem::kPick)
                    continue;
                const CSpyItem* item = FindInPaintRooms(entry.GetName());
                // One visible item ends the check until the next interval. An item that is hidden,
                // or in none of the paint rooms, counts as found.
                if (item && item->IsVisible())
                    return;
            }
        }
    }
    // Also reached when there is no task. If the closing item is missing, m_done stays false and
    // the next check tries again.
    if (CSpyItem* allFound = QuietItem(m_rooms, kStreetRoom, kAllFoundItem)) {
        allFound->SetVisible(true);
        m_done = true;
    }
}

bool CWetPaintItems::HasVisibleWetItem(const std::string& roomName) const
{
    const FindItemsGroups* task = Task();
    if (!task)
        return false;
    for (const CFindItemsGroup& group : *task) {
        // Groups hidden by Drop have left the list, so their visibility is not tested here. Items
        // are sought in the given room alone, not across the paint rooms.
        if (!IsWetItem(group.GetName()))
            continue;
        for (const CFindItem& entry : group.GetItems()) {
            if (entry.GetType() != CFindItem::kPick)
                continue;
            const CSpyItem* item = QuietItem(m_rooms, roomName, entry.GetName());
            if (item && item->IsVisible())
                return true;
        }
    }
    return false;
}

void CWetPaintItems::Save(aByteWriter& out) const
{
    out.writeU8(m_done ? 1 : 0);
    out.writeF32(m_timer);
    out.writeU8(m_initialised ? 1 : 0);
    out.writeI32(static_cast<int32_t>(m_wetItems.size()));
    for (const std::string& name : m_wetItems)
        out.writeString(name);
}

bool CWetPaintItems::ReadRecord(aByteReader& in, Record& record) const
{
    in.readFlag(record.done);
    record.timer = in.readF32();
    in.readFlag(record.initialised);
    const int32_t count = in.readI32();
    // Each name is at least its zero byte.
    if (in.failed() || !std::isfinite(record.timer) || count < 0
        || static_cast<size_t>(count) > in.remaining()) {
        // A count of 1000000 with 40 bytes left is refused here, before reserve could ask for that
        // much memory.
        in.fail();
        return false;
    }
    record.names.clear();
    record.names.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && !in.failed(); ++i)
        record.names.push_back(in.readString());
    return !in.failed();
}

void CWetPaintItems::Apply(const Record& record)
{
    m_done = record.done;
    m_timer = record.timer;
    m_initialised = record.initialised;
    // The names are added to the list, not put in its place, so it should be empty beforehand or
    // names stand in it twice.
    m_wetItems.insert(m_wetItems.end(), record.names.begin(), record.names.end());
    // An initialised record means the groups were already dropped and shuffled. Another Init would
    // clear the names just loaded and draw afresh.
    if (m_initialised)
        m_disabled = true;
}
