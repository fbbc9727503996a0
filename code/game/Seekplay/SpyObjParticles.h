// CSpyObjParticles: a scene object that runs a particle system (class key "particles"). The
// template is the particle manager's system named like the object in the room's group; the object
// runs its own copy, placed at the object's position, faded by its alpha and scaled by its zoom.
// Its extent is the rectangle round the live particles. Particle objects never hit, whatever
// their description says, and have no inventory form. A missing template is logged by the
// manager; the object then draws and hits nothing and measures 0.
//
// Zoom: the scaled settings of the own system (size start, end and variation, particle life and
// emitter width by zoom x, emitter height by zoom y) are always the template's times the current
// zoom, so repeated resets and a zoom of 0 never compound or divide; live particles (size, size
// change and life) are rescaled by new ÷ old zoom x when the old zoom x was above 0.
//
// No save bytes beyond the base 38.
#pragma once

#include "Seekplay/SpyObject.h"

#include <memory>
#include <string>

class aParticleSystem;

class CSpyObjParticles : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("particles")

    // Seconds the system runs at every Reset, so a room opens on a settled effect.
    static constexpr float kWarmUpSeconds = 5.f;

    CSpyObjParticles();
    ~CSpyObjParticles() override;

    // The template and a copy of the other object's own system (settings and texture, no live
    // particles).
    void CopyFrom(const CSpyObject& other) override;
    std::string GetClassName() const override { return GetClassStaticName(); }
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override;
    // The template's settings, the base reset (which fires the emitter), then the warm-up run;
    // ends unpaused.
    void Reset() override;
    void Update(float dt) override;
    // The object's colour does not reach the particles; its alpha does.
    void Render() override;
    // Within the particles' bounds (left and top inclusive), unless AlphaClick is 255, which it
    // always is; no rotation.
    bool HitTest(int x, int y) override;
    // Moves the emitter and the live particles along; any emitter motion stops.
    void SetPosition(float x, float y) override;
    void SetAngle(float angle) override { (void)angle; }
    void SetZoom(float zoomX, float zoomY, bool keepCentre) override;
    bool IsPlacedByValuesAlone() const override { return false; }
    void SetAlpha(float alpha) override;
    // The bounds' size, unscaled.
    float GetWidth() const override;
    float GetHeight() const override;
    void SetInInventory(bool inInventory) override { (void)inInventory; }
    // Kills every particle, tracks the bounds and fires the emitter at the object's position.
    void PlayAnim() override;
    bool IsAnimPlaying() const override;

    // The own system; null when the template is missing.
    aParticleSystem* GetSystem() const { return m_system.get(); }
    const aParticleSystem* GetTemplate() const { return m_template; }

private:
    // The zoom-dependent settings from the template's at the current zoom.
    void ApplyZoomToSettings();

    // Owned by the particle manager; valid while the room's resources are loaded.
    const aParticleSystem* m_template = nullptr;
    std::shared_ptr<aParticleSystem> m_system;
};
