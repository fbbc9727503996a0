#include "Seekplay/Rooms/RoomsManager.h"

#include "util/a_log.h"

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

bool CRoomsManager::AddRoom(std::shared_ptr<CRoomBase> room)
{
    if (!room)
        return false;
    const std::string name = room->GetName();
    return m_rooms.emplace(name, std::move(room)).second;
}

CRoomBase* CRoomsManager::GetRoom(const std::string& name) const
{
    const auto found = m_rooms.find(name);
    if (found == m_rooms.end()) {
        a_log("CRoomManager::GetRoom(). Cannot find room: %s", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

bool CRoomsManager::HasRoom(const std::string& name) const
{
    return m_rooms.count(name) != 0;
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
