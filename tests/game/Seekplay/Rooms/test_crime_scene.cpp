// The flashlight scenes' shared part and the crime scene: the clue table from the case's settings,
// the light only with the flashlight held inside the room, its sound on both crossings, darkness
// while paused, the tip's timing, a clue picked with the flashlight and never lit again (also
// after a save and a load), the record loaded whole or refused; the bare victim room; and the
// demo's dark yard solved by play.
#include "game/Seekplay/Rooms/flash_scene_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/CrimeScene.h"
#include "Seekplay/Rooms/DeadWomen.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SpyItem.h"
#include "sound/a_soundbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vexo_test::RoomFiles;

// A 400 x 300 dark scene: the reveal area over its lower half, two clues in it (one without a
// remark), a third clue outside it, the flashlight, a pebble to hold instead, the tip markers.
RoomFiles Scene(const std::string& extraExt = std::string())
{
    RoomFiles files;
    files.itemsIni = "[BACKGROUND]\nObject=background\n[UV]\nObject=uv\n[FLASH]\nObject=flash\n"
                     "[Pebble]\nObject=pebble\n[ClueA]\nObject=cluea\n[ClueB]\nObject=clueb\n"
                     "[ClueOut]\nObject=clueout\n[SHOW_TIPS]\nObject=tips\nVisible=0\n"
                     "[SHOW_TIPS_FIRST]\nObject=tipsfirst\nVisible=0\n";
    files.itemsExtIni = "[BACKGROUND]\nIsISpyItem=0\n[UV]\nIsISpyItem=0\n"
                        "[FLASH]\nIsQuestItem=Inventory\nIsISpyItem=0\n"
                        "[Pebble]\nIsQuestItem=Inventory\nIsISpyItem=0\n"
                        "[SHOW_TIPS]\nIsISpyItem=0\n[SHOW_TIPS_FIRST]\nIsISpyItem=0\n";
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nuv {X=0, Y=150, AlphaClick=255}\n"
                        "flash {X=10, Y=10}\npebble {X=60, Y=10}\ncluea {X=100, Y=200}\n"
                        "clueb {X=250, Y=200}\nclueout {X=300, Y=40}\n"
                        "tips {X=0, Y=0, AlphaClick=255}\ntipsfirst {X=2, Y=0, AlphaClick=255}\n";
    files.pictures
        = { { "background", { 400, 300 } }, { "uv", { 400, 150 } }, { "flash", { 30, 20 } },
              { "pebble", { 20, 20 } }, { "cluea", { 40, 40 } }, { "clueb", { 40, 40 } },
              { "clueout", { 40, 40 } }, { "tips", { 2, 2 } }, { "tipsfirst", { 2, 2 } } };
    files.roomExtIni = "[Room]\n[ClueA]\ntextID = MSG_A\nalpha = 200\n[ClueB]\nalpha = 511\n"
                       "[ClueOut]\ntextID = MSG_OUT\nalpha = 255\n[NoSuchItem]\nalpha = 1\n"
        + extraExt;
    files.roomTexts = "MSG_A = \"A clue\"\nMSG_OUT = \"Out of the area\"\n";
    files.soundsList = "alley_flashlight.wav\n";
    files.personageAi = "[ROOM]\nISpyItemsCount = 3\n";
    return files;
}

class CrimeSceneTest : public flash_scene_test::FlashSceneTest {
protected:
    CCrimeScene& Build(const RoomFiles& files = Scene())
    {
        auto* room = dynamic_cast<CCrimeScene*>(B().Build("CrimeScene", "Yard", files));
        if (!room)
            throw std::runtime_error("the yard was not built");
        return *room;
    }
    void HoldFlashlight() { Hold("FLASH"); }
};

TEST_F(CrimeSceneTest, TheCluesComeFromTheSettingsAndLieDark)
{
    CCrimeScene& room = Build();
    const CFlashClueScene& scene = room.GetScene();
    ASSERT_EQ(scene.GetClues().size(), 3u);
    EXPECT_EQ(scene.GetClues().at("ClueA").alpha, 200);
    EXPECT_EQ(scene.GetClues().at("ClueA").textID, "MSG_A");
    // Kept modulo 256; no remark.
    EXPECT_EQ(scene.GetClues().at("ClueB").alpha, 255);
    EXPECT_EQ(scene.GetClues().at("ClueB").textID, "");
    EXPECT_EQ(scene.GetActiveClues().size(), 3u);
    EXPECT_EQ(scene.Reveal().Count(), 3u);
    const auto [x, y] = On("ClueA", 20, 20);
    EXPECT_EQ(AlphaAt("ClueA", x, y), 0u);
    EXPECT_TRUE(m_log->contains("Cannot find key \"textID\""));
    EXPECT_FALSE(m_log->contains("NoSuchItem"));
}

