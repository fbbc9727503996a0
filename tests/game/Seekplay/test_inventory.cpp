/*
 * Checks CInventory as a strip of item icons: slot layout, scrolling, inserting and taking by
 * screen point, drawing, and the saved record. The tests share the fixture's inventory, panel and
 * rooms; Build lays the strip out in an area, Fill adds items by one-letter name and Held reads
 * their order back. Arrow clicks become panel commands, which Update carries out and Draw ends.
 * Comments write F for the first visible index, V for the number of slots and N for the number of
 * items held.
 */
#include "game/Seekplay/inventory_fixture.h"

#include "Seekplay/SpyItem.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using inventory_test::AreaRect;
using inventory_test::InventoryTest;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Save(CInventory& inventory)
{
    SaveLoadSystem system;
    aByteWriter out;
    inventory.SaveSelf(system, out);
    return Bytes(out.data(), out.data() + out.size());
}

// Loads the bytes; true when the reader took them whole.
bool Load(CInventory& inventory, const Bytes& bytes)
{
    // The outcome is read from the reader: a refusal has to show there as a failure or as unread
    // bytes, so a record with a tail does not pass either.
    SaveLoadSystem system;
    aByteReader in(bytes.data(), bytes.size());
    inventory.LoadSelf(system, in);
    return !in.failed() && in.remaining() == 0;
}

// Builds a record by hand in the order SaveSelf writes it. Neither count is taken from ids, so a
// test can make a record that contradicts itself.
Bytes InventoryRecord(uint32_t count, uint32_t listed, const std::vector<std::string>& ids, uint32_t first,
    float offset)
{
    aByteWriter out;
    out.writeU32(count);
    out.writeU32(listed);
    for (const std::string& id : ids)
        out.writeString(id);
    out.writeU32(first);
    out.writeF32(offset);
    return Bytes(out.data(), out.data() + out.size());
}

} // namespace

// ---- Layout

TEST_F(InventoryTest, TheAreaWidthGivesTheSlotsAndTheFirstSlot)
{
    struct Case {
        AreaRect area;
        int32_t slots;
        int32_t firstX;
    };
    // A slot takes 41 pixels and the strip needs 4 more, 3 of them before the first slot. Width
    // 172 is 4 * 41 + 4 with 4 left over, so the first slot is at 100 + 3 + 2 = 105. Width 85 is
    // one pixel short of two slots, so it holds one, at 20 + 3 + 20 = 43.
    const Case cases[] = {
        {{100, 700, 172, 50}, 4, 105}, // leftover 4, half of it before the first slot
        {{100, 700, 168, 50}, 4, 103}, // no leftover
        {{20, 700, 45, 50}, 1, 23},
        {{20, 700, 85, 50}, 1, 43},    // leftover 40
        {{20, 700, 4, 50}, 0, 23},
    };
    for (const Case& c : cases) {
        Build(c.area);
        EXPECT_EQ(m_inventory.GetSlotCount(), c.slots) << c.area.width;
        EXPECT_EQ(m_inventory.GetFirstSlotX(), c.firstX) << c.area.width;
        EXPECT_EQ(m_inventory.GetArea().width, c.area.width);
    }
    EXPECT_EQ(m_inventory.GetSaveName(), "Inventory : Ann");
}

TEST_F(InventoryTest, AddingScrollsTheNewItemIntoTheLastSlot)
{
    Build();
    // Six items in four slots give F = 6 - 4 = 2, and the seventh moves it to 3.
    Fill("ABCDEF");
    EXPECT_EQ(m_inventory.GetFirstVisible(), 2u);
    Fill("G");
    EXPECT_EQ(Held(), "ABCDEFG");
    EXPECT_EQ(m_inventory.GetFirstVisible(), 3u);
    // The left arrow needs F > 0 and the right one F + V < N; here 3 + 4 = 7 leaves nothing to the
    // right.
    EXPECT_TRUE(LeftArrow());
    EXPECT_FALSE(RightArrow());
    EXPECT_EQ(m_inventory.GetFirstDrawn(), 3u);
    EXPECT_EQ(m_inventory.GetEndDrawn(), 7u);
    // Slots 41 apart from x 105; items centred in the 50 pixels of height.
    const char* const drawn[] = {"D", "E", "F", "G"};
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(Item(drawn[slot])->GetPosition(), aVector2(105.f + 41.f * slot, 715.f))
            << drawn[slot];
    EXPECT_TRUE(Item("A")->IsInInventory());
    EXPECT_FALSE(Item("A")->IsVisible()) << "held items leave the scene";
}

