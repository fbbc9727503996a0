// CArchiveWalkPlanner: the paths of the walkers of the library archives maze. The walkers move only
// along the two horizontal walk lines of the displayed room, the top line and the bottom line,
// joined by stairs at the left and the right end. The planner turns a request (walk to a clicked
// point, go through a door, come in through a door, the companion's detour to fetch the heroine)
// into a queue of SArchiveWalkStep records: turns, moves, stair transitions, door exits, room
// changes and door entries, which the walkers play. The teleport rule then lets long walks and
// walks between the lines fade the walker out and in again instead of showing every step.
//
// Walk lines are the image items "#N_ROUTE_TOP" and "#N_ROUTE_BOTTOM" of the puzzle room, each a
// picture three pixels high whose opaque pixels tell its points: row 0 the door points (each
// belongs to the door whose bottom centre is nearest; the leftmost pixel of a door wins), row 1
// the line the walkers stand on (y = item y + 1), row 2 the two stair ends. A line whose picture
// is not three rows high is not used; columns beyond the picture are not read.
//
// room.ini [Teleportation]: maxMoveWithoutTeleport (pixels, 250), teleportDistance (pixels, 50);
// a value that is no positive number is logged and the default kept.
//
// Points are in room coordinates (screen position less the room position, divided by the room's
// scale). One planner serves both walkers; the puzzle room makes it anew on every reset, after the
// maze. It keeps no state once built: each plan replaces the queue handed to it.
//
// Step record (SArchiveWalkStep::Save, little-endian): f32 start x, start y, end x, end y; i32
// direction; i32 teleport phase; the clip name and its zero byte; u8 blocking; i32 start frame;
// i32 target room; i32 first door; i32 second door; f32 wait; u8 reserved.
#pragma once

#include "kernel/a_types.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class CArchiveMaze;
class CRoomBase;
class CSpyItem;

// One queued step of a walker; copied by value.
struct SArchiveWalkStep {
    static constexpr int32_t kLeft = 1;
    static constexpr int32_t kRight = 2;
    // Teleport phases: the walker fades out along the move, or fades in along it.
    static constexpr int32_t kNoTeleport = 0;
    static constexpr int32_t kFadeIn = 1;
    static constexpr int32_t kFadeOut = 2;

    float startX = -1.f; // room coordinates
    float startY = -1.f;
    float endX = -1.f; // equal to the start for steps in place
    float endY = -1.f;
    int32_t direction = kLeft; // the facing: kLeft or kRight
    int32_t teleportPhase = kNoTeleport;
    std::string clip; // the animation item that shows the step; empty for waits and room changes
    bool blocking = false; // the clip plays once to its end before the step ends
    int32_t startFrame = 0;
    int32_t targetRoom = 0; // not 0: a room change into this maze room
    int32_t firstDoor = 0; // room change: the door passed; come-from-door: the door come through
    int32_t secondDoor = 0; // room change: the door of arrival; out-to-door: the door gone out of
    float wait = 0.f; // seconds to stand still; not 0 makes a wait step
    uint8_t reserved = 0; // kept as read

    aVector2 Start() const { return { startX, startY }; }
    aVector2 End() const { return { endX, endY }; }
    void SetStart(const aVector2& point);
    void SetEnd(const aVector2& point);
    bool IsRoomChange() const { return targetRoom != 0; }
    bool IsWait() const { return wait != 0.f; }
    // A move along a line: its clip is a move clip.
    bool IsMove() const;
    // |start x − end x|.
    float Length() const;

    void Save(aByteWriter& out) const;
    // A whole step or nothing: a cut record, a float that is no number, a direction other than
    // kLeft and kRight, a teleport phase, flag, door (0 to 15), frame, room or wait out of range
    // fails the reader and leaves the step as it was. With a maze, a room change must name one
    // of its rooms.
    bool Load(aByteReader& in, const CArchiveMaze* maze = nullptr);
};

using ArchiveWalkQueue = std::deque<SArchiveWalkStep>;

class CArchiveWalkPlanner {
public:
    // Clip bases; a walker's clip is the base, "_" and its suffix ("VESKA", "ORRIN").
    static constexpr const char* kRotateLeftToRight = "ROTATE_LEFT_TO_RIGHT_ANIM";
    static constexpr const char* kRotateRightToLeft = "ROTATE_RIGHT_TO_LEFT_ANIM";
    static constexpr const char* kMoveLeft = "MAN_MOVE_LEFT_ANIM";
    static constexpr const char* kMoveRight = "MAN_MOVE_RIGHT_ANIM";
    static constexpr const char* kLeftToFace = "LEFT_TO_FACE_ANIM";
    static constexpr const char* kRightToFace = "RIGHT_TO_FACE_ANIM";
    static constexpr const char* kBackToLeft = "BACK_TO_LEFT_ANIM";
    static constexpr const char* kBackToRight = "BACK_TO_RIGHT_ANIM";
    static constexpr const char* kLeftToBack = "LEFT_TO_BACK_ANIM";
    static constexpr const char* kRightToBack = "RIGHT_TO_BACK_ANIM";
    static constexpr const char* kOutToDoor = "OUT_TO_DOOR_ANIM";
    static constexpr const char* kComeFromDoor = "COME_FROM_DOOR_ANIM";
    static constexpr const char* kFaceToLeft = "FACE_TO_LEFT_ANIM";
    static constexpr const char* kFaceToRight = "FACE_TO_RIGHT_ANIM";
    static constexpr const char* kCompanionSuffix = "ORRIN";
    // Items of the puzzle room.
    static constexpr const char* kTopLine = "#N_ROUTE_TOP";
    static constexpr const char* kBottomLine = "#N_ROUTE_BOTTOM";
    static constexpr const char* kTeleportation = "Teleportation";
    static constexpr int32_t kLineRows = 3;
    static constexpr float kDefaultMaxMove = 250.f; // pixels walked in full
    static constexpr float kDefaultTeleportDistance = 50.f; // pixels of each fade walk
    static constexpr float kCompanionWait = 2.f; // seconds the companion stands in the detour
    // A point nowhere: no line, no door.
    static constexpr float kNowhere = -1.f;

