// The wet-paint eraser over pictures of a small room: the brush mask of each seed with its clear
// pixels off, a pass thinning exactly the covered pixels by one level, a stroke passing once per
// pixel of distance, the cases that erase nothing (no mask yet, holding still, a move under a
// pixel), the brush square that decides the targets, and pictures smaller than their items.
#include "Seekplay/Puzzles/WetEraser.h"

#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// Opaque grey pictures: the brush "Brush" 8 x 8, the tall brush "Tall" 10 x 40, the targets
// "Paint" 40 x 20 at (200, 100) and "Low" 40 x 20 at (400, 125).
RoomFiles EraserRoom()
{
    RoomFiles files;
    files.itemsIni = "[BACKGROUND]\nObject=background\n[Brush]\nObject=brush\n[Tall]\nObject=tall\n"
                     "[Paint]\nObject=paint\n[Low]\nObject=low\n";
    files.layoutsList = "background {X=0, Y=0}\nbrush {X=10, Y=10}\ntall {X=10, Y=100}\n"
                        "paint {X=200, Y=100}\nlow {X=400, Y=125}\n";
    files.pictures = { { "background", { 800, 600 } }, { "brush", { 8, 8 } },
        { "tall", { 10, 40 } }, { "paint", { 40, 20 } }, { "low", { 40, 20 } } };
    return files;
}

class WetEraserTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        ASSERT_NE(B().Build("RoomBase", "EraserRoom", EraserRoom()), nullptr);
    }
    CSpyItem* Item(const std::string& name) { return B().Item(name); }
    static uint32_t AlphaAt(const CSpyItem* item, int x, int y)
    {
        return CWetEraser::ItemImage(item)->getPixel(x, y) >> 24;
    }
    // The alpha levels taken from the item's picture so far.
    static int64_t Removed(const CSpyItem* item)
    {
        const aImage* image = CWetEraser::ItemImage(item);
        int64_t removed = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                removed += 255 - int64_t(image->getPixel(x, y) >> 24);
        return removed;
    }
    static int64_t MaskCount(const CWetEraser& eraser)
    {
        int64_t on = 0;
        for (int y = 0; y < eraser.GetMaskHeight(); ++y)
            for (int x = 0; x < eraser.GetMaskWidth(); ++x)
                on += eraser.MaskAt(x, y) ? 1 : 0;
        return on;
    }
    // Sets the alpha of a column of the item's picture.
    static void ClearColumn(CSpyItem* item, int column)
    {
        aImage* image = CWetEraser::ItemImage(item);
        aImage::LockInfo lock;
        ASSERT_TRUE(image->lock(lock, nullptr, false));
        for (int y = 0; y < lock.rect.height; ++y)
            lock.SetColorAt(column, y, lock.GetColorAt(column, y) & 0x00FFFFFFu);
        image->unlock();
    }
    aVector2 At(const std::string& item, float dx, float dy)
    {
        return Item(item)->GetPosition() + aVector2(dx, dy);
    }
};

TEST_F(WetEraserTest, MaskFollowsTheSeedsAndLeavesClearBrushPixelsOff)
{
    ClearColumn(Item("Brush"), 0);
    CWetEraser eraser(Item("Brush"), 0.002);
    const std::vector<CSpyItem*> none;
    for (uint32_t seed : { 0u, 10u, 20u }) {
        eraser.Wipe(aVector2(0.f, 0.f), none);
        ASSERT_EQ(eraser.GetMaskWidth(), 8);
        ASSERT_EQ(eraser.GetMaskHeight(), 8);
        a_srand(seed);
        for (int y = 0; y < 8; ++y)
            for (int x = 1; x < 8; ++x) {
                const int on = static_cast<int>(a_rand() / 32767.0 + 0.5);
                EXPECT_EQ(eraser.MaskAt(x, y), on) << "seed " << seed << " at " << x << "," << y;
            }
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(eraser.MaskAt(0, y), 0);
    }
    EXPECT_EQ(eraser.GetSeed(), 30);
}

