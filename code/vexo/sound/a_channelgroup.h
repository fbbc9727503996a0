// Channel groups: three top groups under the master group, one per kind of sound ("~SFX~" for
// effects and speech, "~Music~", "~Ambients~"), each split into sub-groups named after the sound
// groups of the sounds playing in it. Player volume settings act on the top groups.
//
// The registry of top groups lives until exit; top groups are made when a sound is loaded for
// them and never removed. A sub-group goes away when its last channel moves out of it, so a
// sub-group pointer is only good until the next channel move. Registry and sub-group maps are
// guarded by one lock (sounds play from the music thread too).
#pragma once

#include <map>
#include <string>

#include "platform/audio.h"

class aChannelsGroup {
public:
    using Result = platform::audio::Result;

    virtual ~aChannelsGroup() = default;
    // Stops every channel of the group and of its sub-groups.
    virtual void Stop() = 0;
    // Setters answer the sound system's result without logging it.
    virtual Result SetPaused(bool paused) = 0;
    virtual bool GetPaused() = 0;
    virtual Result SetMute(bool mute) = 0;
    virtual bool GetMute() = 0;
    // 0..1.
    virtual Result SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    // Playback-rate factor, 1 = unchanged.
    virtual Result SetPitch(float pitch) = 0;
    virtual float GetPitch() = 0;
};

class aFmodChannelsGroup : public aChannelsGroup {
public:
    aFmodChannelsGroup() = default;
    // Releases the system's group.
    ~aFmodChannelsGroup() override;
    // One owner per system group: a copy would release it twice.
    aFmodChannelsGroup(const aFmodChannelsGroup&) = delete;
    aFmodChannelsGroup& operator=(const aFmodChannelsGroup&) = delete;

    void Stop() override;
    Result SetPaused(bool paused) override;
    bool GetPaused() override; // false when the call fails
    Result SetMute(bool mute) override;
    bool GetMute() override; // false when the call fails
    Result SetVolume(float volume) override;
    float GetVolume() override; // 0 when the call fails
    Result SetPitch(float pitch) override;
    float GetPitch() override; // 1 when the call fails

    // Makes the system's group with that name, under the parent (a null handle leaves it under the
    // master group). Nothing when it exists already.
    void CreateGroup(const std::string& name, platform::audio::Group parent);
    bool Exists() const { return m_group.id != 0; }
    platform::audio::Group GetHandle() const { return m_group; }

private:
    platform::audio::Group m_group;
};

class aFmodMainChannelsGroup : public aFmodChannelsGroup {
public:
    // The sub-group of that name, or null.
    aFmodChannelsGroup* FindGroup(const std::string& name);
    // Moves the channel (a null handle only makes sure the sub-group exists) into the sub-group
    // of that name, creating it; the sub-group it leaves is erased when no channel is left in it.
    void MoveChannel(platform::audio::Channel channel, const std::string& subGroup);

private:
    std::map<std::string, aFmodChannelsGroup> m_subGroups;
};

// The registered top group of that name, or null.
aFmodMainChannelsGroup* a_getChannelsGroup(const std::string& name);
// The top group of that name, registered (and its system group made under the master) if new.
// Null while the sound system does not exist.
aFmodMainChannelsGroup* a_makeChannelsGroup(const std::string& name);
