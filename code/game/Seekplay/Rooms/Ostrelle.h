// COstrelle: a hidden-object location (a cafe, room key "Ostrelle") whose only addition to the
// plain room is a swarm of flies driven by a FlyManager (the frame of CFlyRoom): animated items
// that slow down some time after the room starts and that a click catches with a forgiving
// rectangle. Everything else (items, tasks, doors, hints, messages, sounds) is the room framework's
// and comes from the data.
//
// Settings: the fly manager's, in the case's room_ext.ini (section "FlyManager" and a section per
// fly item, see FlyManager.h); the flies are items of items.ini whose main object is an
// "adv_animation" object.
//
// A click with nothing under the mouse does nothing at all (no bad-click sound). A click whose
// catch rectangle overlaps a fly catches it, even when another item is under the mouse, and is
// then handled as a click on the fly's item; a click on a caught fly that is still fading out is
// dropped. Skip catches every fly and hides the panel's Skip.
//
// Record: the room's own, then the fly manager's; refused whole when either does not fit.
#pragma once

#include "Seekplay/Puzzles/FlyRoom.h"

class COstrelle : public CFlyRoom {
public:
    SPY_ROOM_CLASS("Ostrelle")

    COstrelle();
    ~COstrelle() override;

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // Only with an item under the mouse: a press may catch a fly first; then the room's handling.
    void UpdateMouse(float dt) override;
    // The room's, the Skip button hidden, every fly caught.
    void Skip() override;
};
