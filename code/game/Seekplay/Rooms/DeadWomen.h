// CDeadWomen: the room where the victim was found (room key "DeadWomen"). It has no behaviour of
// its own: everything, its record included, is the room framework's; the class only gives the
// room its name among the room classes.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

class CDeadWomen : public CRoomBase {
public:
    SPY_ROOM_CLASS("DeadWomen")
};
