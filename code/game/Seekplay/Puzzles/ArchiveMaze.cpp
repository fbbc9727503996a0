/*
 * Keeps the state of a maze whose rooms share one set of scene items and links their doors anew
 * for each room shown. Rooms are read from the settings first, then the route, because a route
 * digit is an index into the doors a room really got. Showing a room moves progress, rebuilds the
 * links, swaps the visible items and only then records the new current room. Route, links and
 * saved records use one packed door key, with 0 for none. A saved record is checked against the
 * built rooms and route before it replaces the state.
 */
#include "Seekplay/Puzzles/ArchiveMaze.h"

#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_string.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char* kRoomSection = "Room";
constexpr const char* kDoorsKey = "doors";
constexpr const char* kLeftStepsKey = "leftSteps";
constexpr const char* kRightStepsKey = "rightSteps";
constexpr const char* kForegroundKey = "foreGndItems";
constexpr const char* kEnterSoundKey = "enterSound";
constexpr const char* kRouteKey = "correctRoute";
// 16 - 1 = 15. A door 16 of room 1 would give key 32, which reads back as door 0 of room 2.
constexpr int32_t kArchiveMazeLastDoor = static_cast<int32_t>(CArchiveMaze::kDoorsPerRoom) - 1;

bool IsMazeBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string SectionName(int32_t id)
{
    return kRoomSection + std::to_string(id);
}

// A missing key counts as off, and so does a text that converts to 0.
bool ReadSwitch(const aOptionsFile::Section& section, const char* key)
{
    const std::string* value = section.Find(key);
    return value && StrToIntSat(value->c_str()) != 0;
}

} // namespace

// ---- One maze room ------------------------------------------------------------------------------

CArchiveMazeRoom::CArchiveMazeRoom(CRoomBase& room, const aOptionsFile& ini, int32_t id)
    : m_room(room)
    , m_ini(ini)
    , m_id(id)
{
}

void CArchiveMazeRoom::Load()
{
    // Emptied before the section is looked up, so that loading again doubles no doors and a
    // missing section leaves an empty room.
    m_doors.clear();
    m_foreground.clear();
    m_leftSteps = m_rightSteps = nullptr;
    m_enterSound = nullptr;
    const aOptionsFile::Section* section = CArchiveMaze::FindSection(m_ini, SectionName(m_id));
    if (!section)
        return;
    CSpyItemManager& items = m_room.GetItemManager();
    if (const std::string* doors = section->Find(kDoorsKey)) {
        std::string missing;
        // One character is one door: "12 3" asks for doors 1, 2 and 3, and "10" for doors 1 and 0,
        // not for door ten. A blank is looked up as well, but finding nothing for it is not
        // reported.
        for (const char c : *doors) {
            const std::string name = CArchiveMaze::kDoorPrefix + std::string(1, c);
            CSpyItem* door = items.FindItem(name);
            // A door is kept only together with its background, so Show can use both pointers
            // without a null check.
            CSpyItem* background
                = door ? items.FindItem(name + CArchiveMaze::kDoorBackground) : nullptr;
            if (background)
                m_doors.emplace_back(door, background);
            else if (!IsMazeBlank(c))
                missing += c;
        }
        if (!missing.empty())
            a_log("CArchiveMazeRoom: room '%s', [%s] doors '%s' name no door with its "
                  "background item: left out",
                m_room.GetName().c_str(), SectionName(m_id).c_str(), missing.c_str());
    }
    // The item is looked up only when the flag is on. A null pointer therefore means either
    // "switched off" or "no such item", and Show skips both alike.
    if (ReadSwitch(*section, kLeftStepsKey))
        m_leftSteps = items.FindItem(CArchiveMaze::kLeftSteps);
    if (ReadSwitch(*section, kRightStepsKey))
        m_rightSteps = items.FindItem(CArchiveMaze::kRightSteps);
    if (const std::string* foreground = section->Find(kForegroundKey)) {
        std::vector<std::string> names;
        StrSplit(*foreground, names, " \t");
        for (const std::string& name : names)
            if (CSpyItem* item = items.FindItem(name))
                m_foreground.push_back(item);
    }
    if (const std::string* sound = section->Find(kEnterSoundKey))
        m_enterSound = m_room.GetSound(*sound);
}

