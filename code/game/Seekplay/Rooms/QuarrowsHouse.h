// CQuarrowsHouse: a search room of the old house (room key "QuarrowsHouse"). Its shelf of books,
// the item "BOOKS", is pointed at by the Hints button while it shows and never lights up under the
// mouse. Once the panel's Solve was used the room offers it no more.
//
// Record: the room's own only.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

class CQuarrowsHouse : public CRoomBase {
public:
    SPY_ROOM_CLASS("QuarrowsHouse")

    // The room's, then BOOKS looked up (logged when missing).
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // The room's, then BOOKS kept from lighting up under the mouse.
    void Reset() override;
    // The room's, then Solve is no longer offered.
    void Skip() override;
    // The room's targets, then BOOKS while it shows.
    void UpdateHintTargets() override;

private:
    void ReleaseItemRefs() override { m_books = nullptr; }

    CSpyItem* m_books = nullptr;
};
