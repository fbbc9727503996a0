/*
 * Adds the fly manager to the plain room's clicks, skip and record: a press goes to the flies
 * before the room, and their block follows the room's.
 */
#include "Seekplay/Rooms/Ostrelle.h"

A_OBJ_REGISTER(CRoomBase, COstrelle);

COstrelle::COstrelle() = default;
COstrelle::~COstrelle() = default;

void COstrelle::UpdateMouse(float dt)
{
    // Nothing under the mouse: not even the bad-click sound of a plain room.
    if (!m_focusedItem)
        return;
    if (LeftPressed())
        m_flies.OnClick(m_focusedItem, Input());
    // Tested again because OnClick can drop the click on a fly that is fading out, leaving no
    // item.
    if (m_focusedItem)
        CRoomBase::UpdateMouse(dt);
}

void COstrelle::Skip()
{
    CRoomBase::Skip();
    m_propertys.m_puzzleRunning = false;
    ShowPuzzlePanel();
    m_flies.CatchAll();
}

void COstrelle::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Filled while reading and applied afterwards, so a refused record leaves the flies alone.
    FlyManager::Record flies;
    LoadRoomRecord(system, in, "COstrelle",
        { [this, &flies](aByteReader& part, const cLoadContext& context) {
             return m_flies.ReadRecord(part, context, flies);
         },
            [this, &flies] { m_flies.Apply(flies); } });
}

void COstrelle::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_flies.Save(out);
}
