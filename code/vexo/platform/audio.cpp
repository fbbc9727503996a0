// The mixer of platform::audio: voices, groups, the device callback and the no-sound clock.
#include "platform/audio.h"

#include "platform/audio_decode.h"
#include "platform/clock.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace platform::audio {

using detail::Decoder;

namespace {

constexpr uint32_t kMasterId = 1;
constexpr size_t kFeedFrames = 1024;  // source frames pushed into a voice's converter at a time
// Converts between SDL's byte counts and the mixer's frame counts; two channels of 4-byte floats
// make 8 bytes.
constexpr size_t kOutFrameBytes = sizeof(float) * kMixChannels;

// What createSound keeps of a file. A sample has pcm and no data, a stream data and no pcm; play
// chooses the kind of decoder by that mode. Voices refer to the record by id and look it up with
// at().
struct SoundRec {
    std::shared_ptr<const std::vector<uint8_t>> data; // kept for streams, which decode while playing
    std::shared_ptr<const detail::Pcm> pcm;           // samples: every frame, decoded once
    SoundMode mode = SoundMode::Sample;
    int rate = 0;
    int channels = 0;
    uint64_t frames = 0;
    bool cutShort = false; // the file declares more than it holds
    Channel lastChannel; // a stream plays on one channel at a time
};

// A node of the tree under the master. Its settings stay here and are combined only when chain
// walks up from a voice, so changing a group touches no voice.
struct GroupRec {
    std::string name;
    uint32_t parent = 0; // 0 only for the master
    float volume = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool mute = false;
};

// One mixer slot, reused by one play after another. It owns its decoder and converter until
// stopVoice. Since fed counts what went into the converter, it runs ahead of what has been mixed;
// position works out the difference.
struct Voice {
    bool active = false;
    uint32_t serial = 0;
    uint32_t sound = 0;
    std::unique_ptr<Decoder> decoder;
    SDL_AudioStream* converter = nullptr;
    int converterRate = 0; // source rate the converter was built for
    uint64_t fed = 0;      // next source frame to push into the converter
    bool sourceEnded = false;
    float volume = 1.0f;
    float pan = 0.0f;
    float frequency = 0.0f;
    bool paused = false;
    bool mute = false;
    // Repeats still to come: 0 ends at the next end of the source, a positive count drops by one
    // at each wrap, a negative one never runs down.
    int loop = 0;
    int priority = kPriorityDefault;
    uint32_t group = kMasterId;
    uint64_t order = 0; // when it started, for stealing among equals
};

} // namespace

// Everything behind System, guarded by the mutex: the device callback mixes on SDL's audio thread
// while callers change voices from theirs. The helpers in here take no lock themselves; their
// caller must hold it already, and since std::mutex is not recursive they must not lock it again.
struct System::State {
    std::function<uint32_t()> clockMs;
    mutable std::mutex mutex;
    bool initialized = false;
    SDL_AudioDeviceID device = 0;
    bool audioSubsystem = false;
    uint32_t lastUpdateMs = 0;
    double pendingFrames = 0.0; // no-sound: time owed to the mixer, in output frames

    std::map<uint32_t, SoundRec> sounds;
    std::map<uint32_t, GroupRec> groups;
    std::vector<Voice> voices;
    uint32_t nextSound = 1;
    uint32_t nextGroup = kMasterId + 1;
    uint32_t nextSerial = 1;
    uint64_t nextOrder = 1;
    std::vector<float> feed;   // scratch: decoded source frames
    std::vector<float> pulled; // scratch: converted output frames of one voice
    std::vector<float> discard; // scratch: no-sound output

    // Slots count from 1, so slot 0 never names a voice. The serial has to match too: once the
    // slot was stopped or given to a later play, an old handle answers null instead of reaching
    // the new sound.
    Voice* voice(Channel channel)
    {
        if (!initialized || channel.slot == 0 || channel.slot > voices.size())
            return nullptr;
        Voice& v = voices[channel.slot - 1];
        return v.active && v.serial == channel.serial ? &v : nullptr;
    }
    // Id 0 stands for the master here, so callers that store a group id have to turn 0 into the
    // master's own id themselves.
    GroupRec* group(Group g)
    {
        if (!initialized)
            return nullptr;
        auto it = groups.find(g.id == 0 ? kMasterId : g.id);
        return it == groups.end() ? nullptr : &it->second;
    }

