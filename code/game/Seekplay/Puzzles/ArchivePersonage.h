// The walkers of the library archives maze: figures drawn by animation items of the puzzle room
// ("clips": items whose names hold "ANIM_" and the walker's suffix), which play queues of walk
// steps that the walk planner makes (ArchiveWalkPlanner.h). CArchivePersonage is their common
// base: position, facing, maze room, the queue, the clips' anchor points, the step sound and the
// fades every walker shows (a door leaf opening and closing, walking out of and in through a door,
// fading out and in on a teleporting move). CArchiveVeska is the heroine, who walks where the
// player clicks and leaves the maze through the last route room's correct door; CArchiveOrrin is
// her companion, who walks ahead along the route, waits unseen by the next correct door and comes
// to fetch her when she strays through two wrong rooms in a row.
//
// room.ini: [Teleportation] teleportDistance (pixels, 50); [VeskaAnimationPoint] and
// [OrrinAnimationPoint] anim1, anim2, ... "clip x y", where each clip's picture is pinned to the
// walker's position. room_ext.ini [PuzzleData]: speedVeska, speedOrrin (pixels a second), withOrrin
// (above 0: the heroine waits 4 s for her companion before she comes in). A speed of 0 or less is
// logged and its moves end at once; bad anchor points are logged and left out.
//
// Walker record (little-endian): f32 x, f32 y, i32 direction, f32 speed, i32 room id, u8 started,
// i32 step count and the steps (SArchiveWalkStep), u8 door fade started, u8 phase 1, u8 phase 2,
// f32 door fade total, f32 phase time, f32 door alpha, u8 door clip fade started, f32 door clip
// fade time, f32 alpha, two reserved bytes, i32 fading door, the door clip's name with its zero
// byte. The heroine appends two reserved f32 (0) and i32 last arrival door; the companion u8
// waiting, u8 fetched, i32 last seen room, i32 wrong rooms, f32 fetch timer, u8 reserved.
#pragma once

#include "Seekplay/Puzzles/ArchiveWalkPlanner.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <string>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class aSoundBase;
class CArchiveMaze;
class CArchivePersonage;
class CRoomBase;
class CSpyItem;

// What the puzzle room hears of its walkers.
class CArchivePersonageDelegate {
public:
    virtual ~CArchivePersonageDelegate() = default;
    // A blocking clip starts.
    virtual void OnAnimStart(const SArchiveWalkStep& step, CArchivePersonage& walker) = 0;
    // A blocking clip has played to its end.
    virtual void OnAnimEnd(const std::string& clip, CArchivePersonage& walker) = 0;
    // The walker went from one maze room into another.
    virtual void OnRoomChanged(int32_t oldRoom, int32_t newRoom, CArchivePersonage& walker) = 0;
};

// What the companion asks of the puzzle room.
class ILibraryArchives {
public:
    virtual ~ILibraryArchives() = default;
    // The maze exists and shows that room.
    virtual bool IsDisplayedRoom(int32_t roomId) const = 0;
    // The door the heroine last came in through; 0 without her.
    virtual int32_t GetLastArrivalDoor() const = 0;
};

class CArchivePersonage {
public:
    // Every clip's name holds this followed by its walker's suffix.
    static constexpr const char* kClipMark = "ANIM_";
    static constexpr const char* kHeroineSuffix = "VESKA";
    static constexpr const char* kCompanionSuffix = "ORRIN";
    // The door leaf is away for a second, vanishing and coming back in this much of it.
    static constexpr float kDoorFadeTime = 1.f;
    static constexpr float kDoorFadeEdge = 0.3f;
    // Walking out of (in through) a door fades the walker over this long.
    static constexpr float kDoorClipFadeTime = 1.f;

    // The fades' state (door leaf, door clip, walker), kept as the record holds it.
    struct Fades {
        bool doorFadeStarted = false;
        bool doorFadePhase1 = false;
        bool doorFadePhase2 = false;
        float doorFadeTotal = 0.f;
        float doorFadePhaseTime = 0.f;
        float doorAlpha = 0.f;
        bool doorClipFadeStarted = false;
        float doorClipFadeTime = 0.f;
        float alpha = 0.f;
        uint8_t reserved[2] = { 0, 0 };
        int32_t fadingDoor = 0;
        std::string doorClip;
    };

    // The whole record of a walker, read before any of it is applied; the fields of both kinds.
    struct Record {
        float x = 0.f;
        float y = 0.f;
        int32_t direction = SArchiveWalkStep::kLeft;
        float speed = 0.f;
        int32_t roomId = 0;
        bool started = false;
        ArchiveWalkQueue queue;
        Fades fades;
        // The heroine's.
        int32_t lastArrivalDoor = 0;
        // The companion's.
        bool waiting = false;
        bool fetched = false;
        int32_t lastSeenRoom = 0;
        int32_t wrongRooms = 0;
        float fetchTimer = 0.f;
        uint8_t companionReserved = 0;
    };

