/*
 * Exercises the graphics server through its public calls, with a recorder that shows what reached
 * the renderer and which pixels came out. Many tests turn on what a scene resets: beginScene puts
 * colour modulation, blending and filter back to their defaults and clears the frame, and endScene
 * presents and restores the full clip rectangle. Drawing state is therefore set inside a scene,
 * while background and clip rectangle may be set before it and still hold. The rest covers window
 * placement, fps text, screenshots, debug fonts, display modes and the reloading of images.
 */
#include "gfx/a_graphserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gfx/a_gdi.h"
#include "gfx/a_image.h"
#include "kernel/a_application.h"
#include "platform/image_codec.h"
#include "support/test_support.h"
#include "vexo/gfx/graphserver_fixture.h"

namespace {

using vexo_test::GraphServerTest;
using vexo_test::LogCapture;

TEST(GraphServer, LifetimeWithoutApplicationLogsAndAveragesOverOne)
{
    // Declared outside the inner block, since the line with the average fps is logged when the
    // server is destroyed.
    LogCapture log;
    {
        // No application exists here. The constructor logs that and carries on: it still describes
        // the adapter and makes the Arial system font.
        aGraphServer server(32, 24, false, true, nullptr, 0, true, false);
        EXPECT_TRUE(log.contains("aGraphServer. Error, aApplication object not created!"));
        EXPECT_TRUE(log.contains("Adapter: "));
        EXPECT_TRUE(log.contains("Driver:  "));
        EXPECT_TRUE(log.contains("aGraphServer. Detected  windowed  mode: "));
        EXPECT_TRUE(log.contains("aGraphServer. Selected fullscreen 32 bit mode: "));
        EXPECT_TRUE(log.contains("----------------- Adapter capabilities --------------------------"));
        EXPECT_TRUE(log.contains("     Presentation intervals: "));
        EXPECT_TRUE(log.contains("           Max texture size: "));
        ASSERT_NE(server.getSystemFont(), nullptr);
        EXPECT_EQ(server.getSystemFont()->desc().face, "Arial");
    }
    // No fps value was ever computed: the average divides by 1, not by 0.
    EXPECT_TRUE(log.contains("aGraphServer. Average fps  0.0"));
}

TEST_F(GraphServerTest, RegistersInTheApplicationUntilDestroyed)
{
    EXPECT_EQ(m_app->GetGraphServer(), &server());
    EXPECT_NE(server().getWindow(), nullptr);
    EXPECT_EQ(server().getBackBufferWidth(), kWidth);
    EXPECT_EQ(server().getBackBufferHeight(), kHeight);
    // Destroying the server must also clear the application's pointer, or GetGraphServer would
    // return a dead object.
    m_server.reset();
    EXPECT_EQ(m_app->GetGraphServer(), nullptr);
}

TEST_F(GraphServerTest, ScenesOutOfOrderAreLoggedAndIgnored)
{
    LogCapture log;
    server().endScene();
    EXPECT_EQ(log.count("aGraphServer::endScene() - scene not started"), 1u);

    // The refused second beginScene leaves the first scene open, so one endScene closes it. The
    // final count is still 1, which shows that the two later endScene calls were in order.
    ASSERT_TRUE(server().beginScene());
    EXPECT_FALSE(server().beginScene());
    EXPECT_EQ(log.count("aGraphServer::beginScene() - previous scene not finished"), 1u);
    EXPECT_TRUE(server().isSceneStarted());
    server().endScene();
    EXPECT_FALSE(server().isSceneStarted());
    EXPECT_TRUE(server().beginScene());
    server().endScene();
    EXPECT_EQ(log.count("scene not started"), 1u);
}

TEST_F(GraphServerTest, BackgroundColourClearsEveryScene)
{
    server().setBackgroundColor(0xFF336699);
    ASSERT_TRUE(server().beginScene());
    EXPECT_EQ(pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), 0xFF336699u);
    server().endScene();

    // 0 means no clearing: last frame's pixels stay.
    recorder().clear(0xFF102030);
    // The colour just put into the buffer stands for the last frame; if 0 were treated as a clear
    // colour, it would be wiped out.
    server().setBackgroundColor(0);
    ASSERT_TRUE(server().beginScene());
    EXPECT_EQ(pixel(5, 5), 0xFF102030u);
    server().endScene();
}

