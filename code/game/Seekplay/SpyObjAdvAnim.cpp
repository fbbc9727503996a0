/*
 * Gives a scene object a compound animation for the scene and an optional second one for the
 * inventory. Init copies both from the resource manager, so Update advances this object's own
 * playback state. Drawing, hit testing and measuring then read those copies, with the base state's
 * inventory flag and zoom deciding which form counts and how large it is. A save holds the base
 * record, the main state and, behind a flag, the icon state; loading rehearses that same sequence
 * before it changes anything.
 */
#include "Seekplay/SpyObjAdvAnim.h"

#include "gfx/a_advanim.h"
#include "kernel/a_resmanager.h"

A_OBJ_REGISTER(CSpyObject, CSpyObjAdvAnim);

namespace {

// A copy of the manager's animation, or null when the manager or the animation is missing (the
// manager logs the name). The "_icon" form is asked for only when it exists.
std::shared_ptr<aAdvAnim> CopyAdvAnim(
    const std::string& name, const std::string& group, bool optional)
{
    const CResManager* res = CResManager::getSingleton();
    aAdvAnimManager* anims = res ? res->GetAdvAnimManager() : nullptr;
    if (!anims || (optional && !anims->Exists(name, group)))
        return nullptr;
    const aAdvAnim* found = anims->GetAnimation(name, group);
    return found ? std::make_shared<aAdvAnim>(*found) : nullptr;
}

std::shared_ptr<aAdvAnim> CopyOfAdvAnim(const std::shared_ptr<aAdvAnim>& anim)
{
    return anim ? std::make_shared<aAdvAnim>(*anim) : nullptr;
}

// One animation's saved playback state.
struct AnimState {
    bool running = false;
    bool paused = false;
    bool pingPong = false;
    bool reverse = false;
    int32_t frame = 0;
};

void WriteState(aByteWriter& out, const aAdvAnim& anim)
{
    // A paused animation writes 0 here and 1 next, so the first two bytes are never both 1.
    out.writeU8(anim.IsPlaying() && !anim.paused ? 1 : 0);
    out.writeU8(anim.paused ? 1 : 0);
    out.writeU8(anim.IsPingPong() ? 1 : 0);
    out.writeU8(anim.IsReverse() ? 1 : 0);
    out.writeI32(anim.GetCurrentFrame());
}

// False (the reader failed) when it runs past the input or a flag is neither 0 nor 1.
bool ReadState(aByteReader& in, AnimState& state)
{
    // The results of the single reads are ignored because a failure stays with the reader and the
    // check at the end catches it.
    in.readFlag(state.running);
    in.readFlag(state.paused);
    in.readFlag(state.pingPong);
    in.readFlag(state.reverse);
    state.frame = in.readI32();
    return !in.failed();
}

void ApplyState(aAdvAnim& anim, const AnimState& state)
{
    // Play comes first so that the saved direction, frame and pause flag are laid over whatever it
    // sets. Stop comes last, for a state saved as not running.
    anim.Play();
    anim.SetPingPong(state.pingPong);
    anim.SetReverse(state.reverse);
    anim.SetFrame(state.frame);
    anim.paused = state.paused;
    if (!state.running)
        anim.Stop();
}

} // namespace

CSpyObjAdvAnim::CSpyObjAdvAnim() = default;
CSpyObjAdvAnim::~CSpyObjAdvAnim() = default;

void CSpyObjAdvAnim::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    CSpyObject::Init(name, roomName, section, roomFolder);
    m_anim = CopyAdvAnim(name, roomName, false);
    // A loaded animation plays only when its file asked for AutoStart.
    m_autoPlay = m_anim && m_anim->IsPlaying() && !m_anim->paused;
    // An object "lamp" looks for "lamp_icon" in the same room group; without one m_icon stays null
    // and HasIcon answers false.
    m_icon = CopyAdvAnim(name + "_icon", roomName, true);
}

void CSpyObjAdvAnim::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    CSpyObject::CopyFrom(other);
    // An object of another kind passes on only its base part; the animations and autoplay flag
    // here then stay as they were.
    if (const auto* anim = dynamic_cast<const CSpyObjAdvAnim*>(&other)) {
        m_anim = CopyOfAdvAnim(anim->m_anim);
        m_icon = CopyOfAdvAnim(anim->m_icon);
        m_autoPlay = anim->m_autoPlay;
    }
}

void CSpyObjAdvAnim::Reset()
{
    CSpyObject::Reset();
    // Runs after the base reset so that the autoplay flag has the last word on pausing. A missing
    // animation leaves that flag false, so such an object is paused too.
    PauseAnim(!m_autoPlay);
}

void CSpyObjAdvAnim::Update(float dt)
{
    if (m_current.paused || !m_anim)
        return;
    m_anim->Update(dt);
    // The main form advances in the inventory as well, while the icon holds its frame until the
    // object is there.
    if (m_current.inInventory && m_icon)
        m_icon->Update(dt);
}

