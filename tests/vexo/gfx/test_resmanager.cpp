#include "kernel/a_resmanager.h"

#include "gfx/a_advanim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "kernel/a_locale.h"
#include "sound/a_musicmanager.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"
#include "vexo/gfx/graphserver_fixture.h"
#include "vexo/sound/mgr_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The scripted clock: time moves only when a registry reports a finished file, by kFileMs.
uint32_t g_now = 0;
uint32_t g_fileMs = 10;
std::vector<std::string> g_loaded;

uint32_t fakeTick() { return g_now; }

void fakeFileLoaded(const std::string& name)
{
    g_loaded.push_back(name);
    g_now += g_fileMs;
}

// A resource manager over an offscreen graphics server, on the scripted clock, and a folder of
// small resources whose predicted costs are all close to 18,000: a 4x4 BMP counts as 1,024 bytes
// at 17.6, a WAV of 6,884 bytes at 2.6 (music) or 2.7 (sounds). So a slice runs about as many
// tasks as 100 ms holds at kFileMs each.
class ResManagerTest : public vexo_test::GraphServerTest {
protected:
    void SetUp() override
    {
        GraphServerTest::SetUp();
        g_now = 5000;
        g_fileMs = 10;
        g_loaded.clear();
        m_res = std::make_unique<CResManager>();
        m_res->SetTickFunction(&fakeTick);
        m_res->SetProgressFunction(&fakeFileLoaded);
    }
    void TearDown() override
    {
        m_res.reset();
        GraphServerTest::TearDown();
    }

    // Writes `count` files named prefix0.ext.. and a list of them; answers the list's path.
    std::string writeList(const std::string& listName, const std::string& prefix, int count,
        const std::string& ext, const std::string& suffix)
    {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string file = prefix + std::to_string(i) + "." + ext;
            if (ext == "bmp")
                vexo_test::writeBmp(m_dir, file, 4, 4, [](uint32_t, uint32_t) { return 0xFF336699u; });
            else
                m_dir.write(file, vexo_test::makeWav(3420));
            list += file + suffix + "\n";
        }
        return m_dir.write(listName, list);
    }

    // Queues music, images and sounds for time slicing, and a particle system, a compound
    // animation and a frame animation (cut from the queued image img0) for the final flush.
    void queueEverything(int music, int images, int sounds)
    {
        m_res->GetMusicManager()->AddListToTask(
            writeList("playlist.txt", "music", music, "wav", ""), "", "");
        m_res->GetImageManager()->AddListToTask(
            writeList("_images.list", "img", images, "bmp", " 8888 8888"), "", "");
        m_res->GetSoundManager()->AddListToTask(
            writeList("_sounds.list", "sound", sounds, "wav", ""), "", "~SFX~");
        m_res->GetParticleManager()->AddListToTask(m_dir.write("_particles.list", "sparks\n"), "", "");
        m_dir.write("walk.ini", "[_General_]\nWidth = 4\nHeight = 4\n");
        m_res->GetAdvAnimManager()->AddListToTask(m_dir.write("_anims.list", "walk\n"), "", "");
        m_res->GetAnimManager()->AddFileToQueue(
            m_dir.write("animations.ini",
                "[blink]\nTextureName = img0\nRectFirstSprite = 0 0 2 2\nFramesCount = 2\n"),
            "");
    }

    bool flushedResourcesExist()
    {
        const bool particles = m_res->GetParticleManager()->GetParticle("sparks", "") != nullptr;
        const bool advAnim = m_res->GetAdvAnimManager()->Exists("walk");
        const bool anim = m_res->GetAnimManager()->Exists("blink");
        EXPECT_EQ(particles, advAnim);
        EXPECT_EQ(advAnim, anim);
        return particles && advAnim && anim;
    }

    // The files the timed queues loaded, in order, without whatever else reported progress.
    static std::vector<std::string> timedLoads()
    {
        std::vector<std::string> out;
        for (const std::string& name : g_loaded)
            if (name.find(".wav") != std::string::npos || name.find(".bmp") != std::string::npos)
                out.push_back(name);
        return out;
    }

    vexo_test::TempDir m_dir;
    std::unique_ptr<CResManager> m_res;
};