    // Gives the slot back and makes its handles stale. The other fields keep their old values
    // until play, which sets every one of them again, partly through rebuild.
    void stopVoice(Voice& v)
    {
        if (v.converter)
            SDL_FreeAudioStream(v.converter);
        v.converter = nullptr;
        v.decoder.reset();
        v.active = false;
        v.serial = 0;
    }

    // Walks the group chain once: gain (volume × groups, 0 when muted), pause and pitch.
    void chain(const Voice& v, float& gain, bool& paused, float& pitch) const
    {
        gain = v.mute ? 0.0f : v.volume;
        paused = v.paused;
        pitch = 1.0f;
        for (uint32_t id = v.group; id != 0;) {
            auto it = groups.find(id);
            if (it == groups.end())
                break;
            const GroupRec& g = it->second;
            // Volume 0.5 in a group at 0.5 under a master at 0.8 gives a gain of 0.2. Pitches
            // multiply in the same way, while a single pause anywhere on the way up is enough.
            gain *= g.mute ? 0.0f : g.volume;
            paused = paused || g.paused;
            pitch *= g.pitch;
            id = g.parent;
        }
    }

    // Estimates the frame the mixer takes next, not the one last decoded: frames fed, less those
    // waiting converted. The waiting ones are output frames, so the rate ratio turns them back
    // into source frames. With a converter at half of kMixRate, 1024 fed and 512 waiting give 1024
    // - 256 = 768.
    uint64_t position(const Voice& v) const
    {
        const SoundRec& s = sounds.at(v.sound);
        const int64_t buffered = v.converter ? SDL_AudioStreamAvailable(v.converter) / int64_t(kOutFrameBytes) : 0;
        int64_t pos = int64_t(v.fed) - buffered * v.converterRate / kMixRate;
        if (pos < 0)
            pos += int64_t(s.frames); // the buffer still holds the end of the previous loop
        return uint64_t(std::clamp<int64_t>(pos, 0, int64_t(s.frames)));
    }

    // (Re)builds the converter from the decoder's current place at the given source rate.
    bool rebuild(Voice& v, int sourceRate, uint64_t from)
    {
        const SoundRec& s = sounds.at(v.sound);
        if (v.converter)
            SDL_FreeAudioStream(v.converter);
        // A stream's rates are fixed when it is created, so another speed needs a new one. Speed
        // and pitch change through this declared rate alone: 44100 Hz data declared as 88200 comes
        // out as half as many frames, an octave higher.
        v.converter = SDL_NewAudioStream(AUDIO_F32SYS, Uint8(s.channels), sourceRate, AUDIO_F32SYS, kMixChannels,
                                         kMixRate);
        v.converterRate = sourceRate;
        v.fed = from;
        v.sourceEnded = false;
        // Output still waiting in the old converter is gone, so the decoder must go back to
        // `from`; otherwise the frames fed but not yet mixed would be skipped.
        return v.converter != nullptr && v.decoder->seek(from);
    }

    // Pushes one chunk of source into the converter, looping or flushing at the end.
    void feedVoice(Voice& v)
    {
        const SoundRec& s = sounds.at(v.sound);
        // One scratch buffer serves all voices, since they are mixed one after another under the
        // lock.
        feed.resize(kFeedFrames * size_t(s.channels));
        size_t got = v.decoder->read(feed.data(), kFeedFrames);
        // An empty read marks the end. The wrap goes on filling the same converter without a
        // flush, so the loop joins up without a gap. If the read after the rewind is empty too,
        // the voice ends below instead of trying for ever.
        if (got == 0 && v.loop != 0 && v.fed > 0 && v.decoder->seek(0)) {
            // A count of 2 is heard three times: the first two ends take it to 1 and then 0, the
            // third finds 0 and finishes.
            if (v.loop > 0)
                --v.loop;
            v.fed = 0;
            got = v.decoder->read(feed.data(), kFeedFrames);
        }
        if (got == 0) {
            // The resampler holds back its last frames until it is flushed. sourceEnded then lets
            // mixVoice drain them before it frees the slot.
            SDL_AudioStreamFlush(v.converter);
            v.sourceEnded = true;
            return;
        }
        SDL_AudioStreamPut(v.converter, feed.data(), int(got * size_t(s.channels) * sizeof(float)));
        v.fed += got;
    }

