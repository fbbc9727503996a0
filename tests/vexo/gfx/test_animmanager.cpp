/*
 * Loads animation descriptions from small ini files into CAnimManager and checks the resulting
 * frames, lookups and log lines. Each section names an image, which is looked up in the image
 * manager under the same group as the animation; the first rectangle, the frame count and the step
 * then give the frame rectangles. The fixture therefore has to build the application, the graphics
 * server and the images before a file is loaded. Tests that check messages create a LogCapture
 * just before the calls they watch.
 */
#include "gfx/a_animmanager.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An application with a graphics server on the null renderer, an image manager holding the
// 256x256 image "strip" in the groups g1 and g2, and a folder for animation files.
class AnimManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        // The factory passed last supplies a null renderer of the requested size.
        m_server = std::make_unique<aGraphServer>(64, 64, false, true, "test", 0, false, false,
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        vexo_test::writeBmp(m_dir, "strip.bmp", 256, 256, [](uint32_t, uint32_t) { return 0xFF102030u; });
        const std::string list = m_dir.write("_images.list", "strip.bmp 8888 8888\n");
        // The same list is loaded once per group, so "strip" can be found in g1 and g2 but not
        // without a group.
        m_images.LoadList(list, "g1");
        m_images.LoadList(list, "g2");
        ASSERT_EQ(m_images.GetImage("strip", "g1")->getWidth(), 256);
        // m_anims is declared after m_images and so is destroyed first; the image manager given
        // here outlives it.
        m_anims.SetImageManager(&m_images);
    }

    // The counter gives each call its own file name, animations1.ini, animations2.ini and so on,
    // so a test can hold several files at once.
    std::string write(const std::string& content)
    {
        return m_dir.write("animations" + std::to_string(++m_files) + ".ini", content);
    }

    static std::vector<aRect> rects(const aAnim& anim)
    {
        std::vector<aRect> result;
        for (const aSprite::Frame& frame : anim.frames())
            result.push_back(frame.rect);
        return result;
    }

    vexo_test::TempDir m_dir;
    // Made first and gone last: images release their textures through the server.
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_server;
    aImageManager m_images;
    CAnimManager m_anims;
    int m_files = 0;
};

// Tests append to this text: a further section header starts a new animation, while a bare key
// line still belongs to [walk].
const char* const kWalk = "[walk]\n"
                          "TextureName = strip\n"
                          "RectFirstSprite = 0 0 100 50\n"
                          "FramesCount = 5\n"
                          "PixelsStep = 2\n";

TEST_F(AnimManagerTest, FramesRunInRowsAcrossTheImage)
{
    m_anims.LoadFile(write(kWalk), "g1");
    const aAnim* anim = m_anims.GetAnim("walk", "g1");
    ASSERT_NE(anim, nullptr);
    // Columns are 100 + 2 pixels apart. A third frame in a row would span 204 to 304, past the
    // image width of 256, so the row wraps after two and the next starts at y = 50 + 2 = 52.
    const std::vector<aRect> expected
        = { { 0, 0, 100, 50 }, { 102, 0, 100, 50 }, { 0, 52, 100, 50 }, { 102, 52, 100, 50 },
              { 0, 104, 100, 50 } };
    EXPECT_EQ(rects(*anim), expected);
    for (const aSprite::Frame& frame : anim->frames()) {
        EXPECT_EQ(frame.delay, 1);
        ASSERT_TRUE(frame.image.has_value());
        // Each frame refers to the whole 256-pixel image; its rectangle selects the part.
        EXPECT_EQ(frame.image->getWidth(), 256);
    }
    EXPECT_FLOAT_EQ(anim->getFrameTime(), 0.025f);
    EXPECT_EQ(anim->getInitMode(), aAnim::kLoop);
    // The manager hands out animations already playing, unlike a bare aAnim, which starts stopped.
    EXPECT_FALSE(anim->isStopped());
    EXPECT_EQ(anim->getFrame(), 0);
    EXPECT_EQ(anim->getFrameTicks(), 1);
}

