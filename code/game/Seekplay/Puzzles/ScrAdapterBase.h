// CScrAdapterBase: a room's own coordinates to the screen and back, through the room's screen
// offset and scale, read through references taken once so the adapter follows every later move
// or zoom of the room. The room keeps its scale at 0.01 or more, so the divisions are defined.
#pragma once

#include "kernel/a_types.h"

class aFont;
class CRoomBase;

class CScrAdapterBase {
public:
    // The references must outlive the adapter (a room's own members do).
    CScrAdapterBase(const aVector2& offset, const aVector2& scale) : m_offset(offset), m_scale(scale) { }
    explicit CScrAdapterBase(const CRoomBase& room);

    aVector2 ToScreen(const aVector2& point) const
    {
        return { point.x * m_scale.x + m_offset.x, point.y * m_scale.y + m_offset.y };
    }
    aVector2 ToLocal(const aVector2& point) const
    {
        return { (point.x - m_offset.x) / m_scale.x, (point.y - m_offset.y) / m_scale.y };
    }
    aVector2 SizeToScreen(const aVector2& size) const { return { size.x * m_scale.x, size.y * m_scale.y }; }
    aVector2 SizeToLocal(const aVector2& size) const { return { size.x / m_scale.x, size.y / m_scale.y }; }
    // The font's size for text drawn at the room's zoom: size × the mean scale × 1.111111 / 2,
    // the factor the rooms' board layouts were measured with.
    void ScaleFont(aFont& font, float size) const;

    const aVector2& GetOffset() const { return m_offset; }
    const aVector2& GetScale() const { return m_scale; }

private:
    const aVector2& m_offset;
    const aVector2& m_scale;
};
