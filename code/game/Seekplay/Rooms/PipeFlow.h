// CPipeFlow: the pipe-flow puzzle (room key "PipeFlow"). A liquid runs from a start point through
// a network of pipes and must reach an end point; it spreads by itself at the room's speed, pixel
// by pixel (CPipeFlowItemStorage), and the player steers it by turning the valves at the junctions
// (CPipeLocks) before it gets there: a valve the liquid has reached no longer turns. Liquid that
// can go nowhere but against valves it has reached for five frames in a row is a failed run: the
// room says "DidntWork" and, once the message is closed, runs the liquid again from the start
// with the valves as the player set them but the first one closed upwards (the start valve). The
// end point reached, the room shows "SLUSH_ANIM" at once and "WINPUZZLE" 1.5 s later. The reset
// button starts everything afresh; the panel's Skip turns the valves named by `UnlockToSolve` and
// lets the liquid find its way, faster, seeding it wherever it stalls. The panel's Back hides in
// this room: it is left solved or skipped.
//
// Content: "N_START" and "N_END" (only their places), "#N_RESET_BUTTON_YELLOW" under
// "#N_RESET_BUTTON_RED" (the red one hides while the mouse is on it), "SLUSH_ANIM", "WINPUZZLE",
// the sections' items (CSlushItem) and the valves' (CPipeLock). room.ini [PuzzleData]: `FlowSpeed`
// (steps a second, read at every reset), `FlowSpeedSolving` (after Skip), `UnlockToSolve` (tokens
// "<lock>_<up|down|left|right>" separated by blanks); a speed that is 0, negative or not a number
// is logged and counts as 0. Texts: "Hint", "DidntWork". Sounds: "pipe_liquid_move",
// "pipe_valve_turn", "pipe_done", "pipe_corrupted".
//
// Record: the room's own, then u8 solving, u8 won, f32 the speed in use, u8 hint shown (flags 0 or
// 1, the speed finite and not negative), then the flow's record (CPipeFlowItemStorage) and the
// valves' (CPipeLocks), each only when the room has them. Refused whole when any part is not
// this room's.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aSoundBase;
class CPipeFlowItemStorage;
class CPipeLocks;

class CPipeFlow : public CRoomBase {
public:
    SPY_ROOM_CLASS("PipeFlow")

    // Seconds from the end point reached to the win item shown.
    static constexpr float kWinDelay = 1.5f;
    // Stalled frames in a row that fail a run.
    static constexpr uint8_t kStallFrames = 5;
    // The most steps one frame runs: a speed beyond it (or a long frame) drops the rest.
    static constexpr int32_t kMaxStepsPerFrame = 1000;

    CPipeFlow();
    ~CPipeFlow() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the Skip speed, the valves Skip opens, the sounds and a new flow.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the speed, the puzzle running and the liquid at its start with every valve
    // as the room's data sets it.
    void Reset() override;
    // The room's, then the panel's Back hidden.
    void Enter(CSpyItem* entryItem) override;
    // The win item's delay, the reset button's look, the restart after a failed run, the flow's
    // steps and the stall test; then the room's.
    int32_t Update(float dt, bool paused) override;
    // Unless won or solving: the reset button, or a valve the liquid has not reached; then the
    // room's.
    bool ClickAtFocusedItem() override;
    // Unless solving already: AutoSolve; then the room's.
    void Skip() override;
    // The text "Hint"; only the first hint in the room costs one.
    void ShowHint() override;
    // Neither solving nor won.
    bool IsHintAvailable() const override;

    // A new run from the start; keepValves leaves the valves as they are but closes the first
    // upwards, otherwise every valve is built afresh from the room's data.
    void RestartFlow(bool keepValves);
    // The liquid has arrived: the puzzle over, the win item due.
    void Win();
    // The valves named by UnlockToSolve opened, the liquid seeded there and run at the Skip
    // speed. Where no flow can reach the end point (no Skip speed, the end outside every
    // section or inside a closed valve) the room wins at once.
    void AutoSolve();

    CPipeFlowItemStorage* GetStorage() const { return m_storage.get(); }
    CPipeLocks* GetLocks() const { return m_locks.get(); }
    aVector2 GetEndPoint() const { return m_endPoint; }
    float GetStepAccumulator() const { return m_accumulator; }
    bool IsWon() const { return m_won; }
    bool IsSolving() const { return m_solving; }
    bool IsHintShown() const { return m_hintShown; }
    bool IsRestartPending() const { return m_restartPending; }
    const std::vector<std::string>& GetUnlockToSolve() const { return m_unlockToSolve; }
    float GetFlowSpeed() const { return m_flowSpeed; }
    float GetFlowSpeedSolving() const { return m_flowSpeedSolving; }
    float GetWinTimer() const { return m_winTimer; }
    // Consecutive stalled frames, one count for the whole program.
    static uint8_t GetStallCount();

private:
    void ReleaseItemRefs() override;
    void ReadUnlockToSolve();
    // The speed of the key in [PuzzleData]; 0 (logged) when it is 0, negative or not a number.
    float ReadSpeed(const char* key);
    bool MessageShown();
    void StopLiquidSound();
    // No flow can ever reach the end point once Skip has opened its valves.
    bool IsEndUnreachable() const;

    std::unique_ptr<CPipeFlowItemStorage> m_storage;
    aVector2 m_endPoint;
    float m_accumulator = 0.f;
    std::unique_ptr<CPipeLocks> m_locks;
    bool m_won = false;
    bool m_solving = false;
    bool m_hintShown = false;
    bool m_restartPending = false;
    std::vector<std::string> m_unlockToSolve;
    float m_flowSpeed = 0.f;
    float m_flowSpeedSolving = 0.f;
    float m_winTimer = 0.f;
    aSoundBase* m_liquidSound = nullptr;
    aSoundBase* m_valveSound = nullptr;
    aSoundBase* m_doneSound = nullptr;
    aSoundBase* m_corruptedSound = nullptr;
};
