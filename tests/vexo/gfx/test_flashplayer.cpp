/*
 * Drives aFlashPlayer with a scripted control that writes down the commands it gets and supplies
 * the pictures, while an upload recorder keeps the resulting textures and quads. The tests follow
 * a movie from loading, through nested pauses, to frames copied into a texture and drawn. Each
 * player asks the control factory for its control when it is made, so a test can set up a script
 * before calling load. The factory and the list of living players are shared by the whole process,
 * which is why the fixture puts the factory back after each test.
 */
#include "gfx/a_flashplayer.h"

#include "flash_double.h"
#include "image_test_support.h"
#include "kernel/a_fileserver.h"
#include "platform/folders.h"
#include "platform/image_codec.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Script = vexo_test::FlashScript;
using ScriptedControl = vexo_test::ScriptedFlashControl;

// An application and a graphics server drawing through the upload recorder; every player made
// in a test gets a scripted control, whose script is in scripts[] in the order of making.
class FlashPlayerTest : public vexo_test::ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        platform::flash::setControlFactory([this] {
            // The script is stored before its control is built, and both share it. A test can
            // therefore still read the calls of a player that has ended.
            scripts.push_back(std::make_shared<Script>());
            return std::make_unique<ScriptedControl>(scripts.back());
        });
        moviePath = dir.write("movie.swf", "a movie");
    }
    void TearDown() override
    {
        // The factory holds a pointer to this fixture, so it has to be cleared before the fixture
        // ends; a player made later would otherwise call through a dangling pointer.
        platform::flash::setControlFactory({});
        ImageTest::TearDown();
    }

    // The texture's pixels as the recorder holds them.
    const vexo_test::UploadRecorder::Texture& onlyTexture()
    {
        EXPECT_EQ(recorder().textures.size(), 1u);
        return recorder().textures.begin()->second;
    }

    // Draws in plain white with no scale, turn or centre. The size only picks the source
    // rectangle; the movie and its texture keep the size set by load or setSize.
    void drawAt(aFlashPlayer& player, int32_t width, int32_t height)
    {
        player.draw(0.f, 0.f, aRect(0, 0, uint16_t(width), uint16_t(height)), 0xFFFFFFFF, nullptr,
            0.f, nullptr);
    }

    vexo_test::TempDir dir;
    std::string moviePath;
    std::vector<std::shared_ptr<Script>> scripts;
};

// --- Loading -----------------------------------------------------------------------------------

TEST_F(FlashPlayerTest, LoadStopsAtFrameZeroAndSizesTheMovie)
{
    aFlashPlayer player;
    ASSERT_TRUE(player.load(moviePath, 8, 4));
    // The order matters: the movie is held at frame 0 before it is given its size, and no "play"
    // is sent.
    EXPECT_EQ(scripts[0]->calls,
        (std::vector<std::string> { "load " + moviePath, "goto 0", "rect 8x4" }));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getTotalFrames(), 10);
    EXPECT_EQ(player.getTextureWidth(), 8);
    EXPECT_EQ(player.getTextureHeight(), 4);
    EXPECT_TRUE(player.is32Bit());
}

TEST_F(FlashPlayerTest, LoadFailsWhenTheMovieCannotBeHadOrPlayed)
{
    vexo_test::LogCapture log;
    aFlashPlayer missing;
    EXPECT_FALSE(missing.load(dir.file("none.swf"), 8, 4));
    // The file is looked for before the control is asked, so the control hears nothing.
    EXPECT_TRUE(scripts[0]->calls.empty());

    aFlashPlayer declined;
    scripts[1]->accepts = false;
    // The control's notes are passed on to the log with the player's name in front, which tells
    // the user why the movie was declined.
    scripts[1]->notes = { "no player here" };
    EXPECT_FALSE(declined.load(moviePath, 8, 4));
    EXPECT_TRUE(log.contains("aFlashPlayer. no player here"));

    aFlashPlayer empty;
    // The control takes this movie, but one without frames counts as a failure: loading stops
    // before "goto" and "rect", and no texture is made.
    scripts[2]->totalFrames = 0;
    EXPECT_FALSE(empty.load(moviePath, 8, 4));
    EXPECT_EQ(scripts[2]->calls, std::vector<std::string> { "load " + moviePath });
    EXPECT_EQ(empty.getTextureWidth(), 0);
}

