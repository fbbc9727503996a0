// The demo case's location "DemoStudy" as the program's showcase starts it (see
// demo_case_fixture.h), checked against what its files promise: every object of each kind in
// drawing order, the items the item files make of them, the container, door and close-up, the
// two-object section, and the showcase's mouse handling in the room area.
#include "Seekplay/SpyItemContainer.h"
#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyItemZoomRoom.h"
#include "Seekplay/SpyObject.h"
#include "demo_case_fixture.h"
#include "sound/a_soundmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace demo_case_test;

constexpr const char* kRoom = kLocation;

// Screen points: the room stands at x = 179 in the room area.
int ScreenX(int roomX)
{
    return int(kAreaX) + roomX;
}

class DemoRoomTest : public DemoCaseTest {
protected:
    CRoomBase& room() const { return location(); }
    CSpyItemManager& items() const { return room().GetItemManager(); }
    CSpyItem* item(const std::string& name) const { return items().GetItem(name); }
};

TEST_F(DemoRoomTest, BuildsWithoutAMissingFileResourceOrReference)
{
    ASSERT_TRUE(m_started);
    EXPECT_EQ(room().GetName(), kRoom);
    EXPECT_EQ(room().GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(m_log->contains("location 'DemoStudy' entered with 23 items"));
    // Whatever the data names exists: a missing list, picture, animation, particle system,
    // sound, font, text, object, item or class would have been logged.
    for (const std::string& line : m_log->lines())
        for (const char* fault : FaultTexts())
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    // The room's resources live in the room's group, the magic stars' template in the global one.
    EXPECT_TRUE(m_resources->GetImageManager()->Exists("background", kRoom));
    EXPECT_FALSE(m_resources->GetImageManager()->Exists("background"));
    EXPECT_TRUE(m_resources->GetSoundManager()->Exists("drawer", kRoom));
    EXPECT_NE(m_resources->GetParticleManager()->GetParticle("steam", kRoom), nullptr);
    EXPECT_NE(m_resources->GetParticleManager()->GetParticle("MagicStars", ""), nullptr);
    EXPECT_FALSE(m_resources->GetString("title", kRoom).empty());
}

TEST_F(DemoRoomTest, HasAnObjectOfEachKindInTheLayoutsDrawingOrder)
{
    ASSERT_TRUE(m_started);
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "background", "image" }, { "window", "object" }, { "clock", "animation" },
        { "book1", "image" }, { "book2", "image" }, { "portrait", "image" }, { "door", "image" },
        { "door_open", "image" }, { "door_locked", "image" },
        { "note", "text" }, // placed after door_locked by objects.ini
        { "tv", "video" }, { "goldfish", "adv_animation" }, { "steam", "particles" },
        { "drawer", "image" }, { "key", "image" }, { "letter", "image" },
        { "coin1", "image" }, { "coin2", "image" }, { "coin3", "image" }, { "coin4", "image" },
        { "feather1", "image" }, { "feather2", "image" }, { "feather3", "image" },
        { "feather4", "image" },
        { "title", "strline" }, // only in objects.ini: after every layout object
    };
    std::vector<std::pair<std::string, std::string>> actual;
    for (const auto& object : items().GetObjManager().GetObjects())
        actual.emplace_back(object->GetName(), object->GetClassName());
    EXPECT_EQ(actual, expected);

    // The moving kinds run once the room is entered; the texts come from the room's text files.
    CSpyObjManager& objects = items().GetObjManager();
    for (const char* name : { "clock", "goldfish", "steam", "tv" }) {
        const CSpyObject* object = objects.GetObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->IsAnimPlaying()) << name;
    }
    EXPECT_EQ(objects.GetObject("title")->GetText(), m_resources->GetString("title", kRoom));
    EXPECT_EQ(objects.GetObject("note")->GetText(), m_resources->GetString("note", kRoom));
    EXPECT_FALSE(objects.GetObject("note")->GetText().empty());
    // The room is as large as its background picture, which fills the room area.
    EXPECT_EQ(room().GetRoomSize().x, 845.f);
    EXPECT_EQ(room().GetRoomSize().y, 768.f);
}

