// The puzzle room classes are in the room registry before main, each made under its key and
// answering it as its class name.
#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_objfactory.h"

#include <gtest/gtest.h>

#include <memory>

// The coin word game, the code safe, the anagram, the lie detector and the crime lab; the two
// jigsaws, the street maps, the pipe flow and the wet paint; the dark scenes; the terminals, the
// Quarrow and pause rooms and the puzzle rooms of the weapons store, coupon, shape box, mannequin
// and brambles.
const char* const kPuzzleRooms[] = { "CupOfJoe", "Safe", "Anagram", "LieDetector",
    "CrimeLabButtles", "CrimeLabMain", "JigsawCD", "JigsawPaper", "MapPuzzle", "MapPuzzle2",
    "PipeFlow", "WetPaint", "CrimeScene", "DeadWomen", "DeadWomenExam", "DeadWomenExam2",
    "RepairLamp", "MarrowbyAlley", "MarrowbyAlleyExam", "MotelCrimeScene", "TreeHollow",
    "CSFRegisterComputer", "CSFRegisterComputer2", "PoliceComputer", "LibraryDatabase",
    "QuarrowsHouse", "QuarrowsVictorian", "LibraryFrontDesk", "MarketBookstore", "WeaponsStore",
    "TouristCoupon", "TurantBox", "DressingRoom", "DrVollin", "LawArchives",
    "LibraryArchivesMaze" };

TEST(RoomsRegistered, ThePuzzleRooms)
{
    for (const char* key : kPuzzleRooms) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(aObjFactory<CRoomBase>::IsRegistered(key));
        const std::unique_ptr<CRoomBase> made(aObjFactory<CRoomBase>::Create(key));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassName(), key);
    }
}
