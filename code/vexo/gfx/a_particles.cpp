/*
 * Simulates and draws 2D particle effects whose settings are read from a text file. update cuts
 * frame time into fixed steps; each step ages, moves and collides the live particles, then emits
 * those that are due, then advances the emitter's own motion. Particle records pass between a live
 * list and a free list, so their memory is reused until the destructor deletes it. Births,
 * emission and motion are all timed on m_clock, which update advances and killAll returns to zero.
 * render turns the live list into textured quads and draws nothing until a texture is set.
 */
#include "gfx/a_particles.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "kernel/a_stringlist.h"
#include "platform/render.h"
#include "util/a_log.h"
#include "util/a_random.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

constexpr float kPi = 3.14159265358979f;
// Longest key and texture name a .psys line may give.
constexpr size_t kMaxToken = 100;
// A particle must be more than this far behind a collider's line to be affected.
constexpr float kColliderThreshold = 0.001f;

// a + r·(b − a) / 32767 with a fresh draw; the draw order is part of the behaviour.
float rnd(float a, float b)
{
    // A draw of 0 gives a and a draw of A_RAND_MAX gives b, so both ends can occur. The bounds may
    // come in either order, and a draw is consumed even when they are equal.
    const double r = double(a_rand());
    return float(double(a) + r * (double(b) - double(a)) / double(A_RAND_MAX));
}

// 0..1 to a byte: saturated at both ends, rounded inside. NaN counts as 0.
uint32_t channelByte(float value)
{
    if (value >= 1.f)
        return 255;
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    if (value > 0.f)
        return uint32_t(value * 255.f + 0.5f);
    return 0;
}

// trunc(value) held in T; out-of-range values saturate and NaN gives 0, because a float that
// does not fit the integer type has no defined conversion.
template <class T>
T truncTo(float value)
{
    // NaN is the one value that differs from itself. It has to be caught here because clamp would
    // pass it on to the cast.
    if (!(value == value))
        return 0;
    // The limits of the 16-bit types used here are exact as floats. A 32-bit maximum would round
    // up to a value outside its type, so the clamp would no longer protect the cast.
    const float lo = float(std::numeric_limits<T>::min());
    const float hi = float(std::numeric_limits<T>::max());
    return T(std::clamp(value, lo, hi));
}

// Changes per second over a particle's life. A life of 0 or less ends at the next step, so no
// change is applied; the guard keeps an infinite or NaN rate out of the record.
float perSecond(float delta, float life) { return life > 0.f ? delta / life : 0.f; }

aParticleSystem::Color argbToColor(unsigned int argb)
{
    // Alpha sits in the top byte, then red, green and blue. For example 80FF0000 gives red 1,
    // green and blue 0, and alpha 128/255, about 0.5.
    return aParticleSystem::Color { float((argb >> 16) & 0xFF) / 255.f,
        float((argb >> 8) & 0xFF) / 255.f, float(argb & 0xFF) / 255.f,
        float((argb >> 24) & 0xFF) / 255.f };
}

aGraphServer* particlesGraphServer()
{
    // There may be no application, in which case the result is null and render draws nothing.
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

} // namespace

// --- Life -----------------------------------------------------------------------------------------

aParticleSystem::aParticleSystem(
    const std::string& path, aImageManager* images, const std::string& imageGroup)
{
    if (!path.empty())
        load(path, images, imageGroup);
}

// Works by assignment, so the members must already hold their empty defaults: operator= walks
// m_live and clears the lists before filling them.
aParticleSystem::aParticleSystem(const aParticleSystem& other) { *this = other; }

