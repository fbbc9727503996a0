// The flashlight reveal over the items of a small room: the hard edge of the light (a pixel at
// exactly the radius stays dark), reductions 0 and 255, hidden items and items outside the
// reveal area left alone, Remove and Init giving the untouched pixels back, two items of one
// picture keeping its original, and no texture write when no pixel changed.
#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Puzzles/FlashlightReveal.h"
#include "Seekplay/Puzzles/WetEraser.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 room: the reveal area "AREA" over its left half, the clues "CLUE" (20 x 10 at
// (100, 100)) and "TWIN" (the same picture at (150, 100)), "FAR" in the right half, and "BARE",
// a rectangle with no picture.
RoomFiles RevealRoom()
{
    RoomFiles files;
    files.roomIni = "[Room]\nClass=RoomBase\nRoomSize=400 300\n";
    files.itemsIni = "[AREA]\nObject=area\n[CLUE]\nObject=clue\n[TWIN]\nObject=twin\n"
                     "[FAR]\nObject=far\n[BARE]\nObject=bare\n";
    files.layoutsList = "area {X=0, Y=0, AlphaClick=255}\nclue {X=100, Y=100}\n"
                        "twin {X=150, Y=100, Image=clue}\nfar {X=300, Y=100}\n"
                        "@bare {X=10, Y=10, Width=10, Height=10}\n";
    files.pictures = { { "area", { 200, 300 } }, { "clue", { 20, 10 } }, { "far", { 20, 10 } } };
    return files;
}

class FlashlightRevealTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        ASSERT_NE(B().Build("RoomBase", "RevealFixture", RevealRoom()), nullptr);
        m_origin = B().Item("CLUE")->GetPosition();
        // Every pixel its own colour and an alpha that varies: lost or mixed pixels show.
        Paint("CLUE");
        Paint("FAR");
    }
    CSpyItem* Item(const std::string& name) { return B().Item(name); }
    CSpyItemManager& Items() { return B().Room().GetItemManager(); }
    aImage& Picture(const std::string& item) { return *CWetEraser::ItemImage(Item(item)); }
    void Paint(const std::string& item)
    {
        aImage& image = Picture(item);
        aImage::LockInfo lock;
        ASSERT_TRUE(image.lock(lock, nullptr, false));
        for (int y = 0; y < lock.rect.height; ++y)
            for (int x = 0; x < lock.rect.width; ++x)
                lock.SetColorAt(x, y, Original(x, y));
        image.unlock();
    }
    static uint32_t Original(int x, int y)
    {
        return (uint32_t(100 + x * 5 + y) << 24) | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x5A;
    }
    uint32_t Pixel(const std::string& item, int x, int y) { return Picture(item).getPixel(x, y); }
    // The light at the pixel's offset from CLUE's corner.
    void LightAt(float dx, float dy) { m_reveal.Update(m_origin.x + dx, m_origin.y + dy, Items()); }
    void Write(const std::string& item, int x, int y, uint32_t argb)
    {
        aImage::LockInfo lock;
        ASSERT_TRUE(Picture(item).lock(lock, nullptr, false));
        lock.SetColorAt(x, y, argb);
        Picture(item).unlock();
    }

    CFlashlightReveal m_reveal;
    aVector2 m_origin;
};

TEST_F(FlashlightRevealTest, LightsInsideTheRadiusOnlyWithAHardEdge)
{
    m_reveal.Init(Item("AREA"), 3.f);
    m_reveal.Add(Item("CLUE"), 0);
    // Registered dark: colours kept, alpha 0.
    EXPECT_EQ(Pixel("CLUE", 5, 5), Original(5, 5) & 0x00FFFFFFu);

    LightAt(5.f, 5.f);
    struct Case {
        int x, y;
        bool lit;
    };
    // Distances 0, 2, 2.83, 3 (three ways) and 4 from the light.
    for (const Case& c :
        { Case { 5, 5, true }, Case { 7, 5, true }, Case { 7, 7, true }, Case { 8, 5, false },
            Case { 2, 5, false }, Case { 5, 8, false }, Case { 9, 5, false } }) {
        const uint32_t want = c.lit ? Original(c.x, c.y) : Original(c.x, c.y) & 0x00FFFFFFu;
        EXPECT_EQ(Pixel("CLUE", c.x, c.y), want) << c.x << ", " << c.y;
    }

    // Moved away: what was lit is dark again in the same frame.
    LightAt(15.f, 5.f);
    EXPECT_EQ(Pixel("CLUE", 5, 5), Original(5, 5) & 0x00FFFFFFu);
    EXPECT_EQ(Pixel("CLUE", 15, 5), Original(15, 5));
}

TEST_F(FlashlightRevealTest, ReductionLowersTheLitAlpha)
{
    for (const int reduction : { 0, 120, 255 }) {
        SCOPED_TRACE(reduction);
        m_reveal.Init(Item("AREA"), 100.f);
        m_reveal.Add(Item("CLUE"), uint8_t(reduction));
        LightAt(5.f, 5.f);
        for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 19, 9 } }) {
            const uint32_t alpha = Original(x, y) >> 24;
            const uint32_t lit = alpha >= uint32_t(reduction) ? alpha - uint32_t(reduction) : 0;
            EXPECT_EQ(Pixel("CLUE", x, y), (Original(x, y) & 0x00FFFFFFu) | (lit << 24));
        }
    }
}

