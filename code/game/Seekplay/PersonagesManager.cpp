/*
 * Builds the cast of a case from its settings, passes the personages their script folders, and
 * keeps the pools of hidden-item groups per room, along with the saved record of this state.
 * Personages are found by name in one owning list; the name lists for all, start and active
 * personages sit beside it, and the current one is a plain pointer into it. CreatePersonages fills
 * the list but leaves nobody active or current: Reset does that, after it has brought the pools up
 * to date. Pools are made from the items of the rooms, so the rooms must have their items by then.
 */
#include "Seekplay/PersonagesManager.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyNames.h"
#include "kernel/a_options.h"
#include "kernel/a_stringlist.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_string.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

const char* const kPersonagesManagerSection = "Personages";

// Smallest payloads, for checking saved counts against the bytes left before anything grows.
constexpr size_t kMinName = 1; // an empty string
// A pool entry takes at least the closing zero byte of its name and the u32 level count.
constexpr size_t kMinPool = 1 + 4; // an empty room name and no levels
constexpr size_t kMinLevel = 4 + 4; // the level and an empty group sequence

// Fails the reader when the bytes left cannot hold the count, so a damaged count never reaches
// reserve or a long loop. It divides the bytes left instead of multiplying the count, which could
// overflow: with 20 bytes left and a minimum of 8, a count of 2 passes and 3 fails.
bool PersonagesCountFits(aByteReader& in, uint32_t count, size_t minPayload)
{
    if (in.failed() || count > in.remaining() / minPayload) {
        in.fail();
        return false;
    }
    return true;
}

bool NamesContain(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The level of a group whose items' difficulties add up to `sum`: their mean rounded half up.
uint32_t GroupLevel(uint32_t sum, size_t entries)
{
    // Adding 0.5 before the cast cuts off the fraction gives the rounding: a sum of 3 over 2
    // entries is 1.5, then 2.0, so level 2; 4 over 3 is 1.33, then 1.83, so level 1. The number of
    // entries must not be 0.
    return static_cast<uint32_t>(static_cast<double>(sum) / static_cast<double>(entries) + 0.5);
}

} // namespace

void ShuffleGroups(FindItemsGroups& groups)
{
    a_shuffle(groups);
}

CPersonagesManager::CPersonagesManager()
    : SaveLoadEntity("<PersonagesManager>")
{
}

CPersonagesManager::~CPersonagesManager()
{
    ReleasePersonages();
}

// ---- personages

void CPersonagesManager::ReleasePersonages()
{
    // A raw pointer into m_personages, so it has to go before the list does.
    m_current = nullptr;
    // Without personages no room can point at one; the rooms manager may be gone by then.
    if (m_personages.empty())
        return;
    // The global map and the cards board outlive a case's personages; a room must not keep
    // pointing at one.
    if (m_rooms)
        for (const auto& [name, room] : m_rooms->GetRooms())
            if (room)
                room->ForgetPersonage();
    // The personages are shared pointers, and one held elsewhere lives on after the list is
    // emptied; it must not keep a pointer to this manager.
    for (const auto& personage : m_personages)
        personage->SetOwner(nullptr);
    m_personages.clear();
}

