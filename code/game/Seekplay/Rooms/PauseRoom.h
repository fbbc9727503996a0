// CPauseRoom: the frame of a scripted pause, a room where Veska waits while the case's script
// waits for her. The pause works only in one case (room_ext.ini [SETUPINV] inv); it begins once the
// script shows "PAUSE_START" and ends when the room shows "PAUSE_END", which the script waits for.
// How long the wait lasts is the room class's: UpdatePause runs every frame that is not paused,
// in the pause's case, with both items there. The panel offers no Solve.
//
// Log lines and the record start with the room class's name; the record, the class's own, starts
// with u8 started.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>

class CPauseRoom : public CRoomBase {
public:
    // The room's, then the case number, ReadSetup and the two items; in the pause's case a missing
    // item is logged after CheckPauseCase.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then the pause not started, then ResetOwn.
    void Reset() override;
    // The pause, then the room's.
    int32_t Update(float dt, bool paused) override;

    int32_t GetInvestigationNumber() const { return m_investigationNumber; }
    bool IsStarted() const { return m_started; }

protected:
    // `owner` names the class in log lines; the pause works only in case `pauseCase`.
    CPauseRoom(const char* owner, int32_t pauseCase);

    // With [SETUPINV] selected when `found`; the class's settings take their defaults otherwise.
    virtual void ReadSetup(bool found) = 0;
    // The pause's case only: what the class misses in its settings, logged.
    virtual void CheckPauseCase() { }
    virtual void ResetOwn() { }
    virtual void UpdatePause(float dt) = 0;
    void ReleaseItemRefs() override { m_pauseStart = m_pauseEnd = nullptr; }

    const char* const m_owner;
    const int32_t m_pauseCase;
    int32_t m_investigationNumber = 0;
    bool m_started = false;
    CSpyItem* m_pauseStart = nullptr;
    CSpyItem* m_pauseEnd = nullptr;
};