void CSpyObjAdvAnim::Render()
{
    if (!m_anim)
        return;
    const BlendScope blend(m_blendMode);
    const float scale[2] = { m_current.zoom.x, m_current.zoom.y };
    m_anim->Draw(m_current.position.x, m_current.position.y, GetDrawColor(), scale);
}

void CSpyObjAdvAnim::RenderIcon()
{
    if (m_icon) {
        // The icon is drawn without the object's zoom, draw colour or blend mode; the main form
        // standing in for it below keeps only the blend mode.
        m_icon->Draw(
            m_current.position.x, m_current.position.y, 0xFFFFFFFF, nullptr);
    } else if (m_anim) {
        const BlendScope blend(m_blendMode);
        m_anim->Draw(
            m_current.position.x, m_current.position.y, 0xFFFFFFFF, nullptr);
    }
}

const aAdvAnim* CSpyObjAdvAnim::CurrentForm() const
{
    return m_current.inInventory && m_icon ? m_icon.get() : m_anim.get();
}

bool CSpyObjAdvAnim::HitTest(int x, int y)
{
    // The main animation is required even when the icon would be the form tested.
    if (m_alphaClick == 255 || !m_anim)
        return false;
    const bool icon = m_current.inInventory && m_icon;
    const aAdvAnim& form = icon ? *m_icon : *m_anim;
    return PixelTest(
        x, y, GetFormScale(), !icon, [&form](int px, int py) { return form.GetAlpha(px, py); });
}

float CSpyObjAdvAnim::GetWidth() const
{
    // Zoom counts only outside the inventory: a form 80 wide at zoom 0.5 measures 40 on the scene,
    // but 80 in the inventory when no icon replaces it.
    if (m_current.inInventory) {
        const aAdvAnim* form = CurrentForm();
        return form ? static_cast<float>(form->GetWidth()) : 0.f;
    }
    return m_anim ? static_cast<float>(m_anim->GetWidth()) * m_current.zoom.x : 0.f;
}

float CSpyObjAdvAnim::GetHeight() const
{
    if (m_current.inInventory) {
        const aAdvAnim* form = CurrentForm();
        return form ? static_cast<float>(form->GetHeight()) : 0.f;
    }
    return m_anim ? static_cast<float>(m_anim->GetHeight()) * m_current.zoom.y : 0.f;
}

void CSpyObjAdvAnim::PlayAnim()
{
    PauseAnim(false);
    if (m_anim)
        m_anim->Play();
    if (m_icon)
        m_icon->Play();
}

bool CSpyObjAdvAnim::IsAnimPlaying() const
{
    // Either pause is enough to answer false: the animation's own or the object's.
    return m_anim && m_anim->IsPlaying() && !m_anim->paused && !m_current.paused;
}

int32_t CSpyObjAdvAnim::GetFrameCount() const
{
    return m_anim ? m_anim->GetTotalFrames() : 0;
}

void CSpyObjAdvAnim::SetFrame(int32_t frame)
{
    if (m_anim)
        m_anim->SetFrame(frame);
}

// --- Save payload
// ---------------------------------------------------------------------------------

void CSpyObjAdvAnim::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CSpyObject::SaveSelf(system, out);
    // A missing animation still writes the state of a default one, so the main block is always
    // there and the length depends on the icon alone: 38 + 8 + 1 = 47 bytes, or 55 with it.
    if (m_anim)
        WriteState(out, *m_anim);
    else
        WriteState(out, aAdvAnim());
    out.writeU8(m_icon ? 1 : 0);
    if (m_icon)
        WriteState(out, *m_icon);
}

bool CSpyObjAdvAnim::SkipPayload(aByteReader& in) const
{
    // One scratch state serves both blocks, since the values are dropped. The chain below reads in
    // saved order and stops at the first failure.
    AnimState state;
    bool iconSaved = false;
    return CSpyObject::SkipPayload(in) && ReadState(in, state) && in.readFlag(iconSaved)
        && (!iconSaved || ReadState(in, state));
}

void CSpyObjAdvAnim::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // The probe is a copy of the reader, so walking it leaves the real one at the start of the
    // payload for the base load.
    aByteReader probe = in;
    if (!SkipPayload(probe)) {
        in.fail();
        return;
    }
    CSpyObject::LoadSelf(system, in);
    AnimState main;
    ReadState(in, main);
    bool iconSaved = false;
    in.readFlag(iconSaved);
    AnimState icon;
    if (iconSaved)
        ReadState(in, icon);
    if (m_anim)
        ApplyState(*m_anim, main);
    // A save without icon state leaves an existing icon animation untouched.
    if (iconSaved && m_icon)
        ApplyState(*m_icon, icon);
}
