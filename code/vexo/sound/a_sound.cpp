/*
 * Loads sound files and plays them on channels of the engine's sound system. Load reads the bytes
 * and openSound turns them into a sample or stream; Play then starts a channel on it. Volume, pan
 * and priority are stored as well as sent, so a later Play can apply them again. m_channel is the
 * link to what was last started. The mixer may end that channel at any time, so later calls on it
 * go through onChannel.
 */
#include "sound/a_sound.h"

#include "kernel/a_file.h"
#include "util/a_log.h"

using platform::audio::Channel;
using platform::audio::Result;
using platform::audio::SoundMode;

namespace {

platform::audio::System* soundsSoundSystem()
{
    return aFModEngine::Get().GetSystem();
}

bool check(Result result, const char* operation)
{
    return aFModEngine::Check(result, operation);
}

// A call on a sound's channel, made at once without asking first whether it still plays: the
// mixer may end the sound at any moment, and a channel that ended by itself (or was given to
// another sound) is an ordinary end of play, not a fault. False when the call did not act.
bool onChannel(Result result, const char* operation)
{
    return result != Result::ErrInvalidHandle && check(result, operation);
}

// Opens the data as a sample or a stream; null (logged under `operation`) when it fails.
std::shared_ptr<aSound::aFModSample> openSound(
    std::shared_ptr<const std::vector<uint8_t>> data, bool stream, const char* operation)
{
    platform::audio::System* system = soundsSoundSystem();
    if (!system)
        return nullptr;
    platform::audio::Sound sound;
    if (!check(system->createSound(
                   std::move(data), stream ? SoundMode::Stream : SoundMode::Sample, sound),
            operation))
        return nullptr;
    return std::make_shared<aSound::aFModSample>(sound);
}

} // namespace

aSound::aFModSample::~aFModSample()
{
    if (platform::audio::System* system = soundsSoundSystem())
        check(system->releaseSound(m_sound), "aSound::aFModSample::~aFModSample");
}

aSound::aSound()
{
    aFModEngine& engine = aFModEngine::Get();
    // Init runs only while no system object exists. The object stays after a failed Init, so later
    // sounds do not try to start it again.
    if (!engine.GetSystem())
        engine.Init();
}

aSound::aSound(const aSound& other)
    : aSoundBase(other)
    , m_stream(other.m_stream)
    , m_sample(other.m_sample)
    , m_fileData(other.m_fileData)
{
    // If the second stream cannot be opened, m_sample becomes null and the copy counts as not
    // loaded. m_channel is not copied, so destroying the copy cannot stop the original's channel.
    if (m_stream && m_sample)
        m_sample = openSound(m_fileData, true, "aSound::aSound");
}

aSound::~aSound()
{
    Stop();
}

bool aSound::Load(const std::string& path, const std::string& topGroup, bool stream)
{
    platform::audio::System* system = soundsSoundSystem();
    if (!system)
        return false;
    // The old sound goes before the new file is read, so a failed load leaves the object empty
    // rather than holding its former sound.
    Unload();
    m_stream = stream;

    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = file_readFullAndMalloc(path, size);
    if (!bytes || size == 0) {
        // A file that is there but holds nothing would vanish from the game unnamed.
        if (file_exists(path))
            a_log("aSound::Load. Sound file \"%s\" is empty", path.c_str());
        return false;
    }
    auto data = std::make_shared<const std::vector<uint8_t>>(bytes.get(), bytes.get() + size);
    bytes.reset();

    m_sample = openSound(data, stream, "aSound::Load");
    if (!m_sample) {
        // The engine line logged by openSound gives only the decoder's reason, not the file.
        a_log("aSound::Load. Sound file \"%s\" refused", path.c_str());
        return false;
    }
    bool cutShort = false;
    if (system->isCutShort(m_sample->Get(), cutShort) == Result::Ok && cutShort)
        a_log("aSound::Load. Sound file \"%s\" is cut short: only its first part plays",
            path.c_str());
    // A sample is decoded now; only a stream needs the file data again (for its copies).
    if (stream)
        m_fileData = std::move(data);

    // Reached only after a successful load. UpdateChannelGroup looks the top group up by this name
    // at each started Play, so the group is made here, ahead of the first one.
    m_topGroup = topGroup;
    a_makeChannelsGroup(m_topGroup);
    return true;
}

void aSound::Unload()
{
    // Has to come before the reset: ChannelSystem answers null without a sample, so a later Stop
    // would only forget the channel and leave it playing.
    Stop();
    m_sample.reset();
    m_fileData.reset();
}

