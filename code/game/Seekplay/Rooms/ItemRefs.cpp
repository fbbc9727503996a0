/*
 * Turns item pointers into pairs of names for a record and back again. The save functions write
 * the item name first and the room name second, each as a string, and the load functions read them
 * in that order. cLoadContext resolves a pair through the rooms manager, while ReadOwnItemName
 * only checks that the pair belongs to the given room and leaves the lookup to its caller.
 */
#include "Seekplay/Rooms/ItemRefs.h"

#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"

namespace {

// The smallest reference: two zero bytes.
constexpr size_t kMinRefBytes = 2;

} // namespace

void cLoadContext::LoadItemRef(aByteReader& in, CSpyItem*& item) const
{
    item = nullptr;
    // Both strings are read before anything is tested, so the reader stands behind the whole
    // reference even when it resolves to nothing.
    const std::string itemName = in.readString();
    const std::string roomName = in.readString();
    if (in.failed() || !m_roomsManager || itemName.empty() || roomName.empty())
        return;
    item = m_roomsManager->GetItemInRoom(roomName, itemName);
}

void cLoadContext::LoadItemList(aByteReader& in, std::vector<CSpyItem*>& items) const
{
    items.clear();
    const int32_t count = in.readI32();
    // The count is checked before any memory is reserved for it: with 10 bytes left at most 5
    // references can follow, so a count of 6 is refused.
    if (in.failed() || count < 0 || static_cast<size_t>(count) > in.remaining() / kMinRefBytes) {
        in.fail();
        return;
    }
    items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        CSpyItem* item = nullptr;
        LoadItemRef(in, item);
        items.push_back(item);
    }
    // A reference that breaks off midway empties the list, so a caller never receives part of it.
    if (in.failed())
        items.clear();
}

void WriteItemId(const SItemFullId& id, aByteWriter& out)
{
    out.writeString(id.item);
    out.writeString(id.room);
}

void SaveItemRef(aByteWriter& out, const CSpyItem* item)
{
    // Two zero bytes read back as two empty strings, which LoadItemRef turns into null.
    if (!item) {
        out.writeU8(0);
        out.writeU8(0);
        return;
    }
    // The identity takes the room first, but WriteItemId puts the item name first in the record.
    WriteItemId(SItemFullId(item->GetId().room, item->GetName()), out);
}

bool ReadOwnItemName(aByteReader& in, const std::string& roomName, std::string& name)
{
    name = in.readString();
    const std::string room = in.readString();
    // Both names must be empty or both filled: "disc" with an empty room is refused, and so is an
    // empty name with a room.
    const bool fits
        = !in.failed() && name.empty() == room.empty() && (room.empty() || room == roomName);
    if (!fits)
        name.clear();
    return fits;
}

void SaveItemList(aByteWriter& out, const std::vector<CSpyItem*>& items)
{
    out.writeI32(static_cast<int32_t>(items.size()));
    for (const CSpyItem* item : items)
        SaveItemRef(out, item);
}