TEST_F(InventoryTest, ItemsThatDoNotGoToTheInventoryAreRefused)
{
    Build();
    Fill("AB");
    vexo_test::LogCapture log;
    m_inventory.AddItem(Item("Plain"));
    EXPECT_TRUE(log.contains("CInventory::AddItem(). Error, item 'Hall:Plain' is not quest!"));
    // The point lies inside the area, so only the item itself can be the reason for the refusal.
    EXPECT_FALSE(m_inventory.InsertItem(110, 710, Item("Plain")));
    EXPECT_TRUE(log.contains("CInventory::InsertItem(). Error, item 'Hall:Plain' is not quest!"));
    EXPECT_EQ(Held(), "AB");
    EXPECT_FALSE(Item("Plain")->IsInInventory());
}

// ---- Scrolling

TEST_F(InventoryTest, ArrowsScrollOneSlotAndTheStripSlidesBack)
{
    Build();
    Fill("ABCDE");
    ASSERT_EQ(m_inventory.GetFirstVisible(), 1u);

    // Left: the strip lags to the left and comes back.
    Click("ArrowLeft");
    EXPECT_EQ(m_panel->GetState(), CDialogSeekplayPanel::kCommandArrowLeft);
    // A scroll changes F and starts the offset a whole slot off, at -41. Each Update of 0.04 takes
    // 12 pixels away, giving -29, -17 and -5; the fourth stops at 0 instead of running past it to
    // 7.
    std::vector<float> offsets;
    for (int frame = 0; frame < 4; ++frame) {
        m_inventory.Update(0.04f);
        Draw(); // the draw ends the command
        offsets.push_back(m_inventory.GetSlideOffset());
    }
    EXPECT_EQ(m_inventory.GetFirstVisible(), 0u);
    ASSERT_EQ(offsets.size(), 4u);
    EXPECT_NEAR(offsets[0], -29.f, 1e-3f);
    EXPECT_NEAR(offsets[1], -17.f, 1e-3f);
    EXPECT_NEAR(offsets[2], -5.f, 1e-3f);
    EXPECT_EQ(offsets[3], 0.f);
    EXPECT_FALSE(LeftArrow());
    EXPECT_TRUE(RightArrow());

    // Right: 41 → 29 → 17 → 5 → 0, with the item before the first slot drawn while it lags.
    Click("ArrowRight");
    EXPECT_EQ(m_panel->GetState(), CDialogSeekplayPanel::kCommandArrowRight);
    m_inventory.Update(0.04f);
    Draw();
    EXPECT_EQ(m_inventory.GetFirstVisible(), 1u);
    EXPECT_NEAR(m_inventory.GetSlideOffset(), 29.f, 1e-3f);
    // A positive offset puts the strip to the right of its place and opens a gap before B. A, the
    // item before F, fills it at 105 + 29 - 41 = 93.
    EXPECT_EQ(m_inventory.GetFirstDrawn(), 0u);
    EXPECT_EQ(m_inventory.GetEndDrawn(), 5u);
    EXPECT_NEAR(Item("A")->GetPosition().x, 105.f + 29.f - 41.f, 1e-3f);
    EXPECT_NEAR(Item("B")->GetPosition().x, 105.f + 29.f, 1e-3f);
    const float expected[] = {17.f, 5.f, 0.f};
    for (float offset : expected) {
        m_inventory.Update(0.04f);
        Draw();
        EXPECT_NEAR(m_inventory.GetSlideOffset(), offset, 1e-3f);
    }
    EXPECT_EQ(m_inventory.GetFirstDrawn(), 1u);
    EXPECT_EQ(m_inventory.GetEndDrawn(), 5u);
    EXPECT_EQ(Item("B")->GetPosition().x, 105.f);
    EXPECT_TRUE(LeftArrow());
    EXPECT_FALSE(RightArrow());
}

