/*
 * Turns the text properties of a cursor definition into an animation and a hot spot, and passes
 * both to the input server while the cursor is active. EndFillProperties builds the frames and
 * then parses the hot spot; SetActive and SetHotSpot go through Show, which reads the current
 * members on each call. Without an application or an input server, these calls only update the
 * cursor's own state.
 */
#include "gui/a_mousecursor.h"

#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"

#include <cstdint>

namespace GUI {

namespace {

constexpr float kMousecursorDefaultFps = 40.f;

// Truncates toward zero; values past the int range (damaged layout text) saturate instead of
// being undefined.
int truncate(float v)
{
    // The negated comparison also catches NaN, which fails every ordered comparison and then
    // yields 0; a value such as -3e9 gives INT32_MIN.
    if (!(v > -2147483648.f))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483648.f)
        return INT32_MAX;
    return static_cast<int>(v);
}

aInputServer* inputServer()
{
    aApplication* app = aApplication::Get();
    return app ? app->GetInputServer() : nullptr;
}

} // namespace

MouseCursor::MouseCursor()
{
    AddProperty("NumFrames", &m_numFrames);
    AddProperty("FrameSize", &m_frameSize);
    AddProperty("FPS", &m_fps);
    AddProperty("Image", &m_image);
    AddProperty("ImageRect", &m_imageRect);
    AddProperty("HotSpot", &m_hotSpot);
}

void MouseCursor::EndFillProperties()
{
    PropertySet::EndFillProperties();

    const int frames = m_numFrames.assigned ? ParseInt(m_numFrames.value) : 1;
    const float fps = m_fps.assigned ? ParseFloat(m_fps.value) : kMousecursorDefaultFps;
    float frameW = 1.f;
    float frameH = 1.f;
    if (m_frameSize.assigned)
        ParsePoint(m_frameSize.value, frameW, frameH);

    if (m_image.assigned) {
        const Server* server = Server::Get();
        const aImage* image = server ? server->GetImage(m_image.value) : nullptr;
        // The old frames go even when the new image is not found, so Show then falls back to the
        // arrow.
        m_anim.clearFrames();
        if (image) {
            const aRect area = m_imageRect.assigned ? ParseRect(m_imageRect.value) : aRect();
            m_anim.createFromImage(image, m_imageRect.assigned ? &area : nullptr,
                static_cast<uint16_t>(truncate(frameW)),
                static_cast<uint16_t>(truncate(frameH)), static_cast<uint16_t>(frames));
        }
        // Every frame lasts one tick, so the tick is the frame's time.
        // A rate that is not positive leaves the frame time unusable, which the animation reports
        // and then never steps.
        m_anim.setFrameTime(fps > 0.f ? 1.f / fps : 0.f);
        m_anim.play();
    }

    if (m_hotSpot.assigned) {
        float x = 0.f;
        float y = 0.f;
        ParsePoint(m_hotSpot.value, x, y);
        SetHotSpot(truncate(x), truncate(y));
    }
}

void MouseCursor::SetActive(bool active)
{
    m_active = active;
    if (active) {
        Show();
    } else if (aInputServer* input = inputServer()) {
        input->SetCursorImage(nullptr, 0, 0);
    }
}

void MouseCursor::SetHotSpot(int x, int y)
{
    m_hotX = x;
    m_hotY = y;
    if (m_active)
        Show();
}

void MouseCursor::Show() const
{
    aInputServer* input = inputServer();
    if (!input)
        return;
    // The input server gets the address of this cursor's own animation, not a copy made here.
    if (m_anim.getFrameCount() > 0)
        input->SetCursorImage(&m_anim, static_cast<int16_t>(m_hotX), static_cast<int16_t>(m_hotY));
    else
        input->SetCursorShape(A_CURSOR_ARROW);
}

} // namespace GUI