TEST_F(FlashPlayerTest, MovieInsideAnArchiveIsCopiedOut)
{
    dir.write("game/Flash.zip", vexo_test::ZipWriter().add("intro.swf", "packed movie").bytes());
    aFileServer files(dir.path() + "game");
    aFlashPlayer player;
    // The folder part of the path, Flash, is found as the archive Flash.zip in the server's home
    // directory.
    ASSERT_TRUE(player.load("home:Flash/intro.swf", 8, 4));
    // Drops the five characters of "load " to leave the path. The control opens movies by file
    // path, so a packed one must first become a real file, here under the private temporary
    // folder.
    const std::string loaded = scripts[0]->calls[0].substr(5);
    EXPECT_EQ(loaded.rfind(platform::folders::privateTemp(), 0), 0u) << loaded;
    EXPECT_EQ(vexo_test::readFile(loaded), "packed movie");
}

TEST_F(FlashPlayerTest, ThisSystemDeclinesValidMoviesAndSaysSoOnce)
{
    // Takes the scripted control away so that the platform's own answer is tested. The note is
    // given once per process, so its flag is reset in case an earlier test has already used it up.
    platform::flash::setControlFactory({});
    platform::flash::resetUnavailableNoteForTesting();
    // 550 x 400 pixels, 24 frames per second, 100 frames.
    const std::string header("FWS\x0A\xE8\x03\x00\x00\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00\x00\x18\x64\x00", 21);
    // The length 21 was passed for the header because it contains zero bytes, which would cut a
    // plain string short. The padding gives the file some content after the header.
    const std::string path = dir.write("real.swf", header + std::string(40, '\0'));
    vexo_test::LogCapture log;
    aFlashPlayer first;
    aFlashPlayer second;
    EXPECT_FALSE(first.load(path, 550, 400));
    EXPECT_FALSE(second.load(path, 550, 400));
    EXPECT_EQ(log.count(std::string("aFlashPlayer. ") + platform::flash::kUnavailableNote), 1u);
    EXPECT_FALSE(log.contains("damaged movie header"));
    EXPECT_EQ(first.getCurrentFrame(), -1);
}

TEST_F(FlashPlayerTest, WithoutAControlNothingPlays)
{
    // A factory may return null. The player must then answer with its idle values, -1 for the
    // current frame and 0 for the total, and take every call below without effect.
    platform::flash::setControlFactory([] { return std::unique_ptr<platform::flash::Control>(); });
    aFlashPlayer player;
    EXPECT_FALSE(player.load(moviePath, 8, 4));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.getCurrentFrame(), -1);
    EXPECT_EQ(player.getTotalFrames(), 0);
    player.play();
    player.setPause(true);
    player.playFrom(3);
    drawAt(player, 8, 4);
    EXPECT_TRUE(recorder().quads.empty());
}

// Uses no fixture, since the servers have to be absent. The first player meets no application; the
// second meets an application but no graphics server.
TEST(FlashPlayerSetup, MissingApplicationOrGraphicsServerIsLogged)
{
    vexo_test::LogCapture log;
    {
        aFlashPlayer player;
    }
    EXPECT_TRUE(log.contains("aFlashPlayer. Error, aApplication object not created!"));
    aApplication app;
    {
        aFlashPlayer player;
    }
    EXPECT_TRUE(log.contains("aFlashPlayer. Error, aGraphServer object not created!"));
}

// --- Playback and pauses -----------------------------------------------------------------------

