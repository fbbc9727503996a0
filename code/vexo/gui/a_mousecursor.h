// GUI::MouseCursor: an animated cursor image cut from an image, defined in a layout file's
// `cursor` section. The GUI server makes it current as the mouse moves over widgets and the
// cursor hands its animation to the input server, which draws it. Owned by the GUI server.
#pragma once

#include "gfx/a_anim.h"
#include "gui/a_guievents.h"

namespace GUI {

class MouseCursor : public PropertySet {
public:
    // Registers NumFrames, FrameSize, FPS, Image, ImageRect and HotSpot; inactive, hot spot 0, 0.
    MouseCursor();
    ~MouseCursor() override = default;

    // Rebuilds the frames from the assigned properties (frames 1, 40 fps and 1 x 1 cells where
    // unassigned), then the hot spot when assigned.
    void EndFillProperties() override;

    // Active: the input server draws this animation (or the system arrow when it has no frames).
    // Inactive: the input server drops the custom cursor image.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // The frame pixel that points; handed to the input server again while active.
    void SetHotSpot(int x, int y);
    int GetHotSpotX() const { return m_hotX; }
    int GetHotSpotY() const { return m_hotY; }

    const aAnim& GetAnim() const { return m_anim; }

private:
    // Tells the input server what to show for an active cursor.
    void Show() const;

    bool m_active = false;
    aAnim m_anim;
    int m_hotX = 0;
    int m_hotY = 0;

    Property m_numFrames;
    Property m_frameSize;
    Property m_fps;
    Property m_image;
    Property m_imageRect;
    Property m_hotSpot;
};

} // namespace GUI
