/*
 * Adds a target room name to a scene item, read from its section and carried over when one door is
 * copied from another.
 */
#include "Seekplay/SpyItemDoor.h"

#include "kernel/a_section_view.h"

A_OBJ_REGISTER(CSpyItem, CSpyItemDoor);

CSpyItemDoor::CSpyItemDoor() = default;
CSpyItemDoor::~CSpyItemDoor() = default;

void CSpyItemDoor::ReadUseRoom(const aSectionView& section)
{
    m_useRoom = section.GetString("UseRoom");
}

void CSpyItemDoor::OneTimeInit(const aSectionView& section)
{
    CSpyItem::OneTimeInit(section);
    ReadUseRoom(section);
    // Set after the base call, so it overrides whatever that stored here.
    m_initHighlightOnHover = true;
}

void CSpyItemDoor::CopyFrom(const CSpyItem& other)
{
    CSpyItem::CopyFrom(other);
    if (const auto* door = dynamic_cast<const CSpyItemDoor*>(&other); door && door != this)
        m_useRoom = door->m_useRoom;
}
