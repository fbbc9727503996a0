// CRoomsManager: owns every room of the running game by name (byte-wise, case-sensitive), creates
// rooms by the class key of their room.ini through the room registry, finds rooms and their scene
// items for the rest of the game, drives the steps that concern all rooms of a case (creation,
// after-load initialisation, reset, removal) and stores the rooms as its children in the game
// save. A room lives as long as any shared reference to it does.
//
// Two kinds of rooms live here: the global rooms (the travel map and the cards board), kept across
// cases, and the rooms named in the current case's "_rooms.list", removed when the case unloads.
// A room's data folder is "gamedata:_Locations/" + kind folder + room + "/", the first of the kind
// folders (Rooms/, CloseUps/, Puzzles/, InvDockets/, Global/) that exists, archives included.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"
#include "kernel/a_stringlist.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CDialogsManager;
class CInputSource;
class CInvCards;
class CInvDockets;
class CInvestigation;
class CPersonagesManager;
class CSpyItem;
struct SGameSettings;

class CRoomsManager : public aObjFactory<CRoomBase>, public SaveLoadEntity {
public:
    // Tried in this order.
    static constexpr std::array<const char*, 5> kKindFolders
        = {"Rooms/", "CloseUps/", "Puzzles/", "InvDockets/", "Global/"};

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

    // Handed to every room this manager creates (not owned).
    void SetContext(CPersonagesManager* personages, CDialogsManager* dialogs);
    // The input every room reads (not owned; null: rooms read no input).
    void SetInput(CInputSource* input) { m_input = input; }
    CInputSource* GetInput() const { return m_input; }
    // The game's settings rooms read (not owned; null: as without Game.ini, no internal language
    // and no ambience).
    void SetSettings(const SGameSettings* settings) { m_settings = settings; }
    const SGameSettings* GetSettings() const { return m_settings; }

    // Creates the room from its data folder by the class its room.ini names, initialises it,
    // gives its events the case (may be null) and creates it; a room of that name already stored
    // is unloaded before and replaced after. False, logged, when the name is no single path
    // component, no kind folder holds the room, or its class is not registered.
    bool AddRoom(const std::string& roomName, const std::string& investigationRoomFolder,
        CInvestigation* investigation);
    // Keeps a room made elsewhere under its name; false (the map unchanged) when the room is null
    // or the name is taken.
    bool AddRoom(std::shared_ptr<CRoomBase> room);

    // Names the record after the case and adds every room of its "_rooms.list", in file order; a
    // room that cannot be added is skipped (and kept as the data fault below).
    void LoadInvestigation(CInvestigation& investigation);

    // A file of the installed data that a room added here needs and that cannot be read: a room
    // folder or room.ini that is missing, a room.ini that cannot be read or names no known class,
    // or an items, objects or layout file that is there but cannot be read (a missing one is an
    // empty one). The room may have been built without it; the game must not be played or saved
    // over such data.
    struct DataFault {
        std::string file; // the real path
        std::string reason;
    };
    // The first fault since the last call, and forgets it; none when every room's files were
    // read.
    std::optional<DataFault> TakeDataFault();

    // Silent test.
    bool HasRoom(const std::string& name) const;
    // The room, or null after logging "CRoomManager::GetRoom(). Cannot find room: %s".
    CRoomBase* GetRoom(const std::string& name) const;
    // Whether the room exists and has an item of that name; silent.
    bool HasItem(const std::string& roomName, const std::string& itemName) const;
    // The item, or null (a missing room or item is logged by the lookups).
    CSpyItem* GetItemInRoom(const std::string& roomName, const std::string& itemName) const;
    // "room:item" split at the first colon (no colon: the room with the empty name).
    CSpyItem* FindItem(const std::string& fullId) const;

    // The room's AfterLoadInit; false (logged) when it is missing. Both rooms may be null.
    bool AfterLoadInitRoom(const std::string& roomName, CInvDockets* evidenceBox, CInvCards* cards);
    // For every room of the case folder's list: AfterLoadInit, Reset, or removal from the map
    // (not unloaded: a room still held elsewhere lives on). Rooms not stored are logged by the
    // first two and passed over by the third.
    void AfterLoadInitRooms(
        const std::string& investigationFolder, CInvDockets* evidenceBox, CInvCards* cards);
    void ResetRooms(const std::string& investigationFolder);
    void RemoveRooms(const std::string& investigationFolder);
    // Every room, the global ones included (the play controller's Unload).
    void RemoveAllRooms()
    {
        m_lastFound = nullptr;
        m_rooms.clear();
    }

    const std::map<std::string, std::shared_ptr<CRoomBase>>& GetRooms() const { return m_rooms; }

private:
    // The lines of the folder's "_rooms.list": read once per path, the held lines answered while
    // the same path is asked for again. A file that cannot be read gives no lines, and is not read
    // again either.
    const aStringList& LoadRoomList(const std::string& investigationFolder);
    // Keeps the fault unless an earlier one is kept: the first is the one to mend first.
    void NoteFault(const std::string& path, std::string reason);

    CPersonagesManager* m_personages = nullptr;
    CDialogsManager* m_dialogs = nullptr;
    CInputSource* m_input = nullptr;
    const SGameSettings* m_settings = nullptr;
    aStringList m_roomList;
    std::string m_loadedListPath;
    std::map<std::string, std::shared_ptr<CRoomBase>> m_rooms;
    std::optional<DataFault> m_fault;
    // The entry GetRoom found last: a room's items ask for their own room one after another. A
    // map entry stays where it is until erased, so only the erasures forget it.
    mutable const std::pair<const std::string, std::shared_ptr<CRoomBase>>* m_lastFound = nullptr;
};
