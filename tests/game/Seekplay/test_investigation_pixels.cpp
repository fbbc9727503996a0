// The investigation's picture read back from a real OpenGL back buffer: the small case "Mini" with
// each room showing one solid colour, so that what a darkening cover or the frame around a
// close-up did can be told from the pixels alone.
#include "game/Seekplay/investigation_fixture.h"

#include "gfx/a_imagemanager.h"
#include "support/test_support.h"
#include "vexo/gfx/bmp_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using investigation_test::InvestigationTest;
using spyitem_test::Object;
using spyitem_test::Section;

constexpr uint32_t kHallColor = 0xFFC86440;
constexpr uint32_t kLensColor = 0xFF30D070;
constexpr uint32_t kDrawerColor = 0xFF5080F0;
constexpr uint32_t kFrameColor = 0xFFFFE020;

// What a black cover of the alpha (of 255) leaves of the colour.
uint32_t Covered(uint32_t argb, int alpha)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double channel = double((argb >> shift) & 0xFFu) * (255 - alpha) / 255.0;
        out |= uint32_t(std::lround(channel)) << shift;
    }
    return out;
}

std::string Hex(uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(argb));
    return text;
}

// The colour channels within 2 of each other: blending rounds on the GPU.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFFu) - int((expected >> shift) & 0xFFu)) > 2)
            return ::testing::AssertionFailure() << Hex(actual) << " is not " << Hex(expected);
    return ::testing::AssertionSuccess();
}

class InvestigationPixelTest : public InvestigationTest {
protected:
    void SetUp() override
    {
        InvestigationTest::SetUp();
        RemakeServer(
            [this](platform::Window& window, int w, int h) -> std::unique_ptr<platform::Renderer> {
                if (auto gl = platform::Renderer::createGL(window, w, h))
                    return gl;
                m_noGL = true;
                return platform::Renderer::createNull(w, h);
            });
        if (m_noGL)
            GTEST_SKIP() << "no OpenGL renderer on the offscreen driver";
        Paint("Rooms/", "Hall", 845, 768, kHallColor);
        Paint("CloseUps/", "Lens", 400, 300, kLensColor);
        Paint("CloseUps/", "Drawer", 200, 150, kDrawerColor);
    }

    // A picture of one colour as large as the room, put first among its objects and items.
    void Paint(const std::string& kind, const std::string& room, uint32_t width, uint32_t height,
        uint32_t argb)
    {
        const std::string images = "GameData/_Locations/" + kind + room + "/Images/";
        const std::string image = "backdrop_" + room;
        vexo_test::writeBmp(m_dir, images + image + ".bmp", width, height,
            [argb](uint32_t, uint32_t) { return argb; });
        m_dir.write(images + "_images.list", image + ".bmp 8888 8888\n");
        const std::string objects = "Language/_Locations/" + kind + room + "/objects.ini";
        const std::string items = "GameData/_Locations/" + kind + room + "/items.ini";
        m_dir.write(objects,
            Object("backdrop", 0, 0, int(width), int(height), "image", { { "Image", image } })
                + vexo_test::readFile(m_dir.file(objects)));
        m_dir.write(items,
            Section("Backdrop", { { "Object", "backdrop" } })
                + vexo_test::readFile(m_dir.file(items)));
    }

    // The frame window's style: a 15 x 15 picture cut into 5-pixel parts, the edges stretched and
    // the inside left out, so the frame is a 5-pixel border of one colour.
    void PlayFramed()
    {
        vexo_test::writeBmp(
            m_dir, "frame.bmp", 15, 15, [](uint32_t, uint32_t) { return kFrameColor; });
        m_res->GetImageManager()->LoadFile(m_dir.path(), "frame.bmp 8888 8888", "");
        Wire(panel_test::FullLayout() + investigation_test::DialogWindows()
            + "style xhaus_style_gb\n{\n Image frame\n AutoSlice all\n EdgeGlobal stretch\n"
              " FillType none\n}\n");
        ASSERT_NO_FATAL_FAILURE(Load());
        ASSERT_TRUE(m_investigation->Link());
        m_investigation->Start(false);
        ASSERT_TRUE(m_investigation->Entry());
        ASSERT_EQ(m_investigation->GetState(), CInvestigation::kPlayRoom);
    }

    // The investigation drawn into a fresh back buffer, read back before the scene ends.
    void DrawPicture()
    {
        ASSERT_TRUE(m_server->beginScene());
        m_investigation->Render();
        m_picture.assign(size_t(m_screenWidth) * m_screenHeight, 0u);
        const bool read = m_server->getRenderer()->readPixels(
            platform::PixelRect { 0, 0, m_screenWidth, m_screenHeight }, m_picture.data());
        m_server->endScene();
        ASSERT_TRUE(read);
    }
    uint32_t Pixel(int x, int y) const
    {
        return m_picture.at(size_t(y) * m_screenWidth + size_t(x));
    }

