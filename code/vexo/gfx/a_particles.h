// aParticleSystem: one particle emitter. Its settings come from a `.psys` text file; it simulates
// up to 1,000 particles in fixed steps of 1/fps seconds and draws them as textured, rotated,
// coloured quads in back-buffer pixels. The particle manager keeps one template per file; users
// copy a template, place it, fire it, update it every frame and render it.
//
// Colliders and force areas are registered by the owner, which keeps them alive while they are
// registered. Main thread only: the random draws of emission come from the engine's one generator.
#pragma once

#include "gfx/a_image.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>

class aImageManager;
class aParticleSystem;

// One particle. Records are recycled through the system's free list.
struct aParticle {
    float birth = 0.f; // the system's clock at emission
    float life = 0.f;  // seconds
    float originX = 0.f, originY = 0.f;
    float dirX = 0.f, dirY = 0.f; // unit vector from the origin towards the particle
    float wind = 0.f;             // accelerations, pixels/s²
    float gravity = 0.f;
    float tangential = 0.f;
    float radial = 0.f;
    bool spinByDir = false;
    float dRed = 0.f, dGreen = 0.f, dBlue = 0.f, dAlpha = 0.f; // change per second
    float dSpin = 0.f;
    float dSize = 0.f;
    float velX = 0.f, velY = 0.f; // pixels/s
    float x = 0.f, y = 0.f;
    float red = 0.f, green = 0.f, blue = 0.f, alpha = 0.f; // 0..1, may run outside while alive
    float spin = 0.f; // radians
    float size = 0.f; // scale of the texture rectangle
    aParticle* next = nullptr;
};

// A line that particles must not cross: the side the normal points to is the inside. A particle
// that ends a step more than 0.001 pixels behind the line is bounced, killed or stopped.
struct aParticleCollider {
    enum Kind : int32_t { Bounce = 0, Kill = 1, Stop = 2 };

    float x = 0.f, y = 0.f;
    float normalX = 0.f, normalY = 0.f;
    int32_t kind = Bounce;
    float restitution = 0.f; // bounce only
};

// A rectangle (bounds inclusive) that accelerates the particles inside it.
struct aParticleForceArea {
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    float forceX = 0.f, forceY = 0.f; // pixels/s²
};

class aParticleSystem {
public:
    // Most particles a system ever keeps alive, whatever max_particles says.
    static constexpr uint32_t kParticleCap = 1000;

    using StopCallback = void (*)(aParticleSystem* system, uint32_t user);
    using ParticleCallback = void (*)(aParticleSystem* system, aParticle* particle, uint32_t user);

    // A colour as four floats 0..1.
    struct Color {
        float red = 1.f, green = 1.f, blue = 1.f, alpha = 1.f;
    };

    // What a `.psys` file sets; fields are named after its keys.
    struct Settings {
        uint32_t max_particles = 100; // the cap used is the smaller of this and kParticleCap
        uint32_t emit_per_sec = 30;   // with emitter_life 0: the burst size
        int32_t fps = 0;              // simulation steps per second; 0 never advances
        uint32_t blend_mode = 0;      // the graphics server's blend word
        int32_t emitter_type = 0;     // 0 ring, 1 rectangle, 2 line
        float emitter_size[2] = {0.f, 0.f};
        float emitter_angle = 0.f;    // radians
        float emitter_life = -1.f;    // seconds of emission; negative endless, 0 burst
        bool spin_by_dir = false;
        Color color_start{1.f, 1.f, 1.f, 1.f};
        Color color_end{1.f, 1.f, 1.f, 0.f};
        float color_var = 0.f;
        float alpha_var = 0.f;
        float spin_start = 0.f, spin_end = 0.f, spin_var = 0.f; // radians
        float size_start = 1.f, size_end = 0.f, size_var = 0.f;
        float particle_life[2] = {2.f, 3.f}; // min, max seconds
        float gravity[2] = {0.f, 0.f};        // pixels/s², +y down
        float wind[2] = {0.f, 0.f};
        float radial_acc[2] = {0.f, 0.f};
        float tangential_acc[2] = {0.f, 0.f};
        float velocity[2] = {30.f, 50.f};     // pixels/s
        float spread[2] = {0.f, 6.2831855f};  // radians
        bool spread_relative = false; // angles relative to the reverse of the emitter's movement
    };

    // Emitter motion modes (see step): a ballistic path that carries the live particles along or
    // only the emitter, or a timed wait.
    enum MotionMode : uint32_t {
        MotionNone = 0,
        MotionCarry = 1,       // path; live particles move along
        MotionWait = 2,
        MotionEmitterOnly = 3, // path; live particles stay where they are
        MotionWaitAlt = 4,     // as MotionWait

    };

