#include "Seekplay/SpyItemManager.h"

#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItemContainer.h"
#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyObject.h"
#include "kernel/a_options.h"
#include "kernel/a_section_view.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kRoom = "Hall";

// An item kind that keeps the keys of its section of the final item file.
class CProbeItem : public CSpyItem {
public:
    A_OBJ_CLASS_KEY("TestProbeItem")
    std::string GetClassName() const override { return GetClassStaticName(); }
    void OneTimeInit(const aSectionView& section) override
    {
        keys.clear();
        for (const auto& [key, value] : section.Keys())
            keys[std::string(key)] = value;
        CSpyItem::OneTimeInit(section);
    }
    std::map<std::string, std::string> keys;
};

// An item kind whose GetClassName does not answer its key.
class CMisnamedItem : public CSpyItem {
public:
    A_OBJ_CLASS_KEY("TestMisnamedItem")
    std::string GetClassName() const override { return "SomethingElse"; }
};

// Registers a test kind for the test's life only, so the game's registry stays as shipped.
template <class C>
class ScopedKind {
public:
    ScopedKind() { aObjFactoryRegister<CSpyItem, C>(); }
    ~ScopedKind() { aObjFactory<CSpyItem>::Registry().erase(C::GetClassStaticName()); }
};

// The four files of a room: the data folder with layouts.list, objects.ini and items.ini, and
// the extension folder with items_ext.ini. Objects are plain rectangles ("@name").
struct RoomFiles {
    vexo_test::TempDir dir;
    std::string layouts;
    std::string objects;
    std::string items;
    std::string ext;

    // A layout line per name, each a 10×10 rectangle at (x, 0), x growing by 20.
    static std::string Rects(const std::vector<std::string>& names)
    {
        std::string text;
        int x = 0;
        for (const std::string& name : names) {
            text += "@" + name + " {X=" + std::to_string(x) + ", Y=0, Width=10, Height=10}\n";
            x += 20;
        }
        return text;
    }

    void Build(CSpyItemManager& manager, CRoomsManager* rooms = nullptr) const
    {
        dir.write("data/layouts.list", layouts);
        dir.write("data/objects.ini", objects);
        dir.write("data/items.ini", items);
        dir.write("ext/items_ext.ini", ext);
        manager.CreateItems(rooms, kRoom, dir.file("data/"), dir.file("ext/"),
            dir.file("data/objects.ini"), dir.file("data/layouts.list"));
    }
};

std::vector<std::string> CreationOrder(const CSpyItemManager& manager)
{
    std::vector<std::string> names;
    for (const auto& item : manager.GetItems())
        names.push_back(item->GetName());
    return names;
}

std::vector<std::string> DrawOrder(const CSpyItemManager& manager)
{
    std::vector<std::string> names;
    for (const CSpyItem* item : manager.GetDrawOrder())
        names.push_back(item->GetName());
    return names;
}

std::vector<std::string> Names(const CSpyItemManager::ItemList* list)
{
    std::vector<std::string> names;
    if (list)
        for (const CSpyItem* item : *list)
            names.push_back(item->GetName());
    return names;
}

std::string MainObjectName(const CSpyItem* item)
{
    return item && item->GetMainObject() ? item->GetMainObject()->GetName() : std::string();
}

// The hover and locked objects' names; "" for one the item lacks.
std::pair<std::string, std::string> ShownObjectNames(const CSpyItem& item)
{
    const auto name
        = [](const CSpyObject* object) { return object ? object->GetName() : std::string(); };
    return { name(item.GetHoverObject()), name(item.GetLockedObject()) };
}

using Strings = std::vector<std::string>;

} // namespace

// ---- Building the items from the room's files ----------------------------------------------

TEST(SpyItemManagerCreate, ASectionOfSeveralObjectsBecomesOneGroupedItemPerObject)
{
    ScopedKind<CProbeItem> probe;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"flower1", "flower2"});
    room.items = "[Flower]\nClass=TestProbeItem\nObject=flower1, flower2\nGroup=Garden\n"
                 "DiffLevel=3\nISpyGroup=Old\n";
    CSpyItemManager manager;
    room.Build(manager);

    EXPECT_EQ(CreationOrder(manager), (Strings{"FLOWER1", "FLOWER2"}));
    EXPECT_FALSE(manager.HasItem("Flower"));
    for (const char* name : {"FLOWER1", "FLOWER2"}) {
        const auto* item = dynamic_cast<const CProbeItem*>(manager.GetItemConst(name));
        ASSERT_NE(item, nullptr) << name;
        const std::string object = std::string("flower") + name[6];
        EXPECT_EQ(item->keys, (std::map<std::string, std::string>{{"Class", "TestProbeItem"},
                                  {"Object", object}, {"Group", "Garden"}, {"DiffLevel", "3"},
                                  {"ISpyGroup", "Flower"}, {"IsISpyItem", "1"}}))
            << name;
        EXPECT_EQ(MainObjectName(item), object);
        EXPECT_EQ(item->GetISpyGroup(), "Flower");
        EXPECT_TRUE(item->IsISpyItem());
        EXPECT_EQ(item->GetId().room, kRoom);
    }
    EXPECT_EQ(Names(manager.GetISpyGroup("Flower")), (Strings{"FLOWER1", "FLOWER2"}));
    EXPECT_EQ(Names(manager.GetISpyGroupItems("Flower")), (Strings{"FLOWER1", "FLOWER2"}));
    EXPECT_EQ(Names(manager.GetGroup("Garden")), (Strings{"FLOWER1", "FLOWER2"}));
    EXPECT_EQ(manager.GetISpyGroup("Old"), nullptr);
    EXPECT_EQ(manager.GetGroup("Flower"), nullptr);
}