    // Adds one voice to what the others have put into out. It pulls converted frames, feeds the
    // converter when it runs dry, and frees the slot once the source has ended and nothing is
    // left; the rest of the block then gets nothing from this voice.
    void mixVoice(Voice& v, float* out, int frames)
    {
        float gain = 1.0f, pitch = 1.0f;
        bool paused = false;
        chain(v, gain, paused, pitch);
        // Leaving before anything is pulled keeps a paused voice at its place, and its slot stays
        // taken.
        if (paused)
            return;
        // The converter takes whole hertz and needs at least 1. A frequency of 22050 at a group
        // pitch of 1.5 gives 33075.
        const int rate = std::max(1, int(std::lround(double(v.frequency) * pitch)));
        // position is worked out as an argument, while the old converter and its rate are still
        // there to reckon with; rebuild then replaces both.
        if (rate != v.converterRate && !rebuild(v, rate, position(v))) {
            stopVoice(v);
            return;
        }
        // Pan is a balance: the far side fades out, the near side stays at full gain.
        const float left = gain * (v.pan > 0.0f ? 1.0f - v.pan : 1.0f);
        // A pan of 0.25 leaves 0.75 of the gain on the left and all of it on the right; at -1 the
        // right side is silent.
        const float right = gain * (v.pan < 0.0f ? 1.0f + v.pan : 1.0f);
        pulled.resize(size_t(frames) * kMixChannels);
        int done = 0;
        while (done < frames) {
            const int available = SDL_AudioStreamAvailable(v.converter) / int(kOutFrameBytes);
            // One feed may give no output yet, because the resampler can hold frames back. The
            // loop therefore keeps feeding until something is available or the source has ended.
            if (available == 0) {
                if (v.sourceEnded) {
                    stopVoice(v);
                    return;
                }
                feedVoice(v);
                continue;
            }
            const int n = std::min(available, frames - done);
            const int bytes = SDL_AudioStreamGet(v.converter, pulled.data(), n * int(kOutFrameBytes));
            const int got = std::max(0, bytes) / int(kOutFrameBytes);
            // Frames were announced but none came, or SDL reported an error with a negative count.
            // Without stopping here the loop would turn without getting any further.
            if (got == 0) {
                stopVoice(v);
                return;
            }
            float* dst = out + size_t(done) * kMixChannels;
            for (int i = 0; i < got; ++i) {
                dst[2 * i] += pulled[2 * size_t(i)] * left;
                dst[2 * i + 1] += pulled[2 * size_t(i) + 1] * right;
            }
            done += got;
        }
    }

    // The caller holds the lock. The buffer is zeroed before the initialized test, so a system
    // that is not set up gives silence rather than whatever the memory held.
    void mix(float* out, int frames)
    {
        std::fill(out, out + size_t(frames) * kMixChannels, 0.0f);
        if (!initialized)
            return;
        // A voice that ends while being mixed only marks its slot free; the vector itself does not
        // change under this loop.
        for (Voice& v : voices)
            if (v.active)
                mixVoice(v, out, frames);
    }

    // The id and serial counters run on, so sound, channel and created-group handles from before a
    // close do not match what a later init hands out.
    void releaseAll()
    {
        for (Voice& v : voices)
            if (v.active)
                stopVoice(v);
        voices.clear();
        sounds.clear();
        groups.clear();
        initialized = false;
    }
};

namespace {

// Runs on SDL's audio thread and waits for the mutex, so whatever is done under that lock delays
// the sound. For stereo floats, 8192 bytes are 1024 frames.
void SDLCALL deviceCallback(void* user, Uint8* stream, int bytes)
{
    auto* state = static_cast<System::State*>(user);
    std::lock_guard lock(state->mutex);
    state->mix(reinterpret_cast<float*>(stream), bytes / int(kOutFrameBytes));
}

} // namespace

// Without a default case a compiler can point out a Result that has no text yet; a value outside
// the enum falls through to the last line.
const char* resultText(Result code)
{
    switch (code) {
    case Result::Ok: return "No errors.";
    case Result::ErrNotInitialized: return "The sound system is not initialized.";
    case Result::ErrOutputInit: return "Error initializing output device.";
    case Result::ErrInvalidHandle: return "An invalid object handle was used.";
    case Result::ErrInvalidParam: return "An invalid parameter was passed to this function.";
    case Result::ErrFormat: return "Unsupported file or audio format, or damaged data.";
    case Result::ErrChannelAlloc: return "Every channel is busy with a more important sound.";
    case Result::ErrMemory: return "Not enough memory or resources.";
    case Result::ErrAlreadyInit: return "The sound system is already initialized.";
    }
    return "Unknown error.";
}

System::System(std::function<uint32_t()> clockMs) : state_(std::make_unique<State>())
{
    // An empty function falls back to the platform's tick count. The clock moves voices only when
    // there is no device.
    state_->clockMs = clockMs ? std::move(clockMs) : std::function<uint32_t()>(platform::clock::tickCountMs);
}

