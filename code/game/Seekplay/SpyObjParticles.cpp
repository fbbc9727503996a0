/*
 * Runs a private copy of a shared, read-only particle template, so that moving, fading and scaling
 * one object leaves the template as loaded. Init finds the template and copies it, Reset puts the
 * copy back to the template's state and warms it up, and Update and Render then drive it. Both
 * pointers may be null, and the methods then fall back to the base behaviour, to nothing or to 0.
 */
#include "Seekplay/SpyObjParticles.h"

#include "gfx/a_particles.h"
#include "kernel/a_resmanager.h"

A_OBJ_REGISTER(CSpyObject, CSpyObjParticles);

CSpyObjParticles::CSpyObjParticles() = default;
CSpyObjParticles::~CSpyObjParticles() = default;

void CSpyObjParticles::Init(const std::string& name, const std::string& roomName,
    const aSectionView& section, const std::string& roomFolder)
{
    CSpyObject::Init(name, roomName, section, roomFolder);
    // Set after the base Init so that it overrides what the section gave; HitTest answers false at
    // 255.
    m_alphaClick = 255;
    const CResManager* res = CResManager::getSingleton();
    m_template = res ? res->GetParticleSystem(name, roomName) : nullptr;
    m_system = m_template ? std::make_shared<aParticleSystem>(*m_template) : nullptr;
}

void CSpyObjParticles::CopyFrom(const CSpyObject& other)
{
    if (&other == this)
        return;
    CSpyObject::CopyFrom(other);
    if (const auto* particles = dynamic_cast<const CSpyObjParticles*>(&other)) {
        m_template = particles->m_template;
        m_system = particles->m_system ? std::make_shared<aParticleSystem>(*particles->m_system)
                                       : nullptr;
    }
}

void CSpyObjParticles::Reset()
{
    // Must come before the base reset, since the assignment would overwrite the position, alpha
    // and zoom set there.
    if (m_system && m_template)
        *m_system = *m_template;
    CSpyObject::Reset();
    // Calls the system directly, so a paused object is warmed up too.
    if (m_system)
        m_system->update(kWarmUpSeconds);
    m_current.paused = false;
}

void CSpyObjParticles::Update(float dt)
{
    if (!m_current.paused && m_system)
        m_system->update(dt);
}

void CSpyObjParticles::Render()
{
    if (m_system)
        m_system->render();
}

bool CSpyObjParticles::HitTest(int x, int y)
{
    if (m_alphaClick == 255 || !m_system)
        return false;
    return m_system->getBounds().Contains(x, y);
}

void CSpyObjParticles::SetPosition(float x, float y)
{
    CSpyObject::SetPosition(x, y);
    if (m_system)
        m_system->setPosition(x, y);
}

void CSpyObjParticles::SetAlpha(float alpha)
{
    CSpyObject::SetAlpha(alpha);
    if (m_system)
        m_system->setAlpha(alpha);
}

void CSpyObjParticles::SetZoom(float zoomX, float zoomY, bool keepCentre)
{
    // Read before the base call replaces it; the ratio below needs it.
    const float oldX = m_current.zoom.x;
    CSpyObject::SetZoom(zoomX, zoomY, keepCentre);
    if (!m_system)
        return;
    ApplyZoomToSettings();
    // With no old size to compare with, live particles keep theirs; new ones come scaled.
    if (!(oldX > 0.f))
        return;
    // From zoom 0.5 to 1 the ratio is 2, so a live particle of size 8 becomes 16.
    const float ratio = m_current.zoom.x / oldX;
    for (aParticle* p = m_system->getParticles(); p; p = p->next) {
        p->size *= ratio;
        p->dSize *= ratio;
        p->life *= ratio;
    }
}

// Needs a system; SetZoom checks for one first. Multiplying the template's values keeps zooms from
// piling up: a size of 10 is 5 at zoom 0.5 and then 20 at zoom 2.
void CSpyObjParticles::ApplyZoomToSettings()
{
    if (!m_template)
        return;
    const aParticleSystem::Settings& from = m_template->settings;
    aParticleSystem::Settings& to = m_system->settings;
    to.size_start = from.size_start * m_current.zoom.x;
    to.size_end = from.size_end * m_current.zoom.x;
    to.size_var = from.size_var * m_current.zoom.x;
    to.particle_life[0] = from.particle_life[0] * m_current.zoom.x;
    to.particle_life[1] = from.particle_life[1] * m_current.zoom.x;
    to.emitter_size[0] = from.emitter_size[0] * m_current.zoom.x;
    to.emitter_size[1] = from.emitter_size[1] * m_current.zoom.y;
}

float CSpyObjParticles::GetWidth() const
{
    return m_system ? static_cast<float>(m_system->getBounds().width) : 0.f;
}

float CSpyObjParticles::GetHeight() const
{
    return m_system ? static_cast<float>(m_system->getBounds().height) : 0.f;
}

void CSpyObjParticles::PlayAnim()
{
    if (!m_system)
        return;
    m_system->killAll();
    m_system->trackBounds = true;
    m_system->fireAt(m_current.position.x, m_current.position.y);
}

bool CSpyObjParticles::IsAnimPlaying() const
{
    // An emitter that has stopped still counts as playing until its last particle dies.
    return m_system && (m_system->getLiveCount() > 0 || m_system->isEmitting());
}