TEST_F(FlashPlayerTest, PausesNestAndPlayLiftsThemAll)
{
    aFlashPlayer player;
    ASSERT_TRUE(player.load(moviePath, 8, 4));
    std::vector<std::string>& calls = scripts[0]->calls;
    // Forgets the commands sent by load, so the lists below hold playback commands alone.
    calls.clear();

    player.play();
    // Pauses are counted: 1, 2, then back to 1. Only the step from 0 to 1 sends "stop", and only
    // the return to 0 sends "play".
    player.setPause(true);
    player.setPause(true);
    player.setPause(false);
    EXPECT_EQ(calls, (std::vector<std::string> { "play", "stop" }));
    EXPECT_FALSE(player.isPlaying());
    player.setPause(false);
    EXPECT_TRUE(player.isPlaying());
    // The counter must not drop below zero, or the next pause would merely bring it back to 0 and
    // fail to stop the movie.
    player.setPause(false); // nothing left to lift
    EXPECT_EQ(calls, (std::vector<std::string> { "play", "stop", "play" }));

    calls.clear();
    player.setPause(true);
    player.setPause(true);
    // Sends "play" and sets the counter from 2 straight to 0, so the pause two lines down is a
    // first one again and sends "stop".
    player.play();
    player.setPause(false); // the counter was cleared: no resume
    player.setPause(true);
    EXPECT_EQ(calls, (std::vector<std::string> { "stop", "play", "stop" }));

    calls.clear();
    player.setLoop(true);
    // Jumps before playing, so the movie does not run on from the old frame first.
    player.playFrom(7);
    EXPECT_EQ(calls, (std::vector<std::string> { "loop on", "goto 7", "play" }));
    EXPECT_EQ(player.getCurrentFrame(), 7);
}

TEST_F(FlashPlayerTest, PauseAllReachesEveryLivingPlayer)
{
    aFlashPlayer a;
    aFlashPlayer b;
    // Kept as a number: a pointer to the ended player may not be used, only compared.
    std::uintptr_t goneAddress = 0;
    {
        aFlashPlayer gone;
        goneAddress = reinterpret_cast<std::uintptr_t>(&gone);
        EXPECT_EQ(aFlashPlayer::players().size(), 3u);
    }
    // The destructor takes the player off the shared list, so pauseAll cannot reach one that has
    // ended.
    EXPECT_EQ(aFlashPlayer::players().size(), 2u);
    for (const aFlashPlayer* player : aFlashPlayer::players())
        EXPECT_NE(reinterpret_cast<std::uintptr_t>(player), goneAddress);

    aFlashPlayer::pauseAll(true);
    EXPECT_EQ(scripts[0]->calls, std::vector<std::string> { "stop" });
    EXPECT_EQ(scripts[1]->calls, std::vector<std::string> { "stop" });
    // The script outlives its player, so it can still show that no command came after the player's
    // end.
    EXPECT_TRUE(scripts[2]->calls.empty());
    // Lifts one pause from each player. "play" is sent even though neither was started by hand,
    // because it follows from the counter returning to 0.
    aFlashPlayer::pauseAll(false);
    EXPECT_EQ(scripts[1]->calls, (std::vector<std::string> { "stop", "play" }));
}

TEST_F(FlashPlayerTest, ApplicationPauseHoldsPlayersUntilResumed)
{
    aFlashPlayer player;
    player.play();
    player.setPause(true); // the owner's own pause
    // The application's pause goes onto the same counter as the owner's: 1 becomes 2 and then 1
    // again, so the movie stays stopped until the owner lifts its own pause.
    m_app->SetPaused(true);
    m_app->SetPaused(false);
    EXPECT_FALSE(player.isPlaying());
    player.setPause(false);
    EXPECT_TRUE(player.isPlaying());
    m_app->SetPaused(true);
    EXPECT_FALSE(player.isPlaying());
    m_app->SetPaused(false);
    EXPECT_TRUE(player.isPlaying());
}

