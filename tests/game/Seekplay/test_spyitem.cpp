/*
 * Checks CSpyItem from the outside: an item is built from section keys, driven through its public
 * calls, and judged by its answers, its log lines, its saved bytes and what its objects were asked
 * to draw. Plain tests use MakeItem, which gives an item with no managers. The fixture tests build
 * a whole room with AddHall and fetch items, objects and sounds by name. Sounds and star settings
 * are loaded before the room that uses them. Much of the item's state moves only in Update, so the
 * order of apply, hit test, update and render calls is part of what is tested.
 */
#include "Seekplay/SpyItem.h"

#include "Seekplay/ScrAdapter.h"
#include "gfx/a_particles.h"
#include "kernel/a_section_view.h"
#include "sound/a_soundbase.h"
#include "spyitem_fixture.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Makes the fixture's recording object available to the CSpyObject factory, so that a room
// description can create it by class name. Tests that need plain objects pass "object" as the
// class instead, and must not call Probe on those.
A_OBJ_REGISTER(CSpyObject, spyitem_test::ProbeObject);

using spyitem_test::Keys;
using spyitem_test::Object;
using spyitem_test::ProbeObject;
using spyitem_test::Section;

namespace {

// An item of the class made by the registry, Init and OneTimeInit on an in-memory section,
// without managers.
std::unique_ptr<CSpyItem> MakeItem(const std::string& name, const Keys& keys)
{
    // The caller owns what the factory returns. No Reset is done here, so tests that look at state
    // set by a reset, such as the flash mode or the restart timer, call Reset themselves.
    std::unique_ptr<CSpyItem> item(aObjFactory<CSpyItem>::Create("Item"));
    const std::vector<aSectionView::Key> pairs(keys.begin(), keys.end());
    // Init comes before OneTimeInit because the latter already reports errors under the full name,
    // as in 'Hall:Key'.
    item->Init(SItemFullId("Hall", name), nullptr, nullptr, nullptr);
    // The section view is a temporary over strings that do not outlive this function and its
    // arguments, so the item has to keep its own texts. SpyItemTexts depends on exactly this.
    item->OneTimeInit(aSectionView(name, pairs));
    return item;
}

// Saves the item into memory so that tests can read state that has no getter. The bytes are copied
// into a vector because the writer, and its buffer with it, ends with this function.
std::vector<uint8_t> Payload(CSpyItem& item)
{
    SaveLoadSystem system;
    aByteWriter out;
    item.SaveSelf(system, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// Reads four bytes in the machine's own byte order. The copy through memcpy is needed because the
// offset may be unaligned, as 23 is, and reading through a cast pointer would be undefined. There
// is no range check: offset + 4 must not exceed the size.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0.f;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Positions in the bytes written by SaveSelf: one byte for the mode, and a float in bytes 23 to 26
// for the timer. Any field added, removed or resized ahead of them shifts these numbers, and they
// must be changed along with it.
constexpr size_t kFlashModeAt = 6;
constexpr size_t kRestartTimerAt = 23;

// The alpha byte of the glow drawn by the item's Render, or -1 when it drew no glow.
int GlowAlpha(CSpyItem& item, ProbeObject& shown)
{
    // Forgets earlier draws, so that the count below belongs to this one Render.
    shown.Clear();
    item.Render();
    EXPECT_GE(shown.colors.size(), 1u);
    EXPECT_EQ(shown.GetColor(), 0xFFFFFFFFu) << "the colour is restored after the glow";
    // The first recorded colour is the ordinary draw and the second, if present, is the glow. The
    // top byte holds the alpha: a glow of 0x7FFFFFFF shifted right by 24 gives 127. The result -1
    // keeps "no glow pass" apart from a glow with alpha 0. The object must be white to begin with,
    // or the check on the restored colour fails.
    return shown.colors.size() == 2 ? static_cast<int>(shown.colors[1] >> 24) : -1;
}

} // namespace

// ---- Init and the item-file keys

TEST(SpyItemInit, DefaultsAndTheShadowPrefix)
{
    struct Case {
        const char* name;
        bool shadow;
    };
    // The prefix has to stand at the start, in this exact case, and be followed by at least one
    // more character: "#S_K" is a shadow while "#S_" alone is an ordinary name.
    const Case cases[] = {{"#S_Key", true}, {"#S_K", true}, {"#S_", false}, {"#s_Key", false},
        {"Key", false}, {"x#S_Key", false}};
    for (const Case& c : cases) {
        const auto item = MakeItem(c.name, {});
        EXPECT_EQ(item->IsShadow(), c.shadow) << c.name;
    }
    // An empty section leaves each key at its default. The difficulty level is the one default
    // here that is not zero, false or empty.
    const auto item = MakeItem("Key", {});
    EXPECT_EQ(item->GetClassName(), "Item");
    EXPECT_EQ(item->GetDiffLevel(), 1);
    EXPECT_FALSE(item->IsISpyItem());
    EXPECT_EQ(item->GetQuestKind(), CSpyItem::kQuestNone);
    EXPECT_FALSE(item->GoesToInventory());
    EXPECT_FALSE(item->GoesToCursor());
    EXPECT_FALSE(item->IsNotVanishOnApply());
    EXPECT_FALSE(item->IsAutoActivateOnUnlock());
    EXPECT_FALSE(item->IsDisableCheat());
    EXPECT_EQ(item->GetCursorHotSpot(), aVector2());
    EXPECT_EQ(item->GetScrAdapter(), nullptr);
    EXPECT_EQ(item->GetMagicStarsSystem(), nullptr);
}

TEST(SpyItemInit, CursorHotSpotQuestKindAndDifficulty)
{
    struct HotSpot {
        const char* value;
        aVector2 expected;
    };
    // One number serves both axes, otherwise the first and the last; no number gives the corner.
    const HotSpot spots[] = {{"12", {12.f, 12.f}}, {"3, 7", {3.f, 7.f}}, {"3 5 9", {3.f, 9.f}},
        {"", {0.f, 0.f}}, {" , ", {0.f, 0.f}}, {"-4,x", {-4.f, 0.f}}};
    // Spaces and commas both separate. "3 5 9" skips the middle number and gives (3, 9). In "-4,x"
    // the last part is still taken for the second axis, and as it is no number it reads as 0,
    // giving (-4, 0).
    for (const HotSpot& c : spots)
        EXPECT_EQ(MakeItem("Key", {{"CursorHotSpot", c.value}})->GetCursorHotSpot(), c.expected)
            << c.value;

    struct Quest {
        const char* value;
        int32_t kind;
        bool toInventory;
        bool toCursor;
    };
    // The names are matched by exact case, so "inventory" counts as no quest kind. "Cursor" allows
    // both places, while "OnlyCursor" shuts out the inventory; CanAutoPick later relies on that
    // difference.
    const Quest quests[] = {{"Inventory", 1, true, false}, {"Cursor", 2, true, true},
        {"OnlyCursor", 3, false, true}, {"inventory", 0, false, false}, {"", 0, false, false}};
    for (const Quest& c : quests) {
        const auto item = MakeItem("Key", {{"IsQuestItem", c.value}});
        EXPECT_EQ(item->GetQuestKind(), c.kind) << c.value;
        EXPECT_EQ(item->GoesToInventory(), c.toInventory) << c.value;
        EXPECT_EQ(item->GoesToCursor(), c.toCursor) << c.value;
    }

    EXPECT_EQ(MakeItem("Key", {{"DiffLevel", "3"}})->GetDiffLevel(), 3);
    // Only the low byte of the number survives: 258 - 256 = 2. Levels above 255 therefore wrap
    // around instead of being limited or refused.
    EXPECT_EQ(MakeItem("Key", {{"DiffLevel", "258"}})->GetDiffLevel(), 2);
    // DisableCheat is given as 7 to show that a flag need not be exactly 1 to be on.
    const auto flags = MakeItem("Key", {{"IsISpyItem", "1"}, {"DisableCheat", "7"},
        {"NotVanishOnApply", "1"}, {"AutoActivateOnUnlock", "1"}, {"Group", "Tools"},
        {"ISpyGroup", "Fruit"}, {"UsedItem", "Key2"}, {"UserData", "note"}});
    EXPECT_TRUE(flags->IsISpyItem());
    EXPECT_TRUE(flags->IsDisableCheat());
    EXPECT_TRUE(flags->IsNotVanishOnApply());
    EXPECT_TRUE(flags->IsAutoActivateOnUnlock());
    EXPECT_EQ(flags->GetGroup(), "Tools");
    EXPECT_EQ(flags->GetISpyGroup(), "Fruit");
    EXPECT_EQ(flags->GetUsedItem(), "Key2");
    // UserData is live state that can be changed later, so the section's value is read after a
    // Reset has put it in place. The other texts above are available straight after OneTimeInit.
    flags->Reset();
    EXPECT_EQ(flags->GetUserData(), "note");
}

TEST(SpyItemInit, QuestKindBesideISpyIsLoggedAndStillRead)
{
    // The conflict is only reported. Neither flag wins over the other, and callers can meet an
    // item that has both.
    vexo_test::LogCapture log;
    const auto both = MakeItem("Key", {{"IsISpyItem", "1"}, {"IsQuestItem", "Cursor"}});
    EXPECT_TRUE(log.contains("CSpyItem::OneTimeInit(). Error, item 'Hall:Key' have two mutually "
                             "exclusive flags - IsISpyItem and IsQuestItem!"));
    EXPECT_TRUE(both->IsISpyItem());
    EXPECT_EQ(both->GetQuestKind(), CSpyItem::kQuestCursor);

    // A second capture starts empty, whereas the first already holds the message. Each flag on its
    // own must not bring the error.
    vexo_test::LogCapture quiet;
    MakeItem("Key", {{"IsQuestItem", "Cursor"}});
    MakeItem("Key", {{"IsISpyItem", "1"}});
    EXPECT_FALSE(quiet.contains("mutually exclusive"));
}

TEST(SpyItemInit, RestartIntervalAndFlashModeReachTheResetState)
{
    struct Case {
        const char* value;
        float low;
        float high;
    };
    // A single number serves as both ends of the range, so "2" draws from 2 to 2. Text that is no
    // number reads as 0 to 0, the same as an explicit "0/0".
    const Case cases[] = {{"2", 2.f, 2.f}, {"2/5", 2.f, 5.f}, {"0/0", 0.f, 0.f}, {"abc", 0.f, 0.f}};
    for (const Case& c : cases) {
        const auto item = MakeItem("Key", {{"AutoRestartAnim", c.value}});
        // Seeding twice with the same number lets the test predict the draw: RandomFloat here and
        // the one inside Reset then start from the same generator state. This holds only while the
        // restart interval is the first random number Reset takes; another draw ahead of it would
        // shift the value for "2/5", though not for the ranges with equal ends.
        a_srand(77);
        const float expected = RandomFloat(c.low, c.high);
        a_srand(77);
        item->Reset();
        EXPECT_FLOAT_EQ(FloatAt(Payload(*item), kRestartTimerAt), expected) << c.value;
    }

    struct Flash {
        const char* value;
        uint8_t mode;
    };
    // The mode names also depend on case. An unknown or empty name is stored as 0 and means no
    // flashing.
    const Flash flashes[] = {{"Rapid", 1}, {"Smooth", 2}, {"rapid", 0}, {"", 0}};
    for (const Flash& c : flashes) {
        const auto item = MakeItem("Key", {{"Flash", c.value}});
        item->Reset();
        EXPECT_EQ(Payload(*item)[kFlashModeAt], c.mode) << c.value;
    }
}

// ---- Linking

class SpyItemLink : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemLink, ShadowItemsAreFoundByName)
{
    // The shadow's name is the item's name behind "#S_", after an "#a_" prefix has been dropped:
    // "#a_Lamp" leads to "#S_Lamp", not to "#S_#a_Lamp". The section "#S_#S_Key" is there as bait,
    // since a plain name search by the shadow "#S_Key" would find it. "#S_Hidden" has no Visible
    // key of its own, so its hidden state can only come from its item.
    AddHall(Object("key", 0, 0, 10, 10) + Object("key_s", 0, 0, 10, 10)
            + Object("lamp", 0, 0, 10, 10) + Object("lamp_s", 0, 0, 10, 10)
            + Object("hidden", 0, 0, 10, 10) + Object("hidden_s", 0, 0, 10, 10),
        Section("Key", {{"Object", "key"}}) + Section("#S_Key", {{"Object", "key_s"}})
            + Section("#a_Lamp", {{"Object", "lamp"}}) + Section("#S_Lamp", {{"Object", "lamp_s"}})
            + Section("#S_#S_Key", {{"UserData", "x"}})
            + Section("Hidden", {{"Object", "hidden"}, {"Visible", "0"}})
            + Section("#S_Hidden", {{"Object", "hidden_s"}}));

