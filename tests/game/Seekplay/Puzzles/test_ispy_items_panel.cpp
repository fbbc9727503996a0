// The I-Spy items panel of the weapons store: an entry per task group with an icon, on the slot of
// its group's place in the task, its count following the finds down to the found look; a group
// without an icon leaves a gap; groups past the slots are not drawn; a held arrow greys until the
// button is up and takes the click; a room without the panel item has no panel; entering again
// builds the panel anew.
#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/WeaponsStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// The room is 845 x 768, at (179, 0) in the room area. Two slots; Veska searches for three groups:
// the three guns ("GUNS"), the knife and the helmet, which has no icon.
RoomFiles Store(bool withPanel = true)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=845 768\n";
    // The panel lies under its slots and arrows.
    files.itemsIni = "[BACKGROUND]\nObject=background\n";
    if (withPanel)
        files.itemsIni += "[SPYPANEL]\nObject=panel\nVisible=0\n";
    files.itemsIni += "[GUN_1]\nObject=gun1\nISpyGroup=GUNS\n"
                      "[GUN_2]\nObject=gun2\nISpyGroup=GUNS\n"
                      "[GUN_3]\nObject=gun3\nISpyGroup=GUNS\n"
                      "[KNIFE]\nObject=knife\n"
                      "[HELMET]\nObject=helmet\n"
                      "[SPYOBJ_1]\nObject=slot1\n"
                      "[SPYOBJ_2]\nObject=slot2\n"
                      "[ARROW_RIGHT]\nObject=arrow_r\n"
                      "[ARROW_LEFT]\nObject=arrow_l\n";
    // A section here would make the item even where items.ini has none.
    for (const char* name : { "BACKGROUND", "SPYOBJ_1", "SPYOBJ_2", "ARROW_RIGHT", "ARROW_LEFT" })
        files.itemsExtIni += "[" + std::string(name) + "]\nIsISpyItem=0\n";
    if (withPanel)
        files.itemsExtIni += "[SPYPANEL]\nIsISpyItem=0\n";
    files.layoutsList = "background {X=0, Y=0}\ngun1 {X=100, Y=100}\ngun2 {X=200, Y=100}\n"
                        "gun3 {X=300, Y=100}\nknife {X=400, Y=100}\nhelmet {X=500, Y=100}\n"
                        "panel {X=0, Y=600}\nslot1 {X=100, Y=620}\nslot2 {X=200, Y=620}\n"
                        "arrow_r {X=400, Y=620}\narrow_l {X=20, Y=620}\n";
    files.pictures = { { "background", { 845, 768 } }, { "gun1", { 40, 40 } },
        { "gun2", { 40, 40 } }, { "gun3", { 40, 40 } }, { "knife", { 40, 40 } },
        { "helmet", { 40, 40 } }, { "panel", { 845, 160 } }, { "slot1", { 80, 80 } },
        { "slot2", { 80, 80 } }, { "arrow_r", { 30, 30 } }, { "arrow_l", { 30, 30 } },
        { "ispy_GUNS", { 64, 64 } }, { "ispy_KNIFE", { 64, 64 } }, { "ispy_FINDED", { 64, 64 } } };
    files.personageAi = "[ROOM]\nISpyItemsCount = 3\n";
    return files;
}

class SpyItemsPanelTest : public RoomClassTest {
protected:
    void Build(const RoomFiles& files = Store())
    {
        m_room = dynamic_cast<CWeaponsStore*>(B().Build("WeaponsStore", "Store", files));
        ASSERT_NE(m_room, nullptr);
        B().MoveTo(179 + 700, 300);
    }
    const CSpyItemsPanel& Panel() const { return m_room->GetPanel(); }
    // The place of the group in Veska's task for the room, -1 when it is not there.
    int32_t PlaceOf(const std::string& group) const
    {
        const CPersonage* veska = m_room->GetPersonage();
        const CPersonage::CRoomInfo* info = veska ? veska->GetRoomInfo("Store") : nullptr;
        if (!info)
            return -1;
        for (size_t i = 0; i < info->iSpyTask.size(); ++i)
            if (info->iSpyTask[i].GetName() == group)
                return static_cast<int32_t>(i);
        return -1;
    }
    const CSpyItemsPanel::Entry* EntryOf(const std::string& name) const
    {
        const auto it = Panel().GetEntries().find(name);
        return it == Panel().GetEntries().end() ? nullptr : &it->second;
    }
    void Find(const std::string& item)
    {
        ASSERT_TRUE(B().ClickItem(item)) << item;
        B().Frame(40);
    }

    CWeaponsStore* m_room = nullptr;
};

