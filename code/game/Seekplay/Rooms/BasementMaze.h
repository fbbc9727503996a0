// CBasementMaze (room key "BasementMaze"): a walk through a dark basement. The heroine (cMazeWalker)
// walks cell by cell on a walk grid laid over the room picture: a click sends her along a
// straightened route to the clicked cell (a wall cell: its free neighbour nearest her), the arrow
// keys step her one cell (two keys: a diagonal). A light and its region follow her and turn with
// her; everything else is dark. Twelve rats run their recorded trajectories, vents blow steam on a
// random timer with a warning before, and a killer fades in beside her when she stands still for
// 4 s. Touched by a rat, the steam or the killer she is caught: after 2 s a note shows, and picking
// it puts her back at the start. A click on the lit alarm (or walking into it) wins: the room
// shows "PUZZLE_COMPLITE" at once, the light fades out, then the screen goes black, and the
// arrest picture shows until it is picked. A game continued from a save starts her out of
// danger: a capture under way is over and she is at the start, and the killer's wait begins anew.
//
// room.ini: [Path] MapSize "w h" (cells), CellSize (pixels), MapEditorRect (kept, unused);
// [Units] PersStartPos, PersRenderDelta, PersZoom, lightR, PersSpeed (10), PersVeskaAni (16
// animation item names, see cMazeWalker), EnableMouseClickMove, PersSound, MouseAni, MouseSpeed,
// MouseRenderDelta, MouseZoom, MousedSound; [Alpha] dark, light (1 each); [VentInfo] "1", "2", ...
// ("R": the vent faces right), minTimeBetween, maxTimeBetween (seconds). Files: "PathMap/
// dormhallway.map" (the walk grid) and "Curves/trajectory_<n>.data" (rat n's run).
// Items: the animation items, "LIGHT", "REGION", "ALARM", the rat MouseAni and "#H_EYES" (cloned
// for rats 1-11), vents "V1", "V2", ..., killers "#H_ANI10I".."#H_ANI13I", notes "#N_RATS",
// "#N_STEAM", "#N_KILLER", "#H_VESKA_STOP", "#H_KILLER_STOP", "#H_AREST", "PUZZLE_COMPLITE";
// particle systems "#h_par_right", "#h_par_left". Texts: "FIRST_ENTRY", "TURN_LIGHT", "WIN_MSG",
// "WIN_MSG2", "HINT0".."HINT2". Sounds: "basement_warning", "basement_steam",
// "basement_pers_caught", "basement_door_close", "basement_alarm".
//
// Record: the room's own, then u8 steam on, the fader, the walker, 12 rats, f32 caught timer, u8
// caught, hit by rats, hit by steam, caught by the killer, reserved, ended, light-off pending,
// second reserved, first entry; i32 hint counter; u8 rats active; f32 end fades 1 and 2; the
// killer item's reference; the fader again; u8 killer shown.
#pragma once

#include "Seekplay/Puzzles/ItemsFader.h"
#include "Seekplay/Puzzles/PathfindMap.h"
#include "Seekplay/Puzzles/Pathfinder.h"
#include "Seekplay/Rooms/MazeRat.h"
#include "Seekplay/Rooms/MazeWalker.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "gfx/a_curve.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CBasementMaze : public CRoomBase {
public:
    SPY_ROOM_CLASS("BasementMaze")

    static constexpr size_t kRatCount = 12;
    // Seconds: the caught freeze, the killer's fade-in and fade-out, the warning window.
    static constexpr float kCaughtSeconds = 2.f;
    static constexpr float kKillerFadeIn = 2.f;
    static constexpr float kKillerFadeOut = 0.2f;

    CBasementMaze();
    ~CBasementMaze() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the settings, the rats, the vents and the trajectories.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the maze as new: dark until "TURN_LIGHT", the walker at the start.
    void Reset() override;
    void Enter(CSpyItem* entryItem) override;
    void AfterSaveApplied() override;
    void Leave() override;
    int32_t Update(float dt, bool paused) override;
    void SetPosition(const aVector2& position, const aRect* rect) override;
    void PutPickedItemToInventory() override;
    void Skip() override;
    void ShowHint() override;
    bool IsHintAvailable() const override;
    // Clicks and arrow keys walk her, a click on the lit alarm wins; then the room's.
    void UpdateMouse(float dt) override;
    // The items without the light, the steam, the light over them, the eyes over the light.
    void RenderItems() override;
    void StopSounds() override;

    // The alarm reached (or Skip): the light turns away, the hazards stop, the end begins.
    void Win();
    bool RatsTouchWalker() const;
    bool WalkerInSteam() const;

    const cMazeWalker& GetWalker() const { return m_walker; }
    const std::array<cMazeRat, kRatCount>& GetRats() const { return m_rats; }
    const std::vector<cMazeVent>& GetVents() const { return m_vents; }
    const aPathfindMap& GetMap() const { return m_map; }
    const cItemsFader& GetFader() const { return m_fader; }
    bool HasMap() const { return m_hasMap; }
    bool IsEnded() const { return m_ended; }
    bool IsCaught() const { return m_caught; }
    bool IsSteamOn() const { return m_steamOn; }
    bool IsLightOffPending() const { return m_lightOffPending; }
    bool IsKillerShown() const { return m_killerShown; }
    CSpyItem* GetKiller() const { return m_killer; }
    float GetSteamCountdown() const { return m_steamCountdown; }
    float GetEndFade(int which) const { return which == 1 ? m_endFade1 : m_endFade2; }
    int32_t GetHintCounter() const { return m_hintCounter; }
    float GetDarkFactor() const { return m_alphaDark; }
    float GetLightFactor() const { return m_alphaLight; }
    bool IsHitByRats() const { return m_hitByRats; }
    bool IsHitBySteam() const { return m_hitBySteam; }
    bool IsCaughtByKiller() const { return m_caughtByKiller; }

