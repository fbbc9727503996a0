/*
 * Holds the conditions shared by scripted events and decides whether an event may fire now. The
 * context and key modes have to be set first, since ReadFromIniFile does nothing without an
 * investigation and both reading and testing consult the modes. The conditions are then read from
 * the file's current section, and CanFire compares them with the live state of the personages,
 * rooms, dialogs and other events. Events depend on each other through the done flag, which is
 * also the one thing saved here.
 */
#include "Seekplay/SpyEventBase.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SItemFullId.h"
#include "Seekplay/SpyEventsManager.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_options.h"
#include "util/a_log.h"

A_OBJ_REGISTER(CSpyEventBase, CSpyEventBase);

// Every key starts as optional, so a key whose mode is never changed is read and tested without a
// log line about its presence or absence.
CSpyEventBase::CSpyEventBase()
{
    for (int32_t& mode : m_keyModes)
        mode = kOptional;
}

CSpyEventBase::~CSpyEventBase() = default;

// Reads back the single flag SaveSelf writes. The conditions are not in the record, so they have
// to come from the ini file again.
void CSpyEventBase::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    in.readFlag(m_done);
}

void CSpyEventBase::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    out.writeU8(m_done ? 1 : 0);
}

void CSpyEventBase::SetContext(CInvestigation* investigation, CSpyEventsManager* manager)
{
    m_investigation = investigation;
    m_manager = manager;
}

// Sets five of the modes. Those of the four list keys (AfterEvents, BeforeEvents, WinItemsList,
// VisibilityItems) keep the value they had.
void CSpyEventBase::SetKeyModes(int32_t location, int32_t notInCloseUp, int32_t waitCloseMessage,
    int32_t itemInInventory, int32_t personage)
{
    m_keyModes[kLocation] = location;
    m_keyModes[kNotInCloseUp] = notInCloseUp;
    m_keyModes[kWaitCloseMessage] = waitCloseMessage;
    m_keyModes[kItemInInventory] = itemInInventory;
    m_keyModes[kPersonage] = personage;
}

// The mode affects only the log: an unused key that is present is still returned, and a required
// one that is absent still gives null, so reading goes on with the caller's default.
const std::string* CSpyEventBase::FindKey(
    const aOptionsFile& file, const char* key, int32_t mode) const
{
    const aOptionsFile::Section* section = file.GetCurrentSection();
    const std::string* value = section ? section->Find(key) : nullptr;
    if (value && mode == kUnused)
        a_log(
            "Event system: warning, key '%s' in event '%s' not used.", key, GetClassName().c_str());
    else if (!value && mode == kRequired)
        a_log("Event system: not found required key '%s' in event '%s'!", key,
            GetClassName().c_str());
    return value;
}

int32_t CSpyEventBase::ReadKeyInt(
    const aOptionsFile& file, const char* key, int32_t mode, int32_t def) const
{
    const std::string* value = FindKey(file, key, mode);
    return value ? StrToIntSat(value->c_str()) : def;
}

std::string CSpyEventBase::ReadKeyString(
    const aOptionsFile& file, const char* key, int32_t mode, const std::string& def) const
{
    const std::string* value = FindKey(file, key, mode);
    return value ? *value : def;
}

void CSpyEventBase::ReadKeyList(
    const aOptionsFile& file, const char* key, int32_t mode, StringList& list) const
{
    // Cleared before the lookup, so that an absent key leaves an empty list, which CanFire takes
    // as no condition.
    list.clear();
    if (const std::string* value = FindKey(file, key, mode))
        SplitList(*value, list);
}

void CSpyEventBase::ReadFromIniFile(const aOptionsFile& file)
{
    if (!m_investigation)
        return;
    m_name = ReadKeyString(file, "EventName", kOptional, "");
    m_location = ReadKeyString(file, "Location", m_keyModes[kLocation], "");
    m_notInCloseUp = ReadKeyBool(file, "NotInCloseUp", m_keyModes[kNotInCloseUp], false);
    ReadKeyList(file, "AfterEvents", m_keyModes[kAfterEvents], m_afterEvents);
    ReadKeyList(file, "BeforeEvents", m_keyModes[kBeforeEvents], m_beforeEvents);
    ReadKeyList(file, "WinItemsList", m_keyModes[kWinItemsList], m_winItems);
    m_waitCloseMessage
        = ReadKeyBool(file, "WaitCloseMessage", m_keyModes[kWaitCloseMessage], false);
    m_itemInInventory = ReadKeyString(file, "ItemInInventory", m_keyModes[kItemInInventory], "");
    ReadKeyList(file, "VisibilityItems", m_keyModes[kVisibilityItems], m_visibilityItems);
    m_personage = ReadKeyString(file, "Personage", m_keyModes[kPersonage], "");
    // Comes last, so the shared conditions are already filled in when the event's own keys are
    // read.
    ReadOwnKeys(file);
}

