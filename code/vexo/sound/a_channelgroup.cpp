#include "sound/a_channelgroup.h"

#include <mutex>

#include "sound/a_soundengine.h"

using platform::audio::Channel;
using platform::audio::Group;
using platform::audio::Result;

namespace {

platform::audio::System* groupSoundSystem()
{
    return aFModEngine::Get().GetSystem();
}

// The system for a group that was made; a null handle would address the master group instead.
platform::audio::System* systemFor(const aFmodChannelsGroup& group)
{
    return group.Exists() ? groupSoundSystem() : nullptr;
}

std::recursive_mutex& registryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::map<std::string, aFmodMainChannelsGroup>& topGroups()
{
    // The engine is made first so that it is destroyed last: the groups release into its system.
    aFModEngine::Get();
    static std::map<std::string, aFmodMainChannelsGroup> groups;
    return groups;
}

} // namespace

aFmodChannelsGroup::~aFmodChannelsGroup()
{
    if (Exists())
        if (platform::audio::System* system = groupSoundSystem())
            system->releaseGroup(m_group);
}

void aFmodChannelsGroup::Stop()
{
    if (platform::audio::System* system = systemFor(*this))
        system->stopGroup(m_group);
}

namespace {

// The setters answer the system's result unlogged; the getters answer the fallback on failure.
template <class T>
Result setOn(
    const aFmodChannelsGroup& group, Result (platform::audio::System::*op)(Group, T), T value)
{
    platform::audio::System* system = systemFor(group);
    return system ? (system->*op)(group.GetHandle(), value) : Result::ErrInvalidHandle;
}

template <class T>
T getOr(const aFmodChannelsGroup& group, Result (platform::audio::System::*op)(Group, T&) const,
    T fallback)
{
    T value = fallback;
    platform::audio::System* system = systemFor(group);
    return system && (system->*op)(group.GetHandle(), value) == Result::Ok ? value : fallback;
}

} // namespace

Result aFmodChannelsGroup::SetPaused(bool paused)
{
    return setOn(*this, &platform::audio::System::setGroupPaused, paused);
}
bool aFmodChannelsGroup::GetPaused()
{
    return getOr(*this, &platform::audio::System::getGroupPaused, false);
}
Result aFmodChannelsGroup::SetMute(bool mute)
{
    return setOn(*this, &platform::audio::System::setGroupMute, mute);
}
bool aFmodChannelsGroup::GetMute()
{
    return getOr(*this, &platform::audio::System::getGroupMute, false);
}
Result aFmodChannelsGroup::SetVolume(float volume)
{
    return setOn(*this, &platform::audio::System::setGroupVolume, volume);
}
float aFmodChannelsGroup::GetVolume()
{
    return getOr(*this, &platform::audio::System::getGroupVolume, 0.f);
}
Result aFmodChannelsGroup::SetPitch(float pitch)
{
    return setOn(*this, &platform::audio::System::setGroupPitch, pitch);
}
float aFmodChannelsGroup::GetPitch()
{
    return getOr(*this, &platform::audio::System::getGroupPitch, 1.f);
}

void aFmodChannelsGroup::CreateGroup(const std::string& name, Group parent)
{
    platform::audio::System* system = groupSoundSystem();
    if (Exists() || !system)
        return;
    if (!aFModEngine::Check(
            system->createGroup(name, m_group), "aSound::aFmodChannelsGroup::CreateGroup")) {
        m_group = {};
        return;
    }
    if (parent.id != 0)
        aFModEngine::Check(
            system->addGroup(parent, m_group), "aSound::aFmodChannelsGroup::CreateGroup");
}

aFmodChannelsGroup* aFmodMainChannelsGroup::FindGroup(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    const auto found = m_subGroups.find(name);
    return found == m_subGroups.end() ? nullptr : &found->second;
}

void aFmodMainChannelsGroup::MoveChannel(Channel channel, const std::string& subGroup)
{
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    aFmodChannelsGroup& target = m_subGroups.try_emplace(subGroup).first->second;
    if (!target.Exists())
        target.CreateGroup(subGroup, GetHandle());
    platform::audio::System* system = groupSoundSystem();
    if (channel.slot == 0 || !system)
        return;

    // Groups are told apart by handle, not by name: an unreadable group and one named "" must not
    // be taken for the empty-named sub-group.
    Group old;
    if (system->getGroup(channel, old) != Result::Ok)
        old = {};
    if (old == target.GetHandle() && target.Exists())
        return;
    // Unlogged: a channel that finished or was taken by another sound simply stays where it was,
    // and sounds regroup their last channel long after it ended.
    if (system->setGroup(channel, target.GetHandle()) != Result::Ok)
        return;

    for (auto it = m_subGroups.begin(); it != m_subGroups.end(); ++it) {
        if (!it->second.Exists() || it->second.GetHandle() != old)
            continue;
        int left = 0;
        if (system->getGroupNumChannels(old, left) == Result::Ok && left == 0)
            m_subGroups.erase(it);
        break;
    }
}

aFmodMainChannelsGroup* a_getChannelsGroup(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    auto& groups = topGroups();
    const auto found = groups.find(name);
    return found == groups.end() ? nullptr : &found->second;
}

aFmodMainChannelsGroup* a_makeChannelsGroup(const std::string& name)
{
    platform::audio::System* system = groupSoundSystem();
    if (!system)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(registryLock());
    aFmodMainChannelsGroup& group = topGroups().try_emplace(name).first->second;
    if (!group.Exists())
        group.CreateGroup(name, system->masterGroup());
    return &group;
}
