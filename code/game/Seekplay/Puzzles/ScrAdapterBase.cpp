/*
 * Binds the adapter to a room's own offset and scale, and sizes fonts by the sum of both scale
 * axes.
 */
#include "Seekplay/Puzzles/ScrAdapterBase.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "gfx/a_font.h"

namespace {

constexpr float kFontScale = 0.5555555f;

} // namespace

CScrAdapterBase::CScrAdapterBase(const CRoomBase& room)
    : m_offset(room.GetPositionRef()), m_scale(room.GetScaleRef())
{
}

void CScrAdapterBase::ScaleFont(aFont& font, float size) const
{
    // At scale 1 by 1, size 18 becomes 18 × 2 × 0.5555555, about 20.
    font.setSize(size * (m_scale.x + m_scale.y) * kFontScale);
}
