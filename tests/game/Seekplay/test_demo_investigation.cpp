// The demo case run headless through the rooms manager as the showcase case runs it
// (see demo_case_fixture.h): every room of its list created from its kind folder, initialised with
// the case's files, reset and placed in the room area; the location entered; the painting's
// close-up opened over it and closed again; and the rooms saved to a file and restored from it.
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/SpyObject.h"
#include "demo_case_fixture.h"
#include "kernel/a_saveload.h"
#include "sound/a_soundmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace demo_case_test;

constexpr uint8_t kLeft = 1;
constexpr uint8_t kRight = 2;
constexpr uint8_t kKeyEscape = 0x01;

TEST_F(DemoCaseTest, EveryRoomOfTheListIsCreatedFromItsKindFolderAndStarted)
{
    ASSERT_TRUE(m_started);
    EXPECT_TRUE(m_log->contains(
        "Showcase: case 'Demo' started with 3 rooms; location 'DemoStudy' entered with 23 items"));
    for (const std::string& line : m_log->lines())
        for (const char* fault : FaultTexts())
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    EXPECT_EQ(rooms().GetSaveName(), "RoomsManager : Demo");

    struct Expected {
        std::string name, kind, classKey;
        CRoomBase::State state;
        float width, height;
        size_t items;
    };
    // The location plays; the others wait, reset, for the player.
    const std::vector<Expected> expected = {
        { kEvidenceBox, "InvDockets/", "EvidenceBox", CRoomBase::kReset, 640.f, 440.f, 5 },
        { kCloseUp, "CloseUps/", "RoomBase", CRoomBase::kReset, 560.f, 420.f, 6 },
        { kLocation, "Rooms/", "RoomBase", CRoomBase::kPlaying, 845.f, 768.f, 23 },
    };
    ASSERT_EQ(rooms().GetRooms().size(), expected.size());
    auto stored = rooms().GetRooms().begin();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(stored->first, e.name);
        CRoomBase& r = *stored++->second;
        EXPECT_EQ(r.GetClassName(), e.classKey);
        EXPECT_EQ(r.GetSaveName(), e.classKey + " : " + e.name);
        EXPECT_EQ(r.GetInvestigationName(), kCase);
        EXPECT_EQ(r.GetDataFolder(), "gamedata:_Locations/" + e.kind + e.name + "/");
        EXPECT_EQ(r.GetInvRoomFolder(), "gamedata:_Investigations/Demo/" + e.name + "/");
        EXPECT_EQ(r.GetObjectsFile(), "language:_Locations/" + e.kind + e.name + "/objects.ini");
        EXPECT_EQ(r.GetState(), e.state);
        EXPECT_EQ(r.GetRoomSize().x, e.width);
        EXPECT_EQ(r.GetRoomSize().y, e.height);
        EXPECT_EQ(r.GetItemManager().GetCount(), e.items);
        ASSERT_NE(r.GetBackground(), nullptr);
        // Each room's pictures and texts live in its own group; the texts every room shares are
        // loaded into each.
        EXPECT_TRUE(m_resources->GetImageManager()->Exists("background", e.name));
        EXPECT_EQ(m_resources->GetString("close_hint", e.name), L"Right click or Esc: back");
    }
    EXPECT_FALSE(m_resources->GetImageManager()->Exists("background"));
    EXPECT_EQ(m_case->GetEvidenceBox(), dynamic_cast<CInvDockets*>(&room(kEvidenceBox)));
    EXPECT_EQ(m_resources->GetString("title", kEvidenceBox), L"Evidence found so far");
    EXPECT_TRUE(m_resources->GetSoundManager()->Exists("chirp", kCloseUp));
    EXPECT_NE(room(kCloseUp).GetSounds().entry, nullptr);
    // The close-up's caption shows the shared text.
    EXPECT_EQ(item(kCloseUp, "CAPTION")->GetText(), L"Right click or Esc: back");
}