bool CPersonagesManager::CreatePersonages(
    const aOptionsFile& settings, CDialogSeekplayPanel* panel, CRoomsManager* rooms)
{
    // Has to come before m_rooms is replaced: the release walks the rooms of the previous manager,
    // which are the ones that may point at the old personages.
    Clear();
    m_rooms = rooms;

    Names listed;
    settings.GetList(kPersonagesManagerSection, "PersonagesList", listed);
    for (const std::string& name : listed) {
        // The name becomes part of script paths and of the personage's record name.
        if (!StrIsOnePathComponent(name)) {
            a_log("CPersonagesManager::CreatePersonages(). Bad personage name '%s' skipped",
                name.c_str());
            continue;
        }
        // m_names grows inside this loop, so the test also catches a name repeated within the same
        // list.
        if (IsListed(name)) {
            a_log("CPersonagesManager::CreatePersonages(). Personage '%s' listed twice",
                name.c_str());
            continue;
        }
        auto personage = std::make_shared<CPersonage>(name);
        personage->SetOwner(this);
        personage->GetInventory().Init(name, panel, rooms);
        m_personages.push_back(std::move(personage));
        m_names.push_back(name);
    }

    Names start;
    settings.GetList(kPersonagesManagerSection, "StartPersonages", start);
    for (const std::string& name : start) {
        // Start names are checked against the personages just made, which is why this list is read
        // second.
        if (GetPersonage(name))
            m_startPersonages.push_back(name);
        else
            a_log("CPersonagesManager::CreatePersonages(). Start personage '%s' does not exist",
                name.c_str());
    }

    // Clear drops whatever was built so far, so a failed call leaves no personages and no names
    // behind; m_rooms and the pools stay.
    if (m_personages.empty() || m_startPersonages.empty()) {
        a_log("CPersonagesManager::CreatePersonages(). Error, no %s personages!",
            m_personages.empty() ? "listed" : "start");
        Clear();
        return false;
    }
    return true;
}

void CPersonagesManager::LoadRoomAi(const std::string& folder, const std::string& room)
{
    for (const std::string& name : m_names)
        if (CPersonage* personage = GetPersonage(name))
            personage->LoadRoomAiData(folder, room);
}

void CPersonagesManager::LoadRoomsAi(
    const std::string& investigationFolder, const std::string& investigationName)
{
    // Whether each script exists is answered from folder listings taken once for the whole walk
    // (shared with the case's own load phase when there is one).
    const aLoadPhase phase;
    // The list is read and filtered once, before the personages are walked, so a bad room name is
    // logged once and not again for each personage.
    const aStringList list(investigationFolder + SpyNames::kRoomsList);
    Names rooms;
    rooms.reserve(list.GetLines().size());
    for (const std::string& room : list.GetLines()) {
        if (room.empty())
            continue;
        // Joined into the script's path.
        if (!StrIsOnePathComponent(room)) {
            a_log("CPersonagesManager::LoadRoomsAi(). Bad room name '%s' skipped", room.c_str());
            continue;
        }
        rooms.push_back(room);
    }
    // One personage reads all its scripts before the next one starts. With rooms "A" and "B" in
    // folder "x/", each reads from "x/A/", then "x/B/", and last from "x/" itself under the name
    // of the investigation.
    for (const std::string& name : m_names) {
        CPersonage* personage = GetPersonage(name);
        if (!personage)
            continue;
        for (const std::string& room : rooms)
            personage->LoadRoomAiData(investigationFolder + room + "/", room);
        personage->LoadRoomAiData(investigationFolder, investigationName);
    }
}

CPersonage* CPersonagesManager::AddPersonage(const std::string& name)
{
    if (CPersonage* held = GetPersonage(name)) {
        a_log("CPersonagesManager::AddPersonage(). Personage '%s' exists already", name.c_str());
        return held;
    }
    // Unlike in CreatePersonages, the inventory is not initialised here, and the current personage
    // is left as it was.
    m_personages.push_back(std::make_shared<CPersonage>(name));
    m_personages.back()->SetOwner(this);
    m_names.push_back(name);
    m_startPersonages.push_back(name);
    m_activePersonages.push_back(name);
    return m_personages.back().get();
}

CPersonage* CPersonagesManager::GetPersonage(const std::string& name) const
{
    for (const auto& personage : m_personages)
        if (personage->GetName() == name)
            return personage.get();
    return nullptr;
}

bool CPersonagesManager::IsListed(const std::string& name) const
{
    return NamesContain(m_names, name);
}

// A name that is active already also answers true: the result tells whether the personage is
// active now, not whether the list changed.
bool CPersonagesManager::AddActivePersonage(const std::string& name)
{
    if (!IsListed(name))
        return false;
    if (!NamesContain(m_activePersonages, name))
        m_activePersonages.push_back(name);
    return true;
}

