// Suites of the flashlight scenes: a room built by the room-class builder, read back through the
// pictures the flashlight rewrites, and driven with the flashlight (or another item) held.
#pragma once

#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjImage.h"
#include "gfx/a_image.h"

#include <cstdint>
#include <string>
#include <utility>

namespace flash_scene_test {

class FlashSceneTest : public room_class_test::RoomClassTest {
protected:
    // The alpha of the item's picture at a point of the screen; all bits set without a picture.
    uint32_t AlphaAt(const std::string& item, int x, int y)
    {
        CSpyItem* found = B().Item(item);
        auto* object = found ? dynamic_cast<CSpyObjImage*>(found->GetMainObject()) : nullptr;
        aImage* image = object ? object->GetImage() : nullptr;
        if (!image)
            return 0xFFFFFFFFu;
        const aVector2 at = found->GetPosition();
        return image->getPixel(x - int(at.x), y - int(at.y)) >> 24;
    }
    // The screen point of the item's picture at (dx, dy) from its corner.
    std::pair<int, int> On(const std::string& item, int dx, int dy)
    {
        const aVector2 at = B().Item(item)->GetPosition();
        return { int(at.x) + dx, int(at.y) + dy };
    }
    // The item on the cursor (null: none), as the strip hands it over, and a frame.
    void Hold(const char* item)
    {
        B().Room().SetItemOnCursor(item ? B().Item(item) : nullptr, nullptr, nullptr);
        B().Frame();
    }
    // The mouse there for a frame (the light follows it), then a click.
    void ClickLit(int x, int y)
    {
        B().MoveTo(x, y);
        B().Click(x, y);
    }
    bool Shown(const char* item) { return B().Item(item) && B().Item(item)->IsVisible(); }
};

} // namespace flash_scene_test
