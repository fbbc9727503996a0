// The room's record in the game save, and the item references and string sets of room records.
#include "Seekplay/Rooms/RoomBase.h"

void CRoomBase::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    m_propertys.LoadSelf(system, in);
}

void CRoomBase::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    m_propertys.SaveSelf(system, out);
}

void CRoomBase::SaveItemRef(aByteWriter& out, const CSpyItem* item)
{
    (void)out;
    (void)item;
}

void CRoomBase::LoadItemRef(aByteReader& in, CSpyItem*& item) const
{
    (void)in;
    item = nullptr;
}

void CRoomBase::SaveStringSet(aByteWriter& out, const std::set<std::string>& strings)
{
    (void)out;
    (void)strings;
}

void CRoomBase::LoadStringSet(aByteReader& in, std::set<std::string>& strings)
{
    (void)in;
    strings.clear();
}
