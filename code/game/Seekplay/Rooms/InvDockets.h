// CInvDockets: the evidence box, the room in which an investigation keeps the evidence found so
// far (room key "EvidenceBox"). Each of its items stands for a piece of evidence; an item that is
// not visible has not been opened yet. Picking a piece of evidence in another room opens the item
// of the same name here, which raises the panel's new-evidence marker until the player enters
// the box. The player's inventory cannot be used inside.
//
// Record: the room's own record followed by one byte, the new-item flag.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <cstdint>
#include <string>

class CInvDockets : public CRoomBase {
public:
    SPY_ROOM_CLASS("EvidenceBox")

    // A default room whose inventory-usable flag is off.
    CInvDockets();
    ~CInvDockets() override;

    // The room's record, then the new-item byte; a record that does not fit changes nothing.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // Only when active or reset (state 4): the room's entry, then the new-evidence marker and the
    // new-item flag go off.
    void Enter(CSpyItem* entryItem) override;
    // Only when active.
    void Leave() override;

    // The room's reset, and the new-item flag goes off; the arguments are not consulted.
    using CRoomBase::Reset;
    virtual void Reset(bool flag, const std::string& investigationName);

    // When the box is active or reset and holds an item of that name: the item becomes visible,
    // the panel's new-evidence marker and the new-item flag go on, true. Otherwise false and
    // nothing changes.
    bool OpenItem(const std::string& itemName);
    // The items not opened yet. Runs the item manager's walk.
    uint32_t GetClosedItemsCount();

    // An item was opened since the player last entered.
    bool IsNewItem() const { return m_newItem; }

private:
    // The panel's new-evidence marker; nothing without a dialog set.
    void SetNewEvidence(bool on);

    bool m_newItem = false;
};