TEST_F(DemoCaseTest, TheCaseFilesSetEachRoomUp)
{
    ASSERT_TRUE(m_started);
    // room_ext.ini: a shuffle group per room, and the hint settings.
    EXPECT_EQ(room(kLocation).GetShuffleGroups(), std::vector<std::string> { "Shelf" });
    EXPECT_EQ(room(kCloseUp).GetShuffleGroups(), std::vector<std::string> { "Sky" });
    EXPECT_EQ(room(kEvidenceBox).GetShuffleGroups(), std::vector<std::string> { "Evidence" });
    const CRoomBase::HintSettings& study = room(kLocation).GetHintSettings();
    EXPECT_FALSE(study.lockedItems);
    EXPECT_TRUE(study.questItems);
    EXPECT_EQ(study.oneClickItems, std::vector<std::string> { "Window" });
    EXPECT_EQ(study.excludeItems, (std::vector<std::string> { "TITLE", "NOTE" }));
    const CRoomBase::HintSettings& portrait = room(kCloseUp).GetHintSettings();
    EXPECT_FALSE(portrait.magicStarsDoors);
    EXPECT_EQ(portrait.oneClickItems, std::vector<std::string> { "Signature" });
    const CRoomBase::HintSettings& box = room(kEvidenceBox).GetHintSettings();
    EXPECT_FALSE(box.questItems);
    EXPECT_FALSE(box.clickUseItems);
    EXPECT_EQ(box.excludeItems, (std::vector<std::string> { "Letter", "Key", "Signature" }));

    // items_ext.ini: the signature becomes a piece of evidence; the box's cards stay hidden until
    // found.
    EXPECT_EQ(item(kCloseUp, "Signature")->GetQuestKind(), CSpyItem::kQuestInventory);
    EXPECT_FALSE(item(kCloseUp, "Signature")->IsISpyItem());
    EXPECT_TRUE(item(kCloseUp, "BIRD1")->IsISpyItem());
    // The close-up's lock plate takes the study's key and shows its shut picture until then; it is
    // no search item.
    CSpyItem* lock = item(kCloseUp, "Lock");
    EXPECT_EQ(lock->GetUsedItem(), "Key");
    EXPECT_FALSE(lock->IsAccessible());
    ASSERT_NE(lock->GetLockedObject(), nullptr);
    EXPECT_EQ(lock->GetLockedObject()->GetName(), "lock_shut");
    EXPECT_FALSE(lock->IsISpyItem());
    for (const char* name : { "Letter", "Key", "Signature" })
        EXPECT_FALSE(item(kEvidenceBox, name)->IsVisible()) << name;
    EXPECT_EQ(m_case->GetEvidenceBox()->GetClosedItemsCount(), 3u);

    // The study's door and close-up items, in creation order.
    std::vector<std::string> doors;
    for (const CSpyItem* door : room(kLocation).GetDoorItems())
        doors.push_back(door->GetName());
    EXPECT_EQ(doors, (std::vector<std::string> { "Portrait", "Door" }));
}

TEST_F(DemoCaseTest, TheShuffleGroupsKeepTheirPlacesBetweenThem)
{
    ASSERT_TRUE(m_started);
    // Whatever the draws, a shuffled group holds the places its items were laid out at.
    struct Group {
        const char* room;
        std::vector<std::string> items;
        std::set<std::pair<float, float>> places; // room pixels, from the layouts
    };
    const std::vector<Group> groups = {
        { kLocation, { "BOOK1", "BOOK2" }, { { 328.f, 98.f }, { 366.f, 98.f } } },
        { kCloseUp, { "BIRD1", "BIRD2" }, { { 150.f, 100.f }, { 330.f, 70.f } } },
        { kEvidenceBox, { "Letter", "Key", "Signature" },
            { { 50.f, 150.f }, { 245.f, 150.f }, { 440.f, 150.f } } },
    };
    for (const Group& group : groups) {
        SCOPED_TRACE(group.room);
        std::set<std::pair<float, float>> places;
        for (const std::string& name : group.items) {
            CSpyItem* it = item(group.room, name);
            ASSERT_NE(it->GetScrAdapter(), nullptr);
            const aVector2 p = it->GetScrAdapter()->GetPosition();
            places.insert({ std::round(p.x), std::round(p.y) });
        }
        EXPECT_EQ(places, group.places);
    }
}

