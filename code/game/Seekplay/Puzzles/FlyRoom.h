// CFlyRoom: the frame of a room haunted by a FlyManager, for the room classes that add flies to
// the plain room. The flies are read from the case's room_ext.ini after the room's own data, start
// over on every reset after the room's own reset, and fly only while the room is entered. A room
// class hooks its own reset and frame in with ResetOwn and UpdateOwn, which come before the
// flies'; it keeps its own click handling, Skip and record, and writes the flies' record itself.
#pragma once

#include "Seekplay/Puzzles/FlyManager.h"
#include "Seekplay/Rooms/RoomBase.h"

class CFlyRoom : public CRoomBase {
public:
    // The room's, then the flies of room_ext.ini (hidden until the reset).
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then ResetOwn, then every fly at its start.
    void Reset() override;
    // While active UpdateOwn and the flies first, then the room's frame.
    int32_t Update(float dt, bool paused) override;

    const FlyManager& GetFlies() const { return m_flies; }

protected:
    virtual void ResetOwn() { }
    virtual void UpdateOwn(float dt) { (void)dt; }
    void ReleaseItemRefs() override { m_flies.Clear(); }

    FlyManager m_flies;
};