TEST(SpyItemManagerCreate, EachItemReadsExactlyTheKeysOfItsOwnSection)
{
    // Sections one after the other with more, fewer and longer keys than the one before: no key
    // or value of an earlier item reaches a later one.
    ScopedKind<CProbeItem> probe;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({ "lamp", "cup" });
    room.items
        = "[Lamp]\nClass=TestProbeItem\nObject=lamp\nUserData=a value well past a short "
          "string\nGroup=Shelf\nUserData=second\n"
          "[Cup]\nClass=TestProbeItem\nObject=cup\n"
          "[Note]\nClass=TestProbeItem\nDepFromAccessItem=an item name longer than sixteen\n";
    room.ext = "[Cup]\nIsQuestItem=Inventory\nUsedItem=a used item with a long name\n";
    CSpyItemManager manager;
    room.Build(manager);

    using Keys = std::map<std::string, std::string>;
    const struct {
        const char* item;
        Keys keys;
    } cases[] = {
        { "Lamp",
            { { "Class", "TestProbeItem" }, { "Object", "lamp" }, { "UserData", "second" },
                { "Group", "Shelf" }, { "IsISpyItem", "1" } } },
        { "Cup",
            { { "Class", "TestProbeItem" }, { "Object", "cup" }, { "IsQuestItem", "Inventory" },
                { "UsedItem", "a used item with a long name" } } },
        { "Note",
            { { "Class", "TestProbeItem" },
                { "DepFromAccessItem", "an item name longer than sixteen" },
                { "IsISpyItem", "1" } } },
    };
    EXPECT_EQ(CreationOrder(manager), (Strings { "Lamp", "Cup", "Note" }));
    for (const auto& expected : cases) {
        const auto* item = dynamic_cast<const CProbeItem*>(manager.GetItemConst(expected.item));
        ASSERT_NE(item, nullptr) << expected.item;
        EXPECT_EQ(item->keys, expected.keys) << expected.item;
    }
    // The probe keeps the last pair of a key it walks over; the item reads the first.
    manager.ResetItems();
    EXPECT_EQ(manager.GetItemConst("Lamp")->GetUserData(), "a value well past a short string");
    EXPECT_EQ(manager.GetItemConst("Cup")->GetUsedItem(), "a used item with a long name");
    EXPECT_EQ(manager.GetItemConst("Cup")->GetQuestKind(), CSpyItem::kQuestInventory);
    EXPECT_FALSE(manager.GetItemConst("Cup")->IsISpyItem());
}

TEST(SpyItemManagerCreate, ItemsOfAGroupReadTheFirstPairOfEachKeyByItsExactName)
{
    // A section of several objects is copied for each of its objects: the copy keeps the
    // section's pairs in order, duplicates included, and only its first Object and ISpyGroup
    // pairs take the object's and the section's names.
    ScopedKind<CProbeItem> probe;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({ "cup1", "cup2", "saucer" });
    room.items = "[Cups]\nObject=cup1, cup2\nGroup=First\nGroup=Second\nDiffLevel=3\n"
                 "DiffLevel=2\nISpyGroup=Old\nISpyGroup=Older\ngroup=lower\nUSERDATA=upper\n"
                 "Object=saucer\n"
                 "[Saucer]\nObject=saucer\nVisible=0\nVisible=1\nuserdata=lower\n";
    room.ext = "[Cups]\nGroup=Ext\n";
    CSpyItemManager manager;
    room.Build(manager);
    manager.ResetItems();

    const struct {
        const char* item;
        const char* object;
        const char* group;
        const char* iSpyGroup;
        int diffLevel;
        bool visible;
    } cases[] = {
        { "CUP1", "cup1", "Ext", "Cups", 3, true },
        { "CUP2", "cup2", "Ext", "Cups", 3, true },
        { "Saucer", "saucer", "", "", 1, false },
    };
    EXPECT_EQ(CreationOrder(manager), (Strings { "CUP1", "CUP2", "Saucer" }));
    for (const auto& c : cases) {
        const CSpyItem* item = manager.GetItemConst(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(MainObjectName(item), c.object) << c.item;
        EXPECT_EQ(item->GetGroup(), c.group) << c.item;
        EXPECT_EQ(item->GetISpyGroup(), c.iSpyGroup) << c.item;
        EXPECT_EQ(item->GetDiffLevel(), c.diffLevel) << c.item;
        EXPECT_EQ(item->IsVisible(), c.visible) << c.item;
        // Key names are compared exactly: "USERDATA" and "userdata" are not UserData.
        EXPECT_EQ(item->GetUserData(), "") << c.item;
    }
    EXPECT_EQ(Names(manager.GetGroup("Ext")), (Strings { "CUP1", "CUP2" }));
    EXPECT_EQ(manager.GetGroup("lower"), nullptr);
}

TEST(SpyItemManagerCreate, KindsReadTheirOwnKeysFromTheirSection)
{
    vexo_test::LogCapture log;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({ "door", "gate1", "gate2", "hatch", "chest" });
    room.items = "[Door]\nClass=Door\nObject=door\nUseRoom=Cellar\nUseRoom=Attic\n"
                 "[Gates]\nClass=Door\nObject=gate1, gate2\nUseRoom=Yard\n"
                 "[Hatch]\nClass=Door\nObject=hatch\nuseroom=Loft\n"
                 "[Chest]\nClass=Container\nObject=chest\nContainerShow=Coin, Ring\n";
    room.ext = "[Chest]\nContainerHide=Lid\nContainerShow=Key\n";
    CSpyItemManager manager;
    room.Build(manager);

    const struct {
        const char* item;
        const char* useRoom;
    } doors[] = { { "Door", "Cellar" }, { "GATE1", "Yard" }, { "GATE2", "Yard" }, { "Hatch", "" } };
    for (const auto& c : doors) {
        const auto* door = dynamic_cast<const CSpyItemDoor*>(manager.GetItemConst(c.item));
        ASSERT_NE(door, nullptr) << c.item;
        EXPECT_EQ(door->GetUseRoom(), c.useRoom) << c.item;
    }
    // A door without the key says so, once.
    EXPECT_EQ(log.count("aOptionsFile. Cannot find key \"UseRoom\" in current section!"), 1u);
    const auto* chest = dynamic_cast<const CSpyItemContainer*>(manager.GetItemConst("Chest"));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetShowList(), (Strings { "Key" }));
    EXPECT_EQ(chest->GetHideList(), (Strings { "Lid" }));
}

TEST(SpyItemManagerCreate, AnObjectNoSectionNamesBecomesAnUpperCaseItemOfItsOwn)
{
    // Only ASCII letters change case; bytes of another code page stay as they are.
    const struct {
        std::string object;
        std::string item;
    } cases[] = {
        {"vase", "VASE"},
        {"old_Vase2", "OLD_VASE2"},
        {"\xea\xeb\xfe\xf7z", "\xea\xeb\xfe\xf7Z"},
    };
    for (const auto& c : cases) {
        RoomFiles room;
        room.layouts = RoomFiles::Rects({c.object});
        CSpyItemManager manager;
        room.Build(manager);
        EXPECT_EQ(CreationOrder(manager), Strings{c.item}) << c.object;
        const CSpyItem* item = manager.GetItemConst(c.item);
        ASSERT_NE(item, nullptr) << c.object;
        EXPECT_EQ(MainObjectName(item), c.object);
        // Only `Object`: neither a hidden object nor grouped, default difficulty.
        EXPECT_FALSE(item->IsISpyItem());
        EXPECT_EQ(item->GetISpyGroup(), "");
        EXPECT_EQ(item->GetGroup(), "");
        EXPECT_EQ(item->GetDiffLevel(), 1);
    }
}