TEST_F(AnimManagerTest, OptionalKeys)
{
    m_anims.LoadFile(write("[a]\nTextureName = strip\nRectFirstSprite = 10 20 30 40\n"
                           "FramesCount = 2\nAnimSpeed = 0.5\nAnimMode = 6\n"),
        "");
    m_anims.LoadFile(write("[a]\nTextureName = strip\nRectFirstSprite = 0 0 8 8\n"
                           "FramesCount = 1\n"),
        "g1");
    // Without a group the image is looked up without one: not found.
    EXPECT_FALSE(m_anims.Exists("a"));
    const aAnim* anim = m_anims.GetAnim("a", "g1");
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->getFrameCount(), 1);

    m_anims.LoadFile(write("[b]\nTextureName = strip\nRectFirstSprite = 10 20 30 40\n"
                           "FramesCount = 2\nAnimSpeed = 0.5\nAnimMode = 6\n"),
        "g2");
    const aAnim* b = m_anims.GetAnim("b", "g2");
    ASSERT_NE(b, nullptr);
    // AnimSpeed is taken as the frame time itself, so a larger value plays slower.
    EXPECT_FLOAT_EQ(b->getFrameTime(), 0.5f);
    EXPECT_EQ(b->getInitMode(), 6u);
    EXPECT_EQ(b->getMode(), 6u);
    // Without PixelsStep the frames touch: the second starts at x = 10 + 30 = 40.
    const std::vector<aRect> expected = { { 10, 20, 30, 40 }, { 40, 20, 30, 40 } };
    EXPECT_EQ(rects(*b), expected);
}

TEST_F(AnimManagerTest, GroupsKeepTheirOwnKeys)
{
    const std::string file = write(std::string(kWalk) + "[run]\nTextureName = strip\n"
                                                        "RectFirstSprite = 0 0 10 10\n"
                                                        "FramesCount = 3\n");
    m_anims.LoadFile(file, "g1");
    m_anims.LoadFile(file, "g2");
    EXPECT_TRUE(m_anims.Exists("walk", "g1"));
    EXPECT_TRUE(m_anims.Exists("walk", "g2"));
    EXPECT_NE(m_anims.GetAnim("walk", "g1"), m_anims.GetAnim("walk", "g2"));
    // Names and groups are matched without regard to case, so both spellings return the same
    // object.
    EXPECT_EQ(m_anims.GetAnim("WALK", "G1"), m_anims.GetAnim("walk", "g1"));
    EXPECT_EQ(m_anims.GetAnim("Run", "g2"), m_anims.GetAnim("run", "g2"));

    // Unloading removes the file's sections from the given group only; the g2 animations made from
    // the same file stay.
    m_anims.UnloadFile(file, "g1");
    EXPECT_FALSE(m_anims.Exists("walk", "g1"));
    EXPECT_FALSE(m_anims.Exists("run", "g1"));
    EXPECT_TRUE(m_anims.Exists("walk", "g2"));
    EXPECT_TRUE(m_anims.Exists("run", "g2"));
}

TEST_F(AnimManagerTest, LoadingTwiceLogsEverySection)
{
    const std::string file = write(std::string(kWalk) + "[run]\nTextureName = strip\n"
                                                        "RectFirstSprite = 0 0 10 10\n"
                                                        "FramesCount = 3\n");
    m_anims.LoadFile(file, "g1");
    aAnim* walk = m_anims.GetAnim("walk", "g1");
    // Moves the stored animation off frame 0, so that a second load replacing or resetting it
    // would show up in the checks below.
    walk->setFrame(3, 0);

    vexo_test::LogCapture log;
    m_anims.LoadFile(file, "g1");
    EXPECT_EQ(log.lines(),
        (std::vector<std::string> { "AnimManager. Animation with name \"walk:g1\" already exist!",
            "AnimManager. Animation with name \"run:g1\" already exist!" }));
    EXPECT_EQ(m_anims.GetAnim("walk", "g1"), walk);
    EXPECT_EQ(walk->getFrame(), 3);
    EXPECT_EQ(walk->getFrameCount(), 5);
}

TEST_F(AnimManagerTest, LookupFailuresAreLogged)
{
    vexo_test::LogCapture log;
    EXPECT_EQ(m_anims.GetAnim("ghost"), nullptr);
    EXPECT_EQ(m_anims.GetAnim("ghost", "g1"), nullptr);
    // Exists() reports a missing name without logging, which is why three failed lookups leave two
    // lines.
    EXPECT_FALSE(m_anims.Exists("ghost"));
    EXPECT_EQ(log.lines(),
        (std::vector<std::string> { "AnimManager. Cannot find animation: ghost",
            "AnimManager. Cannot find animation: ghost : g1" }));
}

TEST_F(AnimManagerTest, WithoutImageManagerNothingLoads)
{
    CAnimManager anims;
    vexo_test::LogCapture log;
    anims.LoadFile(write(kWalk), "g1");
    EXPECT_TRUE(log.contains("CAnimManager. Class Not Initialized!"));
    EXPECT_FALSE(anims.Exists("walk", "g1"));
}

