// Every self-registering class of the scene model is in its registry before main: the game
// library is linked whole, so no registrar may be dropped by the linker.
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObject.h"
#include "kernel/a_objfactory.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

template <class Base>
void ExpectRegistered(std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        ASSERT_TRUE(aObjFactory<Base>::IsRegistered(key)) << key;
        const std::unique_ptr<Base> made(aObjFactory<Base>::Create(key));
        ASSERT_NE(made, nullptr) << key;
        // The factory key and the class's own name agree, or the managers would warn.
        EXPECT_EQ(made->GetClassName(), key);
    }
}

} // namespace

TEST(SceneRegistries, EverySceneObjectKind)
{
    ExpectRegistered<CSpyObject>(
        {"object", "image", "animation", "adv_animation", "particles", "video", "strline", "text"});
}

TEST(SceneRegistries, EveryItemKind)
{
    ExpectRegistered<CSpyItem>({"Item", "Container", "Door", "ZoomRoom"});
}

TEST(SceneRegistries, TheRoomsBuiltSoFar)
{
    ExpectRegistered<CRoomBase>({"RoomBase", "EvidenceBox"});
    // A second registration is refused and keeps the first creator.
    const auto first = aObjFactory<CRoomBase>::Registry().at("RoomBase");
    EXPECT_FALSE(aObjFactory<CRoomBase>::Register("RoomBase", nullptr));
    EXPECT_EQ(aObjFactory<CRoomBase>::Registry().at("RoomBase"), first);
}
