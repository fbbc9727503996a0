// The tree hollow built alone and from the demo: dark with an empty cursor and lit with an item
// held (the remark once), the hole under the flashlight following it only when its rectangle
// changes (a still flashlight does no pixel work), closed when the mouse leaves, clipped at the
// overlay's edges; clicks with the flashlight held pick; the search done: the flashlight taken,
// the note given, Moxa's message shown and, hidden again, the room finished; missing items said
// once; the record: the hole restored exactly, a block of another size passed over, every cut of
// the fields refused.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/TreeHollow.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_image.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

struct HollowSetup {
    // The overlay's picture, and its place in the room (room pixels).
    std::pair<int, int> hider { 400, 300 };
    std::pair<int, int> hiderAt { 0, 0 };
    bool withAll = true; // the mask, the note and the message
    bool hiderPicture = true; // else the overlay is a bare rectangle
};

// A 400 x 300 hollow: the overlay "HIDER" (opaque), the search items "A" and "B" (10 x 10), the
// flashlight "FLASH" (10 x 10, held by its middle), the mask (40 x 40, opaque), the note and the
// message. Veska searches both items.
RoomFiles SmallHollow(const HollowSetup& setup = {})
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n[PuzzleData]\nphoneMessages = one, two three\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n[A]\nObject=a\n[B]\nObject=b\n"
                     "[FLASH]\nObject=flash\nCursorHotSpot = 5 5\n[HIDER]\nObject=hider\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\na {X=100, Y=100}\n"
                        "b {X=300, Y=200}\nflash {X=20, Y=250}\n"
        + std::string(setup.hiderPicture ? "" : "@") + "hider {X="
        + std::to_string(setup.hiderAt.first) + ", Y=" + std::to_string(setup.hiderAt.second)
        + ", Width=" + std::to_string(setup.hider.first)
        + ", Height=" + std::to_string(setup.hider.second) + ", AlphaClick=255}\n";
    files.pictures = { { "background", { 400, 300 } }, { "a", { 10, 10 } }, { "b", { 10, 10 } },
        { "flash", { 10, 10 } } };
    if (setup.hiderPicture)
        files.pictures.push_back({ "hider", setup.hider });
    files.itemsExtIni = "[BACKGROUND]\nIsISpyItem=0\n[HIDER]\nIsISpyItem=0\n"
                        "[FLASH]\nIsQuestItem=Inventory\n";
    if (setup.withAll) {
        files.itemsIni += "[FLASH_MASK]\nObject=mask\nVisible=0\n[NOTE]\nObject=note\nVisible=0\n"
                          "[MSGFROMMOXA]\nObject=moxa\nVisible=0\n";
        files.layoutsList += "mask {X=0, Y=0, AlphaClick=255}\nnote {X=0, Y=0}\n"
                             "moxa {X=150, Y=100}\n";
        files.pictures.push_back({ "mask", { 40, 40 } });
        files.pictures.push_back({ "note", { 10, 10 } });
        files.pictures.push_back({ "moxa", { 50, 20 } });
        files.itemsExtIni += "[FLASH_MASK]\nIsISpyItem=0\n[NOTE]\nIsQuestItem=Inventory\n"
                             "[MSGFROMMOXA]\nIsISpyItem=0\n";
    }
    files.roomTexts = "FlashlightOn = \"Light!\"\n";
    files.personageAi = "[ROOM]\nISpyItemsCount = 2\n[FLASH]\nUseTo = HollowFixture:HIDER\n";
    return files;
}