TEST(SpyItemManagerCreate, TheExtensionFileDecidesWhatIsAQuestItem)
{
    const struct {
        const char* title;
        const char* items;
        const char* ext;
        bool iSpy;
        bool mutualLog;
    } cases[] = {
        {"quest item by the extension", "[Coin]\nObject=coin\n", "[Coin]\nIsQuestItem=Inventory\n",
            false, false},
        {"quest item in items.ini only", "[Coin]\nObject=coin\nIsQuestItem=Inventory\n", "", true,
            true},
        {"extension without IsQuestItem", "[Coin]\nObject=coin\n", "[Coin]\nDiffLevel=2\n", true,
            false},
        {"IsISpyItem=0 is replaced", "[Coin]\nObject=coin\nIsISpyItem=0\n", "", true, false},
    };
    for (const auto& c : cases) {
        vexo_test::LogCapture log;
        RoomFiles room;
        room.layouts = RoomFiles::Rects({"coin"});
        room.items = c.items;
        room.ext = c.ext;
        CSpyItemManager manager;
        room.Build(manager);
        const CSpyItem* item = manager.GetItemConst("Coin");
        ASSERT_NE(item, nullptr) << c.title;
        EXPECT_EQ(item->IsISpyItem(), c.iSpy) << c.title;
        EXPECT_EQ(log.contains("CSpyItem::OneTimeInit(). Error, item 'Hall:Coin' have two mutually "
                               "exclusive flags - IsISpyItem and IsQuestItem!"),
            c.mutualLog)
            << c.title;
    }
}

TEST(SpyItemManagerCreate, TheExtensionFileAddsAndOverridesItems)
{
    ScopedKind<CProbeItem> probe;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"key", "box"});
    room.items = "[Box]\nClass=TestProbeItem\nObject=box\nDiffLevel=2\nGroup=Old\n";
    room.ext = "[Box]\nGroup=New\nUserData=x\n[Empty]\n[Key]\nClass=TestProbeItem\nGroup=Keys\n";
    CSpyItemManager manager;
    room.Build(manager);

    // The new section takes the object named like it in lower case and is no hidden object.
    const auto* key = dynamic_cast<const CProbeItem*>(manager.GetItemConst("Key"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(MainObjectName(key), "key");
    EXPECT_EQ(key->keys, (std::map<std::string, std::string>{
                             {"Object", "key"}, {"Class", "TestProbeItem"}, {"Group", "Keys"}}));
    const auto* box = dynamic_cast<const CProbeItem*>(manager.GetItemConst("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->keys, (std::map<std::string, std::string>{{"Class", "TestProbeItem"},
                             {"Object", "box"}, {"DiffLevel", "2"}, {"Group", "New"},
                             {"IsISpyItem", "1"}, {"UserData", "x"}}));
    // A section without keys adds nothing.
    EXPECT_FALSE(manager.HasItem("Empty"));
    EXPECT_EQ(CreationOrder(manager), (Strings{"Key", "Box"}));
}

TEST(SpyItemManagerCreate, ObjectsAreOwnedByTheLastSectionThatNamesThem)
{
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"lamp", "lamp_on", "lamp_off"});
    room.items = "[OldLamp]\nObject=lamp\n[Lamp]\nObject=lamp\nObjectOnMouseHover=lamp_on\n"
                 "ObjectOnItemLocked=lamp_off\n";
    CSpyItemManager manager;
    room.Build(manager);
    // Hover and locked objects make no items of their own.
    EXPECT_EQ(CreationOrder(manager), Strings{"Lamp"});
    const CSpyItem* lamp = manager.GetItemConst("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(MainObjectName(lamp), "lamp");
    ASSERT_NE(lamp->GetHoverObject(), nullptr);
    EXPECT_EQ(lamp->GetHoverObject()->GetName(), "lamp_on");
    ASSERT_NE(lamp->GetLockedObject(), nullptr);
    EXPECT_EQ(lamp->GetLockedObject()->GetName(), "lamp_off");
}

TEST(SpyItemManagerCreate, OwnersAreDecidedByTheFirstPairOfEachObjectKeyByItsExactName)
{
    RoomFiles room;
    room.layouts = RoomFiles::Rects({ "a", "b", "h1", "h2", "l1", "c", "x", "solo_hover" });
    // Only the first Object, ObjectOnMouseHover and ObjectOnItemLocked pairs count; keys that
    // differ in case or length name nothing.
    room.items = "[Lamp]\nObject=a\nObject=b\nObjectOnMouseHover=h1\nObjectOnMouseHover=h2\n"
                 "ObjectOnItemLocked=l1\nObjectOnItemLocked=h2\nobject=c\n"
                 "ObjectOnMouseHoverX=x\n"
                 "[Ghost]\nObjectOnMouseHover=solo_hover\n";
    CSpyItemManager manager;
    room.Build(manager);
    // Objects that no first pair names become items of their own; a section without Object
    // comes after the objects even though it owns a hover object.
    EXPECT_EQ(CreationOrder(manager), (Strings { "Lamp", "B", "H2", "C", "X", "Ghost" }));
    const CSpyItem* lamp = manager.GetItemConst("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(MainObjectName(lamp), "a");
    EXPECT_EQ(ShownObjectNames(*lamp), std::make_pair(std::string("h1"), std::string("l1")));
    const CSpyItem* ghost = manager.GetItemConst("Ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetMainObject(), nullptr);
    EXPECT_EQ(ShownObjectNames(*ghost), std::make_pair(std::string("solo_hover"), std::string()));
}

TEST(SpyItemManagerCreate, ItemsFollowTheObjectsThenTheSectionsWithoutObjects)
{
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"c", "a", "b"});
    room.items = "[Zed]\nGroup=G\n[A]\nObject=a\n[Alpha]\nObject=\n[Ghost]\nObject=nothing\n";
    CSpyItemManager manager;
    room.Build(manager);
    // A section naming no object of the room yields no item.
    EXPECT_EQ(CreationOrder(manager), (Strings{"C", "A", "B", "Zed", "Alpha"}));
    const CSpyItem* zed = manager.GetItemConst("Zed");
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(zed->GetMainObject(), nullptr);
    EXPECT_EQ(Names(manager.GetGroup("G")), Strings{"Zed"});
    // Nothing is drawn before the first reset; then the creation order is the draw order.
    EXPECT_TRUE(manager.GetDrawOrder().empty());
    manager.ResetItems();
    EXPECT_EQ(DrawOrder(manager), CreationOrder(manager));
}

TEST(SpyItemManagerCreate, BadSectionsAreLoggedAndSkipped)
{
    ScopedKind<CMisnamedItem> misnamed;
    vexo_test::LogCapture log;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"vase"});
    room.items = "[Thing]\nClass=NoSuchKind\n[Odd]\nClass=TestMisnamedItem\n[VASE]\nGroup=Dup\n";
    CSpyItemManager manager;
    room.Build(manager);

    EXPECT_TRUE(log.contains("CSpyObjManager::CreateItems(). Not find class 'NoSuchKind' for item "
                             "'Hall:Thing'"));
    EXPECT_TRUE(log.contains("Warning, class 'TestMisnamedItem' return difference names in "
                             "methods GetClassStaticName() and GetClassName()."));
    // The object's own item comes first; the section of the same name is refused.
    EXPECT_EQ(log.count("CSpyItemManager::AddItem(). Error, item 'VASE' already exist!"), 1u);
    EXPECT_EQ(CreationOrder(manager), (Strings{"VASE", "Odd"}));
    EXPECT_EQ(manager.GetItemConst("VASE")->GetGroup(), "");
    EXPECT_EQ(manager.GetGroup("Dup"), nullptr);
    EXPECT_EQ(manager.GetSaveName(), "SpyItemManager : Hall");
}

