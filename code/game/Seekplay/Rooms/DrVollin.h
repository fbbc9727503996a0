// CDrVollin: a hidden-object room overgrown with brambles and haunted by flies (room key
// "DrVollin"). Every item of the ISpy group "BRAMBLES" fades away when clicked, clearing the way
// to what lies behind it; the flies are a FlyManager: animated items that pause at random, slow
// down some time after the room starts and are caught by a click. Everything else is the room
// framework's hidden-object play.
//
// Settings: the fly manager's, in the case's room_ext.ini (section "FlyManager" and a section per
// fly item, see FlyManager.h); the brambles are the items whose ISpyGroup is BRAMBLES.
//
// A click with nothing under the mouse does nothing at all. A second click on a bramble that is
// fading away is dropped whole, not even the room's bad-click reaction. Fades run only while the
// room is entered: one under way when the player leaves goes on when they come back. Skip fades
// every bramble still standing, catches every fly and hides the panel's Skip.
//
// Record: the room's own, then the bramble fader's, then the fly manager's; refused whole when
// any does not fit.
#pragma once

#include "Seekplay/Puzzles/FlyRoom.h"
#include "Seekplay/Puzzles/ItemsFader.h"

class CDrVollin : public CFlyRoom {
public:
    SPY_ROOM_CLASS("DrVollin")

    CDrVollin();
    ~CDrVollin() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then every standing bramble fades, every fly is caught, Skip hidden.
    void Skip() override;
    // Only with an item under the mouse: a press may catch a fly or start a bramble's fade; then
    // the room's handling.
    void UpdateMouse(float dt) override;

    const cItemsFader& GetFader() const { return m_fader; }

private:
    // No bramble fading on a reset; the fades run before the flies while the room is entered.
    void ResetOwn() override;
    void UpdateOwn(float dt) override;
    void ReleaseItemRefs() override;

    cItemsFader m_fader;
};