TEST_F(GraphServerTest, ColourModulationIsStoredAsBytesAndResetBySceneBounds)
{
    // Components are multiplied by 255 and cut, not rounded: 0.5 gives 127, 0.25 gives 63 (from
    // 63.75) and 0.999 gives 254 (from 254.745). The arguments come as red, green, blue, alpha,
    // but the packed word is alpha, red, green, blue: FE FF 7F 3F.
    server().setColor(1.f, 0.5f, 0.25f, 0.999f);
    EXPECT_EQ(server().getColorRed(), 255);
    EXPECT_EQ(server().getColorGreen(), 127);
    EXPECT_EQ(server().getColorBlue(), 63);
    EXPECT_EQ(server().getColorAlpha(), 254);
    EXPECT_EQ(server().getColorModulation(), 0xFEFF7F3Fu);

    // Out of range is cut so that no component spills into its neighbour.
    server().setColor(-1.f, 2.f, 0.f, 1.f);
    EXPECT_EQ(server().getColorModulation(), 0xFF00FF00u);

    ASSERT_TRUE(server().beginScene());
    EXPECT_EQ(server().getColorModulation(), 0xFFFFFFFFu);
    // Set inside the scene to show that endScene resets the colour too, and not just beginScene.
    server().setColor(0.f, 0.f, 0.f, 0.f);
    server().endScene();
    EXPECT_EQ(server().getColorModulation(), 0xFFFFFFFFu);
}

TEST_F(GraphServerTest, BlendWordReachesTheRendererOnlyWhenChanged)
{
    ASSERT_TRUE(server().beginScene());
    EXPECT_EQ(server().getBlendMode(), 0u);
    recorder().clear(0xFF000000);
    recorder().blendWords.clear();

    server().setBlendMode(0x201);
    EXPECT_EQ(recorder().blendWords, std::vector<uint32_t>{0x201});
    server().setBlendMode(0x201);
    EXPECT_EQ(recorder().blendWords.size(), 1u) << "an unchanged word must send nothing";

    // White texels minus the colour, added onto black.
    const platform::QuadVertex quad[4] = {{0, 0, 0, 0, 0xFF404040}, {8, 0, 1, 0, 0xFF404040},
        {8, 8, 1, 1, 0xFF404040}, {0, 8, 0, 1, 0xFF404040}};
    recorder().drawQuad(0, quad);
    // FF - 40 = BF in red, green and blue, and adding that to black leaves BF.
    EXPECT_EQ(pixel(2, 2), 0xFFBFBFBFu);

    // Colour operation 5 has no meaning: the subtraction stays, the word is stored whole.
    server().setBlendMode(0x501);
    EXPECT_EQ(server().getBlendMode(), 0x501u);
    const platform::QuadVertex quad2[4] = {{10, 0, 0, 0, 0xFF404040}, {18, 0, 1, 0, 0xFF404040},
        {18, 8, 1, 1, 0xFF404040}, {10, 8, 0, 1, 0xFF404040}};
    // Drawn from x 10 on, clear of the first quad, so that it is again added onto black.
    recorder().drawQuad(0, quad2);
    EXPECT_EQ(pixel(12, 2), 0xFFBFBFBFu);
    server().endScene();

    // The next scene starts from normal modulated blending, sent to the renderer.
    recorder().blendWords.clear();
    // The word was last set to 0x501, so 0 has to be sent. If just the cached value were reset,
    // the list would stay empty and the renderer would go on subtracting.
    ASSERT_TRUE(server().beginScene());
    EXPECT_EQ(recorder().blendWords, std::vector<uint32_t>{0});
    EXPECT_EQ(server().getBlendMode(), 0u);
    server().endScene();
}

TEST_F(GraphServerTest, TextureFilterIsCachedAndLinearEveryScene)
{
    ASSERT_TRUE(server().beginScene());
    EXPECT_TRUE(server().getTextureFilter());
    recorder().filters.clear();
    // beginScene has already set true, so this call sends nothing. The next scene does send true,
    // because false was set in between.
    server().setTextureFilter(true);
    EXPECT_TRUE(recorder().filters.empty());
    server().setTextureFilter(false);
    EXPECT_EQ(recorder().filters, std::vector<bool>{false});
    server().endScene();
    recorder().filters.clear();
    ASSERT_TRUE(server().beginScene());
    EXPECT_EQ(recorder().filters, std::vector<bool>{true});
    server().endScene();
}

