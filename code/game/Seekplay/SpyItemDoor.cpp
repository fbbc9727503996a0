#include "Seekplay/SpyItemDoor.h"

#include "kernel/a_options.h"

A_OBJ_REGISTER(CSpyItem, CSpyItemDoor);

CSpyItemDoor::CSpyItemDoor() = default;
CSpyItemDoor::~CSpyItemDoor() = default;

void CSpyItemDoor::ReadUseRoom(aOptionsFile& ini)
{
    m_useRoom = ini.GetString("UseRoom");
}

void CSpyItemDoor::OneTimeInit(aOptionsFile& ini)
{
    CSpyItem::OneTimeInit(ini);
    ReadUseRoom(ini);
    m_initHighlightOnHover = true;
}

void CSpyItemDoor::CopyFrom(const CSpyItem& other)
{
    CSpyItem::CopyFrom(other);
    if (const auto* door = dynamic_cast<const CSpyItemDoor*>(&other); door && door != this)
        m_useRoom = door->m_useRoom;
}
