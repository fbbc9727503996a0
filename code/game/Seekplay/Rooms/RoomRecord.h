// SRoomRecord: the room's own part of its record in the game save, read and checked as a whole
// before the room takes any of it. Room classes append their fields after this part and load
// through CRoomBase::LoadRoomRecord, which reads both parts before it applies either.
#pragma once

#include "Seekplay/Rooms/RoomPropertys.h"
#include "kernel/a_saveload.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct SRoomRecord {
    // An item reference as written: the item's name and its room's name.
    struct ItemRef {
        std::string item;
        std::string room;
    };
    struct Hint {
        ItemRef item;
        float seconds = 0.f;
    };
    struct Flying {
        float progress = 0.f;
        std::string name; // an item of the room itself
    };

    CRoomPropertys propertys;
    int32_t state = 0;
    aVector2 position;
    aVector2 scale;
    float alpha = 0.f;
    aRect rect;
    bool cursorVisibleInRoom = false;
    bool cursorVisibleOutside = false;
    ItemRef cursorItem;
    ItemRef bigCursorItem;
    bool hasCursorOffset = false;
    float cursorOffsetX = 0.f;
    float cursorOffsetY = 0.f;
    ItemRef entryItem;
    std::vector<Hint> runningHints;
    std::set<std::string> hintHistory;
    std::vector<Flying> flyingItems;
    int32_t skipCount = 0;

    // Reads the part; the reader then stands right after it. False, with the reader failed, when
    // the part runs past the input (a count larger than the bytes left can hold, a name without
    // its zero byte) or holds a state that no saved room can be in (outside 4 to 9).
    bool Read(SaveLoadSystem& system, aByteReader& in);
};