class TreeHollowTest : public RoomClassTest {
protected:
    CTreeHollow* Small(const HollowSetup& setup = {})
    {
        m_room = dynamic_cast<CTreeHollow*>(
            B().Build("TreeHollow", "HollowFixture", SmallHollow(setup)));
        return m_room;
    }
    CSpyItem* Item(const std::string& name) { return B().Item(name); }
    CInventory& Inventory() { return B().Personages().GetCurrentPersonage()->GetInventory(); }
    // The flashlight taken from the inventory strip onto the cursor.
    void HoldFlash()
    {
        CSpyItem* flash = Item("FLASH");
        flash->SetInInventory(true);
        m_room->SetItemOnCursor(flash, nullptr, nullptr);
        B().Frame();
    }
    // The flashlight clicked in the room, flown to the strip (its dialog closed as the game
    // closes it) and taken from there.
    bool PickAndHoldFlash()
    {
        if (!B().ClickItem("FLASH"))
            return false;
        B().Frame(40);
        m_room->PutPickedItemToInventory();
        if (!Inventory().RemoveItem("FLASH"))
            return false;
        HoldFlash();
        return true;
    }
    // The mouse at a point of the room.
    void MoveTo(int x, int y)
    {
        const aVector2 at = m_room->GetPosition();
        B().MoveTo(int(at.x) + x, int(at.y) + y);
    }
    uint32_t Alpha(int x, int y) { return m_room->GetOverlay()->getPixel(x, y) >> 24; }
    // The overlay's pixels with alpha below the resting one.
    int64_t Holed()
    {
        aImage::LockInfo lock;
        aImage* overlay = m_room->GetOverlay();
        if (!overlay->lock(lock, nullptr, true))
            return -1;
        int64_t holed = 0;
        for (int y = 0; y < lock.rect.height; ++y)
            for (int x = 0; x < lock.rect.width; ++x)
                holed += (lock.GetColorAt(x, y) >> 24) < 255 ? 1 : 0;
        overlay->unlock();
        return holed;
    }
    void SetAlpha(int x, int y, uint32_t alpha)
    {
        aImage::LockInfo lock;
        aImage* overlay = m_room->GetOverlay();
        ASSERT_TRUE(overlay->lock(lock, nullptr, false));
        lock.SetColorAt(x, y, (lock.GetColorAt(x, y) & 0x00FFFFFFu) | (alpha << 24));
        overlay->unlock();
    }
    static bool Same(const aRect& a, const aRect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }

    CTreeHollow* m_room = nullptr;
};

TEST_F(TreeHollowTest, DarkWithAnEmptyCursorLitWithAnItemHeld)
{
    ASSERT_NE(Small(), nullptr);
    EXPECT_EQ(m_room->GetBaseAlpha(), 1.f);
    EXPECT_EQ(m_room->GetPhoneMessages(), (std::vector<std::string> { "one", "two", "three" }));
    // Any item held lights the room and brings the remark, once.
    m_room->SetItemOnCursor(Item("A"), nullptr, nullptr);
    B().Frame(3);
    EXPECT_FALSE(Item("HIDER")->IsVisible());
    EXPECT_EQ(Item("B")->GetAlpha(), 1.f);
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "FlashlightOn" });
    // Another item than the flashlight leaves the overlay whole.
    MoveTo(100, 100);
    EXPECT_EQ(Holed(), 0);

    m_room->SetItemOnCursor(nullptr, nullptr, nullptr);
    B().Frame();
    EXPECT_TRUE(Item("HIDER")->IsVisible());
    EXPECT_EQ(Item("B")->GetAlpha(), 0.f);
    HoldFlash();
    EXPECT_EQ(B().MessagesShown().size(), 1u);
}

