/*
 * Keeps what one personage of a case knows and has done: texts, use rules and counters for items,
 * texts and task groups for rooms, and the progress of its investigation. Script files fill the
 * script-side fields, and Reset copies those into the fields that play changes, so scripts have to
 * be loaded before a reset can show them. Clicks, picks and applied items then mark task groups
 * and run script steps, which may rewrite records of this personage or, through a shared registry,
 * of others. Search tasks are drawn from pools held by the owning manager. Saving writes the
 * play-side fields, and loading lays them over the records the scripts made.
 */
#include "Seekplay/Personage.h"

#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"

#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_string.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Whether the file opens, on disk or inside a folder's archive.
bool CanOpenPersonageFile(const std::string& path)
{
    // Without a file server the check falls back to opening the path directly.
    const aFileServer* files = aFileServer::Get();
    return files ? files->exists(path, true) : file_canOpen(path);
}

// Smallest payloads, for checking saved counts against the bytes left before anything grows.
constexpr size_t kMinTextEntry = 2;                       // two empty strings
constexpr size_t kMinIdentity = 2;                        // two empty strings
constexpr size_t kMinItemInfo = 4 + 4 + 1 + 1 + 4 + 1 + 1; // counts, texts, empty UseTo
// Comes to 2 + 16 = 18 bytes. With 900 bytes left, a saved count above 50 is refused before the
// loop starts.
constexpr size_t kMinItemRecord = kMinIdentity + kMinItemInfo;
constexpr size_t kMinRoomRecord = 1 + 4 + 3 + 1 + 4 + 4; // name, visits, texts, flag, two sequences

// A saved count that the bytes left cannot hold fails the reader.
bool PersonageCountFits(aByteReader& in, uint32_t count, size_t minPayload)
{
    // Dividing the bytes left, instead of multiplying the count, keeps a huge saved count from
    // overflowing the test.
    if (in.failed() || count > in.remaining() / minPayload) {
        in.fail();
        return false;
    }
    return true;
}

// Item first, then room. ReadIdentity depends on this order, which is the reverse of the (room,
// item) constructor used elsewhere here.
void WriteIdentity(aByteWriter& out, const SItemFullId& id)
{
    out.writeString(id.item);
    out.writeString(id.room);
}

// A failed read is not reported here. It stays on the reader, and the caller tests that before it
// applies anything.
SItemFullId ReadIdentity(aByteReader& in)
{
    SItemFullId id;
    id.item = in.readString();
    id.room = in.readString();
    return id;
}

// Walks the groups from the last to the first and stops at the first one that the mark completes.
using MarkFn = bool (CFindItemsGroup::*)(const std::string&);

// Searching from the back favours the groups that ShowInvTask and ShowRoomTask move to the end.
// When two groups want the same item, one mark completes the later group and leaves the earlier
// one for the next mark.
bool MarkFirst(FindItemsGroups& groups, const std::string& item, MarkFn mark)
{
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if (((*it).*mark)(item))
            return true;
    return false;
}

// An empty list counts as done, so a room without tasks does not hold anything up.
bool AllDone(const FindItemsGroups& groups)
{
    return std::all_of(groups.begin(), groups.end(),
        [](const CFindItemsGroup& group) { return group.GetRemaining() <= 0; });
}

// The item part of the pattern, with '?' for any one character.
bool MatchesPattern(const std::string& item, const std::string& pattern)
{
    // Since '?' stands for exactly one character, the lengths must agree: "coin_?" matches
    // "coin_1" but not "coin_12".
    if (item.size() != pattern.size())
        return false;
    for (size_t i = 0; i < item.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != item[i])
            return false;
    return true;
}

// Built at first use, so it exists before the first personage registers, whatever the order of
// static construction. The pointers do not own the personages.
std::vector<CPersonage*>& RegistryList()
{
    static std::vector<CPersonage*> registry;
    return registry;
}

// The position of a name here is used as a PersonageItemKey, so both lists must keep the same
// order and grow together.
const aSectionReader::Keys& ItemKeys()
{
    static const aSectionReader::Keys keys { "About", "ClickUse", "SuccessApply", "BadUse", "UseTo",
        "ChangeItemInfoAtUse", "ChangeItemInfoAtPick", "ChangeStateAtUse", "CursorBigItem",
        "HideCursorInRoom", "AddScoreOnPick", "AddScoreOnApplyItem" };
    return keys;
}
enum PersonageItemKey {
    kAbout,
    kPersonageClickUse,
    kSuccessApply,
    kBadUse,
    kUseTo,
    kChangeItemInfoAtUse,
    kChangeItemInfoAtPick,
    kChangeStateAtUse,
    kCursorBigItem,
    kHideCursorInRoom,
    kAddScoreOnPick,
    kAddScoreOnApplyItem,
};

// Sizes the value table in ReadItemSection. It has to follow the last enumerator when a key is
// added.
constexpr size_t kPersonageItemKeyCount = kAddScoreOnApplyItem + 1;

// As the INI reader reads numbers: atoi, and a flag is a number other than 0.
int32_t ReadInt(std::string_view value)
{
    // A view into the script is not terminated at the end of the value, so it is copied into a
    // string before it is read as a C string.
    return StrToIntSat(std::string(value).c_str());
}

// The action of a task-list key, or 0 for any other key.
int32_t TaskAction(std::string_view key)
{
    // Callers use the result as a condition, so 0 has to stay free of any real action.
    if (key == "MustPickItems")
        return CFindItem::kPick;
    if (key == "MustClickItems")
        return CFindItem::kClick;
    if (key == "MustUseItems")
        return CFindItem::kUse;
    if (key == "MustApplyItems")
        return CFindItem::kApply;
    return 0;
}

// Limits both the script value and the index into the start-level table of GenISpyTaskInRoom,
// which has kMaxDiffLevel + 1 entries.
constexpr uint32_t kMaxDiffLevel = 5;

} // namespace

