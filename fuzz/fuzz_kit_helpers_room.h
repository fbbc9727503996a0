// The room of the fuzz targets of the kit's small helpers: a hall built once from small item
// files (Key, Lamp with its shadow item, Strip, whose picture "Strip" of the group "Hall" is
// loaded), an attic with the item Box for references across rooms, a settings file whose
// "ScreenInventaryPair" section pairs Key with Box and Lamp with Coin, and a renderer without a
// device to draw on.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "fuzz_global_room.h"
#include "fuzz_item_room.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "platform/image_codec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexo_fuzz {

class KitHelpersRoom : public HallAndAttic {
public:
    KitHelpersRoom()
        : HallAndAttic("vexo-fuzz-kit-helpers-",
            RectObject("key", 10) + RectObject("lamp", 40) + RectObject("strip", 70)
                + RectObject("lamp_s", 45),
            "[Key]\nObject=key\n[Lamp]\nObject=lamp\n[#S_Lamp]\nObject=lamp_s\n"
            "[Strip]\nObject=strip\n")
    {
        // The strip's picture, so that drawing reaches the tiling.
        const std::vector<uint32_t> pixels(20 * 20, 0xFF808080u);
        const std::vector<uint8_t> bmp
            = platform::image_codec::encodeBmp(pixels.data(), 20, 20, 20);
        folder().write("Strip.bmp", std::string(bmp.begin(), bmp.end()));
        folder().write("_images.list", "Strip.bmp 8888 8888\n");
        resources->GetImageManager()->LoadList(folder().path("_images.list"), "Hall");
        folder().write("room.ini", "[ScreenInventaryPair]\nKey = Box\nLamp = Coin\n");
        settings = aOptionsFile(folder().path("room.ini"));
    }

    // The hall's item of the name, or null, silently (names from fuzzed text).
    CSpyItem* find(const std::string& name) const
    {
        CSpyItemManager& items = hall->GetItemManager();
        return items.HasItem(name) ? items.GetItem(name) : nullptr;
    }

    aOptionsFile settings;
};

} // namespace vexo_fuzz