TEST_F(CrimeSceneTest, TheLightShinesOnlyWithTheFlashlightHeldInsideTheRoom)
{
    CCrimeScene& room = Build();
    const auto [ax, ay] = On("ClueA", 20, 20);
    const auto [ox, oy] = On("ClueOut", 20, 20);

    // Another item held: no light.
    B().Room().SetItemOnCursor(B().Item("Pebble"), nullptr, nullptr);
    B().MoveTo(ax, ay);
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 0u);
    EXPECT_FALSE(room.GetScene().IsLightOn());

    // The flashlight: the clue under the mouse at its own alpha, within the radius only; a clue
    // outside the reveal area stays dark under the light.
    B().Room().SetItemOnCursor(nullptr, nullptr, nullptr);
    HoldFlashlight();
    B().MoveTo(ax, ay);
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 200u);
    EXPECT_EQ(AlphaAt("ClueA", ax + 19, ay + 19), 200u);
    B().MoveTo(ox, oy);
    EXPECT_EQ(AlphaAt("ClueOut", ox, oy), 0u);
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 0u);

    // Put away over the clue, the last circle stays lit.
    B().MoveTo(ax, ay);
    B().Room().SetItemOnCursor(nullptr, nullptr, nullptr);
    B().MoveTo(ox, oy);
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 200u);
}

TEST_F(CrimeSceneTest, TheSoundPlaysOnEachCrossingOfTheRoomsEdge)
{
    CCrimeScene& room = Build();
    aSoundBase* sound = room.GetSound(CFlashClueScene::kSound);
    ASSERT_NE(sound, nullptr);
    const aRect area = B().Room().GetRoomRect();
    HoldFlashlight();
    B().MoveTo(area.x - 5, area.y + 5);
    // Each step: where the mouse goes, whether the light is on then and whether the sound
    // started (it is stopped before each step).
    const struct {
        int x;
        int y;
        bool lightOn;
        bool sound;
    } steps[] = {
        { area.x + 5, area.y + 5, true, true },
        { area.x + 50, area.y + 50, true, false },
        { area.x - 1, area.y + 50, false, true },
        { area.x - 30, area.y + 50, false, false },
        { area.x, area.y, true, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.x) + "," + std::to_string(step.y));
        sound->Stop();
        B().MoveTo(step.x, step.y);
        EXPECT_EQ(room.GetScene().IsLightOn(), step.lightOn);
        EXPECT_EQ(sound->IsPlaying(), step.sound);
    }
    // Outside with the light on, the clues go dark at once.
    const auto [ax, ay] = On("ClueA", 20, 20);
    B().MoveTo(ax, ay);
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 200u);
    B().MoveTo(area.x - 1, ay);
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 0u);
}

TEST_F(CrimeSceneTest, APauseDarkensOnceAndStopsTheTipsClock)
{
    CCrimeScene& room = Build();
    const auto [ax, ay] = On("ClueA", 20, 20);
    HoldFlashlight();
    B().MoveTo(ax, ay);
    ASSERT_EQ(AlphaAt("ClueA", ax, ay), 200u);
    const float timer = room.GetScene().GetTipsTimer();
    for (int frame = 0; frame < 60; ++frame)
        room.Update(0.04f, true);
    EXPECT_TRUE(room.GetScene().IsDarkened());
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 0u);
    EXPECT_FLOAT_EQ(room.GetScene().GetTipsTimer(), timer);
    EXPECT_FALSE(B().Item("SHOW_TIPS")->IsVisible());
    B().Frame();
    EXPECT_FALSE(room.GetScene().IsDarkened());
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 200u);
}

TEST_F(CrimeSceneTest, TheTipShowsAfterItsDelayUnlessItsDoneMarkerShows)
{
    {
        CCrimeScene& room = Build();
        B().Frame(36);
        EXPECT_FALSE(B().Item("SHOW_TIPS")->IsVisible());
        B().Frame(2);
        EXPECT_TRUE(B().Item("SHOW_TIPS")->IsVisible());
        // Hidden again by the story, it comes back on the next frame until the marker shows.
        B().Item("SHOW_TIPS")->SetVisible(false);
        B().Frame();
        EXPECT_TRUE(B().Item("SHOW_TIPS")->IsVisible());
        B().Item("SHOW_TIPS_FIRST")->SetVisible(true);
        B().Item("SHOW_TIPS")->SetVisible(false);
        B().Frame(3);
        EXPECT_TRUE(room.GetScene().IsTipsDone());
        EXPECT_FALSE(B().Item("SHOW_TIPS")->IsVisible());
    }
    {
        CCrimeScene& room = Build();
        B().Item("SHOW_TIPS_FIRST")->SetVisible(true);
        B().Frame(80);
        EXPECT_TRUE(room.GetScene().IsTipsDone());
        EXPECT_FALSE(B().Item("SHOW_TIPS")->IsVisible());
    }
    {
        // A click on an item with nothing held shows the tip at once.
        Build();
        ASSERT_TRUE(B().ClickItem("Pebble"));
        EXPECT_TRUE(B().Item("SHOW_TIPS")->IsVisible());
    }
}

