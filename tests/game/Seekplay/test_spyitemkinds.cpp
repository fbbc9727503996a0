/*
 * Checks the item kinds that a room builds from its item sections: that each is made by key
 * through the object factory, and that containers, doors and close-ups act as their kind demands.
 * The room tests write object lines and key/value sections, build a hall from them, then drive the
 * resulting items through clicks, hit tests, updates, renders and resets. Results are read back
 * from the items, from the captured log and from probe objects that record the colours they are
 * drawn with. The clone test checks that a copy shares neither its placement nor its stars with
 * its source.
 */
#include "Seekplay/SpyItemContainer.h"
#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyItemZoomRoom.h"

#include "gfx/a_particles.h"
#include "spyitem_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using spyitem_test::Object;
using spyitem_test::ProbeObject;
using spyitem_test::Section;

TEST(SpyItemKinds, EveryKindIsRegisteredUnderItsKey)
{
    // The key has to match GetClassName as well as the registration, since the name an item
    // reports is compared with the key it was made by.
    for (const char* key : {"Item", "Container", "Door", "ZoomRoom"}) {
        ASSERT_TRUE(aObjFactory<CSpyItem>::IsRegistered(key)) << key;
        std::unique_ptr<CSpyItem> item(aObjFactory<CSpyItem>::Create(key));
        ASSERT_NE(item, nullptr) << key;
        EXPECT_EQ(item->GetClassName(), key);
    }
    EXPECT_FALSE(aObjFactory<CSpyItem>::Register("Door", nullptr));
    // The room asks doors and close-ups for their target the same way.
    std::unique_ptr<CSpyItem> zoom(aObjFactory<CSpyItem>::Create("ZoomRoom"));
    // The cast succeeds only because a close-up derives from the door class, so code that must
    // tell the two apart has to compare GetClassName.
    EXPECT_NE(dynamic_cast<CSpyItemDoor*>(zoom.get()), nullptr);
    EXPECT_EQ(CSpyItemZoomRoom::GetClassStaticName(), std::string("ZoomRoom"));
    EXPECT_EQ(CSpyItemDoor::GetClassStaticName(), std::string("Door"));
}

class SpyItemContainerTest : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemContainerTest, UseShowsAndHidesItsItems)
{
    vexo_test::LogCapture log;
    // Vase starts hidden in a second room, so its becoming visible later can only come from the
    // box's "Attic:Vase" reference.
    AddRoom("Attic", Object("vase", 0, 0, 10, 10),
        Section("Vase", {{"Object", "vase"}, {"Visible", "0"}}));
    std::string objects;
    for (const char* name : {"box", "apple", "pear", "lid", "crate"})
        objects += Object(name, 0, 0, 10, 10);
    AddHall(objects,
        Section("Box", {{"Class", "Container"}, {"Object", "box"}, {"UsedItem", "Key"},
                           {"ContainerShow", "Apple, Pear,Ghost Attic:Vase"},
                           {"ContainerHide", "Lid"}})
            + Section("Apple", {{"Object", "apple"}, {"Visible", "0"}})
            + Section("Pear", {{"Object", "pear"}, {"Visible", "0"}})
            + Section("Lid", {{"Object", "lid"}})
            + Section("Crate", {{"Class", "Container"}, {"Object", "crate"},
                                   {"ContainerHide", "Nothing"}}));
    auto* box = dynamic_cast<CSpyItemContainer*>(Item("Box"));
    ASSERT_NE(box, nullptr);
    // Commas and spaces both separate names, alone or together: "Apple, Pear,Ghost Attic:Vase"
    // gives four entries. Ghost stays in the list although no such item exists.
    EXPECT_EQ(box->GetShowList(),
        (std::vector<std::string>{"Apple", "Pear", "Ghost", "Attic:Vase"}));
    EXPECT_EQ(box->GetHideList(), (std::vector<std::string>{"Lid"}));
    EXPECT_TRUE(dynamic_cast<CSpyItemContainer*>(Item("Crate"))->GetShowList().empty());

