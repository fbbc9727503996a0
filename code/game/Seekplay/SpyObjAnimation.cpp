/*
 * Gives a scene object a frame animation that can be zoomed and rotated, plus an optional
 * inventory form. Both are copied from the resource manager in Init, so each object keeps its own
 * frame and mode. Update moves them on unless the base state is paused, and the drawing, hit-test
 * and size methods choose between them by the inventory flag. Saving stores frame and mode for
 * each form after the base record, and loading checks the whole payload before it applies any of
 * it.
 */
#include "Seekplay/SpyObjAnimation.h"

#include "gfx/a_anim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"

A_OBJ_REGISTER(CSpyObject, CSpyObjAnimation);

// === CSpyObjAnimation ============================================================================

namespace {

// A copy of the manager's animation, or null when the manager or the animation is missing (the
// manager logs the name). The "_icon" form is asked for only when it exists, so its absence stays
// silent.
std::shared_ptr<aAnim> CopyPlainAnim(
    const std::string& name, const std::string& group, bool optional)
{
    const CResManager* res = CResManager::getSingleton();
    CAnimManager* anims = res ? res->GetAnimManager() : nullptr;
    if (!anims || (optional && !anims->Exists(name, group)))
        return nullptr;
    const aAnim* found = anims->GetAnim(name, group);
    return found ? std::make_shared<aAnim>(*found) : nullptr;
}

std::shared_ptr<aAnim> CopyOfPlainAnim(const std::shared_ptr<aAnim>& anim)
{
    return anim ? std::make_shared<aAnim>(*anim) : nullptr;
}

} // namespace

CSpyObjAnimation::CSpyObjAnimation() = default;
CSpyObjAnimation::~CSpyObjAnimation() = default;

void CSpyObjAnimation::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    CSpyObject::Init(name, roomName, section, roomFolder);
    m_anim = CopyPlainAnim(name, roomName, false);
    m_icon = CopyPlainAnim(name + "_icon", roomName, true);
}

void CSpyObjAnimation::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    CSpyObject::CopyFrom(other);
    // With a source of another kind only the base part is copied, and both animations here are
    // kept.
    if (const auto* anim = dynamic_cast<const CSpyObjAnimation*>(&other)) {
        m_anim = CopyOfPlainAnim(anim->m_anim);
        m_icon = CopyOfPlainAnim(anim->m_icon);
    }
}

void CSpyObjAnimation::Update(float dt)
{
    // Without a main animation the icon does not advance either.
    if (m_current.paused || !m_anim)
        return;
    m_anim->update(dt);
    if (m_current.inInventory && m_icon)
        m_icon->update(dt);
}

void CSpyObjAnimation::Render()
{
    if (!m_anim)
        return;
    const BlendScope blend(m_blendMode);
    const float scale[2] = { m_current.zoom.x, m_current.zoom.y };
    // The pivot goes along with the angle as the centre of the rotation.
    const float centre[2] = { m_current.pivot.x, m_current.pivot.y };
    m_anim->draw(m_current.position.x, m_current.position.y, GetDrawColor(), scale,
        m_current.angle, centre);
}

void CSpyObjAnimation::RenderIcon()
{
    const float centre[2] = { m_current.pivot.x, m_current.pivot.y };
    if (m_icon) {
        // The icon follows the object's angle and pivot but not its zoom, and takes a fixed colour
        // in place of GetDrawColor().
        m_icon->draw(m_current.position.x, m_current.position.y, 0xFFFFFFFF,
            nullptr, m_current.angle, centre);
    } else if (m_anim) {
        // The main form stands in for the icon and keeps the object's blending, as it does on
        // the scene.
        const BlendScope blend(m_blendMode);
        m_anim->draw(m_current.position.x, m_current.position.y, 0xFFFFFFFF,
            nullptr, m_current.angle, centre);
    }
}

const aAnim* CSpyObjAnimation::CurrentForm() const
{
    // The result is null only when the main animation is missing and no icon takes its place.
    return m_current.inInventory && m_icon ? m_icon.get() : m_anim.get();
}

bool CSpyObjAnimation::HitTest(int x, int y)
{
    // An m_alphaClick of 255 makes the object miss at every point, whatever its image holds.
    if (m_alphaClick == 255 || !m_anim)
        return false;
    // Decided once, so that the image tested and the flag handed to PixelTest agree on the form.
    const bool icon = m_current.inInventory && m_icon;
    const aAnim& form = icon ? *m_icon : *m_anim;
    // The sprite reads its image beyond the frame's rectangle; the test must stay inside it.
    const auto alphaAt = [&form](int px, int py) -> uint32_t {
        // Points outside count as alpha 0. In a frame 64 wide, 63 is the last column read and 64
        // already gives 0.
        if (px < 0 || py < 0 || px >= form.getFrameWidth() || py >= form.getFrameHeight())
            return 0;
        return form.getAlpha(px, py);
    };
    return PixelTest(x, y, GetFormScale(), !icon, alphaAt);
}