aParticleSystem& aParticleSystem::operator=(const aParticleSystem& other)
{
    // Self-assignment must leave here, because the steps below release the texture and clear the
    // lists that they would then copy from.
    if (this == &other)
        return *this;
    settings = other.settings;
    trackBounds = other.trackBounds;
    onStop = other.onStop;
    onStopUser = other.onStopUser;
    onEmit = other.onEmit;
    onEmitUser = other.onEmitUser;
    onDeath = other.onDeath;
    onDeathUser = other.onDeathUser;
    // Live particles are not copied. The target's own go back to its free list without death
    // callbacks, and its position, clock and emission state stay as they were.
    dropLive();
    setTexture(other.m_texture.get(), &other.m_source);
    m_colliders.clear();
    // Only the pointers are copied, so both systems refer to the same collider objects. The same
    // holds for the force areas below.
    for (aParticleCollider* collider : other.m_colliders)
        m_colliders.push_front(collider);
    m_forceAreas.clear();
    for (aParticleForceArea* area : other.m_forceAreas)
        m_forceAreas.push_front(area);
    return *this;
}

aParticleSystem::~aParticleSystem()
{
    // Moving the live records to the free list first lets the one loop below delete every record.
    dropLive();
    while (m_free) {
        aParticle* next = m_free->next;
        delete m_free;
        m_free = next;
    }
}

// --- Loading --------------------------------------------------------------------------------------

void aParticleSystem::load(
    const std::string& path, aImageManager* images, const std::string& imageGroup)
{
    const aStringList lines(path);
    bool anySetting = false;
    // parseLine stands on the left of the || so that it runs for every line; the other way round,
    // parsing would end at the first recognised setting.
    for (const std::string& line : lines.GetLines())
        anySetting = parseLine(line) || anySetting;
    // Such a system never shows a particle; without this line it would vanish unexplained.
    if (lines.GetLines().empty())
        a_log("aParticleSystem. Particle file '%s' is empty or missing", path.c_str());
    else if (!anySetting)
        a_log("aParticleSystem. Particle file '%s' holds no particle settings", path.c_str());
    // The lookup waits until all lines are read, because the texture line may stand anywhere and
    // the last one given wins. If the image is not found, the system keeps its settings but has no
    // texture.
    if (images && !m_textureName.empty()) {
        if (const aImage* image = images->GetImage(m_textureName, imageGroup))
            setTexture(image, nullptr);
    }
}