    // room.ini as `settings`; all four must outlive the walker.
    CArchivePersonage(CRoomBase& room, const aOptionsFile& settings,
        const CArchiveWalkPlanner& planner, CArchiveMaze& maze);
    virtual ~CArchivePersonage();
    CArchivePersonage(const CArchivePersonage&) = delete;
    CArchivePersonage& operator=(const CArchivePersonage&) = delete;

    // ---- In slot order.
    // The fades (door leaf, door clip, teleport); the kinds then play their queue.
    virtual void Update(float dt);
    // A click of the player on the item (null for none) at the mouse (screen pixels): whether the
    // walker took it. The base takes none.
    virtual bool OnClick(const CSpyItem* item, const aVector2& mouse);
    virtual void HideClips() { }
    virtual void StopStepSound();
    virtual void Save(aByteWriter& out) const;
    // False (the reader failed, nothing changed) when the record does not fit the maze and the
    // room.
    virtual bool ReadRecord(aByteReader& in, Record& record) const;
    virtual void Apply(const Record& record);

    // ReadRecord, then Apply when it read whole.
    bool Load(aByteReader& in);

    // ---- The clips.
    // Shows the clip (hiding the walker's other clips) when it is hidden; its alpha becomes the
    // walker's.
    void ShowClip(const std::string& clip, const std::string& suffix);
    // Hides every shown clip of the suffix; an empty suffix: of every walker.
    void HideAllClips(const std::string& suffix);
    // Pins the clip's anchor to the position (room coordinates).
    void PlaceClip(const std::string& clip, const aVector2& position);
    void PauseClip(const std::string& clip);
    bool IsClipPlaying(const std::string& clip) const;
    // The step's clip from its start frame, which is then cleared.
    void RestartClip(SArchiveWalkStep& step);
    // After a step went: the position and facing of the next one, or full alpha when none is left.
    void NextStep();
    // anim1, anim2, ... of the room.ini section, up to the first missing key.
    void LoadAnimationPoints(const std::string& section);

    aVector2 GetPosition() const { return m_position; }
    void SetPosition(const aVector2& position) { m_position = position; }
    int32_t GetDirection() const { return m_direction; }
    float GetSpeed() const { return m_speed; }
    int32_t GetRoomId() const { return m_roomId; }
    bool IsStarted() const { return m_started; }
    const ArchiveWalkQueue& GetQueue() const { return m_queue; }
    ArchiveWalkQueue& GetQueue() { return m_queue; }
    void SetDelegate(CArchivePersonageDelegate* delegate) { m_delegate = delegate; }
    const std::map<std::string, aVector2>& GetAnchors() const { return m_anchors; }
    int32_t GetFadingDoor() const { return m_fades.fadingDoor; }
    const std::string& GetDoorClip() const { return m_fades.doorClip; }
    float GetDoorAlpha() const { return m_fades.doorAlpha; }
    float GetAlpha() const { return m_fades.alpha; }
    float GetTeleportDistance() const { return m_teleportDistance; }
    aSoundBase* GetStepSound() const { return m_stepSound; }
    // The walker's maze room is the one shown.
    bool IsInDisplayedRoom() const;

protected:
    // The clip item, or null.
    CSpyItem* Clip(const std::string& name) const;
    // A speed of room_ext.ini [PuzzleData]: 0 when absent; no positive number is logged.
    float ReadSpeed(const aOptionsFile& roomExt, const char* key) const;
    // One frame of a move step: x toward its end; true when it got there (at once without a
    // positive speed).
    bool Advance(const SArchiveWalkStep& step, float dt);
    // The first step's blocking clip starts: the walker at its start and facing its way, the
    // delegate told, the door fades begun, the clip placed (shown when asked) and played anew.
    void StartBlockingStep(SArchiveWalkStep& step, const std::string& suffix, bool show);
    // The first step's blocking clip has played: the walker at its end, the step gone, the
    // delegate told, the next step taken up.
    void EndBlockingStep();
    // A frame of the first step, a move: its clip plays, x goes toward the end, the clip is placed
    // (shown when asked). Once there the walker faces the move's way, the clip stops and the next
    // step is taken up: true.
    bool MoveStep(float dt, const std::string& suffix, bool show);
    // A blocking step's door fades as it starts: in through a door, or out of one.
    void StartDoorFade(const SArchiveWalkStep& step, const std::string& suffix);
    void WriteBase(aByteWriter& out) const;
    bool ReadBase(aByteReader& in, Record& record) const;
    void ApplyBase(const Record& record);

