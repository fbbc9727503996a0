// The demo's case "Lodge" as the player sees it, through the play controller over the demo folder
// itself: Veska's portrait in the panel, the story's pictures beside the panel rather than over it,
// what she carries whole in its slot of the strip, the travel map's label beside the place it
// names, the cabinet dark and shut once its key is taken, the workshop that follows the case on the
// travel map and ends the game, the end, and a new game after it.
#include "spymain_fixture.h"

#include "game/Seekplay/Dialogs/drawn_text.h"

#include "Seekplay/Dialogs/DialogHint.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Dialogs/InvestigationComplete.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemDoor.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_options.h"
#include "platform/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using spymain_test::SpyMainTest;

constexpr const char* kHall = "LodgeHall";
constexpr const char* kCabinet = "LodgeCabinet";
constexpr const char* kGarden = "LodgeGarden";
constexpr const char* kWorkshop = "Workshop";
constexpr const char* kLetterDesk = "DemoPuzzle";

class LodgeLookTest : public SpyMainTest {
protected:
    LodgeLookTest() { m_realRenderer = true; }
    void SetUp() override
    {
        SpyMainTest::SetUp();
        // The window as large as the screen, so that the mouse lands where the test points.
        m_frame->graph->getWindow()->setWindowedSize(1024, 768);
        // The game's own pictures, as the game shell loads them.
        m_resources->GetImageManager()->AddListToTask("images:_images.list", "", "");
        m_resources->GetImageManager()->AddListToTask(
            "images:PhoneRings/_images.list", "PhoneRings", "");
        LoadAll();
    }

    std::string Root() const override { return VEXO_DEMO_DIR; }

    // Play from the menu: a new game of the demo's chain, played past its intro into the hall.
    // Each frame drawn while the panel is shown is handed to the watcher.
    void StartLodge(const std::function<void()>& watch = nullptr)
    {
        if (!m_spy)
            Boot();
        m_spy->ContinuePlay();
        for (int i = 0; i < 400 && Case().GetState() != CInvestigation::kPlayRoom; ++i) {
            Frame();
            if (watch && Dialogs().GetPanel().IsVisible()
                && Case().GetState() != CInvestigation::kIntro)
                watch();
        }
        ASSERT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowPlaying);
        ASSERT_EQ(Case().GetName(), "Lodge");
        ASSERT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
        ASSERT_EQ(Case().GetCurrentRoom()->GetName(), kHall);
        Frame();
    }

    // From the lodge, closed as its last event closes it, on to the next case of the chain: the
    // workshop, loaded and open on the travel map.
    void GoOnToTheWorkshop()
    {
        Case().Exit();
        ASSERT_TRUE(m_spy->NextInvestigation());
        for (int i = 0; i < 400
             && !(Case().GetName() == kWorkshop && Case().GetState() == CInvestigation::kPlayMap);
             ++i)
            Frame();
        ASSERT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowPlaying);
        ASSERT_EQ(Case().GetName(), kWorkshop);
        ASSERT_EQ(Case().GetState(), CInvestigation::kPlayMap);
    }
    // A message closed, so that clicks reach the room again.
    void CloseMessage()
    {
        Dialogs().GetMessageDialog().Hide();
        for (int i = 0; i < 12; ++i)
            Frame();
    }

    CInvestigation& Case() { return m_spy->GetInvestigation(); }
    CDialogsManager& Dialogs() { return m_spy->GetDialogs(); }
    CSpyItem* Item(const std::string& room, const std::string& name)
    {
        return m_spy->GetRoomsManager().GetItemInRoom(room, name);
    }
    GUI::Widget* WidgetOf(const std::string& window, const std::string& name)
    {
        GUI::Widget* parent = m_gui->GetRoot()->FindChild(window, true);
        GUI::Widget* widget = parent ? parent->FindChild(name, true) : nullptr;
        EXPECT_NE(widget, nullptr) << window << "/" << name;
        return widget;
    }

    // The frame drawn as Frame draws it, read back before the scene ends.
    std::vector<uint32_t> DrawPicture()
    {
        aGraphServer& graph = *m_frame->graph;
        const int width = graph.getBackBufferWidth();
        const int height = graph.getBackBufferHeight();
        std::vector<uint32_t> picture(size_t(width) * size_t(height), 0u);
        EXPECT_TRUE(graph.beginScene());
        m_spy->Render();
        EXPECT_TRUE(graph.getRenderer()->readPixels(
            platform::PixelRect { 0, 0, width, height }, picture.data()));
        graph.endScene();
        return picture;
    }
    uint32_t PixelOf(const std::vector<uint32_t>& picture, int x, int y)
    {
        return picture.at(size_t(y) * m_frame->graph->getBackBufferWidth() + size_t(x));
    }
    // The pixels of the rectangle, row by row.
    std::vector<uint32_t> Cut(const std::vector<uint32_t>& picture, const aRect& r)
    {
        std::vector<uint32_t> cut;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                cut.push_back(PixelOf(picture, x, y));
        return cut;
    }
};

