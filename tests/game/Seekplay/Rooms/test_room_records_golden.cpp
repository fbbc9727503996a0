// Room records saved by an earlier build, each in a rich state, load into a room of the same data
// and save again byte for byte: the record formats have not moved. The records live in
// fixtures/rooms/golden/: RoomBase (every field of the room's own part away from its default,
// references into another room), InvCards (cards collected on an open page), GlobalMap (the map
// in play), DemoPuzzle (typed fields, marked cells, the lamps' wave under way) and
// DemoPuzzleSolved (solved by Skip while the plate fades in). The evidence box's is checked
// beside its other record cases (test_invdockets.cpp).
#include "game/Seekplay/Rooms/mapcards_fixture.h"
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Rooms/DemoPuzzle.h"
#include "Seekplay/Rooms/RoomBase.h"

#include "../spyitem_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mapcards_test::MapCardsTest;
using room_record_test::ExpectGoldenReloads;
using spyitem_test::Object;
using spyitem_test::Section;

// The hall whose record is golden and the attic its references point into, as the capture
// built them.
using GoldenRoomBaseTest = spyitem_test::ItemRoomTest;

} // namespace

TEST_F(GoldenRoomBaseTest, TheRoomsOwnPartReloads)
{
    CRoomBase& hall = AddRoom("Hall",
        Object("key", 0, 0, 10, 10, "object") + Object("lamp", 20, 0, 10, 10, "object")
            + Object("coin", 40, 0, 10, 10, "object"),
        Section("Key", { { "Object", "key" } }) + Section("Lamp", { { "Object", "lamp" } })
            + Section("Coin", { { "Object", "coin" } }),
        Section("Key", { { "IsQuestItem", "Inventory" } }));
    AddRoom("Attic", Object("key", 0, 0, 10, 10, "object") + Object("box", 20, 0, 10, 10, "object"),
        Section("Key", { { "Object", "key" } }) + Section("Box", { { "Object", "box" } }));
    ExpectGoldenReloads(hall, "RoomBase.rec");
    EXPECT_EQ(hall.GetState(), CRoomBase::kPlaying);
}

TEST_F(MapCardsTest, GoldenRecordsOfTheMapAndTheBoardReload)
{
    PlayShared();
    ExpectGoldenReloads(Map(), "GlobalMap.rec");
    ExpectGoldenReloads(Board(), "InvCards.rec");
    EXPECT_TRUE(Board().IsNewCard());
    EXPECT_TRUE(Board().IsFreshReset());
    EXPECT_TRUE(Board().HasCardsSinceReset());
}

using GoldenPuzzleTest = room_class_test::RoomClassTest;

TEST_F(GoldenPuzzleTest, HalfDoneAndSolvedPuzzlesReload)
{
    auto& puzzle = dynamic_cast<CDemoPuzzle&>(FromGame("DemoPuzzle"));
    ExpectGoldenReloads(puzzle, "DemoPuzzle.rec");
    EXPECT_FALSE(puzzle.IsSolved());
    EXPECT_EQ(puzzle.GetFields()->GetBoxes().at(0).GetText(), "or");
    EXPECT_EQ(puzzle.GetFields()->GetBoxes().at(1).GetText(), "18");
    EXPECT_TRUE(puzzle.GetLamps().IsRunning());

    ExpectGoldenReloads(puzzle, "DemoPuzzleSolved.rec");
    EXPECT_TRUE(puzzle.IsSolved());
    EXPECT_EQ(puzzle.GetSkipCount(), 1);
    EXPECT_TRUE(puzzle.GetFader().IsFading(puzzle.GetItem("SolvedPlate")));
}
