// CArchiveMaze: the model behind the library archives maze, a chain of archive rooms shown one at a
// time on the single screen of the puzzle room. Every maze room is drawn with the same scene items
// of the puzzle room (its doors "#N_RI_DOOR<c>" with their "_BKGND" backgrounds, the stairs
// "#N_RI_STEPS_LEFT" and "#N_RI_STEPS_RIGHT", foreground items); the maze knows which items each
// room shows, the correct route, how far along it the heroine has come, which room is displayed
// and where every door of the displayed room leads. The links are made anew whenever a room is
// shown: the correct door leads on along the route, the door of arrival leads back, and every
// other door leads to some other room, taken in turn, so that a player who strays walks through
// ever different rooms. CArchiveMazeRoom is one maze room.
//
// Door keys name a door of a maze room: room id × 16 + door number (doors 1 to 15, rooms from 1);
// 0 is no door.
//
// room_ext.ini: [Room1], [Room2], ... up to the first missing section: doors (every character c
// names the door "#N_RI_DOOR<c>" with its "_BKGND" item; a door without both items is left
// out), leftSteps, rightSteps (flags), foreGndItems (item names between blanks and tabs),
// enterSound (a sound of the room's group, else a global one). [PuzzleData] correctRoute: one
// digit per room, rooms 1, 2, ... in order, the 1-based index of the room's correct exit among its
// doors; blanks and tabs between them are skipped, 0 gives the room no route entry, and a digit
// beyond the room's doors is logged and gives none.
//
// Record (little-endian): i32 current room, i32 progress, i32 next room id, i32 link count L
// (both directions count), then L pairs of u32 door key and u32 linked key in ascending key
// order. Rooms and route come from the data files again.
//
// The puzzle room owns the maze and makes a new one on every reset; the maze keeps pointers to the
// room's items and sounds (owned by the room), valid until the room unloads.
#pragma once

#include "kernel/a_options.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class aByteReader;
class aByteWriter;
class aSoundBase;
class CRoomBase;
class CSpyItem;

class CArchiveMazeRoom {
public:
    // The room's items are looked up by Load; `room` and `ini` must outlive the maze room.
    CArchiveMazeRoom(CRoomBase& room, const aOptionsFile& ini, int32_t id);

    // Reads the section "Room<id>": doors, stairs, foreground items, enter sound. Items the
    // puzzle room lacks are left out without a word.
    void Load();

    // The number of every door, in the order of the doors text (the digits after "#N_RI_DOOR");
    // doors whose name gives no number, or 0, are left out.
    std::vector<int32_t> GetDoorNumbers() const;
    // Shows every door and its background, the stairs it has and its foreground items.
    void Show();
    // The enter sound, unless it plays already (once, no loop).
    void PlayEnterSound();

    int32_t GetId() const { return m_id; }
    bool HasLeftSteps() const { return m_leftSteps != nullptr; }
    bool HasRightSteps() const { return m_rightSteps != nullptr; }
    // Door item and its background item, in the order of the doors text.
    const std::vector<std::pair<CSpyItem*, CSpyItem*>>& GetDoors() const { return m_doors; }
    CSpyItem* GetLeftSteps() const { return m_leftSteps; }
    CSpyItem* GetRightSteps() const { return m_rightSteps; }
    const std::vector<CSpyItem*>& GetForegroundItems() const { return m_foreground; }
    aSoundBase* GetEnterSound() const { return m_enterSound; }

private:
    CRoomBase& m_room;
    const aOptionsFile& m_ini;
    int32_t m_id;
    std::vector<std::pair<CSpyItem*, CSpyItem*>> m_doors; // items of the puzzle room
    CSpyItem* m_leftSteps = nullptr;
    CSpyItem* m_rightSteps = nullptr;
    std::vector<CSpyItem*> m_foreground; // drawn in front of the walkers
    aSoundBase* m_enterSound = nullptr; // of the sound manager, or null
};

class CArchiveMaze {
public:
    // Item names.
    static constexpr const char* kDoorPrefix = "#N_RI_DOOR";
    static constexpr const char* kDoorBackground = "_BKGND";
    static constexpr const char* kLeftSteps = "#N_RI_STEPS_LEFT";
    static constexpr const char* kRightSteps = "#N_RI_STEPS_RIGHT";
    // Every item whose name holds this belongs to some maze room.
    static constexpr const char* kMazeItemMark = "_RI_";
    static constexpr const char* kPuzzleData = "PuzzleData";
    // Door numbers are the low four bits of a key.
    static constexpr uint32_t kDoorsPerRoom = 16;

