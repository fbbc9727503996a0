// The sound engine: the one object that owns the platform sound system. It starts lazily (the
// first sound initialises it), falls back to no output when no device opens, and lets the
// application update, pause and stop all output.
#pragma once

#include <memory>

#include "platform/audio.h"

class aSoundEngine {
public:
    virtual ~aSoundEngine() = default;
    virtual void Init() = 0;
    // Once per frame from the main loop.
    virtual void Update() = 0;
    // 0..1, applied over every group.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float GetMasterVolume() = 0;
    // Pauses every channel (the application loses activation); polled by the music thread.
    virtual void SetGlobalPause(bool paused) = 0;
    virtual bool GetGlobalPause() = 0;
    // Stops every channel.
    virtual void Stop() = 0;
};

class aFModEngine : public aSoundEngine {
public:
    // Channels the system mixes at once.
    static constexpr int kMaxChannels = 64;

    aFModEngine() = default;
    // Closes and releases the system.
    ~aFModEngine() override;
    aFModEngine(const aFModEngine&) = delete;
    aFModEngine& operator=(const aFModEngine&) = delete;

    // The process-wide engine (static storage, lives until exit). Every sound plays through it.
    static aFModEngine& Get();

    // Every operation does nothing (answers 0 / false) while no system exists.
    void Init() override;
    void Update() override;
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() override;
    void SetGlobalPause(bool paused) override;
    bool GetGlobalPause() override;
    void Stop() override;

    // The system, or null before Init. Owned by the engine; it stays after a failed init.
    platform::audio::System* GetSystem() { return m_system.get(); }

    // Logs "aFModEngine: <operation>(). Error code: <n>, <text>" for a failed result; answers
    // whether it succeeded.
    static bool Check(platform::audio::Result result, const char* operation);

private:
    std::unique_ptr<platform::audio::System> m_system;
};
