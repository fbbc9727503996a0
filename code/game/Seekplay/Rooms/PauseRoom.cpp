/*
 * Finds the two pause items and runs the derived class's UpdatePause ahead of the room's own
 * update, only in the case the constructor was given. AfterLoadInit must come first, since it
 * reads the case number Update compares.
 */
#include "Seekplay/Rooms/PauseRoom.h"

#include "util/a_log.h"

namespace {

constexpr const char* kPauseRoomSetup = "SETUPINV";

} // namespace

CPauseRoom::CPauseRoom(const char* owner, int32_t pauseCase)
    : m_owner(owner)
    , m_pauseCase(pauseCase)
{
    m_propertys.m_puzzleRunning = false;
}

void CPauseRoom::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_investigationNumber = 0;
    const bool found = m_roomExtIni.SelectSection(kPauseRoomSetup);
    if (found)
        m_investigationNumber = m_roomExtIni.GetIntDef("inv", 0);
    // Called with the section still selected, so it must stay ahead of any other SelectSection on
    // this ini.
    ReadSetup(found);
    m_pauseStart = FindItem("PAUSE_START");
    m_pauseEnd = FindItem("PAUSE_END");
    if (m_investigationNumber != m_pauseCase)
        return;
    CheckPauseCase();
    if (!m_pauseStart || !m_pauseEnd)
        a_log("%s : room '%s' lacks PAUSE_START or PAUSE_END: no pause", m_owner, m_name.c_str());
}

void CPauseRoom::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    m_started = false;
    // Last, so that ResetOwn finds the room reset and the pause not started.
    ResetOwn();
}

int32_t CPauseRoom::Update(float dt, bool paused)
{
    if (!paused && m_investigationNumber == m_pauseCase && m_pauseStart && m_pauseEnd)
        UpdatePause(dt);
    return CRoomBase::Update(dt, paused);
}
