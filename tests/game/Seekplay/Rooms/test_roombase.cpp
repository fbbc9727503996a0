// The room base: its state machine, placement and scaling with its items, the item under the
// mouse, the item on the cursor, entering, leaving and resetting, hints and messages.
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/SpyItem.h"
#include "game/Seekplay/Rooms/roombase_fixture.h"
#include "sound/a_soundbase.h"
#include "support/test_support.h"
#include "util/a_assert.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using roombase_test::TestRoom;
using spyitem_test::Object;
using spyitem_test::Section;

namespace {

// NaN compares false with everything, so a plain less-than or greater-than clamp may let it
// through. The cases below fix where it must end: 0.01 for a scale, 0 for a rectangle's coordinate
// and 0 for a size.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using roombase_test::FlashMode;

// Compares addresses, not names: every room built by the Leave test has its own Key, and only the
// very object handed over counts as held.
bool Holds(CPersonage& personage, const CSpyItem* item)
{
    for (const CSpyItem* held : personage.GetInventory().GetItems())
        if (held == item)
            return true;
    return false;
}

// Passed in full where a test needs the later extension argument. The centred scaling numbers
// follow from it: at scale 0.5 the room loses 400 × 300, so it moves by half of that, (200, 150).
constexpr aVector2 kHallSize{800.f, 600.f};

// Key and Coin go to the inventory (Coin straight from the room onto the cursor), Rope only to
// the cursor, Vase nowhere; Gem, not named by the extension, is searched for.
std::string QuestObjects()
{
    // The objects stand in one row, 20 apart and 10 wide, so none overlaps another. Later checks
    // rely on these places: Key returns to (10, 20) on Reset, and Coin at (30, 20) is expected at
    // (130, 70) in a room moved by (100, 50).
    return Object("key", 10, 20, 10, 10) + Object("coin", 30, 20, 10, 10)
        + Object("rope", 50, 20, 10, 10) + Object("vase", 70, 20, 10, 10)
        + Object("gem", 90, 20, 10, 10);
}
std::string QuestItems()
{
    // The section name is the item's name and Object names the entry of QuestObjects it is built
    // from, so the two strings must be changed together.
    return Section("Key", {{"Object", "key"}}) + Section("Coin", {{"Object", "coin"}})
        + Section("Rope", {{"Object", "rope"}}) + Section("Vase", {{"Object", "vase"}})
        + Section("Gem", {{"Object", "gem"}});
}
std::string QuestExt()
{
    // Gem is left out on purpose of the cases: an item without a section here takes another path
    // in Reset's script check than Vase, whose section says No.
    return Section("Key", {{"IsQuestItem", "Inventory"}})
        + Section("Coin", {{"IsQuestItem", "Cursor"}})
        + Section("Rope", {{"IsQuestItem", "OnlyCursor"}})
        + Section("Vase", {{"IsQuestItem", "No"}});
}

} // namespace

// ---- State machine

class RoomBaseStates : public roombase_test::RoomBaseTest {};

// Runs every operation from every state number, so a new state or a changed transition shows up as
// one wrong digit in the table.
TEST_F(RoomBaseStates, EachOperationInEachState)
{
    TestRoom& room = MakeHall(Object("key", 0, 0, 10, 10), Section("Key", {{"Object", "key"}}));
    // Set only once, before the loops. Reset, Enter and Leave have all run many times by the time
    // the two target getters are tried, so none of them may clear the target, and neither may the
    // first hand-over.
    room.SetTargetRoom("Attic");
    struct Operation {
        const char* name;
        const char* after; // the state after the operation, by the state before it (0 to 9)
        std::function<std::string()> run;
    };
    // Each string is indexed by the state before the call. For Reset, "0124444444" keeps states 0
    // to 2 and takes 3 to 9 to state 4; for GetZoomTarget, "0123454789" differs from the identity
    // only at index 6, which becomes 4.
    const Operation operations[] = {
        {"Init", "1123456789",
            [&] {
                // Only state 0 moves, to 1. Calling Init again on a room further on keeps its
                // state.
                room.Init(m_rooms.get(), &m_personages, &m_dialogs);
                return std::string();
            }},
        {"Reset", "0124444444",
            [&] {
                room.Reset();
                return std::string();
            }},
        {"Enter", "0123999999",
            [&] {
                room.Enter(nullptr);
                return std::string();
            }},
        {"Leave", "0123444444",
            [&] {
                room.Leave();
                return std::string();
            }},
        {"GetDoorTarget", "0123446789", [&] { return room.GetDoorTarget(); }},
        {"GetZoomTarget", "0123454789", [&] { return room.GetZoomTarget(); }},
    };
    for (const Operation& op : operations) {
        for (int32_t before = 0; before <= 9; ++before) {
            // Sets the state directly, so each pair is tried on its own and does not depend on
            // where the previous operation ended.
            room.ForceState(before);
            // The answer is taken before the state is read, because the getter itself makes the
            // transition: GetDoorTarget in state 5 answers the target and leaves the room in 4.
            const std::string target = op.run();
            // Subtracting '0' turns the digit into a number, which works only while all states
            // have one digit.
            EXPECT_EQ(room.GetState(), op.after[before] - '0') << op.name << " in " << before;
            // Only the hand-over that leaves the room answers the target.
            const bool handsOver = (before == 5 && std::string(op.name) == "GetDoorTarget")
                || (before == 6 && std::string(op.name) == "GetZoomTarget");
            EXPECT_EQ(target, handsOver ? "Attic" : "") << op.name << " in " << before;
        }
    }
}

// ---- Placement

class RoomBasePlacement : public roombase_test::RoomBaseTest {};