TEST(SpyItemManagerCreate, MissingFilesCountAsEmpty)
{
    vexo_test::LogCapture log;
    CSpyItemManager manager;
    vexo_test::TempDir dir;
    dir.write("data/layouts.list", RoomFiles::Rects({"vase"}));
    manager.CreateItems(nullptr, kRoom, dir.file("data/"), dir.file("nowhere/"),
        dir.file("data/objects.ini"), dir.file("data/layouts.list"));
    EXPECT_EQ(CreationOrder(manager), Strings{"VASE"});
    EXPECT_TRUE(log.lines().empty());
}

TEST(SpyItemManagerCreate, BuildingAgainReplacesTheItemsAndObjects)
{
    // A room that is loaded again (unloaded, then created) builds its scene afresh.
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"vase", "lamp"});
    room.items = "[Lamp]\nObject=lamp\n[Note]\nGroup=Papers\n";
    CSpyItemManager manager;
    room.Build(manager);
    manager.ResetItems();
    vexo_test::LogCapture log;
    room.Build(manager);
    EXPECT_EQ(CreationOrder(manager), (Strings{"VASE", "Lamp", "Note"}));
    EXPECT_EQ(manager.GetObjManager().GetCount(), 2u);
    EXPECT_EQ(Names(manager.GetGroup("Papers")), Strings{"Note"});
    EXPECT_TRUE(manager.GetDrawOrder().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(SpyItemManagerCreate, ItemTextsFollowEachBuildAndRunTimeItems)
{
    // Enough long texts to fill several of the manager's blocks, texts set after the build (a
    // clone's, an empty item's object, one longer than a block): each build's items read the
    // files of that build, and nothing of an earlier build.
    const auto write = [](RoomFiles& room, const std::string& tag) {
        room.layouts = RoomFiles::Rects({ "lamp" });
        room.items = "[Lamp]\nObject=lamp\nGroup=" + tag + std::string(500, 'x')
            + "\nUsedItem=" + tag + "-key\nDepFromVisibleGroup=" + tag + "-missing\nUserData=" + tag
            + "-data\n"
              "[Note]\nGroup=\nISpyGroup=\nUserData=\n";
        for (int i = 0; i < 300; ++i)
            room.items += "[Item" + std::to_string(i) + "]\nISpyGroup=" + tag
                + "-a search group name well past sixteen bytes\n";
    };
    CSpyItemManager manager;
    for (const std::string tag : { "first", "second" }) {
        vexo_test::LogCapture log;
        RoomFiles room;
        write(room, tag);
        room.Build(manager);
        manager.ResetItems();
        CSpyItem* lamp = manager.GetItem("Lamp");
        ASSERT_NE(lamp, nullptr) << tag;
        const std::string group = tag + std::string(500, 'x');
        EXPECT_EQ(lamp->GetGroup(), group);
        EXPECT_EQ(lamp->GetUsedItem(), tag + "-key");
        EXPECT_EQ(lamp->GetUserData(), tag + "-data");
        EXPECT_TRUE(log.contains(
            "Item 'Hall:Lamp' - not exist dependence group with name '" + tag + "-missing'"));
        EXPECT_EQ(Names(manager.GetGroup(group)), Strings { "Lamp" });
        EXPECT_EQ(manager.GetItemConst("Item299")->GetISpyGroup(),
            tag + "-a search group name well past sixteen bytes");
        EXPECT_EQ(
            manager.GetISpyGroup(tag + "-a search group name well past sixteen bytes")->size(),
            300u);
        // Empty texts are no groups.
        const CSpyItem* note = manager.GetItemConst("Note");
        EXPECT_EQ(note->GetGroup(), "");
        EXPECT_EQ(note->GetISpyGroup(), "");
        EXPECT_EQ(note->GetUserData(), "");
        EXPECT_EQ(manager.GetGroup(""), nullptr);

        CSpyItem* copy = manager.CloneItem("Lamp", "Lamp2", nullptr, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetGroup(), group);
        EXPECT_EQ(copy->GetUsedItem(), tag + "-key");
        EXPECT_EQ(Names(manager.GetGroup(group)), (Strings { "Lamp", "Lamp2" }));
        const std::string spotName = "Spot" + std::string(5000, 'S');
        CSpyItem* spot
            = manager.CreateEmptyItem(SItemFullId(kRoom, spotName), aVector2 {}, 5, 5, true);
        ASSERT_NE(spot, nullptr);
        // The object texts set at run time find their objects again.
        for (CSpyItem* item : { copy, spot }) {
            const CSpyObject* object = item->GetMainObject();
            ASSERT_NE(object, nullptr) << item->GetName();
            item->LinkObjects();
            EXPECT_EQ(item->GetMainObject(), object) << item->GetName();
        }
        EXPECT_EQ(MainObjectName(spot), "spot" + std::string(5000, 's'));
    }
}

// ---- The items' lifetime -------------------------------------------------------------------

namespace {

// Counts its items' ends and checks, as each ends, that its main object still lives.
class CCountedItem : public CSpyItem {
public:
    A_OBJ_CLASS_KEY("TestCountedItem")
    static inline int alive = 0;
    static inline int ended = 0;
    static inline int endedAfterObject = 0;
    static inline const CSpyObjManager* objects = nullptr;

    CCountedItem() { ++alive; }
    ~CCountedItem() override
    {
        --alive;
        ++ended;
        if (!GetMainObject())
            return;
        // Compared by address alone: an object that has ended is not read.
        const auto& list = objects->GetObjects();
        if (std::none_of(list.begin(), list.end(),
                [&](const auto& object) { return object.get() == GetMainObject(); }))
            ++endedAfterObject;
    }
    std::string GetClassName() const override { return GetClassStaticName(); }
};

// Made by its creator: registered without a placement form.
class CPlainCountedItem : public CCountedItem {
public:
    static const char* GetClassStaticName() { return "TestPlainCountedItem"; }
    std::string GetClassName() const override { return GetClassStaticName(); }
};

// Registered with its placement form, whose creator a test then replaces.
class CReplacedItem : public CCountedItem {
public:
    A_OBJ_CLASS_KEY("TestReplacedItem")
    std::string GetClassName() const override { return GetClassStaticName(); }
};

template <class C> CSpyItem* CreateByNew()
{
    return new C();
}

} // namespace

TEST(SpyItemManagerLifetime, ItemsOfEveryMakingEndOnceBeforeTheirObjects)
{
    ScopedKind<CCountedItem> placed;
    ScopedKind<CReplacedItem> replaced;
    aObjFactory<CSpyItem>::Registry()["TestReplacedItem"] = &CreateByNew<CReplacedItem>;
    ASSERT_TRUE(
        aObjFactory<CSpyItem>::Register("TestPlainCountedItem", &CreateByNew<CPlainCountedItem>));
    const char* const kinds[] = { "TestCountedItem", "TestPlainCountedItem", "TestReplacedItem" };
    const bool placedKind[] = { true, false, false };

    // Enough items to grow the manager's storage; "lonely" has no section, so a section under
    // its item's name is refused and that item ends at once.
    RoomFiles room;
    Strings objects;
    for (int i = 0; i < 90; ++i) {
        const std::string n = std::to_string(i);
        objects.push_back("obj" + n);
        room.items += "[Item" + n + "]\nClass=" + kinds[i % 3] + "\nObject=obj" + n + "\n";
    }
    objects.push_back("lonely");
    room.items += "[LONELY]\nClass=TestCountedItem\n";
    room.layouts = RoomFiles::Rects(objects);

    CCountedItem::alive = 0;
    CCountedItem::ended = 0;
    CCountedItem::endedAfterObject = 0;
    {
        vexo_test::LogCapture log;
        CSpyItemManager manager;
        CCountedItem::objects = &manager.GetObjManager();
        room.Build(manager);
        ASSERT_EQ(manager.GetCount(), 91u);
        EXPECT_EQ(CCountedItem::alive, 90);
        EXPECT_EQ(CCountedItem::ended, 1);
        for (size_t i = 0; i < 90; ++i) {
            const auto& item = manager.GetItems()[i];
            EXPECT_EQ(item->GetClassName(), kinds[i % 3]) << i;
            EXPECT_EQ(item.get_deleter().placed, placedKind[i % 3]) << i;
            EXPECT_NE(item->GetMainObject(), nullptr) << i;
        }
        manager.ResetItems();

        // Run-time items of every making: copies of each kind, an empty item, one handed over.
        for (int k = 0; k < 3; ++k) {
            const std::string n = std::to_string(k);
            ASSERT_NE(manager.CloneItem("Item" + n, "Copy" + n, nullptr, nullptr), nullptr);
            EXPECT_EQ(manager.GetItems().back()->GetClassName(), kinds[k]);
            EXPECT_EQ(manager.GetItems().back().get_deleter().placed, placedKind[k]);
        }
        ASSERT_NE(
            manager.CreateEmptyItem(SItemFullId(kRoom, "Spot"), aVector2 {}, 1, 1, true), nullptr);
        EXPECT_TRUE(manager.GetItems().back().get_deleter().placed);
        auto handed = std::make_unique<CCountedItem>();
        handed->Init(SItemFullId(kRoom, "Handed"), nullptr, &manager, &manager.GetObjManager());
        ASSERT_TRUE(manager.AddItem(handed.get()));
        handed.release();
        EXPECT_FALSE(manager.GetItems().back().get_deleter().placed);
        EXPECT_EQ(CCountedItem::alive, 94);
        manager.ResetItems();

        // Built again: every item of the first build ended once, before the objects.
        room.Build(manager);
        EXPECT_EQ(manager.GetCount(), 91u);
        EXPECT_EQ(CCountedItem::alive, 90);
        EXPECT_EQ(CCountedItem::ended, 1 + 94 + 1);
        EXPECT_EQ(CCountedItem::endedAfterObject, 0);
        EXPECT_EQ(log.count("CSpyItemManager::AddItem(). Error, item 'LONELY' already exist!"), 2u);
    }
    EXPECT_EQ(CCountedItem::alive, 0);
    EXPECT_EQ(CCountedItem::ended, 96 + 90);
    EXPECT_EQ(CCountedItem::endedAfterObject, 0);
    CCountedItem::objects = nullptr;
    aObjFactory<CSpyItem>::Registry().erase("TestPlainCountedItem");
}

// ---- Items made at run time ------------------------------------------------------------------

TEST(SpyItemManagerRuntime, EmptyItemsStandOnANewRectangle)
{
    vexo_test::LogCapture log;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"vase"});
    CSpyItemManager manager;
    room.Build(manager);
    manager.ResetItems();

    CSpyItem* item = manager.CreateEmptyItem(SItemFullId(kRoom, "Spot"), aVector2{5.f, 6.f}, 30, 40,
        false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetClassName(), "Item");
    EXPECT_FALSE(item->IsVisible());
    ASSERT_NE(item->GetMainObject(), nullptr);
    EXPECT_EQ(item->GetMainObject(), manager.GetObjManager().GetObject("spot"));
    EXPECT_EQ(item->GetMainObject()->GetDefaultPosition().x, 5.f);
    EXPECT_EQ(manager.GetItem("Spot"), item);
    EXPECT_EQ(manager.CreateEmptyItem(SItemFullId(kRoom, "VASE"), aVector2{}, 1, 1, true), nullptr);
    EXPECT_TRUE(
        log.contains("CSpyItemManager::CreateEmptyItem(). Error, item 'VASE' already exist!"));
    // Not drawn until the next reset.
    EXPECT_EQ(DrawOrder(manager), Strings{"VASE"});
    EXPECT_FALSE(manager.BringToFront(item, false));
    manager.ResetItems();
    EXPECT_EQ(DrawOrder(manager), (Strings{"VASE", "Spot"}));
    EXPECT_TRUE(manager.BringToFrontByName("VASE", false));
    EXPECT_EQ(DrawOrder(manager), (Strings{"Spot", "VASE"}));
}