    // Missing references are logged at every reset, and stay.
    const std::string ghost
        = "CSpyItemContainer. Item 'Hall:Box' - not exist item 'Ghost' in ContainerShow";
    const std::string nothing
        = "CSpyItemContainer. Item 'Hall:Crate' - not exist item 'Nothing' in ContainerHide";
    EXPECT_EQ(log.count(ghost), 1u);
    EXPECT_EQ(log.count(nothing), 1u);
    // A reference with a room prefix is looked up in that room, so it does not count as missing.
    EXPECT_FALSE(log.contains("'Attic:Vase' in ContainerShow"));
    Items().ResetItems();
    EXPECT_EQ(log.count(ghost), 2u);
    EXPECT_EQ(log.count(nothing), 2u);

    // A locked container does nothing.
    Item("Pear")->SetInInventory(true);
    // Pear is already in the inventory here, which matters only after the unlock: the container
    // must then skip it while still showing Apple.
    ASSERT_TRUE(box->IsLocked());
    EXPECT_FALSE(box->ClickUse());
    EXPECT_FALSE(Item("Apple")->IsVisible());
    EXPECT_TRUE(Item("Lid")->IsVisible());

    box->ApplyItem("Key");
    // The lock is checked only after an update; a time step of zero is enough for the applied key
    // to take effect.
    box->Update(0.f);
    ASSERT_FALSE(box->IsLocked());
    EXPECT_TRUE(box->ClickUse());
    EXPECT_TRUE(Item("Apple")->IsVisible());
    EXPECT_FALSE(Item("Pear")->IsVisible()) << "an item in the inventory stays hidden";
    EXPECT_FALSE(Item("Lid")->IsVisible());
    EXPECT_TRUE(m_rooms->GetItemInRoom("Attic", "Vase")->IsVisible());
    // Every successful use acts again.
    Item("Lid")->SetVisible(true);
    // Lid was shown again by hand, so a container that toggled its items or acted just once would
    // fail here.
    EXPECT_TRUE(box->ClickUse());
    EXPECT_FALSE(Item("Lid")->IsVisible());
}

TEST_F(SpyItemContainerTest, TheAutomaticUnlockActivatesToo)
{
    AddHall(Object("box", 0, 0, 10, 10) + Object("apple", 0, 0, 10, 10),
        Section("Box", {{"Class", "Container"}, {"Object", "box"}, {"UsedItem", "Key"},
                           {"AutoActivateOnUnlock", "1"}, {"ContainerShow", "Apple"}})
            + Section("Apple", {{"Object", "apple"}, {"Visible", "0"}}));
    Item("Box")->ApplyItem("Key");
    // No click follows: with AutoActivateOnUnlock=1 the unlock itself must show Apple.
    Item("Box")->Update(0.f);
    EXPECT_TRUE(Item("Apple")->IsVisible());
}

class SpyItemDoorTest : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemDoorTest, DoorsGlowUnderTheMouseAndCloseUpsShowStars)
{
    LoadMagicStars();
    vexo_test::LogCapture log;
    // The flags contradict the kinds on purpose: the door turns its highlight off, the close-up
    // turns its highlight on and its stars off. The checks below show that the kind wins over its
    // section.
    AddHall(Object("exit", 0, 0, 10, 10) + Object("peek", 20, 0, 10, 10)
            + Object("nw", 40, 0, 10, 10),
        Section("Exit", {{"Class", "Door"}, {"Object", "exit"}, {"HighlightOnMouseHover", "0"},
                            {"UseRoom", "Street"}})
            + Section("Peek", {{"Class", "ZoomRoom"}, {"Object", "peek"}, {"MagicStars", "0"},
                                  {"HighlightOnMouseHover", "1"}, {"UseRoom", "Drawer"}})
            + Section("Nowhere", {{"Class", "Door"}, {"Object", "nw"}}));
    // This warning is logged when a class's static name and its GetClassName differ.
    EXPECT_FALSE(log.contains("return difference names"));