TEST_F(GraphServerTest, ClipRectangleLimitsDrawingAndIsKeptAcrossSceneStart)
{
    server().setClipRect(aRect(10, 12, 5, 4));
    ASSERT_TRUE(server().beginScene());
    // The background clears the whole buffer, yet the caller's rectangle holds afterwards.
    EXPECT_EQ(server().getClipRect(), aRect(10, 12, 5, 4));
    aGDI gdi;
    gdi.color = 0xFFFF0000;
    // Asks for the whole buffer, but just x 10 to 14 and y 12 to 15 may turn red; the rest keeps
    // the black of the clear.
    gdi.drawRect(0, 0, kWidth, kHeight, true);
    const std::vector<uint32_t> pixels = frame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 12 && y < 16;
            ASSERT_EQ(pixels[size_t(y) * kWidth + x], inside ? 0xFFFF0000u : 0xFF000000u)
                << x << ", " << y;
        }
    server().endScene();
    // The caller's rectangle ends with the scene, so a clip has to be set again for the next one.
    EXPECT_EQ(server().getClipRect(), aRect(0, 0, kWidth, kHeight));
}

TEST(GraphServer, WindowPlacementFitsTheWorkArea)
{
    const aWindowFrame frame{3, 22, 3, 3}; // 6 wide, 25 high in all
    const struct {
        platform::DesktopRect workArea;
        uint16_t clientWidth, clientHeight;
        int32_t left, top, right, bottom;
    } cases[] = {
        // Room to spare: full size, centred.
        {{0, 0, 1920, 1080}, 1024, 768, 445, 143, 445 + 1030 - 1, 143 + 793 - 1},
        // Exactly the client plus the frame.
        {{0, 0, 1030, 793}, 1024, 768, 0, 0, 1029, 792},
        // One pixel short in height: scaled by 767 / 768 with the aspect kept.
        {{0, 0, 1030, 792}, 1022, 767, 1, 0, 1028, 791},
        // A short work area away from the origin: the height decides.
        {{100, 40, 1280, 720}, 926, 695, 100 + 174, 40, 100 + 174 + 932 - 1, 40 + 720 - 1},
        // Unknown desktop: keep the size.
        {{0, 0, 0, 0}, 1024, 768, -515, -396, 514, 396},
    };
    // The outer window is the client size plus 6 and 25, centred in the work area, with right and
    // bottom inclusive. In the first case left is (1920 - 1030) / 2 = 445 and top (1080 - 793) / 2
    // = 143. In the fourth the client height is 720 - 25 = 695, the width 1024 x 695 / 768 = 926
    // after cutting, and left 100 + (1280 - 932) / 2 = 274. For the unknown desktop the window is
    // centred on the origin, and -793 / 2 is cut toward zero to -396.
    for (const auto& c : cases) {
        const aWindowPlacement p = aGraphServer::calcWindowRect(1024, 768, c.workArea, frame);
        const std::string where = std::to_string(c.workArea.width) + "x"
            + std::to_string(c.workArea.height);
        EXPECT_EQ(p.clientWidth, c.clientWidth) << where;
        EXPECT_EQ(p.clientHeight, c.clientHeight) << where;
        EXPECT_EQ(p.left, c.left) << where;
        EXPECT_EQ(p.top, c.top) << where;
        EXPECT_EQ(p.right, c.right) << where;
        EXPECT_EQ(p.bottom, c.bottom) << where;
    }
}

TEST_F(GraphServerTest, FpsStaysZeroUntilTheFirstMeasurement)
{
    server().setShowFps(true);
    server().setFpsPosition(10, 10);
    // The server's clock starts within the first endScene and is read in the last, so it has
    // run no longer than the time between the two calls.
    ASSERT_TRUE(server().beginScene());
    const auto start = std::chrono::steady_clock::now();
    server().endScene();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(server().beginScene());
        server().endScene();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // On a slow machine the server may complete its first measurement within these scenes and
    // report a real fps value; the test is then skipped instead of failing.
    if (took.count() >= 0.3)
        GTEST_SKIP() << "three scenes took " << took.count()
                     << " s on this machine, past the measuring window";
    EXPECT_EQ(server().getFps(), 0.f);
    EXPECT_EQ(server().getFpsText(), "fps:  0.0");
}

