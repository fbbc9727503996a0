/*
 * Loads particle systems from small text files through CParticleManager and checks how they are
 * stored, found and unloaded. Each list line names a .psys file, whose texture is looked up in one
 * group of an image manager, so SetImageManager has to come before loading. A system is stored
 * under its name and group, and GetParticle hands out the stored object itself, so a change made
 * through that pointer stays.
 */
#include "gfx/a_particlemanager.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An application with a graphics server on the null renderer, an image manager holding the
// 16x8 image "spark" in the group "particles", and a particle folder with a list.
class ParticleManagerTest : public testing::Test {
protected:
    // The application and graphics server are created before the image list is loaded. Of the
    // three listed systems, smoke is complete, rain names a texture the group lacks, and ghost has
    // no file.
    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        m_server = std::make_unique<aGraphServer>(64, 64, false, true, "test", 0, false, false,
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        vexo_test::writeBmp(m_dir, "img/spark.bmp", 16, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
        m_images.LoadList(m_dir.write("img/_images.list", "spark.bmp 8888 8888\n"), "particles");
        m_dir.write("fx/smoke.psys", "fps 30\ntexture spark\n");
        m_dir.write("fx/rain.psys", "fps 60\ntexture nothing\n");
        m_list = m_dir.write("fx/_particles.list", "smoke\nrain\nghost\n");
    }

    // Destroyed from the bottom up: m_manager, which is given a pointer to m_images, goes first,
    // and the server and application go after both.
    vexo_test::TempDir m_dir;
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_server;
    aImageManager m_images;
    CParticleManager m_manager;
    std::string m_list;
};

TEST_F(ParticleManagerTest, LoadsTemplatesWithTexturesFromTheImageGroup)
{
    vexo_test::LogCapture log;
    m_manager.SetImageManager(&m_images, "particles");
    m_manager.LoadList(m_list, "room");

    aParticleSystem* smoke = m_manager.GetParticle("smoke", "room");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->settings.fps, 30);
    EXPECT_TRUE(smoke->hasTexture());
    EXPECT_FLOAT_EQ(smoke->getU1(), 1.f);
    // A loaded template is at rest: its clock is at zero and it emits nothing.
    EXPECT_EQ(smoke->getClock(), 0.f);
    EXPECT_FALSE(smoke->isEmitting());

    // An unknown texture and a missing file still give stored systems.
    const aParticleSystem* rain = m_manager.GetParticle("rain", "room");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->settings.fps, 60);
    EXPECT_FALSE(rain->hasTexture());
    const aParticleSystem* ghost = m_manager.GetParticle("ghost", "room");
    ASSERT_NE(ghost, nullptr);
    // With no file to read, the frame rate is 0, so code that divides by it must allow for that.
    EXPECT_EQ(ghost->settings.fps, 0);

    // Templates are copied by their users.
    aParticleSystem copy(*smoke);
    EXPECT_TRUE(copy.hasTexture());
    EXPECT_EQ(copy.settings.fps, 30);
}

TEST_F(ParticleManagerTest, KeysGroupsAndMessages)
{
    vexo_test::LogCapture log;
    // Without an image manager the load logs a message and stores nothing, as the failed lookup
    // after it shows.
    m_manager.LoadFile(m_dir.path() + "fx/", "smoke", "");
    EXPECT_TRUE(log.contains("CParticleManager. Class Not Initialized!"));
    EXPECT_EQ(m_manager.GetParticle("smoke", ""), nullptr);
    EXPECT_TRUE(log.contains("CParticleManager. Cannot find particle: smoke"));

    m_manager.SetImageManager(&m_images, "particles");
    const std::string folder = m_dir.path() + "fx/";
    m_manager.LoadFile(folder, "smoke", "a");
    m_manager.LoadFile(folder, "smoke", "b");
    aParticleSystem* a = m_manager.GetParticle("smoke", "a");
    aParticleSystem* b = m_manager.GetParticle("smoke", "b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Changing one group's system must not reach the other, though both came from the same file.
    a->settings.fps = 1;
    EXPECT_EQ(b->settings.fps, 30);

    // The second load of a key keeps the first system.
    m_manager.LoadFile(folder, "smoke", "a");
    EXPECT_EQ(log.count("CParticleManager. Particle with name \"smoke:a\" already loaded!"), 1u);
    EXPECT_EQ(m_manager.GetParticle("smoke", "a"), a);
    // Still the 1 set above, not the file's 30, so the refused load did not overwrite the
    // settings.
    EXPECT_EQ(a->settings.fps, 1);

    // An empty group looks up the bare name only.
    EXPECT_EQ(m_manager.GetParticle("smoke", ""), nullptr);
    // The stored key is name, colon, group. With an empty group the name is used as the whole key,
    // so "smoke:a" finds what "smoke" does not.
    EXPECT_EQ(m_manager.GetParticle("smoke:a", ""), a);
    EXPECT_EQ(m_manager.GetParticle("smoke", "c"), nullptr);
    EXPECT_TRUE(log.contains("CParticleManager. Cannot find particle: smoke : c"));
}

TEST_F(ParticleManagerTest, UnloadTakesTheNameUpToTheFirstBlank)
{
    m_manager.SetImageManager(&m_images, "particles");
    // Queues the list; the systems are looked up after FlushTasks has run it.
    m_manager.AddListToTask(m_list, "g", "");
    m_manager.FlushTasks();
    ASSERT_NE(m_manager.GetParticle("rain", "g"), nullptr);
    EXPECT_EQ(m_manager.GetFileFromLine("rain"), "rain");

    EXPECT_TRUE(m_manager.UnloadEntry("rain trailing words", "g"));
    // Already removed by the line above, so a second unload reports false.
    EXPECT_FALSE(m_manager.UnloadEntry("rain", "g"));
    EXPECT_FALSE(m_manager.UnloadEntry("smoke", ""));
    EXPECT_NE(m_manager.GetParticle("smoke", "g"), nullptr);
    // The list still names rain, which is gone by now; the other two entries are removed
    // regardless.
    m_manager.UnloadList(m_list, "g");
    EXPECT_EQ(m_manager.GetParticle("smoke", "g"), nullptr);
    EXPECT_EQ(m_manager.GetParticle("ghost", "g"), nullptr);
}

} // namespace