TEST_F(DemoRoomTest, MakesTheItemsItsFilesDescribe)
{
    ASSERT_TRUE(m_started);
    struct Expected {
        std::string name, kind, object;
        bool visible;
    };
    // Creation order follows the objects; the hover and locked pictures of the door make no item.
    // The case's items_ext.ini makes the key and the letter inventory items.
    const std::vector<Expected> expected = {
        { "BACKGROUND", "Item", "background", true },
        { "Window", "Item", "window", true },
        { "CLOCK", "Item", "clock", true },
        { "BOOK1", "Item", "book1", true },
        { "BOOK2", "Item", "book2", true },
        { "Portrait", "ZoomRoom", "portrait", true },
        { "Door", "Door", "door", true },
        { "NOTE", "Item", "note", true },
        { "TV", "Item", "tv", true },
        { "GOLDFISH", "Item", "goldfish", true },
        { "STEAM", "Item", "steam", true },
        { "Drawer", "Container", "drawer", true },
        { "Key", "Item", "key", false },
        { "Letter", "Item", "letter", false },
        { "COIN1", "Item", "coin1", true },
        { "COIN2", "Item", "coin2", true },
        { "COIN3", "Item", "coin3", true },
        { "COIN4", "Item", "coin4", true },
        { "FEATHER1", "Item", "feather1", true },
        { "FEATHER2", "Item", "feather2", true },
        { "FEATHER3", "Item", "feather3", true },
        { "FEATHER4", "Item", "feather4", true },
        { "TITLE", "Item", "title", true },
    };
    ASSERT_EQ(items().GetCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const CSpyItem& it = *items().GetItems()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(it.GetName(), expected[i].name);
        EXPECT_EQ(it.GetClassName(), expected[i].kind);
        ASSERT_NE(it.GetMainObject(), nullptr);
        EXPECT_EQ(it.GetMainObject()->GetName(), expected[i].object);
        EXPECT_EQ(it.IsVisible(), expected[i].visible);
        const bool inventory = expected[i].name == "Key" || expected[i].name == "Letter";
        EXPECT_EQ(it.GetQuestKind(), inventory ? CSpyItem::kQuestInventory : CSpyItem::kQuestNone);
    }

    // A several-object section makes one item per object, all of one ISpy group named after the
    // section, and no item of its own name; each item keeps the section's difficulty.
    struct SearchGroup {
        std::string name;
        std::vector<std::string> members;
        uint8_t level;
    };
    const std::vector<SearchGroup> groups = {
        { "Coins", { "COIN1", "COIN2", "COIN3", "COIN4" }, 0 },
        { "Books", { "BOOK1", "BOOK2" }, 1 },
        { "Feathers", { "FEATHER1", "FEATHER2", "FEATHER3", "FEATHER4" }, 2 },
    };
    for (const SearchGroup& group : groups) {
        SCOPED_TRACE(group.name);
        EXPECT_FALSE(items().HasItem(group.name));
        const CSpyItemManager::ItemList* found = items().GetISpyGroup(group.name);
        ASSERT_NE(found, nullptr);
        CSpyItemManager::ItemList members;
        for (const std::string& name : group.members) {
            members.push_back(item(name));
            EXPECT_TRUE(item(name)->IsISpyItem()) << name;
            EXPECT_EQ(item(name)->GetDiffLevel(), group.level) << name;
        }
        EXPECT_EQ(*found, members);
    }
    // Only those are searched for: the case's items_ext.ini takes the flag from the rest.
    for (const char* name : { "Drawer", "Door", "Portrait", "Window" })
        EXPECT_FALSE(item(name)->IsISpyItem()) << name;
    // Both are in the shuffle group of the case's room_ext.ini.
    const CSpyItemManager::ItemList* shelf = items().GetGroup("Shelf");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(*shelf, (CSpyItemManager::ItemList { item("BOOK1"), item("BOOK2") }));

    // The door has its hover and locked pictures and leads to its room; the close-up sparkles.
    auto* door = dynamic_cast<CSpyItemDoor*>(item("Door"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetUseRoom(), "DemoHall");
    ASSERT_NE(door->GetHoverObject(), nullptr);
    EXPECT_EQ(door->GetHoverObject()->GetName(), "door_open");
    ASSERT_NE(door->GetLockedObject(), nullptr);
    EXPECT_EQ(door->GetLockedObject()->GetName(), "door_locked");
    auto* portrait = dynamic_cast<CSpyItemZoomRoom*>(item("Portrait"));
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetUseRoom(), kCloseUp);
    EXPECT_TRUE(portrait->HasMagicStars());
    EXPECT_NE(portrait->GetMagicStarsSystem(), nullptr);
}

TEST_F(DemoRoomTest, TheDrawerRevealsItsTwoItemsAndFreesTheDoor)
{
    ASSERT_TRUE(m_started);
    auto* drawer = dynamic_cast<CSpyItemContainer*>(item("Drawer"));
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->GetShowList(), (std::vector<std::string> { "Key", "Letter" }));
    CSpyItem* door = item("Door");
    EXPECT_TRUE(door->IsLocked());

    ASSERT_TRUE(drawer->ClickUse());
    EXPECT_TRUE(item("Key")->IsVisible());
    EXPECT_TRUE(item("Letter")->IsVisible());
    EXPECT_FALSE(drawer->IsVisible());
    // The door waits for the drawer to be gone; the next frame unlocks it.
    room().Update(0.02f, false);
    EXPECT_FALSE(door->IsLocked());
    EXPECT_TRUE(door->ClickUse());
}

TEST_F(DemoRoomTest, TheItemUnderTheMouseGlowsAndALeftPressUsesIt)
{
    ASSERT_TRUE(m_started);
    CSpyItem* drawer = item("Drawer");
    // The middle of the drawer's front.
    frame(ScreenX(432), 505);
    EXPECT_EQ(m_case->GetHighlighted(), drawer);
    EXPECT_TRUE(drawer->IsHighlighted());
    // The bare wall: the background never takes the mouse, and the drawer stops glowing.
    frame(ScreenX(600), 40);
    EXPECT_EQ(m_case->GetHighlighted(), nullptr);
    EXPECT_FALSE(drawer->IsHighlighted());
    // Left of the room area the mouse finds nothing, whatever the room would hold there.
    frame(int(kAreaX) - 1, 505);
    EXPECT_EQ(m_case->GetHighlighted(), nullptr);
    // A press over the drawer opens it; holding the button does not use it again.
    frame(ScreenX(432), 505);
    frame(ScreenX(432), 505, 1);
    EXPECT_TRUE(item("Key")->IsVisible());
    EXPECT_FALSE(drawer->IsVisible());
    frame(ScreenX(432), 505, 1);
    // With the drawer gone the key lies under the mouse there.
    frame(ScreenX(400), 483);
    EXPECT_EQ(m_case->GetHighlighted(), item("Key"));
}

} // namespace
