// The travel map's record (the room's own) from arbitrary bytes, loaded into a map with two
// locations, one open to the personage, and two backgrounds.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_globalmap_record writes genuine records of the map
// (and damaged ones) and exits.
#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_global_room.h"

#include <cstdlib>
#include <string>

namespace {

using Fixture = vexo_fuzz::GlobalRoomFixture<CGlobalMap>;

using vexo_fuzz::RectObject;

Fixture& fixture()
{
    static Fixture made("GlobalMap",
        RectObject("bg", 0) + RectObject("bg_map", 30) + RectObject("to_map", 60)
            + RectObject("to_hall", 90),
        "[Bg]\nObject=bg\nUserData=BACKGROUND\nGroup=GLOBAL\n"
        "[BgMap]\nObject=bg_map\nUserData=BACKGROUND\nGroup=MAP\n"
        "[ToMap]\nObject=to_map\nClass=Door\nUseRoom=GlobalMap\nGroup=MAP\n"
        "[ToHall]\nObject=to_hall\nClass=Door\nUseRoom=Hall\n",
        "", [](CGlobalMap& map) {
            CPersonage* ann = map.GetPersonagesManager()->GetCurrentPersonage();
            CSpyItem* door = map.FindLocation("GlobalMap");
            if (!ann || !door)
                std::abort();
            ann->ChangeItemInfo(door->GetId(), "UseTo", "ONESELF");
            map.UpdatePersonageInfo();
            map.GetPropertys().m_puzzleRunning = true;
        });
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initializeGlobalRoom(&fixture);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fixture().run(data, size);
}