    EXPECT_EQ(Item("Key")->GetShadowItem(), Item("#S_Key"));
    EXPECT_EQ(Item("#a_Lamp")->GetShadowItem(), Item("#S_Lamp"));
    // A shadow item never takes one of its own, whatever its name looks like.
    EXPECT_TRUE(Item("#S_Key")->IsShadow());
    EXPECT_EQ(Item("#S_Key")->GetShadowItem(), nullptr);
    // The shadow starts as visible as its item.
    EXPECT_FALSE(Item("Hidden")->IsVisible());
    EXPECT_FALSE(Item("#S_Hidden")->IsVisible());
    EXPECT_TRUE(Item("#S_Key")->IsVisible());
}

TEST_F(SpyItemLink, ObjectsByNameAndMissingNamesLogged)
{
    // The capture must exist before AddHall, because the object names are resolved while the room
    // is being set up.
    vexo_test::LogCapture log;
    AddHall(Object("key", 0, 0, 10, 10) + Object("key_hover", 0, 0, 10, 10),
        Section("Key", {{"Object", "key"}, {"ObjectOnMouseHover", "key_hover"},
                           {"ObjectOnItemLocked", "nothere"}}));
    CSpyItem* key = Item("Key");
    EXPECT_EQ(key->GetMainObject(), Obj("key"));
    EXPECT_EQ(key->GetHoverObject(), Obj("key_hover"));
    // An unknown name leaves just that one object null; the item itself loads and keeps its other
    // objects.
    EXPECT_EQ(key->GetLockedObject(), nullptr);
    EXPECT_TRUE(log.contains("CSpyObjManager::GetObject(). Cannot find object: nothere"));
}

// ---- Without a main object

class SpyItemNoObject : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemNoObject, AnswersZerosAndNeverDrawsOrHits)
{
    // The item is given a UsedItem so that it starts locked, and an object for the locked state.
    // That is the case in which an item would otherwise show its locked object, so it proves that
    // nothing is shown or hit without a main object.
    AddHall(Object("lock", 0, 0, 10, 10),
        Section("Ghost", {{"UserData", "u"}, {"ObjectOnItemLocked", "lock"}, {"UsedItem", "Key"}}));
    CSpyItem* ghost = Item("Ghost");
    ASSERT_TRUE(ghost->IsLocked());
    EXPECT_EQ(ghost->GetMainObject(), nullptr);
    EXPECT_EQ(ghost->GetPosition(), aVector2());
    EXPECT_EQ(ghost->GetDefaultPosition(), aVector2());
    EXPECT_EQ(ghost->GetZoom(), aVector2());
    EXPECT_EQ(ghost->GetPivot(), aVector2());
    EXPECT_EQ(ghost->GetHalfSize(), aVector2());
    EXPECT_EQ(ghost->GetWidth(), 0.f);
    EXPECT_EQ(ghost->GetHeightInt(), 0);
    EXPECT_EQ(ghost->GetAngle(), 0.f);
    const aRect r = ghost->GetRect();
    EXPECT_EQ(r.x + r.y + r.width + r.height, 0);
    EXPECT_FALSE(ghost->HasIcon());
    EXPECT_EQ(ghost->GetColor(), 0u);
    EXPECT_EQ(ghost->GetAlpha(), 0.f);
    EXPECT_EQ(ghost->GetText(), L"");
    EXPECT_FALSE(ghost->IsAnimPlaying());
    // Its locked object is never hit or drawn in its place.
    EXPECT_FALSE(ghost->HitTest(5, 5));
    // Drops whatever was recorded during loading, so that an empty list means that this Render
    // drew nothing.
    Probe("lock")->Clear();
    ghost->Render();
    EXPECT_TRUE(Probe("lock")->colors.empty());
}