// Only the active list changes. m_current stays even when its own name is the one removed, so a
// caller that wants another personage played must choose it separately.
bool CPersonagesManager::RemoveActivePersonage(const std::string& name)
{
    const auto it = std::find(m_activePersonages.begin(), m_activePersonages.end(), name);
    if (it == m_activePersonages.end())
        return false;
    m_activePersonages.erase(it);
    return true;
}

void CPersonagesManager::SetCurrentPersonage(const std::string& name)
{
    if (!NamesContain(m_activePersonages, name))
        return;
    // The active list holds only existing personages; the test keeps play from ever losing its
    // personage should that change.
    CPersonage* personage = GetPersonage(name);
    if (!personage)
        return;
    // The layout is done on every successful call, also when the personage was current already.
    m_current = personage;
    m_current->GetInventory().Layout();
}

void CPersonagesManager::Reset(bool keepPools)
{
    // The pools come first because the personages draw their search tasks from them when they are
    // reset in the next step. Note the turned flag: keeping the pools means a reset that is not
    // full.
    ResetISpyPools(!keepPools);
    for (const auto& personage : m_personages)
        personage->Reset(true);
    // Copied after the personages are reset, so anyone who became active during the last play is
    // dropped again.
    m_activePersonages = m_startPersonages;
    if (!m_startPersonages.empty())
        if (CPersonage* first = GetPersonage(m_startPersonages.front()))
            m_current = first;
}

void CPersonagesManager::Clear()
{
    ReleasePersonages();
    m_names.clear();
    m_startPersonages.clear();
    m_activePersonages.clear();
}

// ---- search pools

void CPersonagesManager::ResetISpyPools(bool full)
{
    if (full) {
        m_pools.clear();
    } else if (m_rooms) {
        // Erasing a pool here marks it for rebuilding in the loop below, which finds none for that
        // room. Pools whose room is not in the rooms manager are left alone.
        for (auto it = m_pools.begin(); it != m_pools.end();) {
            const auto room = m_rooms->GetRooms().find(it->first);
            const bool fullReset = room != m_rooms->GetRooms().end() && room->second
                && room->second->IsEveryFullReset();
            it = fullReset ? m_pools.erase(it) : std::next(it);
        }
    }
    if (!m_rooms)
        return;
    // A partial reset fills only rooms whose pool is missing or has no levels. The test looks at
    // the level map: a pool that still has a level entry counts as filled, even if the group list
    // under that level has run empty.
    for (const auto& [name, room] : m_rooms->GetRooms()) {
        const ISpyPool* pool = GetISpyPool(name);
        if (full || !pool || pool->empty())
            BuildISpyPool(name);
    }
}

void CPersonagesManager::BuildISpyPool(const std::string& roomName)
{
    CRoomBase* room = m_rooms ? m_rooms->GetRoom(roomName) : nullptr;
    if (!room)
        return;
    const CSpyItemManager& items = room->GetItemManager();
    // The index creates the entry when there is none; the check at the end takes it out again if
    // nothing was put in, so that GetISpyPool answers null for such a room.
    ISpyPool& pool = m_pools[roomName];
    pool.clear();

    // The room's ISpy groups in name order; the items are walked directly, since the item
    // manager's one cursor may be in use by whoever asked for the pool.
    std::set<std::string> groupNames;
    for (const auto& item : items.GetItems())
        if (std::string group = item->GetISpyGroup(); !group.empty())
            groupNames.insert(std::move(group));
    // Only items that can be searched for and do not go to the inventory enter a group or its sum.
    // A group left without any is not pooled, which also keeps GroupLevel from dividing by 0.
    // Difficulties 1, 2 and 2 add up to 5 over 3 entries, so the group lands on level 2.
    for (const std::string& name : groupNames) {
        const CSpyItemManager::ItemList* members = items.GetISpyGroupItems(name);
        if (!members)
            continue;
        CFindItemsGroup group;
        group.SetName(name);
        uint32_t sum = 0;
        for (const CSpyItem* item : *members)
            if (item->IsISpyItem() && !item->GoesToInventory()) {
                group.AddItem(item->GetName(), CFindItem::kPick);
                sum += item->GetDiffLevel();
            }
        if (!group.GetItems().empty())
            pool[GroupLevel(sum, group.GetItems().size())].push_back(std::move(group));
    }

    // An item without a group is pooled alone under its own difficulty, behind the named groups of
    // the same level.
    for (const auto& item : items.GetItems())
        if (item->IsISpyItem() && !item->GoesToInventory() && item->GetISpyGroup().empty())
            pool[item->GetDiffLevel()].emplace_back(item->GetName(), CFindItem::kPick, true);

    if (pool.empty())
        m_pools.erase(roomName);
}

