// A case's "_investigation.ini" and "_rooms.list" from arbitrary bytes (split at the first zero
// byte), through the investigation as the play controller drives it: Load, the time-sliced load,
// Link, Start, Entry, a few frames, Unload. The game folders hold a location "Hall", a close-up
// "Lens" and a personage script for "Veska"; the GUI holds the game panel's window. Whatever the
// files say, each step ends in one of its own states, a case that enters is in a play state, and
// after Unload nothing of the case is left (no rooms, no personages, no strip on the panel).
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_investigation_load writes them and exits.
#include "App/GameIni.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyNames.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_resmanager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const kPersonages = "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n";

// Each text is the ini, a zero byte and the rooms list. The zero is added as a std::string of one
// character because a literal holding it would be cut there when converted.
const std::string kSeeds[][2] = {
    { "plain",
        std::string("[Main]\nStartRoom = Hall\nMusic = theme\n") + kPersonages
            + std::string(1, '\0') + "Hall\nLens\n" },
    { "intro",
        std::string("[Main]\nStartRoom = Lens\n") + kPersonages
            + "[Intro]\nFont = none\nTitleTime = 0\nNameTime = -3\nPauseTime = nan\n"
              "Sound = ../x\nTitleString = \nNameString = _INV_NAME\n"
            + std::string(1, '\0') + "Lens\nHall\n" },
    { "missing_start",
        std::string("[Main]\nStartRoom = Attic\nInvDocketsRoom = Hall\n") + kPersonages
            + std::string(1, '\0') + "Hall\n" },
    { "bad_names",
        "[Main]\nStartRoom = ../Hall\n[Personages]\nPersonagesList = ../Veska, Veska\n"
        "StartPersonages = Veska/\n"
            + std::string(1, '\0') + "../Hall\nHall/..\n" },
    { "no_personages",
        "[Main]\nStartRoom = Hall\nInternalLanguage = English\n" + std::string(1, '\0')
            + "Hall\n" },
};

const char* const kLayout = "window SeekplayInterface\n{\n AreaRect 0 0 1024 768\n"
                            " widget BlockWidget\n {\n  AreaRect 0 0 179 768\n }\n"
                            " widget InventoryArea\n {\n  AreaRect 100 700 172 50\n }\n}\n";

// Built once and shared by all inputs, so a run must end with the case unloaded. The scratch
// folder comes first among the members and is destroyed last, after everything that reads from it.
struct Game {
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-investigation-load-" };
    vexo_fuzz::NullGraphics graphics { 1024, 768 };
    std::unique_ptr<aFileServer> files;
    std::unique_ptr<CGameIni> gameIni = std::make_unique<CGameIni>();
    SGameSettings settings; // what the controller hands the case
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
    std::unique_ptr<CDialogsManager> dialogs;
    std::unique_ptr<CRoomsManager> rooms;
    std::unique_ptr<CPersonagesManager> personages;
    std::unique_ptr<CInvestigation> investigation;

    Game()
    {
        const std::string data = "GameData/_Locations/";
        const std::string language = "Language/_Locations/";
        // The width 845 is what the 179 wide BlockWidget of the layout leaves of the 1024 wide
        // window.
        write(data + "Rooms/Hall/room.ini", "[Room]\nClass = RoomBase\nRoomSize = 845 768\n");
        write(data + "Rooms/Hall/items.ini", "[Key]\nObject = key\nIsQuestItem = Inventory\n");
        write(data + "Rooms/Hall/Images/_images.list", "");
        write(language + "Rooms/Hall/objects.ini",
            "[key]\nClass = object\nX = 10\nY = 10\nWidth = 20\nHeight = 20\n");
        // The names tie the files together: the item Key shows the object key, and the script
        // Veska.ai refers to this text by key_about.
        write(language + "Rooms/Hall/room.txt", "key_about = \"A key\"\n");
        write(data + "CloseUps/Lens/room.ini", "[Room]\nClass = RoomBase\nRoomSize = 400 300\n");
        write(data + "CloseUps/Lens/items.ini", "");
        write(data + "CloseUps/Lens/Images/_images.list", "");
        write("GameData/_Investigations/Case/Hall/Veska.ai", "[Key]\nAbout = key_about\n");
        // The "intro" seed names this text in its NameString.
        write("Language/_Investigations/Case/investigation.txt", "_INV_NAME = \"Case\"\n");
        write("layout.agui", kLayout);

        // The assigns lead the gamedata and language names to the two folder trees written above,
        // so they must be set before anything is loaded through them.
        files = std::make_unique<aFileServer>(scratch.path(""));
        files->setAssign("gamedata", "home:GameData/");
        files->setAssign("language", "home:Language/");
        // Must exist before the GUI server, which is built on its image and sound managers.
        resources = std::make_unique<CResManager>();
        gui = std::make_unique<GUI::Server>(
            resources->GetImageManager(), resources->GetSoundManager());
        gui->Load(scratch.path("layout.agui"));
        gui->InitWidgets();
        dialogs = std::make_unique<CDialogsManager>();
        dialogs->InitAll();
        rooms = std::make_unique<CRoomsManager>();
        personages = std::make_unique<CPersonagesManager>();
        rooms->SetContext(personages.get(), dialogs.get());
        investigation = std::make_unique<CInvestigation>();
        // The case gets plain pointers, as it does for the settings below; Game keeps ownership
        // and must outlive the case's use of them.
        investigation->OneTimeInit(dialogs.get(), rooms.get(), personages.get());
        investigation->SetSettings(&settings);
    }
    // Takes things down in the reverse order of their making, so that each goes before the objects
    // it was given pointers to. The resource manager and the file server follow as ordinary
    // members, after the GUI that uses them.
    ~Game()
    {
        investigation.reset();
        personages.reset();
        rooms.reset();
        dialogs.reset();
        gui.reset();
    }

