// aSoundBase: the interface of one playable sound as managers, rooms and items see it, and the
// sound-state record that save payloads embed for a sound's playback state.
#pragma once

#include <cstdint>
#include <string>

class aByteReader;
class aByteWriter;
class aFmodChannelsGroup;

class aSoundBase {
public:
    // Sound-group names are cut to this many characters.
    static constexpr size_t kMaxGroupName = 128;

    aSoundBase() = default;
    aSoundBase(const aSoundBase&) = default;
    aSoundBase& operator=(const aSoundBase&) = delete;
    virtual ~aSoundBase() = default;

    // Loads a file (virtual path) into the top channel group of that name ("~SFX~", "~Music~",
    // "~Ambients~"); a stream decodes while playing, a sample is decoded once.
    virtual bool Load(const std::string& path, const std::string& topGroup, bool stream) = 0;
    virtual void Unload() = 0;
    virtual bool IsLoaded() const = 0;
    // Plays from the start. Single-channel mode stops the previous channel first; multi-channel
    // mode starts another channel and leaves the previous one playing, no longer tracked.
    virtual void Play(bool loop, bool multiChannel) = 0;
    virtual bool IsPlaying() = 0;
    virtual void Stop() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual bool GetPaused() = 0;
    virtual void SetMute(bool mute) = 0;
    virtual bool GetMute() = 0;
    virtual bool GetLoop() const { return m_loop; }
    // -1 left .. 1 right.
    virtual void SetPan(float pan) { m_pan = pan; }
    virtual float GetPan() const { return m_pan; }
    // 0..1.
    virtual void SetVolume(float volume) { m_volume = volume; }
    virtual float GetVolume() const { return m_volume; }
    // 0 most important .. 255 least.
    virtual void SetPriority(unsigned priority) { m_priority = static_cast<uint8_t>(priority); }
    virtual unsigned GetPriority() const { return m_priority; }
    // Milliseconds.
    virtual uint32_t GetLength() = 0;
    virtual void SetPosition(uint32_t ms) = 0;
    virtual uint32_t GetPosition() = 0;
    virtual void SetGroup(const std::string& name) { m_soundGroup = name.substr(0, kMaxGroupName); }
    virtual std::string GetGroup() const { return m_soundGroup; }
    // The sub-group this sound plays in, or null; owned by the top group's registry.
    virtual aFmodChannelsGroup* GetSoundGroup() = 0;

protected:
    std::string m_topGroup; // set by Load
    std::string m_soundGroup; // at most kMaxGroupName characters
    float m_volume = 1.f;
    float m_pan = 0.f;
    uint8_t m_priority = 128;
    bool m_loop = false; // set by each Play
};

// Writes the sound's playback state: a present byte (0 and nothing more for no sound), then the
// playing, paused, mute and loop bytes, the position in ms (u32), pan and volume (f32), the
// priority byte and the sound-group name with its zero byte: 18 + name length + 1 bytes.
void SaveSoundState(aSoundBase* sound, aByteWriter& out);
// Reads one record written by SaveSoundState, consuming exactly its bytes. A present record is
// applied to the sound when one is given (settings first, then a restart at the saved position
// when it was playing, else a stop). Answers false, touching nothing, when the record runs past
// the end of the input or a flag byte of it is neither 0 nor 1 (the reader is then failed).
bool LoadSoundState(aByteReader& in, aSoundBase* sound);