// --- Frames into the texture -------------------------------------------------------------------

TEST_F(FlashPlayerTest, TextureIsRefreshedOnlyWhenTheFrameChanges)
{
    aFlashPlayer player;
    ASSERT_TRUE(player.load(moviePath, 4, 3));
    Script& script = *scripts[0];
    // Top row red, the rest blue: the buffer's rows run bottom-up, the texture's top-down.
    script.picture = [](int32_t, int32_t y) { return y == 0 ? 0xFFFF0000u : 0xFF0000FFu; };
    drawAt(player, 4, 3);
    // The frame number is still 0, so the texture is drawn again without asking the control for a
    // new picture.
    drawAt(player, 4, 3);
    EXPECT_EQ(script.renders, 1);
    EXPECT_EQ(onlyTexture().pixels[0], 0xFFFF0000u);
    EXPECT_EQ(onlyTexture().pixels[3], 0xFFFF0000u);
    // The texture is 4 wide, so pixels 0 to 3 are the top row, 4 starts the second and 11 is the
    // last of the third. A copy without the flip would put red at 8 to 11.
    EXPECT_EQ(onlyTexture().pixels[4], 0xFF0000FFu);
    EXPECT_EQ(onlyTexture().pixels[11], 0xFF0000FFu);

    // Only a new frame number triggers a refresh. A changed picture under the same number goes
    // unnoticed until currentFrame moves to 1.
    script.picture = [](int32_t, int32_t) { return 0xFF00FF00u; };
    drawAt(player, 4, 3);
    EXPECT_EQ(script.renders, 1);
    EXPECT_EQ(onlyTexture().pixels[0], 0xFFFF0000u); // the old frame stays
    script.currentFrame = 1;
    drawAt(player, 4, 3);
    EXPECT_EQ(script.renders, 2);
    EXPECT_EQ(onlyTexture().pixels[0], 0xFF00FF00u);
    // All four draws made a quad, though only two of them rendered.
    EXPECT_EQ(recorder().quads.size(), 4u);
}

TEST_F(FlashPlayerTest, TwoPlayersAtTheSameFrameBothRefresh)
{
    aFlashPlayer first;
    aFlashPlayer second;
    ASSERT_TRUE(first.load(moviePath, 2, 2));
    ASSERT_TRUE(second.load(moviePath, 2, 2));
    scripts[0]->picture = [](int32_t, int32_t) { return 0xFFFF0000u; };
    scripts[1]->picture = [](int32_t, int32_t) { return 0xFF00FF00u; };
    // Both players show the same number in turn, so each must remember its own last frame. With
    // one memory for both, the second would take frame 3 as already painted and skip it.
    for (int frame : { 3, 4 }) {
        scripts[0]->currentFrame = frame;
        scripts[1]->currentFrame = frame;
        drawAt(first, 2, 2);
        drawAt(second, 2, 2);
    }
    EXPECT_EQ(scripts[0]->renders, 2);
    EXPECT_EQ(scripts[1]->renders, 2);
    ASSERT_EQ(recorder().quads.size(), 4u);
    EXPECT_EQ(recorder().textures.at(recorder().quads[0].texture).pixels[0], 0xFFFF0000u);
    EXPECT_EQ(recorder().textures.at(recorder().quads[1].texture).pixels[0], 0xFF00FF00u);
}