TEST_F(RoomBasePlacement, ScaleKeepsAFloorAndCanKeepTheCentre)
{
    TestRoom& room = MakeHall("", "", CRoomBase::kReset);
    struct Case {
        aVector2 scale;
        bool keepCentre;
        aVector2 stored;
        aVector2 position; // from (0, 0) at scale 1 in a room of 800 × 600
    };
    // With the centre kept, the position is size × (1 − scale) / 2 on each axis: 800 × (1 − 2) / 2
    // = −400. The last row shows that the raised scale is used and not the one asked for: 800 ×
    // 0.99 / 2 = 396, where a raw 0 would give 400.
    const Case cases[] = {
        {{0.f, -1.f}, false, {0.01f, 0.01f}, {0.f, 0.f}},
        {{0.01f, 0.02f}, false, {0.01f, 0.02f}, {0.f, 0.f}},
        {{kNaN, 2.f}, false, {0.01f, 2.f}, {0.f, 0.f}},
        {{0.5f, 0.5f}, true, {0.5f, 0.5f}, {200.f, 150.f}},
        {{2.f, 1.f}, true, {2.f, 1.f}, {-400.f, 0.f}},
        {{0.f, 0.f}, true, {0.01f, 0.01f}, {396.f, 297.f}},
    };
    for (const Case& c : cases) {
        // The shift depends on the scale before the call, so each case must start again from scale
        // 1 at (0, 0).
        room.Reset();
        room.SetScale(c.scale, c.keepCentre);
        EXPECT_EQ(room.GetScale(), c.stored) << c.scale.x << ", " << c.scale.y;
        EXPECT_EQ(room.GetScaleRef(), c.stored);
        EXPECT_EQ(room.GetPosition(), c.position) << c.scale.x << ", " << c.scale.y;
    }
}

TEST_F(RoomBasePlacement, ItemsFollowTheRoomAndInventoryItemsOnlyZoom)
{
    TestRoom& room = MakeHall(Object("key", 150, 40, 10, 10) + Object("coin", 0, 0, 10, 10)
            + Object("book", 300, 300, 10, 10),
        Section("Key", {{"Object", "key"}}) + Section("Coin", {{"Object", "coin"}})
            + Section("Book", {{"Object", "book"}}),
        CRoomBase::kPlaying, kHallSize, Section("Book", {{"IsQuestItem", "Inventory"}}));
    CSpyItem* key = Item("Key");
    CSpyItem* coin = Item("Coin");
    CSpyItem* book = Item("Book");
    // An item in the inventory no longer takes its place from the room; Book has to keep (300,
    // 300) through every move and rescale below.
    book->SetInInventory(true);
    // Gives Coin a zoom of its own that differs from the room's scale. Otherwise adding the change
    // and multiplying by it could not be told apart: 0.5 + (2 − 1) is 1.5, while 0.5 × 2 is 1.
    coin->SetZoom({0.5f, 0.5f}, false, false);

    room.SetPosition({100.f, 0.f}, nullptr);
    EXPECT_EQ(key->GetPosition(), aVector2(250.f, 40.f));
    EXPECT_EQ(book->GetPosition(), aVector2(300.f, 300.f)) << "the inventory item stays";

    // The distance from the room's position is what scales: Key stands at 250 with the room at
    // 100, so it goes to 100 + 150 × 2 = 400, and from 40 to 80 on the other axis.
    room.SetScale({2.f, 2.f}, false);
    EXPECT_EQ(key->GetZoom(), aVector2(2.f, 2.f));
    EXPECT_EQ(coin->GetZoom(), aVector2(1.5f, 1.5f)) << "the change is added, not multiplied";
    EXPECT_EQ(book->GetZoom(), aVector2(2.f, 2.f)) << "inventory items zoom too";
    EXPECT_EQ(key->GetPosition(), aVector2(400.f, 80.f)) << "rescaled about the room's position";
    EXPECT_EQ(book->GetPosition(), aVector2(300.f, 300.f));
    EXPECT_EQ(room.GetPosition(), aVector2(100.f, 0.f));

    // A second step from 2 to 3 shows that the ratio of new to old scale is applied and errors do
    // not pile up: Key's 150 becomes 450 from the room, at 550, and Coin's zoom grows by 1 again.
    room.SetScale({3.f, 3.f}, false);
    EXPECT_EQ(key->GetZoom(), aVector2(3.f, 3.f));
    EXPECT_EQ(coin->GetZoom(), aVector2(2.5f, 2.5f));
    EXPECT_EQ(key->GetPosition(), aVector2(550.f, 120.f));

    // Keeping the centre shifts the room first; the items are placed about the shifted position.
    room.SetScale({1.f, 1.f}, true);
    // Going from 3 back to 1 shrinks the room by 1600 × 1200, half of which is added to its
    // position: 100 + 800 = 900 and 0 + 600 = 600.
    EXPECT_EQ(room.GetPosition(), aVector2(900.f, 600.f));
    // Key's unscaled offset of (150, 40) is back, now counted from the shifted position: 900 + 150
    // and 600 + 40.
    EXPECT_EQ(key->GetPosition(), aVector2(1050.f, 640.f));
    // Scaling leaves the rectangle to the next SetPosition.
    EXPECT_EQ(room.GetRoomRect(), aRect(100, 0, 800, 600));
}