TEST(SpyItemManagerRuntime, ClonesCopyTheItemAndItsObject)
{
    ScopedKind<CProbeItem> probe;
    vexo_test::LogCapture log;
    RoomFiles room;
    room.layouts = RoomFiles::Rects({"cup"});
    room.items = "[Cup]\nClass=TestProbeItem\nObject=cup\nGroup=Dishes\nISpyGroup=Set\n";
    // A room of that name, so that the items' first reset gives them screen adapters.
    CRoomsManager rooms;
    auto hall = std::make_shared<CRoomBase>();
    hall->Init(nullptr, nullptr, nullptr);
    hall->Create(kRoom, "", room.dir.path(), "", room.dir.path(), aOptionsFile());
    rooms.AddRoom(hall);
    CSpyItemManager manager;
    room.Build(manager, &rooms);
    manager.ResetItems();
    CSpyItem* source = manager.GetItem("Cup");
    ASSERT_NE(source, nullptr);
    source->SetUserData("filled");

    const aVector2 position{100.f, 50.f};
    const uint32_t colour = 0x80FF0000;
    CSpyItem* copy = manager.CloneItem("Cup", "Cup2", &position, &colour);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<CProbeItem*>(copy), nullptr);
    EXPECT_EQ(copy->GetName(), "Cup2");
    EXPECT_EQ(copy->GetUserData(), "filled");
    // The copy places itself, not the source.
    ASSERT_NE(copy->GetScrAdapter(), nullptr);
    EXPECT_EQ(copy->GetScrAdapter()->GetOwner(), copy);
    EXPECT_EQ(source->GetScrAdapter()->GetOwner(), source);
    ASSERT_NE(copy->GetMainObject(), nullptr);
    EXPECT_EQ(copy->GetMainObject()->GetName(), "cup2");
    EXPECT_NE(copy->GetMainObject(), source->GetMainObject());
    EXPECT_EQ(copy->GetMainObject()->GetDefaultPosition().x, 100.f);
    EXPECT_EQ(copy->GetMainObject()->GetDefaultColor(), colour);
    EXPECT_EQ(Names(manager.GetGroup("Dishes")), (Strings{"Cup", "Cup2"}));
    EXPECT_EQ(Names(manager.GetISpyGroup("Set")), (Strings{"Cup", "Cup2"}));
    // The source keeps its name and object.
    EXPECT_EQ(source->GetName(), "Cup");
    EXPECT_EQ(MainObjectName(source), "cup");

    EXPECT_EQ(DrawOrder(manager), Strings{"Cup"});
    EXPECT_FALSE(manager.BringToFront(copy, false));
    manager.ResetItems();
    EXPECT_EQ(DrawOrder(manager), (Strings{"Cup", "Cup2"}));

    EXPECT_EQ(manager.CloneItem("Cup", "Cup2", nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("CSpyItemManager::CloneItem(). Error, item 'Cup2' already exist!"));
    EXPECT_EQ(manager.CloneItem("Saucer", "Saucer2", nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.contains("CSpyItemManager::GetItem(). Cannot find item: Saucer"));
    EXPECT_EQ(CreationOrder(manager), (Strings{"Cup", "Cup2"}));
}

TEST(SpyItemManagerRuntime, ClonesOfItemsWithoutObjectsHaveNone)
{
    RoomFiles room;
    room.items = "[Note]\nUserData=n\n";
    CSpyItemManager manager;
    room.Build(manager);
    CSpyItem* copy = manager.CloneItem("Note", "Note2", nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMainObject(), nullptr);
    EXPECT_EQ(manager.GetObjManager().GetCount(), 0u);
}

TEST(SpyItemManagerRuntime, ItemsAreFoundByTheExactNameTheyWereAddedUnder)
{
    vexo_test::LogCapture log;
    CSpyItemManager manager;
    // Enough names to grow the index several times, with names that differ only in case, an
    // empty name and one longer than a block of the index's texts.
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back("Item" + std::to_string(i));
    for (const std::string& name : Strings {"cup", "Cup", "CUP", "", std::string(20000, 'x')})
        names.push_back(name);
    std::vector<CSpyItem*> added;
    for (const std::string& name : names) {
        auto item = std::make_unique<CSpyItem>();
        item->Init(SItemFullId(kRoom, name), nullptr, &manager, nullptr);
        ASSERT_TRUE(manager.AddItem(item.get())) << name.size();
        added.push_back(item.release());
    }
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(manager.FindItem(names[i]), added[i]) << names[i].size();
        EXPECT_EQ(manager.GetItemConst(names[i]), added[i]);
    }

    const Strings misses {"cUp", "Item", "Item30000", " cup",
        std::string(19999, 'x'), std::string("cup\0", 4)};
    for (const std::string& miss : misses) {
        EXPECT_FALSE(manager.HasItem(miss)) << miss;
        EXPECT_EQ(manager.FindItem(miss), nullptr) << miss;
    }
    EXPECT_EQ(manager.GetItem("cUp"), nullptr);
    EXPECT_TRUE(log.contains("CSpyItemManager::GetItem(). Cannot find item: cUp"));

    // A second item under a taken name stays with the caller; the first keeps the name.
    CSpyItem twin;
    twin.Init(SItemFullId(kRoom, "Cup"), nullptr, &manager, nullptr);
    EXPECT_FALSE(manager.AddItem(&twin));
    EXPECT_EQ(manager.FindItem("Cup"), added[3001]);

    // An item renamed after it was added is still found under the name it was added with, and
    // its new name finds nothing.
    added[0]->SetName("Renamed");
    EXPECT_EQ(added[0]->GetName(), "Renamed");
    EXPECT_EQ(manager.FindItem("Item0"), added[0]);
    EXPECT_FALSE(manager.HasItem("Renamed"));

    manager.DeleteItems();
    EXPECT_EQ(manager.GetCount(), 0u);
    for (const char* name : {"Item0", "Cup", ""})
        EXPECT_FALSE(manager.HasItem(name));
    auto again = std::make_unique<CSpyItem>();
    again->Init(SItemFullId(kRoom, "Cup"), nullptr, &manager, nullptr);
    ASSERT_TRUE(manager.AddItem(again.get()));
    EXPECT_EQ(manager.FindItem("Cup"), again.release());
}

