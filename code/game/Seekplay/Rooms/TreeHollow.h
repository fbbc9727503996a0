// CTreeHollow: a dark hiding place searched by flashlight (room key "TreeHollow"). A darkness
// overlay, the item "HIDER", covers the room. With an empty cursor only the overlay shows; while
// an item is on the cursor the room's items are lit and the room draws the overlay over them
// itself, and while that item is the flashlight "FLASH" the overlay gets a hole in the shape of
// "FLASH_MASK" centred on it, through which the room's search (ISpy) items are found. Clicking
// with an item held picks as an empty hand does. Once the personage's search of the room is done
// the flashlight is taken away, "NOTE" goes into the inventory and "MSGFROMMOXA" shows; once the
// room's events hide that item again the room is finished.
//
// Items: "HIDER" (the overlay: its picture lies at the room's top-left corner, unscaled; the alpha
// of its pixel (0, 0) is the overlay's resting alpha), "FLASH", "FLASH_MASK" (the hole's shape:
// its picture's alpha is the depth of the hole), "NOTE", "MSGFROMMOXA". A missing one is said once
// and its step passed over. Text "FlashlightOn": the remark the first time an item is held.
// room.ini: [PuzzleData] phoneMessages, a list kept with the room.
//
// The hole is clipped to the overlay's and the mask's pictures; it is redrawn only when its
// rectangle changes.
//
// Record: the room's own, then the holed rectangle (i16 x, y, u16 width, height), the remark shown,
// the message shown (a byte each, 0 or 1), a reserved u32, finished (a byte), and, when the
// overlay can be read, its alphas: height × width f32 (alpha / 255), rows from the top. A block
// of another size than the overlay's is passed over with a line in the log.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "gfx/a_image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTreeHollow : public CRoomBase {
public:
    SPY_ROOM_CLASS("TreeHollow")

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override;
    void Reset() override;
    int32_t Update(float dt, bool paused) override;
    void Skip() override;
    void UpdateMouseWithItem(float dt) override;
    void RenderItems() override;

    // Dark: only "HIDER" shows (the other items drawn with alpha 0); lit: "HIDER" hidden, every
    // other item drawn whole.
    void SetDark(bool dark);
    // The holed rectangle back to the resting alpha; the rectangle itself is kept.
    void RestoreLightRect();
    // The end of the search: the overlay shows again, the flashlight is taken away, "NOTE" given.
    void Finish();

    // The colour conversions of the overlay: byte to 0..1 and back (rounded, saturated).
    static float ToUnit(uint32_t byte);
    static uint32_t ToByte(float value);

    // Per alpha byte of a pixel and of the mask, the alpha byte the hole leaves.
    using HoleTable = std::array<std::array<uint8_t, 256>, 256>;

    // Whole pixels [x0, x1) × [y0, y1), wide enough that no end overflows.
    struct Span {
        int64_t x0 = 0;
        int64_t y0 = 0;
        int64_t x1 = 0;
        int64_t y1 = 0;

        static Span Of(const aRect& r) { return { r.x, r.y, r.x + r.width, r.y + r.height }; }
        Span Clip(const Span& o) const
        {
            return { std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1),
                std::min(y1, o.y1) };
        }
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
        // Only called on spans clipped to a picture, which fit the rectangle's fields.
        aRect ToRect() const
        {
            if (Empty())
                return aRect();
            return aRect(int16_t(x0), int16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0));
        }
    };

    aImage* GetOverlay() const { return m_overlay; }
    float GetBaseAlpha() const { return m_baseAlpha; }
    aRect GetLightRect() const { return m_lightRect; }
    bool IsLightMessageShown() const { return m_lightMsgShown; }
    bool IsMoxaShown() const { return m_moxaShown; }
    bool IsFinished() const { return m_finished; }
    const std::vector<std::string>& GetPhoneMessages() const { return m_phoneMessages; }

private:
    void ReleaseItemRefs() override;
    // The item, or null with one line per name and reset.
    CSpyItem* Required(const char* name);
    // The completion steps of a frame once the search is done.
    void Complete();
    // The hole under the flashlight held over the room.
    void FollowFlashlight(CSpyItem& flash);
    // The pixels of the span (overlay pixels, inside the locked rectangle) back to the resting
    // alpha.
    void RestoreIn(const aImage::LockInfo& lock, const Span& hole) const;
    // The item's top-left in room coordinates.
    aVector2 RoomPosition(CSpyItem& item) const;

    aImage* m_overlay = nullptr;
    float m_baseAlpha = 0.f;
    aRect m_lightRect;
    bool m_lightMsgShown = false;
    bool m_moxaShown = false;
    uint32_t m_reserved = 0;
    bool m_finished = false;
    std::vector<std::string> m_phoneMessages;
    // Names of missing items already said since the last reset.
    std::vector<std::string> m_reported;
};