// ---- records

void CPersonage::CItemInfo::SaveSelf(aByteWriter& out) const
{
    // The play-side fields go out in the order LoadSelf reads them. Script texts, steps and scores
    // are left out because they come from the script files. A new field here also changes
    // kMinItemInfo.
    out.writeU32(useCount);
    out.writeU32(actionCount);
    out.writeString(about);
    out.writeString(clickUse);
    out.writeU32(static_cast<uint32_t>(useTo.size()));
    for (const SItemFullId& id : useTo)
        WriteIdentity(out, id);
    out.writeString(successApply);
    out.writeString(badUse);
}

void CPersonage::CItemInfo::LoadSelf(aByteReader& in)
{
    // Starting from the present record keeps the script-side fields, which the payload does not
    // carry. Working on a copy leaves the record untouched when a read fails halfway.
    CItemInfo loaded = *this;
    loaded.useCount = in.readU32();
    loaded.actionCount = in.readU32();
    loaded.about = in.readString();
    loaded.clickUse = in.readString();
    const uint32_t count = in.readU32();
    // The reader is already marked as failed here, so the caller sees the damage even though this
    // returns quietly.
    if (!PersonageCountFits(in, count, kMinIdentity))
        return;
    // The copy still holds the current targets. Without the clear, the saved ones would be added
    // after them.
    loaded.useTo.clear();
    loaded.useTo.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        loaded.useTo.push_back(ReadIdentity(in));
    loaded.successApply = in.readString();
    loaded.badUse = in.readString();
    if (!in.failed())
        *this = std::move(loaded);
}

void CPersonage::CRoomInfo::SaveSelf(aByteWriter& out) const
{
    // The order and sizes here are what kMinRoomRecord adds up: one byte for the flag, four for
    // the visit count, and a count for each of the two group sequences.
    out.writeI32(visitCount);
    out.writeString(firstEnter);
    out.writeString(enterToRoom);
    out.writeString(roomTask);
    out.writeU8(taskRender ? 1 : 0);
    SaveGroupSequence(out, iSpyTask);
    SaveGroupSequence(out, roomTaskGroups);
}

void CPersonage::CRoomInfo::LoadSelf(aByteReader& in)
{
    // As with items, the copy carries over what is not saved, such as the task template, the I-Spy
    // count and the difficulty.
    CRoomInfo loaded = *this;
    loaded.visitCount = in.readI32();
    loaded.firstEnter = in.readString();
    loaded.enterToRoom = in.readString();
    loaded.roomTask = in.readString();
    in.readFlag(loaded.taskRender);
    LoadGroupSequence(in, loaded.iSpyTask);
    LoadGroupSequence(in, loaded.roomTaskGroups);
    if (!in.failed())
        *this = std::move(loaded);
}

// ---- construction

CPersonage::CPersonage(const std::string& name)
    : SaveLoadEntity("<Personage:" + name), m_name(name), m_inventory(name)
{
    // Registration lets the script steps of one personage find another by name, see
    // ApplyItemScripts. The address is stored, so the object must stay where it was built.
    RegistryList().push_back(this);
}

