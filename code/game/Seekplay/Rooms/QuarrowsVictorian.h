// CQuarrowsVictorian: the street of Victorian houses (room key "QuarrowsVictorian"), the street
// room of the wet-paint task. It owns the task's tracker (CWetPaintItems), which trims the
// personage's search of the street on the first entry and shows "ALL_SPY_ITEMS_FOUND" once every
// item of the search is found, in the street or in a paint close-up. The investigation's task
// lists the wet items while the player is on the street or has gone up the steps to a close-up
// (an item whose name holds "#N_STEPS"); leaving any other way takes them off. Hints point only
// at a wet item still to be found on the street.
//
// room.ini: [PuzzleData] WetItems, the tracker's name fragments of the wet items.
//
// Record: the room's own, then u8 list on leave, then the tracker's record.
#pragma once

#include "Seekplay/Puzzles/WetPaintItems.h"
#include "Seekplay/Rooms/RoomBase.h"

#include <memory>

class CQuarrowsVictorian : public CRoomBase, public IWetPaintItemsOwner {
public:
    SPY_ROOM_CLASS("QuarrowsVictorian")

    CQuarrowsVictorian();
    ~CQuarrowsVictorian() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then a new tracker.
    void Reset() override;
    // The room's, then the tracker bound to the personage and trimmed once; the wet items listed
    // unless the search is complete.
    void Enter(CSpyItem* entryItem) override;
    // The wet items taken off the list unless the player went up the steps; then the room's.
    void Leave() override;
    // The tracker, then the room's.
    int32_t Update(float dt, bool paused) override;
    bool IsHintAvailable() const override;
    // Notes whether the click is on the steps; then the room's.
    bool ClickAtFocusedItem() override;

    CWetPaintItems* GetWetPaintItems() override { return m_tracker.get(); }
    bool GetListOnLeave() const { return m_listOnLeave; }

private:
    // The investigation's task groups named after a wet item shown or hidden.
    void ListWetItems(bool visible);
    std::unique_ptr<CWetPaintItems> NewTracker();

    std::unique_ptr<CWetPaintItems> m_tracker;
    bool m_listOnLeave = true;
};