TEST_F(GraphServerTest, FpsTextIsDrawnAtItsPosition)
{
    server().setShowFps(true);
    server().setFpsPosition(4, 4);
    ASSERT_TRUE(server().beginScene());
    server().endScene();
    // endScene presents; the back buffer keeps what was drawn into it.
    const std::vector<uint32_t> pixels = frame();
    // The look of the text is left open: some white pixels must exist, and none may lie left of or
    // above (4, 4).
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (pixels[size_t(y) * kWidth + x] == 0xFFFFFFFFu) {
                ++lit;
                EXPECT_GE(x, 4);
                EXPECT_GE(y, 4);
            }
    EXPECT_GT(lit, 0);
}

TEST_F(GraphServerTest, ScreenshotTakesTheNextFreeNumberAndTheBackBuffer)
{
    vexo_test::TempDir dir;
    // The content does not matter; the names alone make 000 and 001 taken, so 002 comes next.
    dir.write("shots/ScreenShot000.bmp", "x");
    dir.write("shots/ScreenShot001.bmp", "x");
    LogCapture log;

    server().setBackgroundColor(0xFF0000FF);
    ASSERT_TRUE(server().beginScene());
    aGDI gdi;
    gdi.color = 0xFF00FF00;
    gdi.drawRect(0, 0, 2, 1, true);
    server().endScene();
    // Saved after endScene, so the picture must still be in the back buffer once it has been
    // presented.
    server().saveScreenshot(dir.path() + "shots", "ScreenShot");

    const std::string name = dir.path() + "shots/ScreenShot002.bmp";
    EXPECT_TRUE(log.contains("Screenshot saved: " + name));
    const std::string bytes = vexo_test::readFile(name);
    const platform::image_codec::DecodeResult decoded
        = platform::image_codec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.width, kWidth);
    EXPECT_EQ(decoded.picture.height, kHeight);
    const auto* argb = reinterpret_cast<const uint32_t*>(decoded.picture.pixels.data());
    // The green pixels at the very start show that the first decoded row is the top one; index
    // kWidth begins the second row.
    EXPECT_EQ(argb[0], 0xFF00FF00u);
    EXPECT_EQ(argb[1], 0xFF00FF00u);
    EXPECT_EQ(argb[2], 0xFF0000FFu);
    EXPECT_EQ(argb[kWidth], 0xFF0000FFu);

    // A missing folder is made.
    server().saveScreenshot(dir.path() + "new/deeper", "Shot");
    // Both levels of the folder are made, and the numbering there starts at 000.
    EXPECT_FALSE(vexo_test::readFile(dir.path() + "new/deeper/Shot000.bmp").empty());
}

TEST_F(GraphServerTest, FontsKeepTheirSlotsByName)
{
    LogCapture log;
    aDebugFont* slot = nullptr;
    aDebugFont* other = nullptr;
    aFontDesc desc;
    desc.face = "Tahoma";
    // The server keeps the address of slot and writes to it again when the font is deleted, so the
    // variable must live until then.
    server().createFont("menu", desc, &slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->desc().face, "Tahoma");

    aFontDesc second;
    second.face = "Courier";
    server().createFont("menu", second, &other);
    EXPECT_TRUE(log.contains("aGraphServer. Font with name 'menu' already exists"));
    // A name already in use is refused: other is not written, and the first font stays as it was.
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(slot->desc().face, "Tahoma");

    // A reset releases and restores every font into its slot.
    server().resetDevice();
    // The pointer is read again after the reset, because the slot may now hold a different object.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->desc().face, "Tahoma");

    server().deleteFont("never");
    EXPECT_TRUE(log.contains("aGraphServer::deleteFont. Font 'never' not exists"));
    server().deleteFont("menu");
    EXPECT_EQ(slot, nullptr);
    server().deleteFont("menu");
    EXPECT_EQ(log.count("aGraphServer::deleteFont. Font 'menu' not exists"), 1u);
}