TEST_F(InventoryTest, ArrowsAtTheEndsChangeNothing)
{
    Build();
    Fill("ABCDE");
    Click("ArrowRight"); // F + V = N already
    m_inventory.Update(0.04f);
    EXPECT_EQ(m_inventory.GetFirstVisible(), 1u);
    EXPECT_EQ(m_inventory.GetSlideOffset(), 0.f);
    // Ends the right arrow's command, so that it cannot act on the strip filled next.
    Draw();
    m_inventory.Clear();
    Fill("AB");
    Click("ArrowLeft"); // F = 0
    m_inventory.Update(0.04f);
    EXPECT_EQ(m_inventory.GetFirstVisible(), 0u);
    EXPECT_EQ(m_inventory.GetSlideOffset(), 0.f);
    EXPECT_FALSE(LeftArrow());
    EXPECT_FALSE(RightArrow());
}

TEST_F(InventoryTest, DisablingHidesTheArrowsAndEnablingShowsThoseThatApply)
{
    Build();
    Fill("ABCDE");
    m_inventory.SetEnabled(false);
    EXPECT_FALSE(m_inventory.IsEnabled());
    EXPECT_FALSE(m_panel->IsInventoryEnabled());
    EXPECT_FALSE(LeftArrow());
    EXPECT_FALSE(RightArrow());
    // The arrows are worked out again from F = 1 and N = 5, not simply both switched on.
    m_inventory.SetEnabled(true);
    EXPECT_TRUE(m_panel->IsInventoryEnabled());
    EXPECT_TRUE(LeftArrow());
    EXPECT_FALSE(RightArrow());
}

// ---- Insert, take, find

TEST_F(InventoryTest, InsertGoesToTheSlotUnderThePoint)
{
    struct Case {
        int32_t x;
        const char* held; // after inserting H into "ABCDE" scrolled to F = 1
    };
    // The index is F + (x - 105) / 41: x 150 gives 45 / 41 = 1, so H goes to index 2. Points left
    // of 105 count as slot 0, and 269 gives 164 / 41 = 4, which is index 5, the end of the list.
    const Case cases[] = {
        {101, "AHBCDE"},  // left of the first slot's margin: at F
        {103, "AHBCDE"},  // slot 0
        {150, "ABHCDE"},  // slot 1
        {266, "ABCDHE"},  // slot 3
        {268, "ABCDHE"},  // still slot 3 as drawn (228 to 269)
        {269, "ABCDEH"},  // right of the last slot: F + V, past the end
        {270, "ABCDEH"},
    };
    for (const Case& c : cases) {
        Build();
        m_inventory.Clear();
        Fill("ABCDE");
        ASSERT_EQ(m_inventory.GetFirstVisible(), 1u);
        EXPECT_TRUE(m_inventory.InsertItem(c.x, 710, Item("H"))) << c.x;
        EXPECT_EQ(Held(), c.held) << c.x;
        // The same H serves every case, so its held flag is cleared by hand before the next round.
        Item("H")->SetInInventory(false);
    }
    // The area covers x 100 to 271 and y 700 to 749, so 99 and 750 are the first pixels outside
    // it.
    EXPECT_FALSE(m_inventory.InsertItem(99, 710, Item("G"))) << "outside the area";
    EXPECT_FALSE(m_inventory.InsertItem(150, 750, Item("G"))) << "below the area";
    EXPECT_FALSE(Item("G")->IsInInventory());
}