// Leaving the registry here keeps ApplyItemScripts from calling a destroyed personage.
CPersonage::~CPersonage()
{
    auto& registry = RegistryList();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

const std::vector<CPersonage*>& CPersonage::Registry()
{
    return RegistryList();
}

// ---- script files

bool CPersonage::LoadRoomAiData(const std::string& folder, const std::string& room)
{
    if (m_name.empty())
        return false;
    // The name comes from the case's list: one that could reach another folder is never joined.
    if (!StrIsOnePathComponent(m_name)) {
        a_log("CPersonage::LoadRoomAiData(). Bad personage name '%s'", m_name.c_str());
        return false;
    }
    // The folder is joined as it stands, so it has to end with its separator. A personage without
    // a file for this folder is normal: the result is false and nothing is logged.
    const std::string path = folder + m_name + ".ai";
    if (!CanOpenPersonageFile(path))
        return false;

    // Read once, parsed in place and kept: the records' script texts are views into it.
    const aFile& data = m_scriptFiles.emplace_back(path);
    const std::string_view text(reinterpret_cast<const char*>(data.GetData()), data.GetSize());
    m_scriptParse.Parse(text, path);
    // One buffer for the tokens of every list in the file.
    std::vector<std::string_view> tokens;
    // The room's name is looked up in the records once per file, not once per item.
    std::optional<ItemInfoMap::KeptName> itemRoom;
    // Any section name other than the two fixed ones is taken as an item name, and its record is
    // filed under the given room.
    for (const aOptionsFile::Views::Section& section : m_scriptParse.GetSections()) {
        if (section.name == "INVESTIGATION")
            ReadInvestigationSection(section, path);
        else if (section.name == "ROOM")
            ReadRoomSection(section, room, path);
        else {
            if (!itemRoom)
                itemRoom = m_items.Keep(room);
            ReadItemSection(section, *itemRoom, path, text, tokens);
        }
    }
    return true;
}

// One investigation serves all rooms, so an InvTask in a file loaded later replaces the one before
// it.
void CPersonage::ReadInvestigationSection(
    const aOptionsFile::Views::Section& section, const std::string& file)
{
    for (const auto& [key, value] : section.keys) {
        if (key == "InvTask")
            m_investigation.invTask = value;
        else if (const int32_t action = TaskAction(key))
            PersonageScript::ParseTaskList(value, action, false, file, key, m_investigation.task);
    }
}

void CPersonage::ReadRoomSection(
    const aOptionsFile::Views::Section& section, const std::string& room, const std::string& file)
{
    // The record is created even when the section has no keys, which is enough for later lookups
    // of the room to succeed. When a key with a single value is repeated, the last one wins,
    // unlike in item sections.
    CRoomInfo& info = m_rooms[room];
    for (const auto& [key, value] : section.keys) {
        if (key == "FirstEnter")
            info.scriptFirstEnter = value;
        else if (key == "EnterToRoom")
            info.scriptEnterToRoom = value;
        else if (key == "RoomTask")
            info.scriptRoomTask = value;
        else if (const int32_t action = TaskAction(key))
            PersonageScript::ParseTaskList(value, action, true, file, key, info.taskTemplate);
        else if (key == "ISpyItemsCount")
            info.iSpyCount = PersonageScript::ParseUnsigned(value);
        else if (key == "ISpyDiffLevel")
            info.iSpyDiffLevel = std::min(PersonageScript::ParseUnsigned(value), kMaxDiffLevel);
        else if (key == "ShuffleTasks")
            info.shuffleTasks = ReadInt(value) != 0;
        else if (key == "ISpyTaskRender")
            info.taskRender = ReadInt(value) != 0;
    }
}

// Gives back a view that outlives the parse. Values lying inside the kept file text are returned
// as they are, while values from elsewhere, such as an included file, are first copied into
// m_includedTexts. That container must not move its elements as it grows, since records point into
// them.
std::string_view CPersonage::KeepScriptText(std::string_view value, std::string_view text)
{
    // Pointers into different texts have no order of their own; std::less gives them one.
    const std::less<const char*> before;
    if (!before(value.data(), text.data())
        && !before(text.data() + text.size(), value.data() + value.size()))
        return value;
    return m_includedTexts.emplace_back(value);
}

void CPersonage::ReadItemSection(const aOptionsFile::Views::Section& section,
    ItemInfoMap::KeptName room, const std::string& file, std::string_view fileText,
    std::vector<std::string_view>& steps)
{
    // The first pair of each key counts.
    std::array<const std::string_view*, kPersonageItemKeyCount> values {};
    // Gathers pointers to the values first, so the fields below can be filled in a fixed order
    // whatever the order in the file. Unknown keys give a negative index and are skipped.
    for (const auto& [key, value] : section.keys) {
        const int at = ItemKeys().Find(key);
        if (at >= 0 && !values[static_cast<size_t>(at)])
            values[static_cast<size_t>(at)] = &value;
    }
    const auto text = [&](PersonageItemKey key, std::string_view& to) {
        to = values[key] ? KeepScriptText(*values[key], fileText) : std::string_view();
    };
    const auto list
        = [&](PersonageItemKey key, std::string_view name) -> const std::vector<std::string_view>& {
        // The result refers to the buffer shared by every list in the file. It must be used up
        // before the next call, which clears it.
        steps.clear();
        if (values[key])
            PersonageScript::SplitValueViews(*values[key], file, name, steps);
        return steps;
    };

    // The size tells whether At() made a new record: if there were 12 before and there are still
    // 12 after, the item was already known and its old fields must be dropped.
    const size_t known = m_items.size();
    CItemInfo& info = m_items.At(room, section.name);
    // A later section of a known item replaces its record whole.
    if (m_items.size() == known)
        info = CItemInfo();
    // Only the script copies are filled here. The texts that queries return stay empty until Reset
    // copies these over.
    text(kAbout, info.scriptAbout);
    text(kPersonageClickUse, info.scriptClickUse);
    text(kSuccessApply, info.scriptSuccessApply);
    text(kBadUse, info.scriptBadUse);
    if (values[kUseTo])
        info.scriptUseTo = PersonageScript::ParseUseTo(*values[kUseTo], file, "UseTo", steps);
    const auto readSteps
        = [&](PersonageItemKey key, std::string_view name, std::vector<CItemScript>& to) {
              const std::vector<std::string_view>& read = list(key, name);
              // Each step is parsed straight into its place in the vector. Reserving first avoids
              // moving the earlier steps while the list grows.
              to.reserve(to.size() + read.size());
              for (const std::string_view step : read)
                  PersonageScript::ParseItemScriptStep(step, m_name, to.emplace_back());
          };
    readSteps(kChangeItemInfoAtUse, "ChangeItemInfoAtUse", info.useSteps);
    readSteps(kChangeItemInfoAtPick, "ChangeItemInfoAtPick", info.pickSteps);
    for (const std::string_view step : list(kChangeStateAtUse, "ChangeStateAtUse"))
        info.stateSteps.push_back(PersonageScript::ParseStateScriptStep(step, m_name));
    if (values[kCursorBigItem])
        info.cursorBigItem = SItemFullId(*values[kCursorBigItem]);
    // A missing key means false here and 0 for the scores below.
    info.hideCursorInRoom = values[kHideCursorInRoom] && ReadInt(*values[kHideCursorInRoom]) != 0;
    info.scoreOnPick = values[kAddScoreOnPick] ? ReadInt(*values[kAddScoreOnPick]) : 0;
    info.scoreOnApply = values[kAddScoreOnApplyItem] ? ReadInt(*values[kAddScoreOnApplyItem]) : 0;
}

// ---- reset

void CPersonage::Reset(bool regenerate)
{
    // With regenerate false the same task groups stay and just their progress is cleared, so a
    // replay asks for the same items. With true, the room lists are rebuilt first, and the loop
    // over rooms below then resets the new groups too.
    for (CFindItemsGroup& group : m_investigation.task)
        group.Reset();
    if (regenerate)
        for (auto& [room, info] : m_rooms)
            GenItemsListToFind(room, info);
    // Records created during play have empty script texts, so they are blanked here but remain in
    // the map.
    for (const auto& [room, item, info] : m_items) {
        info.useCount = 0;
        info.actionCount = 0;
        info.about = info.scriptAbout;
        info.clickUse = info.scriptClickUse;
        info.useTo = info.scriptUseTo;
        info.badUse = info.scriptBadUse;
        info.successApply = info.scriptSuccessApply;
    }
    for (auto& [room, info] : m_rooms) {
        info.visitCount = 0;
        info.firstEnter = info.scriptFirstEnter;
        info.enterToRoom = info.scriptEnterToRoom;
        info.roomTask = info.scriptRoomTask;
        for (CFindItemsGroup& group : info.roomTaskGroups)
            group.Reset();
        for (CFindItemsGroup& group : info.iSpyTask)
            group.Reset();
    }
    // Both are put back after the records: the inventory becomes empty, and the general texts
    // return to their initial set.
    m_inventory.Clear();
    m_texts = m_initialTexts;
}

// ---- save record

void CPersonage::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    // The order is focus, texts, items, rooms, investigation groups, and LoadSelf reads exactly
    // that. A change to one method needs the same change in the other and in the minimum record
    // sizes.
    WriteIdentity(out, m_focused);
    out.writeU32(static_cast<uint32_t>(m_texts.size()));
    for (const auto& [key, value] : m_texts) {
        out.writeString(key);
        out.writeString(value);
    }
    out.writeU32(static_cast<uint32_t>(m_items.size()));
    for (const auto& [room, item, info] : m_items) {
        // Written as item, then room, to match WriteIdentity, because LoadSelf takes the pair back
        // through ReadIdentity.
        out.writeString(item);
        out.writeString(room);
        info.SaveSelf(out);
    }
    out.writeU32(static_cast<uint32_t>(m_rooms.size()));
    for (const auto& [room, info] : m_rooms) {
        out.writeString(room);
        info.SaveSelf(out);
    }
    SaveGroupSequence(out, m_investigation.task);
}

