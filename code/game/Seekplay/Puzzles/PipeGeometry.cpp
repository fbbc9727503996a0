/*
 * Turns items into the room points, rectangles and pictures the flow tests against, and hands out
 * pictures' pixels under a lock that lasts as long as a PixelLocks object. Get looks first in its
 * own records, then in a static list shared by all scopes, and locks the picture only when neither
 * has it. Since an inner scope borrows pointers into an outer one's records, the outer scope must
 * outlive it.
 */
#include "Seekplay/Puzzles/PipeGeometry.h"

#include "Seekplay/ScrAdapter.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjImage.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pipeflow {

namespace {

// The pictures every scope holds now, with their pixels.
std::vector<std::pair<const aImage*, Pixels*>>& HeldImages()
{
    static std::vector<std::pair<const aImage*, Pixels*>> held;
    return held;
}

} // namespace

int32_t DirectionOf(std::string_view word)
{
    if (word == "up")
        return kUp;
    if (word == "down")
        return kDown;
    if (word == "left")
        return kLeft;
    if (word == "right")
        return kRight;
    return -1;
}

aVector2 RoomPoint(CSpyItem& item)
{
    const CScrAdapter<CSpyItem>* adapter = item.GetScrAdapter();
    return adapter ? adapter->GetPosition() : item.GetPosition();
}

aRect ItemRect(CSpyItem& item)
{
    const aVector2 p = RoomPoint(item);
    return aRect(a_saturate<int16_t>(static_cast<double>(p.x)),
        a_saturate<int16_t>(static_cast<double>(p.y)), item.GetWidthInt(), item.GetHeightInt());
}

aImage* ItemImage(const CSpyItem& item)
{
    // The cast yields null both for an item with no main object and for one whose main object is
    // of another type.
    const auto* object = dynamic_cast<const CSpyObjImage*>(item.GetMainObject());
    return object ? object->GetImage() : nullptr;
}

PixelLocks::Held& PixelLocks::Add()
{
    if (m_count < kInline)
        return m_inline[m_count++];
    return *m_more.emplace_back(std::make_unique<Held>());
}

Pixels* PixelLocks::Get(aImage* image)
{
    if (!image)
        return nullptr;
    for (size_t i = 0; i < m_count; ++i)
        if (m_inline[i].image == image)
            return m_inline[i].use;
    for (const auto& held : m_more)
        if (held->image == image)
            return held->use;
    // The record is made before the lock is tried, so a refusal leaves one whose use is null, and
    // later calls in this scope return that null without trying again.
    Held& held = Add();
    held.image = image;
    auto& outer = HeldImages();
    const auto enclosing = std::find_if(outer.begin(), outer.end(),
        [image](const std::pair<const aImage*, Pixels*>& entry) { return entry.first == image; });
    if (enclosing != outer.end()) {
        // The locked flag stays false here, so this scope neither unlocks nor uploads; what it
        // writes widens the written area of the scope that did lock.
        held.use = enclosing->second;
        return held.use;
    }
    aImage::LockInfo info;
    if (!image->lock(info, nullptr, true))
        return nullptr;
    held.locked = true;
    held.pixels.data = info.pixels;
    held.pixels.pitch = info.pitch;
    held.pixels.width = info.rect.width;
    held.pixels.height = info.rect.height;
    held.use = &held.pixels;
    outer.emplace_back(image, held.use);
    return held.use;
}

PixelLocks::~PixelLocks()
{
    auto& outer = HeldImages();
    const auto release = [&outer](Held& held) {
        if (!held.locked)
            return;
        // The entry leaves the shared list before the unlock, so no later scope can pick up pixels
        // that are no longer locked.
        const auto entry = std::find(outer.begin(), outer.end(),
            std::pair<const aImage*, Pixels*>(held.image, &held.pixels));
        if (entry != outer.end())
            outer.erase(entry);
        held.image->unlock();
        const Pixels& p = held.pixels;
        if (p.x0 > p.x1)
            return;
        // The pixels were written under a read lock: a write lock of the area written alone
        // sends just that area to the renderer.
        const int32_t x0 = std::max(p.x0, 0);
        const int32_t y0 = std::max(p.y0, 0);
        const int32_t x1 = std::min(p.x1, p.width - 1);
        const int32_t y1 = std::min(p.y1, p.height - 1);
        if (x0 > x1 || y0 > y1)
            return;
        // The written corners are inclusive: x from 3 to 7 gives a width of 7 - 3 + 1 = 5.
        const aRect area(static_cast<int16_t>(x0), static_cast<int16_t>(y0),
            static_cast<uint16_t>(x1 - x0 + 1), static_cast<uint16_t>(y1 - y0 + 1));
        aImage::LockInfo info;
        if (held.image->lock(info, &area, false))
            held.image->unlock();
    };
    for (size_t i = 0; i < m_count; ++i)
        release(m_inline[i]);
    for (const auto& held : m_more)
        release(*held);
}

} // namespace pipeflow
