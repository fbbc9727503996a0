/*
 * Turns layout text into two frame animations and draws one of them at a time. EndFillProperties
 * works out the mode, frame time, cell size, count and start frame once and hands them to
 * SetupAnim for both images, so the two run alike. UpdateSelf advances both, whichever is showing,
 * and Draw chooses by the enabled state. The shared transform rotates both but tints only the
 * normal one.
 */
#include "gui/a_staticanim.h"

#include <algorithm>
#include <cstdio>

#include "gui/a_guidraw.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "util/a_gamestr.h"
#include "util/a_random.h"

namespace GUI {

namespace {

constexpr float kStaticanimDefaultFps = 40.f;

// A cell size from the layout as a sprite dimension: truncated, and kept to what a sprite holds
// so that a negative or huge value cannot wrap around.
uint16_t CellDimension(float value)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, also gives 0.
    if (!(value > 0.f))
        return 0;
    // The limit is tested before the cast, since converting an out-of-range float to an integer is
    // undefined. 7.9 becomes 7.
    return value >= 65535.f ? uint16_t(65535) : uint16_t(value);
}

} // namespace

StaticAnim::StaticAnim(const std::string& name) : Widget(name)
{
    AddProperty("AnimType", &m_propAnimType);
    AddProperty("NumFrames", &m_propNumFrames);
    AddProperty("FrameSize", &m_propFrameSize);
    AddProperty("FPS", &m_propFPS);
    AddProperty("StartFrame", &m_propStartFrame);
    AddProperty("NormalImage", &m_propNormalImage);
    AddProperty("NormalRect", &m_propNormalRect);
    AddProperty("DisabledImage", &m_propDisabledImage);
    AddProperty("DisabledRect", &m_propDisabledRect);
    m_transform.AddProperties(*this);
}

StaticAnim::~StaticAnim() = default;

uint32_t StaticAnim::ParseAnimType(const std::string& text)
{
    char words[3][50] = {};
    // The width 49 leaves room for the terminator in each 50-character word. Empty text makes
    // sscanf return EOF, a negative number, so the loop below does not run and the mode stays
    // kLoop.
    const int read = std::sscanf(text.c_str(), "%49s %49s %49s", words[0], words[1], words[2]);
    uint32_t mode = aAnim::kLoop;
    for (int i = 0; i < read; ++i) {
        // Words add up in any order: "noloop back" clears kLoop and sets kReverse.
        if (StrEqualNoCase(words[i], "noloop"))
            mode &= ~aAnim::kLoop;
        else if (StrEqualNoCase(words[i], "pingpong"))
            mode |= aAnim::kPingPong;
        else if (StrEqualNoCase(words[i], "back"))
            mode |= aAnim::kReverse;
    }
    return mode;
}

void StaticAnim::EndFillProperties()
{
    Widget::EndFillProperties();

    const uint32_t mode
        = m_propAnimType.assigned ? ParseAnimType(m_propAnimType.value) : aAnim::kLoop;
    const float fps = m_propFPS.assigned ? ParseFloat(m_propFPS.value) : kStaticanimDefaultFps;
    const int frames = m_propNumFrames.assigned ? ParseInt(m_propNumFrames.value) : 1;
    // A count below 1 cuts no cells; it must not reach the modulo below.
    const uint16_t count = uint16_t(std::clamp(frames, 0, 65535));

    // Drawn even when StartFrame replaces it, so the random sequence does not depend on the layout.
    const int random = a_rand();
    // With 8 frames a draw of 21 starts at frame 5, so widgets with the same layout need not move
    // in step.
    int start = count > 0 ? random % count : 0;
    if (m_propStartFrame.assigned)
        start = ParseInt(m_propStartFrame.value);
    // A start frame the animation does not have leaves it on its first frame.
    const uint16_t startFrame = start >= 0 && start < count ? uint16_t(start) : 0;

    float cellWidth = 1.f;
    float cellHeight = 1.f;
    if (m_propFrameSize.assigned)
        ParsePoint(m_propFrameSize.value, cellWidth, cellHeight);
    const uint16_t width = CellDimension(cellWidth);
    const uint16_t height = CellDimension(cellHeight);

    // Seconds per frame: the default 40 frames a second give 0.025.
    const float frameTime = 1.f / fps;
    SetupAnim(m_normalAnim, m_propNormalImage, m_propNormalRect, mode, frameTime, width, height,
        count, startFrame);
    SetupAnim(m_disabledAnim, m_propDisabledImage, m_propDisabledRect, mode, frameTime, width,
        height, count, startFrame);

    m_transform.ApplyProperties();

    // A layout may leave the size to the animation.
    if (m_area.width == 0)
        m_area.width = m_normalAnim.getFrameWidth();
    // Width and height are tested apart, so a layout may fix one and take the other from the
    // frame. This has to follow SetupAnim, which cuts the cells being measured.
    if (m_area.height == 0)
        m_area.height = m_normalAnim.getFrameHeight();
}

void StaticAnim::SetupAnim(aAnim& anim, const Property& image, const Property& rect, uint32_t mode,
    float frameTime, uint16_t width, uint16_t height, uint16_t count, uint16_t startFrame)
{
    // The animation stays as constructed; Draw checks the frame count before using either one.
    if (!image.assigned)
        return;
    Server* server = Server::Get();
    const aImage* source = server ? server->GetImage(image.value) : nullptr;
    // Parsed in any case, but passed on only when the layout gave a rectangle; otherwise the
    // pointer is null.
    const aRect area = ParseRect(rect.value);
    anim.createFromImage(source, rect.assigned ? &area : nullptr, width, height, count);
    anim.setFrameTime(frameTime);
    anim.setInitMode(mode);
    anim.setFrame(startFrame, 0);
    anim.play();
}

bool StaticAnim::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void StaticAnim::SetColor(uint32_t argb)
{
    m_transform.SetColor(argb);
}

void StaticAnim::UpdateSelf(float seconds)
{
    Widget::UpdateSelf(seconds);
    // Pausing stops only the animations; the base widget's update above has already run.
    if (m_paused)
        return;
    // The undrawn animation advances too, so a change of the enabled state shows the other one at
    // its current frame, not its first.
    m_normalAnim.update(seconds);
    m_disabledAnim.update(seconds);
}

void StaticAnim::Draw()
{
    const aRect dest = GetAbsoluteRect();
    const float angle = m_transform.GetAngleRadians();
    const float* center = m_transform.GetCenter();
    const uint32_t white = WhiteWithAlpha(GetAlpha(false));
    // A disabled widget without disabled frames falls through to the normal animation, tint
    // included.
    if (!IsEnabled(false) && m_disabledAnim.getFrameCount() > 0) {
        DrawSpriteStretched(&m_disabledAnim, dest, white, angle, center);
        return;
    }
    if (m_normalAnim.getFrameCount() == 0)
        return;
    DrawSpriteStretched(&m_normalAnim, dest, m_transform.Tint(white), angle, center);
}

} // namespace GUI