void CPersonage::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    // Read into copies: records named in the payload are found or created, and nothing is applied
    // unless the whole payload reads.
    const SItemFullId focused = ReadIdentity(in);

    // Starts empty, so the saved texts replace the present ones completely. Items and rooms start
    // as copies instead, and those the save does not name keep their current state.
    TextMap texts;
    uint32_t count = in.readU32();
    if (PersonageCountFits(in, count, kMinTextEntry))
        for (uint32_t i = 0; i < count && !in.failed(); ++i) {
            // The key needs its own statement. In an assignment the right side is evaluated first,
            // so reading both in one expression would take the value for the key.
            std::string key = in.readString();
            texts[std::move(key)] = in.readString();
        }

    // The copy brings the script-side fields along, and the saved fields are then laid over them
    // record by record.
    ItemInfoMap items = m_items;
    count = in.readU32();
    if (PersonageCountFits(in, count, kMinItemRecord))
        for (uint32_t i = 0; i < count && !in.failed(); ++i) {
            const SItemFullId id = ReadIdentity(in);
            items[id].LoadSelf(in);
        }

    RoomInfoMap rooms = m_rooms;
    count = in.readU32();
    if (PersonageCountFits(in, count, kMinRoomRecord))
        for (uint32_t i = 0; i < count && !in.failed(); ++i) {
            const std::string room = in.readString();
            rooms[room].LoadSelf(in);
        }

    FindItemsGroups investigation = m_investigation.task;
    LoadGroupSequence(in, investigation);

    // One test covers all the reads above, since a failure stays set on the reader. Everything up
    // to here touched local copies only.
    if (in.failed()) {
        a_log("CPersonage::LoadSelf(). [%s] Damaged record, personage not loaded",
            m_name.c_str());
        return;
    }
    m_focused = focused;
    m_texts = std::move(texts);
    m_items = std::move(items);
    m_rooms = std::move(rooms);
    m_investigation.task = std::move(investigation);
}

// The inventory is an entity of its own, which is why SaveSelf does not write it.
void CPersonage::SaveChildren(SaveLoadSystem& system)
{
    system.SaveEntity(m_inventory);
}

void CPersonage::LoadChildren(SaveLoadSystem& system)
{
    system.LoadEntity(m_inventory);
}

// ---- room entry and room texts

CPersonage::CRoomInfo* CPersonage::FindRoomInfo(const std::string& room)
{
    // Does not create a record, unlike m_rooms[room]. The result is null for a room that neither a
    // script, a save nor play has named.
    const auto it = m_rooms.find(room);
    return it == m_rooms.end() ? nullptr : &it->second;
}

const CPersonage::CRoomInfo* CPersonage::GetRoomInfo(const std::string& room) const
{
    const auto it = m_rooms.find(room);
    return it == m_rooms.end() ? nullptr : &it->second;
}

// For callers that expect the room to be known: a miss is logged. GetRoomInfo is the quiet form,
// for rooms that may well have no record.
const CPersonage::CRoomInfo* CPersonage::GetRoomInfoConst(const std::string& room) const
{
    const CRoomInfo* info = GetRoomInfo(room);
    if (!info)
        a_log("%s(): Error, personage '%s', info for room '%s' not exist!",
            "CPersonage::GetRoomInfoConst", m_name.c_str(), room.c_str());
    return info;
}

void CPersonage::EnterToRoom(const std::string& room)
{
    if (room.empty()) {
        a_log("%s(). Error enter to empty room!", "CPersonage::EnterToRoom");
        return;
    }
    // The item part of the focus is left alone. The record below is created if the room has none,
    // so a room without a script still counts its visits.
    m_focused.room = room;
    CRoomInfo& info = m_rooms[room];
    // A visit count restored from a save may stand anywhere; it never wraps.
    if (info.visitCount < INT32_MAX)
        ++info.visitCount;
}

// Counts on EnterToRoom having run already: during the first visit the count is 1, not 0. An empty
// first phrase falls through to the usual one.
std::string CPersonage::GetEnterRoomPhrase() const
{
    const CRoomInfo* info = GetRoomInfoConst(m_focused.room);
    if (!info)
        return std::string();
    if (info->visitCount == 1 && !info->firstEnter.empty())
        return info->firstEnter;
    return info->enterToRoom;
}

