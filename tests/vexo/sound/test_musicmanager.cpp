#include "sound/a_musicmanager.h"

#include "sound/a_soundengine.h"

#include "mgr_fixtures.h"
#include "support/death_test.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using State = aMusicManager::TrackState;

// Two looping-length tracks and one short one in a folder, loaded into a manager whose worker is
// not started: the test drives the ticks itself.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("Music/calm.wav", vexo_test::makeWav(22050));
        dir.write("Music/chase.wav", vexo_test::makeWav(22050));
        const std::string list = dir.write("playlist.txt", "Music/calm.wav\nMusic/chase.wav\n");
        music.LoadList(list, "");
        ASSERT_EQ(music.FindTrack("calm", ""), 0);
        ASSERT_EQ(music.FindTrack("chase", ""), 1);
    }
    void TearDown() override
    {
        aMusicManager::SetApplicationPaused(false);
        aFModEngine::Get().SetGlobalPause(false);
    }

    aMusicManager::TrackStatus status(const std::string& name)
    {
        aMusicManager::TrackStatus out;
        EXPECT_TRUE(music.GetTrackStatus(name, "", out)) << name;
        return out;
    }
    std::string current()
    {
        std::string group = "x";
        const std::string name = music.GetCurrentTrack(group);
        EXPECT_EQ(group, "");
        return name;
    }

    vexo_test::TempDir dir;
    aMusicManager music { false };
};

TEST_F(MusicTest, PlaylistSkipsMissingAndBrokenFiles)
{
    vexo_test::LogCapture log;
    dir.write("bad.wav", "RIFF????WAVE");
    const std::string list = dir.write("list2.txt", "gone.ogg\nbad.wav\nMusic/calm.wav\n");
    aMusicManager other(false);
    other.AddListToTask(list, "g", "");
    other.FlushTasks();
    EXPECT_TRUE(log.contains("aMusicManager. Music with name \"" + dir.file("gone.ogg")
        + "\" is invalid!"));
    EXPECT_TRUE(log.contains("aMusicManager. Music with name \"" + dir.file("bad.wav")
        + "\" is invalid!"));
    EXPECT_EQ(other.FindTrack("calm", "g"), 0);
    EXPECT_EQ(other.FindTrack("calm", ""), -1);
    EXPECT_EQ(other.FindTrack("gone", "g"), -1);
}

TEST_F(MusicTest, FadeInRisesStepByStepToPlaying)
{
    ASSERT_TRUE(music.Play("calm", "", true, true));
    EXPECT_EQ(current(), "calm");
    EXPECT_EQ(status("calm").state, State::kFadingIn);
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.0f);

    ASSERT_TRUE(music.SetTrackVolume("calm", 0.8f, ""));
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.0f); // the fade carries it
    music.UpdateFades(0.25f);
    EXPECT_FLOAT_EQ(status("calm").fadeLevel, 0.25f);
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.2f);

    // Lowering applies at once, still scaled by the fade.
    ASSERT_TRUE(music.SetTrackVolume("calm", 0.4f, ""));
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.1f);

    music.UpdateFades(0.5f);
    music.UpdateFades(0.5f);
    EXPECT_EQ(status("calm").state, State::kPlaying);
    EXPECT_FLOAT_EQ(status("calm").fadeLevel, 1.0f);
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.4f);

    // Playing again changes nothing.
    EXPECT_TRUE(music.Play("calm", "", true, true));
    EXPECT_EQ(status("calm").state, State::kPlaying);
    EXPECT_FALSE(music.Play("nothing", "", true, true));
}

TEST_F(MusicTest, StopWithFadeLeavesNoCurrentTrackWhileFading)
{
    EXPECT_FALSE(music.Stop(true)); // nothing current yet
    music.Play("calm", "", false, true);
    ASSERT_TRUE(music.Stop(true));
    EXPECT_EQ(current(), "");
    EXPECT_EQ(status("calm").state, State::kFadingToStop);
    EXPECT_FALSE(music.Stop(true));

    music.UpdateFades(0.75f);
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.25f);
    // Playing it with fade in reverses the fade from where it is.
    music.Play("calm", "", true, true);
    EXPECT_EQ(status("calm").state, State::kFadingIn);
    EXPECT_FLOAT_EQ(status("calm").fadeLevel, 0.25f);
    music.Stop(true);
    music.UpdateFades(0.5f);
    EXPECT_EQ(status("calm").state, State::kStopped);
    EXPECT_FLOAT_EQ(status("calm").fadeLevel, 0.0f);
}

TEST_F(MusicTest, PauseAtOnceOrByFadeAndResume)
{
    EXPECT_FALSE(music.Pause(false));
    music.Play("calm", "", false, true);
    ASSERT_TRUE(music.Pause(true));
    EXPECT_EQ(status("calm").state, State::kFadingToPause);
    EXPECT_EQ(current(), "calm");
    music.UpdateFades(1.0f);
    EXPECT_EQ(status("calm").state, State::kPaused);

    music.Play("calm", "", false, true);
    EXPECT_EQ(status("calm").state, State::kPlaying);
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 1.0f);
    ASSERT_TRUE(music.Pause(false));
    EXPECT_EQ(status("calm").state, State::kPaused);
    // A paused track stops at once even when a fade is asked.
    ASSERT_TRUE(music.Stop(true));
    EXPECT_EQ(status("calm").state, State::kStopped);
}