float CSpyObjAnimation::GetWidth() const
{
    if (m_current.inInventory) {
        const aAnim* form = CurrentForm();
        return form ? static_cast<float>(form->getFrameWidth()) : 0.f;
    }
    return m_anim ? static_cast<float>(m_anim->getFrameWidth()) * m_current.zoom.x : 0.f;
}

float CSpyObjAnimation::GetHeight() const
{
    // The inventory uses the plain frame height: a frame 50 high at zoom 1.5 gives 75 on the scene
    // and 50 here.
    if (m_current.inInventory) {
        const aAnim* form = CurrentForm();
        return form ? static_cast<float>(form->getFrameHeight()) : 0.f;
    }
    return m_anim ? static_cast<float>(m_anim->getFrameHeight()) * m_current.zoom.y : 0.f;
}

void CSpyObjAnimation::PlayAnim()
{
    if (!m_anim)
        return;
    // The main animation's mode sets the direction for both forms, so the icon starts from the
    // same end even if its own mode differs. The object's pause flag is not touched, and while it
    // is set Update still advances nothing.
    const bool reverse = (m_anim->getInitMode() & aAnim::kReverse) != 0;
    for (aAnim* anim : { m_anim.get(), m_icon.get() }) {
        if (!anim)
            continue;
        // Reverse playback has to start on the last frame to run through the whole animation.
        reverse ? anim->toLastFrame() : anim->toFirstFrame();
        anim->play();
    }
}

bool CSpyObjAnimation::IsAnimPlaying() const
{
    return m_anim && !m_anim->isStopped() && !m_current.paused;
}

uint16_t CSpyObjAnimation::GetFrameCount() const
{
    return m_anim ? m_anim->getFrameCount() : 0;
}

void CSpyObjAnimation::SetFrame(uint16_t index)
{
    // Moves the main form only; the icon keeps its frame.
    if (m_anim)
        m_anim->setFrame(index, 0);
}

void CSpyObjAnimation::SetAnimFlags(uint32_t mode)
{
    // Both forms get the same mode here, whereas a load restores each one's own.
    for (aAnim* anim : { m_anim.get(), m_icon.get() })
        if (anim)
            anim->setInitMode(mode);
}

// --- Save payload
// ---------------------------------------------------------------------------------

void CSpyObjAnimation::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CSpyObject::SaveSelf(system, out);
    // Zeros stand in for a missing animation, so the icon flag always sits at the same place.
    // Frame, mode and flag take 2 + 4 + 1 = 7 bytes after the base record, and an icon adds 6.
    out.writeU16(m_anim ? m_anim->getFrame() : 0);
    out.writeU32(m_anim ? m_anim->getInitMode() : 0);
    out.writeU8(m_icon ? 1 : 0);
    if (m_icon) {
        out.writeU16(m_icon->getFrame());
        out.writeU32(m_icon->getInitMode());
    }
}

bool CSpyObjAnimation::SkipPayload(aByteReader& in) const
{
    // The second length is the extra that a set icon flag adds to the payload.
    return SkipIconPayload(in, kPayloadSize, kPayloadSizeWithIcon - kPayloadSize);
}

void CSpyObjAnimation::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Only the copy moves during the check, so a refused payload leaves the object unchanged and
    // an accepted one is read from its start.
    aByteReader probe = in;
    if (!SkipPayload(probe)) {
        in.fail();
        return;
    }
    CSpyObject::LoadSelf(system, in);
    const uint16_t frame = in.readU16();
    const uint32_t mode = in.readU32();
    bool iconSaved = false;
    in.readFlag(iconSaved);
    uint16_t iconFrame = 0;
    uint32_t iconMode = 0;
    // The icon's values are read whether or not this object has an icon, so the reader ends
    // exactly behind the payload.
    if (iconSaved) {
        iconFrame = in.readU16();
        iconMode = in.readU32();
    }
    if (m_anim) {
        SetFrame(frame);
        m_anim->setInitMode(mode);
    }
    // Both are needed: saved values to apply and an icon to take them. Otherwise an existing icon
    // keeps its current frame and mode.
    if (iconSaved && m_icon) {
        m_icon->setFrame(iconFrame, 0);
        m_icon->setInitMode(iconMode);
    }
}
