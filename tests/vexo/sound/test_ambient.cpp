#include "sound/a_ambient.h"

#include "sound/a_sound.h"
#include "sound/a_soundmanager.h"
#include "util/a_random.h"

#include "mgr_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <utility>
#include <vector>

namespace {

using Ambient = aAmbientSoundSystem;

// The engine's generator seeded with 1 answers these first draws.
constexpr int kDraws[] = { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464 };

float between(float lo, float hi, int r) { return lo + static_cast<float>(r) * (hi - lo) / 32767.f; }

// How many draws have been taken since a_srand(1), found by drawing the next value.
int drawsTaken()
{
    const int next = a_rand();
    for (int i = 0; i < static_cast<int>(std::size(kDraws)); ++i)
        if (kDraws[i] == next)
            return i;
    return -1;
}

TEST(AmbientValueRange, ParsesItemsAndDrawsTheRangeBeforeTheValue)
{
    struct Case {
        std::vector<std::string> items;
        float def;
        float expected;
        int draws;
        bool logs;
    };
    const Case cases[] = {
        { {}, 0.7f, 0.7f, 0, false },
        { { "0.5/1" }, 1.f, between(0.5f, 1.f, kDraws[1]), 2, false },
        // 41 % 2 picks the second range.
        { { "0/1", "10/20" }, 1.f, between(10.f, 20.f, kDraws[1]), 2, false },
        // 41 % 3 picks the single number, which stands for the range 5..5.
        { { "0/1", "10/20", "5" }, 1.f, 5.f, 2, false },
        { { "-3" }, 0.f, -3.f, 2, false },
        // A bound that is not a number after the slash leaves the first as a single number.
        { { "2/x" }, 0.f, 2.f, 2, false },
        // Items that are not numbers are left out; the rest still count.
        { { "abc", "0.5/1" }, 1.f, between(0.5f, 1.f, kDraws[1]), 2, true },
        { { "nan", "inf/1", "0/1e40", "/" }, 0.25f, 0.25f, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.empty() ? std::string("(empty)") : c.items.front());
        vexo_test::LogCapture log;
        Ambient::ValueRange range;
        range.Parse({ "9/9" }, 0.f);
        range.Parse(c.items, c.def); // replaces the earlier ranges
        a_srand(1);
        EXPECT_FLOAT_EQ(range.Random(), c.expected);
        EXPECT_EQ(drawsTaken(), c.draws);
        EXPECT_EQ(log.contains("aAmbientSoundSystem::ValueRange::Parse(). Bad range"), c.logs);
    }
}

// A sound folder with the shared ambient list, long sounds (they keep playing for the whole test
// unless a test stops them) and one file that does not decode.
class AmbientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "birds", "wind", "rain", "drip" })
            dir.write(prefix + name + ".wav", vexo_test::makeWav(22050 * 10));
        dir.write(prefix + "broken.wav", "RIFF not really");
        list = dir.write("_sounds.list",
            prefix + "birds.wav {Volume=1}\n" + prefix + "bare.wav\n" + prefix
                + "birdsong.wav {}\n" + prefix + "wind.wav {Priority=10}\n" + prefix
                + "rain.wav {}\n" + prefix + "drip.wav {}\n" + prefix + "broken.wav {}\n");
    }

    // Each test uses its own file names: use counts are shared by the whole process.
    std::string name(const char* base) const { return prefix + base; }
    std::string ini(const std::string& text) { return dir.write("ambient.ini", text); }
    std::string section(const char* base, const std::string& keys) const
    {
        return "[" + name(base) + "]\n" + keys;
    }
    // Lists, loads and creates in one go.
    void create(Ambient& ambient, const std::string& iniPath)
    {
        ambient.CreateResLoadingLists(iniPath, list, manager);
        manager.FlushTasks();
        ambient.CreateSounds();
    }

    const std::string prefix
        = std::string("amb_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
    vexo_test::TempDir dir;
    std::string list;
    aSoundManager manager;
};

