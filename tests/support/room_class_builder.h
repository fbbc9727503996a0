// One room of a registered class, built the way a case builds its rooms and driven alone, for the
// room tests and the room fuzz targets (no test framework here).
//
// The builder stands a headless game around the room: an application with a 1024 x 768 back
// buffer on the renderer without a device, an input server fed by a state the builder sets between
// frames, the resource manager, the interface of a game folder (its layouts, fonts, global
// pictures, sounds and texts: the game panel, the message dialog and every other dialog of the
// dialog set), the personages of the room's case with the current one chosen, and a case object
// for the room's events. The room itself comes through the rooms manager: AddRoom (class from
// room.ini, Init, Create), every queued load, AfterLoadInit, the personages reset, Reset, the room
// placed in the room area as a case places it, the current personage chosen and Enter.
//
// A room of the game folder is built by its name (BuildFromGame); a room written by the test is
// built from its files (Build): they go into a scratch folder that the game's virtual paths of
// that room are sent to, so the room is found exactly where the game would look for it.
//
// Every frame lasts 0.04 s; the random numbers start from seed 1 at each build.
#pragma once

#include "App/GameIni.h"
#include "App/GameShell.h"
#include "App/Main.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guievents.h"
#include "gui/a_guiserver.h"
#include "kernel/a_application.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_stringlist.h"
#include "platform/input.h"
#include "platform/render.h"
#include "sound/a_sound.h"
#include "sound/a_soundmanager.h"
#include "util/a_random.h"

#include "../game/Seekplay/item_point.h"
#include "../vexo/gfx/frame_harness.h"
#include "../vexo/gfx/image_fixtures.h"
#include "../vexo/sound/mgr_fixtures.h"
#include "entity_payload.h"
#include "test_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vexo_test {

// A room's own files as text. Pictures are made as plain images of the given sizes and listed in
// the room's "_images.list"; every file named by the sound list is made as a short sound.
struct RoomFiles {
    std::string roomIni; // data folder; the builder writes [Room] Class when it has no Class
    std::string itemsIni; // data folder
    std::string itemsExtIni; // the case's folder for the room
    std::string roomExtIni; // the case's folder for the room
    std::string objectsIni; // text folder
    std::string layoutsList; // text folder
    std::string roomTexts; // text folder "room.txt"
    std::string itemTexts; // text folder "items.txt"
    std::string soundsList; // data folder "Sounds/_sounds.list"
    std::string personageAi; // the case's folder for the room: Veska's script there
    std::vector<std::pair<std::string, std::pair<int, int>>> pictures; // name, width, height
    // Compound animations, data folder "AdvAnims/" and listed there: name, the animation's ini.
    std::vector<std::pair<std::string, std::string>> advAnims;
};

namespace room_class {

inline const std::vector<std::string>& KindFolders()
{
    static const std::vector<std::string> kinds(
        CRoomsManager::kKindFolders.begin(), CRoomsManager::kKindFolders.end());
    return kinds;
}

// The sub-folders of a real folder, by name.
inline std::vector<std::string> SubFolders(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The lines of a real text file, without line ends; empty lines dropped.
inline std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// [Room] Class of a real room.ini, "" when there is none.
inline std::string ClassOf(const std::filesystem::path& roomIni)
{
    std::ifstream in(roomIni, std::ios::binary);
    std::string line;
    bool inRoom = false;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inRoom = line == "[Room]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inRoom || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        key.erase(key.find_last_not_of(' ') + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (key == "Class")
            return value;
    }
    return std::string();
}

} // namespace room_class

// The first room of the game folder whose room.ini names the class: kind folders in the rooms
// manager's order, rooms by name. "" when no room has it.
inline std::string FindDemoRoomOfClass(const std::string& gameRoot, const std::string& key)
{
    const std::filesystem::path locations = std::filesystem::path(gameRoot) / "GameData/_Locations";
    for (const std::string& kind : room_class::KindFolders())
        for (const std::string& room : room_class::SubFolders(locations / kind))
            if (room_class::ClassOf(locations / kind / room / "room.ini") == key)
                return room;
    return std::string();
}