// ---- The save record -----------------------------------------------------------------------

namespace {

// A room of three drawn items, A, B and C, whose draw order after the reset is changed.
struct SavedRoom {
    RoomFiles files;
    SavedRoom(const std::vector<std::string>& objects = {"a", "b", "c"})
    {
        files.layouts = RoomFiles::Rects(objects);
    }
    void Build(CSpyItemManager& manager) const
    {
        files.Build(manager);
        manager.ResetItems();
    }
};

// The item's state that the record carries and the tests change.
struct ItemState {
    bool visible;
    bool disabled;
    std::string userData;
    bool operator==(const ItemState&) const = default;
};

std::map<std::string, ItemState> States(const CSpyItemManager& manager)
{
    std::map<std::string, ItemState> states;
    for (const auto& item : manager.GetItems())
        states[item->GetName()]
            = ItemState{item->IsVisible(), item->IsDisabled(), item->GetUserData()};
    return states;
}

void ChangeState(CSpyItemManager& manager)
{
    manager.GetItem("A")->SetVisible(false);
    manager.GetItem("B")->SetDisabled(true);
    manager.GetItem("C")->SetUserData("opened");
    manager.BringToFrontByName("A", false);
}

// The item manager's own record, as SaveSelf writes it.
aByteWriter Record(CSpyItemManager& manager)
{
    SaveLoadSystem system;
    aByteWriter out;
    manager.SaveSelf(system, out);
    return out;
}

// Loads bytes as the manager's record; answers whether the reader stayed sound.
bool LoadRecord(CSpyItemManager& manager, const uint8_t* data, size_t size)
{
    SaveLoadSystem system;
    aByteReader in(data, size);
    manager.LoadSelf(system, in);
    return !in.failed();
}

// The manager saved alone to a save file, its object manager's record with it; answers whether
// the file was written.
bool SaveToFile(CSpyItemManager& manager, const std::string& path)
{
    SaveLoadSystem system;
    system.BeginSave(path, 255);
    system.SaveEntity(manager);
    return system.Finish();
}

// The manager loaded from such a file; answers whether its record was read.
bool LoadFromFile(CSpyItemManager& manager, const std::string& path)
{
    SaveLoadSystem system;
    if (!system.Load(path, 255))
        return false;
    const bool loaded = system.LoadEntity(manager);
    system.Finish();
    return loaded;
}

// An entity that writes a record of any bytes under a given name, for damaged records inside a
// sound save file.
class RawRecord : public SaveLoadEntity {
public:
    RawRecord(const std::string& name, const aByteWriter& bytes, size_t length)
        : SaveLoadEntity(name), m_bytes(bytes.data(), bytes.data() + length)
    {
    }
    void SaveSelf(SaveLoadSystem&, aByteWriter& out) override
    {
        out.writeBytes(m_bytes.data(), m_bytes.size());
    }
    void LoadSelf(SaveLoadSystem&, aByteReader&) override {}

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace

TEST(SpyItemManagerSave, ARoundTripThroughTheSaveFileRestoresItemsObjectsAndDrawOrder)
{
    SavedRoom room;
    CSpyItemManager saved;
    room.Build(saved);
    ChangeState(saved);
    saved.GetItem("B")->SetPosition(aVector2{70.f, 80.f}, false);

    vexo_test::TempDir dir;
    const std::string path = dir.file("game.sav");
    ASSERT_TRUE(SaveToFile(saved, path));

    CSpyItemManager loaded;
    room.Build(loaded);
    EXPECT_TRUE(LoadFromFile(loaded, path));

    EXPECT_EQ(States(loaded), States(saved));
    EXPECT_EQ(DrawOrder(loaded), (Strings{"B", "C", "A"}));
    // The object manager's record came with it.
    EXPECT_EQ(loaded.GetItem("B")->GetPosition().x, 70.f);
    EXPECT_EQ(loaded.GetItem("B")->GetPosition().y, 80.f);
}

TEST(SpyItemManagerSave, TheRecordListsItemsInCreationOrderThenTheDrawOrder)
{
    SavedRoom room;
    CSpyItemManager manager;
    room.Build(manager);
    manager.BringToFrontByName("A", false);
    const aByteWriter out = Record(manager);
    aByteReader in(out.bytes());
    ASSERT_EQ(in.readU32(), 3u);
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_EQ(in.readString(), name);
        EXPECT_TRUE(CSpyItem::CheckPayload(in));
    }
    ASSERT_EQ(in.readU32(), 3u);
    for (const char* name : {"B", "C", "A"})
        EXPECT_EQ(in.readString(), name);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.failed());
}