TEST_F(AmbientTest, ListsSectionsThatTheListNamesAndQueuesTheirSounds)
{
    vexo_test::LogCapture log;
    const std::string path = ini(section("birds", "volume = 0.5/1\npan = -1/1\n")
        + section("missing", "") + section("bare", "") + section("birds", "")
        + section("wind", "loop = 1\nplaytime = 10\nfade = 0.5\npause = 2/4 7\ndelay = 3\n"));
    Ambient ambient;
    ambient.CreateResLoadingLists(path, list, manager);
    EXPECT_EQ(ambient.GetState(), Ambient::kListed);

    const auto& sounds = ambient.GetSounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].name, name("birds"));
    EXPECT_EQ(sounds[0].file, name("birds") + ".wav");
    EXPECT_EQ(sounds[1].name, name("birds"));
    EXPECT_EQ(sounds[2].name, name("wind"));
    // A list line that names only its file, and one whose name merely starts alike, match nothing.
    for (const char* dropped : { "missing", "bare" })
        EXPECT_TRUE(log.contains("aAmbientSoundSystem::CreateResLoadingLists(). Sound '"
            + name(dropped) + "' not exist!"));

    const Ambient::AmbientSound& birds = sounds[0];
    EXPECT_FALSE(birds.loop);
    EXPECT_FLOAT_EQ(birds.fade, 0.1f);
    EXPECT_FLOAT_EQ(birds.playtime.def, -1.f);
    EXPECT_TRUE(birds.playtime.ranges.empty());
    EXPECT_FLOAT_EQ(birds.volume.def, 1.f);
    EXPECT_EQ(birds.volume.ranges, (std::vector<std::pair<float, float>> { { 0.5f, 1.f } }));
    EXPECT_EQ(birds.pan.ranges, (std::vector<std::pair<float, float>> { { -1.f, 1.f } }));
    EXPECT_TRUE(sounds[1].volume.ranges.empty());

    const Ambient::AmbientSound& wind = sounds[2];
    EXPECT_TRUE(wind.loop);
    EXPECT_FLOAT_EQ(wind.fade, 0.5f);
    EXPECT_EQ(wind.playtime.ranges, (std::vector<std::pair<float, float>> { { 10.f, 10.f } }));
    EXPECT_EQ(wind.pause.ranges,
        (std::vector<std::pair<float, float>> { { 2.f, 4.f }, { 7.f, 7.f } }));
    EXPECT_EQ(wind.delay.ranges, (std::vector<std::pair<float, float>> { { 3.f, 3.f } }));

    // Each file is queued once, into the ambient group, even when two sections name it.
    EXPECT_TRUE(manager.IsFileInTasks(dir.path() + name("birds") + ".wav"));
    EXPECT_TRUE(manager.IsFileInTasks(dir.path() + name("wind") + ".wav"));
    EXPECT_FALSE(manager.IsFileInTasks(dir.path() + name("bare") + ".wav"));
    EXPECT_FALSE(log.contains("Iterative adding file to task"));
    manager.FlushTasks();
    EXPECT_TRUE(manager.Exists(name("birds"), Ambient::kGroup));
    EXPECT_TRUE(manager.Exists(name("wind"), Ambient::kGroup));

    // A second system finds the sounds loaded already and queues nothing.
    Ambient other;
    other.CreateResLoadingLists(path, list, manager);
    EXPECT_TRUE(manager.IsTaskQueueDone());
}

TEST_F(AmbientTest, RoomsShareLoadedSoundsUntilNoneHoldsThem)
{
    const std::string path = ini(section("rain", "") + section("drip", ""));
    const std::string rain = name("rain") + ".wav";
    Ambient first;
    Ambient second;
    first.CreateResLoadingLists(path, list, manager);
    second.CreateResLoadingLists(path, list, manager);
    manager.FlushTasks();
    first.CreateSounds();
    second.CreateSounds();
    EXPECT_EQ(Ambient::GetUseCount(rain), 2);
    ASSERT_TRUE(first.GetSounds()[0].sound);
    EXPECT_NE(first.GetSounds()[0].sound.get(), manager.GetSound(name("rain"), Ambient::kGroup));

    first.Play();
    first.Clear();
    EXPECT_EQ(first.GetState(), Ambient::kEmpty);
    EXPECT_TRUE(first.GetSounds().empty());
    EXPECT_EQ(Ambient::GetUseCount(rain), 1);
    Ambient::UnloadUnusedSounds(manager);
    EXPECT_TRUE(manager.Exists(name("rain"), Ambient::kGroup));

    second.Clear();
    EXPECT_EQ(Ambient::GetUseCount(rain), 0);
    EXPECT_TRUE(manager.Exists(name("rain"), Ambient::kGroup));
    Ambient::UnloadUnusedSounds(manager);
    EXPECT_FALSE(manager.Exists(name("rain"), Ambient::kGroup));
    EXPECT_FALSE(manager.Exists(name("drip"), Ambient::kGroup));
}