TEST_F(FlashPlayerTest, TextureGrowsWithTheMovieAndIsKeptWhenStrictlyLarger)
{
    aFlashPlayer player;
    ASSERT_TRUE(player.load(moviePath, 8, 4));
    Script& script = *scripts[0];
    const platform::TextureId firstTexture = recorder().textures.begin()->first;

    // Each step starts from the texture the step before it left. It is kept when both its sides
    // exceed the new size; 15 x 8 fits within 16 x 8, but the equal height forces a new one.
    const struct {
        int32_t width, height;
        bool kept;
        int32_t textureWidth, textureHeight;
    } steps[] = {
        { 16, 8, false, 16, 8 }, // grows
        { 4, 2, true, 16, 8 },   // smaller both ways: kept
        { 15, 8, false, 15, 8 }, // as tall as the texture: not strictly larger
        { 15, 9, false, 15, 9 }, // taller only
    };
    platform::TextureId current = firstTexture;
    for (const auto& s : steps) {
        player.setSize(s.width, s.height);
        // One texture in the recorder means the old one was released when its successor was made;
        // the id then tells whether it was replaced.
        ASSERT_EQ(recorder().textures.size(), 1u) << s.width << "x" << s.height;
        const platform::TextureId now = recorder().textures.begin()->first;
        EXPECT_EQ(now == current, s.kept) << s.width << "x" << s.height;
        EXPECT_EQ(player.getTextureWidth(), s.textureWidth);
        EXPECT_EQ(player.getTextureHeight(), s.textureHeight);
        current = now;
    }

    // Inside a kept texture the movie takes the top-left part; the rest keeps what it had.
    player.setSize(15, 9);
    script.picture = [](int32_t, int32_t) { return 0xFF0000FFu; };
    drawAt(player, 15, 9);
    player.setSize(4, 2);
    script.picture = [](int32_t, int32_t) { return 0xFFFF0000u; };
    recorder().quads.clear();
    drawAt(player, 4, 2); // the same frame number: new buffers are painted afresh
    EXPECT_EQ(script.renders, 2);
    const auto& texture = onlyTexture();
    EXPECT_EQ(texture.pixels[0], 0xFFFF0000u);
    // Rows are 15 apart, the texture's width, not the movie's 4. Index 18 is the last movie pixel
    // of the second row, while 4 lies just right of the movie and 30 just below it.
    EXPECT_EQ(texture.pixels[15 + 3], 0xFFFF0000u);
    EXPECT_EQ(texture.pixels[4], 0xFF0000FFu);
    EXPECT_EQ(texture.pixels[2 * 15], 0xFF0000FFu);
    ASSERT_EQ(recorder().quads.size(), 1u);
    // Texture coordinates are divided by the texture's 15 x 9, so the 4 x 2 movie reaches only to
    // 4/15 and 2/9 and the stale part stays out of the quad.
    EXPECT_NEAR(recorder().quads[0].corners[2].u, 4.f / 15.f, 1e-5f);
    EXPECT_NEAR(recorder().quads[0].corners[2].v, 2.f / 9.f, 1e-5f);
}

TEST_F(FlashPlayerTest, BadSizesLeaveNoBuffers)
{
    vexo_test::LogCapture log;
    aFlashPlayer player;
    // A bad size does not fail the load: the movie itself is playable, and a later setSize can
    // still give it buffers.
    ASSERT_TRUE(player.load(moviePath, 0, 4));
    EXPECT_TRUE(log.contains("Flashplayer:Failed create bitmap buffer 0x4"));
    EXPECT_TRUE(log.contains("Flashplayer:Failed create empty texture 0x4"));
    player.setSize(-3, 100000);
    EXPECT_TRUE(log.contains("Flashplayer:Failed create bitmap buffer -3x100000"));
    EXPECT_EQ(player.getTextureWidth(), 0);
    // Without buffers the draw ends early: the control is not asked for a picture and no quad is
    // made.
    drawAt(player, 4, 4);
    EXPECT_EQ(scripts[0]->renders, 0);
    EXPECT_TRUE(recorder().quads.empty());
    EXPECT_TRUE(recorder().textures.empty());

    // A bad size after a good one: the texture, though larger, goes with the frame buffer, so
    // the old picture is not drawn on.
    player.setSize(16, 8);
    drawAt(player, 16, 8);
    ASSERT_EQ(recorder().textures.size(), 1u);
    ASSERT_EQ(recorder().quads.size(), 1u);
    player.setSize(0, 0);
    EXPECT_TRUE(log.contains("Flashplayer:Failed create empty texture 0x0"));
    EXPECT_EQ(player.getTextureWidth(), 0);
    recorder().quads.clear();
    drawAt(player, 4, 4);
    EXPECT_TRUE(recorder().quads.empty());
    EXPECT_TRUE(recorder().textures.empty());
}

