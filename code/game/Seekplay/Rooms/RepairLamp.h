// CRepairLamp: the close-up of the dark alley's broken street lamp (room key "RepairLamp"). The
// lamp flickers here too. The player opens the lamp's little door and clicks the lighter three
// times; each click plays the repair sound, makes the lamp flicker more often and shows a step
// marker ("STEP_3", then "STEP_2", then "STEP_1") that the alley consumes to shorten its own
// lamp's pauses. After the third click the lamp is fixed: its overlay turns transparent and, once
// the repair sound has ended, the room shows "WINPUZZLE" (the alley waits for
// "RepairLamp:WINPUZZLE"). The panel's Solve fixes the lamp at once.
//
// Items: "LIGHT", "LIGHT_1" (the flickering overlay with the door closed and open), "DOOR_CLOSE",
// "DOOR_OPEN", "PICK_DOOR_CLOSE", "PICK_DOOR_OPEN" (the door's looks and its clickable parts),
// "LIGHTER", "PICK_LIGHTER", "LIGHTER1".."LIGHTER3" (the lighter's hover look per step),
// "STEP_3".."STEP_1" (optional), "PICK_LIGHTER_1".."PICK_LIGHTER_3" and "WINPUZZLE" (shown at the
// end). Sounds (each optional; a missing one counts as not playing): "alley_light_flashing" (the
// lamp's), "alley_light_open", "alley_light_fix". room_ext.ini: FLATSETUP and FLAT (CFlickerLamp).
//
// Record: the room's own, then the lamp's record, the open and fix sounds' sound-state records,
// the light item's reference, u8 fixed, u8 win shown, i32 steps left (0..3), the lighter item's
// reference, i32 lighter number (1 or more). A reference that names no item of this room loads as
// none.
#pragma once

#include "Seekplay/Puzzles/FlickerLamp.h"
#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>

class aSoundBase;

class CRepairLamp : public CRoomBase {
public:
    SPY_ROOM_CLASS("RepairLamp")

    static constexpr int32_t kSteps = 3;
    // Seconds each repair step takes off every flicker pause.
    static constexpr float kShortenBy = 0.9f;

    CRepairLamp() = default;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the sounds and the lamp's settings.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the door closed and the three steps ahead; the lamp keeps its state.
    void Reset() override;
    // The flicker on the current overlay and the lighter's hover look, or, once fixed, the win
    // when the repair sound has ended; then the room's frame.
    int32_t Update(float dt, bool paused) override;
    void Skip() override;
    // Always at the lighter.
    void ShowHint() override;
    bool IsHintAvailable() const override { return !m_winShown && m_runningHints.empty(); }
    // The door opened or closed, or a lighter click; the rest is the room's.
    void UpdateMouse(float dt) override;

    bool IsFixed() const { return m_fixed; }
    bool IsWinShown() const { return m_winShown; }
    int32_t GetStepsLeft() const { return m_stepsLeft; }
    CSpyItem* GetLightItem() const { return m_light; }
    CSpyItem* GetLighterItem() const { return m_lighter; }
    CFlickerLamp& GetLamp() { return m_lamp; }

private:
    void ReleaseItemRefs() override;
    void ClickLighter();
    // The door: opened shows the lighter and lights LIGHT_1, closed lights LIGHT.
    void SetDoorOpen(bool open);
    // The item of this room by that name, shown or hidden, when there is one.
    void Show(const char* name, bool visible);
    void ShowWin();

    bool m_fixed = false;
    bool m_winShown = false;
    CFlickerLamp m_lamp;
    int32_t m_stepsLeft = kSteps;
    CSpyItem* m_light = nullptr;
    CSpyItem* m_lighter = nullptr;
    int32_t m_lighterNumber = 1;
    aSoundBase* m_openSound = nullptr;
    aSoundBase* m_fixSound = nullptr;
};
