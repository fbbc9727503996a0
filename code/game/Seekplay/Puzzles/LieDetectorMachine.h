// CLieDetectorMachine: the polygraph of the lie-detector room. A stack of horizontal bands, each a
// line graph scrolling to the left: at rest every track wobbles at a quiet level; at each answered
// question about half of the tracks react for up to four seconds, with a larger swing for a lie
// than for the truth, each reacting track repeating the room's sound "polygraph". The machine is
// the sensor its tracks read (ISensor); its random draws go through SeededRand, and the magnitude
// of a sample through the engine's generator reseeded with the sensor value. An answer always moves
// a track: when every track's draw left it still, the top one reacts for the longest time, four
// seconds, so that no lie reads as the quiet truth.
//
// Settings (room.ini, section "LieDetector"): trackNumber (4), trackSpeed (0.05 s between samples),
// truthAmplitude (0.25), lieAmplitude (1), amplitude (0.1, the quiet level), diagramStart (0.75,
// where the newest sample stands across the width), x, y (0), width (500), height (400, all bands).
// Bands under 20 pixels give no track (logged). A track holds trunc(width × diagramStart × 0.5)
// samples; a count that is negative, not finite, or more than the tracks' share of kMaxSamples
// gives none (logged), so that a machine never draws and shifts more than kMaxSamples a frame.
//
// Record, little-endian: u32 mode; u32 track count; per track f32 x, f32 y, i32 sign, f32 drift,
// f32 timer, u8 reacts, f32 reactTime, u32 sample count, then the f32 samples, newest first.
// Loading takes the saved tracks the machine has (extra samples and tracks are read and dropped).
#pragma once

#include "kernel/a_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class aByteReader;
class aByteWriter;
class aGDI;
class aOptionsFile;
class aSound;
class aSoundBase;
class CRoomBase;

// The signal the tracks read: a level for a track that is (or is not) reacting.
class ISensor {
public:
    virtual ~ISensor() = default;
    virtual float GetValue(bool inReaction, bool reacts) = 0;
};

struct LieDetectorParams {
    uint32_t trackNumber = 4;
    float trackSpeed = 0.05f;
    float truthAmplitude = 0.25f;
    float lieAmplitude = 1.f;
    float amplitude = 0.1f;
    float diagramStart = 0.75f;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 500;
    uint16_t height = 400;
};

class CLieDetectorMachine : public ISensor {
public:
    enum Mode : int32_t { kModeNone = 0, kModeLie = 1, kModeTruth = 2 };
    // A slot that holds no sample yet (2^31 as a float).
    static constexpr float kEmptySample = 2147483648.f;
    // The most samples the tracks of a machine hold together: eight back buffers of trace.
    static constexpr uint32_t kMaxSamples = 4096;
    // The smallest band a track is made for.
    static constexpr int32_t kMinBandHeight = 20;

    class STrack {
    public:
        // `sound` is the room's sound to copy, or null for a silent track; `maxSamples` is the
        // track's share of kMaxSamples.
        STrack(ISensor& sensor, float x, float y, float width, float height, float interval,
            float diagramStart, aSoundBase* sound, uint32_t maxSamples = kMaxSamples);
        ~STrack();
        STrack(const STrack&) = delete;
        STrack& operator=(const STrack&) = delete;

        // A question was answered: whether this track reacts, and for how long.
        void Start();
        // The track reacts for the given seconds, whatever its draw said.
        void React(float seconds);
        void Update(float dt);
        void Render(aGDI& gdi) const;
        // The points Render joins: the newest sample first, two pixels apart leftwards, up to the
        // first empty slot, each y held inside the band.
        void GetTracePoints(std::vector<aVector2>& points) const;
        // The offset of a new sample for the sensor value v (sign and drift move on).
        float Sample(float v);
        void PushSample(float sample);

        float GetX() const { return m_x; }
        float GetY() const { return m_y; }
        float GetWidth() const { return m_width; }
        float GetHeight() const { return m_height; }
        float GetDiagramStart() const { return m_diagramStart; }
        float GetInterval() const { return m_interval; }
        const std::vector<float>& GetSamples() const { return m_samples; }
        int32_t GetSign() const { return m_sign; }
        float GetDrift() const { return m_drift; }
        float GetTimer() const { return m_timer; }
        bool Reacts() const { return m_reacts; }
        float GetReactTime() const { return m_reactTime; }
        aSound* GetSound() const { return m_sound.get(); }

        // The saved fields of one track.
        struct Record {
            float x = 0.f;
            float y = 0.f;
            int32_t sign = 1;
            float drift = 0.f;
            float timer = 0.f;
            bool reacts = false;
            float reactTime = 0.f;
            std::vector<float> samples; // as saved, newest first
        };
        void Save(aByteWriter& out) const;
        void Apply(const Record& record);

    private:
        ISensor& m_sensor;
        float m_height;
        float m_width;
        float m_diagramStart;
        float m_x;
        float m_y;
        std::vector<float> m_samples; // newest first, fixed length
        float m_interval;
        int32_t m_sign = 1;
        float m_drift = 0.f;
        float m_timer = 0.f;
        bool m_reacts = false;
        float m_reactTime = 0.f;
        std::unique_ptr<aSound> m_sound;
    };

    // Reads the settings of the room's room.ini and makes the tracks; the room gives the sound
    // "polygraph" (may be null: silent).
    CLieDetectorMachine(aOptionsFile& roomIni, CRoomBase* room);
    ~CLieDetectorMachine() override;
    CLieDetectorMachine(const CLieDetectorMachine&) = delete;
    CLieDetectorMachine& operator=(const CLieDetectorMachine&) = delete;

    float GetValue(bool inReaction, bool reacts) override;
    // One of them per answered question: the mode, then every track's Start.
    void SetLieMode();
    void SetTruthMode();
    void Update(float dt);
    void Render(aGDI& gdi) const;

    const LieDetectorParams& GetParams() const { return m_params; }
    const std::vector<std::unique_ptr<STrack>>& GetTracks() const { return m_tracks; }
    int32_t GetMode() const { return m_mode; }

    void Save(aByteWriter& out) const;
    // The record, read whole before any of it is applied.
    struct Record {
        int32_t mode = kModeNone;
        std::vector<STrack::Record> tracks; // those the machine has, in order
    };
    // False (the reader failed) when the record does not fit; nothing is changed.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);
    // A record that does not fit changes nothing, fails the reader and is logged.
    void Load(aByteReader& in);

private:
    void ReadParams(aOptionsFile& roomIni);
    void CreateTracks();
    void StartTracks();

    LieDetectorParams m_params;
    CRoomBase* m_room = nullptr;
    std::vector<std::unique_ptr<STrack>> m_tracks;
    int32_t m_mode = kModeNone;
};
