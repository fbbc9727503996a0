// CLibraryFrontDesk: the library's front desk (room key "LibraryFrontDesk"), a scripted pause of
// the eighth case. Once the case's script shows "PAUSE_START", Veska waits at the desk: the sound
// "veska_wait" plays once, and when it has ended "PAUSE_END" shows, which the script waits for.
// The wait lasts as long as the sound, heard or not: it also counts the sound's length in the
// room's own time, so that a sound no device plays (or that ends before its time) does not end it
// at once. Without the sound the wait ends at once. The panel offers no Solve here (the frame of
// CPauseRoom).
//
// room_ext.ini: [SETUPINV] inv, the case's number (the pause works only in case 8).
//
// Record: the room's own, then u8 started, then the wait sound's state. The time waited is not
// in it: a load takes it from the saved sound's position, or waits the whole length again.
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
    float GetWaited() const { return m_waited; }

private:
    // The wait sound.
    void ReadSetup(bool found) override;
    void CheckPauseCase() override;
    void ResetOwn() override { m_waited = 0.f; }
    void UpdatePause(float dt) override;

    aSoundBase* m_waitSound = nullptr; // the room's or the global group's
    float m_waited = 0.f; // seconds of the room's unpaused time since the wait began
};