// The device callback holds a plain pointer to the state, so the device has to be closed before
// the state is destroyed.
System::~System() { close(); }

// Checks under the lock, opens the device without it, then fills the state under it again. Each
// failure comes before the state is touched, so init can be tried again afterwards.
Result System::init(int maxChannels, Output output)
{
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.initialized)
            return Result::ErrAlreadyInit;
        if (maxChannels < 1 || maxChannels > 256)
            return Result::ErrInvalidParam;
    }
    SDL_AudioDeviceID device = 0;
    if (output == Output::Device) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return Result::ErrOutputInit;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_F32SYS;
        want.channels = kMixChannels;
        want.samples = 1024;
        want.callback = deviceCallback;
        want.userdata = &s;
        // No format changes allowed: SDL converts our float stereo to whatever the device takes.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0) {
            // SDL counts the starts of a subsystem, so each successful start needs its own quit:
            // here on failure, otherwise in close.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return Result::ErrOutputInit;
        }
    }
    {
        std::lock_guard lock(s.mutex);
        // The number of slots stays fixed until close; channel handles carry slot numbers into
        // this vector.
        s.voices = std::vector<Voice>(size_t(maxChannels));
        s.groups[kMasterId] = GroupRec{"master", 0};
        s.device = device;
        s.audioSubsystem = device != 0;
        // Starting the clock here keeps the time before init out of the first update.
        s.lastUpdateMs = s.clockMs();
        s.pendingFrames = 0.0;
        s.initialized = true;
    }
    // SDL opens a device paused. It starts only now, when the voices and the master group are in
    // place for the callback.
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
    return Result::Ok;
}

