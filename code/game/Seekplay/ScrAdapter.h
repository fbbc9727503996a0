// CScrAdapter<T>: places a thing of a room (a scene item) in room coordinates, whatever the room's
// current position and scale on screen. It reads both through pointers taken once from the room
// (GetPositionRef, GetScaleRef), which stay valid for the room's life, so it always sees the
// room's current placement.
#pragma once

#include "kernel/a_types.h"

template <class T>
class CScrAdapter {
public:
    // The room's position and scale must outlive the adapter; `owner` is what it places.
    CScrAdapter(const aVector2* roomPosition, const aVector2* roomScale, T* owner)
        : m_roomPosition(roomPosition), m_roomScale(roomScale), m_owner(owner)
    {
    }

    // The owner's position in room coordinates: (position − room position) ÷ room scale.
    aVector2 GetPosition() const
    {
        const aVector2 p = m_owner->GetPosition();
        return {(p.x - m_roomPosition->x) / m_roomScale->x,
            (p.y - m_roomPosition->y) / m_roomScale->y};
    }
    // Moves the owner to a point in room coordinates (room position + room scale × point), its
    // shadow staying where it is.
    void SetPosition(const aVector2& point)
    {
        m_owner->SetPosition(
            aVector2{m_roomPosition->x + m_roomScale->x * point.x,
                m_roomPosition->y + m_roomScale->y * point.y},
            false);
    }

    T* GetOwner() const { return m_owner; }
    // The room's placement this adapter reads; a copy of a thing takes an adapter of its own
    // over the same room.
    const aVector2* GetRoomPosition() const { return m_roomPosition; }
    const aVector2* GetRoomScale() const { return m_roomScale; }

private:
    const aVector2* m_roomPosition;
    const aVector2* m_roomScale;
    T* m_owner;
};
