#include "Seekplay/Rooms/InvDockets.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyItem.h"
#include "util/a_log.h"

A_OBJ_REGISTER(CRoomBase, CInvDockets);

CInvDockets::CInvDockets()
{
    m_propertys.m_inventoryUsable = false;
}

CInvDockets::~CInvDockets() = default;

void CInvDockets::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // The room's part is checked first on a copy, so that a record without the box's byte after
    // it is refused before the room takes any of its state.
    aByteReader probe = in;
    SRoomRecord room;
    if (!room.Read(system, probe) || probe.remaining() < 1) {
        a_log("CInvDockets::LoadSelf(). Room '%s', damaged record", m_name.c_str());
        in.fail();
        return;
    }
    CRoomBase::LoadSelf(system, in);
    if (in.failed())
        return;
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
