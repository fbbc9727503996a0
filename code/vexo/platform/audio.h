// audio: the sound system under the engine's sound layer: sounds decoded from memory (Ogg Vorbis,
// MP3, WAV), 64 voices with priorities, a tree of channel groups, and a float mixer running on the
// audio device's callback (or on the frame clock when no device opens).
//
// Index: result codes - handles - System (init/update/pause) - sounds - channels - groups - mix.
//
// Threads: every System member may be called from any thread (the main thread, the music thread
// and the device callback share one mutex; the callback holds it only while it mixes one buffer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// Outcome of every operation. Numbers are our own; resultText gives a fixed English text.
enum class Result : int {
    Ok = 0,
    ErrNotInitialized = 1, // init has not succeeded (or close was called)
    ErrOutputInit = 2,     // no audio device could be opened; init again with Output::NoSound
    ErrInvalidHandle = 3,  // the sound, channel or group no longer exists (channels: finished or stolen)
    ErrInvalidParam = 4,   // argument out of range or empty data
    ErrFormat = 5,         // data is not Ogg Vorbis, MP3 or WAV, or is truncated/corrupt
    ErrChannelAlloc = 6,   // every voice plays something more important than the new sound
    ErrMemory = 7,         // decoded sound would exceed the size limit
    ErrAlreadyInit = 8,    // init called twice without close
};
const char* resultText(Result code);

// Handles are plain values; a zero id never names anything. They become stale when the object goes:
// every call with a stale handle answers ErrInvalidHandle.
struct Sound {
    uint32_t id = 0;
    bool operator==(const Sound&) const = default;
};
struct Channel {
    uint32_t slot = 0;   // voice index + 1
    uint32_t serial = 0; // changes whenever the voice is given to another play
    bool operator==(const Channel&) const = default;
};
struct Group {
    uint32_t id = 0;
    bool operator==(const Group&) const = default;
};

enum class Output {
    Device,  // SDL's audio device (the driver the user chose through SDL_AUDIODRIVER)
    NoSound, // no device: channels still "play" and advance by update()'s clock
};

enum class SoundMode {
    Sample, // decoded fully at creation; several channels may play it at once
    Stream, // decoded while it plays; one channel at a time (playing it again restarts it)
};

// Mixer output format: interleaved stereo float at this rate, whatever the device asks for
// (SDL converts to the device's own format).
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
// Priority range: 0 most important .. 256 least important.
constexpr int kPriorityHighest = 0;
constexpr int kPriorityLowest = 256;
constexpr int kPriorityDefault = 128;
// setLoop count meaning "loop forever".
constexpr int kLoopForever = -1;

class System {
public:
    // clockMs is the time source of the no-sound output (milliseconds, any origin); empty means the
    // engine's monotonic tick count. Tests pass their own.
    explicit System(std::function<uint32_t()> clockMs = {});
    // Closes the device and frees every sound, channel and group.
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Opens the output with maxChannels voices (1..256; the engine uses 64). With Output::Device a
    // failing device answers ErrOutputInit and leaves the system closed, so the caller can init
    // again with Output::NoSound. Creates the master group.
    Result init(int maxChannels, Output output = Output::Device);
    // Stops everything, closes the device, frees sounds and groups. Safe to call twice.
    void close();
    bool isInitialized() const;
    // True when mixing runs on a real device (false for the no-sound output and before init).
    bool hasDevice() const;

    // Once per frame from the main thread: with the no-sound output mixes (and discards) the time
    // passed since the last update, so positions advance and finished voices retire.
    Result update();

    // Pause of the master group: every channel holds its position while paused.
    Result setGlobalPause(bool paused);
    Result getGlobalPause(bool& paused) const;

    // ---- Sounds -------------------------------------------------------------------------------
    // Opens Ogg Vorbis, MP3 or WAV data held in memory. The system keeps a reference to the data
    // (a stream reads it while playing). Truncated or corrupt data answers ErrFormat.
    Result createSound(std::shared_ptr<const std::vector<uint8_t>> data, SoundMode mode, Sound& out);
    // Stops the channels playing the sound, then frees it.
    Result releaseSound(Sound sound);
    Result getLength(Sound sound, uint32_t& milliseconds) const;
    // Source format of the sound (the device format is always kMixRate stereo float).
    Result getFormat(Sound sound, int& rate, int& channels) const;
    // Whether the sound's file declares more than it holds (a WAV copy cut short): the sound is
    // what the file holds, and the caller may want to say so.
    Result isCutShort(Sound sound, bool& cutShort) const;

