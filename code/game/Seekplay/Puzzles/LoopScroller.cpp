/*
 * Moves a scroll position at a speed that is itself stepped towards a target, and draws the item's
 * picture repeated across the item's rectangle from that position. Update changes this state;
 * Render only reads it, passing the position through GetDrawOffset and then WrapOffset. Save and
 * ReadRecord must keep the same field order, and Apply copies a record into the live fields.
 */
#include "Seekplay/Puzzles/LoopScroller.h"

#include "Seekplay/Puzzles/KitRecord.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_tiled.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <cmath>

void cLoopScroller::Init(bool reverse, float speed, CSpyItem* item, float acceleration)
{
    m_reverse = reverse;
    m_targetSpeed = speed;
    m_speed = speed;
    m_item = item;
    m_acceleration = acceleration;
}

void cLoopScroller::Update(float dt)
{
    if (!m_item)
        return;
    // The offset moves by the speed from before this call; the step below counts from the next
    // call on.
    m_offset += dt * m_speed;
    const float width = m_item->GetWidth();
    if (m_offset > width)
        m_offset -= width;
    // Not clamped at the target: the speed may pass it and swing back by a step at a time.
    if (m_targetSpeed < m_speed)
        m_speed -= dt * m_acceleration;
    else if (m_targetSpeed > m_speed)
        m_speed += dt * m_acceleration;
}

float cLoopScroller::GetDrawOffset() const
{
    if (!m_item)
        return m_offset;
    // Counting back from the item's width turns the direction round: at width 300, offsets 0 and
    // 20 give 300 and 280.
    return m_reverse ? m_item->GetWidth() - m_offset : m_offset;
}

float cLoopScroller::WrapOffset(float offset, float width)
{
    // The negated test also catches a width that is not a number, besides zero and negative ones.
    if (!std::isfinite(offset) || !(width > 0.f))
        return 0.f;
    // The remainder keeps the sign of the offset: at width 100, 250 gives 50, while -30 stays -30
    // and is lifted to 70 below.
    float place = std::fmod(offset, width);
    if (place < 0.f)
        place += width;
    // A tiny negative remainder rounds up to the width itself.
    return place < width ? place : 0.f;
}

void cLoopScroller::Render(CResManager& resources, const std::string& group, uint32_t color) const
{
    if (!m_item)
        return;
    aImageManager* images = resources.GetImageManager();
    const aImage* image = images ? images->GetImage(m_item->GetName(), group) : nullptr;
    if (!image)
        return;
    const aRect source(0, 0, image->getWidth(), image->getHeight());
    // Update wraps at the item's width, but the tiling needs a place within the picture: offset
    // 250 with a picture 100 wide gives 50.
    const float offset = WrapOffset(GetDrawOffset(), static_cast<float>(source.width));
    DrawImageTiled(*image, source, m_item->GetRect(), color, 0.f, offset, false);
}

void cLoopScroller::Save(aByteWriter& out) const
{
    out.writeF32(m_offset);
    out.writeF32(m_targetSpeed);
    out.writeF32(m_speed);
    out.writeF32(m_acceleration);
    out.writeU8(m_reverse ? 1 : 0);
    SaveItemRef(out, m_item);
}

bool cLoopScroller::ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const
{
    record.offset = in.readF32();
    record.targetSpeed = in.readF32();
    record.speed = in.readF32();
    record.acceleration = in.readF32();
    in.readFlag(record.reverse);
    context.LoadItemRef(in, record.item);
    return !in.failed();
}

void cLoopScroller::Apply(const Record& record)
{
    m_offset = record.offset;
    m_targetSpeed = record.targetSpeed;
    m_speed = record.speed;
    m_acceleration = record.acceleration;
    m_reverse = record.reverse;
    m_item = record.item;
}

void cLoopScroller::Load(aByteReader& in, const cLoadContext& context)
{
    if (!ReadAndApply(*this, in, context))
        a_log("cLoopScroller::Load(). Damaged record");
}

void cLoopScroller::Load(aByteReader& in, const CRoomBase& room)
{
    Load(in, cLoadContext(room.GetRoomsManager()));
}