// ---- Geometry

class SpyItemGeometry : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemGeometry, WholeSizesRoundAndSaturate)
{
    // The float width keeps the zoom: 100 * 1.5 = 150. Half sizes are cut to whole units, so 101
    // by 7 gives 50 by 3. The whole-number width stops at the top of 16 bits: 100 * 1000 = 100000
    // is returned as 65535 and does not wrap around.
    AddHall(Object("wide", 0, 0, 100, 50, "object", {{"ZoomX", "1.5"}})
            + Object("odd", 0, 0, 101, 7, "object")
            + Object("huge", 0, 0, 100, 100, "object", {{"ZoomX", "1000"}}),
        Section("Wide", {{"Object", "wide"}}) + Section("Odd", {{"Object", "odd"}})
            + Section("Huge", {{"Object", "huge"}}));
    EXPECT_FLOAT_EQ(Item("Wide")->GetWidth(), 150.f);
    EXPECT_EQ(Item("Wide")->GetWidthInt(), 150);
    EXPECT_EQ(Item("Wide")->GetHalfSize(), aVector2(75.f, 25.f));
    EXPECT_EQ(Item("Odd")->GetHalfSize(), aVector2(50.f, 3.f));
    EXPECT_EQ(Item("Huge")->GetWidthInt(), 65535);
    EXPECT_EQ(Item("Huge")->GetHeightInt(), 100);
}

TEST_F(SpyItemGeometry, ShadowAndHelperObjectsFollowTheItem)
{
    // The four objects start at different places on purpose. A move that copied the item's
    // position would put them on one spot, while the right result keeps their distances.
    AddHall(Object("key", 100, 100, 40, 20) + Object("key_hover", 90, 95, 60, 30)
            + Object("key_locked", 100, 100, 40, 20) + Object("key_s", 110, 120, 40, 20),
        Section("Key", {{"Object", "key"}, {"ObjectOnMouseHover", "key_hover"},
                           {"ObjectOnItemLocked", "key_locked"}})
            + Section("#S_Key", {{"Object", "key_s"}}));
    CSpyItem* key = Item("Key");
    CSpyItem* shadow = Item("#S_Key");
    ASSERT_EQ(key->GetShadowItem(), shadow);

    // The last argument says whether the shadow goes along. The item moves by (100, -50), so the
    // shadow goes from (110, 120) to (210, 70) and the hover object from (90, 95) to (190, 45).
    key->SetPosition({200.f, 50.f}, true);
    EXPECT_EQ(key->GetPosition(), aVector2(200.f, 50.f));
    EXPECT_EQ(shadow->GetPosition(), aVector2(210.f, 70.f));
    EXPECT_EQ(Obj("key_hover")->GetPosition(), aVector2(190.f, 45.f));
    EXPECT_EQ(Obj("key_locked")->GetPosition(), aVector2(200.f, 50.f));
    // Without the flag the shadow stays behind, but the hover and locked objects still follow: the
    // step of (-200, -50) takes the hover object to (-10, -5).
    key->SetPositionInt(0, 0, false);
    EXPECT_EQ(key->GetPosition(), aVector2(0.f, 0.f));
    EXPECT_EQ(shadow->GetPosition(), aVector2(210.f, 70.f));
    EXPECT_EQ(Obj("key_hover")->GetPosition(), aVector2(-10.f, -5.f));

    // Both turn about the same point on screen.
    key->SetPivot(5.f, 5.f, true);
    EXPECT_EQ(key->GetPivot(), aVector2(5.f, 5.f));
    // A pivot is relative to its object's position. The item is at (0, 0), so its pivot is the
    // screen point (5, 5); seen from the shadow at (210, 70) that is (5 - 210, 5 - 70) = (-205,
    // -65). The hover object simply receives the item's own pivot values.
    EXPECT_EQ(shadow->GetPivot(), aVector2(-205.f, -65.f));
    EXPECT_EQ(Obj("key_hover")->GetPivot(), aVector2(5.f, 5.f));

    // Zoom, angle, colour and alpha share one rule: the last argument decides about the shadow,
    // and the hover and locked objects take the value in either case. Calls with true and false
    // alternate below to show both sides.
    key->SetZoom({2.f, 2.f}, false, true);
    EXPECT_EQ(shadow->GetZoom(), aVector2(2.f, 2.f));
    EXPECT_EQ(Obj("key_locked")->GetZoom(), aVector2(2.f, 2.f));
    key->SetAngle(0.5f, false);
    EXPECT_EQ(shadow->GetAngle(), 0.f);
    EXPECT_EQ(Obj("key_hover")->GetAngle(), 0.5f);
    key->SetColor(0x80FF0000u, true);
    EXPECT_EQ(Obj("key_s")->GetColor(), 0x80FF0000u);
    EXPECT_EQ(Obj("key_locked")->GetColor(), 0x80FF0000u);
    key->SetAlpha(0.25f, false);
    EXPECT_EQ(Obj("key_hover")->GetAlpha(), 0.25f);
    EXPECT_EQ(Obj("key_s")->GetAlpha(), 1.f);
    key->SetText(L"label");

    key->SetVisible(false);
    EXPECT_FALSE(shadow->IsVisible());
    key->SetVisible(true);
    EXPECT_TRUE(shadow->IsVisible());
    // This choice outlives later changes of the item itself. Hiding and showing the item normally
    // takes the shadow along, but a shadow switched off here stays hidden.
    key->SetShadowVisible(false);
    EXPECT_FALSE(shadow->IsVisible());
    key->SetVisible(false);
    key->SetVisible(true);
    EXPECT_FALSE(shadow->IsVisible());
}