// This list, not m_doors, is what a correctRoute digit counts in. With doors "a25", all with their
// items, m_doors holds three pairs but the numbers are {2, 5}, so digit 2 means door 5.
std::vector<int32_t> CArchiveMazeRoom::GetDoorNumbers() const
{
    const std::string prefix = CArchiveMaze::kDoorPrefix;
    std::vector<int32_t> numbers;
    for (const auto& [door, background] : m_doors) {
        const std::string& name = door->GetName();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        int32_t number = 0;
        // Reading stops as soon as the number passes 15, so a long run of digits cannot overflow:
        // "127" goes 1, 12, 127 and is then dropped below.
        for (size_t i = prefix.size(); i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
            number = number * 10 + (name[i] - '0');
            // A number beyond the four bits of a door would name a door of another room.
            if (number > kArchiveMazeLastDoor)
                break;
        }
        // 0 comes from a name without digits or from door 0. Neither may pass, since door 0 stands
        // for "no door".
        if (number > 0 && number <= kArchiveMazeLastDoor)
            numbers.push_back(number);
    }
    return numbers;
}

// Only switches items on. ShowRoom hides the maze items beforehand, otherwise the doors of the
// room shown last would stay visible.
void CArchiveMazeRoom::Show()
{
    for (const auto& [door, background] : m_doors) {
        door->SetVisible(true);
        background->SetVisible(true);
    }
    for (CSpyItem* steps : { m_leftSteps, m_rightSteps })
        if (steps)
            steps->SetVisible(true);
    for (CSpyItem* item : m_foreground)
        item->SetVisible(true);
}

void CArchiveMazeRoom::PlayEnterSound()
{
    if (m_enterSound && !m_enterSound->IsPlaying())
        m_enterSound->Play(false, false);
}

// ---- The maze -----------------------------------------------------------------------------------

const aOptionsFile::Section* CArchiveMaze::FindSection(
    const aOptionsFile& ini, const std::string& name)
{
    for (const aOptionsFile::Section& section : ini.GetSections())
        if (section.name == name)
            return &section;
    return nullptr;
}

CArchiveMaze::CArchiveMaze(CRoomBase& room, const aOptionsFile& ini)
    : m_room(room)
    , m_ini(ini)
{
    Build();
}

CArchiveMaze::~CArchiveMaze() = default;

void CArchiveMaze::Build()
{
    // Only rooms and route are replaced here; links, progress and displayed room keep their
    // values.
    BuildRooms();
    ParseRoute();
}

void CArchiveMaze::BuildRooms()
{
    // Destroys the room objects, so pointers obtained from FindRoom do not survive a rebuild.
    m_rooms.clear();
    // Door keys keep the room in the bits above the door: no more rooms than those bits hold.
    constexpr int32_t kMostRooms = static_cast<int32_t>(UINT32_MAX / kDoorsPerRoom);
    // Numbering without gaps keeps room id = index + 1, which FindRoom relies on. With Room1,
    // Room2 and Room4 the maze has two rooms.
    for (int32_t id = 1; id < kMostRooms && FindSection(m_ini, SectionName(id)); ++id)
        m_rooms.push_back(std::make_unique<CArchiveMazeRoom>(m_room, m_ini, id));
    for (const auto& room : m_rooms)
        room->Load();
}

