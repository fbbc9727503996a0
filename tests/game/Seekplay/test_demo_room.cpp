// The demo room "DemoStudy" built from the demo folder exactly as the program's showcase builds
// it (assigns, global and room lists queued and loaded, the showcase layout's fonts, the room made
// from its room.ini, reset and entered), then checked against what its files promise: every
// object of each kind in drawing order, the items the item files make of them, the container,
// door and close-up, the two-object section, and the showcase's mouse handling.
#include "App/ShowcaseRoom.h"
#include "Seekplay/SpyItemContainer.h"
#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyItemZoomRoom.h"
#include "Seekplay/SpyObject.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kRoom = "DemoStudy";

class DemoRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = std::make_unique<vexo_test::FrameHarness>();
        m_frame->input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_mouse));
        m_log = std::make_unique<vexo_test::LogCapture>();
        // The demo folder is the program folder; this server is the one paths resolve through.
        m_files = std::make_unique<aFileServer>(VEXO_DEMO_DIR);
        const aOptionsFile ini("home:Game.ini");
        SetShowcaseAssigns(*m_files, ini.GetStringDef("Other", "Language", "English"));
        m_resources = std::make_unique<CResManager>();
        m_resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
        QueueShowcaseResources(*m_resources);
        m_room = std::make_unique<CShowcaseRoom>(kRoom);
        m_room->QueueResources(*m_resources);
        m_resources->BeginLoading();
        for (int step = 0; step < 1000 && !m_resources->IsLoadingDone(); ++step)
            m_resources->LoadStep();
        ASSERT_TRUE(m_resources->IsLoadingDone());
        m_gui = std::make_unique<GUI::Server>(
            m_resources->GetImageManager(), m_resources->GetSoundManager());
        m_gui->Load("gui:Showcase.agui");
        m_gui->InitWidgets();
        m_built = m_room->Build();
    }

    // The room holds the managers' resources and the GUI server's fonts: it goes first.
    void TearDown() override
    {
        m_room.reset();
        m_gui.reset();
        m_resources.reset();
        m_files.reset();
        m_log.reset();
        m_frame.reset();
    }

    CRoomBase& room() const { return *m_room->GetRoom(); }
    CSpyItemManager& items() const { return room().GetItemManager(); }
    CSpyItem* item(const std::string& name) const { return items().GetItem(name); }

    // One frame of the showcase's room page with the mouse at (x, y), the left button as given.
    void frame(int x, int y, bool leftDown = false)
    {
        m_mouse.x = x;
        m_mouse.y = y;
        m_mouse.buttons = leftDown ? 1 : 0;
        m_frame->input->Update();
        m_room->Update(0.02f, m_frame->input);
        ASSERT_TRUE(m_frame->graph->beginScene());
        m_room->Render();
        m_frame->graph->endScene();
    }

    std::unique_ptr<vexo_test::FrameHarness> m_frame;
    vexo_test::InputState m_mouse;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    std::unique_ptr<aFileServer> m_files;
    std::unique_ptr<CResManager> m_resources;
    std::unique_ptr<GUI::Server> m_gui;
    std::unique_ptr<CShowcaseRoom> m_room;
    bool m_built = false;
};

TEST_F(DemoRoomTest, BuildsWithoutAMissingFileResourceOrReference)
{
    ASSERT_TRUE(m_built);
    EXPECT_EQ(room().GetState(), CRoomBase::kPlaying);
    EXPECT_TRUE(m_log->contains("Showcase: room 'DemoStudy' entered with 15 items"));
    // Whatever the data names exists: a missing list, picture, animation, particle system,
    // sound, font, text, object, item or class would have been logged.
    for (const std::string& line : m_log->lines())
        for (const char* fault : { "Cannot", "cannot", "Not find", "not exist", "Error", "Warning",
                 "bad", "Bad", "too big" })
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
    ASSERT_TRUE(m_built);
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "background", "image" }, { "window", "object" }, { "clock", "animation" },
        { "book1", "image" }, { "book2", "image" }, { "portrait", "image" }, { "door", "image" },
        { "door_open", "image" }, { "door_locked", "image" },
        { "note", "text" }, // placed after door_locked by objects.ini
        { "tv", "video" }, { "goldfish", "adv_animation" }, { "steam", "particles" },
        { "drawer", "image" }, { "key", "image" }, { "letter", "image" },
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
    // The room is as large as its background picture.
    EXPECT_EQ(room().GetRoomSize().x, 1024.f);
    EXPECT_EQ(room().GetRoomSize().y, 768.f);
}

TEST_F(DemoRoomTest, MakesTheItemsItsFilesDescribe)
{
    ASSERT_TRUE(m_built);
    struct Expected {
        std::string name, kind, object;
        bool visible;
    };
    // Creation order follows the objects; the hover and locked pictures of the door make no item.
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
    }

    // The two-object section makes two items of one ISpy group and no item of its own name.
    EXPECT_FALSE(items().HasItem("Books"));
    const CSpyItemManager::ItemList* books = items().GetISpyGroup("Books");
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(*books, (CSpyItemManager::ItemList { item("BOOK1"), item("BOOK2") }));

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
    EXPECT_EQ(portrait->GetUseRoom(), "DemoPortrait");
    EXPECT_TRUE(portrait->HasMagicStars());
    EXPECT_NE(portrait->GetMagicStarsSystem(), nullptr);
}

TEST_F(DemoRoomTest, TheDrawerRevealsItsTwoItemsAndFreesTheDoor)
{
    ASSERT_TRUE(m_built);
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
    ASSERT_TRUE(m_built);
    CSpyItem* drawer = item("Drawer");
    // The middle of the drawer's front.
    frame(545, 505);
    EXPECT_EQ(m_room->GetHighlighted(), drawer);
    EXPECT_TRUE(drawer->IsHighlighted());
    // The bare wall: the background never takes the mouse, and the drawer stops glowing.
    frame(600, 40);
    EXPECT_EQ(m_room->GetHighlighted(), nullptr);
    EXPECT_FALSE(drawer->IsHighlighted());
    // A press over the drawer opens it; holding the button does not use it again.
    frame(545, 505);
    frame(545, 505, true);
    EXPECT_TRUE(item("Key")->IsVisible());
    EXPECT_FALSE(drawer->IsVisible());
    frame(545, 505, true);
    // With the drawer gone the key lies under the mouse there.
    frame(512, 483);
    EXPECT_EQ(m_room->GetHighlighted(), item("Key"));
}

} // namespace