    // Defaults, then the settings of the file. A missing or empty file leaves the defaults. With
    // an image manager, the `texture` key names an image of the given group.
    explicit aParticleSystem(const std::string& path = std::string(),
        aImageManager* images = nullptr, const std::string& imageGroup = std::string());
    aParticleSystem(const aParticleSystem& other);
    // Copies the settings, the bounds tracking flag, the callbacks, the texture and the collider
    // and force-area registrations. This system's live particles are dropped; its position,
    // clock, emission state, motion and texture name stay.
    aParticleSystem& operator=(const aParticleSystem& other);
    ~aParticleSystem();

    // Advances the simulation by dt seconds in whole steps of 1/fps; the rest carries over.
    void update(float dt);
    // Draws the live particles with the system's blend word, restoring the server's afterwards.
    void render();

    // Starts emitting (or, with emitter_life 0, emits emit_per_sec particles at once).
    void fire();
    // Moves the emitter to the point without moving live particles, cancels the motion, fires.
    void fireAt(float x, float y);
    // Ends emission, calling on-stop when it was emitting.
    void stop();
    // Drops every live particle, resets the clock and motion, ends emission without on-stop.
    void killAll();
    // Moves the emitter and every live particle by the same offset.
    void moveTo(float x, float y);
    // moveTo, then cancels the motion.
    void setPosition(float x, float y);
    void setAlpha(float alpha) { m_alpha = alpha; }
    // Keeps its own handle of the image (pixels are shared) and draws the rectangle of it, the
    // whole picture when rect is null. Null image: no texture, nothing is drawn.
    void setTexture(const aImage* image, const aRect* rect = nullptr);

    void addCollider(aParticleCollider* collider);
    void addForceArea(aParticleForceArea* area);
    void clearColliders();
    void clearForceAreas();

    // Starts a motion of the emitter from its current position; the mode chooses what moves.
    void startMotion(uint32_t mode, float duration, bool stopAtEnd, float velocityX = 0.f,
        float velocityY = 0.f, float accelerationX = 0.f, float accelerationY = 0.f);

    // --- State read by owners.
    bool isEmitting() const { return m_emitting; }
    uint32_t getLiveCount() const { return m_liveCount; }
    // Newest first; owners may change the records (scene objects scale them when zoomed).
    aParticle* getParticles() const { return m_live; }
    float getClock() const { return m_clock; }
    float getX() const { return m_x; }
    float getY() const { return m_y; }
    uint32_t getMotionMode() const { return m_motionMode; }
    // The rectangle round the live particles, kept while bounds tracking is on; else all 0.
    const aRect& getBounds() const { return m_bounds; }
    bool hasTexture() const { return m_texture != nullptr; }
    const std::string& getTextureName() const { return m_textureName; }
    // The source rectangle's texture coordinates: left, top, right, bottom.
    float getU0() const { return m_uL; }
    float getV0() const { return m_vT; }
    float getU1() const { return m_uR; }
    float getV1() const { return m_vB; }

    // --- Open to the owner.
    bool trackBounds = false;
    StopCallback onStop = nullptr;
    uint32_t onStopUser = 0;
    ParticleCallback onEmit = nullptr;
    uint32_t onEmitUser = 0;
    ParticleCallback onDeath = nullptr;
    uint32_t onDeathUser = 0;

    // Copied by assignment; scene objects scale sizes, lives and the emitter size when zoomed.
    Settings settings;

private:
    void load(const std::string& path, aImageManager* images, const std::string& imageGroup);
    // False when the line sets nothing: not one of the file's keys.
    bool parseLine(const std::string& line);
    void emit(uint64_t count);
    void step(float dt);
    void emitDue();
    void advanceMotion();
    void cancelMotion() { m_motionMode = MotionNone; }
    // Moves every live particle to the free list.
    void dropLive();
    aParticle* takeRecord();

    aParticle* m_live = nullptr;
    aParticle* m_free = nullptr;
    // Links to records the owner keeps; newest first.
    std::forward_list<aParticleCollider*> m_colliders;
    std::forward_list<aParticleForceArea*> m_forceAreas;

    float m_clock = 0.f;
    float m_lastEmit = 0.f;
    float m_emitStart = 0.f;
    float m_accumulator = 0.f;
    uint32_t m_liveCount = 0;
    bool m_emitting = false;

    float m_prevX = 0.f, m_prevY = 0.f;
    float m_x = 0.f, m_y = 0.f;
    aRect m_bounds;
    float m_alpha = 1.f;

    uint32_t m_motionMode = MotionNone;
    float m_motionDuration = 0.f;
    float m_motionStart = 0.f;
    bool m_motionStopAtEnd = false;
    float m_motionStartX = 0.f, m_motionStartY = 0.f;
    float m_motionVelX = 0.f, m_motionVelY = 0.f;
    float m_motionAccX = 0.f, m_motionAccY = 0.f;

    float m_uL = 0.f, m_vT = 0.f, m_uR = 0.f, m_vB = 0.f;
    std::unique_ptr<aImage> m_texture;
    aRect m_source;
    std::string m_textureName;
};
