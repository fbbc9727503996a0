// CRoomsManager: owns every room of the running game by name (byte-wise, case-sensitive), creates
// rooms through the room registry, finds rooms and their scene items for the rest of the game, and
// stores the rooms as its children in the game save. A room lives as long as any shared reference
// to it does.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"

#include <map>
#include <memory>
#include <string>

class CSpyItem;

class CRoomsManager : public aObjFactory<CRoomBase>, public SaveLoadEntity {
public:
    CRoomsManager();
    ~CRoomsManager() override;
    CRoomsManager(const CRoomsManager&) = delete;
    CRoomsManager& operator=(const CRoomsManager&) = delete;

    // The manager's own record is empty.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // Every room, in ascending order of name.
    void SaveChildren(SaveLoadSystem& system) override;
    void LoadChildren(SaveLoadSystem& system) override;

    // Keeps a room made elsewhere under its name; false (the map unchanged) when the room is null
    // or the name is taken.
    bool AddRoom(std::shared_ptr<CRoomBase> room);
    // The room, or null after logging "CRoomManager::GetRoom(). Cannot find room: %s".
    CRoomBase* GetRoom(const std::string& name) const;
    // Silent test.
    bool HasRoom(const std::string& name) const;
    // Whether the room exists and has an item of that name; silent.
    bool HasItem(const std::string& roomName, const std::string& itemName) const;
    // The item, or null (a missing room or item is logged by the lookups).
    CSpyItem* GetItemInRoom(const std::string& roomName, const std::string& itemName) const;

    const std::map<std::string, std::shared_ptr<CRoomBase>>& GetRooms() const { return m_rooms; }

private:
    std::map<std::string, std::shared_ptr<CRoomBase>> m_rooms;
};