TEST_F(FlashPlayerTest, SixteenBitFramesAreWidenedAndOpaque)
{
    // The server is replaced by a 16-bit one before the player is made, so the player takes up
    // that depth.
    makeServer(false);
    aFlashPlayer player;
    ASSERT_TRUE(player.load(moviePath, 2, 2));
    EXPECT_FALSE(player.is32Bit());
    scripts[0]->picture = [](int32_t x, int32_t y) {
        // Each colour part is a multiple of 8, so it survives the cut to 16 bits exactly: F8 comes
        // back as F8. The second colour has alpha 0 and must come back as FF, since these frames
        // carry no transparency.
        return x == 0 && y == 0 ? 0xFFF80000u : 0x00081018u;
    };
    drawAt(player, 2, 2);
    const auto& texture = onlyTexture();
    EXPECT_EQ(texture.pixels[0], 0xFFF80000u);
    EXPECT_EQ(texture.pixels[3], 0xFF081018u);
}

// --- Drawing -----------------------------------------------------------------------------------

TEST_F(FlashPlayerTest, DrawModulatesTheColourAndPlacesTheSource)
{
    aFlashPlayer player;
    ASSERT_TRUE(player.load(moviePath, 8, 4));
    // The fractions become bytes by cutting off: 0.5 gives 127 and 0.25 gives 63, the factors used
    // in the sum below.
    server().setColor(1.f, 0.5f, 1.f, 0.25f);
    const float scale[2] = { 2.f, 3.f };
    // The 4 x 2 source scaled by 2 and 3 covers 8 x 6 on the screen, from (10, 20) to (18, 26). In
    // the 8 x 4 texture it starts at u = 2/8 and ends at v = (1 + 2)/4.
    player.draw(10.f, 20.f, aRect(2, 1, 4, 2), 0xFFFFFF80, scale, 0.f, nullptr);
    ASSERT_EQ(recorder().quads.size(), 1u);
    const auto& q = recorder().quads[0];
    // alpha 255 x 63 / 255, red 255, green 255 x 127 / 255, blue 0x80 x 255 / 255
    EXPECT_EQ(q.corners[0].argb, 0x3FFF7F80u);
    EXPECT_NEAR(q.corners[0].x, 10.f, 1e-4f);
    EXPECT_NEAR(q.corners[2].x, 18.f, 1e-4f);
    EXPECT_NEAR(q.corners[2].y, 26.f, 1e-4f);
    EXPECT_NEAR(q.corners[0].u, 2.f / 8.f, 1e-5f);
    EXPECT_NEAR(q.corners[2].v, 3.f / 4.f, 1e-5f);

    // A quarter turn (counter-clockwise on the screen) about a centre given in source pixels,
    // which scales with the picture: the top edge, 8 long, runs upwards from it.
    recorder().quads.clear();
    const float center[2] = { 0.f, 0.f };
    // The centre is the picture's top-left corner, which stays at (10, 20). The top-right corner,
    // at (18, 20) before the turn, swings up to (10, 12).
    player.draw(10.f, 20.f, aRect(0, 0, 4, 2), 0xFFFFFFFF, scale, float(M_PI / 2), center);
    ASSERT_EQ(recorder().quads.size(), 1u);
    EXPECT_NEAR(recorder().quads[0].corners[1].x, 10.f, 1e-4f);
    EXPECT_NEAR(recorder().quads[0].corners[1].y, 12.f, 1e-4f);
}

} // namespace