// Splits off the key, then lets sscanf read the values from the whole line, skipping the key with
// %*s. Returns whether the key is known, not whether its values parsed: a known key with
// unreadable values still gives true and changes nothing. A blank line yields an empty key, which
// matches no setting and gives false.
bool aParticleSystem::parseLine(const std::string& line)
{
    const char* text = line.c_str();
    // The key is the first blank-separated token, as "%s" reads it.
    size_t start = 0;
    while (text[start] && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    size_t end = start;
    while (text[end] && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    if (end - start > kMaxToken)
        return false;
    const std::string key(text + start, end - start);
    Settings& s = settings;

    // Each value is read into a copy of the field, so that what fails to parse stays as it was.
    const auto readInt = [text](auto& field) {
        int value = int(field);
        if (std::sscanf(text, "%*s %d", &value) == 1)
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    const auto readFloats = [text](float* fields, int count) {
        // The array starts with the current values, so a short line changes only the leading ones:
        // "velocity 50" sets the first bound and keeps the second.
        float v[3] = {fields[0], count > 1 ? fields[1] : 0.f, count > 2 ? fields[2] : 0.f};
        const char* format = count == 1 ? "%*s %f" : count == 2 ? "%*s %f %f" : "%*s %f %f %f";
        std::sscanf(text, format, &v[0], &v[1], &v[2]);
        std::copy(v, v + count, fields);
    };
    const auto readFlag = [text](bool& field) {
        int value = field ? 1 : 0;
        // Any non-zero number turns the flag on; text that is not a number leaves it alone.
        if (std::sscanf(text, "%*s %d", &value) == 1)
            field = value != 0;
    };

    if (key == "max_particles")
        readInt(s.max_particles);
    else if (key == "fps")
        readInt(s.fps);
    else if (key == "emitter_type")
        readInt(s.emitter_type);
    else if (key == "emitter_life")
        readFloats(&s.emitter_life, 1);
    else if (key == "emitter_size")
        readFloats(s.emitter_size, 2);
    else if (key == "emitter_angle")
        readFloats(&s.emitter_angle, 1);
    else if (key == "emit_per_sec")
        readInt(s.emit_per_sec);
    else if (key == "blend_mode")
        readInt(s.blend_mode);
    else if (key == "spread")
        readFloats(s.spread, 2);
    else if (key == "spread_relative")
        readFlag(s.spread_relative);
    else if (key == "spin_by_dir")
        readFlag(s.spin_by_dir);
    else if (key == "particle_life")
        readFloats(s.particle_life, 2);
    else if (key == "gravity")
        readFloats(s.gravity, 2);
    else if (key == "wind")
        readFloats(s.wind, 2);
    else if (key == "radial_acc")
        readFloats(s.radial_acc, 2);
    else if (key == "tangential_acc")
        readFloats(s.tangential_acc, 2);
    else if (key == "velocity")
        readFloats(s.velocity, 2);
    else if (key == "spin") {
        // The three settings are separate members, so they pass through an array for readFloats
        // and are written back by name.
        float v[3] = {s.spin_start, s.spin_end, s.spin_var};
        readFloats(v, 3);
        s.spin_start = v[0];
        s.spin_end = v[1];
        s.spin_var = v[2];
    } else if (key == "size") {
        float v[3] = {s.size_start, s.size_end, s.size_var};
        readFloats(v, 3);
        s.size_start = v[0];
        s.size_end = v[1];
        s.size_var = v[2];
    } else if (key == "color") {
        // The stored colours are floats; the words are only needed when the file gives them.
        unsigned int startWord = 0;
        unsigned int endWord = 0;
        float colorVar = s.color_var;
        float alphaVar = s.alpha_var;
        // The words are read as hexadecimal, and the count of values read decides which settings
        // change. A line holding only "color FF00FF00" replaces the start colour and leaves the
        // end colour and both variations alone.
        const int read = std::sscanf(text, "%*s %x %x %f %f", &startWord, &endWord, &colorVar,
            &alphaVar);
        if (read >= 1)
            s.color_start = argbToColor(startWord);
        if (read >= 2)
            s.color_end = argbToColor(endWord);
        if (read >= 3)
            s.color_var = colorVar;
        if (read >= 4)
            s.alpha_var = alphaVar;
    } else if (key == "texture") {
        char name[kMaxToken + 1] = {};
        // The width in %100s must match kMaxToken; the extra byte of the buffer holds the
        // terminator. A longer name is cut to 100 characters.
        if (std::sscanf(text, "%*s %100s", name) == 1)
            m_textureName = name;
    } else {
        return false;
    }
    return true;
}

// --- Control --------------------------------------------------------------------------------------

void aParticleSystem::fire()
{
    // With a non-zero emitter life, this only starts emission and the particles come from later
    // steps; calling it again while running does not restart the timer. With a life of 0 it emits
    // one burst of emit_per_sec particles at once, and m_emitting stays as it is.
    if (settings.emitter_life != 0.f) {
        if (!m_emitting) {
            m_emitting = true;
            m_lastEmit = m_clock;
            m_emitStart = m_clock;
        }
    } else {
        emit(settings.emit_per_sec);
    }
}

void aParticleSystem::fireAt(float x, float y)
{
    // Setting the previous position as well makes this a jump without travel, so a relative spread
    // does not take the jump as a direction of movement.
    m_x = m_prevX = x;
    m_y = m_prevY = y;
    cancelMotion();
    fire();
}

void aParticleSystem::stop()
{
    if (!m_emitting)
        return;
    // The callback runs while the system still counts as emitting; the flag falls only after it
    // returns.
    if (onStop)
        onStop(this, onStopUser);
    m_emitting = false;
}

void aParticleSystem::killAll()
{
    // The particles must go before the clock returns to zero, since their births are measured on
    // it and their ages would turn negative. Neither onDeath nor onStop is called.
    dropLive();
    m_clock = 0.f;
    m_accumulator = 0.f;
    m_emitting = false;
    cancelMotion();
    m_bounds = aRect();
}

void aParticleSystem::moveTo(float x, float y)
{
    const float dx = x - m_x;
    const float dy = y - m_y;
    // The live particles travel with the emitter. Each origin shifts by the same amount, so the
    // direction from origin to particle, which steers the radial and tangential pull, does not
    // change.
    for (aParticle* p = m_live; p; p = p->next) {
        p->x += dx;
        p->y += dy;
        p->originX += dx;
        p->originY += dy;
    }
    // Keeping the old position gives emit the direction of travel for a relative spread.
    m_prevX = m_x;
    m_prevY = m_y;
    m_x = x;
    m_y = y;
}

void aParticleSystem::setPosition(float x, float y)
{
    // moveTo carries the live particles along, unlike fireAt, which leaves them where they are.
    moveTo(x, y);
    cancelMotion();
}

void aParticleSystem::setTexture(const aImage* image, const aRect* rect)
{
    m_texture.reset();
    if (!image) {
        m_source = aRect();
        return;
    }
    // The system keeps its own aImage object, so it does not hold on to the caller's pointer.
    m_texture = std::make_unique<aImage>(*image);
    m_source = rect ? *rect : aRect(0, 0, image->getWidth(), image->getHeight());
    // An image whose texture failed to load has size 0; it draws nothing, and the coordinates
    // must not become NaN on the way.
    const float tw = float(m_texture->getTextureWidth());
    const float th = float(m_texture->getTextureHeight());
    // Texture coordinates are fractions of the texture's size, which may differ from the image's.
    // A source of x 16 and width 32 on a texture 64 wide gives 0.25 and 0.75.
    m_uL = tw > 0.f ? float(m_source.x) / tw : 0.f;
    m_uR = tw > 0.f ? float(m_source.x + m_source.width) / tw : 0.f;
    m_vT = th > 0.f ? float(m_source.y) / th : 0.f;
    m_vB = th > 0.f ? float(m_source.y + m_source.height) / th : 0.f;
}

void aParticleSystem::addCollider(aParticleCollider* collider)
{
    // Null is ignored, because step dereferences each entry. The collider is not copied, so it
    // must stay alive while it is in the list.
    if (collider)
        m_colliders.push_front(collider);
}

void aParticleSystem::addForceArea(aParticleForceArea* area)
{
    if (area)
        m_forceAreas.push_front(area);
}

void aParticleSystem::clearColliders() { m_colliders.clear(); }

void aParticleSystem::clearForceAreas() { m_forceAreas.clear(); }

void aParticleSystem::startMotion(uint32_t mode, float duration, bool stopAtEnd, float velocityX,
    float velocityY, float accelerationX, float accelerationY)
{
    m_motionMode = mode;
    m_motionDuration = duration;
    // The start time and position are captured here because advanceMotion computes each position
    // from them rather than adding up small moves. Starting a motion replaces one already under
    // way.
    m_motionStart = m_clock;
    m_motionStopAtEnd = stopAtEnd;
    m_motionStartX = m_x;
    m_motionStartY = m_y;
    m_motionVelX = velocityX;
    m_motionVelY = velocityY;
    m_motionAccX = accelerationX;
    m_motionAccY = accelerationY;
}

// --- Simulation -----------------------------------------------------------------------------------

void aParticleSystem::update(float dt)
{
    // A rate of 0 freezes the system; clearing the accumulator keeps old frame time from being
    // replayed once a rate is set.
    if (settings.fps == 0) {
        m_accumulator = 0.f;
        return;
    }
    // An infinite frame time would never be used up.
    if (!std::isfinite(dt))
        return;
    const uint32_t rate = uint32_t(settings.fps);
    const float s = 1.f / float(rate);
    m_accumulator += dt;
    // Runs as many whole steps as the gathered time allows and keeps the remainder. At 50 fps a
    // step is 0.02 s, so a frame of 0.05 s runs two steps and leaves about 0.01 s for the next
    // call.
    while (m_accumulator >= s) {
        m_clock += s;
        step(s);
        const float rest = m_accumulator - s;
        // A step too small to change the accumulator would repeat for ever (a huge fps).
        if (rest == m_accumulator) {
            m_accumulator = 0.f;
            break;
        }
        m_accumulator = rest;
    }
}

aParticle* aParticleSystem::takeRecord()
{
    if (!m_free)
        return new aParticle;
    // A reused record still holds the values of its previous life, so emit has to set every field
    // that step and render read.
    aParticle* p = m_free;
    m_free = p->next;
    return p;
}

void aParticleSystem::dropLive()
{
    while (m_live) {
        aParticle* next = m_live->next;
        m_live->next = m_free;
        m_free = m_live;
        m_live = next;
    }
    m_liveCount = 0;
}

void aParticleSystem::emit(uint64_t count)
{
    const Settings& s = settings;
    // The setting can lower the number of live particles but not raise it above kParticleCap,
    // which also sizes the vertex array in render.
    const uint32_t cap = std::min(s.max_particles, kParticleCap);
    // Adding half a turn points a relative spread backwards along the emitter's last move, like a
    // trail. When the emitter has not moved, atan2(0, 0) is 0 and the base is simply kPi.
    const float base = s.spread_relative ? std::atan2(m_y - m_prevY, m_x - m_prevX) + kPi : 0.f;
    float c = 1.f;
    float sn = 0.f;
    if (s.emitter_type == 1 || s.emitter_type == 2) {
        c = std::cos(s.emitter_angle);
        sn = std::sin(s.emitter_angle);
    }
    for (uint64_t i = 0; i < count && m_liveCount < cap; ++i) {
        aParticle* p = takeRecord();
        p->next = m_live;
        m_live = p;
        p->birth = m_clock;

        // Each rnd call has its own statement, so the draws happen in a fixed order. Moving,
        // adding or removing one changes all the values drawn after it.
        p->life = rnd(s.particle_life[0], s.particle_life[1]);
        p->radial = rnd(s.radial_acc[0], s.radial_acc[1]);
        p->tangential = rnd(s.tangential_acc[0], s.tangential_acc[1]);
        p->wind = rnd(s.wind[0], s.wind[1]);
        p->gravity = rnd(s.gravity[0], s.gravity[1]);

        // The variation is how far towards the end value a particle may start. With start 1, end 3
        // and variation 0.5, sizes begin between 1 and 2, and the rate below then takes each to 3
        // by the end of its life. Colour, alpha and plain spin follow the same scheme.
        p->size = s.size_start + (s.size_end - s.size_start) * rnd(0.f, s.size_var);
        p->dSize = perSecond(s.size_end - p->size, p->life);

        const float t = rnd(0.f, s.color_var);
        p->red = s.color_start.red + (s.color_end.red - s.color_start.red) * t;
        p->green = s.color_start.green + (s.color_end.green - s.color_start.green) * t;
        p->blue = s.color_start.blue + (s.color_end.blue - s.color_start.blue) * t;
        const float ta = rnd(0.f, s.alpha_var);
        p->alpha = s.color_start.alpha + (s.color_end.alpha - s.color_start.alpha) * ta;
        p->dRed = perSecond(s.color_end.red - p->red, p->life);
        p->dGreen = perSecond(s.color_end.green - p->green, p->life);
        p->dBlue = perSecond(s.color_end.blue - p->blue, p->life);
        p->dAlpha = perSecond(s.color_end.alpha - p->alpha, p->life);

        const float angle = rnd(s.spread[0], s.spread[1]) + base;
        p->dirX = std::cos(angle);
        p->dirY = std::sin(angle);
        const float speed = rnd(s.velocity[0], s.velocity[1]);
        p->velX = p->dirX * speed;
        p->velY = p->dirY * speed;

        p->spinByDir = s.spin_by_dir;
        if (p->spinByDir)
            p->spin = std::atan2(p->dirY, p->dirX);
        else
            p->spin = s.spin_start + (s.spin_end - s.spin_start) * rnd(0.f, s.spin_var);
        p->dSpin = perSecond(s.spin_end - p->spin, p->life);

        // Type 1 scatters particles over a rectangle that reaches emitter_size to each side of the
        // centre and is turned by emitter_angle. Each particle is its own origin, so its direction
        // stays the emitted one until it moves.
        if (s.emitter_type == 1) {
            const float u = rnd(-s.emitter_size[0], s.emitter_size[0]);
            const float v = rnd(-s.emitter_size[1], s.emitter_size[1]);
            p->x = m_x - u * c + v * sn;
            p->y = m_y - u * sn - v * c;
            p->originX = p->x;
            p->originY = p->y;
        } else if (s.emitter_type == 2) {
            // Type 2 uses a line through the emitter whose two arms may differ: sizes 10 and 30
            // place particles from 10 behind the centre to 30 ahead of it along the angle.
            const float u = rnd(-s.emitter_size[0], s.emitter_size[1]);
            p->x = m_x + u * c;
            p->y = m_y + u * sn;
            p->originX = p->x;
            p->originY = p->y;
        } else {
            // Other types place particles on a ring around the emitter, along their flight
            // direction. The origin is the emitter itself, so radial acceleration acts towards or
            // away from its centre.
            const float radius = rnd(s.emitter_size[0], s.emitter_size[1]);
            p->x = m_x + radius * p->dirX;
            p->y = m_y + radius * p->dirY;
            p->originX = m_x;
            p->originY = m_y;
        }

        // The callback runs once the record is filled in and linked, so it can override any value;
        // m_liveCount does not include the particle yet.
        if (onEmit)
            onEmit(this, p, onEmitUser);
        ++m_liveCount;
    }
}

void aParticleSystem::step(float dt)
{
    float minX = std::numeric_limits<float>::max();
    float minY = minX;
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = maxX;

    // link points at the pointer that leads to the current particle, so a dead one is unlinked
    // without tracking its predecessor and without a special case for the head.
    aParticle** link = &m_live;
    while (aParticle* p = *link) {
        // Age is tested before movement, so a particle whose life is 0 or less dies at its first
        // step. onDeath runs while the record is still linked and its values are intact.
        if (p->life <= m_clock - p->birth) {
            if (onDeath)
                onDeath(this, p, onDeathUser);
            *link = p->next;
            p->next = m_free;
            m_free = p;
            --m_liveCount;
            continue;
        }

        // Radial acceleration acts along the direction from the origin, and tangential
        // acceleration at a right angle to it, (-dirY, dirX). Wind acts on x alone and gravity on
        // y alone.
        p->velX += p->radial * dt * p->dirX;
        p->velY += p->radial * dt * p->dirY;
        p->velX += p->tangential * dt * -p->dirY;
        p->velY += p->tangential * dt * p->dirX;
        p->velX += p->wind * dt;
        p->velY += p->gravity * dt;

        p->red += p->dRed * dt;
        p->green += p->dGreen * dt;
        p->blue += p->dBlue * dt;
        p->alpha += p->dAlpha * dt;
        p->size += p->dSize * dt;

        if (!m_forceAreas.empty()) {
            float fx = 0.f;
            float fy = 0.f;
            for (const aParticleForceArea* area : m_forceAreas) {
                // The edges count as inside, and overlapping areas add up.
                if (area->left <= p->x && p->x <= area->right && area->top <= p->y
                    && p->y <= area->bottom) {
                    fx += area->forceX;
                    fy += area->forceY;
                }
            }
            p->velX += fx * dt;
            p->velY += fy * dt;
        }

        // Velocity is already updated, so this step moves with the new speed. The old position is
        // kept because Bounce and Stop put the particle back there.
        const float oldX = p->x;
        const float oldY = p->y;
        p->x += p->velX * dt;
        p->y += p->velY * dt;

        for (const aParticleCollider* collider : m_colliders) {
            // The distance behind the collider's line, measured against its normal; it is positive
            // on the side the normal points away from. The line has no ends. The negated
            // comparison also skips a NaN distance.
            const float d = (collider->x - p->x) * collider->normalX
                + (collider->y - p->y) * collider->normalY;
            if (!(d > kColliderThreshold))
                continue;
            switch (collider->kind) {
            case aParticleCollider::Bounce: {
                // The bounce point becomes the new origin, so radial and tangential forces work
                // from there afterwards.
                p->originX = oldX;
                p->originY = oldY;
                const float dot = p->velX * collider->normalX + p->velY * collider->normalY;
                // Removes the velocity along the normal and returns it scaled by the restitution.
                // With velocity (3, 10), normal (0, -1) and restitution 0.5, dot is -10 and k is
                // -15, which leaves (3, -5).
                const float k = (1.f + collider->restitution) * dot;
                p->velX -= k * collider->normalX;
                p->velY -= k * collider->normalY;
                p->x = oldX;
                p->y = oldY;
                break;
            }
            case aParticleCollider::Kill:
                // Moving the birth back by a whole life makes the particle overdue, so the next
                // step retires it through the usual path, with onDeath.
                p->birth -= p->life;
                break;
            case aParticleCollider::Stop:
                p->velX = 0.f;
                p->velY = 0.f;
                // The radial and tangential pulls are cleared for good, but wind, gravity and
                // force areas still act on the particle in later steps.
                p->radial = 0.f;
                p->tangential = 0.f;
                p->x = oldX;
                p->y = oldY;
                break;
            default:
                break;
            }
        }

        const float ox = p->x - p->originX;
        const float oy = p->y - p->originY;
        const float distance = std::sqrt(ox * ox + oy * oy);
        // At the origin there is no direction to compute, so the last one stands; this also avoids
        // dividing by zero, for instance right after a bounce.
        if (distance != 0.f) {
            p->dirX = ox / distance;
            p->dirY = oy / distance;
        }

        if (p->spinByDir)
            p->spin = std::atan2(p->velY, p->velX);
        else
            p->spin += p->dSpin * dt;

        if (trackBounds) {
            minX = std::min(minX, p->x);
            minY = std::min(minY, p->y);
            maxX = std::max(maxX, p->x);
            maxY = std::max(maxY, p->y);
        }
        link = &p->next;
    }

    // The bounds cover particle centres without their drawn size, and were gathered before this
    // step's emission. Without a live particle the minimum and maximum still hold their extreme
    // start values, so an empty rectangle is stored instead.
    if (trackBounds && m_live)
        m_bounds = aRect(truncTo<int16_t>(minX), truncTo<int16_t>(minY),
            truncTo<uint16_t>(maxX - minX), truncTo<uint16_t>(maxY - minY));
    else
        m_bounds = aRect();

    // Emission must come before the motion: advanceMotion may set the previous position equal to
    // the current one, which would erase the travel direction emit needs for a relative spread.
    emitDue();
    advanceMotion();
}

void aParticleSystem::emitDue()
{
    if (!m_emitting || settings.emitter_life == 0.f)
        return;
    if (const uint32_t rate = settings.emit_per_sec) {
        // Only whole particles are emitted; the fraction waits for the next step.
        const float due = (m_clock - m_lastEmit) * float(rate);
        // Far more than the cap may be due (a huge rate): emit stops at the cap, the surplus is
        // dropped, and the count must stay representable.
        const uint64_t n = due >= 1.f ? uint64_t(std::min(due, 1e18f)) : 0;
        // Advances by the time the whole particles stand for, not to the present. At 30 per second
        // with 0.05 s elapsed, 1.5 are due: one is emitted, 1/30 s is used up, and half a particle
        // carries over.
        m_lastEmit += float(n) / float(rate);
        emit(n);
    } else {
        // With a rate of 0 the mark follows the clock, so raising the rate later does not release
        // a backlog.
        m_lastEmit = m_clock;
    }
    // Tested after emitting, so the last step still gives its particles. A negative emitter life
    // has no time limit and runs until stop or killAll.
    if (settings.emitter_life > 0.f && settings.emitter_life <= m_clock - m_emitStart)
        stop();
}

void aParticleSystem::advanceMotion()
{
    switch (m_motionMode) {
    case MotionNone:
        m_prevX = m_x;
        m_prevY = m_y;
        break;
    case MotionCarry:
    case MotionEmitterOnly: {
        // Capping the time at the duration makes the motion end exactly at its end point, even
        // when the last step overshoots.
        const float t = std::min(m_clock - m_motionStart, m_motionDuration);
        // Start, velocity and half the acceleration times the time squared: velocity 100 and
        // acceleration 50 after 2 s give 200 + 100 = 300 from the start.
        const float px = m_motionStartX + m_motionVelX * t + 0.5f * m_motionAccX * t * t;
        const float py = m_motionStartY + m_motionVelY * t + 0.5f * m_motionAccY * t * t;
        if (m_motionMode == MotionCarry) {
            // MotionCarry takes the live particles along; the other branch moves only the emitter
            // and leaves them behind.
            moveTo(px, py);
        } else {
            m_prevX = m_x;
            m_prevY = m_y;
            m_x = px;
            m_y = py;
        }
        if (t >= m_motionDuration) {
            // Ends emission like stop, but only when it is running.
            if (m_motionStopAtEnd && m_emitting)
                stop();
            m_motionMode = MotionNone;
        }
        break;
    }
    case MotionWait:
    case MotionWaitAlt:
        // The waiting modes move nothing; they only let the duration pass and then stop emission
        // if that was asked for.
        if (m_motionDuration <= m_clock - m_motionStart) {
            if (m_motionStopAtEnd)
                stop();
            m_motionMode = MotionNone;
        }
        break;
    default:
        break;
    }
}

// --- Drawing --------------------------------------------------------------------------------------

void aParticleSystem::render()
{
    if (!m_texture || !m_live)
        return;
    aGraphServer* server = particlesGraphServer();
    platform::Renderer* renderer = server ? server->getRenderer() : nullptr;
    if (!renderer)
        return;
    // One vertex array serves every system: render fills it from the front and hands it to the
    // renderer at once, and only the main thread draws.
    static std::array<platform::QuadVertex, 4 * kParticleCap> vertices;
    const float hw = float(m_source.width) * 0.5f;
    const float hh = float(m_source.height) * 0.5f;
    size_t quads = 0;
    for (const aParticle* p = m_live; p && quads < kParticleCap; p = p->next) {
        // The system's alpha scales only the opacity. Colours may drift outside 0 to 1 during a
        // life, and channelByte saturates them so that no channel spills into its neighbour.
        const uint32_t argb = channelByte(p->alpha * m_alpha) << 24 | channelByte(p->red) << 16
            | channelByte(p->green) << 8 | channelByte(p->blue);
        // The size is folded into the sine and cosine, so each corner below is scaled and turned
        // about the particle's centre in one go.
        const float c = std::cos(p->spin) * p->size;
        const float s = std::sin(p->spin) * p->size;
        platform::QuadVertex* v = &vertices[quads * 4];
        // The renderer's quad order runs round the quad: top-left, top-right, bottom-right,
        // bottom-left.
        v[0] = {p->x - hw * c + hh * s, p->y - hw * s - hh * c, m_uL, m_vT, argb};
        v[1] = {p->x + hw * c + hh * s, p->y + hw * s - hh * c, m_uR, m_vT, argb};
        v[2] = {p->x + hw * c - hh * s, p->y + hw * s + hh * c, m_uR, m_vB, argb};
        v[3] = {p->x - hw * c - hh * s, p->y - hw * s + hh * c, m_uL, m_vB, argb};
        ++quads;
    }
    // The blend mode belongs to the shared graph server, so the previous one is put back after
    // drawing to keep later drawing unaffected.
    const uint32_t previous = server->getBlendMode();
    server->setBlendMode(settings.blend_mode);
    renderer->drawQuads(m_texture->getTexture(), vertices.data(), quads);
    server->setBlendMode(previous);
}