TEST_F(ResManagerTest, EmptyQueuesFinishInOneStep)
{
    m_res->BeginLoading();
    EXPECT_FALSE(m_res->IsLoadingDone());
    EXPECT_FLOAT_EQ(m_res->GetProgress(), 1.f);
    m_res->LoadStep();
    EXPECT_TRUE(m_res->IsLoadingDone());
    EXPECT_FLOAT_EQ(m_res->GetProgress(), 1.f);
    EXPECT_TRUE(g_loaded.empty());
}

TEST_F(ResManagerTest, SlicesRunMusicImagesSoundsInOrderThenFlushTheRest)
{
    queueEverything(2, 12, 3);
    m_res->BeginLoading();
    EXPECT_FLOAT_EQ(m_res->GetProgress(), 0.f);

    float lastProgress = 0.f;
    int steps = 0;
    while (!m_res->IsLoadingDone()) {
        ASSERT_LT(++steps, 10) << "loading never finishes";
        EXPECT_FALSE(flushedResourcesExist()) << "flushed before the timed queues ended";
        const uint32_t start = g_now;
        const size_t before = g_loaded.size();
        m_res->LoadStep();
        EXPECT_GT(g_loaded.size(), before) << "a slice ran no task";
        // No task starts once the budget is spent, so a slice overruns by one task at most.
        EXPECT_LE(g_now - start, CResManager::kStepBudgetMs + g_fileMs);
        const float progress = m_res->GetProgress();
        EXPECT_GE(progress, lastProgress);
        lastProgress = progress;
    }
    EXPECT_EQ(steps, 2);
    EXPECT_FLOAT_EQ(lastProgress, 1.f);
    EXPECT_TRUE(flushedResourcesExist());
    EXPECT_NE(m_res->GetAnimManager()->GetAnim("blink"), nullptr);

    std::vector<std::string> expected = { "music0.wav", "music1.wav" };
    for (int i = 0; i < 12; ++i)
        expected.push_back("img" + std::to_string(i) + ".bmp");
    for (int i = 0; i < 3; ++i)
        expected.push_back("sound" + std::to_string(i) + ".wav");
    EXPECT_EQ(timedLoads(), expected);
    EXPECT_EQ(m_res->GetMusicManager()->FindTrack("music1", ""), 1);
    EXPECT_TRUE(m_res->GetSoundManager()->Exists("sound2"));
    EXPECT_TRUE(m_res->GetImageManager()->Exists("img11"));
}

TEST_F(ResManagerTest, SliceWhereMusicEndsGoesOnWithImagesWhilePredictionAllows)
{
    queueEverything(2, 20, 0);
    m_res->BeginLoading();
    m_res->LoadStep();
    EXPECT_TRUE(m_res->GetMusicManager()->IsTaskQueueDone());
    EXPECT_FALSE(m_res->GetImageManager()->IsTaskQueueDone());
    const std::vector<std::string> loaded = timedLoads();
    ASSERT_GE(loaded.size(), 4u);
    EXPECT_EQ(loaded[1], "music1.wav");
    EXPECT_EQ(loaded[2], "img0.bmp");
    // At 10 ms a task and even costs, the prediction passes 100 ms after about ten tasks.
    EXPECT_GE(loaded.size(), 9u);
    EXPECT_LE(loaded.size(), 11u);
    EXPECT_FALSE(m_res->IsLoadingDone());
    const float progress = m_res->GetProgress();
    EXPECT_GT(progress, 0.3f);
    EXPECT_LT(progress, 0.7f);
}

