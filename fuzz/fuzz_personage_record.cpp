// A personage's save payload from arbitrary bytes, loaded over a personage fresh from its
// scripts (item records, a room task, an investigation task). A refused payload must leave the
// personage saving exactly what it saved before; an accepted one must save bytes that load back
// into a fresh personage to the same bytes, with every group's remaining count between 0 and its
// entries still to find. The personage then plays a little (entry, phrases, picks, scripts).
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_personage_record writes genuine payloads (and
// damaged ones) and exits.
#include "fuzz_seeds.h"
#include "Seekplay/Personage.h"
#include "fuzz_scratch.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"
#include "../tests/support/entity_payload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kScript =
    "[ROOM]\nFirstEnter = first\nEnterToRoom = again\nMustPickItems = CLUE[2], KEY\n"
    "[INVESTIGATION]\nMustPickItems = KEY, *NOTE, PHOTO[3]\nMustUseItems = LEVER\n"
    "[KEY]\nAbout = about\nUseTo = Hall:DOOR\nChangeItemInfoAtPick = $DOOR:About:open\n"
    "[LEVER]\nUseTo = ONESELF\nChangeItemInfoAtUse = $ROOM:RoomTask:done, $NEW:About:made\n"
    "[DOOR]\nBadUse = bad\n";

using vexo_test::LoadPayload;
using vexo_test::SavePayload;

void CheckGroups(const FindItemsGroups& groups)
{
    for (const CFindItemsGroup& group : groups) {
        size_t notFound = 0;
        for (const CFindItem& item : group.GetItems())
            notFound += item.IsFound() ? 0 : 1;
        if (group.GetRemaining() < 0 || static_cast<size_t>(group.GetRemaining()) > notFound)
            std::abort();
    }
}

void CheckPersonage(const CPersonage& personage)
{
    CheckGroups(personage.GetInvestigationInfo().task);
    for (const auto& [room, info] : personage.GetRoomInfos()) {
        CheckGroups(info.iSpyTask);
        CheckGroups(info.roomTaskGroups);
    }
}

struct World {
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-personage-record-" };

    World() { scratch.write("Hero.ai", kScript); }

    // A personage fresh from its scripts, as a case starts it.
    std::unique_ptr<CPersonage> MakeHero() const
    {
        auto hero = std::make_unique<CPersonage>("Hero");
        if (!hero->LoadRoomAiData(scratch.path("") + "/", "Hall"))
            std::abort();
        hero->Reset(true);
        return hero;
    }
};

// Genuine payloads of a personage that has played, and damaged copies of them.
std::vector<std::pair<std::string, Bytes>> MakeSeeds()
{
    World world;
    const std::unique_ptr<CPersonage> made = world.MakeHero();
    CPersonage& hero = *made;
    std::vector<std::pair<std::string, Bytes>> seeds { { "fresh", SavePayload(hero) } };
    hero.EnterToRoom("Hall");
    hero.SetFocusedItem("LEVER");
    hero.OnClickAtFocusedItem(SItemFullId("Hall", "LEVER"));
    hero.SetFocusedItem("KEY");
    hero.OnPickFocusedItem();
    hero.SetItemPicked(SItemFullId("Hall", "CLUE_2"));
    hero.ShowInvTask("NOTE", true, true);
    hero.ChangeRoomInfo("Attic", "ISpyTaskRender", "0");
    const Bytes played = SavePayload(hero);
    seeds.emplace_back("played", played);
    vexo_fuzz::addDamagedSeeds(seeds, played); // its last four bytes: the last group's entry count, or its tail
    return seeds;
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeSeedFiles(folder, MakeSeeds());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const std::unique_ptr<CPersonage> made = world.MakeHero();
    CPersonage& hero = *made;
    const Bytes input(data, data + size);
    const Bytes before = SavePayload(hero);

    if (!LoadPayload(hero, input)) {
        if (SavePayload(hero) != before)
            std::abort();
    } else {
        CheckPersonage(hero);
        const Bytes saved = SavePayload(hero);
        CPersonage copy("Hero");
        if (!LoadPayload(copy, saved) || SavePayload(copy) != saved)
            std::abort();
    }

    hero.EnterToRoom(hero.GetCurrentRoom().empty() ? "Hall" : hero.GetCurrentRoom());
    hero.GetEnterRoomPhrase();
    hero.SetFocusedItem("LEVER");
    hero.OnClickAtFocusedItem(SItemFullId(hero.GetCurrentRoom(), "LEVER"));
    hero.SetFocusedItem("KEY");
    hero.OnPickFocusedItem();
    hero.SetItemPicked(SItemFullId("Hall", "CLUE_1"));
    hero.SetItemUsed(SItemFullId("", "LEVER"));
    hero.IsRoomTaskDone("Hall");
    CheckPersonage(hero);
    return 0;
}
