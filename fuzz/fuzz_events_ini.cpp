// An "_events.ini" from arbitrary bytes, read by an events manager of a small case (one personage
// played, a rooms manager without rooms, no dialogs), then every event asked whether it may fire
// and the manager asked for its events until none is due, each taken one set done. Every event
// must come from a registered class, named as its key; an event handed out must have been not
// done and may not come again; the manager's record must load back into a manager of the same
// file to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_events_ini writes them and exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyEvents.h"
#include "Seekplay/SpyEventsManager.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kSeeds[][2] = {
    { "conditions",
        "[EventBase]\nEventName = A\nLocation = Hall\nNotInCloseUp = 1\n"
        "AfterEvents = B, Unknown\nBeforeEvents = C\nWaitCloseMessage = 1\n"
        "ItemInInventory = Key\nPersonage = Bob\n"
        "[EventBase]\nEventName = B\nWinItemsList = !@Bob:Hall:TASK, @Bob:Hall:ISPY, "
        "@Bob:Hall:Key, Hall:Key, !Attic:Lamp, @, !, @Bob, @Nobody:X\n"
        "[EventBase]\nEventName = C\nVisibilityItems = !Hall:Key, Hall:Lamp\n"
        "[EventBase]\nEventName = B\nPersonage = Bob\n" },
    { "classes",
        "[AddISpyToTask]\nISpyCount = 3\n[AddScore]\nAddScore = -5\n"
        "[BackVisible]\nDisable = 1\nVisible = true\nNotInCloseUp = 1\n"
        "[ChangePersonageInfo]\nItem = Hall:Key\nTypeInfo = About\nNewInfo = x\n"
        "[ChangePersonages]\nQuitPersonages = Bob\nNewPersonages = Ann\n"
        "SendItemsList = Bob:Key>Ann, Bad, A>B:C, :>\nIsGoToMap = 0\n"
        "[ChangeVisibleTasks]\nShowInvTasks = a b\n[DelFromInventory]\n"
        "[EventForComics]\nComicsName = c\n[EventForItem]\nAddScore = 2\n"
        "[InvestigationClose]\nLocation = Hall\n[InvestigationWin]\nIsEndGame = 1\n"
        "[JumpToRoom]\nJumpRoomName = Hall\nCloseUpMode = 1\nBackDisable = 1\n"
        "[LocationFinish]\n[MagicStarsChanger]\nItems = Hall:Key\n[MapVisible]\nVisible = 1\n"
        "[NpcItemIdent]\nNPC_Image = n\n[PersonagesDialog]\nDialogWithPersonages = Bob\n"
        "[PersonagesPhoneDialog]\nRingtone = r\n[PlayFlash]\nFlashFile = f\n"
        "[PuzzleComplete]\n[SearchFinish]\nLocation = Hall\n"
        "[SetTaskCompleted]\nTaskItem = t\n[ShowIntro]\n[ShowMessage]\nTextId = t\n" },
    { "odd",
        "Stray = 1\n[]\n[Unknown]\nEventName = U\n[EventBase\n[ShowMessage]\n"
        "AddScore = 99999999999999999999\nWinItemsList = ,,, ,\n;comment\n#include x\n" },
};

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeTextSeeds(folder, kSeeds);
}

// The case's wiring without a screen: what OneTimeInit keeps, set directly.
class SmallCase : public CInvestigation {
public:
    SmallCase(CRoomsManager* rooms, CPersonagesManager* personages)
    {
        m_rooms = rooms;
        m_personages = personages;
        m_name = "Fuzz";
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vexo_fuzz::ScratchFolder scratch("vexo-fuzz-events-ini-");
    scratch.write("_events.ini", std::string(reinterpret_cast<const char*>(data), size));
    const std::string path = scratch.path("_events.ini");

    CRoomsManager rooms;
    CPersonagesManager personages;
    personages.AddPersonage("Bob");
    personages.SetCurrentPersonage("Bob");
    SmallCase investigation(&rooms, &personages);

    CSpyEventsManager events;
    events.SetInvestigation(&investigation);
    events.AddEvents(path);
    events.Reset("Fuzz");
    for (const auto& event : events.GetEvents()) {
        if (!event || !aObjFactory<CSpyEventBase>::IsRegistered(event->GetClassName())
            || event->GetManager() != &events)
            std::abort();
        event->CanFire();
    }
    events.Reset("Fuzz");
    for (size_t taken = 0; taken <= events.GetEvents().size(); ++taken) {
        CSpyEventBase* next = events.GetNextEvent();
        if (!next)
            break;
        if (next->IsDone() || events.GetCurrentEvent() != next)
            std::abort();
        next->SetDone();
        if (taken == events.GetEvents().size())
            std::abort();
    }

    const std::vector<uint8_t> saved = vexo_test::SavePayload(events);
    CSpyEventsManager copy;
    copy.SetInvestigation(&investigation);
    copy.AddEvents(path);
    copy.Reset("Fuzz");
    if (!vexo_test::LoadPayload(copy, saved) || vexo_test::SavePayload(copy) != saved)
        std::abort();
    return 0;
}
