/*
 * Finds the BOOKS item once after loading and then works through that one pointer: Reset turns off
 * its mouse-over highlight, and UpdateHintTargets offers it as a hint while it is visible. With
 * the item missing, both steps are passed over.
 */
#include "Seekplay/Rooms/QuarrowsHouse.h"

#include "Seekplay/SpyItem.h"
#include "util/a_log.h"

A_OBJ_REGISTER(CRoomBase, CQuarrowsHouse);

namespace {

constexpr const char* kBooks = "BOOKS";

} // namespace

void CQuarrowsHouse::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    if (m_state != kLoaded)
        return;
    m_books = FindItem(kBooks);
    if (!m_books)
        a_log("CQuarrowsHouse : room '%s' has no item %s", m_name.c_str(), kBooks);
}

void CQuarrowsHouse::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    if (m_books)
        m_books->SetHighlightOnMouseHover(false);
}

void CQuarrowsHouse::Skip()
{
    CRoomBase::Skip();
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
}

void CQuarrowsHouse::UpdateHintTargets()
{
    CRoomBase::UpdateHintTargets();
    // Added after the room's own targets; a hidden BOOKS is left out.
    if (m_books && m_books->IsVisible())
        m_hintLists[0].push_back(kBooks);
}