TEST_F(InventoryTest, TakeRemovesTheVisibleItemUnderThePoint)
{
    Build();
    Fill("ABCDE"); // F = 1: B at 105, C at 146, D at 187, E at 228, each 30 wide
    EXPECT_EQ(m_inventory.TakeItemAt(140, 710), nullptr) << "between two items";
    EXPECT_EQ(m_inventory.TakeItemAt(150, 690), nullptr) << "above the area";
    CSpyItem* taken = m_inventory.TakeItemAt(150, 749);
    EXPECT_EQ(taken, Item("C"));
    EXPECT_TRUE(taken->IsInInventory()) << "it stays an icon on the cursor";
    // The layout lets one slot at the end stay empty, so F may be at most N - V + 1, and never
    // below 0. With four items left that is 1 and F stays; with three it is 0 and F drops.
    EXPECT_EQ(Held(), "ABDE");
    EXPECT_EQ(m_inventory.GetFirstVisible(), 1u) << "F + V - 1 = N: the last slot stays empty";
    EXPECT_EQ(m_inventory.GetEndDrawn(), 4u);
    EXPECT_EQ(Item("D")->GetPosition().x, 146.f) << "the rest close up";
    m_inventory.TakeItemAt(110, 710);
    EXPECT_EQ(Held(), "ADE");
    EXPECT_EQ(m_inventory.GetFirstVisible(), 0u) << "the layout clamps F";

    // Scrolled fully right, taking the last visible item keeps F: the last slot stays empty.
    m_inventory.Clear();
    Fill("ABCDEF"); // F = 2
    // F stands in the last slot, at 228. Five items remain, so the limit is 5 - 4 + 1 = 2 and the
    // scroll keeps its place.
    EXPECT_EQ(m_inventory.TakeItemAt(230, 710), Item("F"));
    EXPECT_EQ(m_inventory.GetFirstVisible(), 2u);
    EXPECT_EQ(m_inventory.GetEndDrawn(), 5u);
}

// The demo's strip: 147 wide at 16, three slots drawn from x 29 (the leftover 20 shared on both
// sides), so the slots the player sees are 29-67, 70-108 and 111-149.
constexpr AreaRect kDemoStrip{16, 680, 147, 64};

TEST_F(InventoryTest, TheItemTakenIsTheOneWhoseIconIsDrawnUnderThePoint)
{
    Build(kDemoStrip);
    Fill("ABC");
    // A is 69 wide: drawn cut at its slot, the rest of it lies under B's icon.
    Item("A")->SetZoom({2.3f, 1.f}, false, false);
    // 30 * 2.3 = 69, so A unclipped would reach from 29 to 97. Hits go by the clipped icon: x 70
    // belongs to B although A's full width covers it, and 68 to nobody.
    ASSERT_EQ(Item("A")->GetWidthInt(), 69);
    struct Case {
        int32_t x;
        const char* taken; // null: nothing
    };
    const Case cases[] = {
        {28, nullptr}, {29, "A"}, {67, "A"}, {68, nullptr}, // the gap
        {70, "B"},     {99, "B"}, {100, nullptr},           // B is 30 wide
    };
    for (const Case& c : cases) {
        CSpyItem* taken = m_inventory.TakeItemAt(c.x, 712);
        EXPECT_EQ(taken, c.taken ? Item(c.taken) : nullptr) << c.x;
        // Putting the item back restores ABC, so the cases do not depend on each other.
        if (taken)
            m_inventory.PutBack(taken);
        EXPECT_EQ(Held(), "ABC") << c.x;
    }
}

