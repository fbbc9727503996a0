#include "Seekplay/SpyObjImage.h"

#include "Seekplay/SpyObjManager.h"
#include "Seekplay/SpyObjStrLine.h"
#include "Seekplay/SpyObjText.h"
#include "game/Seekplay/spyobj_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using spyobj_test::DrawnQuad;

constexpr uint32_t kClear = 0x00FFFFFF;

class SpyObjImageTest : public spyobj_test::SpyObjTest {
protected:
    std::unique_ptr<CSpyObjImage> image(const std::string& name, const std::string& keys)
    {
        return create<CSpyObjImage>("image", name, keys);
    }
};

TEST_F(SpyObjImageTest, KindsAreRegisteredUnderTheirKeys)
{
    for (const char* key : { "image", "strline", "text" }) {
        std::unique_ptr<CSpyObject> object(aObjFactory<CSpyObject>::Create(key));
        ASSERT_NE(object, nullptr) << key;
        EXPECT_EQ(object->GetClassName(), key);
    }
    EXPECT_STREQ(CSpyObjImage::GetClassStaticName(), "image");
    EXPECT_STREQ(CSpyObjStrLine::GetClassStaticName(), "strline");
    EXPECT_STREQ(CSpyObjText::GetClassStaticName(), "text");
}

// An 8 x 8 picture, transparent but for (1, 1) alpha 255, (3, 3) alpha 200 and (6, 6) alpha 100,
// at (20, 20).
TEST_F(SpyObjImageTest, FiveProbePixelTest)
{
    addImage("dots", 8, 8, [](uint32_t x, uint32_t y) {
        if (x == 1 && y == 1)
            return 0xFFFFFFFFu;
        if (x == 3 && y == 3)
            return 0xC8FFFFFFu;
        if (x == 6 && y == 6)
            return 0x64FFFFFFu;
        return kClear;
    });
    auto object = image("dots", "X = 20\nY = 20\nImage = dots\n");
    object->Reset();

    struct Case {
        int alphaClick;
        uint32_t color;
        float alpha;
        float zoom;
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        // AlphaClick 0: the whole rectangle (20..27) and, through the probes, one pixel beyond.
        { 0, 0xFFFFFFFF, 1.f, 1.f, 23, 23, true },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 19, 23, true },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 28, 23, true },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 23, 19, true },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 23, 28, true },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 18, 23, false },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 29, 23, false },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 23, 29, false },
        { 0, 0xFFFFFFFF, 1.f, 1.f, 19, 19, false }, // diagonal: no probe reaches the corner
        { 0, 0x00FFFFFF, 1.f, 1.f, 23, 23, true }, // the colour does not matter at 0
        // AlphaClick 128 against the pixel alphas: the point and its four neighbours.
        { 128, 0xFFFFFFFF, 1.f, 1.f, 23, 23, true },
        { 128, 0xFFFFFFFF, 1.f, 1.f, 23, 22, true },
        { 128, 0xFFFFFFFF, 1.f, 1.f, 23, 24, true },
        { 128, 0xFFFFFFFF, 1.f, 1.f, 22, 23, true },
        { 128, 0xFFFFFFFF, 1.f, 1.f, 24, 23, true },
        { 128, 0xFFFFFFFF, 1.f, 1.f, 22, 22, false },
        { 128, 0xFFFFFFFF, 1.f, 1.f, 26, 26, false }, // alpha 100
        { 128, 0xFFFFFFFF, 1.f, 1.f, 21, 21, true },
        { 100, 0xFFFFFFFF, 1.f, 1.f, 26, 26, true },
        { 100, 0xFFFFFFFF, 1.f, 1.f, 25, 25, false },
        // The colour's alpha byte scales the pixel alpha: 200 x 128 / 255 gives 100.
        { 100, 0x80FFFFFF, 1.f, 1.f, 23, 23, true },
        { 101, 0x80FFFFFF, 1.f, 1.f, 23, 23, false },
        // Colour alpha 0 never hits, even on an opaque pixel; the alpha factor plays no part.
        { 1, 0x00FFFFFF, 1.f, 1.f, 21, 21, false },
        { 254, 0x00FFFFFF, 1.f, 1.f, 21, 21, false },
        { 128, 0xFFFFFFFF, 0.f, 1.f, 23, 23, true },
        // 255 never hits.
        { 255, 0xFFFFFFFF, 1.f, 1.f, 21, 21, false },
        { 255, 0xFFFFFFFF, 1.f, 1.f, 23, 23, false },
        // Zoom 2: the rectangle is 20..35 and pixel (3, 3) covers 26..27.
        { 128, 0xFFFFFFFF, 1.f, 2.f, 26, 26, true },
        { 128, 0xFFFFFFFF, 1.f, 2.f, 27, 27, true },
        { 128, 0xFFFFFFFF, 1.f, 2.f, 24, 24, false },
        { 0, 0xFFFFFFFF, 1.f, 2.f, 36, 30, true },
        { 0, 0xFFFFFFFF, 1.f, 2.f, 37, 30, false },
    };
    for (const Case& c : cases) {
        auto probe = image("dots",
            "X = 20\nY = 20\nImage = dots\nAlphaClick = " + std::to_string(c.alphaClick) + "\n");
        probe->Reset();
        probe->SetColor(c.color);
        probe->SetAlpha(c.alpha);
        probe->SetZoom(c.zoom, c.zoom, false);
        EXPECT_EQ(probe->HitTest(c.x, c.y), c.hit)
            << "AlphaClick " << c.alphaClick << " colour " << std::hex << c.color << std::dec
            << " zoom " << c.zoom << " at " << c.x << ", " << c.y;
    }
}

