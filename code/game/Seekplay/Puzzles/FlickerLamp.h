// CFlickerLamp: the brightness of a broken street lamp that flickers in bursts. After a dark pause
// the lamp walks through the brightness values of one flicker curve, falls back to 0, waits the
// next curve's pause and plays a curve drawn at random. Its owner reads the settings from the
// room's room_ext.ini (ReadSettings), calls Update every frame while the lamp is broken, turns the
// brightness into the alpha of its light overlays (ToAlpha) and shortens the pauses at every repair
// step. It is a member of its room and is saved inside the room's record.
//
// room_ext.ini: [FLATSETUP] speed, step (its sign is the first direction), pauseMIN, pauseMAX (all
// floats, 0 when absent; a speed or limit that is negative or no number is refused), then every
// later section named [FLAT] adds one curve from its `ampl` list of numbers; each curve's pause is
// drawn once between the limits. A list without a number, or with one that is not finite, is
// refused. Without a usable curve the lamp stays dark.
//
// Record: i32 curve count, per curve i32 amplitude count, the amplitudes (f32) and the pause (f32);
// u32 current curve; f32 brightness, step, pause elapsed, pause minimum, pause maximum, speed;
// i32 point count, point index; f32 target, next amplitude; u8 returning; the flashing sound's
// sound-state record. A record whose floats are not finite or whose indexes do not fit its curves
// is refused whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class aSoundBase;

class CFlickerLamp {
public:
    struct SCurve {
        std::vector<float> amplitudes; // 1 is full light
        float pause = 0.f; // seconds of dark before the curve plays
    };

    // A record read whole, waiting to be applied.
    struct Record {
        std::vector<SCurve> curves;
        uint32_t currentCurve = 0;
        float brightness = 0.f;
        float step = 0.f;
        float pauseElapsed = 0.f;
        float pauseMin = 0.f;
        float pauseMax = 0.f;
        float speed = 0.f;
        int32_t pointCount = 0;
        int32_t pointIndex = 0;
        float target = 0.f;
        float nextAmplitude = 0.f;
        bool returning = false;
        std::vector<uint8_t> sound; // the sound-state record as saved
    };

    CFlickerLamp() = default;

    // FLATSETUP and the FLAT sections of the room's settings, then Start. The scan for FLAT
    // sections runs from FLATSETUP (or, without it, from the section selected last) to the end
    // of the file, so the settings' current section moves. `owner` names the room in the log.
    void ReadSettings(aOptionsFile& ini, const std::string& owner);

    // Appends a copy of the curve; one without amplitudes, or with one that is not finite, or
    // with a pause that is negative or not finite, is left out.
    void SetCurves(const SCurve& curve);
    // A curve drawn at random, its pause from the start, its first amplitude the target.
    void Start();
    // One frame (seconds): the brightness.
    float Update(float dt);
    // Every curve's pause less the amount, or 0.05 s where that would fall below 0.
    void ShortenPauses(float amount);

    void Save(aByteWriter& out) const;
    // Reads the record into `record`, changing nothing; false (the reader failed) when it does
    // not read whole or does not fit.
    bool ReadRecord(aByteReader& in, Record& record) const;
    // The saved curves replace those of the settings; the flashing sound takes its saved state.
    void Apply(const Record& record);

    // The alpha byte of a light at this brightness: trunc(brightness × 255 × scale), held to
    // 0..255 (a peak above full light stays fully lit; no number is dark).
    static uint8_t ToAlpha(float brightness, float scale = 1.f);

    void SetSound(aSoundBase* sound) { m_sound = sound; }
    aSoundBase* GetSound() const { return m_sound; }
    void SetSpeed(float speed) { m_speed = speed; }
    void SetStep(float step) { m_step = step; }
    void SetPauseLimits(float minimum, float maximum)
    {
        m_pauseMin = minimum;
        m_pauseMax = maximum;
    }

    const std::vector<SCurve>& GetCurves() const { return m_curves; }
    uint32_t GetCurrentCurve() const { return m_currentCurve; }
    float GetBrightness() const { return m_brightness; }
    float GetStep() const { return m_step; }
    float GetSpeed() const { return m_speed; }
    float GetPauseElapsed() const { return m_pauseElapsed; }
    float GetPauseMin() const { return m_pauseMin; }
    float GetPauseMax() const { return m_pauseMax; }
    int32_t GetPointIndex() const { return m_pointIndex; }
    float GetTarget() const { return m_target; }
    bool IsReturning() const { return m_returning; }

private:
    // A curve drawn at random (the engine's source), or 0 without curves.
    uint32_t DrawCurve() const;

    std::vector<SCurve> m_curves;
    uint32_t m_currentCurve = 0;
    float m_brightness = 0.f;
    float m_step = 0.f;
    float m_pauseElapsed = 0.f;
    float m_pauseMin = 0.f;
    float m_pauseMax = 0.f;
    float m_speed = 0.f;
    int32_t m_pointCount = 0;
    int32_t m_pointIndex = 0;
    float m_target = 0.f;
    float m_nextAmplitude = 0.f;
    bool m_returning = false;
    aSoundBase* m_sound = nullptr; // not owned; may be null
    std::string m_owner; // the room, for the log
};