TEST_F(SpyItemGeometry, ScreenAdapterPlacesItsOwnItemOnly)
{
    AddHall(Object("key", 100, 100, 40, 20) + Object("key_s", 110, 120, 40, 20),
        Section("Key", {{"Object", "key"}}) + Section("#S_Key", {{"Object", "key_s"}}));
    CScrAdapter<CSpyItem>* adapter = Item("Key")->GetScrAdapter();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetOwner(), Item("Key"));
    // Addresses are compared, not values: the adapter points at the room's own position and scale,
    // so it sees the room move without being told.
    EXPECT_EQ(adapter->GetRoomPosition(), &m_hall->GetPositionRef());
    EXPECT_EQ(adapter->GetRoomScale(), &m_hall->GetScaleRef());
    // Placing through the adapter acts like SetPosition without the shadow flag, hence the shadow
    // is still at its original place.
    adapter->SetPosition({30.f, 40.f});
    EXPECT_EQ(Item("Key")->GetPosition(), aVector2(30.f, 40.f));
    EXPECT_EQ(Item("#S_Key")->GetPosition(), aVector2(110.f, 120.f));
    // A second reset keeps the adapter.
    Items().ResetItems();
    EXPECT_EQ(Item("Key")->GetScrAdapter(), adapter);

    vexo_test::LogCapture log;
    const auto stray = MakeItem("Stray", {});
    // A second Init gives the item a rooms manager but an unknown room. The adapter is made in
    // Reset and needs the room, so Reset logs the failed search and leaves the pointer null.
    stray->Init(SItemFullId("Nowhere", "Stray"), m_rooms.get(), nullptr, nullptr);
    stray->Reset();
    EXPECT_EQ(stray->GetScrAdapter(), nullptr);
    EXPECT_TRUE(log.contains("CRoomManager::GetRoom(). Cannot find room: Nowhere"));
}

// ---- Locking, applying and dependences

class SpyItemLocking : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemLocking, UsedItemUnlocksOnTheNextUpdateAndIsTakenBackOnRelock)
{
    LoadSounds("Hall", {"apply", "unlock"});
    // The lever has two conditions, the key and a visible gear. Both must hold before it opens,
    // and the loss of either closes it.
    AddHall(Object("lever", 0, 0, 10, 10) + Object("gear", 20, 0, 10, 10),
        Section("Lever", {{"Object", "lever"}, {"UsedItem", "Key"}, {"DepFromVisibleItem", "Gear"},
                             {"SoundOnApplyItem", "apply"}, {"SoundOnUnlock", "unlock"}})
            + Section("Gear", {{"Object", "gear"}}));
    CSpyItem* lever = Item("Lever");
    aSoundBase* apply = Sound("apply", "Hall");
    aSoundBase* unlock = Sound("unlock", "Hall");
    ASSERT_TRUE(lever->IsLocked());

    EXPECT_FALSE(lever->ApplyItem("Gear"));
    EXPECT_FALSE(apply->IsPlaying());
    EXPECT_TRUE(lever->ApplyItem("Key"));
    EXPECT_TRUE(apply->IsPlaying());
    // The key has already been taken, so a second one is refused even though the lever still
    // reports itself as locked.
    EXPECT_FALSE(lever->ApplyItem("Key"));
    EXPECT_TRUE(lever->IsLocked()) << "unlocks on the next Update, not at once";
    EXPECT_FALSE(unlock->IsPlaying());
    lever->Update(0.1f);
    EXPECT_FALSE(lever->IsLocked());
    EXPECT_TRUE(unlock->IsPlaying());
    // Stopped by hand so that the last check proves a second start of the sound, not the first one
    // still playing.
    unlock->Stop();

    // Hiding the item it depends on locks it again and takes the key back.
    Item("Gear")->SetVisible(false);
    lever->Update(0.1f);
    EXPECT_TRUE(lever->IsLocked());
    Item("Gear")->SetVisible(true);
    // The gear is back, yet the lever stays locked: the relock also forgot the key. It needs a new
    // ApplyItem followed by an Update.
    lever->Update(0.1f);
    EXPECT_TRUE(lever->IsLocked());
    EXPECT_TRUE(lever->ApplyItem("Key"));
    lever->Update(0.1f);
    EXPECT_FALSE(lever->IsLocked());
    EXPECT_TRUE(unlock->IsPlaying());
}

TEST_F(SpyItemLocking, EachDependenceKind)
{
    vexo_test::LogCapture log;
    AddRoom("Attic", Object("box", 0, 0, 10, 10), Section("Box", {{"Object", "box"}}));
    // Each group member has its own lock, so the group can be opened one item at a time.
    auto member = [&](const std::string& name) {
        Keys keys{{"Object", name}, {"Group", "Tools"}, {"UsedItem", "Key"}};
        return Section(name, keys);
    };
    std::string objects;
    for (const char* name : {"other", "T1", "T2"})
        objects += Object(name, 0, 0, 10, 10);
    // A bare name refers to the item's own room, and "Attic:Box" names the room first. The three
    // ByMissing sections cover an unknown item, an unknown room and an unknown group; a reference
    // that leads nowhere counts as fulfilled, so it cannot block its item for good.
    AddHall(objects,
        Section("Other", {{"Object", "other"}, {"UsedItem", "Key"}}) + member("T1") + member("T2")
            + Section("ByAccessItem", {{"DepFromAccessItem", "Other"}})
            + Section("ByAccessGroup", {{"DepFromAccessGroup", "Tools"}})
            + Section("ByVisibleItem", {{"DepFromVisibleItem", "Other"}})
            + Section("ByVisibleGroup", {{"DepFromVisibleGroup", "Tools"}})
            + Section("ByInvisibleItem", {{"DepFromInvisibleItem", "Other"}})
            + Section("ByInvisibleGroup", {{"DepFromInvisibleGroup", "Tools"}})
            + Section("ByOtherRoom", {{"DepFromVisibleItem", "Attic:Box"}})
            + Section("ByMissingItem", {{"DepFromAccessItem", "Nobody"}})
            + Section("ByMissingRoomItem", {{"DepFromAccessItem", "Cellar:Nobody"}})
            + Section("ByMissingGroup", {{"DepFromAccessGroup", "Nope"}}));
    // The order is tied to the lists of expected values below, which are compared by index. A new
    // subject has to be added at the same place in each list.
    const char* const subjects[] = {"ByAccessItem", "ByAccessGroup", "ByVisibleItem",
        "ByVisibleGroup", "ByInvisibleItem", "ByInvisibleGroup", "ByOtherRoom", "ByMissingItem",
        "ByMissingRoomItem", "ByMissingGroup"};
    auto check = [&](const char* state, const std::vector<bool>& expected) {
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(Item(subjects[i])->IsAccessible(), expected[i])
                << state << ": " << subjects[i];
    };
    // ASSERT_FALSE leaves only this lambda, not the test, and it needs a function that returns
    // nothing. The Update of zero seconds is enough to carry out the unlock, because unlocking
    // does not depend on elapsed time.
    auto unlockAndHide = [&](const char* name, bool hide) {
        CSpyItem* item = Item(name);
        item->ApplyItem("Key");
        item->Update(0.f);
        ASSERT_FALSE(item->IsLocked()) << name;
        if (hide)
            item->SetVisible(false);
    };

    // Everything locked and shown.
    check("locked, shown", {false, false, true, true, false, false, true, true, true, true});
    // This item has no UsedItem, so the unmet dependence alone keeps it locked.
    EXPECT_TRUE(Item("ByAccessItem")->IsLocked());
    // One group member unlocked and hidden, the other not: a group needs all its members.
    unlockAndHide("T1", true);
    // With T1 open and hidden and T2 closed and shown, all three group conditions fail: access
    // because of T2, visible because of T1, invisible because of T2. The two visibility conditions
    // are therefore not opposites for a group.
    check("group split", {false, false, true, false, false, false, true, true, true, true});
    unlockAndHide("T2", true);
    unlockAndHide("Other", true);
    m_rooms->GetItemInRoom("Attic", "Box")->SetVisible(false);
    check("unlocked, hidden", {true, true, false, false, true, true, false, true, true, true});
    // IsAccessible works out its answer at once, but the locked state follows only in Update.
    Item("ByAccessItem")->Update(0.f);
    EXPECT_FALSE(Item("ByAccessItem")->IsLocked());

    // A group no item has is dropped, once, at the reset.
    EXPECT_EQ(
        log.count("Item 'Hall:ByMissingGroup' - not exist dependence group with name 'Nope'"), 1u);
    // The unknown group was removed from the item by the first reset, so a second reset has
    // nothing left to complain about and the count stays at 1.
    Items().ResetItems();
    EXPECT_EQ(log.count("not exist dependence group"), 1u);

    // Without a rooms manager a reference into another room counts as missing.
    const auto lone = MakeItem("Lone", {{"DepFromVisibleItem", "Attic:Box"}});
    lone->Reset();
    EXPECT_TRUE(lone->IsAccessible());
}

