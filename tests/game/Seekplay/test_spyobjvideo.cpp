/*
 * Checks CSpyObjVideo against a small Theora clip that is generated and written into a temporary
 * room folder for each test. Reset opens the clip, Update moves its time forward, and drawing the
 * object shows which frame is current, recognised by its grey level. Around that path the tests
 * cover pausing, size and hit area, refused file names, copies and the save payload.
 */
#include "Seekplay/SpyObjVideo.h"

#include "gfx/a_theoravideo.h"
#include "spyobj_media_fixture.h"
#include "support/theora_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Frame f of the test videos is flat grey with luma 40 + 80 f.
vexo_test::YuvSample greyFrame(int frame)
{
    // Gives luma 40, 120 and 200 for frames 0 to 2. Chroma 128 is neutral, so red, green and blue
    // come out equal.
    return { uint8_t(40 + 80 * frame), 128, 128 };
}

// A room folder whose "Video/clip.ogv" has three 16x16 frames at 4 frames a second (0.25 s each,
// exact in binary), looping when played by an object.
class SpyObjVideoTest : public vexo_test::SpyObjMediaTest {
protected:
    void SetUp() override
    {
        SpyObjMediaTest::SetUp();
        m_dir.write("room/Video/clip.ogv", clip());
        // Keeps the trailing slash, because the object appends "Video/" and the file name directly
        // to this folder.
        m_folder = m_dir.path() + "room/";
    }

    static std::string clip()
    {
        vexo_test::TheoraVideoDesc desc;
        desc.width = 16;
        desc.height = 16;
        desc.frames = 3;
        desc.fpsNumerator = 4;
        return vexo_test::makeTheoraVideo(desc, vexo_test::flatFill(greyFrame));
    }

    std::unique_ptr<CSpyObjVideo> video(const std::string& name, const std::string& keys = "")
    {
        return make<CSpyObjVideo>(name, "X = 4\nY = 4\n" + keys, m_folder);
    }

    // The frame whose grey the screen shows at (x, y), -1 for none.
    int frameShown(CSpyObject& object, int x = 10, int y = 10)
    {
        const uint32_t argb = at(draw(object), x, y);
        const int b = int(argb & 0xFF), g = int(argb >> 8 & 0xFF), r = int(argb >> 16 & 0xFF);
        // Decoding may shift the channels a little, so small differences are accepted. Frames lie
        // 80 levels apart, so the tolerance of 4 cannot match two of them, and a black background
        // gives -1.
        if (std::abs(b - g) > 3 || std::abs(g - r) > 3)
            return -1;
        for (int f = 0; f < 3; ++f)
            if (std::abs(b - (40 + 80 * f)) <= 4)
                return f;
        return -1;
    }

    std::string m_folder;
};

TEST_F(SpyObjVideoTest, EveryResetOpensTheRoomVideoFromItsFirstFrame)
{
    auto object = video("clip");
    EXPECT_EQ(object->GetVideoPath(), m_folder + "Video/clip.ogv");
    EXPECT_FALSE(object->IsAnimPlaying()) << "Init opens nothing";
    EXPECT_EQ(object->GetWidth(), 0.f);

    object->Reset();
    EXPECT_TRUE(object->IsAnimPlaying());
    // An Update of zero seconds brings up the first frame without moving time on. Each further
    // 0.25 is exactly one frame.
    object->Update(0.f);
    EXPECT_EQ(frameShown(*object), 0);
    object->Update(0.25f);
    EXPECT_EQ(frameShown(*object), 1);

    object->Reset();
    object->Update(0.f);
    EXPECT_EQ(frameShown(*object), 0);

    // It loops: after the last frame the first comes again.
    object->Update(0.25f);
    object->Update(0.25f);
    EXPECT_EQ(frameShown(*object), 2);
    object->Update(0.25f);
    EXPECT_EQ(frameShown(*object), 0);
    EXPECT_TRUE(object->IsAnimPlaying());
}