void System::close()
{
    State& s = *state_;
    // The device is closed outside the lock: closing waits for a callback that may be waiting for it.
    SDL_AudioDeviceID device = 0;
    bool subsystem = false;
    {
        std::lock_guard lock(s.mutex);
        device = s.device;
        subsystem = s.audioSubsystem;
        // Taken and zeroed in one locked step, so a second close finds no device to shut and no
        // subsystem to quit.
        s.device = 0;
        s.audioSubsystem = false;
    }
    if (device != 0)
        SDL_CloseAudioDevice(device);
    if (subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard lock(s.mutex);
    s.releaseAll();
}

bool System::isInitialized() const
{
    std::lock_guard lock(state_->mutex);
    return state_->initialized;
}

bool System::hasDevice() const
{
    std::lock_guard lock(state_->mutex);
    return state_->device != 0;
}

// Without a device the passing time moves the voices: the milliseconds since the last call become
// frames owed, mixed into a buffer that is thrown away. Positions advance, loops count down and
// ended voices free their slots as they would with sound.
Result System::update()
{
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return Result::ErrNotInitialized;
    if (s.device != 0)
        return Result::Ok; // the device callback keeps the voices moving
    const uint32_t now = s.clockMs();
    // The unsigned difference survives a wrap of the counter: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // Fractions of a frame stay in pendingFrames for the next call, so short intervals lose no
    // time.
    s.pendingFrames += double(uint32_t(now - s.lastUpdateMs)) * kMixRate / 1000.0;
    s.lastUpdateMs = now;
    constexpr int kChunk = 4096;
    s.discard.resize(size_t(kChunk) * kMixChannels);
    // A long gap is worked off in pieces that fit the buffer: 10000 frames go as 4096, 4096 and
    // 1808.
    while (s.pendingFrames >= 1.0) {
        const int frames = int(std::min<double>(kChunk, s.pendingFrames));
        s.mix(s.discard.data(), frames);
        s.pendingFrames -= frames;
    }
    return Result::Ok;
}

// Every group hangs under the master, so pausing it holds all voices while their own pause flags
// stay as they were.
Result System::setGlobalPause(bool paused) { return setGroupPaused(Group{kMasterId}, paused); }
Result System::getGlobalPause(bool& paused) const { return getGroupPaused(Group{kMasterId}, paused); }

// ---- Sounds ---------------------------------------------------------------------------------------

Result System::createSound(std::shared_ptr<const std::vector<uint8_t>> data, SoundMode mode, Sound& out)
{
    // Reset first, so a failure does not leave the caller with an earlier handle.
    out = Sound{};
    if (!isInitialized())
        return Result::ErrNotInitialized;
    // Decoding happens outside the lock so a long sample never stalls the device.
    std::unique_ptr<Decoder> decoder;
    Result result = detail::openDecoder(data, decoder);
    if (result != Result::Ok)
        return result;
    SoundRec rec;
    rec.mode = mode;
    rec.rate = decoder->rate;
    rec.channels = decoder->channels;
    rec.frames = decoder->frames;
    rec.cutShort = decoder->cutShort;
    if (mode == SoundMode::Sample) {
        result = detail::decodeSample(*decoder, rec.pcm);
        if (result != Result::Ok)
            return result;
        // For a sample the frames really decoded replace the count the decoder announced. The
        // vector holds single values: 88200 of them in two channels are 44100 frames.
        rec.frames = rec.pcm->size() / size_t(rec.channels);
    } else {
        rec.data = std::move(data);
    }
    std::lock_guard lock(state_->mutex);
    // Asked again because close may have run while the file was being decoded without the lock.
    if (!state_->initialized)
        return Result::ErrNotInitialized;
    out.id = state_->nextSound++;
    state_->sounds[out.id] = std::move(rec);
    return Result::Ok;
}

Result System::releaseSound(Sound sound)
{
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (!s.sounds.count(sound.id))
        return Result::ErrInvalidHandle;
    // Voices look their sound up with at() while mixing, which throws for a missing id, so those
    // still playing it must stop before the record goes.
    for (Voice& v : s.voices)
        if (v.active && v.sound == sound.id)
            s.stopVoice(v);
    s.sounds.erase(sound.id);
    return Result::Ok;
}

Result System::getLength(Sound sound, uint32_t& milliseconds) const
{
    std::lock_guard lock(state_->mutex);
    milliseconds = 0;
    auto it = state_->sounds.find(sound.id);
    if (it == state_->sounds.end())
        return Result::ErrInvalidHandle;
    // Multiplying before dividing keeps the fraction of a second: 66150 frames at 44100 Hz give
    // 1500 ms. The result is rounded down.
    milliseconds = uint32_t(it->second.frames * 1000 / uint64_t(it->second.rate));
    return Result::Ok;
}

Result System::getFormat(Sound sound, int& rate, int& channels) const
{
    std::lock_guard lock(state_->mutex);
    auto it = state_->sounds.find(sound.id);
    if (it == state_->sounds.end())
        return Result::ErrInvalidHandle;
    rate = it->second.rate;
    channels = it->second.channels;
    return Result::Ok;
}

Result System::isCutShort(Sound sound, bool& cutShort) const
{
    std::lock_guard lock(state_->mutex);
    auto it = state_->sounds.find(sound.id);
    if (it == state_->sounds.end())
        return Result::ErrInvalidHandle;
    cutShort = it->second.cutShort;
    return Result::Ok;
}

// ---- Channels -------------------------------------------------------------------------------------

Result System::play(Sound sound, Group group, bool paused, Channel& out, int priority)
{
    State& s = *state_;
    out = Channel{};
    std::unique_ptr<Decoder> decoder;
    std::shared_ptr<const std::vector<uint8_t>> streamData;
    {
        std::lock_guard lock(s.mutex);
        if (!s.initialized)
            return Result::ErrNotInitialized;
        auto it = s.sounds.find(sound.id);
        if (it == s.sounds.end() || !s.group(group))
            return Result::ErrInvalidHandle;
        if (priority < kPriorityHighest || priority > kPriorityLowest)
            return Result::ErrInvalidParam;
        // Each play gets a decoder of its own, so one sample can sound on several channels at
        // once, each at its own place.
        if (it->second.mode == SoundMode::Sample)
            decoder = detail::pcmDecoder(it->second.pcm, it->second.rate, it->second.channels);
        else
            streamData = it->second.data;
    }
    // A stream opens its own decoder per play; header parsing stays out of the lock.
    if (streamData) {
        const Result result = detail::openDecoder(streamData, decoder);
        if (result != Result::Ok)
            return result;
    }
    std::lock_guard lock(s.mutex);
    // The lock was released while the decoder was opened, so the sound or the group may be gone by
    // now and nothing found earlier can be relied on.
    auto it = s.sounds.find(sound.id);
    if (!s.initialized || it == s.sounds.end() || !s.group(group))
        return Result::ErrInvalidHandle;
    SoundRec& rec = it->second;
    // The handle check in voice answers null when the earlier play has ended or its slot now
    // serves another sound, so only this stream's own voice is stopped. That also frees a slot for
    // the search below.
    if (rec.mode == SoundMode::Stream)
        if (Voice* previous = s.voice(rec.lastChannel))
            s.stopVoice(*previous);

    Voice* slot = nullptr;
    for (Voice& v : s.voices)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot) {
        // A larger number means less important. The voice given up is the one with the largest
        // number and, among equals, the latest started. With voices at 10, 50 and 50, a new sound
        // at 50 replaces the later 50, while one at 60 is refused. init demands at least one
        // voice, so this loop always finds a slot.
        for (Voice& v : s.voices)
            if (!slot || v.priority > slot->priority || (v.priority == slot->priority && v.order > slot->order))
                slot = &v;
        if (slot->priority < priority)
            return Result::ErrChannelAlloc;
        s.stopVoice(*slot);
    }
    Voice& v = *slot;
    v.active = true;
    v.serial = s.nextSerial++;
    // Stopped slots carry serial 0, so a wrapping counter skips it.
    if (s.nextSerial == 0)
        s.nextSerial = 1;
    v.sound = sound.id;
    v.decoder = std::move(decoder);
    v.volume = 1.0f;
    v.pan = 0.0f;
    v.frequency = float(rec.rate);
    v.paused = paused;
    v.mute = false;
    v.loop = 0;
    v.priority = priority;
    v.group = group.id == 0 ? kMasterId : group.id;
    v.order = s.nextOrder++;
    // Starts at the sound's own rate. If the groups' pitch is not 1, the first mix sees the
    // difference and rebuilds the converter.
    if (!s.rebuild(v, rec.rate, 0)) {
        s.stopVoice(v);
        return Result::ErrFormat;
    }
    // The third voice has index 2 and answers slot 3. A stream's record keeps the handle so that
    // its next play can stop this one.
    out = Channel{uint32_t(&v - s.voices.data()) + 1, v.serial};
    rec.lastChannel = out;
    return Result::Ok;
}