TEST_F(RoomBasePlacement, TheRectFollowsThePositionOrIsGiven)
{
    TestRoom& room = MakeHall(Object("key", 10, 20, 10, 10), Section("Key", {{"Object", "key"}}),
        CRoomBase::kReset);
    struct Case {
        aVector2 position;
        const aRect* rect;
        aRect expected;
    };
    const aRect given(1, 2, 3, 4);
    // Coordinates are cut toward zero, so −3.5 gives −3 and not −4, and are held within a signed
    // 16-bit range, −32768 to 32767. NaN becomes 0. A rectangle passed in is taken as it is,
    // whatever the position.
    const Case cases[] = {
        {{10.9f, 20.2f}, nullptr, {10, 20, 800, 600}},
        {{-3.5f, 1e6f}, nullptr, {-3, 32767, 800, 600}},
        {{kNaN, -1e6f}, nullptr, {0, -32768, 800, 600}},
        {{5.f, 5.f}, &given, given},
    };
    for (const Case& c : cases) {
        room.Reset();
        room.SetPosition(c.position, c.rect);
        EXPECT_EQ(room.GetRoomRect(), c.expected) << c.position.x << ", " << c.position.y;
    }
    room.Reset();
    // The scale must be set before the position here, since the rectangle's size is worked out in
    // SetPosition: 800 × 0.5 = 400 and 600 × 0.5 = 300.
    room.SetScale({0.5f, 0.5f}, false);
    room.SetPosition({40.f, 30.f}, nullptr);
    EXPECT_EQ(room.GetRoomRect(), aRect(40, 30, 400, 300)) << "the scaled size";
    // The item's offset is halved as well: 40 + 10 × 0.5 = 45 and 30 + 20 × 0.5 = 40.
    EXPECT_EQ(Item("Key")->GetPosition(), aVector2(45.f, 40.f));
}

TEST_F(RoomBasePlacement, WidthAndHeightRoundAndSaturate)
{
    TestRoom& room = MakeHall("", "", CRoomBase::kReset);
    struct Case {
        float size;
        float scale;
        uint16_t expected;
    };
    // The product is rounded to the nearest whole number, with a half going up: 1024 × 0.3333 is
    // about 341.3 and gives 341, while 800.5 gives 801. Results are held within 0 to 65535 and NaN
    // counts as 0. The room's rectangle, by contrast, cuts the fraction off.
    const Case cases[] = {
        {1024.f, 0.5f, 512},
        {1024.f, 0.3333f, 341},
        {800.4f, 1.f, 800},
        {800.5f, 1.f, 801},
        {1e6f, 1.f, 65535},
        {-5.f, 1.f, 0},
        {kNaN, 1.f, 0},
        {std::numeric_limits<float>::infinity(), 1.f, 65535},
    };
    for (const Case& c : cases) {
        // The size comes first and the scale last, because Reset puts the scale back to 1 and
        // would undo one set earlier.
        room.SetRoomSize(c.size, c.size);
        room.Reset();
        room.SetScale({c.scale, c.scale}, false);
        EXPECT_EQ(room.GetWidth(), c.expected) << c.size << " × " << c.scale;
        EXPECT_EQ(room.GetHeight(), c.expected) << c.size << " × " << c.scale;
    }
}

// ---- The item under the mouse and the item on the cursor

class RoomBaseCursor : public roombase_test::RoomBaseTest {};