TEST_F(SpyItemLocking, DisabledCountsAsLockedUntilTheReset)
{
    AddHall(Object("key", 0, 0, 10, 10), Section("Key", {{"Object", "key"}, {"UsedItem", "Oil"}}));
    CSpyItem* key = Item("Key");
    key->SetDisabled(true);
    EXPECT_TRUE(key->IsDisabled());
    EXPECT_TRUE(key->IsLocked());
    EXPECT_FALSE(key->ApplyItem("Oil"));
    EXPECT_FALSE(key->IsAccessible());
    EXPECT_FALSE(key->ClickUse());
    // The reset clears the disabled mark, and the item is then back to waiting for its oil, which
    // ApplyItem accepts again.
    Items().ResetItems();
    EXPECT_FALSE(key->IsDisabled());
    EXPECT_TRUE(key->ApplyItem("Oil"));
    key->Update(0.f);
    EXPECT_FALSE(key->IsLocked());
    // Earlier the item was locked for lack of oil anyway. Here it has been opened first, so the
    // lock can only come from being disabled.
    key->SetDisabled(true);
    key->Update(0.f);
    EXPECT_TRUE(key->IsLocked());
}

// ---- Activation and win conditions

class SpyItemActivation : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemActivation, WinConditionsAndAutoLock)
{
    // "click" is loaded into both groups and "pick" into the global one alone. This tells a room
    // sound that takes precedence apart from a fall back to the global group.
    LoadSounds("Hall", {"click"});
    LoadSounds("", {"click", "pick"});
    vexo_test::LogCapture log;
    std::string objects;
    for (const char* name : {"clicker", "examiner", "pocket", "opener"})
        objects += Object(name, 0, 0, 10, 10);
    AddHall(objects,
        Section("Clicker", {{"Object", "clicker"}, {"IsWinItem", "CLICKUSE"},
                               {"AutoLockAfterOneUse", "1"}, {"SoundOnClickUse", "click"},
                               {"SoundOnPick", "pick"}, {"SoundOnBadClickUse", "nope"}})
            + Section("Examiner", {{"Object", "examiner"}, {"IsWinItem", "Examine"}})
            + Section("Pocket", {{"Object", "pocket"}, {"IsWinItem", "InInventory"}})
            + Section("Opener",
                {{"Object", "opener"}, {"IsWinItem", "Unlocked"}, {"UsedItem", "Key"}}));

    // Sounds come from the room's group first, then the global one; a missing one is logged.
    CSpyItem* clicker = Item("Clicker");
    EXPECT_EQ(clicker->GetSoundOnPick(), Sound("pick"));
    EXPECT_EQ(clicker->GetSoundOnBadClickUse(), nullptr);
    EXPECT_TRUE(log.contains("aSoundManager. Cannot find sound \"nope\""));
    // One use does three things: it plays the room's sound, fulfils the CLICKUSE condition and,
    // through AutoLockAfterOneUse, locks the item. The lock makes the next use fail but does not
    // undo the win.
    EXPECT_TRUE(clicker->ClickUse());
    EXPECT_TRUE(Sound("click", "Hall")->IsPlaying());
    EXPECT_FALSE(Sound("click")->IsPlaying());
    EXPECT_TRUE(clicker->IsWinConditionMet());
    EXPECT_TRUE(clicker->IsLocked()) << "auto-lock after one use";
    EXPECT_FALSE(clicker->ClickUse());
    // Any change of the inventory state rewrites the win condition.
    EXPECT_FALSE(clicker->SetInInventory(false));
    EXPECT_FALSE(clicker->IsWinConditionMet());

    CSpyItem* examiner = Item("Examiner");
    examiner->SetVisible(true);
    EXPECT_FALSE(examiner->IsWinConditionMet()) << "already visible: nothing changes";
    // The Examine condition is met by the change from hidden to visible, so the item has to be
    // hidden first.
    examiner->SetVisible(false);
    examiner->SetVisible(true);
    EXPECT_TRUE(examiner->IsWinConditionMet());

    CSpyItem* pocket = Item("Pocket");
    // Entering the inventory hides the item in the room and passes the state on to its object;
    // leaving it reverses both.
    EXPECT_TRUE(pocket->SetInInventory(true));
    EXPECT_TRUE(pocket->IsInInventory());
    EXPECT_FALSE(pocket->IsVisible());
    EXPECT_TRUE(Obj("pocket")->IsInInventory());
    EXPECT_FALSE(pocket->SetInInventory(false));
    EXPECT_TRUE(pocket->IsVisible());
    EXPECT_FALSE(Obj("pocket")->IsInInventory());

    CSpyItem* opener = Item("Opener");
    EXPECT_FALSE(opener->IsWinConditionMet());
    opener->ApplyItem("Key");
    opener->Update(0.f);
    EXPECT_TRUE(opener->IsWinConditionMet());
    // The Unlocked condition follows the lock in both directions, unlike CLICKUSE above, which
    // survived the automatic lock.
    opener->Lock();
    EXPECT_FALSE(opener->IsWinConditionMet());
    EXPECT_FALSE(opener->IsAccessible()) << "a relock takes the used item back";
}