// Runs op on the live voice of a channel under the lock; stale handles answer ErrInvalidHandle.
template <typename Op>
static Result withVoice(System::State& s, Channel channel, Op op)
{
    // The operation runs with the lock held: it may use the helpers of State, but a public method
    // of System that locks would deadlock.
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return Result::ErrNotInitialized;
    Voice* v = s.voice(channel);
    if (!v)
        return Result::ErrInvalidHandle;
    return op(*v);
}

// A paused voice counts as playing, since its slot is still live. After the sound has ended the
// handle is stale: playing is false and the result is ErrInvalidHandle.
Result System::isPlaying(Channel channel, bool& playing) const
{
    playing = false;
    return withVoice(*state_, channel, [&](Voice&) {
        playing = true;
        return Result::Ok;
    });
}

Result System::stop(Channel channel)
{
    return withVoice(*state_, channel, [&](Voice& v) {
        state_->stopVoice(v);
        return Result::Ok;
    });
}

// Writes the setter and getter of one Voice field. adjust is an expression over `value` that
// brings it into range before it is stored, so the getter may answer something else than was set:
// a volume of 1.5 reads back as 1.
#define VEXO_AUDIO_FIELD(Setter, Getter, Type, field, adjust)                                            \
    Result System::Setter(Channel channel, Type value)                                                    \
    {                                                                                                    \
        return withVoice(*state_, channel, [&](Voice& v) {                                               \
            v.field = adjust;                                                                            \
            return Result::Ok;                                                                           \
        });                                                                                              \
    }                                                                                                    \
    Result System::Getter(Channel channel, Type& value) const                                            \
    {                                                                                                    \
        return withVoice(*state_, channel, [&](Voice& v) {                                               \
            value = v.field;                                                                             \
            return Result::Ok;                                                                           \
        });                                                                                              \
    }

// A mix reads these fields afresh. Volume and pan are applied after conversion, so they also take
// effect on frames already waiting in the converter.
VEXO_AUDIO_FIELD(setPaused, getPaused, bool, paused, value)
VEXO_AUDIO_FIELD(setMute, getMute, bool, mute, value)
VEXO_AUDIO_FIELD(setVolume, getVolume, float, volume, std::clamp(value, 0.0f, 1.0f))
VEXO_AUDIO_FIELD(setPan, getPan, float, pan, std::clamp(value, -1.0f, 1.0f))
VEXO_AUDIO_FIELD(setLoop, getLoop, int, loop, std::max(value, kLoopForever))
#undef VEXO_AUDIO_FIELD

Result System::setFrequency(Channel channel, float hertz)
{
    // Put as a negation so that NaN, which fails every comparison, is refused too.
    if (!(hertz > 0.0f) || !std::isfinite(hertz))
        return Result::ErrInvalidParam;
    return withVoice(*state_, channel, [&](Voice& v) {
        // Only noted here; the next mix finds that the rate no longer fits the converter and
        // rebuilds it from the current place.
        v.frequency = hertz;
        return Result::Ok;
    });
}