void CArchiveMaze::ParseRoute()
{
    m_route.clear();
    const aOptionsFile::Section* data = FindSection(m_ini, kPuzzleData);
    const std::string* route = data ? data->Find(kRouteKey) : nullptr;
    if (!route)
        return;
    size_t at = 0;
    // Rooms and digits advance together until either runs out. With three rooms "2 01" gives room
    // 1 its second door, room 2 nothing and room 3 its first door. The route then has two entries
    // and index 1 belongs to room 3, so the room must be taken from the key, not from the index.
    for (int32_t k = 1;; ++k) {
        const CArchiveMazeRoom* room = FindRoom(k);
        while (at < route->size() && IsMazeBlank((*route)[at]))
            ++at;
        if (!room || at >= route->size())
            break;
        const char c = (*route)[at++];
        // A character that is no digit counts as 0 too, but only a written '0' goes without a log
        // line.
        const int32_t v = c >= '0' && c <= '9' ? c - '0' : 0;
        const std::vector<int32_t> doors = room->GetDoorNumbers();
        // For room 2 with doors {2, 5, 7}, digit 3 picks door 7 and stores the key 2 * 16 + 7 =
        // 39.
        if (v != 0 && static_cast<size_t>(v) <= doors.size())
            m_route.push_back(DoorKey(k, doors[static_cast<size_t>(v) - 1]));
        else if (c != '0')
            a_log("CArchiveMaze: room '%s', correctRoute '%c' for maze room %d names none of its "
                  "%d doors: the room has no route entry",
                m_room.GetName().c_str(), c, k, static_cast<int>(doors.size()));
    }
}

CArchiveMazeRoom* CArchiveMaze::FindRoom(int32_t id) const
{
    // Also turns away 0, the current room before anything was shown, and -1, the room of a heroine
    // who has left.
    if (id < 1 || id > GetRoomCount())
        return nullptr;
    return m_rooms[static_cast<size_t>(id) - 1].get();
}

void CArchiveMaze::ShowRoom(int32_t roomId, int32_t departureDoor, int32_t arrivalDoor)
{
    CArchiveMazeRoom* shown = FindRoom(roomId);
    if (!shown) {
        a_log("CArchiveMaze::ShowRoom(). Room '%s' has no maze room %d: nothing changes",
            m_room.GetName().c_str(), roomId);
        return;
    }
    // The first room shown starts the route at entry 0, whichever room it is.
    if (m_progress == -1)
        m_progress = 0;
    // Progress moves by one entry at most and does not fall when she walks back to an earlier
    // route room. The sum is made in 64 bits so that the largest int32 progress cannot overflow.
    const int64_t next = int64_t(m_progress) + 1;
    if (next < int64_t(m_route.size()) && roomId == RoomOf(m_route[size_t(next)]))
        ++m_progress;
    // Must come after the progress step, since the correct door is judged by the new entry, and
    // before m_currentRoom changes, since Relink takes that as the room being left.
    Relink(*shown, departureDoor, arrivalDoor);
    // Hides by name, whichever room had shown the item. A foreground item therefore needs the mark
    // in its name, or it would stay visible in later rooms.
    for (const auto& item : m_room.GetItemManager().GetItems())
        if (item->GetName().find(kMazeItemMark) != std::string::npos)
            item->SetVisible(false);
    shown->Show();
    m_currentRoom = roomId;
    shown->PlayEnterSound();
}

void CArchiveMaze::Relink(const CArchiveMazeRoom& shown, int32_t departureDoor, int32_t arrivalDoor)
{
    m_links.clear();
    const int32_t id = shown.GetId();
    if (departureDoor != 0 && arrivalDoor != 0) {
        const uint32_t back = DoorKey(m_currentRoom, departureDoor);
        const uint32_t arrival = DoorKey(id, arrivalDoor);
        // Only doors the rooms have: a link to no door would make a record the maze refuses.
        const auto inRange = [](int32_t door) { return door >= 1 && door <= kArchiveMazeLastDoor; };
        // The range is tested before the keys, because a door number that is too large turns into
        // a valid key of another room: door 17 of room 1 gives 33, which is door 1 of room 2.
        if (inRange(departureDoor) && inRange(arrivalDoor) && IsDoorOf(back) && IsDoorOf(arrival)) {
            // Set before the loop below, which passes over linked doors. The arrival door thus
            // leads back even when it is also the correct exit.
            m_links[back] = arrival;
            m_links[arrival] = back;
        } else {
            a_log("CArchiveMaze: room '%s', no way back from door %d of maze room %d to door %d "
                  "of maze room %d: no such doors",
                m_room.GetName().c_str(), arrivalDoor, id, departureDoor, m_currentRoom);
        }
    }
    for (const int32_t door : shown.GetDoorNumbers()) {
        const uint32_t key = DoorKey(id, door);
        if (m_links.count(key))
            continue;
        // Without a next entry the last correct door is linked like a wrong one;
        // CArchiveVeska::PlayStep recognises it as the way out before using the link.
        const bool correct = key == GetRouteEntry() && GetNextRouteEntry() != 0;
        if (const uint32_t arrival = PickArrival(id, correct)) {
            m_links[key] = arrival;
            m_links[arrival] = key;
        } else {
            a_log("CArchiveMaze: room '%s', door %d of maze room %d leads nowhere: no room it may "
                  "lead to has a free door",
                m_room.GetName().c_str(), door, id);
        }
        // Moves on after each door, linked or not, so that neighbouring doors start their search
        // at different rooms.
        m_nextRoomId = FollowingRoom(m_nextRoomId);
    }
}