TEST_F(AnimManagerTest, QueuedFilesLoadInOrderOnce)
{
    m_anims.AddFileToQueue(write(kWalk), "g1");
    m_anims.AddFileToQueue(write(kWalk), "g2");
    m_anims.LoadQueuedFiles();
    EXPECT_TRUE(m_anims.Exists("walk", "g1"));
    EXPECT_TRUE(m_anims.Exists("walk", "g2"));
    vexo_test::LogCapture log;
    // The first call emptied the queue. Loading the files again would log "already exist!" for
    // walk in both groups.
    m_anims.LoadQueuedFiles();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimManagerTest, MalformedSectionsAreSkipped)
{
    // Each row breaks one key of a section and names the message expected for it: a missing key,
    // an unknown image, an incomplete or zero-width rectangle, or a count that is zero, negative,
    // not a number or too large.
    const struct {
        const char* section;
        const char* logged;
    } cases[] = {
        { "RectFirstSprite = 0 0 10 10\nFramesCount = 2\n", "Cannot find key \"TextureName\"" },
        { "TextureName = nothing\nRectFirstSprite = 0 0 10 10\nFramesCount = 2\n",
            "aImageManager. Cannot find image: nothing : g1" },
        { "TextureName = strip\nFramesCount = 2\n", "Cannot find key \"RectFirstSprite\"" },
        { "TextureName = strip\nRectFirstSprite = 0 0 10 10\n", "Cannot find key \"FramesCount\"" },
        { "TextureName = strip\nRectFirstSprite = 0 0 0 10\nFramesCount = 2\n",
            "bad RectFirstSprite \"0 0 0 10\"" },
        { "TextureName = strip\nRectFirstSprite = 0 0\nFramesCount = 2\n",
            "bad RectFirstSprite \"0 0\"" },
        { "TextureName = strip\nRectFirstSprite = 0 0 10 10\nFramesCount = 0\n",
            "bad FramesCount \"0\"" },
        { "TextureName = strip\nRectFirstSprite = 0 0 10 10\nFramesCount = -3\n",
            "bad FramesCount \"-3\"" },
        { "TextureName = strip\nRectFirstSprite = 0 0 10 10\nFramesCount = many\n",
            "bad FramesCount \"many\"" },
        { "TextureName = strip\nRectFirstSprite = 0 0 10 10\nFramesCount = 70000\n",
            "bad FramesCount \"70000\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        vexo_test::LogCapture log;
        // The broken section comes first and a valid [walk] follows, so the checks show that
        // loading goes on past the error.
        m_anims.LoadFile(write(std::string("[bad]\n") + c.section + kWalk), "g1");
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_FALSE(m_anims.Exists("bad", "g1"));
        EXPECT_TRUE(m_anims.Exists("walk", "g1"));
        // Takes walk out again before the next row; one left over would satisfy the Exists check
        // even if loading had stopped at [bad].
        m_anims.UnloadFile(write(kWalk), "g1");
    }
}

TEST_F(AnimManagerTest, FrameTimeNotPositiveIsReportedAndStandsStill)
{
    vexo_test::LogCapture log;
    // The added line falls into [walk], the last section. A bad frame time is logged but does not
    // reject the animation, so GetAnim still finds it below.
    m_anims.LoadFile(write(std::string(kWalk) + "AnimSpeed = 0\n"), "g1");
    EXPECT_TRUE(log.contains("aAnim::setFrameTime: t>0 (gfx/a_anim.cpp, line "));
    aAnim copy = *m_anims.GetAnim("walk", "g1");
    copy.update(1.f);
    EXPECT_EQ(copy.getFrame(), 0);
}

TEST_F(AnimManagerTest, FramesBelowTheImageAreKept)
{
    vexo_test::LogCapture log;
    m_anims.LoadFile(write("[long]\nTextureName = strip\nRectFirstSprite = 0 0 100 50\n"
                           "FramesCount = 13\nPixelsStep = 2\n"),
        "g1");
    const aAnim* anim = m_anims.GetAnim("long", "g1");
    ASSERT_NE(anim, nullptr);
    // Rows start at y = 0, 52, 104, 156, 208, 260 and 312; the last two lie below the 256-pixel
    // image and still count.
    ASSERT_EQ(anim->getFrameCount(), 13);
    // With two frames per row, index 11 is row 5, column 1: x = 102 and y = 5 * 52 = 260. Index 12
    // opens row 6 at y = 312. The image height neither limits the count nor causes a message.
    EXPECT_EQ(anim->frames()[11].rect, aRect(102, 260, 100, 50));
    EXPECT_EQ(anim->frames().back().rect, aRect(0, 312, 100, 50));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