TEST_F(SpyItemsPanelTest, EntriesSitOnTheirGroupsPlacesAndCountDownToFound)
{
    Build();
    ASSERT_TRUE(Panel().IsInitialised());
    EXPECT_TRUE(B().Item("SPYPANEL")->IsVisible());
    EXPECT_FALSE(B().Item("ARROW_RIGHT")->IsVisible());
    EXPECT_FALSE(B().Item("ARROW_LEFT")->IsVisible());
    ASSERT_EQ(Panel().GetSlotCount(), 2);
    ASSERT_EQ(Panel().GetSlots().size(), 2u);
    EXPECT_EQ(Panel().GetSlots()[1], B().Item("SPYOBJ_2"));

    // The helmet has no icon: no entry, and its place stays a gap.
    ASSERT_EQ(Panel().GetEntries().size(), 2u);
    EXPECT_EQ(EntryOf("HELMET"), nullptr);
    const CSpyItemsPanel::Entry* guns = EntryOf("GUNS");
    const CSpyItemsPanel::Entry* knife = EntryOf("KNIFE");
    ASSERT_NE(guns, nullptr);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(guns->slot, PlaceOf("GUNS"));
    EXPECT_EQ(knife->slot, PlaceOf("KNIFE"));
    EXPECT_NE(guns->icon, nullptr);

    EXPECT_EQ(guns->count, 3);
    EXPECT_EQ(knife->count, 1);
    Find("GUN_2");
    EXPECT_EQ(EntryOf("GUNS")->count, 2);
    EXPECT_FALSE(EntryOf("GUNS")->found);
    Find("GUN_1");
    Find("GUN_3");
    EXPECT_EQ(EntryOf("GUNS")->count, 0);
    EXPECT_TRUE(EntryOf("GUNS")->found);
    // A single item shows 1 until it is found.
    EXPECT_EQ(EntryOf("KNIFE")->count, 1);
    Find("KNIFE");
    EXPECT_EQ(EntryOf("KNIFE")->count, 0);
    EXPECT_TRUE(EntryOf("KNIFE")->found);
    // Found and unfound entries, on slots and past them, are drawn.
    B().Frame(2);
}

TEST_F(SpyItemsPanelTest, AHeldArrowGreysAndTakesTheClickUntilTheButtonIsUp)
{
    Build();
    CSpyItem* arrow = B().Item("ARROW_RIGHT");
    arrow->SetVisible(true);
    ASSERT_TRUE(B().PressItem("ARROW_RIGHT"));
    EXPECT_EQ(Panel().GetPressedArrow(), arrow);
    EXPECT_EQ(arrow->GetColor(), CSpyItemsPanel::kGrey);
    B().Frame(3);
    EXPECT_EQ(arrow->GetColor(), CSpyItemsPanel::kGrey);
    B().SetButtons(0);
    B().Frame();
    EXPECT_EQ(Panel().GetPressedArrow(), nullptr);
    EXPECT_FALSE(Panel().IsPressed());
    EXPECT_EQ(arrow->GetColor(), CSpyItemsPanel::kWhite);
    // Nothing was paged: the entries keep their places.
    EXPECT_EQ(EntryOf("GUNS")->slot, PlaceOf("GUNS"));
}

TEST_F(SpyItemsPanelTest, ARoomWithoutThePanelItemHasNoPanel)
{
    Build(Store(false));
    EXPECT_FALSE(Panel().IsInitialised());
    EXPECT_TRUE(Panel().GetEntries().empty());
    CSpyItem* arrow = B().Item("ARROW_LEFT");
    // The arrows are the room's: still shown, and a click on one is no arrow press.
    ASSERT_TRUE(arrow->IsVisible());
    ASSERT_TRUE(B().ClickItem("ARROW_LEFT"));
    EXPECT_EQ(Panel().GetPressedArrow(), nullptr);
    EXPECT_EQ(arrow->GetColor(), CSpyItemsPanel::kWhite);
    B().Frame(2);
}

TEST_F(SpyItemsPanelTest, EnteringAgainBuildsThePanelAnew)
{
    Build();
    Find("KNIFE");
    ASSERT_TRUE(EntryOf("KNIFE")->found);
    m_room->Leave();
    B().Item("SPYPANEL")->SetVisible(false);
    m_room->Enter(nullptr);
    EXPECT_TRUE(B().Item("SPYPANEL")->IsVisible());
    EXPECT_EQ(Panel().GetSlotCount(), 2);
    ASSERT_EQ(Panel().GetEntries().size(), 2u);
    // Built as new: the knife's find shows again at the next update.
    EXPECT_FALSE(EntryOf("KNIFE")->found);
    B().Frame();
    EXPECT_TRUE(EntryOf("KNIFE")->found);
}

} // namespace