TEST_F(RoomBaseCursor, TheTopmostVisibleItemUnderTheMouse)
{
    // Ghost covers exactly the same area as Box and comes after it, so any answer of Ghost would
    // mean that hidden items are not skipped.
    TestRoom& room = MakeHall(Object("back", 0, 0, 400, 300) + Object("box", 50, 50, 50, 50)
            + Object("ghost", 50, 50, 50, 50),
        Section("Back", {{"Object", "back"}}) + Section("Box", {{"Object", "box"}})
            + Section("Ghost", {{"Object", "ghost"}, {"Visible", "0"}}));
    room.SetPosition({0.f, 0.f}, nullptr);
    struct Case {
        int32_t x, y;
        int32_t state;
        const char* onCursor; // null for none
        const char* expected; // null for none
    };
    // In the second row Box itself is on the cursor and is passed over, so Back below it is found.
    // The last three rows point at Box in states 4, 5 and 8, where the room gives no item.
    const Case cases[] = {
        {60, 60, 9, nullptr, "Box"},
        {60, 60, 9, "Box", "Back"},
        {150, 150, 9, nullptr, "Back"},
        {500, 500, 9, nullptr, nullptr}, // inside the room, over no item
        {900, 100, 9, nullptr, nullptr}, // outside the room
        {-1, 10, 9, nullptr, nullptr},
        {60, 60, 4, nullptr, nullptr},
        {60, 60, 5, nullptr, nullptr},
        {60, 60, 8, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        room.ForceState(c.state);
        // Putting an item on the cursor also moves it to the mouse, so the second row leaves Box
        // at (60, 60). It ends at 110 there and does not reach the next row's point at (150, 150).
        room.SetItemOnCursor(c.onCursor ? Item(c.onCursor) : nullptr, nullptr, nullptr);
        Mouse(c.x, c.y);
        CSpyItem* found = room.GetItemUnderCursor();
        // A missing item is compared as the word none, so a null result can be checked and printed
        // like a name.
        EXPECT_EQ(found ? found->GetName() : "none", c.expected ? c.expected : "none")
            << c.x << ", " << c.y << " in " << c.state;
    }

    // Outside the rectangle the room does not look, even over its items.
    room.ForceState(CRoomBase::kPlaying);
    room.SetItemOnCursor(nullptr, nullptr, nullptr);
    const aRect left(0, 0, 40, 40);
    // A rectangle of 40 × 40 is given while Back still spans 400 × 300, so the point (60, 60) lies
    // on an item but outside the room.
    room.SetPosition({0.f, 0.f}, &left);
    Mouse(60, 60);
    EXPECT_EQ(room.GetItemUnderCursor(), nullptr);
}

TEST_F(RoomBaseCursor, TheCursorItemFollowsTheMouse)
{
    TestRoom& room = MakeHall(Object("key", 0, 0, 20, 20) + Object("coin", 0, 40, 20, 20)
            + Object("key_big", 0, 80, 60, 60),
        Section("Key", {{"Object", "key"}, {"CursorHotSpot", "10, 5"}})
            + Section("Coin", {{"Object", "coin"}, {"CursorHotSpot", "3"}})
            + Section("KeyBig", {{"Object", "key_big"}, {"Visible", "0"}, {"CursorHotSpot", "4"}}),
        CRoomBase::kPlaying, kHallSize,
        Section("Key", {{"IsQuestItem", "Inventory"}})
            + Section("Coin", {{"IsQuestItem", "Inventory"}}));
    room.SetPosition({0.f, 0.f}, nullptr);
    CSpyItem* key = Item("Key");
    CSpyItem* big = Item("KeyBig");
    // Marks the test object as having an icon. Without that, Coin's hot spot of 3 would be taken
    // off and it would be expected at (307, 217) below.
    Probe("coin")->icon = true;

    // The mouse is moved before the item is put on the cursor, because the item is placed during
    // that call: 300 − 10 = 290 and 200 − 5 = 195.
    Mouse(300, 200);
    room.SetItemOnCursor(key, nullptr, nullptr);
    EXPECT_EQ(room.GetItemOnCursor(), key);
    EXPECT_EQ(key->GetPosition(), aVector2(290.f, 195.f)) << "placed at once, less its hot spot";
    // Empties the recorded calls, so the single update counted below can only come from
    // MoveItemOnCursor.
    Probe("key")->Clear();
    Mouse(310, 220);
    // Moves the item and also updates it with the time passed in, so an animated item keeps
    // running while it is carried.
    room.MoveItemOnCursor(0.5f);
    EXPECT_EQ(key->GetPosition(), aVector2(300.f, 215.f));
    EXPECT_EQ(Probe("key")->updates, 1);
    EXPECT_EQ(Probe("key")->updatedTime, 0.5f);

    // An item with an icon hangs from the mouse itself.
    room.SetItemOnCursor(Item("Coin"), nullptr, nullptr);
    EXPECT_EQ(Item("Coin")->GetPosition(), aVector2(310.f, 220.f));

    // Inside the room the big item stands in for it, shown only while it updates.
    Mouse(300, 200);
    room.SetItemOnCursor(key, big, std::make_shared<std::pair<float, float>>(-5.f, -6.f));
    // The offset given with the big item is added to the mouse position and replaces the hot spot:
    // 300 − 5 = 295 and 200 − 6 = 194. With the hot spot of 4 it would be (296, 196), as the call
    // without an offset shows.
    EXPECT_EQ(room.GetBigCursorItem(), big);
    ASSERT_NE(room.GetCursorOffset(), nullptr);
    EXPECT_EQ(big->GetPosition(), aVector2(295.f, 194.f));
    EXPECT_FALSE(big->IsVisible());
    // Had it followed the mouse to (300, 200), it would stand at (290, 195).
    EXPECT_EQ(key->GetPosition(), aVector2(300.f, 215.f)) << "the cursor item stays";
    room.SetItemOnCursor(key, big, nullptr);
    EXPECT_EQ(big->GetPosition(), aVector2(296.f, 196.f)) << "without an offset, its hot spot";

    // Outside the room the cursor item moves again.
    Mouse(900, 100);
    // At x = 900 the mouse is beyond the room's 800, so the roles change over: the key follows to
    // 900 − 10 = 890 and the big item keeps its last place.
    room.MoveItemOnCursor(0.f);
    EXPECT_EQ(key->GetPosition(), aVector2(890.f, 95.f));
    EXPECT_EQ(big->GetPosition(), aVector2(296.f, 196.f));
}

TEST_F(RoomBaseCursor, TheCursorItemIsDrawnAsIconOrAsTheBigItem)
{
    // Both large items start hidden. Drawing the big one must not leave it or its #S_ partner
    // visible, or they would also show up in the room itself.
    TestRoom& room = MakeHall(Object("key", 0, 0, 20, 20) + Object("key_big", 0, 80, 60, 60)
            + Object("key_big_s", 5, 85, 60, 60),
        Section("Key", {{"Object", "key"}})
            + Section("KeyBig", {{"Object", "key_big"}, {"Visible", "0"}})
            + Section("#S_KeyBig", {{"Object", "key_big_s"}, {"Visible", "0"}}),
        CRoomBase::kPlaying, kHallSize, Section("Key", {{"IsQuestItem", "Inventory"}}));
    room.SetPosition({0.f, 0.f}, nullptr);
    CSpyItem* key = Item("Key");
    CSpyItem* big = Item("KeyBig");
    Mouse(100, 100);
    room.SetItemOnCursor(key, nullptr, nullptr);

    // The key stays on the cursor here, since forcing the state skips what Leave or Reset would do
    // with it. Only the state keeps the icon from being drawn.
    room.ForceState(CRoomBase::kReset);
    room.RenderCursorItem();
    EXPECT_EQ(Probe("key")->icons, 0) << "not while the room is inactive";

    // Playing is not the only state in which the carried item is drawn; it has to stay on screen
    // while an item is being picked too.
    room.ForceState(CRoomBase::kItemPicked);
    room.RenderCursorItem();
    EXPECT_EQ(Probe("key")->icons, 1);

    room.SetItemOnCursor(key, big, nullptr);
    // Drops whatever setting the item has recorded, so the one entry expected after the render is
    // that render's own.
    Probe("key_big")->Clear();
    room.RenderCursorItem();
    EXPECT_EQ(Probe("key")->icons, 1);
    EXPECT_EQ(Probe("key_big")->colors.size(), 1u) << "the big item is drawn inside the room";
    EXPECT_FALSE(big->IsVisible());
    EXPECT_FALSE(Item("#S_KeyBig")->IsVisible()) << "its shadow item stays hidden";

    // Outside the room the choice flips back although the big item is still set: the key's icon
    // count rises to 2 and the big item's draws stay at 1.
    Mouse(900, 100);
    room.RenderCursorItem();
    EXPECT_EQ(Probe("key")->icons, 2) << "outside the room the icon again";
    EXPECT_EQ(Probe("key_big")->colors.size(), 1u);

    // A big item alone is nothing to draw.
    Mouse(100, 100);
    // The big item only stands in for a cursor item, so without one nothing is drawn, even inside
    // the room and in an active state.
    room.SetItemOnCursor(nullptr, big, nullptr);
    room.RenderCursorItem();
    EXPECT_EQ(Probe("key_big")->colors.size(), 1u);
}

// ---- Enter, Leave, Reset

class RoomBaseLifecycle : public roombase_test::RoomBaseTest {};

TEST_F(RoomBaseLifecycle, EnterRunsInFullEachTime)
{
    LoadSounds("Hall", {"entry"});
    TestRoom& room = MakeHall(Object("key", 0, 0, 10, 10), Section("Key", {{"Object", "key"}}),
        CRoomBase::kReset);
    aSoundBase* entry = Sound("entry", "Hall");
    ASSERT_NE(entry, nullptr);
    room.SetEntrySound(entry);
    Script(m_hero, "Hall", "[ROOM]\nEnterToRoom = hall_enter\n");
    // Enter hands this flag on to the personage's inventory. It is set to false first and to true
    // before the second Enter, so each call has to copy it afresh.
    room.GetPropertys().m_inventoryUsable = false;
    room.AddBadUseMark();

    // The item passed in is kept as the entry item; the later call with null must replace it and
    // not leave Key behind.
    room.Enter(Item("Key"));
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(room.GetEntryItem(), Item("Key"));
    EXPECT_EQ(room.GetPersonage(), m_hero);
    EXPECT_EQ(m_hero->GetCurrentRoom(), "Hall");
    // The visit is counted when the personage steps into the room. The second Enter finds the hero
    // already there, so the count stays at 1 while the message count goes to 2.
    EXPECT_EQ(m_hero->GetRoomVisitCount("Hall"), 1);
    EXPECT_EQ(m_dialogs.GetMessage().count, 1u);
    EXPECT_EQ(m_dialogs.GetMessage().key, "hall_enter");
    EXPECT_EQ(m_dialogs.GetMessage().section, "Hall");
    EXPECT_TRUE(m_dialogs.GetMessage().autoClose);
    EXPECT_FALSE(m_hero->GetInventory().IsEnabled());
    EXPECT_TRUE(room.GetBadUseMarks().empty());
    EXPECT_TRUE(entry->IsPlaying());

    // Again while playing: the phrase shows again, the personage stands in the room already.
    room.AddBadUseMark();
    room.GetPropertys().m_inventoryUsable = true;
    // Stopped by hand, so that the sound playing after the next Enter proves it was started again.
    entry->Stop();
    room.Enter(nullptr);
    EXPECT_EQ(room.GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(room.GetEntryItem(), nullptr);
    EXPECT_EQ(m_dialogs.GetMessage().count, 2u);
    EXPECT_EQ(m_hero->GetRoomVisitCount("Hall"), 1);
    EXPECT_TRUE(m_hero->GetInventory().IsEnabled());
    EXPECT_TRUE(room.GetBadUseMarks().empty());
    EXPECT_TRUE(entry->IsPlaying());

    // No phrase, no message.
    m_hero->ChangeRoomInfo("Hall", "EnterToRoom", "");
    room.Enter(nullptr);
    EXPECT_EQ(m_dialogs.GetMessage().count, 2u);
    entry->Stop();
}

TEST_F(RoomBaseLifecycle, LeaveGivesBackOnlyInventoryItems)
{
    struct Case {
        const char* item;
        bool fromInventory;    // taken from the inventory strip onto the cursor
        bool staysOnCursor;
        bool toPersonage;      // handed to the personage's inventory
        bool inInventoryAfter; // the item's own inventory state
    };
    // What happens depends on the item's quest kind. Key (Inventory) is handed to the hero, Coin
    // (Cursor) loses its inventory state and returns to the room, and Rope (OnlyCursor) and Vase
    // (No) are left on the cursor.
    const Case cases[] = {
        {"Key", true, false, true, true},
        {"Coin", true, false, false, false}, // back to its place in the room
        {"Rope", false, true, false, false},
        {"Vase", false, true, false, false},
    };
    for (const Case& c : cases) {
        // A new room for each case, under its own name, keeps an item left on the cursor or given
        // to the shared hero from reaching the next case.
        TestRoom& room = MakeRoom(std::string("Leave") + c.item, QuestObjects(), QuestItems(),
            CRoomBase::kPlaying, kHallSize, QuestExt());
        // Moves the room so that a returned item must be placed relative to it: Coin's (30, 20)
        // becomes (130, 70), not its bare coordinates.
        room.SetPosition({100.f, 50.f}, nullptr);
        CSpyItem* item = room.GetItem(c.item);
        ASSERT_NE(item, nullptr);
        if (c.fromInventory)
            item->SetInInventory(true);
        Mouse(400, 300);
        room.SetItemOnCursor(item, nullptr, nullptr);
        // Makes sure the item has really left its place, or the check after Leave could pass
        // without anything having been put back.
        ASSERT_EQ(item->GetPosition(), aVector2(400.f, 300.f));

        room.Leave();
        EXPECT_EQ(room.GetState(), CRoomBase::kReset) << c.item;
        EXPECT_EQ(room.GetItemOnCursor(), c.staysOnCursor ? item : nullptr) << c.item;
        EXPECT_EQ(Holds(*m_hero, item), c.toPersonage) << c.item;
        EXPECT_EQ(item->IsInInventory(), c.inInventoryAfter) << c.item;
        EXPECT_EQ(m_hero->GetCurrentRoom(), "") << "the next Enter counts a visit again";
        if (std::string(c.item) == "Coin") {
            EXPECT_TRUE(item->IsVisible());
            EXPECT_EQ(item->GetPosition(), aVector2(130.f, 70.f)) << "its place in the moved room";
        }
    }
}

TEST_F(RoomBaseLifecycle, LeaveStopsHintsSoundsAndShowsTheCursor)
{
    LoadSounds("Hall", {"entry"});
    TestRoom& room = MakeHall(
        QuestObjects(), QuestItems(), CRoomBase::kReset, kHallSize, QuestExt());
    aSoundBase* entry = Sound("entry", "Hall");
    room.SetEntrySound(entry);
    room.Enter(nullptr);
    ASSERT_TRUE(entry->IsPlaying());
    // Two hints run at once, so Leave has to go through the whole list and clear the flash of each
    // item, not just of the latest.
    room.StartHint(Item("Vase"));
    room.StartHint(Item("Key"));
    // Hidden beforehand, so that the shown cursor after Leave is Leave's own work.
    m_input->ShowSystemCursor(false, false);

    room.Leave();
    EXPECT_TRUE(room.GetRunningHints().empty());
    EXPECT_EQ(FlashMode(*Item("Vase")), CSpyItem::kFlashNone);
    EXPECT_EQ(FlashMode(*Item("Key")), CSpyItem::kFlashNone);
    EXPECT_FALSE(entry->IsPlaying());
    EXPECT_TRUE(m_input->IsSystemCursorShown());

    // Entering again synchronises the personage again.
    room.Enter(nullptr);
    EXPECT_EQ(m_hero->GetCurrentRoom(), "Hall");
    // The second visit counts because Leave took the hero out of the room; entering twice without
    // leaving would have kept the count at 1.
    EXPECT_EQ(m_hero->GetRoomVisitCount("Hall"), 2);
    entry->Stop();
}

TEST_F(RoomBaseLifecycle, ResetShufflesGroupsWithTheSeededGenerator)
{
    TestRoom& room = MakeHall(Object("cup_a", 0, 0, 10, 10) + Object("cup_b", 100, 10, 10, 10)
            + Object("cup_c", 200, 20, 10, 10) + Object("plate", 300, 30, 10, 10),
        Section("CupA", {{"Object", "cup_a"}, {"Group", "Cups"}})
            + Section("CupB", {{"Object", "cup_b"}, {"Group", "Cups"}})
            + Section("CupC", {{"Object", "cup_c"}, {"Group", "Cups"}})
            + Section("Plate", {{"Object", "plate"}}));
    // The unknown group comes first, so it would shift every later draw if it used the generator
    // at all.
    room.SetShuffleGroups({"Gone", "Cups"});
    // The second run starts from the cups already shuffled. Getting the same places again shows
    // that Reset puts the items back before it shuffles.
    for (int run = 0; run < 2; ++run) {
        // Seed 2: the four item resets draw 45, 29216, 24198, 17795; the shuffle then draws
        // 29484, 19650, 14590: j = 0, 0, 1.
        a_srand(2);
        room.Reset();
        // Traced with j = 0, 0, 1: the first swap changes nothing, the second exchanges CupA and
        // CupB, and the third exchanges CupC with CupB, which then holds (0, 0). That leaves CupA
        // at (100, 10), CupB at (200, 20) and CupC at (0, 0).
        EXPECT_EQ(Item("CupA")->GetPosition(), aVector2(100.f, 10.f)) << run;
        EXPECT_EQ(Item("CupB")->GetPosition(), aVector2(200.f, 20.f)) << run;
        EXPECT_EQ(Item("CupC")->GetPosition(), aVector2(0.f, 0.f)) << run;
        EXPECT_EQ(Item("Plate")->GetPosition(), aVector2(300.f, 30.f)) << run;
        // Reading the next number checks the total drawn: four for the item resets and three for
        // the cups. One draw more or less would give another value here and change everything
        // random that follows.
        EXPECT_EQ(a_rand(), 26431) << "one draw per item of a group; none for a missing group";
    }
}

TEST_F(RoomBaseLifecycle, ResetAutoPicksAndChecksTheScripts)
{
    CPersonage* watson = m_personages.AddPersonage("Watson");
    TestRoom& room = MakeHall(
        QuestObjects(), QuestItems(), CRoomBase::kLoaded, kHallSize, QuestExt());
    // Three kinds of entry: a valid one whose items must arrive in list order, a personage that
    // does not exist, and a known personage with an unknown item. The bad ones are logged and must
    // not stop the others.
    room.SetAutoPickItems(
        {{"Hero", {"Coin", "Key"}}, {"Nobody", {"Key"}}, {"Watson", {"Missing"}}});
    std::string useful;
    // Each item gets a use in the script, one for every quest kind. Only Vase should be reported:
    // Key and Rope can be carried, and Gem is not named by the extension.
    for (const char* name : {"Vase", "Key", "Gem", "Rope"})
        useful += "[" + std::string(name) + "]\nUseTo = Hall:Door\n";
    Script(m_hero, "Hall", useful);
    Script(watson, "Hall", useful);

    // The capture has to exist before Reset, as all the messages checked below are logged during
    // that call.
    vexo_test::LogCapture log;
    room.Reset();
    // Stops the test if the count is wrong, because the next two lines index the list.
    ASSERT_EQ(m_hero->GetInventory().GetItems().size(), 2u);
    EXPECT_EQ(m_hero->GetInventory().GetItems()[0], Item("Coin"));
    EXPECT_EQ(m_hero->GetInventory().GetItems()[1], Item("Key"));
    EXPECT_TRUE(watson->GetInventory().GetItems().empty());
    EXPECT_TRUE(log.contains("CRoomBase::Reset(). AutoPickItems - personage 'Nobody' not exist!"));
    EXPECT_TRUE(log.contains("CSpyItemManager::GetItem(). Cannot find item: Missing"));
    // Only the item that goes nowhere and is not searched for is reported, once per personage.
    EXPECT_EQ(log.count("is not quest!"), 2u);
    EXPECT_TRUE(log.contains(
        "CRoomBase::Reset(). Room 'Hall', error in Hero.ai, item 'Vase' is not quest!"));
    EXPECT_TRUE(log.contains(
        "CRoomBase::Reset(). Room 'Hall', error in Watson.ai, item 'Vase' is not quest!"));
}

TEST_F(RoomBaseLifecycle, ResetDropsTheCursorAndRestoresTheRoom)
{
    TestRoom& room = MakeHall(
        QuestObjects(), QuestItems(), CRoomBase::kPlaying, kHallSize, QuestExt());
    CSpyItem* key = Item("Key");
    const aRect rect(5, 6, 7, 8);
    room.SetPosition({100.f, 50.f}, &rect);
    room.SetScale({0.5f, 0.5f}, false);
    key->SetInInventory(true);
    room.SetItemOnCursor(key, Item("Vase"), std::make_shared<std::pair<float, float>>(1.f, 2.f));
    room.Dirty(key, m_hero);
    room.AddBadUseMark();
    CRoomPropertys& flags = room.GetPropertys();
    // Each flag is given a value that tells keeping from restoring. Reset leaves m_puzzleRunning
    // and m_inventoryUsable as they were, but puts m_puzzleComplete back to false and
    // m_backAllowed back to true.
    flags.m_puzzleRunning = true;
    flags.m_inventoryUsable = false;
    flags.m_puzzleComplete = true;
    flags.m_backAllowed = false;
    room.GetEventsManager().SetSaveName("");

    room.Reset();
    EXPECT_EQ(room.GetState(), CRoomBase::kReset);
    EXPECT_EQ(room.GetPosition(), aVector2(0.f, 0.f));
    EXPECT_EQ(room.GetScale(), aVector2(1.f, 1.f));
    EXPECT_EQ(room.GetAlpha(), 1.f);
    // The corner (5, 6) of the given rectangle survives and its 7 × 8 is replaced by the room's
    // own size, although the room's position is back at (0, 0).
    EXPECT_EQ(room.GetRoomRect(), aRect(5, 6, 800, 600)) << "the size only";
    EXPECT_EQ(room.GetItemOnCursor(), nullptr);
    EXPECT_EQ(room.GetBigCursorItem(), nullptr);
    EXPECT_EQ(room.GetCursorOffset(), nullptr);
    // This is where Reset differs from Leave, which would hand an Inventory item such as Key to
    // the hero.
    EXPECT_FALSE(Holds(*m_hero, key)) << "dropped, not given back";
    EXPECT_FALSE(key->IsInInventory());
    EXPECT_EQ(key->GetPosition(), aVector2(10.f, 20.f));
    EXPECT_EQ(key->GetZoom(), aVector2(1.f, 1.f));
    EXPECT_TRUE(room.IsCursorVisibleInRoom());
    EXPECT_TRUE(room.IsCursorVisibleOutside());
    EXPECT_EQ(room.GetPersonage(), nullptr);
    EXPECT_EQ(room.GetPickedItem(), nullptr);
    EXPECT_EQ(room.GetEntryItem(), nullptr);
    EXPECT_EQ(room.GetFocusedItem(), nullptr);
    EXPECT_EQ(room.GetSkipCount(), 0);
    EXPECT_TRUE(room.GetHintHistory().empty());
    EXPECT_TRUE(room.GetRunningHints().empty());
    EXPECT_TRUE(room.GetFlyingItems().empty());
    EXPECT_EQ(room.GetBadUseMarks().size(), 2u) << "the marks stay";
    EXPECT_TRUE(flags.m_puzzleRunning);
    EXPECT_FALSE(flags.m_inventoryUsable);
    EXPECT_FALSE(flags.m_puzzleComplete);
    EXPECT_TRUE(flags.m_backAllowed);
    EXPECT_EQ(room.GetEventsManager().GetSaveName(), "CSpyEventsManager : Hall");
}

TEST_F(RoomBaseLifecycle, TheRectSizeFromTheRoomSizeSaturates)
{
    TestRoom& room = MakeHall("", "", CRoomBase::kLoaded);
    struct Case {
        aVector2 size;
        uint16_t width, height;
    };
    // The size is cut, not rounded: 768.9 gives 768. Below 0 it becomes 0, above 65535 it stays at
    // 65535, and NaN gives 0 without affecting the other side.
    const Case cases[] = {
        {{1024.f, 768.9f}, 1024, 768},
        {{-5.f, 70000.f}, 0, 65535},
        {{kNaN, 40000.f}, 0, 40000},
    };
    for (const Case& c : cases) {
        room.SetRoomSize(c.size.x, c.size.y);
        // The rectangle takes up a new room size in Reset, so the size has to be set before it.
        room.Reset();
        EXPECT_EQ(room.GetRoomRect().width, c.width) << c.size.x;
        EXPECT_EQ(room.GetRoomRect().height, c.height) << c.size.y;
    }
}

TEST_F(RoomBaseLifecycle, WithoutManagersTheirStepsAreSkipped)
{
    const std::string data = m_dir.path() + "Bare/";
    m_dir.write("Bare/objects.ini", Object("key", 0, 0, 10, 10));
    m_dir.write("Bare/items.ini", Section("Key", {{"Object", "key"}}));
    m_dir.write("Bare/items_ext.ini", Section("Key", {{"IsQuestItem", "Inventory"}}));
    auto room = std::make_shared<TestRoom>();
    // The room gets its room list but neither personages nor dialogs, so each step below that
    // would use one of them has to check for null.
    room->Init(m_rooms.get(), nullptr, nullptr);
    room->Create("Bare", "", data, data, data, aOptionsFile());
    ASSERT_TRUE(m_rooms->AddRoom(room));
    room->GetItemManager().CreateItems(
        m_rooms.get(), "Bare", data, data, data + "objects.ini", data + "layouts.list");
    room->ForceState(CRoomBase::kLoaded);
    // This list would normally look up the hero, who does exist in the fixture; without a
    // personage manager Reset has to pass over it.
    room->SetAutoPickItems({{"Hero", {"Key"}}});
    room->Reset();
    room->Enter(nullptr);
    EXPECT_EQ(room->GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(room->GetPersonage(), nullptr);
    room->ShowMessage("text");
    room->UpdatePersonageInfo();
    // Puts an Inventory item on the cursor, so that Leave reaches the step that gives it back and
    // finds no personage to take it.
    room->SetItemOnCursor(room->GetItem("Key"), nullptr, nullptr);
    room->Leave();
    EXPECT_EQ(room->GetState(), CRoomBase::kReset);
    EXPECT_EQ(m_hero->GetRoomInfo("Bare"), nullptr) << "never entered";
    EXPECT_EQ(m_dialogs.GetMessage().count, 0u);
}

// ---- Personage, hints and messages

class RoomBaseServices : public roombase_test::RoomBaseTest {};

TEST_F(RoomBaseServices, ThePersonageIsTakenAndEntersOnce)
{
    // The hall is already entered when it comes back from the helper, so the hero has one visit
    // before the test does anything.
    TestRoom& room = MakeHall("", "");
    EXPECT_EQ(room.GetPersonage(), m_hero);
    EXPECT_EQ(m_hero->GetRoomVisitCount("Hall"), 1);
    room.UpdatePersonageInfo();
    EXPECT_EQ(m_hero->GetRoomVisitCount("Hall"), 1) << "standing in the room already";

    CPersonage* watson = m_personages.AddPersonage("Watson");
    // Changing the current personage does not touch the room by itself; the room takes the new one
    // only when UpdatePersonageInfo is called.
    m_personages.SetCurrentPersonage("Watson");
    room.UpdatePersonageInfo();
    EXPECT_EQ(room.GetPersonage(), watson);
    EXPECT_EQ(watson->GetCurrentRoom(), "Hall");
    EXPECT_EQ(watson->GetRoomVisitCount("Hall"), 1);
    EXPECT_EQ(m_hero->GetRoomVisitCount("Hall"), 1);

    // A personage that walked elsewhere enters again.
    watson->EnterToRoom("Attic");
    room.UpdatePersonageInfo();
    EXPECT_EQ(watson->GetCurrentRoom(), "Hall");
    // Being in the Attic in between makes this a new entry to the hall, so its count goes from 1
    // to 2 and the Attic keeps its one visit.
    EXPECT_EQ(watson->GetRoomVisitCount("Hall"), 2);
    EXPECT_EQ(watson->GetRoomVisitCount("Attic"), 1);
}

TEST_F(RoomBaseServices, HintsAvailableAndStopped)
{
    TestRoom& room = MakeHall(
        QuestObjects(), QuestItems(), CRoomBase::kPlaying, kHallSize, QuestExt());
    EXPECT_FALSE(room.IsHintAvailable()) << "no lists";
    for (size_t list = 0; list < 3; ++list) {
        // All three lists are emptied on each pass, so only the one filled afterwards can make a
        // hint available. Any single list is enough.
        room.SetHintList(0, {});
        room.SetHintList(1, {});
        room.SetHintList(2, {});
        room.SetHintList(list, {"Vase"});
        EXPECT_TRUE(room.IsHintAvailable()) << list;
    }
    room.StartHint(Item("Vase"));
    EXPECT_FALSE(room.IsHintAvailable()) << "not while a hint runs";

    // An item without a running hint keeps its flash.
    Item("Key")->SetFlashMode(CSpyItem::kFlashSmooth);
    room.StopHintForItem(Item("Key"));
    EXPECT_EQ(FlashMode(*Item("Key")), CSpyItem::kFlashSmooth);
    EXPECT_EQ(room.GetRunningHints().size(), 1u);

    // Ending the hint both removes it from the running list and clears the flash, and with no hint
    // running a new one can be asked for again.
    room.StopHintForItem(Item("Vase"));
    EXPECT_EQ(FlashMode(*Item("Vase")), CSpyItem::kFlashNone);
    EXPECT_TRUE(room.GetRunningHints().empty());
    EXPECT_TRUE(room.IsHintAvailable());

    vexo_test::LogCapture log;
    // A null item is an error here, unlike an item without a hint, which is ignored: the call logs
    // the message and throws.
    EXPECT_THROW(room.StopHintForItem(nullptr), aException);
    EXPECT_TRUE(log.contains("CRoomBase::StopHintForItem: item "));
}

TEST_F(RoomBaseServices, MessagesGoToTheDialogSetInTheRoomSection)
{
    TestRoom& room = MakeHall("", "");
    room.ShowMessage("");
    EXPECT_EQ(m_dialogs.GetMessage().count, 0u) << "an empty key shows nothing";
    room.ShowMessage("hall_note");
    EXPECT_EQ(m_dialogs.GetMessage().count, 1u);
    EXPECT_EQ(m_dialogs.GetMessage().key, "hall_note");
    EXPECT_EQ(m_dialogs.GetMessage().section, "Hall");
    EXPECT_TRUE(m_dialogs.GetMessage().autoClose);
}

TEST_F(RoomBaseServices, StopSoundsStopsThePlayingEntrySound)
{
    LoadSounds("Hall", {"entry"});
    TestRoom& room = MakeHall("", "", CRoomBase::kReset);
    aSoundBase* entry = Sound("entry", "Hall");
    room.SetEntrySound(entry);
    // The entry sound is set but has not been started, so stopping must also work on a silent
    // sound.
    room.StopSounds();
    EXPECT_FALSE(entry->IsPlaying());
    entry->Play(false, false);
    room.StopSounds();
    EXPECT_FALSE(entry->IsPlaying());
    entry->Play(false, false);
    // The sound is started again just before, so its silence afterwards is due to Reset alone.
    room.Reset();
    EXPECT_FALSE(entry->IsPlaying()) << "Reset stops the sounds first";
}