TEST_F(MusicTest, SwitchTrackAndPlayingASecondTrack)
{
    music.SwitchTrack("calm", 0.5f, true, false, "");
    EXPECT_EQ(current(), "calm");
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.5f);
    // Switching to the current track changes nothing, not even its volume.
    music.SwitchTrack("calm", 0.9f, true, true, "");
    EXPECT_FLOAT_EQ(status("calm").volume, 0.5f);
    EXPECT_EQ(status("calm").state, State::kPlaying);

    music.SwitchTrack("chase", 0.7f, true, true, "");
    EXPECT_EQ(current(), "chase");
    EXPECT_EQ(status("calm").state, State::kFadingToStop);
    EXPECT_EQ(status("chase").state, State::kFadingIn);

    // Play without Stop leaves the other one sounding; only the new one is current.
    music.Play("calm", "", false, true);
    EXPECT_EQ(current(), "calm");
    EXPECT_EQ(status("chase").state, State::kFadingIn);

    music.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(status("calm").soundVolume, 0.3f);
    EXPECT_FLOAT_EQ(status("chase").volume, 0.3f);
}

TEST_F(MusicTest, EndedTrackReturnsToStoppedWithinOneTick)
{
    music.Play("calm", "", false, false);
    music.Tick();
    EXPECT_EQ(status("calm").state, State::kPlaying);
    // Every channel ending at once stands in for the track reaching its end.
    aFModEngine::Get().Stop();
    music.Tick();
    EXPECT_EQ(status("calm").state, State::kStopped);
}

TEST_F(MusicTest, FadesFreezeWhileTheApplicationOrOutputIsPaused)
{
    music.Play("calm", "", true, true);
    music.Tick();
    const float level = status("calm").fadeLevel;
    EXPECT_FLOAT_EQ(level, aMusicManager::kTickStep);

    aMusicManager::SetApplicationPaused(true);
    music.Tick();
    music.Tick();
    EXPECT_FLOAT_EQ(status("calm").fadeLevel, level);
    aMusicManager::SetApplicationPaused(false);

    aFModEngine::Get().SetGlobalPause(true);
    music.UpdateFades(0.5f);
    EXPECT_FLOAT_EQ(status("calm").fadeLevel, level);
    aFModEngine::Get().SetGlobalPause(false);

    music.Tick();
    EXPECT_FLOAT_EQ(status("calm").fadeLevel, 2 * aMusicManager::kTickStep);
}

TEST_F(MusicTest, UnloadingKeepsTheCurrentTrackBehindIt)
{
    music.Play("chase", "", false, true);
    EXPECT_FALSE(music.UnloadEntry("Music/none.wav", ""));
    ASSERT_TRUE(music.UnloadEntry("Music/calm.wav", ""));
    EXPECT_EQ(music.FindTrack("chase", ""), 0);
    EXPECT_EQ(current(), "chase");
    ASSERT_TRUE(music.UnloadEntry("Music/chase.wav", ""));
    EXPECT_EQ(current(), "");
    EXPECT_FALSE(music.Stop(false));
}

TEST(MusicWorker, DestroyingWhileTheWorkerFadesIsSafe)
{
    vexo_test::TempDir dir;
    dir.write("a.wav", vexo_test::makeWav(22050));
    for (int i = 0; i < 3; ++i) {
        aMusicManager music;
        ASSERT_TRUE(music.AddTrack(dir.file("a.wav"), ""));
        music.Play("a", "", true, true);
        // Destroyed at once: the worker may be inside a tick and must be joined first.
    }
}


// ---- A process that ends through exit() with a manager alive (the display library exits when its
// connection breaks): the worker is stopped before the static sound engine is destroyed.

aMusicManager* g_exitingManager = nullptr;

// Runs after every exit step registered later, the engine's destruction among them: a worker
// still running would go on moving the fade.
void CheckTheFadeStands()
{
    aMusicManager::TrackStatus before;
    aMusicManager::TrackStatus after;
    g_exitingManager->GetTrackStatus("calm", "", before);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    g_exitingManager->GetTrackStatus("calm", "", after);
    std::_Exit(before.fadeLevel == after.fadeLevel && before.fadeLevel < 1.f ? 0 : 3);
}

void PlayFadingTrackAndExit(const std::string& folder)
{
    std::atexit(CheckTheFadeStands);
    g_exitingManager = new aMusicManager(true); // left alive, as the game leaves it
    g_exitingManager->AddTrack(folder + "calm.wav", "");
    g_exitingManager->Play("calm", "", true, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::exit(0);
}

TEST(MusicExit, TheWorkerStopsBeforeTheSoundEngineGoes)
{
    const vexo_test::DeathTestStyle style("threadsafe");
    vexo_test::TempDir dir;
    dir.write("calm.wav", vexo_test::makeWav(22050 * 4));
    EXPECT_EXIT(PlayFadingTrackAndExit(dir.path()), testing::ExitedWithCode(0), "");
}

} // namespace