    static uint32_t DoorKey(int32_t room, int32_t door)
    {
        return static_cast<uint32_t>(room) * kDoorsPerRoom + static_cast<uint32_t>(door);
    }
    static int32_t RoomOf(uint32_t key) { return static_cast<int32_t>(key / kDoorsPerRoom); }
    static int32_t DoorOf(uint32_t key) { return static_cast<int32_t>(key % kDoorsPerRoom); }
    // The first section of the name, or null.
    static const aOptionsFile::Section* FindSection(
        const aOptionsFile& ini, const std::string& name);

    // The maze state a record holds, read whole before any of it is applied.
    struct Record {
        int32_t currentRoom = 0;
        int32_t progress = -1;
        int32_t nextRoomId = 2;
        std::map<uint32_t, uint32_t> links;
    };

    // Builds the rooms and the route from the settings (room_ext.ini); both references must
    // outlive the maze.
    CArchiveMaze(CRoomBase& room, const aOptionsFile& ini);
    ~CArchiveMaze();
    CArchiveMaze(const CArchiveMaze&) = delete;
    CArchiveMaze& operator=(const CArchiveMaze&) = delete;

    // The rooms "Room1", "Room2", ... and the route, in place of those built before.
    void Build();
    // The maze room of the id, or null.
    CArchiveMazeRoom* FindRoom(int32_t id) const;

    // Makes the room the displayed one: progress moves on when it is the next route room, the
    // doors are linked anew (the arrival door back to the departure door of the room left, the
    // correct door on along the route, the others to other rooms), only its items show and its
    // enter sound plays. Doors are 0, 0 when the room is shown without a walk. A room the maze
    // lacks changes nothing (logged).
    void ShowRoom(int32_t roomId, int32_t departureDoor, int32_t arrivalDoor);

    // The route entry at progress, after it, and the last one; 0 when there is none.
    uint32_t GetRouteEntry() const;
    uint32_t GetNextRouteEntry() const;
    uint32_t GetLastRouteEntry() const;
    bool IsOnRoute(uint32_t key) const;
    // Where the door leads; 0 when it has no link.
    uint32_t GetLink(uint32_t key) const;
    // Drops the links of a and of a's former partner, then links a and b both ways.
    void SetLink(uint32_t a, uint32_t b);

    void Save(aByteWriter& out) const;
    // A record whose rooms, doors or indexes the maze does not have, whose links are not in
    // ascending key order, or that is cut, is refused: false, the reader failed, nothing read.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(Record&& record);
    // ReadRecord, then Apply when it read whole.
    bool Load(aByteReader& in);

    // The walkers and the puzzle room read and set these directly (a restart puts 0, -1, 2).
    int32_t GetCurrentRoom() const { return m_currentRoom; }
    void SetCurrentRoom(int32_t room) { m_currentRoom = room; }
    int32_t GetProgress() const { return m_progress; }
    void SetProgress(int32_t progress) { m_progress = progress; }
    int32_t GetNextRoomId() const { return m_nextRoomId; }
    void SetNextRoomId(int32_t id) { m_nextRoomId = id; }

    int32_t GetRoomCount() const { return static_cast<int32_t>(m_rooms.size()); }
    const std::vector<std::unique_ptr<CArchiveMazeRoom>>& GetRooms() const { return m_rooms; }
    // For room k at index k − 1 when every room has an entry: its correct exit's key.
    const std::vector<uint32_t>& GetRoute() const { return m_route; }
    const std::map<uint32_t, uint32_t>& GetLinks() const { return m_links; }
    CRoomBase& GetPuzzleRoom() const { return m_room; }
    const aOptionsFile& GetSettings() const { return m_ini; }

private:
    void BuildRooms();
    void ParseRoute();
    // The links of the room about to be shown (the current room is still the one left).
    void Relink(const CArchiveMazeRoom& shown, int32_t departureDoor, int32_t arrivalDoor);
    // The door a wrong (or the correct) door of the shown room leads to; 0 when no room has a
    // free door. Moves the next room id as it searches.
    uint32_t PickArrival(int32_t shownRoom, bool correctDoor);
    // The doors of the room that have no link and are not on the route.
    std::vector<uint32_t> FreeDoors(const CArchiveMazeRoom& room) const;
    // A room a wrong door may lead to: not the room left, not the one shown, not the next route
    // room.
    bool MayLeadTo(int32_t id, int32_t shownRoom) const;
    int32_t FollowingRoom(int32_t id) const;
    bool IsDoorOf(uint32_t key) const;

    CRoomBase& m_room;
    const aOptionsFile& m_ini;
    std::vector<std::unique_ptr<CArchiveMazeRoom>> m_rooms; // ids 1, 2, ... in order
    std::vector<uint32_t> m_route;
    int32_t m_currentRoom = 0;
    int32_t m_progress = -1; // index into the route of the furthest route room reached
    std::map<uint32_t, uint32_t> m_links; // of the displayed room's doors, both ways
    int32_t m_nextRoomId = 2;
};
