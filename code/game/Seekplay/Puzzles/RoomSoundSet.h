// The ambient voices and noises of the library archives maze when the heroine walks it alone: each
// maze room of the route may have a short sequence of sounds (CRoomSoundSet), heard once on
// arrival, one after another with a random pause before the first and between them. CRoomSounds
// holds one set per maze room; the room starts the set of a route room it enters and stops them
// all for a wrong one, and waits for them to fall silent before it shows its messages.
//
// room_ext.ini [RoomSounds]: room1 ... room19 (lists of sound names of the room's sound group;
// missing ones are logged and left out), waitBeforeFirstPlay (the first pause is 1 to that − 1
// whole seconds, 1 second below 2), waitDownRange and waitUpRange (the pause between sounds is at
// least down and below up seconds; an empty range pauses down seconds, and a pause of 0 plays the
// next sound at once). All default to 0; a value that is no whole number of seconds is logged and
// read as 0.
//
// Record (little-endian): i32 pending room, then per set in ascending room order f32 timer,
// u8 stopped, i32 index. The sounds themselves are not saved.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class aSoundBase;
class CResManager;

class CRoomSoundSet {
public:
    // The pauses in whole seconds, as the settings give them (shared by every set).
    struct Waits {
        int32_t first = 0; // the first pause is 1 to first − 1 seconds
        int32_t down = 0; // a later pause is at least this
        int32_t up = 0; // and below this
    };

    // The sounds are not owned; null entries are left out.
    CRoomSoundSet(std::vector<aSoundBase*> sounds, const Waits& waits);

    // Timer 0, stopped, the current sound stopped, no current sound.
    void Stop();
    // From the start: the first pause drawn.
    void Start();
    // The next sound, from its start; past the last the set stops.
    void PlayNext();
    void Update(float dt);
    bool IsPlaying() const;

    const std::vector<aSoundBase*>& GetSounds() const { return m_sounds; }
    float GetTimer() const { return m_timer; }
    bool IsStopped() const { return m_stopped; }
    int32_t GetIndex() const { return m_index; }
    const Waits& GetWaits() const { return m_waits; }

    // The nine bytes of a set in the sounds' record.
    struct Record {
        float timer = 0.f;
        bool stopped = true;
        int32_t index = -1;
    };
    void Save(aByteWriter& out) const;
    // False (the reader failed, nothing changed) when the record does not fit this set.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

private:
    // Seconds before the first sound, and between two.
    float FirstPause() const;
    float NextPause() const;
    aSoundBase* Current() const;

    std::vector<aSoundBase*> m_sounds;
    Waits m_waits;
    float m_timer = 0.f;
    bool m_stopped = true;
    int32_t m_index = -1;
};

class CRoomSounds {
public:
    // Maze rooms 1 to this may have a set.
    static constexpr int32_t kMaxRoom = 19;
    static constexpr const char* kSection = "RoomSounds";

    // A sound by name, or null.
    using SoundLookup = std::function<aSoundBase*(const std::string& name)>;

    // The sets of the settings, their sounds from the room's sound group of the resources (the
    // room's name names the group and the log lines).
    CRoomSounds(const std::string& roomName, const aOptionsFile& roomExt, CResManager* resources);
    CRoomSounds(
        const std::string& roomName, const aOptionsFile& roomExt, const SoundLookup& lookup);

    // While any set plays the change waits (the last one wins); otherwise every set stops and the
    // room's own set, when it has one, starts. -1 (a wrong room) only stops them.
    void OnRoomChanged(int32_t room);
    // Every set, then a waiting change once all are silent.
    void Update(float dt);
    bool IsAnyPlaying() const;
    void StopAll();

    int32_t GetPendingRoom() const { return m_pendingRoom; }
    // The set of the maze room, or null.
    const CRoomSoundSet* GetSet(int32_t room) const;
    const std::map<int32_t, std::unique_ptr<CRoomSoundSet>>& GetSets() const { return m_sets; }
    const CRoomSoundSet::Waits& GetWaits() const { return m_waits; }

    struct Record {
        int32_t pendingRoom = 0;
        std::vector<CRoomSoundSet::Record> sets; // in ascending room order
    };
    void Save(aByteWriter& out) const;
    // False (the reader failed, nothing changed) when the record does not fit these sets.
    bool ReadRecord(aByteReader& in, Record& record) const;
    void Apply(const Record& record);

private:
    void Read(const std::string& roomName, const aOptionsFile& roomExt, const SoundLookup& lookup);

    std::map<int32_t, std::unique_ptr<CRoomSoundSet>> m_sets;
    CRoomSoundSet::Waits m_waits;
    int32_t m_pendingRoom = 0;
};
