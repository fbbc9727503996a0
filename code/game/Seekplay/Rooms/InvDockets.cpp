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
    // The box's record is a record of its own, so its byte is the last of the payload: the room's
    // part is read from the bytes before it, and a record without that byte is refused before the
    // room takes any of its state.
    if (in.remaining() < 1) {
        in.fail();
        return;
    }
    aByteReader room = in.sub(in.remaining() - 1);
    CRoomBase::LoadSelf(system, room);
    if (room.failed()) {
        in.fail();
        return;
    }
    m_newItem = in.readU8() != 0;
}

void CInvDockets::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    out.writeU8(m_newItem ? 1 : 0);
}

void CInvDockets::Enter(CSpyItem* entryItem)
{
    if (!IsActive() && m_state != kReset)
        return;
    CRoomBase::Enter(entryItem);
    SetNewEvidence(false);
    m_newItem = false;
}

void CInvDockets::Leave()
{
    if (!IsActive())
        return;
    CRoomBase::Leave();
}

void CInvDockets::Reset(bool flag, const std::string& investigationName)
{
    (void)flag;
    (void)investigationName;
    CRoomBase::Reset();
    m_newItem = false;
}

bool CInvDockets::OpenItem(const std::string& itemName)
{
    if ((!IsActive() && m_state != kReset) || !m_items.HasItem(itemName))
        return false;
    m_items.GetItem(itemName)->SetVisible(true);
    SetNewEvidence(true);
    m_newItem = true;
    return true;
}

uint32_t CInvDockets::GetClosedItemsCount()
{
    uint32_t closed = 0;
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
