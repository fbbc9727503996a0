// aSound: one playable sound over the platform sound system. The file is read into memory once;
// a sample is decoded at load and shared by every copy, a stream keeps the file data (shared by
// its copies) and each copy decodes its own stream. A sound plays in a sub-group (its sound group)
// of the top channel group it was loaded for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "sound/a_channelgroup.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundengine.h"

class aSound : public aSoundBase {
public:
    using aFModEngine = ::aFModEngine;
    using aFmodChannelsGroup = ::aFmodChannelsGroup;
    using aFmodMainChannelsGroup = ::aFmodMainChannelsGroup;

    // The holder of one decoded sound; the last owner releases it.
    class aFModSample {
    public:
        explicit aFModSample(platform::audio::Sound sound)
            : m_sound(sound)
        {
        }
        ~aFModSample();
        aFModSample(const aFModSample&) = delete;
        aFModSample& operator=(const aFModSample&) = delete;
        platform::audio::Sound Get() const { return m_sound; }

    private:
        platform::audio::Sound m_sound;
    };

    // Initialises the engine when it has no system yet.
    aSound();
    // Gives each user its own instance: shares the sample (and a stream's file data, opening a
    // stream of its own on it); the copy plays nothing yet.
    aSound(const aSound& other);
    aSound& operator=(const aSound&) = delete;
    // Stops the channel.
    ~aSound() override;

    // The registered top group ("~SFX~", "~Music~", "~Ambients~"), or null.
    static aFmodMainChannelsGroup* GetChannelsGroup(const std::string& name)
    {
        return a_getChannelsGroup(name);
    }

    bool Load(const std::string& path, const std::string& topGroup, bool stream) override;
    void Unload() override;
    bool IsLoaded() const override { return m_sample != nullptr; }
    // A stream always plays single-channel.
    void Play(bool loop, bool multiChannel) override;
    // A channel given to another sound counts as not playing.
    bool IsPlaying() override;
    void Stop() override;
    // Pause, mute and position act on the channel only while it plays; each asks and acts in one
    // call to the sound system, so that the mixer cannot end the sound in between.
    void SetPaused(bool paused) override;
    bool GetPaused() override;
    void SetMute(bool mute) override;
    bool GetMute() override;
    // Stored, and applied to the channel while it plays (else at the next Play).
    void SetPan(float pan) override;
    void SetVolume(float volume) override;
    void SetPriority(unsigned priority) override;
    uint32_t GetLength() override;
    void SetPosition(uint32_t ms) override;
    uint32_t GetPosition() override;
    // Cut to 128 characters; a new name moves the channel.
    void SetGroup(const std::string& name) override;
    aFmodChannelsGroup* GetSoundGroup() override;

    bool IsStream() const { return m_stream; }
    // The channel last started (slot 0 when none); it may have finished since.
    platform::audio::Channel GetChannel() const { return m_channel; }

private:
    void UpdateChannelGroup();
    // The system while the sound has a channel to act on (it may have ended since), else null.
    platform::audio::System* ChannelSystem() const;

    bool m_stream = false;
    std::shared_ptr<aFModSample> m_sample;
    std::shared_ptr<const std::vector<uint8_t>> m_fileData; // kept for streams only
    platform::audio::Channel m_channel; // the last started; slot 0 = none
};