TEST_F(WetEraserTest, APassThinsTheCoveredPixelsByOneLevel)
{
    CWetEraser eraser(Item("Brush"), 0.002);
    const std::vector<CSpyItem*> targets { Item("Paint"), Item("Low") };
    EXPECT_TRUE(eraser.Wipe(At("Paint", 4.f, 6.f), targets));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool under = x >= 4 && x < 12 && y >= 6 && y < 14;
            const uint32_t expected = under && eraser.MaskAt(x - 4, y - 6) ? 254 : 255;
            EXPECT_EQ(AlphaAt(Item("Paint"), x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(Removed(Item("Low")), 0);
    EXPECT_EQ(eraser.GetLastPoint().x, At("Paint", 4.f, 6.f).x);
}

TEST_F(WetEraserTest, AStrokePassesOncePerPixelOfDistance)
{
    CWetEraser eraser(Item("Brush"), 0.002);
    const std::vector<CSpyItem*> targets { Item("Paint") };
    EXPECT_FALSE(eraser.MoveTo(At("Paint", 10.f, 5.f), targets)); // no mask before the press
    EXPECT_EQ(Removed(Item("Paint")), 0);

    ASSERT_TRUE(eraser.Wipe(At("Paint", 2.f, 5.f), targets));
    const int64_t on = MaskCount(eraser);
    ASSERT_GT(on, 0);
    EXPECT_EQ(Removed(Item("Paint")), on);
    // Five pixels to the right: the press's point again, then four more; the end is the next
    // move's first.
    EXPECT_TRUE(eraser.MoveTo(At("Paint", 7.f, 5.f), targets));
    EXPECT_EQ(Removed(Item("Paint")), 6 * on);
    // Held still, and moved less than a pixel: nothing, but the point follows.
    EXPECT_FALSE(eraser.MoveTo(At("Paint", 7.f, 5.f), targets));
    EXPECT_FALSE(eraser.MoveTo(At("Paint", 7.6f, 5.4f), targets));
    EXPECT_EQ(Removed(Item("Paint")), 6 * on);
    EXPECT_EQ(eraser.GetLastPoint().x, At("Paint", 7.6f, 5.4f).x);
    // The mask stays for the stroke: a new press draws another.
    const uint32_t seed = eraser.GetSeed();
    eraser.MoveTo(At("Paint", 9.f, 5.f), targets);
    EXPECT_EQ(eraser.GetSeed(), seed);
}

TEST_F(WetEraserTest, TheBrushSquareDecidesWhichTargetsAPassVisits)
{
    // The tall brush reaches 40 pixels down, its square only 10: "Low" starts 25 below "Paint".
    CWetEraser eraser(Item("Tall"), 0.5);
    const std::vector<CSpyItem*> low { Item("Low") };
    const aVector2 above = At("Low", 5.f, -20.f);
    EXPECT_FALSE(eraser.Touches(above, low));
    EXPECT_FALSE(eraser.Wipe(above, low));
    EXPECT_EQ(Removed(Item("Low")), 0);
    // Touching edges do not overlap; one pixel more does.
    EXPECT_FALSE(eraser.Touches(At("Low", -10.f, 0.f), low));
    EXPECT_TRUE(eraser.Touches(At("Low", -9.f, 0.f), low));
    EXPECT_FALSE(eraser.Touches(At("Low", 0.f, -10.f), low));
    EXPECT_TRUE(eraser.Touches(At("Low", 0.f, -9.f), low));
    EXPECT_TRUE(eraser.Wipe(At("Low", 0.f, -9.f), low));
    EXPECT_GT(Removed(Item("Low")), 0);
}

TEST_F(WetEraserTest, PicturesSmallerThanTheirItemsAreNeitherReadNorWrittenBeyond)
{
    // The target drawn twice its picture's size: its far half has no pixels to thin.
    CSpyItem* paint = Item("Paint");
    paint->SetZoom(aVector2(2.f, 2.f), false, false);
    ASSERT_EQ(paint->GetWidthInt(), 80);
    CWetEraser eraser(Item("Brush"), 1.0);
    const std::vector<CSpyItem*> targets { paint };
    EXPECT_TRUE(eraser.Wipe(At("Paint", 60.f, 30.f), targets));
    EXPECT_EQ(Removed(paint), 0);
    // Over the picture's corner: only the picture's own pixels change, to clear.
    EXPECT_TRUE(eraser.Wipe(At("Paint", 36.f, 16.f), targets));
    EXPECT_EQ(
        Removed(paint), 255 * MaskCount(eraser) - 255 * [&eraser] {
            int64_t beyond = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    beyond += (x >= 4 || y >= 4) && eraser.MaskAt(x, y) ? 1 : 0;
            return beyond;
        }());

    // A brush drawn larger than its picture: the mask covers only the picture.
    paint->SetZoom(aVector2(1.f, 1.f), false, false);
    CSpyItem* brush = Item("Brush");
    brush->SetZoom(aVector2(3.f, 3.f), false, false);
    ASSERT_EQ(brush->GetWidthInt(), 24);
    CWetEraser big(brush, 1.0);
    const int64_t before = Removed(Item("Low"));
    EXPECT_TRUE(big.Wipe(At("Low", 0.f, 0.f), { Item("Low") }));
    EXPECT_EQ(big.GetMaskWidth(), 8);
    EXPECT_EQ(Removed(Item("Low")) - before, 255 * MaskCount(big));
    for (int y = 0; y < 20; ++y)
        for (int x = 8; x < 40; ++x)
            EXPECT_EQ(AlphaAt(Item("Low"), x, y), 255u) << x << "," << y;
}

TEST_F(WetEraserTest, WithoutABrushNothingHappens)
{
    CWetEraser eraser(nullptr, 0.5);
    const std::vector<CSpyItem*> targets { Item("Paint") };
    EXPECT_FALSE(eraser.Wipe(At("Paint", 0.f, 0.f), targets));
    EXPECT_FALSE(eraser.MoveTo(At("Paint", 5.f, 0.f), targets));
    EXPECT_FALSE(eraser.Touches(At("Paint", 0.f, 0.f), targets));
    eraser.Erase(At("Paint", 0.f, 0.f), Item("Paint"));
    EXPECT_EQ(Removed(Item("Paint")), 0);
}

} // namespace