    CRoomBase& m_room;
    const aOptionsFile& m_settings;
    CArchiveMaze& m_maze;
    const CArchiveWalkPlanner& m_planner;
    aVector2 m_position { -1.f, -1.f }; // room coordinates, feet on a line; set by the steps
    int32_t m_direction = SArchiveWalkStep::kLeft;
    float m_speed = 0.f;
    int32_t m_roomId = 0; // -1 once the heroine has left the maze
    bool m_started = false; // the first step's blocking clip was started
    ArchiveWalkQueue m_queue;
    std::map<std::string, aVector2> m_anchors;
    CArchivePersonageDelegate* m_delegate = nullptr; // not owned
    Fades m_fades;
    float m_teleportDistance = CArchiveWalkPlanner::kDefaultTeleportDistance;
    aSoundBase* m_stepSound = nullptr; // the sound manager's

private:
    void UpdateDoorFade(float dt);
    void UpdateDoorClipFade(float dt);
    void UpdateTeleportFade();
};

class CArchiveVeska : public CArchivePersonage {
public:
    static constexpr const char* kStandLeft = "STAY_LEFT_ANIM_VESKA";
    static constexpr const char* kStandRight = "STAY_RIGHT_ANIM_VESKA";
    static constexpr const char* kStepSound = "maze_steps_veska";
    // How long she waits for her companion before she comes in.
    static constexpr float kCompanionWait = 4.f;

    // Both files must outlive her (room.ini, room_ext.ini).
    CArchiveVeska(CRoomBase& room, const aOptionsFile& settings, const aOptionsFile& roomExt,
        const CArchiveWalkPlanner& planner, CArchiveMaze& maze);

    void Update(float dt) override;
    // A walk to the click (through the door clicked); ignored while she waits at the start.
    bool OnClick(const CSpyItem* item, const aVector2& mouse) override;
    void Save(aByteWriter& out) const override;
    bool ReadRecord(aByteReader& in, Record& record) const override;
    void Apply(const Record& record) override;

    bool HasCompanion() const { return m_withCompanion; }
    int32_t GetLastArrivalDoor() const { return m_lastArrivalDoor; }
    // Whether the next move starts at its own start point; one flag for every heroine.
    static bool IsNewStep() { return s_newStep; }
    static void SetNewStep(bool newStep) { s_newStep = newStep; }

private:
    std::string StandClip() const;
    // The stand clip at her position, shown (nowhere yet before she first came in).
    void Stand();
    void PlayStep(float dt);

    bool m_withCompanion = false;
    int32_t m_lastArrivalDoor = 0;
    static inline bool s_newStep = false;
};

class CArchiveOrrin : public CArchivePersonage {
public:
    static constexpr const char* kStepSound = "maze_steps_orrin";
    // Seconds before a fetch may start once the heroine is two wrong rooms astray.
    static constexpr float kFetchDelay = 1.f;
    // Where he waits, beside the door he will take.
    static constexpr float kWaitOffset = 50.f;

    // The files and the room interface must outlive him (room.ini, room_ext.ini).
    CArchiveOrrin(CRoomBase& room, const aOptionsFile& settings, const aOptionsFile& roomExt,
        const CArchiveWalkPlanner& planner, CArchiveMaze& maze, const ILibraryArchives* archives);

    void Update(float dt) override;
    void HideClips() override;
    void Save(aByteWriter& out) const override;
    bool ReadRecord(aByteReader& in, Record& record) const override;
    void Apply(const Record& record) override;

    // Standing: the move clip of his facing at his position, seen only in the shown room.
    void ShowIdle();
    // Walks to the door and through it; true when he does so in sight. Out of sight he waits
    // beside it instead (false).
    bool GoThroughDoor(const CSpyItem* door);
    // The detour that fetches the heroine back to the route; false (logged) when no door of hers
    // or of the route room can be taken.
    bool Fetch();

    bool IsWaiting() const { return m_waiting; }
    bool IsFetched() const { return m_fetched; }
    int32_t GetLastSeenRoom() const { return m_lastSeenRoom; }
    int32_t GetWrongRooms() const { return m_wrongRooms; }
    float GetFetchTimer() const { return m_fetchTimer; }
    // A fetch is under way; one flag for every companion.
    static bool IsFetchRunning() { return s_fetchRunning; }
    static void SetFetchRunning(bool running) { s_fetchRunning = running; }

private:
    void PlayStep(float dt);
    void WhenIdle();

    const ILibraryArchives* m_archives; // the puzzle room, not owned
    bool m_waiting = false;
    bool m_fetched = false;
    int32_t m_lastSeenRoom = 0;
    int32_t m_wrongRooms = 0;
    float m_fetchTimer = 0.f;
    uint8_t m_companionReserved = 0;
    static inline bool s_fetchRunning = false;
};