TEST_F(ResManagerTest, TasksOverTheBudgetStillMoveEverySlice)
{
    // Every file takes far beyond the budget. Each registry that gets its turn in a slice runs
    // one task, so a queue that ends hands over to the next within the same slice.
    g_fileMs = 500;
    queueEverything(1, 2, 1);
    m_res->BeginLoading();
    const std::vector<std::vector<std::string>> expected = {
        { "music0.wav", "img0.bmp" },
        { "img1.bmp", "sound0.wav" }, // the sounds end, and the rest is flushed at once
    };
    for (const std::vector<std::string>& slice : expected) {
        ASSERT_FALSE(m_res->IsLoadingDone());
        const std::vector<std::string> before = timedLoads();
        m_res->LoadStep();
        const std::vector<std::string> after = timedLoads();
        EXPECT_EQ(std::vector<std::string>(after.begin() + before.size(), after.end()), slice);
    }
    EXPECT_TRUE(m_res->IsLoadingDone());
    EXPECT_TRUE(flushedResourcesExist());
}

TEST_F(ResManagerTest, ClearTasksEmptiesEveryQueue)
{
    queueEverything(2, 3, 2);
    m_res->ClearTasks();
    m_res->BeginLoading();
    EXPECT_FLOAT_EQ(m_res->GetProgress(), 1.f); // no cost left to predict
    // The frame animation's texture is there, so only an emptied queue keeps it unloaded.
    m_res->GetImageManager()->LoadFile(m_dir.path(), "img0.bmp 8888 8888", "");
    g_loaded.clear();

    m_res->LoadStep();
    EXPECT_TRUE(m_res->IsLoadingDone());
    EXPECT_TRUE(g_loaded.empty());
    EXPECT_FALSE(m_res->GetImageManager()->Exists("img1"));
    EXPECT_FALSE(m_res->GetSoundManager()->Exists("sound0"));
    EXPECT_EQ(m_res->GetMusicManager()->FindTrack("music0", ""), -1);
    EXPECT_FALSE(m_res->GetAdvAnimManager()->Exists("walk"));
    EXPECT_FALSE(m_res->GetAnimManager()->Exists("blink"));
    vexo_test::LogCapture log;
    EXPECT_EQ(m_res->GetParticleSystem("sparks"), nullptr);
}

TEST_F(ResManagerTest, BeginLoadingRunsQueuesAgainFromTheStart)
{
    queueEverything(1, 1, 1);
    m_res->BeginLoading();
    m_res->LoadStep();
    ASSERT_TRUE(m_res->IsLoadingDone());
    // Rewound, the timed queues run again; the registries skip what they hold already.
    m_res->BeginLoading();
    EXPECT_FLOAT_EQ(m_res->GetProgress(), 0.f);
    m_res->LoadStep();
    EXPECT_TRUE(m_res->IsLoadingDone());
    EXPECT_FLOAT_EQ(m_res->GetProgress(), 1.f);
}

TEST_F(ResManagerTest, WeightsGivePredictedCosts)
{
    struct Case {
        aBaseManager* manager;
        const char* file;
        size_t size;
        float expected;
    };
    const Case cases[] = {
        { m_res->GetImageManager(), "a.png", 100, 15.230181f * 1024 },
        { m_res->GetImageManager(), "b.jpg", 2000, 40.593037f * 2000 },
        { m_res->GetImageManager(), "c.jng", 1024, 126.943245f * 1024 },
        { m_res->GetImageManager(), "d.bmp", 4096, 17.62885f * 4096 },
        { m_res->GetImageManager(), "e.PNG", 100, 100.f }, // weights are looked up by exact case
        { m_res->GetImageManager(), "f.ogg", 3000, 3000.f },
        { m_res->GetSoundManager(), "g.ogg", 100, 90.618645f * 1024 },
        { m_res->GetSoundManager(), "h.mp3", 3000, 38.64535f * 3000 },
        { m_res->GetSoundManager(), "i.wav", 1025, 2.711985f * 1025 },
        { m_res->GetMusicManager(), "j.ogg", 5000, 8.430028f * 5000 },
        { m_res->GetMusicManager(), "k.mp3", 10, 1.f * 1024 },
        { m_res->GetMusicManager(), "l.wav", 2048, 2.622646f * 2048 },
        { m_res->GetParticleManager(), "m.psys", 10, 1.f * 1024 },
        { m_res->GetParticleManager(), "n.png", 10, 10.f },
    };
    for (const Case& c : cases) {
        const std::string path = m_dir.write(c.file, std::string(c.size, 'x'));
        EXPECT_FLOAT_EQ(c.manager->GetLoadCost(path), c.expected) << c.file;
    }
}