    // ---- Channels ------------------------------------------------------------------------------
    // Starts the sound from its beginning in group (Group{} = master) with the given priority.
    // When every voice is busy the least important one is stolen (highest priority number; among
    // equals the most recently started, so older sounds keep playing); when every busy voice is
    // more important than priority, answers ErrChannelAlloc. Volume 1, pan 0, no loop, unmuted,
    // frequency = the sound's rate.
    Result play(Sound sound, Group group, bool paused, Channel& out, int priority = kPriorityDefault);
    // Playing means started and not finished, paused or not; a stale handle answers
    // ErrInvalidHandle (and playing = false).
    Result isPlaying(Channel channel, bool& playing) const;
    Result stop(Channel channel);
    Result setPaused(Channel channel, bool paused);
    Result getPaused(Channel channel, bool& paused) const;
    Result setMute(Channel channel, bool mute); // muted channels advance silently
    Result getMute(Channel channel, bool& mute) const;
    Result setVolume(Channel channel, float volume); // clamped to 0..1
    Result getVolume(Channel channel, float& volume) const;
    Result setPan(Channel channel, float pan); // -1 left .. 1 right, clamped; 0 leaves both sides at full
    Result getPan(Channel channel, float& pan) const;
    // Times the sound plays again after its end: 0 = once, kLoopForever = endless.
    Result setLoop(Channel channel, int loopCount);
    Result getLoop(Channel channel, int& loopCount) const;
    Result setFrequency(Channel channel, float hertz); // playback rate of the source, > 0
    Result getFrequency(Channel channel, float& hertz) const;
    Result setPosition(Channel channel, uint32_t milliseconds); // past the end: ErrInvalidParam
    Result getPosition(Channel channel, uint32_t& milliseconds) const;
    Result setPriority(Channel channel, int priority); // 0..256
    Result getPriority(Channel channel, int& priority) const;
    Result setGroup(Channel channel, Group group); // Group{} = master
    Result getGroup(Channel channel, Group& group) const;

    // ---- Groups --------------------------------------------------------------------------------
    // The root of the tree; exists from init to close and cannot be released.
    Group masterGroup() const;
    // New group with that name, child of the master group.
    Result createGroup(const std::string& name, Group& out);
    // Its channels and child groups move to the master group. The master answers ErrInvalidParam.
    Result releaseGroup(Group group);
    // Moves child under parent (from wherever it was). A cycle answers ErrInvalidParam.
    Result addGroup(Group parent, Group child);
    Result getGroupName(Group group, std::string& name) const;
    Result getGroupParent(Group group, Group& parent) const; // master: Group{}
    // Channels directly in the group (not in its children).
    Result getGroupNumChannels(Group group, int& count) const;
    // Stops every channel of the group and of its children.
    Result stopGroup(Group group);
    // Volume, pause, mute and pitch act through the tree: a channel's gain is its own volume times
    // every group volume up to the master; it is paused/muted when it or any group above is; its
    // playback rate is its frequency times every group pitch.
    Result setGroupVolume(Group group, float volume); // clamped to 0..1
    Result getGroupVolume(Group group, float& volume) const;
    Result setGroupPaused(Group group, bool paused);
    Result getGroupPaused(Group group, bool& paused) const;
    Result setGroupMute(Group group, bool mute);
    Result getGroupMute(Group group, bool& mute) const;
    Result setGroupPitch(Group group, float pitch); // > 0, 1 = unchanged
    Result getGroupPitch(Group group, float& pitch) const;

    // ---- Mixing --------------------------------------------------------------------------------
    // Overwrites out with frames × kMixChannels samples of the mix and advances the voices. The
    // device callback calls it; tests and benchmarks call it directly on a no-sound system.
    void mix(float* out, int frames);

    struct State; // opaque mixer state, defined in the implementation

private:
    std::unique_ptr<State> state_;
};

} // namespace platform::audio
