// The room classes of the coin word game, the code safe, the anagram, the lie detector and the
// crime lab are in the room registry before main, each made under its key and answering it as
// its class name.
#include "Seekplay/Rooms/RoomBase.h"
#include "kernel/a_objfactory.h"

#include <gtest/gtest.h>

#include <memory>

TEST(RoomsRegistered, ThePuzzleRoomsOfTheSecondFamily)
{
    for (const char* key :
        { "CupOfJoe", "Safe", "Anagram", "LieDetector", "CrimeLabButtles", "CrimeLabMain" }) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(aObjFactory<CRoomBase>::IsRegistered(key));
        const std::unique_ptr<CRoomBase> made(aObjFactory<CRoomBase>::Create(key));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassName(), key);
    }
}