// The drawing order a record holds, after its items.
Strings DrawnIn(const aByteWriter& record)
{
    aByteReader in(record.bytes());
    const uint32_t count = in.readU32();
    for (uint32_t i = 0; i < count && !in.failed(); ++i) {
        in.readString();
        CSpyItem::CheckPayload(in);
    }
    Strings drawn(in.readU32());
    for (std::string& name : drawn)
        name = in.readString();
    EXPECT_FALSE(in.failed());
    return drawn;
}

// Every save writes the drawing order and the names as they are at that moment: after an item
// comes to the front, after a record with another order is loaded, after a reset, after a rename.
TEST(SpyItemManagerSave, EachSaveWritesTheDrawOrderAndTheNamesAsTheyAreThen)
{
    SavedRoom room;
    CSpyItemManager manager;
    room.Build(manager);
    EXPECT_EQ(DrawnIn(Record(manager)), (Strings { "A", "B", "C" }));
    manager.BringToFrontByName("A", false);
    EXPECT_EQ(DrawnIn(Record(manager)), (Strings { "B", "C", "A" }));

    CSpyItemManager other;
    room.Build(other);
    other.BringToFrontByName("B", false);
    const aByteWriter otherRecord = Record(other);
    ASSERT_TRUE(LoadRecord(manager, otherRecord.data(), otherRecord.size()));
    EXPECT_EQ(DrawOrder(manager), (Strings { "A", "C", "B" }));
    EXPECT_EQ(DrawnIn(Record(manager)), (Strings { "A", "C", "B" }));

    manager.ResetItems();
    EXPECT_EQ(DrawnIn(Record(manager)), (Strings { "A", "B", "C" }));

    manager.GetItem("B")->SetName("B2");
    const aByteWriter renamed = Record(manager);
    EXPECT_EQ(DrawnIn(renamed), (Strings { "A", "B2", "C" }));
    aByteReader in(renamed.bytes());
    in.readU32();
    in.readString();
    CSpyItem::CheckPayload(in);
    EXPECT_EQ(in.readString(), "B2");
}

TEST(SpyItemManagerSave, ARemovedItemIsSkippedAndTheRestIsDrawn)
{
    SavedRoom before;
    CSpyItemManager saved;
    before.Build(saved);
    ChangeState(saved);
    const aByteWriter record = Record(saved);

    // The room lost B since the game was saved.
    vexo_test::LogCapture log;
    SavedRoom after({"a", "c"});
    CSpyItemManager loaded;
    after.Build(loaded);
    EXPECT_TRUE(LoadRecord(loaded, record.data(), record.size()));
    EXPECT_TRUE(log.contains("CSpyItemManager::GetItem(). Cannot find item: B"));
    EXPECT_EQ(DrawOrder(loaded), (Strings{"C", "A"}));
    EXPECT_FALSE(loaded.GetItem("A")->IsVisible());
    EXPECT_EQ(loaded.GetItem("C")->GetUserData(), "opened");
}

// A game saved before the room gained an item: the saved order names it nowhere, and it is drawn
// where the room's order puts it, after the item it follows there (first when it leads).
TEST(SpyItemManagerSave, AnItemTheRoomGainedIsDrawnWhereTheRoomsOrderPutsIt)
{
    SavedRoom before({"b", "d"});
    CSpyItemManager saved;
    before.Build(saved);
    saved.BringToFrontByName("B", false);
    const aByteWriter record = Record(saved);

    SavedRoom after({"a", "b", "c", "d"});
    CSpyItemManager loaded;
    after.Build(loaded);
    vexo_test::LogCapture log;
    EXPECT_TRUE(LoadRecord(loaded, record.data(), record.size()));
    EXPECT_EQ(DrawOrder(loaded), (Strings{"A", "D", "B", "C"}));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(DrawnIn(Record(loaded)), (Strings{"A", "D", "B", "C"}));
}

// The item a click at the point finds, as a room looks for it: the front-most visible item of the
// drawing order that the point hits.
const CSpyItem* ItemAt(const CSpyItemManager& manager, int x, int y)
{
    const auto& order = manager.GetDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->HitTest(x, y))
            return *it;
    return nullptr;
}