// The pointer leads into m_pools itself, so changes made through it change the shared pool. It
// holds until that pool is erased, which a reset or a rebuild can do.
ISpyPool* CPersonagesManager::GetISpyPool(const std::string& room)
{
    const auto it = m_pools.find(room);
    return it == m_pools.end() ? nullptr : &it->second;
}

// ---- record

void CPersonagesManager::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    out.writeString(m_current ? m_current->GetName() : std::string());
    out.writeU32(static_cast<uint32_t>(m_activePersonages.size()));
    for (const std::string& name : m_activePersonages)
        out.writeString(name);
    out.writeU32(static_cast<uint32_t>(m_pools.size()));
    // Both maps are walked in key order, which gives the ascending rooms and levels the record
    // promises.
    for (const auto& [room, pool] : m_pools) {
        out.writeString(room);
        out.writeU32(static_cast<uint32_t>(pool.size()));
        for (const auto& [level, groups] : pool) {
            out.writeU32(level);
            SaveGroupSequence(out, groups);
        }
    }
}

// Everything is read into locals first, and members change only after the reader is known to be
// whole. The record holds names, not personages, so the personages must exist before it is loaded.
void CPersonagesManager::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    const std::string current = in.readString();

    Names active;
    uint32_t count = in.readU32();
    if (PersonagesCountFits(in, count, kMinName)) {
        active.reserve(count);
        for (uint32_t i = 0; i < count && !in.failed(); ++i)
            active.push_back(in.readString());
    }

    // Each named pool is read from empty; pools the payload does not name stay as they are.
    ISpyPools pools;
    count = in.readU32();
    if (PersonagesCountFits(in, count, kMinPool))
        for (uint32_t i = 0; i < count && !in.failed(); ++i) {
            // Should a room name occur twice in the payload, the clear makes the later pool
            // replace the earlier one.
            ISpyPool& pool = pools[in.readString()];
            pool.clear();
            const uint32_t levels = in.readU32();
            // The break leaves just the loop over the pools; the reader has failed by then, so the
            // check below refuses the record.
            if (!PersonagesCountFits(in, levels, kMinLevel))
                break;
            for (uint32_t l = 0; l < levels && !in.failed(); ++l) {
                const uint32_t level = in.readU32();
                LoadGroupSequence(in, pool[level]);
            }
        }

    if (in.failed()) {
        a_log("CPersonagesManager::LoadSelf(). Damaged record, personages manager not loaded");
        return;
    }

    // Play goes on with a personage that exists: other saved names are dropped.
    m_activePersonages.clear();
    for (const std::string& name : active) {
        if (GetPersonage(name))
            m_activePersonages.push_back(name);
        else
            a_log("CPersonagesManager::LoadSelf(). Active personage '%s' does not exist",
                name.c_str());
    }
    // An empty or unknown name leaves the present current personage in place instead of setting
    // none.
    if (CPersonage* personage = GetPersonage(current))
        m_current = personage;
    else if (!current.empty())
        a_log("CPersonagesManager::LoadSelf(). Current personage '%s' does not exist",
            current.c_str());
    for (auto& [room, pool] : pools)
        m_pools[room] = std::move(pool);
}

void CPersonagesManager::SaveChildren(SaveLoadSystem& system)
{
    for (const auto& personage : m_personages)
        system.SaveEntity(*personage);
}

// Walks the personages in the same order as SaveChildren, and loads into those that exist; none is
// created from the record.
void CPersonagesManager::LoadChildren(SaveLoadSystem& system)
{
    for (const auto& personage : m_personages)
        system.LoadEntity(*personage);
}