// The largest difference of the red, green and blue bytes of two colours.
int ColourDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift : { 16, 8, 0 })
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST_F(LodgeLookTest, ThePanelShowsVeskasOwnPortrait)
{
    ASSERT_NO_FATAL_FAILURE(StartLodge());
    GUI::Widget* photo = WidgetOf("PersonagesFotos", "Veska");
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->IsVisible(true));
    const aImage* icon = m_resources->GetImageManager()->GetImage("Veska_icon", "");
    ASSERT_NE(icon, nullptr);

    // The portrait her messages show, drawn to the photo's frame: a few points of the frame carry
    // the picture's colours at the same places.
    const std::vector<uint32_t> picture = DrawPicture();
    const aRect frame = photo->GetAbsoluteRect();
    for (const auto& [fx, fy] : { std::pair { 0.5f, 0.4f }, { 0.5f, 0.85f }, { 0.3f, 0.2f } }) {
        SCOPED_TRACE(testing::Message() << fx << ", " << fy);
        const uint32_t seen
            = PixelOf(picture, frame.x + int(fx * frame.width), frame.y + int(fy * frame.height));
        const uint32_t drawn
            = icon->getPixel(int(fx * icon->getWidth()), int(fy * icon->getHeight()));
        EXPECT_LE(ColourDistance(seen, drawn), 40) << std::hex << seen << " " << drawn;
    }
}

// The pictures and portraits of the story stand in the room area, never over the panel beside it.
TEST_F(LodgeLookTest, TheStorysPicturesStandClearOfThePanel)
{
    ASSERT_NO_FATAL_FAILURE(Boot());
    const aRect panel = WidgetOf("SeekplayInterface", "GamePanel")->GetAbsoluteRect();
    const int panelRight = panel.x + panel.width;
    const struct {
        const char* window;
        const char* widget;
    } pictures[] = { { "EventForItem", "NPC" }, { "EventForItem", "EventForItemPanel" },
        { "PersDialog", "LeftPersPhoto" }, { "PersDialog", "RightPersPhoto" },
        { "PersDialog", "LeftPersName" }, { "PhoneRing", "LeftPersPhoto" },
        { "PhoneRing", "RightPersPhoto" } };
    for (const auto& [window, widget] : pictures) {
        SCOPED_TRACE(std::string(window) + "/" + widget);
        const GUI::Widget* found = WidgetOf(window, widget);
        ASSERT_NE(found, nullptr);
        const aRect r = found->GetAbsoluteRect();
        EXPECT_GE(r.x, panelRight);
        EXPECT_LE(r.x + r.width, 1024);
    }
}

// What Veska carries in the lodge goes whole into a slot of the strip: its icon is no wider than
// the slot the strip clips each item to, nor higher than the strip.
TEST_F(LodgeLookTest, WhatVeskaCarriesFitsASlotOfTheStrip)
{
    ASSERT_NO_FATAL_FAILURE(StartLodge());
    CInventory& strip = m_spy->GetPersonagesManager().GetCurrentPersonage()->GetInventory();
    const aRect area = strip.GetArea();
    for (const auto& [room, name] : { std::pair { kCabinet, "Key" }, { kGarden, "Lantern" } }) {
        SCOPED_TRACE(name);
        CSpyItem* item = Item(room, name);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->GoesToInventory());
        strip.AddItem(item);
        EXPECT_TRUE(item->HasIcon());
        EXPECT_LE(item->GetWidthInt(), CInventory::kSlotClipWidth);
        EXPECT_LE(item->GetHeightInt(), area.height);
        // Laid out inside the strip.
        const aVector2 at = item->GetPosition();
        EXPECT_GE(at.y, float(area.y));
        EXPECT_LE(at.y + item->GetHeight(), float(area.y + area.height));
    }
}

