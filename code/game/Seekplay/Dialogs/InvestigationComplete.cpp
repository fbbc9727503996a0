/*
 * Runs a timed full-screen splash as a small state machine. Init gathers the sound and a particle
 * copy and fixes the duration, Start resets the clock and enters the growing phase, and Update
 * moves the phase on by elapsed time alone. Render draws what GetLook derives from phase and time,
 * so the visuals keep no state of their own apart from the particles. Outside the running phases
 * Update, Render and CutShort do nothing.
 */
#include "Seekplay/Dialogs/InvestigationComplete.h"

#include "gfx/a_gdi.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gfx/a_particles.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "sound/a_musicmanager.h"
#include "sound/a_sound.h"
#include "sound/a_soundengine.h"
#include "sound/a_soundmanager.h"

#include <algorithm>

namespace {

// The clamp keeps the result within 0 to 255, so shifting it into the top byte of a colour loses
// nothing. The fraction is cut off: 0.5 gives 127.
uint32_t ToByte(float alpha)
{
    return static_cast<uint32_t>(std::clamp(alpha, 0.f, 1.f) * 255.f);
}

// Without an application or graph server the size is 0 by 0, which the callers use as it is.
void ScreenSize(float& width, float& height)
{
    const aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    width = graph ? graph->getBackBufferWidth() : 0.f;
    height = graph ? graph->getBackBufferHeight() : 0.f;
}

} // namespace

CInvestigationComplete::CInvestigationComplete() = default;

CInvestigationComplete::~CInvestigationComplete() = default;

void CInvestigationComplete::Init()
{
    if (m_phase != kNotInitialised)
        return;
    CResManager* resources = CResManager::getSingleton();
    aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
    // Optional: without the jingle the splash runs silently for its fixed time.
    m_sound = sounds && sounds->Exists("investigation_completed")
        ? sounds->GetSound("investigation_completed")
        : nullptr;
    CParticleManager* particles = resources ? resources->GetParticleManager() : nullptr;
    const aParticleSystem* source
        = particles ? particles->GetParticle("InvestigationComplete", "") : nullptr;
    // A private copy, so firing and killing particles here leaves the manager's template as it
    // was.
    if (source)
        m_particles = std::make_unique<aParticleSystem>(*source);
    // Whole seconds of the jingle: one under a second gives none, and the splash then only fades.
    m_duration = m_sound ? static_cast<float>(m_sound->GetLength() / 1000) : kSilentDuration;
    m_phase = kIdle;
}

void CInvestigationComplete::Start(bool theEnd)
{
    if (m_phase == kNotInitialised)
        return;
    CResManager* resources = CResManager::getSingleton();
    if (aMusicManager* music = resources ? resources->GetMusicManager() : nullptr)
        music->Stop(false);
    // Must precede the jingle's Play, or it would silence the jingle too.
    aFModEngine::Get().Stop();
    if (m_sound)
        m_sound->Play(false, false);
    aImageManager* images = resources ? resources->GetImageManager() : nullptr;
    m_image = images ? images->GetImage(theEnd ? "The_end" : "Investigation_complete") : nullptr;
    if (m_particles) {
        float width = 0.f;
        float height = 0.f;
        ScreenSize(width, height);
        // A splash started again while particles are alive begins with a fresh burst. The warm-up
        // update lets the burst spread before it is first drawn.
        m_particles->killAll();
        m_particles->fireAt(width * 0.5f, height * 0.5f);
        m_particles->update(kWarmUp);
    }
    m_elapsed = 0.f;
    m_phase = kGrowing;
}

void CInvestigationComplete::Update(float dt)
{
    if (!IsRunning())
        return;
    m_elapsed += dt;
    if (m_particles)
        m_particles->update(dt);
    // Separate tests instead of an else chain let one long frame pass through several phases. With
    // a duration of 7, holding starts after 3.5, fading after 7 and idle after 8, so a single step
    // of 9 seconds ends the splash at once.
    if (m_phase == kGrowing && m_elapsed > m_duration * 0.5f)
        m_phase = kHolding;
    if (m_phase == kHolding && m_elapsed > m_duration)
        m_phase = kFading;
    if (m_phase == kFading && m_elapsed > m_duration + kFadeTime)
        m_phase = kIdle;
}

CInvestigationComplete::Look CInvestigationComplete::GetLook() const
{
    Look look;
    // For a duration of 7 at 1.75 seconds, t is 0.5: scale 1.15, title alpha 0.8, veil alpha 0.5.
    // Holding needs no branch, as the defaults of Look are the end values of the growth.
    if (m_phase == kGrowing) {
        const float half = m_duration * 0.5f;
        // Without a growing time the growth is done.
        const float t = half > 0.f ? std::clamp(m_elapsed / half, 0.f, 1.f) : 1.f;
        look.scale = kStartScale + (kEndScale - kStartScale) * t;
        look.imageAlpha = kStartAlpha + (1.f - kStartAlpha) * t;
        look.backgroundAlpha = t;
    } else if (m_phase == kFading) {
        // At 7.25 of 7 seconds the alpha is 0.75. The ramp is one second long, which matches
        // kFadeTime being 1; change the two together. The veil stays fully black until the phase
        // turns idle.
        look.imageAlpha = std::clamp(1.f - (m_elapsed - m_duration), 0.f, 1.f);
    }
    return look;
}

void CInvestigationComplete::Render()
{
    if (!IsRunning())
        return;
    const Look look = GetLook();
    float width = 0.f;
    float height = 0.f;
    ScreenSize(width, height);

    aGDI gdi;
    // Only the alpha byte is set, so the colour is black. The veil goes first, then the particles,
    // then the title, each covering what was drawn before.
    gdi.color = ToByte(look.backgroundAlpha) << 24;
    gdi.drawRect(0.f, 0.f, width, height, true);
    if (m_particles)
        m_particles->render();
    if (m_image) {
        const float scale[2] = { look.scale, look.scale };
        // Centres the scaled image: 200 wide at scale 1.8 on an 800 wide screen gives (800 - 360)
        // / 2 = 220.
        const float x = (width - m_image->getWidth() * look.scale) * 0.5f;
        const float y = (height - m_image->getHeight() * look.scale) * 0.5f;
        m_image->draw(x, y, (ToByte(look.imageAlpha) << 24) | 0x00FFFFFFu, scale);
    }
}

void CInvestigationComplete::CutShort()
{
    // The test keeps phase 0 untouched, as otherwise a call before Init would make Init return
    // without loading anything.
    if (IsRunning())
        m_phase = kIdle;
}