class RoomClassBuilder {
public:
    // Every queued load, then the queues emptied, as the game empties them before it queues a
    // case: a load starts over from the first task queued, and the next would walk (and the
    // queues keep) every room built before.
    void LoadQueued()
    {
        m_resources->BeginLoading();
        for (int step = 0; step < 100000 && !m_resources->IsLoadingDone(); ++step)
            m_resources->LoadStep();
        m_resources->ClearTasks();
    }

    static constexpr float kStep = 0.04f;
    static constexpr int32_t kSaveKind = 255;
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    // The case folder that rooms built from their files belong to.
    static constexpr const char* kScratchCase = "RoomClassFixture";

    // The game folder whose interface stands around the room and whose rooms BuildFromGame
    // builds; "" is the demo's. The renderer is the null one unless a factory is given (one that
    // counts what the room uploads, say).
    explicit RoomClassBuilder(
        const std::string& gameRoot = "", aGraphServer::RendererFactory renderer = {})
        : m_root(gameRoot.empty() ? std::string(VEXO_DEMO_DIR) : gameRoot)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!renderer)
            renderer = [](platform::Window&, int w, int h) {
                return platform::Renderer::createNull(w, h);
            };
        m_app = std::make_unique<aApplication>();
        m_graph = std::make_unique<aGraphServer>(kWidth, kHeight, false, true, "room", 0, false,
            false, std::move(renderer));
        m_input = new aInputServer(); // the application owns it
        m_input->SetDevices(std::make_unique<LiveDevices>(m_now));
        m_source = std::make_unique<CInputServerSource>(m_input);
        m_files = std::make_unique<aFileServer>(m_root);
        {
            // The installation's switches, as the front end hands them to the game.
            CGameIni ini;
            ini.Load("home:Game.ini");
            m_settings = GameSettingsOf(ini);
        }
        cMain::SetGameAssigns(*m_files, m_settings.language);

        m_resources = std::make_unique<CResManager>();
        m_resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
        aImageManager* images = m_resources->GetImageManager();
        images->AddListToTask("images:_images.list", "", "");
        images->AddListToTask("images:Particles/_images.list", "Particles", "");
        images->AddListToTask("images:GamePanel/_images.list", "GamePanel", "");
        images->AddListToTask("language:Images/GamePanel/_images.list", "GamePanel", "");
        images->AddListToTask("images:Menu/_images.list", "Menu", "");
        m_resources->GetParticleManager()->AddListToTask("particles:_particles.list", "", "");
        m_resources->GetSoundManager()->AddListToTask("sounds:_sounds.list", "", "~SFX~");
        LoadQueued();
        m_gui = std::make_unique<GUI::Server>(images, m_resources->GetSoundManager());
        // As the game has it: the loading screen's layout, loaded before the others, brings the
        // fonts it names ("kokila26"); its pictures are not needed here.
        m_gui->Load("gui:LoadingScreen.agui");
        m_gui->Load("gui:index.agui");
        m_gui->InitWidgets();
        m_dialogs = std::make_unique<CDialogsManager>();
        m_dialogs->InitAll();
        m_globalSounds = ListedSounds("sounds:_sounds.list");
    }

    // The room first (it points at everything else), then what it stands on, in reverse.
    ~RoomClassBuilder()
    {
        DropRoom();
        m_dialogs.reset();
        m_gui.reset();
        m_resources.reset();
        m_files.reset();
        m_app->DeleteInputServer();
        m_graph.reset();
        m_app.reset();
    }
    RoomClassBuilder(const RoomClassBuilder&) = delete;
    RoomClassBuilder& operator=(const RoomClassBuilder&) = delete;

    // A room of the class named `name`, from its files; null (logged by the rooms manager) when
    // the game would not make it. Replaces the room built before.
    CRoomBase* Build(const std::string& key, const std::string& name, const RoomFiles& files)
    {
        DropRoom();
        const std::string data = m_scratch.path() + "data/" + name + "/";
        const std::string text = m_scratch.path() + "text/" + name + "/";
        const std::string ext = m_scratch.path() + "case/" + name + "/";
        for (const std::string& folder : { data, text, ext })
            std::filesystem::remove_all(folder);
        if (room_class::ClassOf(WriteReal(data + "room.ini", files.roomIni)).empty()) {
            std::string roomIni = files.roomIni;
            const size_t room = roomIni.find("[Room]\n");
            if (room == std::string::npos)
                roomIni.insert(0, "[Room]\nClass=" + key + "\n");
            else
                roomIni.insert(room + 7, "Class=" + key + "\n");
            WriteReal(data + "room.ini", roomIni);
        }
        WriteReal(data + "items.ini", files.itemsIni);
        std::string list;
        for (const auto& [picture, size] : files.pictures) {
            WriteReal(data + "Images/" + picture + ".png",
                makeSolidPng(uint32_t(size.first), uint32_t(size.second), 0xFF808080u));
            list += picture + ".png 8888 8888\n";
        }
        WriteReal(data + "Images/_images.list", list);
        std::string anims;
        for (const auto& [anim, ini] : files.advAnims) {
            WriteReal(data + "AdvAnims/" + anim + ".ini", ini);
            anims += anim + "\n";
        }
        if (!anims.empty())
            WriteReal(data + "AdvAnims/_animations.list", anims);
        if (!files.soundsList.empty()) {
            WriteReal(data + "Sounds/_sounds.list", files.soundsList);
            for (const std::string& line : room_class::Lines(data + "Sounds/_sounds.list"))
                WriteReal(data + "Sounds/" + line.substr(0, line.find(' ')), makeWav(2205));
        }
        WriteReal(text + "objects.ini", files.objectsIni);
        WriteReal(text + "layouts.list", files.layoutsList);
        if (!files.roomTexts.empty())
            WriteReal(text + "room.txt", files.roomTexts);
        if (!files.itemTexts.empty())
            WriteReal(text + "items.txt", files.itemTexts);
        WriteReal(ext + "items_ext.ini", files.itemsExtIni);
        if (!files.roomExtIni.empty())
            WriteReal(ext + "room_ext.ini", files.roomExtIni);
        if (!files.personageAi.empty())
            WriteReal(ext + "Veska.ai", files.personageAi);
        // The game looks for a room in its kind folders: this one is where a location would be.
        m_files->redirectFolder("gamedata:_Locations/Rooms/" + name + "/", data);
        m_files->redirectFolder("language:_Locations/Rooms/" + name + "/", text);
        m_files->redirectFolder(
            std::string("gamedata:_Investigations/") + kScratchCase + "/" + name + "/", ext);
        Place place;
        place.roomFolder
            = std::string("gamedata:_Investigations/") + kScratchCase + "/" + name + "/";
        return Make(name, place, "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n");
    }

    // A room of the game folder by its name, with its case's personages and the case's files for
    // the room. roomIni, when given, stands in for the room's own room.ini.
    CRoomBase* BuildFromGame(const std::string& roomName, const std::string* roomIni = nullptr)
    {
        DropRoom();
        const std::string kind = KindOf(roomName);
        // A file path redirected as a folder sends exactly that file elsewhere: to the given
        // text, or back to the game's own file after an earlier build sent it away. The file
        // server looks through every redirection for every path, so none is made without need.
        const std::string own = "gamedata:_Locations/" + kind + roomName + "/room.ini";
        if (roomIni) {
            m_files->redirectFolder(
                own, WriteReal(m_scratch.path() + "ini/" + roomName + ".ini", *roomIni));
            m_iniSent.insert(own);
        } else if (m_iniSent.count(own)) {
            m_files->redirectFolder(
                own, m_root + "/GameData/_Locations/" + kind + roomName + "/room.ini");
        }
        Place place = CaseOf(roomName, kind);
        std::string settings = "[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n";
        if (!place.caseName.empty()) {
            const std::string file
                = m_root + "/GameData/_Investigations/" + place.caseName + "/_investigation.ini";
            const std::string text = readFile(file);
            if (text.find("PersonagesList") != std::string::npos)
                settings = text;
        }
        return Make(roomName, place, settings);
    }

    // Another room of the game folder beside the one built (a room the built one takes items
    // from), made, loaded and reset as a case makes its rooms; it goes with the next build.
    CRoomBase* AddGameRoom(const std::string& roomName)
    {
        if (!m_rooms)
            return nullptr;
        const Place place = CaseOf(roomName, KindOf(roomName));
        if (!m_rooms->AddRoom(roomName, place.roomFolder, m_investigation.get()))
            return nullptr;
        LoadQueued();
        m_personages->LoadRoomAi(place.roomFolder, roomName);
        m_rooms->AfterLoadInitRoom(roomName, nullptr, nullptr);
        CRoomBase* room = m_rooms->GetRoom(roomName);
        if (room)
            room->Reset();
        return room;
    }

    // ---- Frames and input.

    // Frames with the input as it stands: the input server reads it, the dialog set dispatches
    // it to the interface, the room runs and is drawn.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_input->Update();
            m_dialogs->Update(kStep);
            if (m_room) {
                m_room->Update(kStep, false);
                if (m_graph->beginScene()) {
                    m_room->Render();
                    m_graph->endScene();
                }
            }
            Observe();
        }
    }
    void MoveTo(int x, int y)
    {
        m_now.x = x;
        m_now.y = y;
        Frame();
    }
    // The mouse there, the left button pressed and let go: a frame each.
    void Click(int x, int y, int button = 0)
    {
        MoveTo(x, y);
        m_now.buttons = uint8_t(1u << button);
        Frame();
        m_now.buttons = 0;
        Frame();
    }
    // A click where the item takes the mouse, nearest its centre; false when the room has no
    // such item, it is hidden or it takes the mouse nowhere.
    bool ClickItem(const std::string& item)
    {
        int x = 0;
        int y = 0;
        if (!PointOnShownItem(item, x, y))
            return false;
        Click(x, y);
        return true;
    }
    // The mouse there and the left button pressed, held until SetButtons; false as for
    // ClickItem.
    bool PressItem(const std::string& item)
    {
        int x = 0;
        int y = 0;
        if (!PointOnShownItem(item, x, y))
            return false;
        MoveTo(x, y);
        m_now.buttons = 1;
        Frame();
        return true;
    }
    // Pressed at the first point, moved with the button held, let go at the second.
    void Drag(int x0, int y0, int x1, int y1)
    {
        MoveTo(x0, y0);
        m_now.buttons = 1;
        Frame();
        constexpr int kSteps = 4;
        for (int step = 1; step <= kSteps; ++step) {
            m_now.x = x0 + (x1 - x0) * step / kSteps;
            m_now.y = y0 + (y1 - y0) * step / kSteps;
            Frame();
        }
        m_now.buttons = 0;
        Frame();
    }
    // The key (input server numbering) pressed for a frame, then let go for one.
    void Key(int key) { Chord({ key }); }
    // The keys held together for a frame, then let go.
    void Chord(const std::vector<int>& keys)
    {
        m_now.keys.clear();
        for (int key : keys)
            m_now.keys.push_back(uint8_t(key));
        Frame();
        m_now.keys.clear();
        Frame();
    }
    // Each character as the key that gives it on the US layout (with Shift when it needs it);
    // characters no key gives are passed over.
    void Type(const std::string& text)
    {
        for (char c : text) {
            for (int shift : { 0, int(GUI::kModShift) }) {
                const int key = KeyOf(c, shift);
                if (key == 0)
                    continue;
                if (shift)
                    Chord({ kLeftShift, key });
                else
                    Key(key);
                break;
            }
        }
    }
    // Held until the state is changed again.
    void SetButtons(uint8_t buttons) { m_now.buttons = buttons; }
    void SetKeys(const std::vector<uint8_t>& keys) { m_now.keys = keys; }

    // ---- What the room did.

    CRoomBase& Room() { return *m_room; }
    bool HasRoom() const { return m_room != nullptr; }
    // The room's item, or null (quietly).
    CSpyItem* Item(const std::string& name)
    {
        if (!m_room || !m_room->GetItemManager().HasItem(name))
            return nullptr;
        return m_room->GetItemManager().GetItem(name);
    }
    // The room's and the global sounds that started, in the order they started (once per start).
    std::vector<std::string> SoundsPlayed() const { return m_soundsPlayed; }
    // The text keys the room had the message dialog show, in order.
    std::vector<std::string> MessagesShown() const { return m_messages; }
    void ForgetObserved()
    {
        m_soundsPlayed.clear();
        m_messages.clear();
    }

    // The room's own record as it saves it now.
    std::vector<uint8_t> Save() { return SavePayload(*m_room); }
    // The record loaded into the room through the save container, as a continued game loads it;
    // false when the room refused it.
    bool Load(const std::vector<uint8_t>& record)
    {
        return LoadThroughSave(*m_room, record, kSaveKind);
    }

    // The room goes with everything that points at it, as a case unloads; the next build starts
    // from the interface alone.
    void Drop() { DropRoom(); }

    CRoomsManager& Rooms() { return *m_rooms; }
    CPersonagesManager& Personages() { return *m_personages; }
    CDialogsManager& Dialogs() { return *m_dialogs; }
    CInvestigation& Investigation() { return *m_investigation; }
    CResManager& Resources() { return *m_resources; }
    aInputServer& Input() { return *m_input; }
    const std::string& GameRoot() const { return m_root; }
    // The installation's switches the rooms are handed; a change holds from the next build on.
    SGameSettings& Settings() { return m_settings; }
    // The room's case ("" for none) and the case's folder for the room.
    const std::string& CaseName() const { return m_place.caseName; }
    const std::string& CaseRoomFolder() const { return m_place.roomFolder; }