// All conditions must hold, and the first that fails ends the test. The done flag is not consulted
// here, so a finished event can still get true.
bool CSpyEventBase::CanFire()
{
    if (!m_investigation)
        return false;
    // A condition counts only when its key is in use for this event and was given a value; this is
    // where a value read for an unused key gets ignored.
    const auto tested
        = [this](ConditionKey key, bool set) { return m_keyModes[key] != kUnused && set; };
    CPersonagesManager* personages = m_investigation->GetPersonagesManager();
    CPersonage* current = personages ? personages->GetCurrentPersonage() : nullptr;

    if (tested(kWaitCloseMessage, m_waitCloseMessage)) {
        CDialogsManager* dialogs = m_investigation->GetDialogsManager();
        if (dialogs && dialogs->GetMessageDialog().IsVisible())
            return false;
    }
    // Nobody is played when the start personage does not exist: a personage's condition then
    // does not hold rather than naming nobody.
    if (tested(kPersonage, !m_personage.empty()) && (!current || current->GetName() != m_personage))
        return false;
    if (tested(kLocation, !m_location.empty())) {
        const CRoomBase* room = m_investigation->GetCurrentRoom();
        if (!room || room->GetName() != m_location)
            return false;
    }
    // A non-empty back history is what counts as being in a close-up.
    if (tested(kNotInCloseUp, m_notInCloseUp) && !m_investigation->GetBackHistory().empty())
        return false;
    // A name that matches no event does not block, here or in BeforeEvents; without a manager both
    // lists are passed over.
    if (m_manager && tested(kAfterEvents, !m_afterEvents.empty()))
        for (const std::string& name : m_afterEvents) {
            const CSpyEventBase* event = m_manager->FindEvent(name);
            if (event && !event->IsDone())
                return false;
        }
    if (m_manager && tested(kBeforeEvents, !m_beforeEvents.empty()))
        for (const std::string& name : m_beforeEvents) {
            const CSpyEventBase* event = m_manager->FindEvent(name);
            if (event && event->IsDone())
                return false;
        }
    if (tested(kItemInInventory, !m_itemInInventory.empty())
        && (!current || !current->GetInventory().HasItem(m_itemInInventory)))
        return false;
    if (tested(kWinItemsList, !m_winItems.empty()) && !CheckWinItemsList())
        return false;
    // Tested last because it can change the event: a missing item marks it done, which should
    // happen only once the other conditions hold.
    if (tested(kVisibilityItems, !m_visibilityItems.empty()) && !CheckVisibilityItems())
        return false;
    return true;
}

// Entries read as [!][@personage:]room:item, and all must hold. Malformed entries and unknown room
// items are skipped, even negated ones, so a list of nothing else passes.
bool CSpyEventBase::CheckWinItemsList() const
{
    CPersonagesManager* personages = m_investigation->GetPersonagesManager();
    CRoomsManager* rooms = m_investigation->GetRoomsManager();
    for (const std::string& entry : m_winItems) {
        size_t at = 0;
        const bool negated = entry[0] == '!';
        if (negated)
            ++at;
        CPersonage* personage = nullptr;
        if (at < entry.size() && entry[at] == '@') {
            const size_t colon = entry.find(':', at + 1);
            // Without the colon there is no telling the personage from the item.
            if (colon == std::string::npos) {
                a_log("CSpyEventBase::CheckWinItemsList(). Wrong entry '%s' in event '%s'!",
                    entry.c_str(), m_name.c_str());
                continue;
            }
            // For "!@Ann:Hall:TASK" the '@' is at 1 and the colon at 5, so the name is the 3
            // characters from 2, "Ann", and "Hall:TASK" remains as the id.
            if (personages)
                personage = personages->GetPersonage(entry.substr(at + 1, colon - at - 1));
            at = colon + 1;
        }
        if (at >= entry.size()) {
            a_log("CSpyEventBase::CheckWinItemsList(). Wrong entry '%s' in event '%s'!",
                entry.c_str(), m_name.c_str());
            continue;
        }
        const SItemFullId id(entry.substr(at));
        bool value = false;
        if (personage) {
            // With a personage, the item names TASK and ISPY are reserved: they ask about the
            // room's tasks instead of an item.
            if (id.item == "TASK")
                value = personage->IsRoomTaskDone(id.room);
            else if (id.item == "ISPY")
                value = personage->IsISpyTaskDone(id.room);
            else if (personage->IsUseToOneself(id))
                value = personage->GetItemUseCount(id) != 0;
            else
                value = personage->GetItemActionCount(id) != 0;
        } else {
            const CSpyItem* item = rooms ? rooms->GetItemInRoom(id.room, id.item) : nullptr;
            if (!item)
                continue;
            value = item->IsWinConditionMet();
        }
        // A plain entry fails on false, a negated one on true: if Ann's task in Hall is done,
        // "!@Ann:Hall:TASK" gives true == true and the event may not fire.
        if (value == negated)
            return false;
    }
    return true;
}

bool CSpyEventBase::CheckVisibilityItems()
{
    CRoomsManager* rooms = m_investigation->GetRoomsManager();
    if (!rooms)
        return false;
    for (const std::string& entry : m_visibilityItems) {
        const bool negated = entry[0] == '!';
        const std::string id = negated ? entry.substr(1) : entry;
        const CSpyItem* item = rooms->FindItem(id);
        if (!item) {
            // Unlike in the win list, an unknown item finishes the event for good: the flag is
            // saved, events listing this one in AfterEvents are released, and those listing it in
            // BeforeEvents are blocked.
            m_done = true;
            a_log("CSpyEventBase::CheckVisibilityItems(). Item '%s' not exist!", id.c_str());
            return false;
        }
        // "Lamp" needs the item visible and "!Lamp" needs it hidden.
        if (item->IsVisible() == negated)
            return false;
    }
    return true;
}