TEST_F(DemoCaseTest, RoomsStandCentredInTheRoomArea)
{
    ASSERT_TRUE(m_started);
    // The location fills the room area at the right of the screen.
    CRoomBase& study = location();
    EXPECT_EQ(study.GetPosition().x, kAreaX);
    EXPECT_EQ(study.GetPosition().y, 0.f);
    const aRect rect = study.GetRoomRect();
    EXPECT_EQ(rect.x, 179);
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.width, 845);
    EXPECT_EQ(rect.height, 768);
    EXPECT_EQ(study.GetBackground()->GetPosition().x, kAreaX);
    EXPECT_EQ(item(kLocation, "Drawer")->GetPosition().x, kAreaX + 350.f);

    // The close-up is scaled down about the room area's centre, its items with it.
    CRoomBase& closeUp = room(kCloseUp);
    EXPECT_FLOAT_EQ(closeUp.GetScale().x, CShowcaseCase::kCloseUpScale);
    EXPECT_FLOAT_EQ(closeUp.GetScale().y, CShowcaseCase::kCloseUpScale);
    EXPECT_EQ(closeUp.GetWidth(), 448);
    EXPECT_EQ(closeUp.GetHeight(), 336);
    const float centreX = kAreaX + CShowcaseCase::kRoomAreaWidth / 2.f;
    const float centreY = CShowcaseCase::kRoomAreaHeight / 2.f;
    EXPECT_FLOAT_EQ(closeUp.GetPosition().x + 448.f / 2.f, centreX);
    EXPECT_FLOAT_EQ(closeUp.GetPosition().y + 336.f / 2.f, centreY);
    EXPECT_FLOAT_EQ(closeUp.GetBackground()->GetPosition().x, closeUp.GetPosition().x);
    EXPECT_FLOAT_EQ(closeUp.GetBackground()->GetZoom().x, CShowcaseCase::kCloseUpScale);
    const aVector2 signature = item(kCloseUp, "Signature")->GetPosition();
    EXPECT_FLOAT_EQ(signature.x, closeUp.GetPosition().x + 0.8f * 420.f);
    EXPECT_FLOAT_EQ(signature.y, closeUp.GetPosition().y + 0.8f * 350.f);

    // The evidence box is centred at its own size.
    CRoomBase& box = room(kEvidenceBox);
    EXPECT_FLOAT_EQ(box.GetPosition().x, centreX - 320.f);
    EXPECT_FLOAT_EQ(box.GetPosition().y, centreY - 220.f);
}

// How the close-up is closed: a right click, or Escape.
struct CloseWay {
    const char* name;
    uint8_t buttons;
    uint8_t key;
};

class DemoCloseUpTest : public DemoCaseTest, public ::testing::WithParamInterface<CloseWay> { };

