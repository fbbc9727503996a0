#include "Seekplay/Rooms/RoomsManager.h"

#include "Seekplay/Investigation.h"
#include "Seekplay/SItemFullId.h"
#include "Seekplay/SpyNames.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_options.h"
#include "kernel/a_stringlist.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

bool FolderExists(const std::string& folder)
{
    // Rooms may be packed: a kind folder shipped as an archive counts as well.
    if (const aFileServer* files = aFileServer::Get())
        return files->dirExists(folder, true);
    return file_dirExistsAnywhere(folder);
}

// Why the file cannot be opened; empty when it can. A missing file is a fault only when it is
// required: otherwise it counts as an empty one, and `missing` says so.
std::string OpenFault(const std::string& path, bool required, bool* missing = nullptr)
{
    if (file_canOpen(path))
        return std::string();
    const int error = file_openError(path);
    if (missing)
        *missing = error == ENOENT;
    if (error == ENOENT && !required)
        return std::string();
    return error != 0 ? std::strerror(error) : "it cannot be opened";
}

std::string LineFault(size_t line, const char* what)
{
    return "line " + std::to_string(line) + " is no line of " + what;
}

// Why a file a room may lack cannot be read: the open's reason, or the first line of its text
// that `firstFault` finds to be no line of `what` (0: none). Empty when it reads, or is missing.
template <class FirstFault>
std::string OptionalFileFault(const std::string& path, const char* what, FirstFault&& firstFault)
{
    bool missing = false;
    std::string fault = OpenFault(path, false, &missing);
    if (!fault.empty() || missing)
        return fault;
    const aFile file(path);
    const size_t line = firstFault(
        std::string_view(reinterpret_cast<const char*>(file.GetData()), file.GetSize()));
    return line != 0 ? LineFault(line, what) : std::string();
}

// An items or objects file.
std::string SettingsFileFault(const std::string& path)
{
    return OptionalFileFault(path, "a settings file", [&path](std::string_view text) {
        aOptionsFile::Views views;
        views.Parse(text, path);
        return views.GetFirstFaultLine();
    });
}

// The layout list. The reader passes over a line without braces, so such a line may be a note
// of the author's; what cannot be read is a line holding control bytes (the file is not text), or
// a file with lines none of which describes an object.
std::string LayoutListFault(const std::string& path)
{
    return OptionalFileFault(path, "a layout list", [](std::string_view text) {
        size_t faultLine = 0;
        size_t firstLine = 0;
        bool anObject = false;
        aStringList::ForEachLine(text.data(), text.size(), [&](std::string_view line) {
            if (faultLine != 0 || line.find_first_not_of(" \t") == std::string_view::npos)
                return;
            const size_t number = aStringList::LineNumberAt(text.data(), line.data());
            if (firstLine == 0)
                firstLine = number;
            for (const char c : line) {
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                    faultLine = number;
                    return;
                }
            }
            const size_t open = line.find('{');
            anObject = anObject
                || (open != std::string_view::npos
                    && line.find('}', open + 1) != std::string_view::npos);
        });
        return faultLine != 0 ? faultLine : (anObject ? 0 : firstLine);
    });
}

// Why the room.ini read from the path gives no room; empty when its class is known.
std::string RoomIniFault(const std::string& path, const aOptionsFile& roomIni,
    const std::string& classKey, bool registered)
{
    if (registered)
        return std::string();
    std::string fault = OpenFault(path, true);
    if (!fault.empty())
        return fault;
    if (roomIni.GetFirstFaultLine() != 0)
        return LineFault(roomIni.GetFirstFaultLine(), "a settings file");
    if (file_getSize(path) == 0)
        return "it is empty";
    if (classKey.empty())
        return "it names no room class ([Room] Class)";
    return "it names the room class '" + classKey + "', which the game does not have";
}

} // namespace

CRoomsManager::CRoomsManager() = default;
CRoomsManager::~CRoomsManager() = default;

