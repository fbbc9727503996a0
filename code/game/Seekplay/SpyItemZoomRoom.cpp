#include "Seekplay/SpyItemZoomRoom.h"

A_OBJ_REGISTER(CSpyItem, CSpyItemZoomRoom);

CSpyItemZoomRoom::CSpyItemZoomRoom() = default;
CSpyItemZoomRoom::~CSpyItemZoomRoom() = default;

void CSpyItemZoomRoom::OneTimeInit(const aSectionView& section)
{
    // Not the door's: that one would force the hover highlight on.
    CSpyItem::OneTimeInit(section);
    ReadUseRoom(section);
    m_initMagicStars = true;
    m_initHighlightOnHover = false;
}