TEST_F(InventoryTest, AnItemPutBackWhereItWasTakenKeepsTheStripsOrder)
{
    // Taken and clicked back at the same point, anywhere on its drawn icon.
    Build(kDemoStrip);
    Fill("ABC");
    Item("A")->SetZoom({2.3f, 1.f}, false, false);
    // F is 0 here, so the slot under the point is also the index the item left: x 70 gives (70 -
    // 29) / 41 = 1, B's old place, although C has closed up into it meanwhile.
    for (const auto& [x, name] : {std::pair{29, "A"}, {66, "A"}, {70, "B"}, {99, "B"},
             {111, "C"}, {140, "C"}}) {
        CSpyItem* taken = m_inventory.TakeItemAt(x, 700);
        ASSERT_EQ(taken, Item(name)) << x;
        EXPECT_TRUE(m_inventory.InsertItem(x, 700, taken)) << x;
        EXPECT_EQ(Held(), "ABC") << x;
    }

    // Given back without a place (its room left, kept after its use): to where it was taken,
    // whatever came into the strip meanwhile.
    CSpyItem* b = m_inventory.TakeItemAt(80, 700);
    ASSERT_EQ(b, Item("B"));
    // D changes the list while B is away; B's remembered index 1 still puts it between A and C.
    m_inventory.AddItem(Item("D"));
    EXPECT_EQ(Held(), "ACD");
    m_inventory.PutBack(b);
    EXPECT_EQ(Held(), "ABCD");
    EXPECT_TRUE(b->IsInInventory());

    // Only the item last taken has a place to go back to; put in somewhere, it has none left.
    m_inventory.PutBack(Item("E"));
    EXPECT_EQ(Held(), "ABCDE") << "never taken: appended";
    m_inventory.Clear();
    Fill("AB");
    CSpyItem* a = m_inventory.TakeItemAt(30, 700);
    ASSERT_EQ(a, Item("A"));
    // (100 - 29) / 41 = 1, so A goes in after B. The insert uses up the remembered place, which is
    // why the PutBack below adds a second entry at the end.
    EXPECT_TRUE(m_inventory.InsertItem(100, 700, a));
    EXPECT_EQ(Held(), "BA");
    m_inventory.PutBack(a);
    EXPECT_EQ(Held(), "BAA") << "given back again: appended, as adding does";
}

TEST_F(InventoryTest, LookupsUseTheItemsOwnNamesExactly)
{
    Build();
    // A is added twice, as two entries for one item. Lookups take the bare name, unlike the
    // "Hall:A" form in the saved record.
    Fill("ABCA");
    EXPECT_TRUE(m_inventory.HasItem("B"));
    EXPECT_FALSE(m_inventory.HasItem("b"));
    EXPECT_FALSE(m_inventory.HasItem("Hall:B"));
    EXPECT_EQ(m_inventory.FindItem("C"), Item("C"));
    EXPECT_EQ(m_inventory.GetItemAt(3), Item("A"));
    EXPECT_EQ(m_inventory.GetItemAt(4), nullptr);
    EXPECT_EQ(m_inventory.RemoveItem("A"), Item("A"));
    EXPECT_EQ(Held(), "BCA") << "the first match goes";
    EXPECT_EQ(m_inventory.RemoveItem("Z"), nullptr);
    EXPECT_TRUE(m_inventory.Contains(100, 700));
    EXPECT_FALSE(m_inventory.Contains(272, 700));
}

TEST_F(InventoryTest, RenderDrawsEachDrawnIconClippedToItsSlot)
{
    Build();
    Fill("ABCDEF");
    // Cleared so that the counts cover this one Render. F is 2, so a and b are scrolled out and
    // must stay at 0.
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        Probe(name)->Clear();
    ASSERT_TRUE(m_server->beginScene());
    const aRect before = m_server->getClipRect();
    m_inventory.Render();
    EXPECT_EQ(m_server->getClipRect().x, before.x) << "the clip comes back";
    EXPECT_EQ(m_server->getClipRect().width, before.width);
    m_server->endScene();
    EXPECT_EQ(Probe("a")->icons + Probe("b")->icons, 0);
    for (const char* name : {"c", "d", "e", "f"})
        EXPECT_EQ(Probe(name)->icons, 1) << name;
}

// ---- Record

TEST_F(InventoryTest, RecordsRoundTrip)
{
    Build();
    // Even an empty inventory writes four fields of 4 bytes: both counts, the first index and the
    // offset.
    const Bytes empty = Save(m_inventory);
    EXPECT_EQ(empty.size(), 16u);
    EXPECT_EQ(empty, InventoryRecord(0, 0, {}, 0, 0.f));

    // Saved in the middle of a slide, at -29, so that a lost offset would show in the comparison.
    Fill("ABCDE");
    Click("ArrowLeft");
    m_inventory.Update(0.04f);
    const Bytes saved = Save(m_inventory);
    EXPECT_EQ(saved, InventoryRecord(5, 5, {"Hall:A", "Hall:B", "Hall:C", "Hall:D", "Hall:E"}, 0,
                         m_inventory.GetSlideOffset()));

    // The second inventory shares the rooms, through which the saved ids lead back to the same
    // items.
    CInventory loaded;
    loaded.Init("Ann", m_panel.get(), m_rooms.get());
    ASSERT_TRUE(Load(loaded, saved));
    ASSERT_EQ(loaded.GetItems(), m_inventory.GetItems());
    EXPECT_EQ(loaded.GetSlideOffset(), m_inventory.GetSlideOffset());
    EXPECT_EQ(Save(loaded), saved);
    // Loading replaces what is held: an empty record over five items leaves none.
    ASSERT_TRUE(Load(loaded, empty));
    EXPECT_TRUE(loaded.GetItems().empty());
}