private:
    static constexpr int kLeftShift = 0x2A;

    // Where the shown item takes the mouse, nearest its centre.
    bool PointOnShownItem(const std::string& item, int& x, int& y)
    {
        CSpyItem* found = Item(item);
        return found && found->IsVisible() && PointOnItem(*found, x, y);
    }

    // Where a room's case files are.
    struct Place {
        std::string caseName; // "" when no case lists the room
        std::string roomFolder; // the case's folder for the room (virtual)
    };

    std::string WriteReal(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    // The kind folder of a room of the game folder ("Rooms/" when it is in none).
    std::string KindOf(const std::string& room) const
    {
        for (const std::string& kind : room_class::KindFolders())
            if (std::filesystem::is_directory(m_root + "/GameData/_Locations/" + kind + room))
                return kind;
        return "Rooms/";
    }

    // The case a room of the game folder plays in: the cases of the chain first, then any other,
    // the first whose room list names it. The global rooms keep their case files beside their
    // data, as the play controller adds them, and take the first case's personages.
    Place CaseOf(const std::string& room, const std::string& kind) const
    {
        const std::filesystem::path cases
            = std::filesystem::path(m_root) / "GameData/_Investigations";
        std::vector<std::string> order = room_class::Lines(cases / "_investigations.list");
        for (const std::string& other : room_class::SubFolders(cases))
            if (std::find(order.begin(), order.end(), other) == order.end())
                order.push_back(other);
        Place place;
        if (kind == "Global/") {
            place.caseName = order.empty() ? std::string() : order.front();
            place.roomFolder = "gamedata:_Locations/Global/" + room + "/";
            return place;
        }
        for (const std::string& name : order) {
            const std::vector<std::string> rooms = room_class::Lines(cases / name / "_rooms.list");
            if (std::find(rooms.begin(), rooms.end(), room) != rooms.end()) {
                place.caseName = name;
                place.roomFolder = "gamedata:_Investigations/" + name + "/" + room + "/";
                return place;
            }
        }
        place.roomFolder
            = std::string("gamedata:_Investigations/") + kScratchCase + "/" + room + "/";
        return place;
    }

    // The game's path for one room (see the banner).
    CRoomBase* Make(const std::string& name, const Place& place, const std::string& settings)
    {
        a_srand(1);
        m_place = place;
        m_investigation = std::make_unique<CInvestigation>();
        m_investigation->Load("gamedata:_Investigations/",
            place.caseName.empty() ? std::string(kScratchCase) : place.caseName);
        m_rooms = std::make_unique<CRoomsManager>();
        m_personages = std::make_unique<CPersonagesManager>();
        m_rooms->SetContext(m_personages.get(), m_dialogs.get());
        m_rooms->SetInput(m_source.get());
        m_rooms->SetSettings(&m_settings);
        m_investigation->SetSettings(&m_settings);
        m_investigation->OneTimeInit(m_dialogs.get(), m_rooms.get(), m_personages.get());
        if (!m_rooms->AddRoom(name, place.roomFolder, m_investigation.get()))
            return nullptr;
        LoadQueued();
        CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
        aOptionsFile caseSettings;
        const std::string settingsFile = WriteReal(m_scratch.path() + "settings.ini", settings);
        caseSettings.Load(settingsFile);
        m_personages->CreatePersonages(caseSettings, &panel, m_rooms.get());
        if (!place.caseName.empty()) {
            const std::string caseFolder = "gamedata:_Investigations/" + place.caseName + "/";
            if (name == "GlobalMap")
                m_personages->LoadRoomAi(caseFolder + "GlobalMap.AI/", name);
            else
                m_personages->LoadRoomAi(place.roomFolder, name);
            m_personages->LoadRoomAi(caseFolder, place.caseName);
        } else {
            m_personages->LoadRoomAi(place.roomFolder, name);
        }
        m_rooms->AfterLoadInitRoom(name, nullptr, nullptr);
        m_room = m_rooms->GetRoom(name);
        if (!m_room || m_room->GetState() != CRoomBase::kLoaded) {
            DropRoom();
            return nullptr;
        }
        m_personages->Reset(false);
        m_room->Reset();
        if (m_room->GetClassName() == "GlobalMap") {
            m_room->SetPosition(
                aVector2(float(kWidth - CInvestigation::kRoomAreaWidth), 0.f), nullptr);
        } else {
            // Centred in the room area, an odd margin rounded down, as a case starts.
            const int areaX = kWidth - CInvestigation::kRoomAreaWidth;
            const int16_t x
                = int16_t(areaX + ((CInvestigation::kRoomAreaWidth - m_room->GetWidth()) >> 1));
            const int16_t y = int16_t((kHeight - m_room->GetHeight()) >> 1);
            const aRect rect(x, y, m_room->GetWidth(), m_room->GetHeight());
            m_room->SetPosition(aVector2(float(x), float(y)), &rect);
        }
        panel.Show();
        panel.SetBlockWidgetVisible(false);
        if (!m_personages->GetActivePersonages().empty())
            m_personages->SetCurrentPersonage(m_personages->GetActivePersonages().front());
        WatchSounds(name);
        m_room->Enter(nullptr);
        Observe();
        return m_room;
    }

    // The room and what points at it go, in the order a case unloads.
    void DropRoom()
    {
        m_room = nullptr;
        // The panel draws the personages' inventories and tasks, which go now.
        m_dialogs->GetPanel().ForgetPersonages();
        m_dialogs->GetPanel().ClearTasks();
        if (m_personages)
            m_personages->Clear();
        m_rooms.reset();
        m_personages.reset();
        m_investigation.reset();
        m_watched.clear();
        ForgetObserved();
    }

    // The names of the sounds of a sound list (file names without their extension).
    static std::vector<std::string> ListedSounds(const std::string& list)
    {
        std::vector<std::string> names;
        if (!file_canOpen(list))
            return names;
        const aStringList lines(list);
        for (std::string line : lines.GetLines()) {
            line = line.substr(0, line.find(' '));
            const size_t dot = line.rfind('.');
            if (dot != std::string::npos && dot > 0)
                names.push_back(line.substr(0, dot));
        }
        return names;
    }

    void WatchSounds(const std::string& room)
    {
        aSoundManager* sounds = m_resources->GetSoundManager();
        const std::string list = m_room->GetPaths().soundList;
        for (const std::string& sound : ListedSounds(list))
            if (sounds->Exists(sound, room))
                m_watched.push_back({ sound, sounds->GetSound(sound, room), false, 0, {} });
        for (const std::string& sound : m_globalSounds)
            if (sounds->Exists(sound))
                m_watched.push_back({ sound, sounds->GetSound(sound), false, 0, {} });
        for (Watched& watched : m_watched) {
            watched.playing = watched.sound->IsPlaying();
            watched.channel = watched.sound->GetChannel();
        }
        m_lastMessage = m_dialogs->GetMessage().count;
    }

    // Sounds that began playing (or began again) and messages asked for since the last frame.
    // A sound started again while it still plays gets a new channel; its position alone may not
    // have moved yet, since sounds play in real time and a fast build runs many frames at once.
    void Observe()
    {
        for (Watched& watched : m_watched) {
            const bool playing = watched.sound->IsPlaying();
            const uint32_t position = playing ? watched.sound->GetPosition() : 0;
            const platform::audio::Channel channel = watched.sound->GetChannel();
            // Every play is given a channel of its own, so a new channel is a start even when a
            // short sound ended before this frame looked; a sound seen again from an earlier
            // place is a loop or a restart on the same channel.
            const bool newChannel = channel.slot != 0 && channel != watched.channel;
            if (newChannel || (playing && (!watched.playing || position < watched.position)))
                m_soundsPlayed.push_back(watched.name);
            watched.playing = playing;
            watched.position = position;
            watched.channel = channel;
        }
        const CDialogsManager::Message& message = m_dialogs->GetMessage();
        if (message.count != m_lastMessage) {
            m_lastMessage = message.count;
            m_messages.push_back(message.key);
        }
    }

    // Which key gives the character with the modifiers; 0 for none.
    static int KeyOf(char c, int modifiers)
    {
        for (int key = 1; key < 0x100; ++key)
            if (GUI::Server::ScanCodeToChar(key, modifiers) == c)
                return key;
        return 0;
    }

    struct Watched {
        std::string name;
        aSound* sound = nullptr;
        bool playing = false;
        uint32_t position = 0;
        platform::audio::Channel channel;
    };

    std::string m_root;
    TempDir m_scratch;
    InputState m_now;
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_graph;
    aInputServer* m_input = nullptr;
    std::unique_ptr<CInputServerSource> m_source;
    SGameSettings m_settings;
    std::unique_ptr<aFileServer> m_files;
    std::unique_ptr<CResManager> m_resources;
    std::unique_ptr<GUI::Server> m_gui;
    std::unique_ptr<CDialogsManager> m_dialogs;
    std::unique_ptr<CInvestigation> m_investigation;
    std::unique_ptr<CRoomsManager> m_rooms;
    std::unique_ptr<CPersonagesManager> m_personages;
    CRoomBase* m_room = nullptr;
    Place m_place;
    std::vector<std::string> m_globalSounds;
    // The room.ini paths a build has sent to a text of its own.
    std::set<std::string> m_iniSent;
    std::vector<Watched> m_watched;
    std::vector<std::string> m_soundsPlayed;
    std::vector<std::string> m_messages;
    unsigned m_lastMessage = 0;
};

} // namespace vexo_test