// The cabinet sparkles while its key lies in it. Once Veska has taken the key the cabinet locks:
// its stars stop, as a locked item's do, and it opens no more, saying why.
TEST_F(LodgeLookTest, TheCabinetGoesDarkAndShutOnceItsKeyIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(StartLodge());
    CSpyItem* cabinet = Item(kHall, "Cabinet");
    ASSERT_NE(cabinet, nullptr);
    const aRect where = cabinet->GetRect();
    const auto sparkles = [&] {
        const std::vector<uint32_t> first = Cut(DrawPicture(), where);
        for (int i = 0; i < 8; ++i) {
            Frame();
            if (Cut(DrawPicture(), where) != first)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(cabinet->HasMagicStars());
    EXPECT_FALSE(cabinet->IsLocked());
    EXPECT_TRUE(sparkles());

    // Into the close-up, the key taken and kept, back to the hall.
    ClickItem(cabinet);
    for (int i = 0; i < 20 && Case().GetState() != CInvestigation::kPlayRoom; ++i)
        Frame();
    ASSERT_EQ(Case().GetCurrentRoom()->GetName(), kCabinet);
    ClickItem(Item(kCabinet, "Key"));
    for (int i = 0; i < 100 && Case().GetState() != CInvestigation::kPickItem; ++i)
        Frame();
    ASSERT_EQ(Case().GetState(), CInvestigation::kPickItem);
    Click("PickItem", "Continue");
    ASSERT_TRUE(m_spy->GetPersonagesManager().GetCurrentPersonage()->GetInventory().HasItem("Key"));
    Click("SeekplayInterface", "Back");
    for (int i = 0; i < 20 && Case().GetState() != CInvestigation::kPlayRoom; ++i)
        Frame();
    ASSERT_EQ(Case().GetCurrentRoom()->GetName(), kHall);
    Frame();

    EXPECT_TRUE(cabinet->IsLocked());
    EXPECT_FALSE(sparkles());
    ClickItem(cabinet);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(Case().GetCurrentRoom()->GetName(), kHall);
    EXPECT_EQ(Dialogs().GetMessageDialog().GetKey(), "cabinet_empty");
}

// The map's label comes up just above the pointer resting on a place: wherever in the middle of
// the place it rests, most of the place stays in sight (the workshop's small houses keep three
// fifths of their height, door and windows, below the label), and the label is one line.
TEST_F(LodgeLookTest, TheMapsLabelLeavesThePlaceItNamesInSight)
{
    ASSERT_NO_FATAL_FAILURE(StartLodge());
    CRoomBase* map = m_spy->GetRoomsManager().GetRoom("GlobalMap");
    ASSERT_NE(map, nullptr);
    CDialogHint& label = Dialogs().GetHint();
    const GUI::Widget* balloon = WidgetOf("Hint", "text")->GetParent();
    int places = 0;
    for (const auto& item : map->GetItemManager().GetItems()) {
        if (item->GetClassName() != "Door")
            continue;
        SCOPED_TRACE(item->GetName());
        ++places;
        const aRect place = item->GetRect();
        for (const float down : { 0.35f, 0.5f, 0.65f }) {
            const int x = place.x + place.width / 2;
            const int y = place.y + int(down * place.height);
            label.ShowHint(x, y, 100, item->GetName(), "GlobalMap");
            const aRect r = balloon->GetAbsoluteRect();
            const int overlapWidth
                = std::min(r.x + r.width, place.x + place.width) - std::max<int>(r.x, place.x);
            const int overlapHeight
                = std::min(r.y + r.height, place.y + place.height) - std::max<int>(r.y, place.y);
            const int covered = std::max(0, overlapWidth) * std::max(0, overlapHeight);
            EXPECT_LE(covered * 5, place.width * place.height * 2) << down;
            label.Hide();
        }
        EXPECT_LE(balloon->GetHeight(), 40);
    }
    EXPECT_EQ(places, 49);
}

// "The end" of the last case, over the travel map as the garden leaves it: the screen darkens
// behind the growing title for seconds, the title then stands on black as long again, and fades.
// The splash is timed by the demo's jingle.
TEST_F(LodgeLookTest, TheEndDarkensTheScreenSlowlyBehindItsTitle)
{
    ASSERT_NO_FATAL_FAILURE(StartLodge());
    Click("SeekplayInterface", "Map");
    Frame();
    ASSERT_EQ(Case().GetState(), CInvestigation::kPlayMap);
    CInvestigationComplete& splash = Dialogs().GetInvestigationComplete();
    const int wallX = 900; // the map's paper
    const int wallY = 300;
    const uint32_t wall = PixelOf(DrawPicture(), wallX, wallY);
    splash.Start(true);
    ASSERT_NE(splash.GetImage(), nullptr);
    const auto runFor = [&](float seconds) {
        for (int i = 0; i < int(seconds / spymain_test::kDt + 0.5f); ++i)
            Frame();
    };
    // A second in, the map still shows, darkened, round the growing title.
    runFor(1.f);
    const uint32_t seen = PixelOf(DrawPicture(), wallX, wallY);
    EXPECT_GT(ColourDistance(seen, 0xFF000000u), 24) << std::hex << seen;
    EXPECT_LT(ColourDistance(seen, 0xFF000000u), ColourDistance(wall, 0xFF000000u));
    // Three seconds in, the title stands whole on black.
    runFor(2.f);
    const std::vector<uint32_t> picture = DrawPicture();
    EXPECT_LE(ColourDistance(PixelOf(picture, wallX, wallY), 0xFF000000u), 16);
    EXPECT_LE(ColourDistance(PixelOf(picture, 292, 323), 0xFFFFE08Cu), 24); // a letter of "The end"
    EXPECT_TRUE(splash.IsRunning());
    // It is over after the jingle's five seconds and one of fading.
    runFor(3.2f);
    EXPECT_FALSE(splash.IsRunning());
}

// The lodge is followed by the workshop, which opens on the travel map with a place for each of its
// puzzle rooms alone. The letter desk tells what the letter over it says on entering; once it is
// solved and its message closed, "The end" shows and the game is over.
// The case's puzzle rooms, from its list, and the win item of each ("Room:Item"), from the
// event that wins it.
std::vector<std::string> WorkshopLines(const std::string& file)
{
    std::ifstream in(
        std::string(VEXO_DEMO_DIR) + "/GameData/_Investigations/" + kWorkshop + "/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The win's items with those of the silent events it waits on: a list longer than the reader's
// line is split over a chain of them.
std::vector<std::string> WorkshopWinItems()
{
    std::ifstream events(
        std::string(VEXO_DEMO_DIR) + "/GameData/_Investigations/" + kWorkshop + "/_events.ini");
    std::vector<std::string> items;
    std::string section;
    const std::string key = "VisibilityItems = ";
    for (std::string line; std::getline(events, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
            section = line;
        else if ((section == "[InvestigationWin]" || section == "[AddScore]")
            && line.rfind(key, 0) == 0) {
            std::istringstream list(line.substr(key.size()));
            // The win's parts, and the points of each room, name the same items.
            for (std::string item; std::getline(list, item, ',');) {
                item.erase(0, item.find_first_not_of(' '));
                if (std::find(items.begin(), items.end(), item) == items.end())
                    items.push_back(item);
            }
        }
    }
    return items;
}

TEST_F(LodgeLookTest, TheWorkshopFollowsOnTheMapAndItsLastPuzzleEndsTheGame)
{
    ASSERT_NO_FATAL_FAILURE(StartLodge());
    ASSERT_NO_FATAL_FAILURE(GoOnToTheWorkshop());
    auto* map = dynamic_cast<CGlobalMap*>(Case().GetCurrentRoom());
    ASSERT_NE(map, nullptr);
    // The map shows the places of the workshop's puzzle rooms, and none of the Lodge's.
    const std::vector<std::string> rooms = WorkshopLines("_rooms.list");
    ASSERT_GT(rooms.size(), 1u);
    for (const auto& item : map->GetItemManager().GetItems()) {
        if (const auto* door = dynamic_cast<const CSpyItemDoor*>(item.get())) {
            EXPECT_EQ(door->IsVisible(),
                std::find(rooms.begin(), rooms.end(), door->GetUseRoom()) != rooms.end())
                << door->GetName();
        }
    }
    // Every puzzle room but the letter desk solved: the case goes on until the last one is.
    const std::vector<std::string> wins = WorkshopWinItems();
    ASSERT_EQ(wins.size(), rooms.size());
    for (const std::string& win : wins) {
        if (win.rfind(std::string(kLetterDesk) + ":", 0) == 0)
            continue;
        CSpyItem* item = m_spy->GetRoomsManager().FindItem(win);
        ASSERT_NE(item, nullptr) << win;
        item->SetVisible(true);
    }
    // Each solved room's task turns to done, and its points are given, by events of its own, one
    // a frame: the map answers a click once those have run.
    for (size_t i = 0; i < 2 * wins.size() + 16; ++i)
        Frame();
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayMap);
    CSpyItem* place = map->FindLocation(kLetterDesk);
    ASSERT_NE(place, nullptr);
    ClickItem(place);
    for (int i = 0; i < 50 && Case().GetState() != CInvestigation::kPlayRoom; ++i)
        Frame();
    ASSERT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    ASSERT_EQ(Case().GetCurrentRoom()->GetName(), kLetterDesk);
    for (int i = 0; i < 10 && Dialogs().GetMessageDialog().GetKey() != "msg_letter_over_desk"; ++i)
        Frame();
    EXPECT_EQ(Dialogs().GetMessageDialog().GetKey(), "msg_letter_over_desk");
    CloseMessage();

    // Solved (the panel's Solve, confirmed): the plate fades in, and the end waits for the
    // puzzle's message to close.
    Click("SeekplayInterface", "Solve");
    ASSERT_EQ(Case().GetState(), CInvestigation::kSolveConfirm);
    Frame();
    Click("SolveConfirm", "Yes");
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(Item(kLetterDesk, "SolvedPlate")->IsVisible());
    EXPECT_EQ(Dialogs().GetMessageDialog().GetKey(), "msg_solved");
    CInvestigationComplete& splash = Dialogs().GetInvestigationComplete();
    EXPECT_FALSE(splash.IsRunning());
    CloseMessage();
    for (int i = 0; i < 20 && !splash.IsRunning(); ++i)
        Frame();
    ASSERT_TRUE(splash.IsRunning());
    EXPECT_EQ(splash.GetImage(), m_resources->GetImageManager()->GetImage("The_end", ""));
    EXPECT_EQ(RunUntil(CSpyMain::kFlowGameOver, 400), CSpyMain::kFlowGameOver);
    // The case names only rooms, items, texts and events that exist. (The menu's pictures are not
    // loaded here: the in-game menu's widgets miss theirs.)
    for (const std::string& line : m_log->lines())
        for (const char* fault : { "not exist", "Not find", "Cannot find item" })
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
}

// After the end of the game, Play starts it anew: from the first frame that shows the panel, the
// score drawn is the new game's, not the last one's.
TEST_F(LodgeLookTest, ANewGameAfterTheEndShowsItsOwnScoreFromItsFirstFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartLodge());
    Dialogs().GetPanel().SetScore(250);
    Frame();
    // The lodge closed, then the workshop, the last of the chain: the game's end is saved.
    ASSERT_NO_FATAL_FAILURE(GoOnToTheWorkshop());
    Case().Exit();
    ASSERT_FALSE(m_spy->NextInvestigation());
    ASSERT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowGameOver);

    GUI::Widget* score = WidgetOf("SeekplayInterface", "GameScore");
    int shown = 0;
    ASSERT_NO_FATAL_FAILURE(StartLodge([&] {
        ++shown;
        EXPECT_EQ(vexo_test::DrawnWords(score), L"Score: 0") << Case().GetState();
    }));
    EXPECT_GT(shown, 0);
    EXPECT_EQ(Dialogs().GetPanel().GetScore(), 0);
}

} // namespace
