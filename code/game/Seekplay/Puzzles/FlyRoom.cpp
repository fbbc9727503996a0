/*
 * Ties the flies to the room's life cycle: loaded and reset after the base room, but moved before
 * its frame.
 */
#include "Seekplay/Puzzles/FlyRoom.h"

void CFlyRoom::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base load may end in another state; the flies are then not read.
    if (m_state != kLoaded)
        return;
    m_flies.SetRoom(this);
    m_flies.LoadSettings(m_roomExtIni);
}

void CFlyRoom::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    ResetOwn();
    m_flies.Reset();
}

int32_t CFlyRoom::Update(float dt, bool paused)
{
    if (IsActive()) {
        UpdateOwn(dt);
        m_flies.Update(dt);
    }
    return CRoomBase::Update(dt, paused);
}
