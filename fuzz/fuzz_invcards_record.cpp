// The cards board's record (the room's record and its three flag bytes) from arbitrary bytes,
// loaded into a board with two pages, one card collected and its page open.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_invcards_record writes genuine records of the board
// (and damaged ones) and exits.
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_global_room.h"

#include <cstdlib>
#include <string>

namespace {

using Fixture = vexo_fuzz::GlobalRoomFixture<CInvCards>;

using vexo_fuzz::RectObject;

Fixture& fixture()
{
    static Fixture made("InvCards",
        RectObject("ico_a", 0) + RectObject("ico_b", 30) + RectObject("opened", 60)
            + RectObject("open", 90),
        "[ICO_Alpha]\nObject=ico_a\nGroup=P1\nVisible=0\n"
        "[ICO_Beta]\nObject=ico_b\nGroup=P1\nVisible=0\n"
        "[P1_OPENED]\nObject=opened\nGroup=P1\nUserData=x\nVisible=0\n"
        "[OpenP1]\nObject=open\nUserData=P1\n",
        "[ICO_Alpha]\nIsQuestItem=Inventory\n[ICO_Beta]\nIsQuestItem=Inventory\n"
        "[P1_OPENED]\nIsQuestItem=No\n[OpenP1]\nIsQuestItem=No\n",
        [](CInvCards& board) {
            board.ShowCard("P1", true);
            if (!board.OpenNewCard("Alpha", "Case"))
                std::abort();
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