// Not const, because asking about a room without a record creates an empty one.
std::string CPersonage::GetRoomTask()
{
    return m_rooms[m_focused.room].roomTask;
}

int32_t CPersonage::GetRoomVisitCount(const std::string& room) const
{
    const CRoomInfo* info = GetRoomInfoConst(room);
    return info ? info->visitCount : 0;
}

// A room without a record shows its I-Spy task by default.
bool CPersonage::IsISpyTaskRender(const std::string& room) const
{
    const CRoomInfo* info = GetRoomInfo(room);
    return info ? info->taskRender : true;
}

// The three texts go to the play-side copies, so Reset brings the script's wording back. A known
// type creates the room's record when needed, while an unknown type does nothing.
void CPersonage::ChangeRoomInfo(
    const std::string& room, const std::string& type, const std::string& value)
{
    if (type == "FirstEnter")
        m_rooms[room].firstEnter = value;
    else if (type == "EnterToRoom")
        m_rooms[room].enterToRoom = value;
    else if (type == "RoomTask")
        m_rooms[room].roomTask = value;
    else if (type == "ISpyTaskRender")
        m_rooms[room].taskRender = StrToIntSat(value.c_str()) != 0;
}

// ---- focused item and item queries

CPersonage::CItemInfo* CPersonage::FindItemInfo(const SItemFullId& id)
{
    return m_items.Find(id);
}

const CPersonage::CItemInfo* CPersonage::GetItemInfo(const SItemFullId& id) const
{
    return m_items.Find(id);
}

// Used when just the name is known, as for an applied item. If several rooms have an item of that
// name, the order of the map decides which record is taken.
const CPersonage::CItemInfo* CPersonage::FindFirstItemInfoNamed(const std::string& item) const
{
    for (const auto& [room, name, info] : m_items)
        if (name == item)
            return &info;
    return nullptr;
}

// The focus moves even when the result is false, which tells that the item has no record in the
// focused room.
bool CPersonage::SetFocusedItem(const std::string& item)
{
    m_focused.item = item;
    return GetItemInfo(m_focused) != nullptr;
}

bool CPersonage::IsItemUseful(const SItemFullId& id) const
{
    // This comes first, so an item used on itself is not useful in this sense, even when an I-Spy
    // group asks for it.
    if (IsUseToOneself(id))
        return false;
    const CItemInfo* info = GetItemInfo(id);
    if (info && !info->useTo.empty())
        return true;
    if (const CRoomInfo* room = GetRoomInfo(id.room))
        for (const CFindItemsGroup& group : room->iSpyTask)
            if (group.FindItem(id.item))
                return true;
    return false;
}

bool CPersonage::IsUseToOneself(const SItemFullId& id) const
{
    // "ONESELF" is a marker in place of a real target and is looked for in the first entry alone.
    const CItemInfo* info = GetItemInfo(id);
    return info && !info->useTo.empty() && info->useTo.front().item == "ONESELF";
}

bool CPersonage::IsUseToNone(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info && !info->useTo.empty() && info->useTo.front().item == "NONE";
}

// The item is known by name only, so the first record of that name decides, and the target has to
// be among its entries.
bool CPersonage::CanUseItemTo(const std::string& item, const SItemFullId& target) const
{
    const CItemInfo* info = FindFirstItemInfoNamed(item);
    return info && std::find(info->useTo.begin(), info->useTo.end(), target) != info->useTo.end();
}

// An id without a record gives 0 and leaves the map unchanged. The other const item queries work
// the same way, with an empty text, an empty id or false as their default.
uint32_t CPersonage::GetItemUseCount(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info ? info->useCount : 0;
}

uint32_t CPersonage::GetItemActionCount(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info ? info->actionCount : 0;
}

std::string CPersonage::GetClickUsePhrase(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info ? info->clickUse : std::string();
}

std::string CPersonage::GetSuccessApplyPhrase(const std::string& idText) const
{
    const CItemInfo* info = GetItemInfo(SItemFullId(idText));
    return info ? info->successApply : std::string();
}

std::string CPersonage::GetBadUsePhrase(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info ? info->badUse : std::string();
}

SItemFullId CPersonage::GetCursorBigItem(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info ? info->cursorBigItem : SItemFullId();
}

bool CPersonage::IsHideCursorInRoom(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info && info->hideCursorInRoom;
}

int32_t CPersonage::GetAddScoreOnPick(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info ? info->scoreOnPick : 0;
}

int32_t CPersonage::GetAddScoreOnApplyItem(const SItemFullId& id) const
{
    const CItemInfo* info = GetItemInfo(id);
    return info ? info->scoreOnApply : 0;
}

// More than a query: asking for the thought counts as a click, marks the tasks that want one, and
// raises the action count. Callers that merely want the text would advance the game. An item
// without a record gets one, with an empty text.
std::string CPersonage::GetThinkAboutItem(const SItemFullId& id)
{
    if (id.room.empty() || id.item.empty()) {
        a_log("%s(). Room or item parameter is empty!", "CPersonage::GetThinkAboutItem");
        return std::string();
    }
    SetItemClicked(id);
    CItemInfo& info = m_items[id];
    ++info.actionCount;
    return info.about;
}

// Keeps the same click bookkeeping as GetThinkAboutItem, but answers with the phrase for a wrong
// use.
std::string CPersonage::GetSayAtBadClickUseItem(const SItemFullId& id)
{
    if (id.room.empty() || id.item.empty()) {
        a_log("%s(). Room or item parameter is empty!", "CPersonage::GetSayAtBadClickUseItem");
        return std::string();
    }
    SetItemClicked(id);
    CItemInfo& info = m_items[id];
    ++info.actionCount;
    return info.badUse;
}

std::string CPersonage::GetThinkAboutFocusedItem()
{
    return GetThinkAboutItem(m_focused);
}