void CRoomsManager::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    (void)in;
}

void CRoomsManager::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    (void)out;
}

void CRoomsManager::SaveChildren(SaveLoadSystem& system)
{
    for (const auto& [name, room] : m_rooms)
        system.SaveEntity(*room);
}

void CRoomsManager::LoadChildren(SaveLoadSystem& system)
{
    for (const auto& [name, room] : m_rooms)
        system.LoadEntity(*room);
}

void CRoomsManager::SetContext(CPersonagesManager* personages, CDialogsManager* dialogs)
{
    m_personages = personages;
    m_dialogs = dialogs;
}

bool CRoomsManager::AddRoom(const std::string& roomName, const std::string& investigationRoomFolder,
    CInvestigation* investigation)
{
    // Room names come from the case's list: one that could reach another folder is never joined
    // into a path.
    if (!StrIsOnePathComponent(roomName)) {
        a_log("CRoomsManager::AddRoom(). Bad room name '%s'", roomName.c_str());
        return false;
    }

    const char* kind = nullptr;
    std::string dataFolder;
    for (const char* candidate : kKindFolders) {
        dataFolder = std::string(SpyNames::kLocationsDataRoot) + candidate + roomName + "/";
        if (FolderExists(dataFolder)) {
            kind = candidate;
            break;
        }
    }
    if (!kind) {
        a_log("CRoomsManager::AddRoom(). Not found resources for room '%s'!", roomName.c_str());
        NoteFault(SpyNames::kLocationsDataRoot,
            "no folder of the room '" + roomName + "' is in it (Rooms/, CloseUps/, Puzzles/, "
                "InvDockets/ or Global/)");
        return false;
    }
    const std::string languageFolder
        = std::string(SpyNames::kLocationsLanguageRoot) + kind + roomName + "/";

    const std::string roomIniPath = dataFolder + SpyNames::kRoomIni;
    const aOptionsFile roomIni(roomIniPath);
    const std::string classKey = roomIni.GetString("Room", "Class");
    const bool registered = IsRegistered(classKey);
    std::shared_ptr<CRoomBase> room(registered ? Create(classKey) : nullptr);
    if (!room) {
        a_log("CRoomsManager::AddRoom(). Not find class '%s' for room '%s'", classKey.c_str(),
            roomName.c_str());
        std::string fault = RoomIniFault(roomIniPath, roomIni, classKey, registered);
        NoteFault(roomIniPath, fault.empty() ? "the room class '" + classKey + "' makes no room"
                                             : std::move(fault));
        return false;
    }

    room->Init(this, m_personages, m_dialogs);
    room->GetEventsManager().SetInvestigation(investigation);
    // A room stored under the name shares its resource group with the new one: it lets go of the
    // group's texts and images now, before the new room loads them, so that its release cannot
    // take away what the new room has just loaded.
    const auto stored = m_rooms.find(roomName);
    if (stored != m_rooms.end())
        stored->second->Unload();
    room->Create(roomName, investigation ? investigation->GetName() : std::string(), dataFolder,
        investigationRoomFolder, languageFolder, roomIni);
    m_rooms[roomName] = room;

    // The files the room's items are built from, read only once the case has loaded: a room
    // played without them would also be saved without them.
    const CRoomBase::Paths& paths = room->GetPaths();
    for (const std::string& path : { paths.dataFolder + SpyNames::kItemsIni,
             paths.invRoomFolder + SpyNames::kItemsExtIni, paths.objectsFile })
        NoteFault(path, SettingsFileFault(path));
    NoteFault(paths.layoutsFile, LayoutListFault(paths.layoutsFile));

    if (room->GetClassName() != classKey)
        a_log("Warning, class '%s' return difference names in methods GetClassStaticName() and "
              "GetClassName().",
            classKey.c_str());
    return true;
}

void CRoomsManager::NoteFault(const std::string& path, std::string reason)
{
    if (reason.empty() || m_fault)
        return;
    m_fault = DataFault { file_realPath(path), std::move(reason) };
}