uint32_t CArchiveMaze::PickArrival(int32_t shownRoom, bool correctDoor)
{
    const auto draw = [](const std::vector<uint32_t>& doors) {
        return doors[static_cast<size_t>(a_rand()) % doors.size()];
    };
    if (correctDoor) {
        // The correct door leads on along the route, or nowhere.
        m_nextRoomId = RoomOf(GetNextRouteEntry());
        // The turn has moved to the route's next room as well: if that is room 4 of 6, the search
        // for the following door starts at room 5.
        const CArchiveMazeRoom* target = FindRoom(m_nextRoomId);
        const std::vector<uint32_t> doors = target ? FreeDoors(*target) : std::vector<uint32_t>();
        return doors.empty() ? 0 : draw(doors);
    }
    // Once round the rooms at the most: the first that may be led to and has a free door.
    for (int32_t tried = 0; tried < GetRoomCount(); ++tried) {
        // Steps to the next permitted room. With four rooms, 1 left, 2 shown and 3 next on the
        // route, a search from 2 ends at 4. The step limit ends the loop when no room is
        // permitted, and its one extra step allows for an id that starts out of range.
        for (int32_t step = 0; step <= GetRoomCount() && !MayLeadTo(m_nextRoomId, shownRoom);
             ++step)
            m_nextRoomId = FollowingRoom(m_nextRoomId);
        const CArchiveMazeRoom* target
            = MayLeadTo(m_nextRoomId, shownRoom) ? FindRoom(m_nextRoomId) : nullptr;
        if (!target)
            return 0;
        const std::vector<uint32_t> doors = FreeDoors(*target);
        if (!doors.empty())
            return draw(doors);
        m_nextRoomId = FollowingRoom(m_nextRoomId);
    }
    return 0;
}

// Route doors are held back: arriving through a room's correct exit would link that door backwards
// and close the way on.
std::vector<uint32_t> CArchiveMaze::FreeDoors(const CArchiveMazeRoom& room) const
{
    std::vector<uint32_t> doors;
    for (const int32_t door : room.GetDoorNumbers()) {
        const uint32_t key = DoorKey(room.GetId(), door);
        if (!m_links.count(key) && !IsOnRoute(key))
            doors.push_back(key);
    }
    return doors;
}

// The next route room is barred because entering it by a wrong door would still move progress on
// in ShowRoom.
bool CArchiveMaze::MayLeadTo(int32_t id, int32_t shownRoom) const
{
    const uint32_t next = GetNextRouteEntry();
    return FindRoom(id) && id != m_currentRoom && id != shownRoom
        && (next == 0 || id != RoomOf(next));
}

// Wraps round: of five rooms, 5 is followed by 1. An id outside the range also goes to 1.
int32_t CArchiveMaze::FollowingRoom(int32_t id) const
{
    return id < 1 || id >= GetRoomCount() ? 1 : id + 1;
}

// Key 0 decodes to room 0, which FindRoom does not have, so "no door" is refused here.
bool CArchiveMaze::IsDoorOf(uint32_t key) const
{
    const CArchiveMazeRoom* room = FindRoom(RoomOf(key));
    if (!room)
        return false;
    const std::vector<int32_t> doors = room->GetDoorNumbers();
    return std::find(doors.begin(), doors.end(), DoorOf(key)) != doors.end();
}

// ---- Route and links ----------------------------------------------------------------------------