TEST_F(CrimeSceneTest, AClueClickedInTheLightIsPickedAndStaysFoundAfterALoad)
{
    CCrimeScene& room = Build();
    const auto [ax, ay] = On("ClueA", 20, 20);
    const auto [bx, by] = On("ClueB", 20, 20);
    HoldFlashlight();
    // Dark, the clue takes no click.
    B().Room().SetItemOnCursor(nullptr, nullptr, nullptr);
    B().MoveTo(bx, by);
    EXPECT_NE(B().Room().GetItemUnderCursor(), B().Item("ClueB"));

    HoldFlashlight();
    B().ForgetObserved();
    B().Click(ax, ay);
    EXPECT_EQ(B().MessagesShown(), std::vector<std::string> { "MSG_A" });
    EXPECT_EQ(room.GetScene().GetActiveClues().count("ClueA"), 0u);
    EXPECT_FALSE(room.GetScene().Reveal().IsRegistered("ClueA"));
    const auto& flying = room.GetFlyingItems();
    EXPECT_TRUE(std::any_of(flying.begin(), flying.end(),
        [this](const CRoomBase::FlyingItem& entry) { return entry.item == B().Item("ClueA"); }));
    // A clue without a remark is picked all the same.
    B().Click(bx, by);
    EXPECT_EQ(room.GetScene().GetActiveClues().size(), 1u);
    B().Frame(50);
    EXPECT_FALSE(B().Item("ClueA")->IsVisible());
    const room_record_test::Bytes record = B().Save();

    CCrimeScene& loaded = Build();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(loaded.GetScene().GetActiveClues().size(), 1u);
    EXPECT_EQ(loaded.GetScene().GetActiveClues().count("ClueOut"), 1u);
    EXPECT_EQ(loaded.GetScene().Reveal().Count(), 1u);
    EXPECT_FALSE(loaded.GetScene().Reveal().IsRegistered("ClueA"));
    room_record_test::ExpectRoundTrip(loaded);
    // The found clue is handled by the room: never picked again.
    B().Item("ClueA")->SetVisible(true);
    HoldFlashlight();
    B().ForgetObserved();
    B().Click(ax, ay);
    EXPECT_TRUE(B().MessagesShown().empty());
    EXPECT_TRUE(loaded.GetFlyingItems().empty());
}

TEST_F(CrimeSceneTest, TheRecordLoadsWholeOrIsRefused)
{
    CCrimeScene& room = Build();
    HoldFlashlight();
    const auto [ax, ay] = On("ClueA", 20, 20);
    B().MoveTo(ax, ay);
    B().Frame(10);
    const room_record_test::Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(room);

    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord base;
    ASSERT_TRUE(base.Read(system, in));
    const size_t countAt = record.size() - in.remaining();
    const size_t flagsAt = record.size() - 7;
    const size_t timerAt = record.size() - 4;
    room_record_test::ExpectEveryCutRefused(room, record, "CCrimeScene", m_log.get());
    room_record_test::ExpectFlipsRefused(room, record,
        { { countAt, uint8_t(0x7F) }, { countAt + 3, uint8_t(0x80) }, { flagsAt, uint8_t(2) },
            { flagsAt + 1, uint8_t(2) }, { flagsAt + 2, uint8_t(2) },
            { timerAt + 3, uint8_t(0xFF) }, { timerAt + 3, uint8_t(0x80) } },
        "CCrimeScene", m_log.get());

    // Keys out of order: the first key's first letter after the second's.
    room_record_test::Bytes swapped = record;
    swapped[countAt + 4 + 4] = uint8_t('Z'); // "ClueA" -> "ClueZ", before "ClueB"
    EXPECT_FALSE(B().Load(swapped));

    // A clue whose item is gone is dropped, the rest loads.
    room_record_test::Bytes gone = record;
    const std::string ref = std::string("ClueA") + '\0' + "Yard";
    const auto at = std::search(gone.begin(), gone.end(), ref.begin(), ref.end());
    ASSERT_NE(at, gone.end());
    *(at + 4) = uint8_t('Q');
    ASSERT_TRUE(B().Load(gone));
    EXPECT_EQ(room.GetScene().GetActiveClues().count("ClueA"), 0u);
    EXPECT_EQ(room.GetScene().GetActiveClues().size(), 2u);
    EXPECT_FALSE(room.GetScene().Reveal().IsRegistered("ClueA"));
}

