#include "Seekplay/SpyItemZoomRoom.h"

A_OBJ_REGISTER(CSpyItem, CSpyItemZoomRoom);

CSpyItemZoomRoom::CSpyItemZoomRoom() = default;
CSpyItemZoomRoom::~CSpyItemZoomRoom() = default;

void CSpyItemZoomRoom::OneTimeInit(aOptionsFile& ini)
{
    // Not the door's: that one would force the hover highlight on.
    CSpyItem::OneTimeInit(ini);
    ReadUseRoom(ini);
    m_initMagicStars = true;
    m_initHighlightOnHover = false;
}
