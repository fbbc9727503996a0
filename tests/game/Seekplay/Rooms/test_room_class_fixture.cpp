// The room-class builder itself: every registered room class that the demo has a room of comes up
// through the game's path alone, a room written by the test is found where the game looks for it,
// and what the builder drives and reads back is what the room did.
#include "game/Seekplay/Rooms/room_class_fixture.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using vexo_test::RoomFiles;

// A 400 x 300 room: a background, a box to search for, a close-up item and a door, each a
// picture of its own; the bell rings on entry.
RoomFiles Attic()
{
    RoomFiles files;
    files.roomIni = "[Room]\nSoundOnEntry=bell\n";
    files.itemsIni = "[Box]\nObject=box\n"
                     "[Lens]\nClass=ZoomRoom\nObject=lens\nUseRoom=Loupe\n"
                     "[Exit]\nClass=Door\nObject=exit\nUseRoom=Cellar\n";
    files.itemsExtIni = "[Box]\nIsQuestItem=Inventory\n";
    files.layoutsList = "background {X=0, Y=0}\nbox {X=40, Y=40}\nlens {X=160, Y=40}\n"
                        "exit {X=300, Y=150}\n";
    files.roomTexts = "hello = \"The attic\"\n";
    files.soundsList = "bell.wav\n";
    files.pictures = { { "background", { 400, 300 } }, { "box", { 40, 40 } },
        { "lens", { 40, 40 } }, { "exit", { 60, 100 } } };
    files.personageAi = "[ROOM]\nRoomTask = hello\n[Box]\nAbout = hello\n[Exit]\nUseTo = ONESELF\n";
    return files;
}

TEST_F(RoomClassTest, EveryRegisteredClassWithADemoRoomIsBuiltAloneAndEntered)
{
    size_t built = 0;
    for (const auto& [key, creator] : aObjFactory<CRoomBase>::Registry()) {
        (void)creator;
        const std::string room = vexo_test::FindDemoRoomOfClass(B().GameRoot(), key);
        if (room.empty())
            continue;
        SCOPED_TRACE(key + " in " + room);
        CRoomBase* made = B().BuildFromGame(room);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassName(), key);
        EXPECT_EQ(made->GetName(), room);
        EXPECT_EQ(made->GetState(), CRoomBase::kPlaying);
        EXPECT_EQ(&B().Room(), made);
        ASSERT_NE(B().Personages().GetCurrentPersonage(), nullptr);
        EXPECT_EQ(B().Personages().GetCurrentPersonage()->GetName(), "Veska");
        // Placed in the room area.
        EXPECT_GE(made->GetRoomRect().x, 1024 - 845);
        B().Frame(5);
        EXPECT_TRUE(made->IsActive());
        ++built;
    }
    // The demo has a room of each of the game's framework classes and of its puzzle.
    EXPECT_GE(built, 5u);
    EXPECT_FALSE(m_log->contains("Cannot find room"));
    EXPECT_FALSE(m_log->contains("Not find class"));
}

TEST_F(RoomClassTest, ARoomOfTheDemoTakesItsCaseFiles)
{
    ASSERT_NE(B().BuildFromGame("DemoPortrait"), nullptr);
    EXPECT_EQ(B().CaseName(), "Demo");
    EXPECT_EQ(B().CaseRoomFolder(), "gamedata:_Investigations/Demo/DemoPortrait/");
    // room_ext.ini of the case: the birds are shuffled.
    EXPECT_EQ(B().Room().GetShuffleGroups(), std::vector<std::string> { "Sky" });
    // Veska's script for the room: her room task is the portrait's.
    ASSERT_NE(B().Item("Signature"), nullptr);
    EXPECT_EQ(B().Item("NoSuchItem"), nullptr);
    EXPECT_FALSE(m_log->contains("Cannot find item: NoSuchItem"));

    // The global rooms keep their case files beside their data.
    ASSERT_NE(B().BuildFromGame("GlobalMap"), nullptr);
    EXPECT_EQ(B().CaseRoomFolder(), "gamedata:_Locations/Global/GlobalMap/");
    EXPECT_EQ(B().Room().GetRoomRect().x, 1024 - 845);
}

TEST_F(RoomClassTest, ARoomWrittenByTheTestIsBuiltWhereALocationWouldBe)
{
    CRoomBase* room = B().Build("RoomBase", "Attic", Attic());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->GetDataFolder(), "gamedata:_Locations/Rooms/Attic/");
    EXPECT_EQ(room->GetState(), CRoomBase::kPlaying);
    // As large as its background, centred in the room area.
    EXPECT_EQ(room->GetRoomSize().x, 400.f);
    EXPECT_EQ(room->GetRoomRect().x, 179 + (845 - 400) / 2);
    EXPECT_EQ(room->GetRoomRect().y, (768 - 300) / 2);
    ASSERT_EQ(room->GetDoorItems().size(), 2u);
    EXPECT_EQ(B().SoundsPlayed(), std::vector<std::string> { "bell" });

    // A click on the door goes through it.
    ASSERT_TRUE(B().ClickItem("Exit"));
    EXPECT_EQ(room->GetState(), CRoomBase::kDoorClicked);
    EXPECT_EQ(room->GetDoorTarget(), "Cellar");

    // Another build replaces the room: a missing class is refused as the game refuses it.
    RoomFiles unknown = Attic();
    unknown.roomIni = "[Room]\nClass=NoSuchClass\n";
    EXPECT_EQ(B().Build("RoomBase", "Attic", unknown), nullptr);
    EXPECT_FALSE(B().HasRoom());
    EXPECT_TRUE(m_log->contains("Not find class 'NoSuchClass' for room 'Attic'"));
}

TEST_F(RoomClassTest, ARoomIniStandsInForTheGamesOwn)
{
    const std::string ini = "[Room]\nClass=RoomBase\nRoomSize=500 400\n";
    ASSERT_NE(B().BuildFromGame("DemoStudy", &ini), nullptr);
    EXPECT_EQ(B().Room().GetRoomSize().x, 500.f);
    EXPECT_EQ(B().Room().GetRoomSize().y, 400.f);
    // The next build reads the game's file again.
    ASSERT_NE(B().BuildFromGame("DemoStudy"), nullptr);
    EXPECT_EQ(B().Room().GetRoomSize().x, 845.f);
}

TEST_F(RoomClassTest, TheRecordRoundTripsAndADamagedOneLeavesTheRoomAsItWas)
{
    ASSERT_NE(B().Build("RoomBase", "Attic", Attic()), nullptr);
    B().Frame(3);
    const std::vector<uint8_t> record = B().Save();
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(B().Save(), record);
    std::vector<uint8_t> cut(record.begin(), record.end() - 3);
    EXPECT_FALSE(B().Load(cut));
    EXPECT_EQ(B().Save(), record);
}

TEST_F(RoomClassTest, FramesRunAtAFixedStepFromTheSameSeed)
{
    // Two builds of the same room, driven alike, save alike.
    std::vector<std::vector<uint8_t>> records;
    for (int run = 0; run < 2; ++run) {
        ASSERT_NE(B().BuildFromGame("DemoPortrait"), nullptr);
        B().MoveTo(500, 300);
        B().Drag(400, 200, 600, 400);
        B().Frame(20);
        records.push_back(B().Save());
    }
    EXPECT_EQ(records[0], records[1]);
}

} // namespace