TEST_F(InventoryTest, SavedItemsThatAreGoneAreDroppedAndTheScrollResets)
{
    Build();
    vexo_test::LogCapture log;
    // Items that cannot be found do not fail the record. It is read to its end, Hall:B is kept,
    // and the saved scroll is given up because it counted the lost items.
    ASSERT_TRUE(Load(m_inventory, InventoryRecord(3, 3, {"Hall:B", "Attic:Box", "Hall:Nothing"}, 1, 12.f)));
    EXPECT_EQ(Held(), "B");
    EXPECT_TRUE(log.contains("CInventory::LoadSelf(). Not found 2 saved item(s)!"));
    EXPECT_EQ(m_inventory.GetFirstVisible(), 0u);
    EXPECT_EQ(m_inventory.GetSlideOffset(), 0.f);

    // A slide longer than the strip would never come to rest: the scroll resets too.
    ASSERT_TRUE(Load(m_inventory, InventoryRecord(2, 2, {"Hall:B", "Hall:C"}, 1, 83.f)));
    // Two items make 2 * 41 = 82 pixels. A slide of 83 is over that and resets, while the 82
    // below, to the other side, is just accepted.
    EXPECT_EQ(m_inventory.GetFirstVisible(), 0u);
    EXPECT_EQ(m_inventory.GetSlideOffset(), 0.f);
    ASSERT_TRUE(Load(m_inventory, InventoryRecord(2, 2, {"Hall:B", "Hall:C"}, 1, -82.f)));
    EXPECT_EQ(m_inventory.GetFirstVisible(), 0u) << "two items fit: the layout scrolls back";
    EXPECT_EQ(m_inventory.GetSlideOffset(), -82.f);
}

TEST_F(InventoryTest, DamagedRecordsAreRefusedWhole)
{
    Build();
    Fill("ABCDE");
    // Every case is loaded over this state with F = 1, so ABCDE and F = 1 afterwards show that
    // nothing is applied before the whole record has passed.
    const Bytes genuine = Save(m_inventory);
    Bytes huge = genuine;
    // Both counts become 0xFFFFFFFF. They agree with each other, so comparing them is not enough
    // to refuse the record.
    std::memset(huge.data(), 0xFF, 8);
    Bytes unterminated = InventoryRecord(1, 1, {}, 0, 0.f);
    // Keeps the two counts only; the text bytes added next have no terminator for the reader to
    // find.
    unterminated.resize(8);
    unterminated.insert(unterminated.end(), {'H', 'a', 'l', 'l', ':', 'A'});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"counts only", Bytes(genuine.begin(), genuine.begin() + 8)},
        {"without its slide offset", Bytes(genuine.begin(), genuine.end() - 4)},
        {"counts beyond the bytes", huge},
        {"counts that differ", InventoryRecord(2, 1, {"Hall:A"}, 0, 0.f)},
        {"an unterminated text", unterminated},
        {"an offset that is no number",
            InventoryRecord(1, 1, {"Hall:A"}, 0, std::numeric_limits<float>::quiet_NaN())},
    };
    for (const Case& c : cases) {
        vexo_test::LogCapture log;
        EXPECT_FALSE(Load(m_inventory, c.bytes)) << c.what;
        EXPECT_EQ(log.count("CInventory::LoadSelf()"), 1u) << c.what;
        EXPECT_EQ(Held(), "ABCDE") << c.what;
        EXPECT_EQ(m_inventory.GetFirstVisible(), 1u) << c.what;
    }
}
