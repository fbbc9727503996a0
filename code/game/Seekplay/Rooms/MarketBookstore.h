// CMarketBookstore: the bookstore on the market (room key "MarketBookstore"), a scripted pause of
// the fourth case. Once the case's script shows "PAUSE_START", Veska waits the configured time;
// then "PAUSE_END" shows, which the script waits for, and PAUSE_START hides. The panel offers no
// Solve here (the frame of CPauseRoom).
//
// room_ext.ini: [SETUPINV] inv, the case's number (the pause works only in case 4), and pause,
// the wait in seconds.
//
// Record: the room's own, then u8 started, f32 seconds waited.
#pragma once

#include "Seekplay/Rooms/PauseRoom.h"

#include <cstdint>

class CMarketBookstore : public CPauseRoom {
public:
    SPY_ROOM_CLASS("MarketBookstore")

    static constexpr int32_t kPauseCase = 4;

    // The panel offers no Solve.
    CMarketBookstore();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

    float GetElapsed() const { return m_elapsed; }
    float GetPauseLength() const { return m_pauseLength; }

private:
    // The wait; one that is no number is none.
    void ReadSetup(bool found) override;
    // Nothing waited.
    void ResetOwn() override;
    void UpdatePause(float dt) override;

    float m_elapsed = 0.f;
    float m_pauseLength = 0.f;
};