    bool m_noGL = false;
    std::vector<uint32_t> m_picture;
};

TEST_F(InvestigationPixelTest, EachLevelBelowTheCurrentCloseUpIsDarkenedOnceMoreThanTheOneAbove)
{
    ASSERT_NO_FATAL_FAILURE(PlayFramed());
    // The rooms stand centred in the area right of the panel (x from 179): the hall fills it, the
    // lens is at (401, 234) framed from (396, 229), the drawer at (501, 309) framed from
    // (496, 304).
    DrawPicture();
    EXPECT_TRUE(Near(Pixel(250, 400), kHallColor)) << "the current room is not darkened";

    // Halfway into the close-up's fade the hall is covered with half the darkness.
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    Frame(0.125f);
    ASSERT_EQ(Inv().GetState(), CInvestigation::kCloseUpFadeIn);
    DrawPicture();
    EXPECT_TRUE(Near(Pixel(250, 400), Covered(kHallColor, 88)));

    RunWhile(CInvestigation::kCloseUpFadeIn);
    ASSERT_TRUE(Inv().JumpToRoom("Drawer", true));
    RunWhile(CInvestigation::kCloseUpFadeIn);
    ASSERT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    DrawPicture();
    const struct {
        const char* where;
        int x, y;
        uint32_t expected;
    } probes[] = {
        { "hall, left of the lens", 250, 400, Covered(Covered(kHallColor, 176), 176) },
        { "hall, below the lens", 600, 700, Covered(Covered(kHallColor, 176), 176) },
        { "lens, left of the drawer", 420, 400, Covered(kLensColor, 176) },
        { "lens, above the drawer", 600, 250, Covered(kLensColor, 176) },
        { "the lens's frame", 398, 400, Covered(kFrameColor, 176) },
        { "the drawer's frame", 498, 400, kFrameColor },
        { "drawer, top left", 502, 310, kDrawerColor },
        { "drawer, middle", 600, 384, kDrawerColor },
        { "drawer, bottom right", 699, 457, kDrawerColor },
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(Near(Pixel(probe.x, probe.y), probe.expected)) << probe.where;
}

TEST_F(InvestigationPixelTest, ACloseUpOf400By300At300And200IsFramed410By310At295And195)
{
    ASSERT_NO_FATAL_FAILURE(PlayFramed());
    ASSERT_TRUE(Inv().JumpToRoom("Lens", true));
    RunWhile(CInvestigation::kCloseUpFadeIn);
    ASSERT_EQ(Inv().GetState(), CInvestigation::kPlayRoom);
    const aRect rect(300, 200, 400, 300);
    Room("Lens").SetPosition(aVector2 { 300.f, 200.f }, &rect);
    DrawPicture();

    const uint32_t hall = Covered(kHallColor, 176);
    const struct {
        const char* where;
        int x, y;
        uint32_t expected;
    } probes[] = {
        // The frame's outer corners and the pixels just past them.
        { "top left corner", 295, 195, kFrameColor },
        { "left of the top left corner", 294, 195, hall },
        { "above the top left corner", 295, 194, hall },
        { "bottom right corner", 704, 504, kFrameColor },
        { "right of the bottom right corner", 705, 504, hall },
        { "below the bottom right corner", 704, 505, hall },
        { "top right corner", 704, 195, kFrameColor },
        { "bottom left corner", 295, 504, kFrameColor },
        // Each edge across: outside, its outer and inner pixel, the close-up inside.
        { "above the top edge", 500, 194, hall },
        { "top edge, outer", 500, 195, kFrameColor },
        { "top edge, inner", 500, 199, kFrameColor },
        { "below the top edge", 500, 200, kLensColor },
        { "left of the left edge", 294, 350, hall },
        { "left edge, outer", 295, 350, kFrameColor },
        { "left edge, inner", 299, 350, kFrameColor },
        { "right of the left edge", 300, 350, kLensColor },
        { "above the bottom edge", 500, 499, kLensColor },
        { "bottom edge, inner", 500, 500, kFrameColor },
        { "bottom edge, outer", 500, 504, kFrameColor },
        { "below the bottom edge", 500, 505, hall },
        { "left of the right edge", 699, 350, kLensColor },
        { "right edge, inner", 700, 350, kFrameColor },
        { "right edge, outer", 704, 350, kFrameColor },
        { "right of the right edge", 705, 350, hall },
    };
    for (const auto& probe : probes)
        EXPECT_TRUE(Near(Pixel(probe.x, probe.y), probe.expected)) << probe.where;
}

} // namespace
