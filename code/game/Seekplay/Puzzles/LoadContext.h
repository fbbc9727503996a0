// cLoadContext: what the load functions of the puzzle kit and the item effect helpers are handed
// to turn saved item references back into scene items. It lives for one load; the rooms manager
// it reads must outlive it. WriteItemId writes the reference those loads read.
#pragma once

#include "Seekplay/SItemFullId.h"
#include "util/a_bytestream.h"

#include <vector>

class CRoomsManager;
class CSpyItem;

class cLoadContext {
public:
    explicit cLoadContext(const CRoomsManager* roomsManager) : m_roomsManager(roomsManager) { }

    // One reference (item name, zero byte, room name, zero byte). Null when either name is empty
    // or the pair names no item (the rooms manager logs which); a name without its zero byte fails
    // the reader and gives null.
    void LoadItemRef(aByteReader& in, CSpyItem*& item) const;
    // A signed 32-bit count, then that many references; the list is emptied first and every entry
    // appended, nulls included, so positions in the list keep their meaning. A count below 0 or
    // more than the bytes left can hold fails the reader and leaves the list empty.
    void LoadItemList(aByteReader& in, std::vector<CSpyItem*>& items) const;

    const CRoomsManager* GetRoomsManager() const { return m_roomsManager; }

private:
    const CRoomsManager* m_roomsManager;
};

// The identity's item name and room name, each with its zero byte: the reference the loads above
// read.
void WriteItemId(const SItemFullId& id, aByteWriter& out);