TEST_F(GraphServerTest, PresentationWaitsForVsyncOnlyWhereTheLoopDoesNotPace)
{
    const struct {
        bool fullscreen, vsync, waits;
    } cases[] = {
        {false, true, false}, // the main loop paces windowed frames itself
        {false, false, true},
        {true, true, true},
        {true, false, false},
    };
    // The four cases come down to one rule: waits is true when fullscreen equals vsync. The middle
    // argument, the colour depth, stays the same throughout.
    for (const auto& c : cases) {
        server().setDisplayMode(c.fullscreen, true, c.vsync);
        EXPECT_EQ(server().isVSync(), c.vsync);
        // After a refused switch the server is still in the other mode, for which the expected
        // value of this case does not hold.
        if (server().isFullscreen() != c.fullscreen)
            continue; // the desktop refused the switch; the flag follows the window
        EXPECT_EQ(server().presentWaitsForVsync(), c.waits)
            << "fullscreen " << c.fullscreen << " vsync " << c.vsync;
    }
}

TEST_F(GraphServerTest, FullscreenSwitchKeepsTheBackBufferAndClientSize)
{
    server().setFullscreen(true);
    if (!server().isFullscreen())
        GTEST_SKIP() << "the video driver refused desktop full screen";
    // The client size must stay that of the back buffer even while the window is full screen.
    EXPECT_EQ(server().getClientWidth(), kWidth);
    EXPECT_EQ(server().getClientHeight(), kHeight);
    server().setFullscreen(false);
    EXPECT_FALSE(server().isFullscreen());
    EXPECT_EQ(server().getBackBufferWidth(), kWidth);
    // A complete scene shows that the server can still draw after switching there and back.
    ASSERT_TRUE(server().beginScene());
    server().endScene();
}

// A 4x4 opaque red picture file.
std::string writeRedBmp(const vexo_test::TempDir& dir)
{
    const std::vector<uint32_t> red(16, 0xFFFF0000u);
    const std::vector<uint8_t> bmp = platform::image_codec::encodeBmp(red.data(), 4, 4, 4);
    return dir.write("red.bmp", std::string(bmp.begin(), bmp.end()));
}

TEST_F(GraphServerTest, BackgroundImageIsDrawnAtTheOriginEveryScene)
{
    vexo_test::TempDir dir;
    server().setBackgroundImage(
        std::make_unique<aImage>(writeRedBmp(dir), aImage::Format::A8R8G8B8, aImage::Format::A8R8G8B8));
    server().setClipRect(aRect(0, 0, 2, 2)); // the background ignores the caller's clip
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(server().beginScene());
        // Image drawing may still be waiting in the renderer; the flush brings it into the buffer
        // before a pixel is read.
        recorder().flush();
        // (3, 3) is the last pixel of the 4 x 4 picture and lies outside the 2 x 2 clip; (4, 4) is
        // the first one beyond the picture. The second round runs with the full clip that endScene
        // leaves behind.
        EXPECT_EQ(pixel(3, 3), 0xFFFF0000u);
        EXPECT_EQ(pixel(4, 4), 0xFF000000u);
        server().endScene();
    }
}

TEST_F(GraphServerTest, ColourDepthChangeReloadsFileBackedImages)
{
    vexo_test::TempDir dir;
    // The first format is used at 16-bit colour, the second at 32-bit. The reload reads red.bmp
    // again, so the directory is declared before the image and outlives it.
    aImage image(writeRedBmp(dir), aImage::Format::R5G6B5, aImage::Format::A8R8G8B8);
    ASSERT_TRUE(image.isLoaded());
    EXPECT_EQ(image.getPixel(0, 0), 0xFFFF0000u);

    // A reset without a depth change keeps the pixels as they are.
    server().resetDevice();
    EXPECT_EQ(image.getPixel(0, 0), 0xFFFF0000u);

    // 16-bit colour: the picture is loaded again in its 16-bit format.
    server().setDisplayMode(server().isFullscreen(), false, server().isVSync());
    EXPECT_FALSE(server().isHiColor());
    // Red keeps 5 bits: FF >> 3 = 1F, and 1F << 3 = F8, with the three lost bits left at 0.
    EXPECT_EQ(image.getPixel(0, 0), 0xFFF80000u);

    ASSERT_TRUE(server().beginScene());
    image.draw(int16_t(2), int16_t(3));
    recorder().flush();
    EXPECT_EQ(pixel(3, 4), 0xFFF80000u);
    server().endScene();
}

} // namespace