    // "<base>_<suffix>".
    static std::string ClipName(const char* base, const std::string& suffix);
    // kLeft when `to` lies left of `from`, kRight when right, 0 level.
    static int32_t DirectionTo(const aVector2& from, const aVector2& to);

    // With a room and a maze the walk lines are read and the planner is ready; without either it
    // plans nothing. All three must outlive the planner (room.ini as `settings`).
    CArchiveWalkPlanner(CRoomBase* room, const CArchiveMaze* maze, const aOptionsFile& settings);

    // The door points and stair ends of both lines, then the Teleportation settings.
    void ReadWalkLines();

    // The door (1, 2, ...) whose bottom centre is nearest the point; 0 when the room has none.
    int32_t NearestDoor(const aVector2& point) const;
    // For a door item with a point: its number, and its top-line point, else its bottom-line
    // point. A door without a point gives its number and (-1, -1); anything else 0 and (-1, -1).
    int32_t GetDoorPoint(const CSpyItem* item, aVector2& point) const;
    // The number and point of the door the key's door leads to; 0 and (-1, -1) without a link.
    int32_t GetDoorPointForKey(uint32_t key, aVector2& point) const;
    // The point on the line whose catch area holds it (the top line first), or (-1, -1).
    aVector2 ProjectOnWalkLine(const aVector2& point) const;
    bool IsOnTopLine(const aVector2& point) const;
    bool IsOnBottomLine(const aVector2& point) const;
    bool HasLeftSteps(int32_t roomId) const;
    bool HasRightSteps(int32_t roomId) const;

    // Empties the queue and plans the walk from `start` (a walker facing `facing`, in maze room
    // `roomId`) to the clicked door's point, or to the point of the lines nearest `target`; a
    // door is gone through when the walk reaches it. The teleport rule runs on the result.
    void PlanWalk(const CSpyItem* item, const aVector2& start, const aVector2& target,
        int32_t facing, int32_t roomId, const std::string& suffix, ArchiveWalkQueue& queue) const;
    // Appends coming in through the door and turning to face left, at the door's point.
    void PlanDoorEntry(int32_t door, const std::string& suffix, ArchiveWalkQueue& queue) const;
    // Empties the queue and plans the companion's detour: into room A through door a, a wait,
    // out through a, into room B through door b.
    void PlanCompanionDetour(
        int32_t roomA, int32_t doorA, int32_t roomB, int32_t doorB, ArchiveWalkQueue& queue) const;
    // A single long move is split into a fade-out part and a fade-in part; of several moves the
    // first fades out and the last fades in, and the steps between them are dropped.
    void ApplyTeleportRule(ArchiveWalkQueue& queue) const;

    bool IsReady() const { return m_ready; }
    float GetMaxMoveWithoutTeleport() const { return m_maxMove; }
    float GetTeleportDistance() const { return m_teleportDistance; }
    const std::map<int32_t, aVector2>& GetTopDoorPoints() const { return m_topDoors; }
    const std::map<int32_t, aVector2>& GetBottomDoorPoints() const { return m_bottomDoors; }
    // Stair ends; (-1, -1) while the line gave none.
    const aVector2& GetTopLeft() const { return m_topLeft; }
    const aVector2& GetTopRight() const { return m_topRight; }
    const aVector2& GetBottomLeft() const { return m_bottomLeft; }
    const aVector2& GetBottomRight() const { return m_bottomRight; }

private:
    struct LineEnds {
        aVector2* left;
        aVector2* right;
    };
    // One line's door points and stair ends from its picture; nothing for a missing line or one
    // whose picture is not three rows high.
    void ReadLine(const char* name, std::map<int32_t, aVector2>& doors, LineEnds ends);
    void ReadTeleportation();
    // The line item of the name, or null.
    CSpyItem* Line(const char* name) const;
    // The point on that line when its catch area holds the point.
    bool ProjectOn(const char* name, const aVector2& point, aVector2& projected) const;
    bool IsOnLine(const char* name, const aVector2& point) const;
    // The line change of PlanWalk (through the stairs of room `roomId`); nothing when neither
    // way is open.
    void PlanLineChange(const aVector2& start, const aVector2& target, const aVector2& clicked,
        int32_t facing, int32_t roomId, const std::string& suffix, ArchiveWalkQueue& queue) const;
    // The back turn, the door exit and, through a linked door, the room change and the entry.
    void PlanDoorExit(
        int32_t door, int32_t roomId, const std::string& suffix, ArchiveWalkQueue& queue) const;

    CRoomBase* m_room; // not owned
    const CArchiveMaze* m_maze; // not owned
    const aOptionsFile& m_settings; // the room's room.ini
    std::map<int32_t, aVector2> m_topDoors; // door number → point on the top line
    std::map<int32_t, aVector2> m_bottomDoors;
    aVector2 m_topLeft { kNowhere, kNowhere };
    aVector2 m_topRight { kNowhere, kNowhere };
    aVector2 m_bottomLeft { kNowhere, kNowhere };
    aVector2 m_bottomRight { kNowhere, kNowhere };
    float m_maxMove = kDefaultMaxMove;
    float m_teleportDistance = kDefaultTeleportDistance;
    bool m_ready = false;
};
