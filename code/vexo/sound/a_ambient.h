// aAmbientSoundSystem: the background ambience of one room or screen. Each section of an ambient
// INI file names a sound of the shared ambient sound list; the system loads those sounds through
// the sound manager into the "~Ambients~" group and replays each at random intervals with random
// volume and pan, either once per run or looped for a random playtime with fades. Systems share
// loaded sounds through a process-wide use count per sound file, so a sound stays loaded while
// any room holds it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class aOptionsFile;
class aSound;
class aSoundManager;

class aAmbientSoundSystem {
public:
    // The group (and top channel group) every ambient sound is loaded into.
    static constexpr const char* kGroup = "~Ambients~";

    enum State : int32_t {
        kEmpty = 0,
        kListed = 1,  // entries read, their sounds queued for loading
        kCreated = 2, // sounds created, silent
        kPlaying = 3,
    };

    // A value drawn at random: one of several (min, max) ranges, or the default without any.
    struct ValueRange {
        float def = 0.f;
        std::vector<std::pair<float, float>> ranges;

        // Items are "min/max" or a single number x (the range x..x). The default becomes `def`;
        // the ranges are replaced by one per item, items that are not numbers left out (logged).
        void Parse(const std::vector<std::string>& items, float defaultValue);
        // Draws a range index first, then a point inside it: one or two a_rand() calls.
        float Random() const;
    };

    // One per INI section.
    struct AmbientSound {
        std::string name; // the section name, also the sound's name in the sound manager
        std::string file; // sound file name with extension, as the list line gives it
        std::unique_ptr<aSound> sound; // own copy of the manager's sound; null when it was missing
        bool loop = false;
        ValueRange playtime; // seconds at full volume per looped run; negative: endless
        ValueRange volume;
        ValueRange pan;      // -1 left .. 1 right
        ValueRange pause;    // seconds of silence after each run
        ValueRange delay;    // seconds before the first run after Play
        float fade = 0.1f;   // seconds of fade in and of fade out (looped runs)
        bool playing = false;
        float limit = 0.f;   // seconds: wait before the next start, or the playtime of a looped run
        float elapsed = 0.f; // seconds
        float currentVolume = 0.f;

        AmbientSound();
        AmbientSound(AmbientSound&&) noexcept;
        AmbientSound& operator=(AmbientSound&&) noexcept;
        ~AmbientSound();
    };

    aAmbientSoundSystem() = default;
    aAmbientSoundSystem(const aAmbientSoundSystem&) = delete;
    aAmbientSoundSystem& operator=(const aAmbientSoundSystem&) = delete;
    virtual ~aAmbientSoundSystem();

    // Empty state only. Reads the ambient INI file and the sound list (virtual paths), makes one
    // entry per section that the list names and queues its sound in the manager unless it is
    // loaded or queued already. The manager is not owned and must outlive the system's sounds.
    void CreateResLoadingLists(
        const std::string& iniPath, const std::string& soundListPath, aSoundManager& manager);
    // Listed state only, after the manager has run its tasks: each entry copies its sound.
    void CreateSounds();
    // Created state only: every entry waits its delay before its first run.
    void Play();
    // Playing state only: silences every entry.
    void Stop();
    // Playing state only; dt in seconds.
    void Update(float dt);
    // Stops, releases every sound and entry, and returns to the empty state; a listed system
    // (sounds not created yet) is left as it is.
    void Clear();

    State GetState() const { return m_state; }
    const std::vector<AmbientSound>& GetSounds() const { return m_sounds; }

    // The volume (0..1) of the "~Ambients~" top channel group, when it exists; for all systems.
    static void SetVolume(float volume);
    // Unloads from the manager every ambient sound file no system holds any more.
    static void UnloadUnusedSounds(aSoundManager& manager);
    // How many systems hold a sound made from the file; 0 for files never counted.
    static int32_t GetUseCount(const std::string& file);

private:
    static void ReadEntry(AmbientSound& entry, const aOptionsFile& ini);
    // Stops every entry's sound; the next run waits for Play.
    void Silence();
    static void StartRun(AmbientSound& entry);
    static void UpdateEntry(AmbientSound& entry, float dt);

    State m_state = kEmpty;
    aSoundManager* m_manager = nullptr;
    std::vector<AmbientSound> m_sounds;
};