TEST_F(FlashlightRevealTest, HiddenItemsAndItemsOutsideTheAreaAreLeftAlone)
{
    m_reveal.Init(Item("AREA"), 1000.f);
    m_reveal.Add(Item("CLUE"), 0);
    m_reveal.Add(Item("FAR"), 0);
    Item("CLUE")->SetVisible(false);
    LightAt(5.f, 5.f);
    // Both keep the dark pixels their registration wrote.
    EXPECT_EQ(Pixel("CLUE", 5, 5), Original(5, 5) & 0x00FFFFFFu);
    EXPECT_EQ(Pixel("FAR", 5, 5), Original(5, 5) & 0x00FFFFFFu);
    Item("CLUE")->SetVisible(true);
    LightAt(5.f, 5.f);
    EXPECT_EQ(Pixel("CLUE", 5, 5), Original(5, 5));
}

TEST_F(FlashlightRevealTest, RemoveAndInitGiveTheUntouchedPixelsBack)
{
    m_reveal.Init(Item("AREA"), 4.f);
    m_reveal.Add(Item("CLUE"), 50);
    m_reveal.Add(Item("FAR"), 0);
    EXPECT_EQ(m_reveal.Count(), 2u);
    LightAt(5.f, 5.f);

    m_reveal.Remove(Item("TWIN")); // never registered: nothing changes
    EXPECT_EQ(m_reveal.Count(), 2u);
    m_reveal.Remove(Item("CLUE"));
    EXPECT_FALSE(m_reveal.IsRegistered("CLUE"));
    EXPECT_EQ(Pixel("CLUE", 5, 5), Original(5, 5));
    EXPECT_EQ(Pixel("CLUE", 0, 0), Original(0, 0));

    m_reveal.Init(nullptr, 2.f);
    EXPECT_EQ(m_reveal.Count(), 0u);
    EXPECT_EQ(Pixel("FAR", 3, 3), Original(3, 3));
    // Without an area nothing is processed.
    m_reveal.Add(Item("CLUE"), 0);
    LightAt(5.f, 5.f);
    EXPECT_EQ(Pixel("CLUE", 5, 5), Original(5, 5) & 0x00FFFFFFu);
}

TEST_F(FlashlightRevealTest, TwoItemsOfOnePictureKeepItsOriginal)
{
    ASSERT_EQ(&Picture("CLUE"), &Picture("TWIN"));
    m_reveal.Init(Item("AREA"), 4.f);
    m_reveal.Add(Item("CLUE"), 0);
    m_reveal.Add(Item("TWIN"), 0);
    EXPECT_EQ(m_log->count("share one picture"), 1u);
    EXPECT_EQ(m_reveal.Find("TWIN")->initial, m_reveal.Find("CLUE")->initial);

    LightAt(5.f, 5.f);
    // The second registration read its pixels from the first's, not from the dark texture: the
    // light shows the picture, and Init gives it back whole.
    m_reveal.Remove(Item("CLUE"));
    LightAt(55.f, 5.f); // over TWIN, at (150, 100)
    EXPECT_EQ(Pixel("TWIN", 5, 5), Original(5, 5));
    m_reveal.Init(Item("AREA"), 4.f);
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 5, 5 }, std::pair { 19, 9 } })
        EXPECT_EQ(Pixel("CLUE", x, y), Original(x, y));
}

TEST_F(FlashlightRevealTest, WritesTheTextureOnlyWhenAPixelChanged)
{
    m_reveal.Init(Item("AREA"), 3.f);
    m_reveal.Add(Item("CLUE"), 0);
    LightAt(5.f, 5.f);
    // A mark written behind the component's back stays as long as nothing is uploaded.
    Write("CLUE", 0, 0, 0x12345678u);
    LightAt(5.f, 5.f);
    EXPECT_EQ(Pixel("CLUE", 0, 0), 0x12345678u);
    // Pixels dark and of alpha 0 already (reduction 255) never count as a change.
    m_reveal.Init(Item("AREA"), 3.f);
    m_reveal.Add(Item("CLUE"), 255);
    Write("CLUE", 0, 0, 0x12345678u);
    LightAt(5.f, 5.f);
    LightAt(15.f, 5.f);
    EXPECT_EQ(Pixel("CLUE", 0, 0), 0x12345678u);
    // A change uploads the whole picture.
    m_reveal.Init(Item("AREA"), 3.f);
    m_reveal.Add(Item("CLUE"), 0);
    Write("CLUE", 0, 0, 0x12345678u);
    LightAt(15.f, 5.f);
    EXPECT_EQ(Pixel("CLUE", 0, 0), Original(0, 0) & 0x00FFFFFFu);
}

TEST_F(FlashlightRevealTest, DarkenAllAndItemsWithoutAPicture)
{
    m_reveal.Init(Item("AREA"), 100.f);
    m_reveal.Add(Item("CLUE"), 0);
    LightAt(5.f, 5.f);
    m_reveal.DarkenAll();
    EXPECT_EQ(Pixel("CLUE", 5, 5), Original(5, 5) & 0x00FFFFFFu);

    m_reveal.Add(Item("BARE"), 0);
    m_reveal.Add(nullptr, 0);
    EXPECT_FALSE(m_reveal.IsRegistered("BARE"));
    EXPECT_EQ(m_log->count("BARE has no picture"), 1u);
    LightAt(5.f, 5.f);
    m_reveal.DarkenAll();
    EXPECT_EQ(m_reveal.Count(), 1u);
}

} // namespace
