// aMusicManager: the music tracks, one of which plays at a time, switched with fades. Tracks come
// from list files (`music:playlist.txt`, one music file per line) and stream into the "~Music~"
// channel group. A worker thread advances the fades every 20 ms; every public operation and
// every worker tick hold the manager's (re-entrant) lock.
#pragma once

#include "kernel/a_basemanager.h"
#include "sound/a_sound.h"
#include "util/a_critsect.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class aMusicManager : public aBaseManager, public aCriticalSection {
public:
    enum TrackState : int32_t {
        kStopped = 0,
        kFadingToStop = 1,
        kPaused = 2,
        kFadingToPause = 3,
        kPlaying = 4,
        kFadingIn = 5,
    };

    // What a test or a debug view may read of one track.
    struct TrackStatus {
        int32_t state = kStopped;
        float volume = 1.0f;      // the track's own volume, 0..1
        float fadeLevel = 0.0f;   // 0..1; the sound plays at volume × fade level while fading
        float soundVolume = 0.0f; // the volume the sound was last given
    };

    // The fade step of one worker tick, in seconds: a full fade lasts 1 s.
    static constexpr float kTickStep = 0.02f;

    // Starts the worker thread unless `startWorker` is false (then the owner calls Tick).
    explicit aMusicManager(bool startWorker = true);
    // Stops and joins the worker, then deletes every track, last to first.
    ~aMusicManager() override;

    // The application's pause, set by the application frame whenever it pauses or resumes; the
    // worker idles meanwhile so that fades resume where they were.
    static void SetApplicationPaused(bool paused);
    static bool IsApplicationPaused();

    // Queues a list line with an empty extra string.
    using aBaseManager::AddFileToTask;
    virtual void AddFileToTask(const std::string& folder, const std::string& line,
        const std::string& group);

    // The part of the line after its last '/' or '\'.
    std::string GetFileFromLine(const std::string& line) override;
    void LoadFile(const std::string& folder, const std::string& line,
        const std::string& group) override;
    // Deletes the track the line names; a current track behind it stays current.
    bool UnloadEntry(const std::string& line, const std::string& group) override;

    // Loads the file as a stream track named after its file name without extension; false
    // (logged) when it does not load.
    bool AddTrack(const std::string& path, const std::string& group);
    // Index of the track, or -1.
    int FindTrack(const std::string& name, const std::string& group);

    // Starts or resumes the track and makes it current; a track playing or fading in is left
    // as it is. A track fading out fades back in from its present level.
    bool Play(const std::string& name, const std::string& group, bool fadeIn, bool loop);
    // Stops the current track, at once or by fading; either way no track is current afterwards.
    bool Stop(bool fade);
    // Pauses the current track, at once or by fading; it stays current.
    bool Pause(bool fade);
    // Stops the current track and plays (looping) the named one at the volume, unless that one
    // is current already.
    void SwitchTrack(const std::string& name, float volume, bool fadeOut, bool fadeIn,
        const std::string& group);
    // A fading-in or fading-to-stop track takes a raised volume only through its fade.
    bool SetTrackVolume(const std::string& name, float volume, const std::string& group);
    // SetTrackVolume for every track; new tracks still start at the default volume.
    void SetVolume(float volume);
    // The current track's name and group, or two empty strings.
    std::string GetCurrentTrack(std::string& group);

    // Advances every fade by `step` seconds; nothing while the sound engine's global pause is on.
    void UpdateFades(float step);
    // One worker tick: UpdateFades(kTickStep) unless the application is paused.
    void Tick();
    // Stops and joins the worker; the fades then advance only through Tick. Also done for every
    // live manager when the process exits.
    void StopWorker();

    // False when no such track exists.
    bool GetTrackStatus(const std::string& name, const std::string& group, TrackStatus& out);

private:
    struct Track {
        std::unique_ptr<aSound> sound;
        std::string name; // the file name without folders and extension
        std::string group;
        int32_t state = kStopped;
        float volume = 1.0f;
        float fadeLevel = 0.0f;
    };

    void WorkerLoop();
    // Applies volume × fade level to the sound.
    static void ApplyFade(Track& track);

    std::vector<Track> m_tracks;
    float m_defaultVolume = 1.0f;
    int16_t m_current = -1;
    std::atomic<bool> m_stop { false };
    std::thread m_worker;
};
