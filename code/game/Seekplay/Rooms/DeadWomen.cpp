/*
 * Registers CDeadWomen as a CRoomBase class; it adds no behaviour.
 */
#include "Seekplay/Rooms/DeadWomen.h"

A_OBJ_REGISTER(CRoomBase, CDeadWomen);