TEST_F(ResManagerTest, LookupsForwardToTheRegistries)
{
    m_res->GetLocaleServer()->Load(m_dir.write("Main.txt", "Title = \"Case\"\n"), "");
    m_res->GetLocaleServer()->Load(m_dir.write("Room.txt", "Title = \"Room\"\n"), "cafe");
    EXPECT_EQ(m_res->GetString("Title"), L"Case");
    EXPECT_EQ(m_res->GetString("Title", "cafe"), L"Room");

    const std::string list = m_dir.write("_particles.list", "sparks\n");
    m_res->GetParticleManager()->LoadList(list, "fx");
    aParticleSystem* system = m_res->GetParticleSystem("sparks", "fx");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system, m_res->GetParticleManager()->GetParticle("sparks", "fx"));
    vexo_test::LogCapture log;
    EXPECT_EQ(m_res->GetParticleSystem("sparks"), nullptr);
    EXPECT_TRUE(log.contains("CParticleManager. Cannot find particle: sparks"));
}

TEST_F(ResManagerTest, OwnsItsSingletonAndTheTextTable)
{
    EXPECT_EQ(CResManager::getSingleton(), m_res.get());
    EXPECT_EQ(aLocaleServer::getSingleton(), m_res->GetLocaleServer());
    // The progress function is reached through the singleton; without one, loading goes on.
    m_res->SetProgressFunction(nullptr);
    queueEverything(1, 1, 1);
    m_res->BeginLoading();
    m_res->LoadStep();
    EXPECT_TRUE(g_loaded.empty());
    EXPECT_TRUE(m_res->IsLoadingDone());

    m_res.reset();
    vexo_test::LogCapture log;
    EXPECT_EQ(CResManager::getSingleton(), nullptr);
    EXPECT_EQ(aLocaleServer::getSingleton(), nullptr);
}

TEST_F(ResManagerTest, DrawRectFillsTheRectangle)
{
    constexpr uint32_t kBlack = 0xFF000000;
    constexpr uint32_t kGreen = 0xFF00FF00;
    constexpr float kQuarter = 1.5707963f;
    const float topLeft[2] = { 0.f, 0.f };
    ASSERT_TRUE(server().beginScene());
    m_res->DrawRect(2.f, 3.f, 10.f, 6.f, kGreen);
    // 20 x 4 at (20, 20) turned about its middle (30, 22): x 28..32, y 12..32.
    m_res->DrawRect(20.f, 20.f, 20.f, 4.f, kGreen, kQuarter);
    // 10 x 4 at (50, 10) turned counter-clockwise about its top-left: x 50..54, y 0..10.
    m_res->DrawRect(50.f, 10.f, 10.f, 4.f, kGreen, kQuarter, topLeft);
    const std::vector<uint32_t> f = frame();
    server().endScene();

    struct Probe {
        int x, y;
        uint32_t expected;
    };
    const Probe probes[] = {
        { 2, 3, kGreen }, { 11, 8, kGreen }, { 6, 5, kGreen }, { 12, 5, kBlack }, { 6, 9, kBlack },
        { 1, 3, kBlack }, { 6, 2, kBlack },
        { 30, 13, kGreen }, { 29, 31, kGreen }, { 22, 22, kBlack }, { 38, 21, kBlack },
        { 51, 1, kGreen }, { 53, 9, kGreen }, { 48, 5, kBlack }, { 52, 11, kBlack },
    };
    for (const Probe& p : probes)
        EXPECT_EQ(f[size_t(p.y) * kWidth + p.x], p.expected) << p.x << ", " << p.y;
}

} // namespace
