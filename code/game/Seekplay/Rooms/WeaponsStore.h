// CWeaponsStore: the weapons store (room key "WeaponsStore"), an I-Spy scene: the player finds
// the items of the current personage's search task there as in any I-Spy room, and an in-scene
// panel (CSpyItemsPanel) shows the task as pictures with the number of items still to find. The
// panel is rebuilt from the task at every entry.
//
// Content: the panel's items and pictures (Puzzles/ISpyItemsPanel.h); everything else is the
// room's as in any room.
//
// Record: the room's own, then the panel's record (Puzzles/ISpyItemsPanel.h); refused whole when
// the panel's part does not fit.
#pragma once

#include "Seekplay/Puzzles/ISpyItemsPanel.h"
#include "Seekplay/Rooms/RoomBase.h"

class CWeaponsStore : public CRoomBase {
public:
    SPY_ROOM_CLASS("WeaponsStore")

    CWeaponsStore();
    ~CWeaponsStore() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then the panel built from the task.
    void Enter(CSpyItem* entryItem) override;
    // The panel follows the task, then the room's frame.
    int32_t Update(float dt, bool paused) override;
    // A click on an arrow is the panel's; the rest is the room's.
    void UpdateMouse(float dt) override;
    // The items, then the panel over them.
    void RenderItems() override;

    const CSpyItemsPanel& GetPanel() const { return m_panel; }

private:
    void ReleaseItemRefs() override;
    // The panel's links to the room as it stands now.
    void LinkPanel();

    CSpyItemsPanel m_panel;
};
