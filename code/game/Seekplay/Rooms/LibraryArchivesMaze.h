// CLibraryArchivesMaze: the library archives maze (room key "LibraryArchivesMaze"): archive rooms
// shown one at a time (CArchiveMaze), through which the player leads the heroine (CArchiveVeska)
// by clicking points on the two walk lines and doors. Doors lead along a correct route or astray;
// the heroine must pass the route rooms in order and leave the last one through its correct door,
// which shows "WINPUZZLE". Two variants, by room_ext.ini [PuzzleData] withOrrin:
// - with the companion (CArchiveOrrin, the default): he walks ahead through the correct doors and
//   fetches her back after two wrong rooms (a tip above him while he waits); the first wrong room
//   gives a message and the wrong-way sound;
// - alone: a check item for every route room passed, the room's sound sets (CRoomSounds) and
//   messages in route rooms 4, 5, 6 and 10 (once she stands there; closed when she leaves), a tip
//   when she is back after one wrong room, and after two the lost tip and "#N_LOST", whose click
//   (or pick) starts the maze again from room 1.
// A message on screen does not hold the maze's clicks back. The panel's Solve completes the maze
// once.
//
// Items: the maze's ("#N_RI_DOOR<n>" with "_BKGND", the stairs, foreground items), the walk lines
// "#N_ROUTE_TOP" and "#N_ROUTE_BOTTOM", the walkers' clips, "#N_CHECKED<n>" (alone), "#N_LOST"
// (alone), "WINPUZZLE". Sounds: "maze_door_open", "maze_door_close", "maze_wrong_way", the walkers'
// steps and the sets' sounds. room_ext.ini: [PuzzleData] displayedRoomId (the room shown after a
// reset, 1), withOrrin, speedVeska, speedOrrin, correctRoute; [Room<n>]; [RoomSounds]. room.ini:
// [Teleportation], [VeskaAnimationPoint], [OrrinAnimationPoint]. Texts: "lostWithOrrin",
// "Orrinhint", "backToRightRoom", "lostWithoutOrrin", "Room4Msg", "Room5Msg", "Room6Msg1",
// "Room6Msg2", "Room10Msg"; a missing one is left out.
//
// Record: the room's own, then i32 start room, u8 solved, i32 wrong rooms, u8 reserved, u8 lost,
// f32 message timer, u8 message shown, u8 second message shown, i32 fade count and each fading
// item's name with its zero byte; the maze's record; the heroine's; the companion's (with him);
// the room sounds' (alone). The walkers and sets are those the last reset made.
#pragma once

#include "Seekplay/Puzzles/ArchiveMaze.h"
#include "Seekplay/Puzzles/ArchivePersonage.h"
#include "Seekplay/Puzzles/ArchiveWalkPlanner.h"
#include "Seekplay/Puzzles/RoomSoundSet.h"
#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aSoundBase;

