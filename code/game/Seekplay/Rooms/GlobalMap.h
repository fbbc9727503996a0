// CGlobalMap: the travel map (room key and room name "GlobalMap"), one for the whole game. Its
// door items stand for the locations of the current case; a click on a shown location leaves the
// map through that door as in any room. The map decides which locations the current personage may
// visit, shows the background of the last shown location, plays a hover sound and shows a
// tooltip balloon over locations, and keeps the panel's Map and Back buttons off while open.
//
// Content: a location is an item of class "Door" whose UseRoom names the room it leads to; a
// background is an item whose UserData is "BACKGROUND", tagged by its Group ("GLOBAL" for the one
// shown when no location chooses another); the tooltip of a door is the text of the door item's
// name in the section "GlobalMap".
//
// Record: the room's own; the hover state is not saved.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

#include <string>

class aSoundBase;

class CGlobalMap : public CRoomBase {
public:
    SPY_ROOM_CLASS("GlobalMap")

    // A default room whose inventory-usable flag is off.
    CGlobalMap();
    ~CGlobalMap() override;

    // Only in state 2 once loading has finished: the room's, then the hover sound of the room's
    // own sound group.
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    // Only when active or reset: the room's entry, then Map disabled and Back hidden (the map has
    // no way back); the hover starts afresh.
    void Enter(CSpyItem* entryItem) override;
    // Only when active: the room's leave, the tooltip balloon hidden, Map enabled again.
    void Leave() override;
    // The room's, then which doors show: a door shows when its room exists and the personage's
    // UseTo for it begins with "ONESELF"; "NONE" also disables it. The last shown door chooses
    // the background. Every item's locking then follows its dependencies at once.
    void UpdatePersonageInfo() override;
    // The room's click handling, then the hover sound on reaching a location and its tooltip once
    // the mouse rests, kept over the map.
    void UpdateMouse(float dt) override;

    // Only while active or reset: the current personage's UseTo for the door to the location
    // becomes empty (flag set: hidden) or "NONE" (flag clear: disabled and hidden). Takes effect
    // at the next UpdatePersonageInfo. A name no door leads to is logged.
    virtual void DisableLocationForCurrPersonage(const std::string& location, bool flag);
    // A door leads to the room.
    virtual bool IsLocation(const std::string& location);
    // The first door, in item order, whose UseRoom is the name; null when none.
    virtual CSpyItem* FindLocation(const std::string& location);

    bool IsHovering() const { return m_hover; }
    aSoundBase* GetHoverSound() const { return m_hoverSound; }

private:
    // Backgrounds tagged so are shown, the others hidden; every item's shadow follows the item.
    void ShowBackground(const std::string& tag);

    bool m_hover = false;
    aSoundBase* m_hoverSound = nullptr; // the sound group's; may be null
};