// A game saved to its file, then the room's data gains items (one before every saved item, one
// between two of them), then the game is continued: the saved items are as saved, and the new
// ones start as the data places them and are drawn in the data's order among the saved.
TEST(SpyItemManagerSave, ItemsTheRoomsDataGainedAfterASaveAreDrawnAndFoundWhenItContinues)
{
    // Each object's layout line at its own place, whatever lines the file holds.
    const auto layouts = [](const Strings& names) {
        std::string text;
        for (const std::string& name : names)
            text += "@" + name + " {X=" + std::to_string((name[0] - 'a') * 20)
                + ", Y=0, Width=10, Height=10}\n";
        return text;
    };
    SavedRoom before;
    before.files.layouts = layouts({"b", "d", "e"});
    CSpyItemManager saved;
    before.Build(saved);
    saved.GetItem("B")->SetUserData("opened");
    saved.GetItem("D")->SetVisible(false);
    saved.GetItem("E")->SetPosition(aVector2{200.f, 5.f}, false);
    saved.BringToFrontByName("B", false);
    vexo_test::TempDir dir;
    const std::string path = dir.file("game.sav");
    ASSERT_TRUE(SaveToFile(saved, path));

    // The same room's data with "a" first and "c" after "b".
    SavedRoom after;
    after.files.layouts = layouts({"a", "b", "c", "d", "e"});
    CSpyItemManager loaded;
    after.Build(loaded);
    const auto fresh = States(loaded);
    const aVector2 placeA = loaded.GetItem("A")->GetPosition();
    const aVector2 placeC = loaded.GetItem("C")->GetPosition();
    EXPECT_TRUE(LoadFromFile(loaded, path));

    // A leads the data's order; C follows B, which the save brought to the front.
    EXPECT_EQ(DrawOrder(loaded), (Strings{"A", "D", "E", "B", "C"}));
    const auto states = States(loaded);
    for (const char* name : {"B", "D", "E"})
        EXPECT_EQ(states.at(name), States(saved).at(name)) << name;
    EXPECT_EQ(loaded.GetItem("E")->GetPosition(), (aVector2{200.f, 5.f}));
    for (const char* name : {"A", "C"}) {
        EXPECT_EQ(states.at(name), fresh.at(name)) << name;
        EXPECT_TRUE(loaded.GetItem(name)->IsVisible()) << name;
    }
    EXPECT_EQ(loaded.GetItem("A")->GetPosition(), placeA);
    EXPECT_EQ(loaded.GetItem("C")->GetPosition(), placeC);
    // A click at each new item's middle finds it.
    for (const char* name : {"A", "C"}) {
        const CSpyItem* item = loaded.GetItem(name);
        const aRect r = item->GetRect();
        EXPECT_EQ(ItemAt(loaded, r.x + r.width / 2, r.y + r.height / 2), item) << name;
    }
    // The next save names them all, in that order.
    EXPECT_EQ(DrawnIn(Record(loaded)), (Strings{"A", "D", "E", "B", "C"}));
}

TEST(SpyItemManagerSave, ItemsMadeInAnotherOrderTakeTheirStateAndDrawOrderByName)
{
    SavedRoom before;
    CSpyItemManager saved;
    before.Build(saved);
    ChangeState(saved);
    const aByteWriter record = Record(saved);

    // The room's files now list the objects in another order: no entry stands where it was.
    SavedRoom after({"c", "a", "b"});
    CSpyItemManager loaded;
    after.Build(loaded);
    ASSERT_EQ(DrawOrder(loaded), (Strings{"C", "A", "B"}));
    vexo_test::LogCapture log;
    EXPECT_TRUE(LoadRecord(loaded, record.data(), record.size()));
    EXPECT_EQ(States(loaded), States(saved));
    EXPECT_EQ(DrawOrder(loaded), (Strings{"B", "C", "A"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST(SpyItemManagerSave, ADrawOrderThatNamesAnItemTwiceDrawsItOnce)
{
    SavedRoom room;
    CSpyItemManager manager;
    room.Build(manager);
    aByteWriter record;
    record.writeU32(0);
    record.writeU32(4);
    for (const char* name : {"C", "A", "C", "B"})
        record.writeString(name);
    EXPECT_TRUE(LoadRecord(manager, record.data(), record.size()));
    EXPECT_EQ(DrawOrder(manager), (Strings{"C", "A", "B"}));
}

TEST(SpyItemManagerSave, ADamagedRecordChangesNothing)
{
    SavedRoom room;
    CSpyItemManager saved;
    room.Build(saved);
    ChangeState(saved);
    const aByteWriter record = Record(saved);

    CSpyItemManager target;
    room.Build(target);
    const auto states = States(target);
    const auto order = DrawOrder(target);
    // Every cut of the record, in a name, a payload or a count.
    for (size_t length = 0; length < record.size(); ++length) {
        EXPECT_FALSE(LoadRecord(target, record.data(), length)) << length;
        EXPECT_EQ(States(target), states) << length;
        EXPECT_EQ(DrawOrder(target), order) << length;
    }

    const struct {
        const char* title;
        uint32_t items;
        uint32_t drawn;
    } counts[] = {
        {"huge item count", 0xFFFFFFFFu, 0},
        {"item count past the bytes", 2, 0},
        {"huge draw count", 0, 0xFFFFFFFFu},
        {"draw count past the bytes", 0, 2},
    };
    for (const auto& c : counts) {
        aByteWriter bad;
        bad.writeU32(c.items);
        bad.writeU32(c.drawn);
        bad.writeString("A");
        EXPECT_FALSE(LoadRecord(target, bad.data(), bad.size())) << c.title;
        EXPECT_EQ(DrawOrder(target), order) << c.title;
    }
}

TEST(SpyItemManagerSave, ADamagedRecordInASaveFileFailsTheLoad)
{
    SavedRoom room;
    CSpyItemManager saved;
    room.Build(saved);
    ChangeState(saved);
    const aByteWriter record = Record(saved);

    vexo_test::TempDir dir;
    const std::string path = dir.file("game.sav");
    // The record without its last byte (the end of the draw order), under the manager's name.
    RawRecord damaged(saved.GetSaveName(), record, record.size() - 1);
    SaveLoadSystem system;
    system.BeginSave(path, 255);
    system.SaveEntity(damaged);
    ASSERT_TRUE(system.Finish());

    CSpyItemManager target;
    room.Build(target);
    const auto states = States(target);
    const auto order = DrawOrder(target);
    vexo_test::LogCapture log;
    ASSERT_TRUE(system.Load(path, 255));
    EXPECT_FALSE(system.LoadEntity(target));
    system.Finish();
    EXPECT_EQ(States(target), states);
    EXPECT_EQ(DrawOrder(target), order);
    EXPECT_EQ(log.count("SaveLoadSystem: record \"SpyItemManager : Hall\" is damaged!"), 1u);
}