TEST_F(SpyItemActivation, AutomaticActivationAndAutoPick)
{
    std::string objects;
    for (const char* name : {"finisher", "starter", "picker", "holder"})
        objects += Object(name, 0, 0, 10, 10);
    // The second set of sections adds the quest kind to items already described in the first.
    // AutoPickItem alone is not enough: the kind must also allow the inventory.
    AddHall(objects,
        Section("Finisher", {{"Object", "finisher"}, {"AutoActivateOnAnimFinish", "1"},
                                {"IsWinItem", "CLICKUSE"}})
            + Section("Starter", {{"Object", "starter"}, {"UsedItem", "Key"},
                                     {"StartAnimOnUnlock", "1"}, {"AutoActivateOnUnlock", "1"},
                                     {"IsWinItem", "CLICKUSE"}})
            + Section("Picker", {{"Object", "picker"}, {"AutoPickItem", "1"}})
            + Section("Holder", {{"Object", "holder"}, {"AutoPickItem", "1"}}),
        Section("Picker", {{"IsQuestItem", "Inventory"}})
            + Section("Holder", {{"IsQuestItem", "OnlyCursor"}}));

    // The reset started the animation; its end activates the item.
    CSpyItem* finisher = Item("Finisher");
    // The first Update still sees the animation running. Activation comes from the change to
    // stopped, which the test causes by switching the probe off.
    finisher->Update(0.1f);
    EXPECT_FALSE(finisher->IsWinConditionMet());
    Probe("finisher")->playing = false;
    finisher->Update(0.1f);
    EXPECT_TRUE(finisher->IsWinConditionMet());

    CSpyItem* starter = Item("Starter");
    // Clears the play count, so that the single play seen below belongs to the unlock. One Update
    // then opens the item, starts its animation and activates it.
    Probe("starter")->Clear();
    starter->ApplyItem("Key");
    starter->Update(0.1f);
    EXPECT_FALSE(starter->IsLocked());
    EXPECT_EQ(Probe("starter")->plays, 1);
    EXPECT_TRUE(starter->IsWinConditionMet());

    CSpyItem* picker = Item("Picker");
    EXPECT_TRUE(picker->CanAutoPick());
    picker->SetInInventory(true);
    EXPECT_FALSE(picker->CanAutoPick());
    // Taking the item out shows it again, so the lock is the only obstacle in the next check. Each
    // refusal is tested with the other conditions met: in the inventory, then locked, then hidden.
    picker->SetInInventory(false);
    picker->Lock();
    EXPECT_FALSE(picker->CanAutoPick());
    picker->Unlock(false);
    picker->SetVisible(false);
    EXPECT_FALSE(picker->CanAutoPick());
    EXPECT_FALSE(Item("Holder")->CanAutoPick()) << "a cursor-only item never goes to the inventory";
}

// ---- Animation

class SpyItemAnimation : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemAnimation, RestartCountsOnlyVisibleIdleTime)
{
    // Equal ends make the interval exactly 3 seconds whatever the random generator gives. An
    // interval of 0 turns the restart off instead of restarting in each frame.
    AddHall(Object("anim", 0, 0, 10, 10) + Object("never", 20, 0, 10, 10),
        Section("Anim", {{"Object", "anim"}, {"AutoRestartAnim", "3/3"}})
            + Section("Never", {{"Object", "never"}, {"AutoRestartAnim", "0/0"}}));
    a_srand(5);
    Items().ResetItems();
    CSpyItem* anim = Item("Anim");
    ProbeObject* probe = Probe("anim");
    // Advances in steps of half a second, which binary floats hold exactly, so the sums reach 3
    // without rounding error. A run of 2.5 makes five updates.
    auto run = [&](float seconds) {
        for (float t = 0.f; t < seconds; t += 0.5f)
            Items().Update(0.5f);
    };
    // The reset played the animation once; it has ended.
    probe->playing = false;
    Probe("never")->playing = false;
    probe->Clear();
    Probe("never")->Clear();
    run(2.5f);
    EXPECT_EQ(probe->plays, 0);
    run(0.5f);
    EXPECT_EQ(probe->plays, 1) << "3 s after the reset";
    // The probe stays in its playing state until a test switches it off, so these 10 seconds pass
    // with the timer standing still.
    run(10.f);
    EXPECT_EQ(probe->plays, 1) << "no count while it plays";
    probe->playing = false;
    anim->SetVisible(false);
    run(10.f);
    anim->SetVisible(true);
    // After the restart a new interval of 3 seconds applies. The hidden 10 seconds add nothing, so
    // 2.5 visible seconds fall short and the next half second completes them.
    run(2.5f);
    EXPECT_EQ(probe->plays, 1) << "hidden time does not count";
    run(0.5f);
    EXPECT_EQ(probe->plays, 2);
    EXPECT_EQ(Probe("never")->plays, 0);
}

TEST_F(SpyItemAnimation, SoundFollowsTheAnimation)
{
    LoadSounds("Hall", {"song"});
    AddHall(Object("singer", 0, 0, 10, 10),
        Section("Singer",
            {{"Object", "singer"}, {"SoundOnPlayAnim", "song"}, {"LoopAnimSound", "1"}}));
    CSpyItem* singer = Item("Singer");
    ProbeObject* probe = Probe("singer");
    aSoundBase* song = Sound("song", "Hall");
    ASSERT_TRUE(probe->playing);
    EXPECT_FALSE(song->IsPlaying()) << "a reset does not start the sound";
    // The sound starts in the first Update that finds the animation running. After that it is
    // paused and resumed with the animation, not stopped and started, so it continues where it
    // was.
    singer->Update(0.1f);
    ASSERT_TRUE(song->IsPlaying());
    EXPECT_TRUE(song->GetLoop());
    probe->playing = false;
    singer->Update(0.1f);
    EXPECT_TRUE(song->GetPaused());
    probe->playing = true;
    singer->Update(0.1f);
    EXPECT_FALSE(song->GetPaused());
    singer->SetVisible(false);
    EXPECT_TRUE(song->GetPaused());
    singer->SetVisible(true);
    EXPECT_FALSE(song->GetPaused());
    singer->PauseAnim(true, false);
    EXPECT_TRUE(song->GetPaused());
    EXPECT_TRUE(probe->IsPaused());
    // Sound and animation are resumed first, so that the pause checked next must come from
    // SuspendSounds.
    singer->PauseAnim(false, false);
    singer->SuspendSounds();
    EXPECT_TRUE(song->GetPaused());

    // Once started and stopped, the sound is not started again by the frame, only by PlayAnim.
    song->Stop();
    singer->Update(0.1f);
    EXPECT_FALSE(song->IsPlaying());
    // PlayAnim is an explicit start and so overrides the rule that Update starts the sound just
    // once.
    singer->PlayAnim(false);
    EXPECT_TRUE(song->IsPlaying());
}

// ---- Glow, hover and locked objects, magic stars

class SpyItemGlow : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemGlow, RapidAndSmoothFlashOverTime)
{
    AddHall(Object("rapid", 0, 0, 10, 10) + Object("smooth", 20, 0, 10, 10),
        Section("Rapid", {{"Object", "rapid"}, {"Flash", "Rapid"}})
            + Section("Smooth", {{"Object", "smooth"}, {"Flash", "Smooth"}}));
    CSpyItem* rapid = Item("Rapid");
    CSpyItem* smooth = Item("Smooth");
    // Every quarter second: rapid glows only in the second half of each second; smooth rises to
    // half strength in one second and falls back in the next.
    const int rapidAlpha[] = {-1, -1, 127, -1, -1, -1, 127, -1, -1};
    // Half strength is 127.5 of 255, and the result is cut to a whole number: at 0.25 s 31.875
    // becomes 31, at 0.75 s 95.625 becomes 95. At exactly 2 s the strength is 0 and no glow is
    // drawn, hence -1. The rapid list shows that 0.5 s and 1 s both still count as dark.
    const int smoothAlpha[] = {31, 63, 95, 127, 95, 63, 31, -1, 31};
    for (size_t i = 0; i < std::size(rapidAlpha); ++i) {
        Items().Update(0.25f);
        EXPECT_EQ(GlowAlpha(*rapid, *Probe("rapid")), rapidAlpha[i]) << "rapid step " << i;
        EXPECT_EQ(GlowAlpha(*smooth, *Probe("smooth")), smoothAlpha[i]) << "smooth step " << i;
    }
    // The glow draws additively between blend modes 1 and 0.
    Probe("smooth")->Clear();
    // The clock stands at 2.25 s, where the smooth glow has alpha 31, so this Render does have a
    // second pass to record. The text is drawn once, although the object is drawn twice.
    smooth->Render();
    EXPECT_EQ(Probe("smooth")->blendWords, (std::vector<uint32_t>{0u, 1u}));
    EXPECT_EQ(m_server->getBlendMode(), 0u);
    EXPECT_EQ(Probe("smooth")->texts, 1);

