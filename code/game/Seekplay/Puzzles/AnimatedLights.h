// Light chains that puzzle rooms light one lamp after another: cAnimatedLights runs one light at a
// time along the chain, cAnimatedLightsWave lets each light finish its rise while the next ones
// start, so the chain glows as a travelling wave. The owner fills the lights, places their items
// from x and y, calls Update every frame (scaling the frame time to taste) and turns each light's
// GetBrightness into a colour alpha (× 255). The owner saves and loads the chain inside its own
// record, in its own field order.
//
// A light's level runs from the base level up to 2 − base level and starts again; the brightness
// is a triangle over it, base level → 1.0 → base level.
//
// Record, little-endian, without gaps:
//   u32   current index
//   u32   light count n, then n × (f32 x, f32 y, f32 level)
//   u8    running
//   f32   base level
// and for a wave, after it: f32 start level, f32 period.
#pragma once

#include "util/a_bytestream.h"

#include <cstdint>
#include <vector>

// One lamp of a chain. x and y are board coordinates the chain never reads; level is the phase.
struct sLight {
    float x = 0.f;
    float y = 0.f;
    float level = 0.f;
};

class cAnimatedLights {
public:
    // Idle: base level 0.2, every light at it, index 0.
    cAnimatedLights();
    virtual ~cAnimatedLights() = default;

    // Seconds (or whatever the owner scales the frame time to); nothing while not running.
    virtual void Update(float t);
    // Index 0, not running, every light at the base level.
    virtual void Stop();
    // Stops, then lights from a light drawn from the engine's generator. A chain without lights
    // stays as it is (and draws nothing).
    void Start();

    // The light's level below 1.0, else 2.0 − level; an index past the lights answers the base
    // level, the look of an unlit light.
    float GetBrightness(size_t index) const;

    // The chain's part of the record, read whole before any of it is applied.
    struct Record {
        uint32_t current = 0;
        std::vector<sLight> lights;
        bool running = false;
        float baseLevel = 0.f;
    };

    virtual void Save(aByteWriter& out) const;
    // Applies the record only whole. A count the bytes cannot hold, or a current index outside
    // the lights, fails the reader and leaves the chain as it was.
    virtual void Load(aByteReader& in);
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the part does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

    // Filled by the owner, in lighting order, while the chain is idle.
    std::vector<sLight>& GetLights() { return m_lights; }
    const std::vector<sLight>& GetLights() const { return m_lights; }
    uint32_t GetCurrentIndex() const { return m_current; }
    bool IsRunning() const { return m_running; }
    float GetBaseLevel() const { return m_baseLevel; }

protected:
    // The level at which a rise ends and the light starts again.
    float TopLevel() const { return 2.f - m_baseLevel; }

    uint32_t m_current = 0;
    std::vector<sLight> m_lights;
    bool m_running = false;
    float m_baseLevel = 0.2f;
};

class cAnimatedLightsWave : public cAnimatedLights {
public:
    // As the plain chain, with a period of 2.0.
    cAnimatedLightsWave();

    void Update(float t) override;
    void Stop() override;

    // The chain's part, then the wave's own fields.
    struct Record : cAnimatedLights::Record {
        float startLevel = 0.f;
        float period = 0.f;
    };

    void Save(aByteWriter& out) const override;
    void Load(aByteReader& in) override;
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

    float GetStartLevel() const { return m_startLevel; }
    float GetPeriod() const { return m_period; }

private:
    void Advance();

    // The head's level when it became the head.
    float m_startLevel = 0.2f;
    // The rise over which the head runs once along the whole chain: the next light starts when
    // the head has risen by period / light count.
    float m_period = 2.f;
};
