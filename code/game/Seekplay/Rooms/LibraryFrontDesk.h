// CLibraryFrontDesk: the library's front desk (room key "LibraryFrontDesk"), a scripted pause of
// the eighth case. Once the case's script shows "PAUSE_START", Veska waits at the desk: the sound
// "veska_wait" plays once, and when it has ended "PAUSE_END" shows, which the script waits for.
// Without the sound the wait ends at once. The panel offers no Solve here (the frame of
// CPauseRoom).
//
// room_ext.ini: [SETUPINV] inv, the case's number (the pause works only in case 8).
//
// Record: the room's own, then u8 started, then the wait sound's state.
#pragma once

#include "Seekplay/Rooms/PauseRoom.h"

#include <cstdint>

class CLibraryFrontDesk : public CPauseRoom {
public:
    SPY_ROOM_CLASS("LibraryFrontDesk")

    static constexpr int32_t kPauseCase = 8;

    // The panel offers no Solve.
    CLibraryFrontDesk();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

    aSoundBase* GetWaitSound() const { return m_waitSound; }

private:
    // The wait sound.
    void ReadSetup(bool found) override;
    void CheckPauseCase() override;
    void UpdatePause(float dt) override;

    aSoundBase* m_waitSound = nullptr; // the room's or the global group's
};