TEST_F(TreeHollowTest, TheHoleFollowsTheFlashlightAndClosesOutsideTheRoom)
{
    ASSERT_NE(Small(), nullptr);
    HoldFlash();
    MoveTo(200, 150);
    EXPECT_TRUE(Same(m_room->GetLightRect(), aRect(180, 130, 40, 40)));
    EXPECT_EQ(Alpha(200, 150), 0u);
    EXPECT_EQ(Alpha(180, 130), 0u);
    EXPECT_EQ(Alpha(179, 150), 255u);
    EXPECT_EQ(Alpha(220, 150), 255u);
    EXPECT_EQ(Holed(), 40 * 40);
    EXPECT_TRUE(Item("FLASH")->IsInInventory());

    // Still: no pixel work (a mark inside the hole stays).
    SetAlpha(190, 140, 77);
    B().Frame(3);
    EXPECT_EQ(Alpha(190, 140), 77u);

    // One pixel on: the old hole closes, the new one opens.
    MoveTo(201, 150);
    EXPECT_EQ(Alpha(180, 150), 255u);
    EXPECT_EQ(Alpha(190, 140), 0u);
    EXPECT_EQ(Alpha(220, 150), 0u);
    EXPECT_EQ(Holed(), 40 * 40);

    // Out of the room: closed, and the rectangle forgotten.
    const aVector2 at = m_room->GetPosition();
    B().MoveTo(int(at.x) - 20, int(at.y) + 10);
    EXPECT_EQ(Holed(), 0);
    EXPECT_TRUE(Same(m_room->GetLightRect(), aRect()));

    // Dropped over the room the hole stays; the empty cursor shows the overlay as an item.
    MoveTo(100, 100);
    m_room->SetItemOnCursor(nullptr, nullptr, nullptr);
    B().Frame(2);
    EXPECT_EQ(Holed(), 40 * 40);
    EXPECT_TRUE(Item("HIDER")->IsVisible());
}

TEST_F(TreeHollowTest, TheHoleIsClippedToTheOverlaysEdges)
{
    struct Case {
        std::pair<int, int> mouse;
        aRect expected;
    };
    // A 100 x 80 overlay placed at (30, 20): the hole is cut to the overlay's place and to
    // its picture, which is smaller than the rectangle the place gives.
    ASSERT_NE(Small({ .hider = { 100, 80 }, .hiderAt = { 30, 20 } }), nullptr);
    HoldFlash();
    for (const Case& c : { Case { { 35, 25 }, aRect(30, 20, 25, 25) },
             Case { { 125, 95 }, aRect(105, 75, 0, 0) }, Case { { 90, 60 }, aRect(70, 40, 30, 40) },
             Case { { 395, 295 }, aRect(70, 40, 30, 40) } }) {
        SCOPED_TRACE(std::to_string(c.mouse.first) + ", " + std::to_string(c.mouse.second));
        MoveTo(c.mouse.first, c.mouse.second);
        if (c.expected.width == 0) {
            // Past the picture: nothing to hole, the last hole stays.
            EXPECT_TRUE(Same(m_room->GetLightRect(), aRect(30, 20, 25, 25)));
            continue;
        }
        EXPECT_TRUE(Same(m_room->GetLightRect(), c.expected));
        EXPECT_EQ(Holed(), int64_t(c.expected.width) * c.expected.height);
    }
    // A rectangle loaded from a save that reaches past the picture is restored within it.
    std::vector<uint8_t> record = B().Save();
    const size_t fields = record.size() - 100 * 80 * 4 - 15;
    const int16_t left = -10;
    const uint16_t wide = 500;
    std::memcpy(record.data() + fields, &left, 2);
    std::memcpy(record.data() + fields + 4, &wide, 2);
    ASSERT_TRUE(B().Load(record));
    ASSERT_EQ(Holed(), 30 * 40);
    m_room->RestoreLightRect();
    EXPECT_EQ(Holed(), 0);
}