    auto* exit = dynamic_cast<CSpyItemDoor*>(Item("Exit"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetClassName(), "Door");
    EXPECT_EQ(exit->GetUseRoom(), "Street");
    ASSERT_TRUE(exit->HitTest(5, 5));
    // Drops the colours recorded so far, so that the count below covers a single Render.
    Probe("exit")->Clear();
    exit->Render();
    ASSERT_EQ(Probe("exit")->colors.size(), 2u) << "a door glows under the mouse";
    // The second draw is the glow; the top byte of its colour is 127, about half of the full 255.
    EXPECT_EQ(Probe("exit")->colors[1] >> 24, 127u);

    auto* peek = dynamic_cast<CSpyItemDoor*>(Item("Peek"));
    ASSERT_NE(peek, nullptr);
    EXPECT_EQ(peek->GetClassName(), "ZoomRoom");
    EXPECT_EQ(peek->GetUseRoom(), "Drawer");
    EXPECT_TRUE(peek->HasMagicStars());
    ASSERT_NE(peek->GetMagicStarsSystem(), nullptr);
    // The stars sit at the object's middle: 20 + 10 / 2 = 25.
    EXPECT_FLOAT_EQ(peek->GetMagicStarsSystem()->getX(), 25.f);
    peek->SetMagicStars(false);
    Items().ResetItems();
    EXPECT_TRUE(peek->HasMagicStars()) << "a close-up shows stars after every reset";
    ASSERT_TRUE(peek->HitTest(25, 5));
    Probe("peek")->Clear();
    peek->Render();
    EXPECT_EQ(Probe("peek")->colors.size(), 1u) << "a close-up never glows under the mouse";

    // A missing UseRoom leaves the door with an empty room name and a log line; the item is still
    // built.
    EXPECT_EQ(dynamic_cast<CSpyItemDoor*>(Item("Nowhere"))->GetUseRoom(), "");
    EXPECT_TRUE(log.contains("aOptionsFile. Cannot find key \"UseRoom\" in current section!"));
}

class SpyItemCloneTest : public spyitem_test::ItemRoomTest {};

TEST_F(SpyItemCloneTest, ClonesKeepTheirKindAndLeaveTheSourceAlone)
{
    LoadMagicStars();
    // Chest names itself in its hide list, and the copy must keep that list word for word instead
    // of putting its own name there.
    AddHall(Object("chest", 10, 10, 40, 40, "object") + Object("gate", 100, 10, 40, 40, "object"),
        Section("Chest", {{"Class", "Container"}, {"Object", "chest"}, {"MagicStars", "1"},
                             {"ContainerShow", "Gate"}, {"ContainerHide", "Chest"}})
            + Section("Gate", {{"Class", "ZoomRoom"}, {"Object", "gate"}, {"UseRoom", "Yard"}}));
    const aVector2 at{200.f, 200.f};
    auto* chest = dynamic_cast<CSpyItemContainer*>(Item("Chest"));
    auto* copy
        = dynamic_cast<CSpyItemContainer*>(Items().CloneItem("Chest", "Chest2", &at, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetShowList(), chest->GetShowList());
    EXPECT_EQ(copy->GetHideList(), chest->GetHideList());
    ASSERT_NE(copy->GetScrAdapter(), nullptr);
    // If the adapter still belonged to the source, the moves below would shift the original chest.
    EXPECT_EQ(copy->GetScrAdapter()->GetOwner(), copy);
    ASSERT_NE(copy->GetMagicStarsSystem(), nullptr);
    EXPECT_NE(copy->GetMagicStarsSystem(), chest->GetMagicStarsSystem());

    // Moving the clone and putting it back at its default place leaves the source alone.
    copy->GetScrAdapter()->SetPosition({300.f, 300.f});
    EXPECT_EQ(copy->GetPosition(), aVector2(300.f, 300.f));
    // The clone's stars follow its middle: 300 + 40 / 2 = 320.
    EXPECT_FLOAT_EQ(copy->GetMagicStarsSystem()->getX(), 320.f);
    // The clone's default place is the one passed to CloneItem, (200, 200), not the source's (10,
    // 10).
    copy->GetScrAdapter()->SetPosition(copy->GetDefaultPosition());
    EXPECT_EQ(copy->GetPosition(), at);
    EXPECT_EQ(chest->GetPosition(), aVector2(10.f, 10.f));
    // The source's stars have not moved: 10 + 40 / 2 = 30.
    EXPECT_FLOAT_EQ(chest->GetMagicStarsSystem()->getX(), 30.f);

    auto* gate
        = dynamic_cast<CSpyItemZoomRoom*>(Items().CloneItem("Gate", "Gate2", nullptr, nullptr));
    // With neither a position nor a colour given, the clone must still be a close-up and keep the
    // target room read from the source's section.
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetUseRoom(), "Yard");
    EXPECT_EQ(gate->GetClassName(), "ZoomRoom");
}
