/*
 * Runs a room whose items start hidden and are revealed by name through OpenItem. Revealing one
 * raises both the panel's marker and m_newItem, and Enter lowers both, so the two stand for
 * evidence the player has not yet come to look at. The flag is saved behind the room's own record;
 * which items are open is read from their visibility and not from a list kept here.
 */
#include "Seekplay/Rooms/InvDockets.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/SpyItem.h"

A_OBJ_REGISTER(CRoomBase, CInvDockets);

CInvDockets::CInvDockets()
{
    m_propertys.m_inventoryUsable = false;
}

CInvDockets::~CInvDockets() = default;

void CInvDockets::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    bool newItem = false;
    LoadRoomRecord(system, in, "CInvDockets",
        { [&newItem](aByteReader& part, const cLoadContext&) {
             return part.readFlag(newItem);
         },
            [this, &newItem] { m_newItem = newItem; } });
}

void CInvDockets::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_newItem ? 1 : 0);
}

void CInvDockets::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    SetNewEvidence(false);
    m_newItem = false;
}

void CInvDockets::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    CRoomBase::Leave();
}

void CInvDockets::Reset(bool flag, const std::string& investigationName)
{
    (void)flag;
    (void)investigationName;
    CRoomBase::Reset();
    // Only the member is cleared here; this method does not touch the panel's marker, which Enter
    // turns off.
    m_newItem = false;
}

bool CInvDockets::OpenItem(const std::string& itemName)
{
    // Opened in the states the box may be entered in: reset, or active.
    CSpyItem* item = MayAct(Slot::Enter) ? FindItem(itemName) : nullptr;
    // An unsuitable state and an unknown name both arrive here as null, so the caller gets the
    // same false for either.
    if (!item)
        return false;
    item->SetVisible(true);
    SetNewEvidence(true);
    m_newItem = true;
    return true;
}

uint32_t CInvDockets::GetClosedItemsCount()
{
    uint32_t closed = 0;
    // The position of this walk is kept inside m_items, so calling this from within another such
    // walk over the same items would disturb that walk.
    for (m_items.BeginIterate(); !m_items.IsIterateEnd(); m_items.IterateNext())
        if (!m_items.GetIterateItem()->IsVisible())
            ++closed;
    return closed;
}

void CInvDockets::SetNewEvidence(bool on)
{
    if (m_dialogs)
        m_dialogs->GetPanel().SetNewEvidence(on);
}