    // At 2.25 s the rapid flash is dark, so the 127 comes from the highlight alone.
    rapid->SetHighlight(true);
    EXPECT_EQ(GlowAlpha(*rapid, *Probe("rapid")), 127);
}

TEST_F(SpyItemGlow, HoverGivesASteadyGlowAndRestartsTheFlash)
{
    AddHall(Object("hov", 0, 0, 10, 10),
        Section("Hov", {{"Object", "hov"}, {"Flash", "Smooth"}, {"HighlightOnMouseHover", "1"}}));
    CSpyItem* hov = Item("Hov");
    ProbeObject* probe = Probe("hov");
    hov->Update(0.5f);
    // A miss leaves the item as it was, and the half second already counted still gives 63.
    EXPECT_FALSE(hov->HitTest(50, 50));
    EXPECT_EQ(GlowAlpha(*hov, *probe), 63);
    // A hit does more than answer: it marks the item as hovered until the next Update. To keep the
    // steady glow, the hit test must be repeated in each frame between Update and Render.
    EXPECT_TRUE(hov->HitTest(5, 5));
    EXPECT_EQ(GlowAlpha(*hov, *probe), 127);
    // This quarter second is not added to the flash, which is set back to 0 instead; only the next
    // one raises it to 31.
    hov->Update(0.25f);
    EXPECT_EQ(GlowAlpha(*hov, *probe), -1) << "the update ended the hover and restarted the flash";
    hov->Update(0.25f);
    EXPECT_EQ(GlowAlpha(*hov, *probe), 31) << "rising again from 0";
}

TEST_F(SpyItemGlow, HoverAndLockedObjectsAreShownWithoutGlow)
{
    LoadMagicStars();
    AddHall(Object("hov", 0, 0, 20, 20) + Object("hov_on", 0, 0, 20, 20, "test_probe",
                                              {{"Color", "FF00FF00"}})
            + Object("lk", 30, 30, 10, 10) + Object("lk_locked", 50, 50, 10, 10)
            + Object("lg", 70, 70, 10, 10) + Object("lg_locked", 70, 70, 10, 10),
        Section("Hov", {{"Object", "hov"}, {"ObjectOnMouseHover", "hov_on"},
                           {"HighlightOnMouseHover", "1"}})
            + Section("Locked", {{"Object", "lk"}, {"ObjectOnItemLocked", "lk_locked"},
                                    {"UsedItem", "Key"}, {"Flash", "Rapid"}, {"MagicStars", "1"}})
            + Section("LockedGlow", {{"Object", "lg"}, {"ObjectOnItemLocked", "lg_locked"},
                                        {"UsedItem", "Key"}, {"Flash", "Rapid"},
                                        {"MagicStars", "1"}, {"HighlightForLocked", "1"}}));
    CSpyItem* hov = Item("Hov");
    // The hover object is shown because of this hit, so the call has to come before Render.
    ASSERT_TRUE(hov->HitTest(5, 5));
    Probe("hov")->Clear();
    Probe("hov_on")->Clear();
    hov->Render();
    EXPECT_TRUE(Probe("hov")->colors.empty());
    EXPECT_EQ(Probe("hov_on")->colors.size(), 1u) << "the hover object, without glow";
    EXPECT_EQ(Probe("hov_on")->texts, 1);
    // The green of the hover object, not the white of the main one: the getter answers for the
    // object currently shown.
    EXPECT_EQ(hov->GetColor(), 0xFF00FF00u);

    // Brings the rapid flash to 0.75 s, inside its bright half. Without that, the missing glow of
    // "Locked" would prove nothing.
    Items().Update(0.75f);
    CSpyItem* locked = Item("Locked");
    ASSERT_TRUE(locked->IsLocked());
    Probe("lk")->Clear();
    Probe("lk_locked")->Clear();
    locked->Render();
    EXPECT_TRUE(Probe("lk")->colors.empty());
    EXPECT_EQ(Probe("lk_locked")->colors.size(), 1u);
    ASSERT_NE(locked->GetMagicStarsSystem(), nullptr);
    EXPECT_EQ(locked->GetMagicStarsSystem()->getClock(), 0.f) << "no stars while locked";
    // Still hit on its main object, not on the locked one.
    EXPECT_TRUE(locked->HitTest(35, 35));
    EXPECT_FALSE(locked->HitTest(55, 55));

    // Same keys as the item before plus HighlightForLocked, which lets both the glow and the stars
    // run while the item is locked. The glow goes to the locked object, since that is the one
    // drawn.
    CSpyItem* lockedGlow = Item("LockedGlow");
    EXPECT_EQ(GlowAlpha(*lockedGlow, *Probe("lg_locked")), 127);
    EXPECT_GT(lockedGlow->GetMagicStarsSystem()->getClock(), 0.f);
}

TEST_F(SpyItemGlow, MagicStarsArePlacedSizedAndKeptWhenOff)
{
    LoadMagicStars();
    AddHall(Object("small", 10, 20, 80, 40) + Object("big", 0, 0, 400, 200)
            + Object("plain", 0, 0, 10, 10),
        Section("Small", {{"Object", "small"}, {"MagicStars", "1"}})
            + Section("Big", {{"Object", "big"}, {"MagicStars", "1"}})
            + Section("Plain", {{"Object", "plain"}}));
    aParticleSystem* small = Item("Small")->GetMagicStarsSystem();
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(Item("Small")->HasMagicStars());
    EXPECT_TRUE(small->isEmitting());
    EXPECT_EQ(small->getLiveCount(), 0u);
    // The emitter sits at the centre of the object, 10 + 80 / 2 = 50 and 20 + 40 / 2 = 40, and its
    // size is half the object's size.
    EXPECT_FLOAT_EQ(small->getX(), 50.f);
    EXPECT_FLOAT_EQ(small->getY(), 40.f);
    EXPECT_FLOAT_EQ(small->settings.emitter_size[0], 40.f);
    EXPECT_FLOAT_EQ(small->settings.emitter_size[1], 20.f);
    EXPECT_EQ(small->settings.emit_per_sec, 12u) << "at least 12";
    // The rate grows with the area, one per 1600 square units: 400 * 200 / 1600 = 50. The small
    // item would get 80 * 40 / 1600 = 2 and is raised to the minimum. Doubling the zoom multiplies
    // the area by four, giving 200.
    EXPECT_EQ(Item("Big")->GetMagicStarsSystem()->settings.emit_per_sec, 50u);
    Item("Big")->SetZoom({2.f, 2.f}, false, false);
    EXPECT_EQ(Item("Big")->GetMagicStarsSystem()->settings.emit_per_sec, 200u);
    EXPECT_FLOAT_EQ(Item("Big")->GetMagicStarsSystem()->settings.emitter_size[0], 400.f);

    Item("Small")->SetPosition({100.f, 100.f}, false);
    EXPECT_FLOAT_EQ(small->getX(), 140.f);
    EXPECT_FLOAT_EQ(small->getY(), 120.f);

    Items().Update(0.5f);
    // The particle clock shows whether the system is being advanced. After switching off it must
    // stand still while other items go on.
    const float clock = small->getClock();
    EXPECT_GT(clock, 0.f);
    Item("Small")->SetMagicStars(false);
    EXPECT_FALSE(Item("Small")->HasMagicStars());
    Items().Update(0.5f);
    EXPECT_EQ(small->getClock(), clock);
    Item("Small")->SetMagicStars(true);
    EXPECT_EQ(Item("Small")->GetMagicStarsSystem(), small) << "the system is kept";

    EXPECT_EQ(Item("Plain")->GetMagicStarsSystem(), nullptr);
    Item("Plain")->SetMagicStars(true);
    EXPECT_NE(Item("Plain")->GetMagicStarsSystem(), nullptr);
    // A reset to the file's value keeps the system too, just off.
    Items().ResetItems();
    EXPECT_FALSE(Item("Plain")->HasMagicStars());
    EXPECT_NE(Item("Plain")->GetMagicStarsSystem(), nullptr);
}