    void write(const std::string& name, const std::string& content) const
    {
        scratch.write(name, content);
    }

    // The limit on steps turns a load that never ends into an abort instead of a hang. The state
    // is asked before each step, so a case with nothing to load takes none, and once more after
    // the loop to tell a finished load from a spent limit.
    void finishLoading() const
    {
        resources->BeginLoading();
        for (int step = 0; step < 100000 && !resources->IsLoadingDone(); ++step)
            resources->LoadStep();
        if (!resources->IsLoadingDone())
            std::abort();
    }
};

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeTextSeeds(folder, kSeeds);
}

// Relies on the play states lying side by side in the enum: any value between kIntro and kPaused
// passes, including one added there later.
bool IsPlayState(int32_t state)
{
    return state >= CInvestigation::kIntro && state <= CInvestigation::kPaused;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game game;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Only the first zero byte splits; later ones stay in the rooms list. Without one, substr(0,
    // npos) makes the whole input the ini and the list is empty. Both files are written every
    // time, so nothing of the previous input remains.
    const size_t split = input.find('\0');
    game.write("GameData/_Investigations/Case/_investigation.ini", input.substr(0, split));
    game.write("GameData/_Investigations/Case/_rooms.list",
        split == std::string::npos ? std::string() : input.substr(split + 1));

    CInvestigation& investigation = *game.investigation;
    investigation.Load(SpyNames::kInvestigationsDataRoot, "Case");
    // Loading has no refusal of its own: even a nonsense ini must reach kLoaded, and a bad case is
    // turned down later, by Link or Entry.
    if (investigation.GetState() != CInvestigation::kLoaded)
        std::abort();
    game.finishLoading();
    if (investigation.Link()) {
        if (investigation.GetState() != CInvestigation::kLinked)
            std::abort();
        investigation.Start(false);
        if (investigation.GetState() != CInvestigation::kStarted)
            std::abort();
        const bool entered = investigation.Entry();
        // Entry may refuse, but its answer and the state must agree: true while still kStarted, or
        // false after leaving kStarted, is a failure.
        if (entered != (investigation.GetState() != CInvestigation::kStarted))
            std::abort();
        if (entered) {
            for (int frame = 0; frame < 3; ++frame)
                if (!IsPlayState(investigation.Update(0.04f)))
                    std::abort();
        }
    } else if (investigation.GetState() != CInvestigation::kLoaded) {
        // A refused Link is a fair outcome for arbitrary files, but it must leave the state at
        // kLoaded.
        std::abort();
    }

    // Reached on all paths, whether the case was refused by Link, refused by Entry or played, so
    // Unload has to clean up from each of these states.
    investigation.Unload();
    // kWired is the state the next input's Load starts from. The panel is checked as well because
    // it outlives the case and must not keep pointing at its strip.
    if (investigation.GetState() != CInvestigation::kWired
        || !game.personages->GetPersonages().empty()
        || game.dialogs->GetPanel().GetCurrentInventory() != nullptr)
        std::abort();
    if (!game.rooms->GetRooms().empty())
        std::abort();
    return 0;
}
