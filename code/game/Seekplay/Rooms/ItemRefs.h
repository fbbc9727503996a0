// Item references in records: how rooms and the puzzle kit write the scene items they point at
// (the item's name and its room's name, each ended by a zero byte; two zero bytes for none) and
// how a load turns them back into items (cLoadContext, through the rooms manager). One unit both
// the room framework and the kit read, so that neither includes the other for it.
#pragma once

#include "Seekplay/SItemFullId.h"
#include "util/a_bytestream.h"

#include <string>
#include <vector>

class CRoomsManager;
class CSpyItem;

class cLoadContext {
public:
    // The rooms manager (not owned) must outlive the context; it lives for one load.
    explicit cLoadContext(const CRoomsManager* roomsManager)
        : m_roomsManager(roomsManager)
    {
    }

    // One reference. Null when either name is empty or the pair names no item (the rooms manager
    // logs which); a name without its zero byte fails the reader and gives null.
    void LoadItemRef(aByteReader& in, CSpyItem*& item) const;
    // A signed 32-bit count, then that many references; the list is emptied first and every entry
    // appended, nulls included, so positions in the list keep their meaning. A count below 0 or
    // more than the bytes left can hold fails the reader and leaves the list empty.
    void LoadItemList(aByteReader& in, std::vector<CSpyItem*>& items) const;

    const CRoomsManager* GetRoomsManager() const { return m_roomsManager; }

private:
    const CRoomsManager* m_roomsManager;
};

// The identity's item name and room name, each with its zero byte.
void WriteItemId(const SItemFullId& id, aByteWriter& out);
// The item's reference; two zero bytes for none.
void SaveItemRef(aByteWriter& out, const CSpyItem* item);
// A signed 32-bit count, then each item's reference, nulls as two zero bytes: what
// cLoadContext::LoadItemList reads.
void SaveItemList(aByteWriter& out, const std::vector<CSpyItem*>& items);
// A reference that a record may make only to an item of its own room (roomName), or none: the
// item's name, empty for none. False, with an empty name, when the reader failed or the pair
// names another room or only half a reference.
bool ReadOwnItemName(aByteReader& in, const std::string& roomName, std::string& name);
