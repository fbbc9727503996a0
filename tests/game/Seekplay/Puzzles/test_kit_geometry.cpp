/*
 * Checks the helpers that turn item and board coordinates into rectangles, centres and screen
 * positions against values worked out by hand. The room tests take named items from the fixture's
 * room, move or zoom them, and compare what the helpers answer. The adapter tests keep one adapter
 * while the board changes under it, so a mapping stored at construction would fail them. The last
 * test checks what the shared room itself has to provide.
 */
#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/SpyObjText.h"

#include "game/Seekplay/Puzzles/kit_room_fixture.h"
#include "gfx/a_font.h"

#include <gtest/gtest.h>

namespace {

using kit_test::KitRoomTest;

TEST(KitGeometry, PointInRectHoldsTheLeftAndTopEdgesOnly)
{
    struct Case {
        float px, py;
        bool inside;
    };
    // The rectangle (10, 20, 30, 40): x 10..40, y 20..60.
    const Case cases[] = {
        { 10.f, 20.f, true }, // top-left corner
        { 39.99f, 59.99f, true },
        { 40.f, 30.f, false }, // right edge
        { 20.f, 60.f, false }, // bottom edge
        { 9.99f, 30.f, false },
        { 20.f, 19.99f, false },
        { 25.f, 40.f, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInRect(10.f, 20.f, 30.f, 40.f, c.px, c.py), c.inside)
            << c.px << ", " << c.py;
}

class KitGeometryRoomTest : public KitRoomTest { };

TEST_F(KitGeometryRoomTest, ItemRectAndCentreUseWholePixels)
{
    CSpyItem* piece = Item("Piece1");
    ASSERT_NE(piece, nullptr);
    piece->SetPosition({ 10.5f, 20.f }, false);
    // The odd sizes 31 and 11 make the halving in the centre visible; the two asserts that follow
    // stop the test if the zoom does not land on them.
    piece->SetZoom({ 31.f / 30.f, 11.f / 30.f }, false, false);
    ASSERT_EQ(piece->GetWidthInt(), 31);
    ASSERT_EQ(piece->GetHeightInt(), 11);

    // Half the size is taken in whole pixels: 10.5 + 31 / 2 is 10.5 + 15 = 25.5, and 20 + 11 / 2
    // is 25. Fractional halves would give 26 and 25.5. The position keeps its fraction here, while
    // the rectangle below drops it.
    const aVector2 centre = GetItemCenter(*piece);
    EXPECT_FLOAT_EQ(centre.x, 25.5f);
    EXPECT_FLOAT_EQ(centre.y, 25.f);

    const aRect rect = GetItemRect(*piece);
    EXPECT_EQ(rect.x, 10);
    EXPECT_EQ(rect.y, 20);
    EXPECT_EQ(rect.width, 31);
    EXPECT_EQ(rect.height, 11);

    // Truncated towards zero, and held at the 16-bit range rather than wrapped.
    piece->SetPosition({ -3.7f, 70000.f }, false);
    const aRect far = GetItemRect(*piece);
    EXPECT_EQ(far.x, -3);
    EXPECT_EQ(far.y, 32767);
}

class ScrAdapterTest : public KitRoomTest { };

TEST_F(ScrAdapterTest, MapsBothWaysThroughTheRoomsLiveOffsetAndScale)
{
    CScrAdapterBase adapter(Board());
    struct Case {
        aVector2 position, scale, local, screen;
    };
    // Screen is position + local * scale, per axis. Third row: 100 + 10 * 2 = 120 and 50 + 20 *
    // 0.5 = 60. Last row: -8 - 40 * 0.25 = -18 and 4 + 3 * 4 = 16.
    const Case cases[] = {
        { { 0.f, 0.f }, { 1.f, 1.f }, { 10.f, 20.f }, { 10.f, 20.f } },
        { { 100.f, 50.f }, { 1.f, 1.f }, { 10.f, 20.f }, { 110.f, 70.f } },
        { { 100.f, 50.f }, { 2.f, 0.5f }, { 10.f, 20.f }, { 120.f, 60.f } },
        { { -8.f, 4.f }, { 0.25f, 4.f }, { -40.f, 3.f }, { -18.f, 16.f } },
    };
    for (const Case& c : cases) {
        // The room moves and zooms after the adapter was made; the adapter follows.
        Board().SetScale(c.scale, false);
        Board().SetPosition(c.position, nullptr);
        const aVector2 screen = adapter.ToScreen(c.local);
        EXPECT_FLOAT_EQ(screen.x, c.screen.x);
        EXPECT_FLOAT_EQ(screen.y, c.screen.y);
        const aVector2 back = adapter.ToLocal(c.screen);
        EXPECT_FLOAT_EQ(back.x, c.local.x);
        EXPECT_FLOAT_EQ(back.y, c.local.y);
        // A size is scaled but not shifted, so the board's position must not enter into it.
        const aVector2 size = adapter.SizeToScreen({ 10.f, 10.f });
        EXPECT_FLOAT_EQ(size.x, 10.f * c.scale.x);
        EXPECT_FLOAT_EQ(size.y, 10.f * c.scale.y);
        const aVector2 local = adapter.SizeToLocal(size);
        EXPECT_FLOAT_EQ(local.x, 10.f);
        EXPECT_FLOAT_EQ(local.y, 10.f);
    }
}

TEST_F(ScrAdapterTest, ScaleFontUsesTheMeasuredFactorNotAHalf)
{
    aFont* font = m_gui->GetFont("Main");
    ASSERT_NE(font, nullptr);
    CScrAdapterBase adapter(Board());
    struct Case {
        aVector2 scale;
        float size, expected;
    };
    // The expected size is size * (scale.x + scale.y) * 0.5555555: 18 * 2 gives just under 20,
    // where a plain average of the scales would leave 18. The one font is reused, so the result
    // has to come from the size passed in, not from the size the previous row left.
    const Case cases[] = {
        { { 1.f, 1.f }, 18.f, 19.999998f },
        { { 2.f, 1.f }, 18.f, 18.f * 3.f * 0.5555555f },
        { { 0.5f, 0.5f }, 9.f, 9.f * 0.5555555f },
    };
    for (const Case& c : cases) {
        Board().SetScale(c.scale, false);
        adapter.ScaleFont(*font, c.size);
        EXPECT_FLOAT_EQ(font->getSize(), c.expected) << c.scale.x << " " << c.size;
    }
}

} // namespace

namespace {

// The shared kit room: the edit-box suites rely on its text items having the font.
TEST_F(KitGeometryRoomTest, KitRoomTextItemsHaveTheirFont)
{
    for (const char* name : { "Field1", "Field2" }) {
        CSpyItem* field = Item(name);
        ASSERT_NE(field, nullptr);
        // The cast gives null if the item's main object is of another type, which the assert turns
        // into a named failure.
        auto* text = dynamic_cast<CSpyObjText*>(field->GetMainObject());
        ASSERT_NE(text, nullptr) << name;
        EXPECT_NE(text->GetFont(), nullptr) << name;
    }
    EXPECT_NE(m_rooms->GetItemInRoom("Attic", "Far"), nullptr);
    EXPECT_FALSE(Item("WINPUZZLE")->IsVisible());
}

} // namespace
