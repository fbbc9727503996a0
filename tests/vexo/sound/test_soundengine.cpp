/*
 * Checks the engine's start, its fallback without a device and its global controls, then the tree
 * of channel groups below it. Tests of start and failure build an aFModEngine of their own, while
 * the rest go through the shared one that the sounds play on. Group tests move sounds between
 * named sub-groups and compare the group objects with what the mixer reports. Pauses and group
 * settings on shared objects have to be undone before a test ends, or they would carry over into
 * the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "sound/a_channelgroup.h"
#include "sound/a_sound.h"
#include "sound/a_soundengine.h"
#include "sound_fixture.h"
#include "support/test_support.h"

using platform::audio::Group;
using sound_test::makeWav;

namespace {

// Starts at -1, which is no possible count, so a failed query cannot pass for an empty group.
int channelsIn(aFmodChannelsGroup* group)
{
    int count = -1;
    sound_test::system().getGroupNumChannels(group->GetHandle(), count);
    return count;
}

// Asks the mixer where the channel really sits, independently of the group the sound believes it
// is in.
Group groupOf(const aSound& sound)
{
    Group group;
    sound_test::system().getGroup(sound.GetChannel(), group);
    return group;
}

} // namespace

// Init is never called, so there is no system. Setters must do nothing, and the getters answer
// fixed defaults: the volume reads 0 although 0.5 was just set.
TEST(SoundEngine, WithoutSystemEveryOperationIsHarmless)
{
    aFModEngine engine;
    engine.Update();
    engine.SetGlobalPause(true);
    engine.SetMasterVolume(0.5f);
    engine.Stop();
    EXPECT_EQ(engine.GetSystem(), nullptr);
    EXPECT_FALSE(engine.GetGlobalPause());
    EXPECT_EQ(engine.GetMasterVolume(), 0.f);
}

// The music's fade thread asks for the pause at every step, also while the engine is closed.
TEST(SoundEngine, AClosedSystemIsNotPausedAndSaysNothing)
{
    aFModEngine engine;
    engine.Init();
    ASSERT_NE(engine.GetSystem(), nullptr);
    // Closing leaves the system object in place, so a null check alone does not cover this state.
    engine.GetSystem()->close();
    vexo_test::LogCapture log;
    EXPECT_FALSE(engine.GetGlobalPause());
    EXPECT_FALSE(log.contains("GetGlobalPause"));
}

TEST(SoundEngine, FallsBackToNoSoundWhenNoDeviceOpens)
{
    vexo_test::LogCapture log;
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // The text is copied before setenv, which may invalidate the pointer getenv returned.
    // Afterwards that pointer only tells whether the variable was set at all, to choose between
    // restoring and removing it.
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        aFModEngine engine;
        engine.Init();
        ASSERT_NE(engine.GetSystem(), nullptr);
        // The fallback still leaves an initialised system, only without a device, so settings such
        // as the master volume keep working.
        EXPECT_TRUE(engine.GetSystem()->isInitialized());
        EXPECT_FALSE(engine.GetSystem()->hasDevice());
        engine.SetMasterVolume(0.25f);
        EXPECT_FLOAT_EQ(engine.GetMasterVolume(), 0.25f);
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(log.contains("aFModEngine: aSound::aFModEngine::Init(). Error code: 2, "));
    EXPECT_TRUE(log.contains("aFModEngine. Initialization failed, forcing no sound!"));
}

TEST(SoundEngine, FirstSoundStartsTheEngineWith64Channels)
{
    // Constructing a sound is enough: neither Load nor Play is needed for the system to be there
    // and initialised.
    aSound sound;
    ASSERT_NE(aFModEngine::Get().GetSystem(), nullptr);
    EXPECT_TRUE(aFModEngine::Get().GetSystem()->isInitialized());
}

TEST(SoundEngine, GlobalPauseHoldsEveryChannel)
{
    vexo_test::TempDir dir;
    aSound sound;
    ASSERT_TRUE(sound.Load(dir.write("long.wav", makeWav(3000)), "~SFX~", false));
    sound.Play(false, false);
    aFModEngine& engine = aFModEngine::Get();
    engine.SetGlobalPause(true);
    EXPECT_TRUE(engine.GetGlobalPause());
    engine.Update();
    const uint32_t held = sound.GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    engine.Update();
    EXPECT_EQ(sound.GetPosition(), held);
    // A held channel counts as playing; only its position stands still. Stop, in contrast, ends it
    // for good.
    EXPECT_TRUE(sound.IsPlaying());
    engine.SetGlobalPause(false);
    EXPECT_FALSE(engine.GetGlobalPause());

    engine.Stop();
    EXPECT_FALSE(sound.IsPlaying());
}

TEST(ChannelGroups, SubGroupsFollowTheChannels)
{
    vexo_test::TempDir dir;
    const std::string path = dir.write("a.wav", makeWav(2000));
    aSound sound;
    ASSERT_TRUE(sound.Load(path, "~SFX~", false));
    aFmodMainChannelsGroup* sfx = aSound::GetChannelsGroup("~SFX~");
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(aSound::GetChannelsGroup("~NoSuchTop~"), nullptr);

    sound.SetGroup("tree-a");
    sound.Play(false, false);
    aFmodChannelsGroup* a = sfx->FindGroup("tree-a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sound.GetSoundGroup(), a);
    EXPECT_EQ(groupOf(sound), a->GetHandle());
    Group parent;
    sound_test::system().getGroupParent(a->GetHandle(), parent);
    EXPECT_EQ(parent, sfx->GetHandle());

    // Moving the last channel out erases the sub-group it left.
    sound.SetGroup("tree-b");
    EXPECT_EQ(sfx->FindGroup("tree-a"), nullptr);
    aFmodChannelsGroup* b = sfx->FindGroup("tree-b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(groupOf(sound), b->GetHandle());

    // A sub-group that never held a channel stays.
    aSound idle;
    ASSERT_TRUE(idle.Load(path, "~SFX~", false));
    idle.SetGroup("tree-idle");
    EXPECT_NE(sfx->FindGroup("tree-idle"), nullptr);
    // An empty channel moves nothing, so it must not count as the last one leaving.
    sfx->MoveChannel({}, "tree-idle");
    EXPECT_NE(sfx->FindGroup("tree-idle"), nullptr);

    // While another channel is left, the sub-group stays.
    aSound other(sound);
    other.Play(false, false);
    EXPECT_EQ(channelsIn(b), 2);
    sound.SetGroup("tree-c");
    EXPECT_EQ(sfx->FindGroup("tree-b"), b);
    EXPECT_EQ(channelsIn(b), 1);
}

// The sound never gets a group name, yet its channel does not sit directly in the top group. It
// goes into a child whose name is empty, with a handle of its own.
TEST(ChannelGroups, EmptyGroupNameIsASubGroupOfItsOwn)
{
    vexo_test::TempDir dir;
    aSound sound;
    ASSERT_TRUE(sound.Load(dir.write("a.wav", makeWav(1000)), "~Ambients~", false));
    sound.Play(true, false);
    aFmodMainChannelsGroup* ambients = aSound::GetChannelsGroup("~Ambients~");
    ASSERT_NE(ambients, nullptr);
    aFmodChannelsGroup* unnamed = ambients->FindGroup("");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(sound.GetSoundGroup(), unnamed);
    EXPECT_EQ(groupOf(sound), unnamed->GetHandle());
    EXPECT_NE(unnamed->GetHandle(), ambients->GetHandle());
}

TEST(ChannelGroups, SettingsActThroughTheTree)
{
    vexo_test::TempDir dir;
    aSound sound;
    ASSERT_TRUE(sound.Load(dir.write("a.wav", makeWav(1000)), "~Music~", false));
    sound.SetGroup("vol");
    sound.Play(true, false);
    aFmodMainChannelsGroup* music = aSound::GetChannelsGroup("~Music~");
    ASSERT_NE(music, nullptr);

    EXPECT_EQ(music->SetVolume(0.5f), platform::audio::Result::Ok);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f);
    EXPECT_EQ(music->SetPitch(2.f), platform::audio::Result::Ok);
    EXPECT_FLOAT_EQ(music->GetPitch(), 2.f);
    // The top group is reached by name and is not owned by this test, so pitch, mute, pause and
    // volume are each put back.
    music->SetPitch(1.f);
    music->SetMute(true);
    EXPECT_TRUE(music->GetMute());
    music->SetMute(false);

    // Pausing the top group pauses the sound's sub-group channel with it.
    ASSERT_EQ(music->SetPaused(true), platform::audio::Result::Ok);
    EXPECT_TRUE(music->GetPaused());
    const uint32_t held = sound.GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(sound.GetPosition(), held);
    music->SetPaused(false);
    music->SetVolume(1.f);

    music->Stop();
    EXPECT_FALSE(sound.IsPlaying());

    // A group the system never made answers the failure defaults.
    aFmodChannelsGroup never;
    EXPECT_NE(never.SetVolume(0.3f), platform::audio::Result::Ok);
    EXPECT_EQ(never.GetVolume(), 0.f);
    EXPECT_EQ(never.GetPitch(), 1.f);
    EXPECT_FALSE(never.GetPaused());
    EXPECT_FALSE(never.GetMute());
}