std::string CPersonage::GetClickUseForFocusedItem() const
{
    return GetClickUsePhrase(m_focused);
}

// ---- task progress

void CPersonage::SetItemPicked(const SItemFullId& id)
{
    // The investigation goes by item name whatever the room, so it is marked before the room is
    // even checked. An id without a room stops after this.
    MarkFirst(m_investigation.task, id.item, &CFindItemsGroup::SetPicked);
    if (id.room.empty())
        return;
    if (GetRoomInfoConst(id.room)) {
        // The check above logs an unknown room, and this lookup then gives write access. Both
        // search m_rooms, so the pointer cannot be null here.
        CRoomInfo& info = *FindRoomInfo(id.room);
        // A drawn I-Spy group exists as two separate copies, one in each list, so both must be
        // marked or they would disagree about the progress.
        MarkFirst(info.iSpyTask, id.item, &CFindItemsGroup::SetPicked);
        MarkFirst(info.roomTaskGroups, id.item, &CFindItemsGroup::SetPicked);
    }
}

void CPersonage::SetItemClicked(const SItemFullId& id)
{
    MarkFirst(m_investigation.task, id.item, &CFindItemsGroup::SetClicked);
    if (id.room.empty())
        return;
    // Uses the quiet lookup, so clicking in a room without a record logs nothing.
    if (CRoomInfo* info = FindRoomInfo(id.room)) {
        MarkFirst(info->iSpyTask, id.item, &CFindItemsGroup::SetClicked);
        MarkFirst(info->roomTaskGroups, id.item, &CFindItemsGroup::SetClicked);
    }
}

// Leaves the I-Spy list alone: its groups advance by picks and clicks, while room tasks and the
// investigation also follow uses.
void CPersonage::SetItemUsed(const SItemFullId& id)
{
    MarkFirst(m_investigation.task, id.item, &CFindItemsGroup::SetUsed);
    if (!id.room.empty() && GetRoomInfoConst(id.room))
        MarkFirst(FindRoomInfo(id.room)->roomTaskGroups, id.item, &CFindItemsGroup::SetUsed);
}

// Progress goes to the room in the id. For an applied item that is the room its record is filed
// under, which may differ from the focused one.
void CPersonage::SetItemApplied(const SItemFullId& id)
{
    MarkFirst(m_investigation.task, id.item, &CFindItemsGroup::SetApplied);
    if (!id.room.empty() && GetRoomInfoConst(id.room))
        MarkFirst(FindRoomInfo(id.room)->roomTaskGroups, id.item, &CFindItemsGroup::SetApplied);
}

// A room without a record counts as done, after a log line, so a caller cannot get stuck on it.
bool CPersonage::IsISpyTaskDone(const std::string& room) const
{
    const CRoomInfo* info = GetRoomInfoConst(room);
    return !info || AllDone(info->iSpyTask);
}

bool CPersonage::IsRoomTaskDone(const std::string& room) const
{
    const CRoomInfo* info = GetRoomInfoConst(room);
    return !info || AllDone(info->roomTaskGroups);
}

void CPersonage::ShowInvTask(const std::string& group, bool show, bool moveToEnd)
{
    FindItemsGroups& task = m_investigation.task;
    // From the last to the first, so a group moved to the end is not met again.
    for (size_t i = task.size(); i-- > 0;) {
        if (task[i].GetName() != group)
            continue;
        // Affects every group of this name, and moving several reverses them: from A1, B, A2,
        // showing A leaves A2 last, then moves A1 behind it, giving B, A2, A1. The rotation shifts
        // only positions from i on, so the indices still to be visited stay valid.
        task[i].SetVisible(show);
        if (show && moveToEnd)
            std::rotate(task.begin() + static_cast<std::ptrdiff_t>(i),
                task.begin() + static_cast<std::ptrdiff_t>(i) + 1, task.end());
    }
}

void CPersonage::ShowRoomTask(
    const std::string& room, const std::string& group, bool show, bool moveToEnd)
{
    if (!GetRoomInfoConst(room))
        return;
    FindItemsGroups& task = FindRoomInfo(room)->roomTaskGroups;
    for (size_t i = task.size(); i-- > 0;) {
        if (task[i].GetName() != group)
            continue;
        // Unlike ShowInvTask, this handles just the last group of the name and then returns.
        task[i].SetVisible(show);
        if (show && moveToEnd)
            std::rotate(task.begin() + static_cast<std::ptrdiff_t>(i),
                task.begin() + static_cast<std::ptrdiff_t>(i) + 1, task.end());
        return;
    }
}

// Sets the remaining count of the last group with this name directly, whatever its items still
// lack. False means no group has the name.
bool CPersonage::CompleteInvTask(const std::string& group)
{
    FindItemsGroups& task = m_investigation.task;
    for (auto it = task.rbegin(); it != task.rend(); ++it)
        if (it->GetName() == group) {
            it->SetRemaining(0);
            return true;
        }
    return false;
}