TEST_F(CrimeSceneTest, MissingItemsAreLoggedOnceAndTheirStepsSkipped)
{
    RoomFiles files = Scene();
    for (const char* item : { "[UV]\nObject=uv\n", "[SHOW_TIPS]\nObject=tips\nVisible=0\n",
             "[SHOW_TIPS_FIRST]\nObject=tipsfirst\nVisible=0\n" })
        files.itemsIni.erase(files.itemsIni.find(item), std::string(item).size());
    // Objects no section names would become items of their own.
    for (const char* object : { "uv {X=0, Y=150, AlphaClick=255}\n",
             "tips {X=0, Y=0, AlphaClick=255}\n", "tipsfirst {X=2, Y=0, AlphaClick=255}\n" })
        files.layoutsList.erase(files.layoutsList.find(object), std::string(object).size());
    files.itemsExtIni
        = "[BACKGROUND]\nIsISpyItem=0\n[FLASH]\nIsQuestItem=Inventory\nIsISpyItem=0\n";
    CCrimeScene& room = Build(files);
    ASSERT_EQ(B().Item("UV"), nullptr);
    ASSERT_EQ(B().Item("SHOW_TIPS_FIRST"), nullptr);
    HoldFlashlight();
    const auto [ax, ay] = On("ClueA", 20, 20);
    B().MoveTo(ax, ay);
    B().Frame(80);
    B().Click(ax, ay);
    EXPECT_EQ(AlphaAt("ClueA", ax, ay), 0u);
    EXPECT_FALSE(room.GetScene().IsTipsDone());
    for (const char* item : { "UV", "SHOW_TIPS", "SHOW_TIPS_FIRST" })
        EXPECT_EQ(m_log->count("room 'Yard' has no item '" + std::string(item) + "'"), 1u) << item;
    EXPECT_EQ(m_log->count("clue 'ClueA'"), 0u);
}

TEST_F(CrimeSceneTest, AClueWithoutAlphaIsLoggedByName)
{
    Build(Scene("[Pebble]\ntextID = MSG_A\n"));
    EXPECT_TRUE(m_log->contains("room 'Yard', clue 'Pebble' has no alpha"));
}

TEST_F(CrimeSceneTest, SkipHidesTheSolveButton)
{
    CCrimeScene& room = Build();
    room.GetPropertys().m_puzzleRunning = true;
    room.Skip();
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(B().Dialogs().GetPanel().IsSolveVisible());
}

TEST_F(CrimeSceneTest, TheBareVictimRoomIsAPlainRoom)
{
    auto* room = dynamic_cast<CDeadWomen*>(&FromGame("DeadWomen"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetClassName(), "DeadWomen");
    room_record_test::ExpectRoundTrip(*room);
}

TEST_F(CrimeSceneTest, TheDemoYardIsSolvedWithTheFlashlight)
{
    CCrimeScene& room = dynamic_cast<CCrimeScene&>(FromGame("CrimeScene"));
    ASSERT_EQ(room.GetScene().GetClues().size(), 3u);
    // Picked, it flies to the strip, where the game hands it over.
    ASSERT_TRUE(B().ClickItem("FLASH"));
    B().Frame(50);
    ASSERT_EQ(room.GetPickedItem(), B().Item("FLASH"));
    room.PutPickedItemToInventory();
    HoldFlashlight();
    for (const auto& [name, dx, dy] : { std::tuple { "CLUE_SHOE", 27, 55 },
             std::tuple { "CLUE_BUTTON", 20, 5 }, std::tuple { "CLUE_KNIFE", 40, 20 } }) {
        SCOPED_TRACE(name);
        const auto [x, y] = On(name, dx, dy);
        B().MoveTo(x, y);
        EXPECT_GT(AlphaAt(name, x, y), 200u);
        B().Click(x, y);
        EXPECT_EQ(room.GetScene().GetActiveClues().count(name), 0u);
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame(50);
    }
    EXPECT_TRUE(room.GetScene().GetActiveClues().empty());
    for (const char* fault : { "CFlashClueScene", "CCrimeScene", "Cannot find item" })
        EXPECT_FALSE(m_log->contains(fault)) << fault;
}

} // namespace