Result System::getFrequency(Channel channel, float& hertz) const
{
    return withVoice(*state_, channel, [&](Voice& v) {
        hertz = v.frequency;
        return Result::Ok;
    });
}

Result System::setPosition(Channel channel, uint32_t milliseconds)
{
    return withVoice(*state_, channel, [&](Voice& v) {
        const SoundRec& rec = state_->sounds.at(v.sound);
        // Counted at the sound's own rate, whatever speed it plays at: 2500 ms at 22050 Hz is
        // frame 55125.
        const uint64_t frame = uint64_t(milliseconds) * uint64_t(rec.rate) / 1000;
        if (frame > rec.frames)
            return Result::ErrInvalidParam;
        // Keeping the converter's present rate preserves the speed already in effect. The new
        // converter also drops the frames still waiting from the old place.
        return state_->rebuild(v, v.converterRate, frame) ? Result::Ok : Result::ErrFormat;
    });
}

Result System::getPosition(Channel channel, uint32_t& milliseconds) const
{
    milliseconds = 0;
    return withVoice(*state_, channel, [&](Voice& v) {
        const SoundRec& rec = state_->sounds.at(v.sound);
        // Divided by the sound's own rate, so this is a place in the sound and not the time
        // played: at double speed it moves on 2000 ms in a second.
        milliseconds = uint32_t(state_->position(v) * 1000 / uint64_t(rec.rate));
        return Result::Ok;
    });
}

Result System::setPriority(Channel channel, int priority)
{
    if (priority < kPriorityHighest || priority > kPriorityLowest)
        return Result::ErrInvalidParam;
    return withVoice(*state_, channel, [&](Voice& v) {
        // Looked at only when a later play finds no free slot; the voice itself sounds the same.
        v.priority = priority;
        return Result::Ok;
    });
}

Result System::getPriority(Channel channel, int& priority) const
{
    return withVoice(*state_, channel, [&](Voice& v) {
        priority = v.priority;
        return Result::Ok;
    });
}

Result System::setGroup(Channel channel, Group group)
{
    return withVoice(*state_, channel, [&](Voice& v) {
        if (!state_->group(group))
            return Result::ErrInvalidHandle;
        // chain ends at id 0, so storing 0 as it stands would take the voice out of reach of the
        // master's volume and pause.
        v.group = group.id == 0 ? kMasterId : group.id;
        return Result::Ok;
    });
}

Result System::getGroup(Channel channel, Group& group) const
{
    return withVoice(*state_, channel, [&](Voice& v) {
        group = Group{v.group};
        return Result::Ok;
    });
}

// ---- Groups ---------------------------------------------------------------------------------------

template <typename Op>
static Result withGroup(System::State& s, Group group, Op op)
{
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return Result::ErrNotInitialized;
    GroupRec* g = s.group(group);
    if (!g)
        return Result::ErrInvalidHandle;
    return op(*g);
}

Group System::masterGroup() const
{
    std::lock_guard lock(state_->mutex);
    return state_->initialized ? Group{kMasterId} : Group{};
}

Result System::createGroup(const std::string& name, Group& out)
{
    std::lock_guard lock(state_->mutex);
    out = Group{};
    if (!state_->initialized)
        return Result::ErrNotInitialized;
    out.id = state_->nextGroup++;
    // New groups hang directly under the master until addGroup moves them. Names are not compared,
    // so two groups may share one.
    state_->groups[out.id] = GroupRec{name, kMasterId};
    return Result::Ok;
}

Result System::releaseGroup(Group group)
{
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return Result::ErrNotInitialized;
    if (group.id == 0 || group.id == kMasterId)
        return Result::ErrInvalidParam;
    if (!s.groups.count(group.id))
        return Result::ErrInvalidHandle;
    // Voices and child groups go to the master, not to the released group's own parent. None may
    // keep the old id, since stopGroup and addGroup look ids up with at(), which throws for a
    // missing one.
    for (Voice& v : s.voices)
        if (v.active && v.group == group.id)
            v.group = kMasterId;
    for (auto& [id, g] : s.groups)
        if (g.parent == group.id)
            g.parent = kMasterId;
    s.groups.erase(group.id);
    return Result::Ok;
}