// Time passed while paused is dropped, not saved up: after resuming, one step of 0.25 leads to
// frame 1 rather than frame 2.
TEST_F(SpyObjVideoTest, PausedVideoKeepsItsFrame)
{
    auto object = video("clip");
    object->Reset();
    object->Update(0.f);
    object->PauseAnim(true);
    object->Update(0.25f);
    EXPECT_EQ(frameShown(*object), 0);
    object->PauseAnim(false);
    object->Update(0.25f);
    EXPECT_EQ(frameShown(*object), 1);
}

// The 16 x 16 clip at zoom 2 by 0.5 covers 32 x 8 pixels from (4, 4), so x 35 and y 11 are the
// last ones inside. Colour alpha 0x80 dims grey 40 to about 20 over black. The icon form ignores
// both and ends at pixel 19.
TEST_F(SpyObjVideoTest, SizeZoomColourAndIconForm)
{
    auto object = video("clip", "ZoomX = 2\nZoomY = 0.5\nColor = 80FFFFFF\nAlphaClick = 0\n");
    object->Reset();
    object->Update(0.f);
    EXPECT_EQ(object->GetWidth(), 32.f);
    EXPECT_EQ(object->GetHeight(), 8.f);

    const std::vector<uint32_t> pixels = draw(*object);
    EXPECT_NEAR(int(at(pixels, 35, 5) & 0xFF), 40 * 0x80 / 255, 2);
    EXPECT_EQ(at(pixels, 36, 5), 0xFF000000u);
    EXPECT_EQ(at(pixels, 5, 12), 0xFF000000u);

    // The icon form: white and unscaled.
    const std::vector<uint32_t> icon = draw(*object, true);
    EXPECT_NEAR(int(at(icon, 19, 19) & 0xFF), 40, 4);
    EXPECT_EQ(at(icon, 20, 5), 0xFF000000u);
    EXPECT_FALSE(object->HasIcon());

    // The rectangle test of every plain object.
    EXPECT_TRUE(object->HitTest(4, 4));
    EXPECT_TRUE(object->HitTest(35, 11));
    EXPECT_FALSE(object->HitTest(36, 4));
    EXPECT_FALSE(object->HitTest(4, 12));
}

TEST_F(SpyObjVideoTest, MissingFilesAndNamesThatLeaveTheFolderShowNothing)
{
    vexo_test::LogCapture log;
    auto missing = video("nothing");
    missing->Reset();
    EXPECT_FALSE(missing->IsAnimPlaying());
    missing->Update(0.25f);
    draw(*missing);

    // "Video/../clip" would reach a file beside the folder.
    m_dir.write("room/clip.ogv", clip());
    auto escape = video("../clip");
    escape->Reset();
    EXPECT_FALSE(escape->IsAnimPlaying());
    EXPECT_TRUE(log.contains("CSpyObjVideo::PlayAnim(). Bad video name: ../clip"));
    auto backslash = video("a\\clip");
    backslash->Reset();
    EXPECT_FALSE(backslash->IsAnimPlaying());
}

// A copy gets a player of its own that is idle even though the source is playing, and its path
// lacks the room folder. The payload is just the base record, so no playback position is saved.
TEST_F(SpyObjVideoTest, CopiesGetAnIdlePlayerAndNoRoomFolder)
{
    auto object = video("clip");
    object->Reset();
    CSpyObjVideo copy;
    copy.CopyFrom(*object);
    ASSERT_NE(copy.GetPlayer(), nullptr);
    EXPECT_NE(copy.GetPlayer(), object->GetPlayer());
    EXPECT_FALSE(copy.IsAnimPlaying());
    EXPECT_EQ(copy.GetVideoPath(), "Video/clip.ogv");

    // An object never initialised has no player, and PlayAnim does nothing.
    CSpyObjVideo bare;
    EXPECT_EQ(bare.GetPlayer(), nullptr);
    bare.PlayAnim();
    EXPECT_FALSE(bare.IsAnimPlaying());

    EXPECT_EQ(payload(*object).size(), CSpyObject::kPayloadSize);
    EXPECT_EQ(skipped(*object, payload(*object)), long(CSpyObject::kPayloadSize));
}

} // namespace