void CPersonage::GenItemsListToFind(const std::string& room, CRoomInfo& info)
{
    // The template stays unresolved, so a later regeneration starts again from the script and not
    // from the previous result.
    info.roomTaskGroups = info.taskTemplate;
    info.iSpyTask.clear();
    // A script or an event may name a room the case does not have: its names are never resolved
    // against another room, and there is no pool to draw from.
    CRoomsManager* rooms = m_owner ? m_owner->GetRoomsManager() : nullptr;
    CRoomBase* place = rooms ? rooms->GetRoom(room) : nullptr;
    // Leaves the room with its bare template groups and no I-Spy tasks.
    if (!place)
        return;

    const CSpyItemManager& items = place->GetItemManager();
    for (CFindItemsGroup& group : info.roomTaskGroups) {
        // Only a group with a name of its own and no items yet needs resolving; the others already
        // list what to find.
        if (group.GetOwnName().empty() || !group.GetItems().empty())
            continue;
        const std::string name = group.GetOwnName();
        // An item name wins over an I-Spy group of the same name. It gives a group of one item and
        // drops the group's own name, whereas an I-Spy group with three members gives three items
        // and keeps the name. A name that is neither stays without items and is logged.
        if (items.HasItem(name)) {
            group.AddItem(name, group.GetMask());
            group.SetName(std::string());
        } else if (const CSpyItemManager::ItemList* members = items.GetISpyGroupItems(name)) {
            for (const CSpyItem* item : *members)
                group.AddItem(item->GetName(), group.GetMask());
        } else {
            a_log("CPersonage::GenItemsListToFind(). Room '%s', task '%s' - not found required "
                  "item or ISpy group!",
                room.c_str(), name.c_str());
            a_log("CPersonage::GenItemsListToFind(). Not found ISpy group '%s' in room '%s'!",
                name.c_str(), room.c_str());
        }
    }

    // The cap keeps the cast from turning a large script count negative: 3000000000 becomes
    // INT32_MAX. The draw runs after the names are resolved, so drawn groups do not pass through
    // that loop.
    GenISpyTaskInRoom(
        room, static_cast<int32_t>(std::min<uint32_t>(info.iSpyCount, INT32_MAX)), true);
    // Comes last so that the drawn groups are mixed in with the scripted tasks.
    if (info.shuffleTasks)
        ShuffleGroups(info.roomTaskGroups);
}

// Moves up to count groups from the owner's pool for the room into this personage's lists. Taken
// groups are erased from the pool, so they cannot come up again before a refill.
void CPersonage::GenISpyTaskInRoom(const std::string& room, int32_t count, bool allowRefill)
{
    if (!GetRoomInfoConst(room))
        return;
    CRoomInfo& info = *FindRoomInfo(room);
    // Without a pool at the start there is nothing to draw, and the lists stay as they are.
    if (!m_owner || !m_owner->GetISpyPool(room))
        return;

    // Start level by a draw modulo the difficulty + 1.
    static constexpr uint32_t kStartLevel[kMaxDiffLevel + 1] = { 0, 1, 1, 2, 2, 2 };
    constexpr uint32_t kLevels = 3;
    FindItemsGroups drawn;
    bool refilled = false;
    // The index advances only after a successful draw, so a pass that refills the pool tries the
    // same slot again.
    for (int32_t i = 0; i < count;) {
        ISpyPool* pool = m_owner->GetISpyPool(room);
        if (!pool) {
            // A refill found nothing left to search for in the room.
            a_log("%s(). Room: %s. Warning, scarce ISpy items!", "CPersonage::GenISpyTaskInRoom",
                room.c_str());
            break;
        }
        const uint32_t difficulty = std::min(info.iSpyDiffLevel, kMaxDiffLevel);
        // At difficulty 2 the draw is 0, 1 or 2 and starts at level 0, 1 or 1. At difficulty 5,
        // three of the six draws start at level 2. Higher difficulty thus shifts the draws upwards
        // without ruling out level 0.
        uint32_t level = kStartLevel[static_cast<uint32_t>(a_rand()) % (difficulty + 1)];
        // The search goes down first, then up. Starting at level 2 with nothing left, it looks at
        // 2, 1, 0, 1, 2 and then reaches kLevels, which means the whole pool is empty.
        bool down = true;
        bool exhausted = false;
        // Looking a level up creates it empty, as saved pools show.
        while ((*pool)[level].empty()) {
            if (down) {
                if (level > 0)
                    --level;
                else
                    down = false;
            } else if (++level == kLevels) {
                exhausted = true;
                break;
            }
        }

        if (exhausted) {
            if (!allowRefill)
                break;
            // One refill per call is the limit. This ends the loop when the script asks for more
            // groups than the room can offer.
            if (refilled) {
                a_log("%s(). Room: %s. Warning, scarce ISpy items!",
                    "CPersonage::GenISpyTaskInRoom", room.c_str());
                break;
            }
            // The pool may be rebuilt elsewhere or be gone afterwards, so the pointer is fetched
            // again. If it is null, the next pass logs the shortage and stops.
            m_owner->BuildISpyPool(room);
            refilled = true;
            pool = m_owner->GetISpyPool(room);
            if (!pool)
                continue;
            // What this personage holds for the room, and what it drew just now, stays out.
            const auto takeOut = [pool](const CFindItemsGroup& held) {
                const std::string name = held.GetName();
                for (uint32_t l = 0; l < kLevels; ++l) {
                    // Looked up with find, so the check itself does not create empty levels.
                    const auto at = pool->find(l);
                    if (at == pool->end())
                        continue;
                    FindItemsGroups& groups = at->second;
                    const auto it = std::find_if(groups.begin(), groups.end(),
                        [&name](const CFindItemsGroup& group) { return group.GetName() == name; });
                    if (it != groups.end()) {
                        // One group per held name is removed, from the lowest level that has it.
                        // Erasing ends the use of the iterator, hence the immediate return.
                        groups.erase(it);
                        return;
                    }
                }
            };
            for (const CFindItemsGroup& held : info.iSpyTask)
                takeOut(held);
            // These are not in iSpyTask until the loop is over, so they need a pass of their own.
            for (const CFindItemsGroup& held : drawn)
                takeOut(held);
            continue;
        }

        FindItemsGroups& candidates = (*pool)[level];
        // The level search guarantees at least one candidate, so the modulo is not by zero. The
        // cast to an unsigned type keeps the index from being negative.
        const size_t j = static_cast<size_t>(a_rand()) % candidates.size();
        // Copied before the erase below destroys the original. The copy is then reset so that it
        // starts without progress.
        drawn.push_back(candidates[j]);
        drawn.back().Reset();
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(j));
        ++i;
    }

    // Only the new groups are shuffled; those the personage already had keep their places in
    // front.
    ShuffleGroups(drawn);
    info.iSpyTask.insert(info.iSpyTask.end(), drawn.begin(), drawn.end());
    info.roomTaskGroups.insert(info.roomTaskGroups.end(), drawn.begin(), drawn.end());
}