uint32_t CArchiveMaze::GetRouteEntry() const
{
    // 0 cannot be mistaken for an entry: the smallest real key is room 1, door 1, which is 17.
    if (m_progress < 0 || size_t(m_progress) >= m_route.size())
        return 0;
    return m_route[size_t(m_progress)];
}

uint32_t CArchiveMaze::GetNextRouteEntry() const
{
    // Before the first room, progress -1 makes the next entry index 0, the start of the route.
    const int64_t next = int64_t(m_progress) + 1;
    if (next < 0 || next >= int64_t(m_route.size()))
        return 0;
    return m_route[size_t(next)];
}

uint32_t CArchiveMaze::GetLastRouteEntry() const
{
    return m_route.empty() ? 0 : m_route.back();
}

bool CArchiveMaze::IsOnRoute(uint32_t key) const
{
    return std::find(m_route.begin(), m_route.end(), key) != m_route.end();
}

uint32_t CArchiveMaze::GetLink(uint32_t key) const
{
    const auto link = m_links.find(key);
    return link == m_links.end() ? 0 : link->second;
}

void CArchiveMaze::SetLink(uint32_t a, uint32_t b)
{
    // Without this the former partner would still lead to a, while a leads elsewhere. The partner
    // is copied first because the erase ends the iterator.
    const auto former = m_links.find(a);
    if (former != m_links.end()) {
        const uint32_t partner = former->second;
        m_links.erase(former);
        m_links.erase(partner);
    }
    m_links[a] = b;
    m_links[b] = a;
}

// ---- Record -------------------------------------------------------------------------------------

void CArchiveMaze::Save(aByteWriter& out) const
{
    out.writeI32(m_currentRoom);
    out.writeI32(m_progress);
    out.writeI32(m_nextRoomId);
    out.writeI32(static_cast<int32_t>(m_links.size()));
    // The map runs in ascending key order, which ReadRecord demands. A two-way link takes two
    // pairs, 16 bytes.
    for (const auto& [key, linked] : m_links) {
        out.writeU32(key);
        out.writeU32(linked);
    }
}

bool CArchiveMaze::ReadRecord(aByteReader& in, Record& record) const
{
    const auto refuse = [&in] {
        in.fail();
        return false;
    };
    // Filled locally and moved out only at the end, so a refused record leaves the caller's one
    // untouched.
    Record read;
    read.currentRoom = in.readI32();
    read.progress = in.readI32();
    read.nextRoomId = in.readI32();
    size_t count = 0;
    if (!record_fields::ReadCount(in, 8, count))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t key = in.readU32();
        const uint32_t linked = in.readU32();
        // Strictly ascending keys also rule out duplicates, and they make the end of the map the
        // right hint for the insertion.
        if (in.failed() || !IsDoorOf(key) || !IsDoorOf(linked)
            || (!read.links.empty() && key <= read.links.rbegin()->first))
            return refuse();
        read.links.emplace_hint(read.links.end(), key, linked);
    }
    // Progress -1 only before the first room was shown; 0 may stand on an empty route.
    const int64_t lastIndex = std::max<int64_t>(0, int64_t(m_route.size()) - 1);
    // Room 0 is valid because a save may precede the first room. The next room id may be 2 even in
    // a maze of one room, as that is its starting value.
    const bool fits = (read.currentRoom == 0 || FindRoom(read.currentRoom)) && read.progress >= -1
        && read.progress <= lastIndex && read.nextRoomId >= 1
        && read.nextRoomId <= std::max<int32_t>(2, GetRoomCount());
    if (in.failed() || !fits)
        return refuse();
    record = std::move(read);
    return true;
}

// Sets the state only: no item is shown or hidden and no sound plays. The record must have passed
// ReadRecord of a maze with the same rooms and route.
void CArchiveMaze::Apply(Record&& record)
{
    m_currentRoom = record.currentRoom;
    m_progress = record.progress;
    m_nextRoomId = record.nextRoomId;
    m_links = std::move(record.links);
}

bool CArchiveMaze::Load(aByteReader& in)
{
    Record record;
    if (!ReadRecord(in, record))
        return false;
    Apply(std::move(record));
    return true;
}