TEST_F(SpyObjImageTest, RotatedObjectTestsTheRotatedPoint)
{
    // A 20 x 4 opaque bar at (40, 40); Reset puts the pivot in its middle, (50, 42) on screen.
    addImage("bar", 20, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    auto bar = image("bar", "X = 40\nY = 40\nImage = bar\nAlphaClick = 128\n");
    bar->Reset();
    EXPECT_FALSE(bar->HitTest(50, 34));
    EXPECT_TRUE(bar->HitTest(41, 41));
    bar->SetAngle(float(M_PI / 2));
    // A quarter turn stands the bar upright about its middle.
    EXPECT_TRUE(bar->HitTest(50, 34));
    EXPECT_TRUE(bar->HitTest(50, 50));
    EXPECT_FALSE(bar->HitTest(41, 41));
    EXPECT_FALSE(bar->HitTest(58, 42));
}

// The hit test turns the mouse back by the angle the picture was turned by on the screen: an
// L-shaped picture is hit on its drawn pixels and missed beside them, whichever way it is turned
// (only pixels within two of an edge of the drawn shape may fall either way: the hit test turns
// whole pixel positions, not pixel centres, and also tries the four neighbours).
TEST_F(SpyObjImageTest, ATurnedObjectIsHitWhereItIsDrawn)
{
    addImage("ell", 20, 20,
        [](uint32_t x, uint32_t y) { return x < 8 || y < 8 ? 0xFFFFFFFFu : kClear; });
    auto ell = image("ell", "X = 60\nY = 40\nImage = ell\nAlphaClick = 128\n");
    ell->Reset();
    constexpr int kLeft = 50, kTop = 30, kSize = 40;
    for (const float angle : { float(M_PI / 2), float(-M_PI / 2), 0.6f, float(M_PI) }) {
        SCOPED_TRACE(angle);
        ell->SetAngle(angle);
        ASSERT_TRUE(graph().beginScene());
        ell->Render();
        std::vector<uint32_t> area(size_t(kSize) * kSize);
        ASSERT_TRUE(recorder().readPixels(platform::PixelRect { kLeft, kTop, kSize, kSize },
            area.data()));
        graph().endScene();
        const auto drawn = [&](int x, int y) {
            return (area[size_t(y) * kSize + size_t(x)] & 0x00FFFFFF) != 0;
        };
        int inside = 0;
        int outside = 0;
        constexpr int kMargin = 2;
        for (int y = kMargin; y + kMargin < kSize; ++y) {
            for (int x = kMargin; x + kMargin < kSize; ++x) {
                bool edge = false;
                for (int dy = -kMargin; dy <= kMargin; ++dy)
                    for (int dx = -kMargin; dx <= kMargin; ++dx)
                        edge = edge || drawn(x + dx, y + dy) != drawn(x, y);
                if (edge)
                    continue;
                ++(drawn(x, y) ? inside : outside);
                EXPECT_EQ(ell->HitTest(kLeft + x, kTop + y), drawn(x, y)) << kLeft + x << ", "
                                                                           << kTop + y;
            }
        }
        EXPECT_GT(inside, 60);
        EXPECT_GT(outside, 300);
    }
}

TEST_F(SpyObjImageTest, InventoryFormIsMeasuredAndHitUnscaled)
{
    // Each picture is transparent but for one opaque pixel.
    addImage("key", 8, 8,
        [](uint32_t x, uint32_t y) { return x == 6 && y == 6 ? 0xFFFFFFFFu : kClear; });
    addImage("key_icon", 4, 4,
        [](uint32_t x, uint32_t y) { return x == 0 && y == 0 ? 0xFFFFFFFFu : kClear; });
    addImage("solo", 8, 8,
        [](uint32_t x, uint32_t y) { return x == 6 && y == 6 ? 0xFFFFFFFFu : kClear; });
    const std::string keys = "X = 10\nY = 10\nZoomX = 2\nZoomY = 2\nAlphaClick = 128\n";

    auto key = image("key", keys + "Image = key\n");
    key->Reset();
    EXPECT_TRUE(key->HasIcon());
    EXPECT_FLOAT_EQ(key->GetWidth(), 16.f);
    EXPECT_TRUE(key->HitTest(22, 22)); // main pixel (6, 6) at zoom 2
    key->SetInInventory(true);
    EXPECT_FLOAT_EQ(key->GetWidth(), 4.f);
    EXPECT_FLOAT_EQ(key->GetHeight(), 4.f);
    EXPECT_TRUE(key->HitTest(10, 10));
    EXPECT_FALSE(key->HitTest(13, 13));
    EXPECT_FALSE(key->HitTest(22, 22));
    // The icon is drawn white whatever the colour, so its pixels are not faded by it.
    key->SetColor(0x00FFFFFF);
    EXPECT_TRUE(key->HitTest(10, 10));

    // Without an icon the image itself is measured and tested at its own size.
    auto solo = image("solo", keys + "Image = solo\n");
    solo->Reset();
    EXPECT_FALSE(solo->HasIcon());
    solo->SetInInventory(true);
    EXPECT_FLOAT_EQ(solo->GetWidth(), 8.f);
    EXPECT_FLOAT_EQ(solo->GetHeight(), 8.f);
    EXPECT_TRUE(solo->HitTest(16, 16));
    EXPECT_FALSE(solo->HitTest(17, 17));
    EXPECT_FALSE(solo->HitTest(22, 22));
}

TEST_F(SpyObjImageTest, IconFormsDrawUnscaledInWhite)
{
    aImage* keyIcon = addImage("key_icon", 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    aImage* solo = addImage("solo", 8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    addImage("key", 8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    const std::string keys = "X = 10\nY = 12\nZoomX = 2\nZoomY = 2\nBlendMode = 1\n";
    auto key = image("key", keys + "Image = key\n");
    auto plain = image("solo", keys + "Image = solo\n");
    for (auto* object : { key.get(), plain.get() }) {
        object->Reset();
        object->SetColor(0x80FF0000);
    }
    plain->SetAngle(0.5f);

    ASSERT_TRUE(graph().beginScene());
    recorder().forget();
    key->RenderIcon();
    const auto icon = quadsOf(keyIcon->getTexture());
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_FLOAT_EQ(icon[0].left(), 10.f);
    EXPECT_FLOAT_EQ(icon[0].top(), 12.f);
    EXPECT_FLOAT_EQ(icon[0].width(), 4.f);
    EXPECT_FLOAT_EQ(icon[0].height(), 4.f);
    EXPECT_EQ(icon[0].v[0].argb, 0xFFFFFFFFu);
    EXPECT_EQ(icon[0].blendWord, 0u); // the icon takes no blend bits
    EXPECT_EQ(recorder().quads.size(), 1u);

    // Without an icon: the image at its own size, in the object's rotation and blend bits.
    recorder().forget();
    plain->RenderIcon();
    const auto main = quadsOf(solo->getTexture());
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].v[0].argb, 0xFFFFFFFFu);
    EXPECT_EQ(main[0].blendWord, 1u);
    const float dx = main[0].v[1].x - main[0].v[0].x;
    const float dy = main[0].v[1].y - main[0].v[0].y;
    EXPECT_NEAR(std::hypot(dx, dy), 8.f, 1e-4);
    // The top edge turned counter-clockwise on the screen, where y grows downwards.
    EXPECT_NEAR(std::atan2(dy, dx), -0.5f, 1e-5);
    EXPECT_EQ(graph().getBlendMode(), 0u);
    graph().endScene();
}

TEST_F(SpyObjImageTest, RenderDrawsZoomedInTheColourAndRestoresTheBlendWord)
{
    aImage* tile = addImage("tile", 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    auto object = image("tile", "X = 8\nY = 8\nImage = tile\nColor = FF00FF00\nBlendMode = 256\n");
    object->Reset();
    object->SetZoom(2.f, 2.f, false);

    ASSERT_TRUE(graph().beginScene());
    graph().setBlendMode(1);
    recorder().forget();
    object->Render();
    const auto quads = quadsOf(tile->getTexture());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].blendWord, 0x101u); // the object's bits OR-ed into the room's word
    EXPECT_EQ(quads[0].v[0].argb, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(quads[0].width(), 8.f);
    EXPECT_EQ(graph().getBlendMode(), 1u);
    EXPECT_EQ(recorder().blendWords.back(), 1u);

    graph().endScene();

    // Without blend bits the white picture is modulated by the colour.
    auto plain = image("tile", "X = 8\nY = 8\nImage = tile\nColor = FF00FF00\n");
    plain->Reset();
    plain->SetZoom(2.f, 2.f, false);
    ASSERT_TRUE(graph().beginScene());
    plain->Render();
    EXPECT_EQ(pixel(8, 8), 0xFF00FF00u);
    EXPECT_EQ(pixel(15, 15), 0xFF00FF00u);
    EXPECT_EQ(pixel(16, 16), 0xFF000000u);
    EXPECT_EQ(pixel(7, 8), 0xFF000000u);
    graph().endScene();
}

TEST_F(SpyObjImageTest, DrawingAlphaSaturates)
{
    aImage* tile = addImage("tile", 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    auto object = image("tile", "X = 0\nY = 0\nImage = tile\nColor = C0123456\n");
    object->Reset();
    const struct {
        float alpha;
        uint32_t argb;
    } cases[] = {
        { 1.f, 0xC0123456 },
        { 0.5f, 0x60123456 },
        { 1.5f, 0xFF123456 },
        { -1.f, 0x00123456 },
        { std::numeric_limits<float>::quiet_NaN(), 0x00123456 },
    };
    ASSERT_TRUE(graph().beginScene());
    for (const auto& c : cases) {
        object->SetAlpha(c.alpha);
        recorder().forget();
        object->Render();
        const auto quads = quadsOf(tile->getTexture());
        ASSERT_EQ(quads.size(), 1u) << c.alpha;
        EXPECT_EQ(quads[0].v[0].argb, c.argb) << c.alpha;
    }
    graph().endScene();
}

TEST_F(SpyObjImageTest, MissingImageDrawsHitsAndMeasuresNothing)
{
    vexo_test::LogCapture log;
    for (const std::string keys : { "Image = nope\n", "" }) {
        auto object
            = image("ghost", "X = 5\nY = 5\nWidth = 10\nHeight = 10\nAlphaClick = 0\n" + keys);
        object->Reset();
        EXPECT_EQ(object->GetImage(), nullptr);
        EXPECT_FALSE(object->HasIcon());
        EXPECT_FLOAT_EQ(object->GetWidth(), 0.f);
        EXPECT_FLOAT_EQ(object->GetHeight(), 0.f);
        EXPECT_FALSE(object->HitTest(5, 5));
        object->SetInInventory(true);
        EXPECT_FLOAT_EQ(object->GetWidth(), 0.f);
        EXPECT_FALSE(object->HitTest(5, 5));
        ASSERT_TRUE(graph().beginScene());
        recorder().forget();
        object->Render();
        object->RenderIcon();
        EXPECT_TRUE(recorder().quads.empty());
        graph().endScene();
    }
    EXPECT_TRUE(log.contains("nope"));
    EXPECT_TRUE(log.contains("Image"));
}

TEST_F(SpyObjImageTest, CopySharesTheImagesOfTheSameKindOnly)
{
    aImage* key = addImage("key", 8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    addImage("key_icon", 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    aImage* tile = addImage("tile", 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    auto source = image("key", "X = 1\nY = 2\nImage = key\n");
    auto copy = image("tile", "X = 0\nY = 0\nImage = tile\n");
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->GetImage(), key);
    EXPECT_TRUE(copy->HasIcon());
    EXPECT_EQ(copy->GetName(), "key");

    // A plain rectangle has no images to give.
    CSpyObject rect;
    rect.InitRect("area", "room", aVector2 { 3.f, 4.f }, 10, 10);
    auto other = image("tile", "X = 0\nY = 0\nImage = tile\n");
    other->CopyFrom(rect);
    EXPECT_EQ(other->GetImage(), tile);
    EXPECT_FALSE(other->HasIcon());
    EXPECT_EQ(other->GetName(), "area");
}

} // namespace

// A room's build looks each picture up once; objects naming the same picture share it and its
// icon, and a picture that is missing is logged for every object that names it.
TEST_F(SpyObjImageTest, RoomBuildSharesPicturesAndLogsEachMissingOne)
{
    aImage* key = addImage("key", 4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    addImage("key_icon", 2, 2, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    const std::string layouts = m_dir.write("layouts.list",
        "a {X=1, Y=1, Image=key}\nb {X=2, Y=2, Image=key}\nc {X=3, Y=3, Image=nope}\n"
        "d {X=4, Y=4, Image=nope}\n");
    vexo_test::LogCapture log;
    CSpyObjManager objects;
    objects.CreateObjects(m_dir.file("objects.ini"), layouts, "room", m_dir.path());
    ASSERT_EQ(objects.GetCount(), 4u);
    for (const char* name : { "a", "b" }) {
        auto* object = dynamic_cast<CSpyObjImage*>(objects.GetObject(name));
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->GetImage(), key) << name;
        EXPECT_TRUE(object->HasIcon()) << name;
    }
    for (const char* name : { "c", "d" })
        EXPECT_EQ(dynamic_cast<CSpyObjImage*>(objects.GetObject(name))->GetImage(), nullptr);
    size_t missing = 0;
    for (const std::string& line : log.lines())
        missing += line.find("Cannot find image: nope") != std::string::npos;
    EXPECT_EQ(missing, 2u);
    // Outside a build the image manager answers afresh.
    auto later = image("e", "X = 0\nY = 0\nImage = key\n");
    EXPECT_EQ(later->GetImage(), key);
}
