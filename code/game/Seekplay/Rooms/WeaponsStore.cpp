/*
 * Wraps a room and its task panel, handing each room event to both. The panel holds links to the
 * room's items and personage, so LinkPanel runs before the panel is built on entry and again
 * around a load. The panel is drawn over the items and is offered a click before the room.
 */
#include "Seekplay/Rooms/WeaponsStore.h"

A_OBJ_REGISTER(CRoomBase, CWeaponsStore);

CWeaponsStore::CWeaponsStore() = default;
CWeaponsStore::~CWeaponsStore() = default;

void CWeaponsStore::LinkPanel()
{
    m_panel.SetLinks(&m_items, m_name, m_personage, m_resources);
}

void CWeaponsStore::ReleaseItemRefs()
{
    m_panel.Clear();
}

void CWeaponsStore::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    LinkPanel();
    m_panel.Init(m_name);
}

int32_t CWeaponsStore::Update(float dt, bool paused)
{
    m_panel.Update(Input());
    return CRoomBase::Update(dt, paused);
}

void CWeaponsStore::UpdateMouse(float dt)
{
    // A click the panel takes ends here, so the room does not also treat it as a click on one of
    // its own items.
    if (m_focusedItem && LeftPressed() && m_panel.OnClick(m_focusedItem))
        return;
    CRoomBase::UpdateMouse(dt);
}

void CWeaponsStore::RenderItems()
{
    CRoomBase::RenderItems();
    m_panel.Render();
}

void CWeaponsStore::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    CSpyItemsPanel::Record own;
    LinkPanel();
    // The first callback only fills `own`; the panel itself changes in the second one.
    LoadRoomRecord(system, in, "CWeaponsStore",
        { [this, &own](
              aByteReader& part, const cLoadContext&) { return m_panel.ReadRecord(part, own); },
            [this, &own] {
                // The personage may have changed with the base part.
                LinkPanel();
                m_panel.Apply(own);
            } });
}

void CWeaponsStore::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_panel.Save(out);
}