TEST_F(TreeHollowTest, ClicksWithTheFlashlightPickAndTheSearchEndsTheRoom)
{
    ASSERT_NE(Small(), nullptr);
    ASSERT_TRUE(PickAndHoldFlash());
    ASSERT_TRUE(B().ClickItem("A"));
    B().Frame(45);
    EXPECT_FALSE(Item("A")->IsVisible());
    EXPECT_FALSE(Item("MSGFROMMOXA")->IsVisible());
    ASSERT_TRUE(B().ClickItem("B"));
    B().Frame(45);

    // Done: the flashlight gone, the note given, the overlay back, the message shown.
    EXPECT_EQ(m_room->GetItemOnCursor(), nullptr);
    EXPECT_FALSE(Item("FLASH")->IsVisible());
    EXPECT_TRUE(Inventory().HasItem("NOTE"));
    EXPECT_TRUE(Item("HIDER")->IsVisible());
    EXPECT_EQ(Holed(), 0);
    EXPECT_TRUE(Item("MSGFROMMOXA")->IsVisible());
    EXPECT_TRUE(m_room->IsMoxaShown());
    EXPECT_FALSE(m_room->GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(m_room->IsFinished());
    // Until the end the note is given back whenever it is missing.
    Inventory().RemoveItem("NOTE");
    B().Frame();
    EXPECT_TRUE(Inventory().HasItem("NOTE"));

    Item("MSGFROMMOXA")->SetVisible(false);
    B().Frame();
    EXPECT_TRUE(m_room->IsFinished());
    Inventory().RemoveItem("NOTE");
    B().Frame();
    EXPECT_FALSE(Inventory().HasItem("NOTE"));
}

TEST_F(TreeHollowTest, MissingItemsAreSaidOnceAndTheirStepsPassedOver)
{
    ASSERT_NE(Small({ .withAll = false }), nullptr);
    HoldFlash();
    MoveTo(200, 150);
    MoveTo(210, 150);
    EXPECT_EQ(Holed(), 0);
    m_room->Skip();
    B().Frame(5);
    EXPECT_EQ(m_log->count("has no item 'FLASH_MASK'"), 1u);
    EXPECT_EQ(m_log->count("has no item 'NOTE'"), 1u);
    EXPECT_EQ(m_log->count("has no item 'MSGFROMMOXA'"), 1u);
    EXPECT_TRUE(m_room->IsFinished());

    // Without the overlay nothing is holed or drawn, and nothing is saved for it.
    ASSERT_NE(Small({ .hiderPicture = false }), nullptr);
    EXPECT_EQ(m_room->GetOverlay(), nullptr);
    HoldFlash();
    MoveTo(200, 150);
    const std::vector<uint8_t> record = B().Save();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(B().Save(), record);
}

TEST_F(TreeHollowTest, TheHoleIsSavedAndRestoredExactly)
{
    ASSERT_NE(Small(), nullptr);
    HoldFlash();
    MoveTo(200, 150);
    SetAlpha(5, 5, 12);
    const std::vector<uint8_t> saved = B().Save();
    const aRect light = m_room->GetLightRect();

    m_room->Reset();
    // Reset closes the hole it knows; the mark beside it stays.
    ASSERT_EQ(Holed(), 1);
    ASSERT_TRUE(B().Load(saved));
    EXPECT_TRUE(Same(m_room->GetLightRect(), light));
    EXPECT_EQ(Alpha(200, 150), 0u);
    EXPECT_EQ(Alpha(5, 5), 12u);
    EXPECT_TRUE(m_room->IsLightMessageShown());
    EXPECT_EQ(B().Save(), saved);
    room_record_test::ExpectRoundTrip(*m_room);
}

TEST_F(TreeHollowTest, ABlockOfAnotherSizeIsPassedOver)
{
    ASSERT_NE(Small(), nullptr);
    HoldFlash();
    MoveTo(200, 150);
    const std::vector<uint8_t> saved = B().Save();
    const size_t block = 400 * 300 * 4;
    const size_t fields = saved.size() - block;
    m_room->Reset();
    const int64_t before = Holed();

    for (const size_t kept : { size_t(4), block - 4, block - 1 }) {
        SCOPED_TRACE(kept);
        const std::vector<uint8_t> cut(
            saved.begin(), saved.begin() + std::ptrdiff_t(fields + kept));
        const size_t lines = m_log->count("does not fit the overlay");
        ASSERT_TRUE(B().Load(cut));
        EXPECT_EQ(m_log->count("does not fit the overlay") - lines, 1u);
        EXPECT_EQ(Holed(), before);
        EXPECT_TRUE(m_room->IsLightMessageShown());
    }
    // A record without the block (saved while the overlay could not be read) loads its fields.
    const std::vector<uint8_t> bare(saved.begin(), saved.begin() + std::ptrdiff_t(fields));
    ASSERT_TRUE(B().Load(bare));
    EXPECT_EQ(Holed(), before);

    // A value that is no number refuses the record.
    std::vector<uint8_t> broken = saved;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(broken.data() + fields + 8, &nan, 4);
    const std::vector<uint8_t> kept = B().Save();
    EXPECT_FALSE(B().Load(broken));
    EXPECT_EQ(B().Save(), kept);
}

TEST_F(TreeHollowTest, EveryCutOfTheFieldsAndEveryBadFlagIsRefused)
{
    ASSERT_NE(Small({ .hiderPicture = false }), nullptr);
    ASSERT_EQ(m_room->GetOverlay(), nullptr);
    HoldFlash();
    const std::vector<uint8_t> record = B().Save();
    // The fields end the record when there is no overlay: the rectangle (8 bytes), two flags,
    // the reserved word, the finished flag.
    const size_t fields = record.size() - 15;
    room_record_test::ExpectEveryCutRefused(*m_room, record, "CTreeHollow", m_log.get());
    room_record_test::ExpectFlipsRefused(*m_room, record,
        { { fields + 8, 2 }, { fields + 9, 7 }, { fields + 14, 255 } }, "CTreeHollow", m_log.get());
    room_record_test::ExpectRoundTrip(*m_room);
}

TEST_F(TreeHollowTest, TheDemoHollowIsDarkUntilTheFlashlightIsHeld)
{
    m_room = dynamic_cast<CTreeHollow*>(&FromGame("TreeHollow"));
    ASSERT_NE(m_room, nullptr);
    aImage* overlay = m_room->GetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_NEAR(m_room->GetBaseAlpha(), 246.f / 255.f, 1e-6);
    EXPECT_TRUE(Item("HIDER")->IsVisible());
    // The room never changes the darkness's colours: the flashlight in the dark is an item drawn
    // over it, so that it leaves with the flashlight. Under it the darkness holds no picture of
    // it, only the soft pool of moonlight (no step between neighbours past a few levels; the
    // flashlight painted there made steps of a hundred).
    const auto& order = m_room->GetItemManager().GetDrawOrder();
    const auto at = [&order](const char* name) {
        return std::find_if(order.begin(), order.end(),
                   [name](const CSpyItem* item) { return item->IsName(name); })
            - order.begin();
    };
    EXPECT_GT(at("FLASH"), at("HIDER"));
    {
        const aVector2 flash = Item("FLASH")->GetDefaultPosition();
        aImage::LockInfo info;
        ASSERT_TRUE(overlay->lock(info, nullptr, false));
        const int left = int(flash.x) - 4;
        const int top = int(flash.y) - 4;
        const int right = left + Item("FLASH")->GetWidthInt() + 8;
        const int bottom = top + Item("FLASH")->GetHeightInt() + 8;
        const auto channel = [&info](int x, int y, int shift) {
            return int(info.GetColorAt(x, y) >> shift & 0xFF);
        };
        int steepest = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                for (int shift : { 0, 8, 16 })
                    steepest = std::max({ steepest,
                        std::abs(channel(x, y, shift) - channel(x + 1, y, shift)),
                        std::abs(channel(x, y, shift) - channel(x, y + 1, shift)) });
        overlay->unlock();
        EXPECT_LE(steepest, 24);
    }
    ASSERT_TRUE(PickAndHoldFlash());
    EXPECT_FALSE(Item("HIDER")->IsVisible());
    for (const char* name : { "Acorn", "Locket", "Marble", "Ribbon" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(B().ClickItem(name));
        B().Frame(45);
        EXPECT_FALSE(Item(name)->IsVisible());
    }
    EXPECT_TRUE(Item("MSGFROMMOXA")->IsVisible());
    EXPECT_TRUE(Inventory().HasItem("NOTE"));
    EXPECT_FALSE(Item("FLASH")->IsVisible());
    EXPECT_EQ(m_log->count("CTreeHollow"), 0u);
    EXPECT_FALSE(m_log->contains("Cannot find room"));
}

} // namespace