private:
    void ReleaseItemRefs() override;
    void ReadSettings();
    // The light and its region turn about their middle, which the walker keeps on her.
    void PivotLight();
    void SetupRatsAndVents();
    void LoadTrajectories();
    void SetupMap();
    void LoadUnits();
    // The walker and the rats back to the start; also the retry.
    void ResetUnits();
    void Retry(CSpyItem* note);
    // A note of a capture out of the way, as its pick leaves it.
    void PutAwayNote(CSpyItem& note);
    // After a capture: back at the start, the rats restarted, the capture and the killer gone.
    void StartOver();
    void ForgetKiller();
    // A loaded game goes on with her out of danger: a capture under way is over, she at the
    // start; else the killer gone and her standing clock at 0. An ended one shows its win.
    void StartSafe();
    void DrawSteamCountdown();
    // The alarm reached: she stands facing down at the point, then the win.
    void WinAt(const aVector2& standAt);
    // The hit tests that let the mouse and the keys act: no message, talk, tip or blocking note.
    bool InputAllowed() const;
    bool ClickWalk(int32_t mx, int32_t my);
    void KeyWalk();
    bool FindRoute(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
    bool MessageShown() const;
    bool NoteShown(const char* name) const;
    // One of the three notes of a capture ("#N_RATS", "#N_STEAM", "#N_KILLER") is up.
    bool CaptureNoteShown() const;
    // Her feet on the alarm: the contact test of the key walk, also made as she walks.
    bool TouchesAlarm() const;
    void UpdateKiller();
    void UpdateSteam(float dt);
    void UpdateEnd(float dt);
    void PlayRatsLoop();
    void PauseRats(bool pause);
    void DrawLight(CSpyItem* item, float factor);

    // Settings.
    float m_cellSize = 0.f;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
    aRect m_mapEditorRect;
    float m_alphaDark = 1.f;
    float m_alphaLight = 1.f;
    bool m_clickMove = false;
    aVector2 m_startCell;
    std::string m_veskaAni;
    aVector2 m_ratRenderDelta;
    float m_ratZoom = 0.f;
    float m_ratSpeed = 0.f;
    int32_t m_minTimeBetween = 0;
    int32_t m_timeRange = 0;
    bool m_hasUnits = false;
    aSoundBase* m_ratsLoop = nullptr;
    aSoundBase* m_alarmSound = nullptr;
    std::vector<aCurve> m_trajectories;

    // The walk grid and its finder; without a map (no [Path], no size or cell size) she never
    // moves.
    aPathfindMap m_map;
    aPathfinder m_finder;
    aPathRoute m_route;
    bool m_hasMap = false;
    bool m_noMapLogged = false;

    cItemsFader m_fader;
    cMazeWalker m_walker;
    std::array<cMazeRat, kRatCount> m_rats;
    std::vector<cMazeVent> m_vents;

    // State.
    bool m_steamOn = false;
    float m_steamCountdown = 0.f;
    bool m_warningPlayed = false;
    float m_caughtTimer = 0.f;
    bool m_caught = false;
    bool m_hitByRats = false;
    bool m_hitBySteam = false;
    bool m_caughtByKiller = false;
    bool m_reserved = false;
    bool m_ended = false;
    bool m_lightOffPending = true;
    bool m_reserved2 = false;
    bool m_firstEntry = true;
    int32_t m_hintCounter = 0;
    bool m_ratsActive = false;
    float m_endFade1 = 0.f;
    float m_endFade2 = 0.f;
    CSpyItem* m_killer = nullptr;
    bool m_killerShown = false;
    // Loaded from a save and not yet entered: the danger it was saved in is still to be undone.
    bool m_safeStartPending = false;
};
