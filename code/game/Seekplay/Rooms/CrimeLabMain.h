// cCrimeLabMain: the crime lab's analysis screen (room key "CrimeLabMain"), the room
// "ForensicLabAnalysis" that the bottles puzzle (cCrimeLabButtles) mirrors its labels and
// descriptions into and starts once it is won. The monitor then shows "PROCESSING" growing by one
// dot per step, and after the last step "COMPLETE" with the results item; a click on the results
// shows the result on the win monitor with "SUBSTANCE_FOUND" and offers "CONTINUE_ON", whose click
// shows the win item and "WINPUZZLE": the room is complete. With target count k and target time t
// the analysis takes (k + 1) x t; it runs only while the room is the one played and not paused.
//
// Content: "MONITOR", "LAB_RESULTS_IN", "CONTINUE_ON", "SUBSTANCE_FOUND", "WINPUZZLE", the win
// monitor and the win item, and for every bottle N of the puzzle the items N and "T" + N.
// room_ext.ini [Progress]: `targetTime` (seconds per step, 0.5), `targetCount` (dot steps, 1),
// `winMonitor` (item), `winText` (text key), `winItem` (item, none when the room lacks it). Without
// [Progress] the room runs with 0.5 s and 1 step and has no win monitor, text or item (logged). A
// target time that is no finite number, or a negative count, falls back to its default (logged).
// Texts: "PROCESSING", "COMPLETE" and the win text.
//
// Record: the room's own, then f32 timer, i32 steps; refused whole when the timer is negative or
// not finite or the steps are negative. Item visibility and texts go with the items' records.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <string>

class cCrimeLabMain : public CRoomBase {
public:
    SPY_ROOM_CLASS("CrimeLabMain")

    static constexpr float kDefaultTargetTime = 0.5f;
    static constexpr int32_t kDefaultTargetCount = 1;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the monitor items and the [Progress] settings.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, timer and steps back to 0; then the bottles puzzle that mirrors into this room
    // writes its texts again, whichever of the two was reset first.
    void Reset() override;
    // The analysis steps while the room is played, not paused and not complete; then the room's.
    int32_t Update(float dt, bool paused) override;
    // A click on the results or on "continue" (never with an item on the cursor, which the room's
    // own handling takes); any other click is the room's.
    void UpdateMouse(float dt) override;

    // The monitor shows, with the processing text.
    void StartAnalysis();

    float GetTimer() const { return m_timer; }
    int32_t GetSteps() const { return m_steps; }
    float GetTargetTime() const { return m_targetTime; }
    int32_t GetTargetCount() const { return m_targetCount; }
    const std::string& GetWinTextKey() const { return m_winTextKey; }
    CSpyItem* GetWinMonitor() const { return m_winMonitor; }
    CSpyItem* GetWinItem() const { return m_winItem; }
    // "WINPUZZLE" shows.
    bool IsComplete() const;

private:
    void ReleaseItemRefs() override;
    // The room's text of the key.
    std::wstring RoomText(const std::string& key) const;
    // One step of the analysis clock.
    void Step(float dt);

    CSpyItem* m_monitor = nullptr;
    CSpyItem* m_winMonitor = nullptr;
    CSpyItem* m_results = nullptr;
    float m_timer = 0.f;
    int32_t m_steps = 0;
    float m_targetTime = kDefaultTargetTime;
    int32_t m_targetCount = kDefaultTargetCount;
    std::string m_winTextKey;
    CSpyItem* m_winItem = nullptr;
    CSpyItem* m_continue = nullptr;
};
