// CInvestigationComplete: the full-screen splash of a won case. The screen darkens to black, a
// particle burst starts at the centre and a title image ("Investigation_complete", or "The_end"
// after the last case) grows in the middle, holds and fades out, timed by the length of the jingle
// "investigation_completed" in whole seconds (7 without it): growing for half of it, holding for
// the rest, fading for one second. Drawn over everything, after the GUI.
//
// Phases: 0 before Init, 1 growing, 2 holding, 3 fading, 4 idle. A member of the dialog set, which
// cuts it short when it hides its dialogs. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

class aImage;
class aParticleSystem;
class aSound;

class CInvestigationComplete {
public:
    enum Phase : int32_t {
        kNotInitialised = 0,
        kGrowing = 1,
        kHolding = 2,
        kFading = 3,
        kIdle = 4
    };

    static constexpr float kStartScale = 0.5f;
    static constexpr float kEndScale = 1.8f;
    static constexpr float kStartAlpha = 0.6f;
    static constexpr float kWarmUp = 0.4f; // seconds the particles run before the first frame
    static constexpr float kFadeTime = 1.f;
    static constexpr float kSilentDuration = 7.f;

    CInvestigationComplete();
    ~CInvestigationComplete();
    CInvestigationComplete(const CInvestigationComplete&) = delete;
    CInvestigationComplete& operator=(const CInvestigationComplete&) = delete;

    // Phase 0 only: the jingle, a copy of the particle template "InvestigationComplete" (a missing
    // one is logged and nothing of it drawn); phase 4.
    void Init();
    // Not before Init: the music and every sound stopped, the jingle played, the title chosen,
    // the particles fired at the screen centre; phase 1.
    void Start(bool theEnd);
    void Update(float dt);
    // Phases 1 to 3: the black veil, the particles, the title.
    void Render();
    bool IsRunning() const { return m_phase >= kGrowing && m_phase <= kFading; }
    // Hiding all dialogs ends a running splash at once.
    void CutShort();

    int32_t GetPhase() const { return m_phase; }
    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }
    const aImage* GetImage() const { return m_image; }
    const aParticleSystem* GetParticles() const { return m_particles.get(); }

    // What Render draws this frame, from the phase and time.
    struct Look {
        float scale = kEndScale;
        float imageAlpha = 1.f;
        float backgroundAlpha = 1.f;
    };
    Look GetLook() const;

private:
    int32_t m_phase = kNotInitialised;
    aImage* m_image = nullptr; // not owned; null when missing
    aSound* m_sound = nullptr; // not owned; may be null
    std::unique_ptr<aParticleSystem> m_particles; // null without the template
    float m_duration = kSilentDuration;
    float m_elapsed = 0.f;
};
