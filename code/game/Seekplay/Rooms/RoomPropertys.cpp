/*
 * Turns a room's flags into bytes and back, matched purely by position.
 */
#include "Seekplay/Rooms/RoomPropertys.h"

void CRoomPropertys::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    // Staged here so that a bad fourth byte leaves even the first three members unchanged.
    bool flags[6] = {};
    for (bool& flag : flags)
        if (!in.readFlag(flag))
            return;
    m_first = flags[0];
    m_inventoryUsable = flags[1];
    m_puzzleRunning = flags[2];
    m_puzzleComplete = flags[3];
    m_backAllowed = flags[4];
    m_badUseMark = flags[5];
}

void CRoomPropertys::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    // This order must match the indices LoadSelf assigns from.
    for (bool flag : {m_first, m_inventoryUsable, m_puzzleRunning, m_puzzleComplete, m_backAllowed,
             m_badUseMark})
        out.writeU8(flag ? 1 : 0);
}