TEST_F(SpyItemGlow, IconsTextAndShadowHits)
{
    AddHall(Object("key", 0, 0, 10, 10) + Object("key_s", 0, 0, 10, 10)
            + Object("coin", 0, 0, 10, 10),
        Section("Key", {{"Object", "key"}}) + Section("#S_Key", {{"Object", "key_s"}})
            + Section("Coin", {{"Object", "coin"}}),
        Section("Coin", {{"IsQuestItem", "Cursor"}}));
    // The two items are set up crosswise: the key's object has an icon but the item has no quest
    // kind, and the coin is the reverse. The coin's object is still asked to draw, so RenderIcon
    // goes by the kind and not by HasIcon.
    Probe("key")->icon = true;
    EXPECT_TRUE(Item("Key")->HasIcon());
    EXPECT_FALSE(Item("Coin")->HasIcon());
    Item("Key")->RenderIcon();
    EXPECT_EQ(Probe("key")->icons, 0) << "only items of a quest kind draw an icon";
    Item("Coin")->RenderIcon();
    EXPECT_EQ(Probe("coin")->icons, 1);
    EXPECT_TRUE(Item("Key")->HitTest(5, 5));
    // The shadow covers the same area as its item, so the miss is due to its being a shadow and
    // not to the place.
    EXPECT_FALSE(Item("#S_Key")->HitTest(5, 5)) << "a shadow never hits";
    Item("Key")->SetVisible(false);
    Probe("key")->Clear();
    Item("Key")->Render();
    EXPECT_TRUE(Probe("key")->colors.empty());
    EXPECT_EQ(Probe("key")->texts, 0);
}

// ---- Copies

class SpyItemCopy : public spyitem_test::ItemRoomTest {};

TEST(SpyItemTexts, ItemsWithoutManagersKeepTheirTextsPastTheirSectionAndSource)
{
    // The section's strings end with MakeItem's call, and the source before its copy.
    const std::string longGroup(40, 'g');
    // The long texts do not fit into the small buffer inside a typical string object, so an item
    // that merely pointed at them would be left with freed memory.
    std::unique_ptr<CSpyItem> source = MakeItem("Key",
        { { "Group", longGroup }, { "ISpyGroup", "" },
            { "UsedItem", "a used item well past sixteen" }, { "UserData", "kept" } });
    std::unique_ptr<CSpyItem> copy(aObjFactory<CSpyItem>::Create("Item"));
    copy->CopyFrom(*source);
    source.reset();
    // The same texts again from another section are the same texts.
    std::unique_ptr<CSpyItem> twin = MakeItem("Twin", { { "Group", longGroup } });

    for (const CSpyItem* item : { copy.get(), twin.get() })
        EXPECT_EQ(item->GetGroup(), longGroup) << item->GetName();
    EXPECT_EQ(copy->GetISpyGroup(), "");
    EXPECT_EQ(copy->GetUsedItem(), "a used item well past sixteen");
    copy->Reset();
    EXPECT_EQ(copy->GetUserData(), "kept");
    // The used item's name has to match in full; a leading part of it is refused and does not use
    // up the item.
    EXPECT_FALSE(copy->ApplyItem("a used item"));
    EXPECT_TRUE(copy->ApplyItem("a used item well past sixteen"));
}

TEST_F(SpyItemCopy, ACopyHasItsOwnAdapterAndStars)
{
    LoadMagicStars();
    AddHall(Object("star", 10, 10, 40, 40, "object"),
        Section("Star", {{"Object", "star"}, {"MagicStars", "1"}, {"UserData", "u"}}));
    CSpyItem* source = Item("Star");
    // Differs from the section's "u", which shows that a copy takes the current value and not the
    // one from the file.
    source->SetUserData("changed");
    std::unique_ptr<CSpyItem> copy(aObjFactory<CSpyItem>::Create("Item"));
    copy->CopyFrom(*source);
    copy->SetName("Copy");
    CSpyObject* object
        = Items().GetObjManager().CreateEmptyObject("copy", "Hall", {10.f, 10.f}, 40, 40);
    object->Reset();
    // The copy gets an object of its own, at the same place and of the same size as the source's.
    // The later checks can then tell whether moving one item disturbs the other.
    copy->SetMainObject(object, "copy");

    EXPECT_EQ(copy->GetUserData(), "changed");
    EXPECT_EQ(copy->GetName(), "Copy");
    EXPECT_EQ(source->GetName(), "Star");
    ASSERT_NE(copy->GetScrAdapter(), nullptr);
    // A copied adapter pointer would still name the source as its owner, and placing the copy
    // would move the source.
    EXPECT_EQ(copy->GetScrAdapter()->GetOwner(), copy.get());
    EXPECT_EQ(source->GetScrAdapter()->GetOwner(), source);
    ASSERT_NE(copy->GetMagicStarsSystem(), nullptr);
    EXPECT_NE(copy->GetMagicStarsSystem(), source->GetMagicStarsSystem());
    EXPECT_TRUE(copy->GetMagicStarsSystem()->isEmitting());

    // The copy's stars move with it to 300 + 40 / 2 = 320, while the source's stay at 10 + 40 / 2
    // = 30.
    copy->GetScrAdapter()->SetPosition({300.f, 300.f});
    EXPECT_EQ(copy->GetPosition(), aVector2(300.f, 300.f));
    EXPECT_FLOAT_EQ(copy->GetMagicStarsSystem()->getX(), 320.f);
    EXPECT_EQ(source->GetPosition(), aVector2(10.f, 10.f));
    EXPECT_FLOAT_EQ(source->GetMagicStarsSystem()->getX(), 30.f);

    // Copying an item onto itself must leave it intact; a CopyFrom that cleared its own fields
    // first would lose them here.
    copy->CopyFrom(*copy);
    EXPECT_EQ(copy->GetName(), "Copy");
}
