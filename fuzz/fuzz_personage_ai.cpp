// A personage's ".ai" script from arbitrary bytes: read as a room's file by LoadRoomAiData (the
// task-list, use-target and step parsers with it), the personage reset with its room tasks built,
// then every item it knows examined, clicked, picked and applied, which runs the item scripts over
// the personage and a second one. No numbered group may exceed 32,767 entries, every group's
// remaining count stays between 0 and its entries, and the personage's save must load back into a
// fresh personage to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_personage_ai writes them and exits.
#include "fuzz_seeds.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonageScript.h"
#include "fuzz_scratch.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kSeeds[][2] = {
    { "room_and_case",
        "[ROOM]\nFirstEnter = first\nEnterToRoom = again\nRoomTask = task\n"
        "MustPickItems = KNIFE, *LETTER, PHOTO[3]\nMustClickItems = A[1][2], PHOTO[0], PHOTO[2\n"
        "ISpyItemsCount = 3\nISpyDiffLevel = 9\nShuffleTasks = 1\nISpyTaskRender = 0\n"
        "[INVESTIGATION]\nInvTask = inv\nMustUseItems = KNIFE, *LETTER, B[2]\n"
        "MustApplyItems = PHOTO[-3], PHOTO[2000000000]\n" },
    { "items",
        "[KEY]\nAbout = about\nClickUse = EVIDENCE\nUseTo = Hall:DOOR, Attic:BOX\n"
        "ChangeItemInfoAtUse = @ALL:$KEY:About:KEY_2, About:CLS, #Attic:$ROOM:FirstEnter:x\n"
        "ChangeItemInfoAtPick = $DOOR_?:UseTo:Hall:SAFE, @Nobody:About:y, $X\n"
        "ChangeStateAtUse = @Bob:Open:1, Open\nCursorBigItem = Hall:BIG\nHideCursorInRoom = 1\n"
        "AddScoreOnPick = 5\nAddScoreOnApplyItem = -2\n"
        "[LEVER]\nUseTo = ONESELF\nChangeItemInfoAtUse = $ROOM:ISpyTaskRender:1, $KEY:UseTo:CLS\n"
        "[DOOR_1]\nUseTo = NONE, Hall:KEY\n" },
    { "odd", "key before any section\n[]\n[ROOM]\nMustPickItems = *, [, ], [1], *[2]\n"
             "MustPickItems = ,,, ,\n[ROOM]\nISpyItemsCount = -1\n;comment\n" },
};

struct Scripts {
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-personage-ai-" };
};

void CheckGroups(const FindItemsGroups& groups)
{
    for (const CFindItemsGroup& group : groups) {
        if (group.GetItems().size() > PersonageScript::kMaxNumberedItems
            || group.GetRemaining() < 0
            || static_cast<size_t>(group.GetRemaining()) > group.GetItems().size())
            std::abort();
    }
}

void CheckPersonage(const CPersonage& personage)
{
    CheckGroups(personage.GetInvestigationInfo().task);
    for (const auto& [room, info] : personage.GetRoomInfos()) {
        CheckGroups(info.taskTemplate);
        CheckGroups(info.iSpyTask);
        CheckGroups(info.roomTaskGroups);
        if (info.iSpyDiffLevel > 5)
            std::abort();
    }
}

std::vector<uint8_t> Save(CPersonage& personage)
{
    SaveLoadSystem system;
    aByteWriter out;
    personage.SaveSelf(system, out);
    return { out.data(), out.data() + out.size() };
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeTextSeeds(folder, kSeeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scripts scripts;
    const std::string input(reinterpret_cast<const char*>(data), size);
    scripts.scratch.write("Hero.ai", input);

    CPersonage hero("Hero");
    CPersonage bob("Bob");
    if (!hero.LoadRoomAiData(scripts.scratch.path("") + "/", "Hall"))
        std::abort();
    CheckPersonage(hero);
    hero.Reset(true);
    hero.EnterToRoom("Hall");
    hero.GetEnterRoomPhrase();
    hero.GetRoomTask();

    std::vector<SItemFullId> ids;
    for (const auto& record : hero.GetItemInfos())
        ids.push_back(record.Id());
    for (const SItemFullId& id : ids) {
        hero.SetFocusedItem(id.item);
        hero.IsItemUseful(id);
        hero.GetThinkAboutItem(id);
        hero.GetSayAtBadClickUseItem(id);
        hero.OnClickAtFocusedItem(id);
        hero.OnPickFocusedItem();
        hero.OnApplyItemToFocusedItem(id.item);
        hero.CanUseItemTo(id.item, SItemFullId("Hall:DOOR"));
        hero.ShowInvTask(id.item, true, true);
        hero.CompleteInvTask(id.item);
    }
    hero.IsRoomTaskDone("Hall");
    hero.IsISpyTaskDone("Hall");
    CheckPersonage(hero);

    const std::vector<uint8_t> saved = Save(hero);
    CPersonage copy("Hero");
    SaveLoadSystem system;
    aByteReader in(saved.data(), saved.size());
    copy.LoadSelf(system, in);
    if (in.failed() || in.remaining() != 0 || Save(copy) != saved)
        std::abort();
    hero.Reset(false);
    CheckPersonage(hero);
    return 0;
}