Result System::addGroup(Group parent, Group child)
{
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (!s.initialized)
        return Result::ErrNotInitialized;
    GroupRec* p = s.group(parent);
    GroupRec* c = s.group(child);
    // The lookup reads a child id of 0 as the master, so it is refused here by itself. The
    // master's own id passes and is caught by the walk below, as it is an ancestor of every group.
    if (!p || !c || child.id == 0)
        return Result::ErrInvalidHandle;
    const uint32_t parentId = parent.id == 0 ? kMasterId : parent.id;
    // With group 3 under group 2, adding 2 to 3 walks 3, then 2, and is refused. Accepting it
    // would close a ring, and the walks up the tree would never end.
    for (uint32_t id = parentId; id != 0; id = s.groups.at(id).parent)
        if (id == child.id)
            return Result::ErrInvalidParam; // the child is the parent or one of its ancestors
    c->parent = parentId;
    return Result::Ok;
}

Result System::getGroupName(Group group, std::string& name) const
{
    return withGroup(*state_, group, [&](GroupRec& g) {
        name = g.name;
        return Result::Ok;
    });
}

Result System::getGroupParent(Group group, Group& parent) const
{
    return withGroup(*state_, group, [&](GroupRec& g) {
        // The master answers id 0. Passed back in, 0 means the master again, so a caller climbing
        // the tree has to stop there.
        parent = Group{g.parent};
        return Result::Ok;
    });
}

Result System::getGroupNumChannels(Group group, int& count) const
{
    count = 0;
    const uint32_t id = group.id == 0 ? kMasterId : group.id;
    return withGroup(*state_, group, [&](GroupRec&) {
        // Counts only voices directly in the group, paused ones included; unlike stopGroup it
        // leaves out those in groups below.
        for (const Voice& v : state_->voices)
            count += v.active && v.group == id ? 1 : 0;
        return Result::Ok;
    });
}

Result System::stopGroup(Group group)
{
    const uint32_t target = group.id == 0 ? kMasterId : group.id;
    return withGroup(*state_, group, [&](GroupRec&) {
        for (Voice& v : state_->voices) {
            if (!v.active)
                continue;
            // Climbing from each voice's group also finds voices in groups at any depth below the
            // target; for the master that is every live voice.
            for (uint32_t id = v.group; id != 0; id = state_->groups.at(id).parent)
                if (id == target) {
                    state_->stopVoice(v);
                    break;
                }
        }
        return Result::Ok;
    });
}

// The group counterpart of the channel macro. Setting a group's field leaves the voices' fields
// alone, so a channel's getters go on answering its own values.
#define VEXO_AUDIO_GROUP_FIELD(Setter, Getter, Type, field, adjust)                                      \
    Result System::Setter(Group group, Type value)                                                        \
    {                                                                                                    \
        return withGroup(*state_, group, [&](GroupRec& g) {                                              \
            g.field = adjust;                                                                            \
            return Result::Ok;                                                                           \
        });                                                                                              \
    }                                                                                                    \
    Result System::Getter(Group group, Type& value) const                                                \
    {                                                                                                    \
        return withGroup(*state_, group, [&](GroupRec& g) {                                              \
            value = g.field;                                                                             \
            return Result::Ok;                                                                           \
        });                                                                                              \
    }

VEXO_AUDIO_GROUP_FIELD(setGroupVolume, getGroupVolume, float, volume, std::clamp(value, 0.0f, 1.0f))
VEXO_AUDIO_GROUP_FIELD(setGroupPaused, getGroupPaused, bool, paused, value)
VEXO_AUDIO_GROUP_FIELD(setGroupMute, getGroupMute, bool, mute, value)
#undef VEXO_AUDIO_GROUP_FIELD

Result System::setGroupPitch(Group group, float pitch)
{
    // The same test as for a frequency, refusing NaN, infinity, zero and negative values.
    if (!(pitch > 0.0f) || !std::isfinite(pitch))
        return Result::ErrInvalidParam;
    return withGroup(*state_, group, [&](GroupRec& g) {
        // Takes effect at the next mix, where voices in or below the group that are not paused get
        // a new converter if their rounded rate changes.
        g.pitch = pitch;
        return Result::Ok;
    });
}

Result System::getGroupPitch(Group group, float& pitch) const
{
    return withGroup(*state_, group, [&](GroupRec& g) {
        pitch = g.pitch;
        return Result::Ok;
    });
}

void System::mix(float* out, int frames)
{
    // A negative count would turn into a huge size when the buffer is cleared; out is left
    // untouched.
    if (frames <= 0)
        return;
    std::lock_guard lock(state_->mutex);
    // This moves the voices on just as the device callback does, so with a device running the two
    // would each take part of the sound.
    state_->mix(out, frames);
}

} // namespace platform::audio