void aSound::Play(bool loop, bool multiChannel)
{
    m_loop = loop;
    platform::audio::System* system = soundsSoundSystem();
    if (!m_sample || !system)
        return;
    if (m_stream && multiChannel) {
        a_log("aSound::Play(). Warning, don't play stream sound in multi channel mode!");
        multiChannel = false;
    }
    if (!multiChannel)
        Stop();

    Channel channel;
    // The channel starts paused, so that group, priority, volume, loop and pan are in place before
    // setPaused(false) makes it audible; otherwise its first moments could be heard with the wrong
    // settings.
    if (!check(system->play(m_sample->Get(), platform::audio::Group {}, true, channel, m_priority),
            "aSound::Play")) {
        // A failed multi-channel start leaves m_channel alone, since the earlier channel may still
        // be playing and stays the one the setters reach.
        if (!multiChannel)
            m_channel = {};
        return;
    }
    m_channel = channel;
    UpdateChannelGroup();
    system->setPriority(m_channel, m_priority);
    system->setVolume(m_channel, m_volume);
    system->setLoop(m_channel, m_loop ? platform::audio::kLoopForever : 0);
    system->setPan(m_channel, m_pan);
    system->setPaused(m_channel, false);
}

bool aSound::IsPlaying()
{
    bool playing = false;
    platform::audio::System* system = ChannelSystem();
    return system && onChannel(system->isPlaying(m_channel, playing), "aSound::IsPlaying") && playing;
}

platform::audio::System* aSound::ChannelSystem() const
{
    return m_sample && m_channel.slot != 0 ? soundsSoundSystem() : nullptr;
}

void aSound::Stop()
{
    if (platform::audio::System* system = ChannelSystem())
        onChannel(system->stop(m_channel), "aSound::Stop");
    m_channel = {};
}

void aSound::SetPaused(bool paused)
{
    if (platform::audio::System* system = ChannelSystem())
        onChannel(system->setPaused(m_channel, paused), "aSound::SetPaused");
}

bool aSound::GetPaused()
{
    bool paused = false;
    platform::audio::System* system = ChannelSystem();
    return system && onChannel(system->getPaused(m_channel, paused), "aSound::GetPaused") && paused;
}

void aSound::SetMute(bool mute)
{
    if (platform::audio::System* system = ChannelSystem())
        onChannel(system->setMute(m_channel, mute), "aSound::SetMute");
}

bool aSound::GetMute()
{
    bool mute = false;
    platform::audio::System* system = ChannelSystem();
    return system && onChannel(system->getMute(m_channel, mute), "aSound::GetMute") && mute;
}

void aSound::SetPan(float pan)
{
    aSoundBase::SetPan(pan);
    if (platform::audio::System* system = ChannelSystem())
        onChannel(system->setPan(m_channel, pan), "aSound::SetPan");
}

void aSound::SetVolume(float volume)
{
    aSoundBase::SetVolume(volume);
    if (platform::audio::System* system = ChannelSystem())
        onChannel(system->setVolume(m_channel, volume), "aSound::SetVolume");
}

void aSound::SetPriority(unsigned priority)
{
    aSoundBase::SetPriority(priority);
    // Sends m_priority, not the argument: the base class has cut it to 8 bits, so 300 is stored
    // and sent as 44.
    if (platform::audio::System* system = ChannelSystem())
        onChannel(system->setPriority(m_channel, m_priority), "aSound::SetPriority");
}

uint32_t aSound::GetLength()
{
    uint32_t ms = 0;
    platform::audio::System* system = soundsSoundSystem();
    // Asks about the sample, not a channel, so the length can be read before the first Play. It is
    // 0 when nothing is loaded or the query fails.
    if (!m_sample || !system || !check(system->getLength(m_sample->Get(), ms), "aSound::GetLength"))
        return 0;
    return ms;
}

void aSound::SetPosition(uint32_t ms)
{
    if (platform::audio::System* system = ChannelSystem())
        onChannel(system->setPosition(m_channel, ms), "aSound::SetPosition");
}

uint32_t aSound::GetPosition()
{
    uint32_t ms = 0;
    platform::audio::System* system = ChannelSystem();
    if (!system || !onChannel(system->getPosition(m_channel, ms), "aSound::GetPosition"))
        return 0;
    return ms;
}

void aSound::SetGroup(const std::string& name)
{
    // Cut before comparing because the stored name is cut too. Compared whole, a 200-character
    // name would never equal its stored 128 characters, and each call would move the channel
    // again.
    const std::string cut = name.substr(0, kMaxGroupName);
    if (cut == m_soundGroup)
        return;
    m_soundGroup = cut;
    UpdateChannelGroup();
}

void aSound::UpdateChannelGroup()
{
    if (aFmodMainChannelsGroup* top = a_getChannelsGroup(m_topGroup))
        top->MoveChannel(m_channel, m_soundGroup);
}

aFmodChannelsGroup* aSound::GetSoundGroup()
{
    aFmodMainChannelsGroup* top = a_getChannelsGroup(m_topGroup);
    return top ? top->FindGroup(m_soundGroup) : nullptr;
}