TEST_F(AmbientTest, OneShotRunsWaitTheirDelayThenTheirPauseAfterTheSoundEnds)
{
    Ambient ambient;
    create(ambient, ini(section("birds", "volume = 0.5/1\npan = -1/1\ndelay = 1/2\npause = 3\n")));
    aSound* sound = ambient.GetSounds()[0].sound.get();
    ASSERT_TRUE(sound);

    a_srand(1);
    ambient.Play();
    EXPECT_EQ(ambient.GetState(), Ambient::kPlaying);
    EXPECT_FLOAT_EQ(ambient.GetSounds()[0].limit, between(1.f, 2.f, kDraws[1]));

    ambient.Update(1.f);
    ambient.Update(0.5f); // 1.5 s: just short of the drawn delay
    EXPECT_FALSE(sound->IsPlaying());
    ambient.Update(0.25f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FALSE(sound->GetLoop());
    EXPECT_FLOAT_EQ(sound->GetVolume(), between(0.5f, 1.f, kDraws[3]));
    EXPECT_FLOAT_EQ(sound->GetPan(), between(-1.f, 1.f, kDraws[5]));

    // While the sound plays, no pause is drawn however long it takes.
    ambient.Update(30.f);
    EXPECT_TRUE(ambient.GetSounds()[0].playing);
    sound->Stop(); // the sound has ended
    ambient.Update(0.25f);
    EXPECT_FALSE(ambient.GetSounds()[0].playing);
    EXPECT_FLOAT_EQ(ambient.GetSounds()[0].limit, 3.f);
    EXPECT_FLOAT_EQ(ambient.GetSounds()[0].elapsed, 0.f);

    ambient.Update(2.5f);
    EXPECT_FALSE(sound->IsPlaying());
    ambient.Update(0.5f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetVolume(), between(0.5f, 1.f, kDraws[9]));

    ambient.Stop();
    EXPECT_EQ(ambient.GetState(), Ambient::kCreated);
    EXPECT_FALSE(sound->IsPlaying());
    ambient.Update(10.f); // silent systems do not run
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(AmbientTest, LoopedRunFadesInPlaysItsPlaytimeFadesOutAndPauses)
{
    Ambient ambient;
    create(ambient,
        ini(section("wind", "loop = 1\nvolume = 0.5\nplaytime = 1\nfade = 0.25\npause = 2\n")));
    aSound* sound = ambient.GetSounds()[0].sound.get();
    ASSERT_TRUE(sound);

    a_srand(1);
    ambient.Play(); // no delay: the run starts with the first step
    // Volume after each step of 0.125 s, counted from the start of the run.
    const float expected[] = { 0.f, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
        0.25f };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        ambient.Update(0.125f);
        EXPECT_TRUE(sound->IsPlaying());
        EXPECT_TRUE(sound->GetLoop());
        EXPECT_FLOAT_EQ(sound->GetVolume(), expected[i]);
    }
    // fade + playtime + fade = 1.5 s after the start the run ends and the pause begins.
    ambient.Update(0.125f);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(ambient.GetSounds()[0].playing);
    EXPECT_FLOAT_EQ(ambient.GetSounds()[0].limit, 2.f);
    EXPECT_EQ(drawsTaken(), 6); // volume, playtime, pause: two each

    ambient.Update(1.875f);
    EXPECT_FALSE(sound->IsPlaying());
    ambient.Update(0.125f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.f);
}

TEST_F(AmbientTest, EndlessLoopFadesInThenHoldsUntilStopped)
{
    Ambient ambient;
    create(ambient, ini(section("wind", "loop = 1\nvolume = 0.8\nfade = 0.5\n")));
    aSound* sound = ambient.GetSounds()[0].sound.get();
    ASSERT_TRUE(sound);

    ambient.Play();
    ambient.Update(0.25f);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.f);
    ambient.Update(0.25f);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.4f);
    for (int i = 0; i < 1000; ++i)
        ambient.Update(0.04f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.8f);

    ambient.Stop();
    EXPECT_FALSE(sound->IsPlaying());
    // Playing again starts over with the delay and a fresh fade.
    ambient.Play();
    ambient.Update(0.25f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.f);
}