TEST_P(DemoCloseUpTest, ThePaintingOpensItsCloseUpOverTheLocation)
{
    ASSERT_TRUE(m_started);
    CRoomBase& study = location();
    CRoomBase& closeUp = room(kCloseUp);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(PointOn(*item(kLocation, "Portrait"), x, y));
    frame(x, y);
    EXPECT_EQ(m_case->GetHighlighted(), item(kLocation, "Portrait"));
    press(x, y, kLeft);
    ASSERT_EQ(m_case->GetCloseUp(), &closeUp);
    EXPECT_TRUE(m_log->contains("Showcase: close-up 'DemoPortrait' opened"));
    // The location is left (still drawn below) and the close-up plays.
    EXPECT_EQ(study.GetState(), CRoomBase::kReset);
    EXPECT_EQ(closeUp.GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(m_case->GetCurrentRoom(), &closeUp);
    EXPECT_FALSE(item(kLocation, "Portrait")->IsHighlighted());

    // Only the close-up takes the mouse: its signature glows; the study's door, outside the
    // close-up, does not.
    CSpyItem* signature = item(kCloseUp, "Signature");
    ASSERT_TRUE(PointOn(*signature, x, y));
    frame(x, y);
    EXPECT_EQ(m_case->GetHighlighted(), signature);
    ASSERT_TRUE(PointOn(*item(kLocation, "Door"), x, y));
    ASSERT_GT(x, closeUp.GetRoomRect().x + closeUp.GetRoomRect().width);
    frame(x, y);
    EXPECT_EQ(m_case->GetHighlighted(), nullptr);

    const CloseWay& way = GetParam();
    if (way.key)
        press(x, y, 0, { way.key });
    else
        press(x, y, way.buttons);
    EXPECT_EQ(m_case->GetCloseUp(), nullptr);
    EXPECT_EQ(closeUp.GetState(), CRoomBase::kReset);
    EXPECT_EQ(study.GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(m_case->GetCurrentRoom(), &study);
    // The study takes the mouse again.
    frame(x, y);
    EXPECT_EQ(m_case->GetHighlighted(), item(kLocation, "Door"));
    // Opened again, the close-up stands where it stood.
    const aVector2 position = closeUp.GetPosition();
    ASSERT_TRUE(m_case->OpenCloseUp(kCloseUp));
    EXPECT_EQ(closeUp.GetPosition().x, position.x);
    EXPECT_EQ(closeUp.GetScale().x, CShowcaseCase::kCloseUpScale);
}

INSTANTIATE_TEST_SUITE_P(Closing, DemoCloseUpTest,
    ::testing::Values(CloseWay { "RightClick", kRight, 0 }, CloseWay { "Escape", 0, kKeyEscape }),
    [](const ::testing::TestParamInfo<CloseWay>& way) { return std::string(way.param.name); });

TEST_F(DemoCaseTest, OpeningARoomTheCaseLacksChangesNothing)
{
    ASSERT_TRUE(m_started);
    EXPECT_FALSE(m_case->OpenCloseUp("DemoHall"));
    EXPECT_FALSE(m_case->OpenCloseUp(kLocation));
    EXPECT_EQ(m_case->GetCloseUp(), nullptr);
    EXPECT_EQ(location().GetState(), CRoomBase::kPlaying);
}

class DemoSaveTest : public DemoCaseTest {
protected:
    std::string savePath() const { return m_saves.file("showcase.sav"); }
    vexo_test::TempDir m_saves;
};

TEST_F(DemoSaveTest, RestoreBringsBackTheSavedRooms)
{
    ASSERT_TRUE(m_started);
    CSpyItem* drawer = item(kLocation, "Drawer");
    int x = 0;
    int y = 0;
    ASSERT_TRUE(PointOn(*drawer, x, y));
    frame(x, y); // the drawer glows while the rooms are written
    ASSERT_TRUE(m_case->Save(savePath()));
    EXPECT_TRUE(m_log->contains("Showcase: rooms saved to " + savePath()));
    EXPECT_TRUE(drawer->IsHighlighted());
    {
        // The game's container, of the game's kind.
        SaveLoadSystem check;
        EXPECT_FALSE(check.Load(savePath(), 2));
        EXPECT_TRUE(check.Load(savePath(), 255));
        check.Finish();
    }

    // Changes after the save: the drawer is opened, the close-up too.
    press(x, y, kLeft);
    ASSERT_FALSE(drawer->IsVisible());
    ASSERT_TRUE(item(kLocation, "Key")->IsVisible());
    ASSERT_TRUE(m_case->OpenCloseUp(kCloseUp));

    ASSERT_TRUE(m_case->Restore(savePath()));
    EXPECT_TRUE(m_log->contains("Showcase: rooms restored from " + savePath()));
    EXPECT_TRUE(drawer->IsVisible());
    EXPECT_FALSE(item(kLocation, "Key")->IsVisible());
    EXPECT_FALSE(item(kLocation, "Letter")->IsVisible());
    // The close-up was closed when the rooms were written: it is closed again.
    EXPECT_EQ(m_case->GetCloseUp(), nullptr);
    EXPECT_EQ(location().GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(room(kCloseUp).GetState(), CRoomBase::kReset);
    // The mouse's glow was not saved, and the placement is as it was.
    EXPECT_EQ(m_case->GetHighlighted(), nullptr);
    for (const auto& it : location().GetItemManager().GetItems())
        EXPECT_FALSE(it->IsHighlighted()) << it->GetName();
    EXPECT_EQ(location().GetPosition().x, kAreaX);
    EXPECT_EQ(room(kCloseUp).GetScale().x, CShowcaseCase::kCloseUpScale);
    EXPECT_EQ(drawer->GetPosition().x, kAreaX + 350.f);
    // And the room plays on: the drawer opens again.
    press(x, y, kLeft);
    EXPECT_FALSE(drawer->IsVisible());
}

TEST_F(DemoSaveTest, RestoreReopensACloseUpSavedOpen)
{
    ASSERT_TRUE(m_started);
    ASSERT_TRUE(m_case->OpenCloseUp(kCloseUp));
    ASSERT_TRUE(m_case->Save(savePath()));
    m_case->CloseCloseUp();
    ASSERT_EQ(location().GetState(), CRoomBase::kPlaying);

    ASSERT_TRUE(m_case->Restore(savePath()));
    EXPECT_EQ(m_case->GetCloseUp(), &room(kCloseUp));
    EXPECT_EQ(room(kCloseUp).GetState(), CRoomBase::kPlaying);
    EXPECT_EQ(location().GetState(), CRoomBase::kReset);
    // The close-up closes as any other.
    press(600, 400, kRight);
    EXPECT_EQ(m_case->GetCloseUp(), nullptr);
    EXPECT_EQ(location().GetState(), CRoomBase::kPlaying);
}

TEST_F(DemoSaveTest, AMissingOrDamagedFileChangesNothing)
{
    ASSERT_TRUE(m_started);
    EXPECT_FALSE(m_case->Restore(savePath()));
    EXPECT_TRUE(m_log->contains("Showcase: no rooms restored from " + savePath()));

    ASSERT_TRUE(m_case->Save(savePath()));
    ASSERT_TRUE(item(kLocation, "Drawer")->ClickUse());
    // One byte changed anywhere fails the file's checksum: the file is refused as a whole.
    const std::string bytes = vexo_test::readFile(savePath());
    ASSERT_GT(bytes.size(), 64u);
    std::string damaged = bytes;
    damaged[bytes.size() / 2] = char(damaged[bytes.size() / 2] ^ 0x5A);
    m_saves.write("showcase.sav", damaged);
    EXPECT_FALSE(m_case->Restore(savePath()));
    EXPECT_FALSE(item(kLocation, "Drawer")->IsVisible());
    EXPECT_EQ(location().GetState(), CRoomBase::kPlaying);
}

} // namespace