class CLibraryArchivesMaze : public CRoomBase,
                             public ILibraryArchives,
                             public CArchivePersonageDelegate {
public:
    SPY_ROOM_CLASS("LibraryArchivesMaze")

    static constexpr const char* kLostItem = "#N_LOST";
    static constexpr const char* kCheckedPrefix = "#N_CHECKED";
    // Seconds in a route room before its message may show.
    static constexpr float kMessageDelay = 4.f;
    // Check items fade in by this much alpha a second.
    static constexpr float kCheckFadeRate = 0.5f;
    // Tips stand this far above the heroine and the companion.
    static constexpr float kHeroineTipHeight = 110.f;
    static constexpr float kCompanionTipHeight = 130.f;

    CLibraryArchivesMaze();
    ~CLibraryArchivesMaze() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then [PuzzleData] displayedRoomId and withOrrin and the three sounds.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then a new maze showing the start room, a new planner, heroine and companion
    // (or room sounds alone); Solve offered.
    void Reset() override;
    // The room's frame, then the click, the walkers and the variant's messages and tips.
    int32_t Update(float dt, bool paused) override;
    // "#N_LOST" starts the maze again; any other item is the room's.
    void PutPickedItemToInventory() override;
    // The room's; the maze completes once.
    void Skip() override;
    bool IsHintAvailable() const override { return false; }
    // Every click is the room's own (in Update).
    void UpdateMouse(float dt) override { (void)dt; }

    // ILibraryArchives
    bool IsDisplayedRoom(int32_t roomId) const override;
    int32_t GetLastArrivalDoor() const override;

    // CArchivePersonageDelegate: the door sounds of walkers in the shown room.
    void OnAnimStart(const SArchiveWalkStep& step, CArchivePersonage& walker) override;
    void OnAnimEnd(const std::string& clip, CArchivePersonage& walker) override;
    void OnRoomChanged(int32_t oldRoom, int32_t newRoom, CArchivePersonage& walker) override;

    // The first shown door whose rectangle holds the point (screen pixels), or null.
    CSpyItem* FindDoorAt(const aVector2& point);
    // Every hidden check item shown at full alpha.
    void ShowCheckItems();
    // Every door leaf whole again.
    void RestoreDoors();
    // The three door sounds, both walkers' steps and every sound set stop.
    void StopAllSounds();

    const CArchiveMaze* GetMaze() const { return m_maze.get(); }
    CArchiveMaze* GetMaze() { return m_maze.get(); }
    const CArchiveWalkPlanner* GetPlanner() const { return m_planner.get(); }
    CArchiveVeska* GetHeroine() const { return m_heroine.get(); }
    CArchiveOrrin* GetCompanion() const { return m_companion.get(); }
    CRoomSounds* GetRoomSounds() const { return m_roomSounds.get(); }
    int32_t GetStartRoom() const { return m_startRoom; }
    bool HasCompanion() const { return m_withCompanion; }
    bool IsSolved() const { return m_solved; }
    bool IsLost() const { return m_lost; }
    int32_t GetWrongRooms() const { return m_wrongRooms; }
    int32_t GetLastSeenRoom() const { return m_lastSeenRoom; }
    float GetMessageTimer() const { return m_messageTimer; }
    bool IsMessageShown() const { return m_messageShown; }
    bool IsSecondMessageShown() const { return m_secondMessageShown; }
    const std::vector<CSpyItem*>& GetFadeList() const { return m_fadeList; }
    aSoundBase* GetDoorOpen() const { return m_doorOpen; }
    aSoundBase* GetDoorClose() const { return m_doorClose; }
    aSoundBase* GetWrongWay() const { return m_wrongWay; }
    // Shared by every room of the class, as the tip and the lost message are the game's.
    static bool IsTipShown() { return s_tipShown; }
    static bool IsLostMessageShown() { return s_lostMessageShown; }
    static int32_t GetLostMessageRoom() { return s_lostMessageRoom; }

private:
    void ReleaseItemRefs() override;
    // The maze and its walkers, dropped in the order they lean on each other.
    void DropMaze();
    void UpdateClick();
    void UpdateWithCompanion(float dt);
    void UpdateAlone(float dt);
    // Solved: the check items (alone), silence, "WINPUZZLE", Solve no longer offered.
    void Win();
    // Back to room 1 after the player was lost: "#N_LOST" hidden, the checks gone, a new heroine.
    void Restart();
    // The text of the key in the room's texts, or null.
    const std::wstring* Text(const std::string& key) const;
    // The message of the key, when the room's texts have it.
    void Message(const std::string& key);
    // A route room's message still on screen is closed once another room shows.
    void CloseRouteRoomMessage();
    // The tip of the key above the walker.
    void ShowTip(const std::string& key, const CArchivePersonage& walker, float height);
    void HideTip();
    bool TipBalloonShown() const;
    // Stops the sound when it plays and plays it once.
    static void Replay(aSoundBase* sound);

    std::unique_ptr<CArchiveMaze> m_maze;
    std::unique_ptr<CArchiveWalkPlanner> m_planner;
    std::unique_ptr<CRoomSounds> m_roomSounds;
    std::unique_ptr<CArchiveVeska> m_heroine;
    std::unique_ptr<CArchiveOrrin> m_companion;
    int32_t m_startRoom = 0;
    bool m_withCompanion = true;
    bool m_solved = false;
    bool m_reserved = false; // saved, never set
    bool m_lost = false;
    std::vector<CSpyItem*> m_fadeList;
    int32_t m_wrongRooms = 0;
    int32_t m_lastSeenRoom = 0;
    float m_messageTimer = 0.f;
    bool m_messageShown = false;
    bool m_secondMessageShown = false;
    aSoundBase* m_doorOpen = nullptr; // the sound manager's
    aSoundBase* m_doorClose = nullptr;
    aSoundBase* m_wrongWay = nullptr;

    static inline bool s_tipShown = false;
    static inline bool s_lostMessageShown = false;
    static inline int32_t s_lostMessageRoom = 0;
};