TEST_F(AmbientTest, StepsOutOfOrderDoNothing)
{
    const std::string path = ini(section("rain", ""));
    Ambient ambient;
    ambient.Play();
    ambient.CreateSounds();
    EXPECT_EQ(ambient.GetState(), Ambient::kEmpty);

    ambient.CreateResLoadingLists(path, list, manager);
    ambient.CreateResLoadingLists(path, list, manager);
    EXPECT_EQ(ambient.GetSounds().size(), 1u);
    ambient.Play();
    ambient.Stop();
    // Sounds not created yet: clearing keeps the entries so that creation can still follow.
    ambient.Clear();
    EXPECT_EQ(ambient.GetState(), Ambient::kListed);
    manager.FlushTasks();
    ambient.CreateSounds();
    EXPECT_EQ(ambient.GetState(), Ambient::kCreated);
    ambient.Stop();
    EXPECT_EQ(ambient.GetState(), Ambient::kCreated);
    EXPECT_EQ(Ambient::GetUseCount(name("rain") + ".wav"), 1);
}

TEST_F(AmbientTest, EntryWithoutItsSoundStaysSilentAndDrawsOnlyItsDelay)
{
    vexo_test::LogCapture log;
    Ambient ambient;
    create(ambient, ini(section("broken", "delay = 1/2\nvolume = 0/1\n")));
    ASSERT_EQ(ambient.GetSounds().size(), 1u);
    EXPECT_FALSE(ambient.GetSounds()[0].sound);
    EXPECT_TRUE(log.contains("aSoundManager. Cannot find sound"));
    EXPECT_EQ(Ambient::GetUseCount(name("broken") + ".wav"), 0);

    a_srand(1);
    ambient.Play();
    for (int i = 0; i < 10; ++i)
        ambient.Update(1.f);
    EXPECT_EQ(drawsTaken(), 2);
    ambient.Clear();
    EXPECT_EQ(ambient.GetState(), Ambient::kEmpty);
}

TEST_F(AmbientTest, MalformedFilesAreLoggedAndSkipped)
{
    const std::string cases[] = {
        "",
        "volume = 1\n",
        "[" + name("rain"),
        section("rain", "volume = loud, 0.5\npan = /\nloop = yes\nfade = x\nplaytime = -\n"),
        section("rain", "pause = nan\ndelay = 1e40\n") + "[]\n= 3\n[\n",
        std::string("[\0\xff]\n", 5) + section("drip", "volume = 0.5/\n"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        vexo_test::LogCapture log;
        Ambient ambient;
        create(ambient, ini(text));
        EXPECT_EQ(ambient.GetState(), Ambient::kCreated);
        a_srand(1);
        ambient.Play();
        for (int i = 0; i < 50; ++i)
            ambient.Update(0.5f);
        for (const Ambient::AmbientSound& entry : ambient.GetSounds()) {
            EXPECT_TRUE(std::isfinite(entry.limit));
            EXPECT_TRUE(std::isfinite(entry.currentVolume));
        }
        ambient.Clear();
        Ambient::UnloadUnusedSounds(manager);
    }

    // A missing INI file gives no entries.
    Ambient ambient;
    ambient.CreateResLoadingLists(dir.file("absent.ini"), list, manager);
    EXPECT_EQ(ambient.GetState(), Ambient::kListed);
    EXPECT_TRUE(ambient.GetSounds().empty());
}

TEST_F(AmbientTest, SetVolumeActsOnTheAmbientTopGroup)
{
    Ambient ambient;
    create(ambient, ini(section("rain", "")));
    aFmodMainChannelsGroup* group = aSound::GetChannelsGroup(Ambient::kGroup);
    ASSERT_TRUE(group);
    Ambient::SetVolume(0.3f);
    EXPECT_FLOAT_EQ(group->GetVolume(), 0.3f);
    Ambient::SetVolume(1.f);
}

} // namespace