// ---- item use

void CPersonage::OnClickAtFocusedItem(const SItemFullId& id)
{
    if (!IsUseToOneself(id)) {
        a_log("CPersonage::OnClickAtFocusedItem(). [%s] No script allows use of item '%s'",
            m_name.c_str(), id.ToString().c_str());
        return;
    }
    // The check above is true only for an existing record, so this pointer cannot be null.
    CItemInfo& info = *FindItemInfo(id);
    ++info.useCount;
    ++info.actionCount;
    // A copy: the steps may change any record, this one included.
    const std::vector<CItemScript> steps = info.useSteps;
    // Tasks are marked before the steps run, while the room records are still as the player saw
    // them.
    SetItemUsed(id);
    SetItemClicked(id);
    ApplyItemScripts(steps);
}

void CPersonage::OnApplyItemToFocusedItem(const std::string& appliedItem)
{
    SItemFullId appliedId;
    const CItemInfo* applied = nullptr;
    // Takes the first record of that name, like FindFirstItemInfoNamed, but the room is needed
    // too, for the marks and counters below. Whether the item suits the target is a question for
    // CanUseItemTo and is not tested here.
    for (const auto& [room, item, info] : m_items)
        if (item == appliedItem) {
            appliedId = SItemFullId(room, item);
            applied = &info;
            break;
        }
    if (!applied) {
        a_log("CPersonage::OnApplyItemToFocusedItem(). [%s] No script allows use of item '%s' to "
              "'%s'",
            m_name.c_str(), appliedItem.c_str(), m_focused.item.c_str());
        return;
    }
    // From here on the found record is not touched through its pointer: the steps may add records
    // to the map. The list is copied, and the counters below look their records up afresh.
    const std::vector<CItemScript> steps = applied->useSteps;
    const SItemFullId focused = m_focused;
    SetItemUsed(focused);
    SetItemClicked(focused);
    SetItemApplied(appliedId);
    ApplyItemScripts(steps);
    // Applying a key to a door raises the door's use count and action count by one each, but only
    // the action count of the key. Counting after the steps also works if they have just created
    // the door's record.
    CItemInfo& target = m_items[focused];
    ++target.actionCount;
    ++target.useCount;
    ++m_items[appliedId].actionCount;
}

void CPersonage::OnPickFocusedItem()
{
    const SItemFullId focused = m_focused;
    SetItemPicked(focused);
    // An item without a script gets an empty record here, so its pick still counts for the tasks
    // and simply runs no steps.
    const std::vector<CItemScript> steps = m_items[focused].pickSteps;
    ApplyItemScripts(steps);
}

void CPersonage::ApplyItemScripts(const std::vector<CItemScript>& steps)
{
    for (const CItemScript& step : steps) {
        // A blank room or item means the focused one. The focus is that of the personage running
        // the script, even when the step is addressed to another.
        const SItemFullId id(step.target.room.empty() ? m_focused.room : step.target.room,
            step.target.item.empty() ? m_focused.item : step.target.item);
        // A step that names no personage changes this one's own records.
        if (step.personage.empty()) {
            ApplyScriptStep(id, step.type, step.value);
            continue;
        }
        bool reached = false;
        // A copy: a step never creates or removes personages, but the walk must not depend on it.
        const std::vector<CPersonage*> registry = Registry();
        // "ALL" includes this personage. Several personages sharing a name all receive the step.
        for (CPersonage* personage : registry)
            if (step.personage == "ALL" || personage->GetName() == step.personage) {
                personage->ApplyScriptStep(id, step.type, step.value);
                reached = true;
            }
        if (!reached)
            a_log("CPersonage::ApplyItemScripts(). [%s] Not found dest item '%s' for personage "
                  "'%s'",
                m_name.c_str(), step.target.item.c_str(), step.personage.c_str());
    }
}

void CPersonage::ApplyScriptStep(
    const SItemFullId& id, const std::string& type, const std::string& value)
{
    // The item name "ROOM" redirects the step to the room's record, so type is then read as a room
    // field.
    if (id.item == "ROOM") {
        ChangeRoomInfo(id.room, type, value);
        return;
    }
    if (id.item.find('?') != std::string::npos) {
        // Matches are collected before any change, so the walk over the map is over by the time
        // records are written. A pattern reaches existing records of that one room and creates
        // none, while the exact id below may create its record.
        std::vector<SItemFullId> matches;
        for (const auto& [room, item, info] : m_items)
            if (room == id.room && MatchesPattern(item, id.item))
                matches.emplace_back(room, item);
        for (const SItemFullId& match : matches)
            ChangeItemInfo(match, type, value);
        return;
    }
    ChangeItemInfo(id, type, value);
}

void CPersonage::ChangeItemInfo(
    const SItemFullId& id, const std::string& type, const std::string& value)
{
    // Writes the play-side fields, so the change lasts until the next Reset and is part of the
    // save. An unknown type is ignored without creating a record.
    if (type == "About")
        m_items[id].about = value;
    else if (type == "ClickUse")
        m_items[id].clickUse = value;
    else if (type == "BadUse")
        m_items[id].badUse = value;
    else if (type == "SuccessApply")
        m_items[id].successApply = value;
    else if (type == "UseTo") {
        CItemInfo& info = m_items[id];
        // The new value replaces the whole list by a single target. An empty value leaves no
        // targets, after which CanUseItemTo refuses the item everywhere.
        info.useTo.clear();
        if (!value.empty())
            info.useTo.emplace_back(value);
    }
}