std::optional<CRoomsManager::DataFault> CRoomsManager::TakeDataFault()
{
    return std::exchange(m_fault, std::nullopt);
}

bool CRoomsManager::AddRoom(std::shared_ptr<CRoomBase> room)
{
    if (!room)
        return false;
    const std::string name = room->GetName();
    return m_rooms.emplace(name, std::move(room)).second;
}

// The walks below go over a copy of the names, so a room's own steps may ask for another list.
// A list that starts with a line break answers an empty first line; it names no room.

const aStringList& CRoomsManager::LoadRoomList(const std::string& investigationFolder)
{
    const std::string path = investigationFolder + SpyNames::kRoomsList;
    if (path != m_loadedListPath) {
        m_roomList.Clear();
        m_roomList.LoadFromFile(path);
        m_loadedListPath = path;
    }
    return m_roomList;
}

void CRoomsManager::LoadInvestigation(CInvestigation& investigation)
{
    const aLoadPhase phase;
    m_saveName = "RoomsManager : " + investigation.GetName();
    const std::string& folder = investigation.GetFolder();
    const std::vector<std::string> names = LoadRoomList(folder).GetLines();
    for (const std::string& name : names)
        if (!name.empty())
            AddRoom(name, folder + name + "/", &investigation);
}

bool CRoomsManager::HasRoom(const std::string& name) const
{
    return m_rooms.count(name) != 0;
}

CRoomBase* CRoomsManager::GetRoom(const std::string& name) const
{
    if (m_lastFound && m_lastFound->first == name)
        return m_lastFound->second.get();
    const auto found = m_rooms.find(name);
    if (found == m_rooms.end()) {
        a_log("CRoomManager::GetRoom(). Cannot find room: %s", name.c_str());
        return nullptr;
    }
    m_lastFound = &*found;
    return found->second.get();
}

bool CRoomsManager::HasItem(const std::string& roomName, const std::string& itemName) const
{
    const auto found = m_rooms.find(roomName);
    return found != m_rooms.end() && found->second->GetItemManager().HasItem(itemName);
}

CSpyItem* CRoomsManager::GetItemInRoom(const std::string& roomName, const std::string& itemName) const
{
    CRoomBase* room = GetRoom(roomName);
    return room ? room->GetItem(itemName) : nullptr;
}

CSpyItem* CRoomsManager::FindItem(const std::string& fullId) const
{
    const SItemFullId id(fullId);
    return GetItemInRoom(id.room, id.item);
}

bool CRoomsManager::AfterLoadInitRoom(
    const std::string& roomName, CInvDockets* evidenceBox, CInvCards* cards)
{
    CRoomBase* room = GetRoom(roomName);
    if (!room)
        return false;
    room->AfterLoadInit(evidenceBox, cards);
    return true;
}

void CRoomsManager::AfterLoadInitRooms(
    const std::string& investigationFolder, CInvDockets* evidenceBox, CInvCards* cards)
{
    const aLoadPhase phase;
    const std::vector<std::string> names = LoadRoomList(investigationFolder).GetLines();
    for (const std::string& name : names)
        if (!name.empty())
            AfterLoadInitRoom(name, evidenceBox, cards);
}

void CRoomsManager::ResetRooms(const std::string& investigationFolder)
{
    const std::vector<std::string> names = LoadRoomList(investigationFolder).GetLines();
    for (const std::string& name : names)
        if (!name.empty())
            if (CRoomBase* room = GetRoom(name))
                room->Reset();
}

void CRoomsManager::RemoveRooms(const std::string& investigationFolder)
{
    const std::vector<std::string> names = LoadRoomList(investigationFolder).GetLines();
    for (const std::string& name : names)
        if (!name.empty()) {
            if (m_lastFound && m_lastFound->first == name)
                m_lastFound = nullptr;
            m_rooms.erase(name);
        }
}
