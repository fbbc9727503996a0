// CInvestigation's lifecycle: wiring, loading a case's settings, rooms and texts, linking it once
// its resources are in, starting it fresh, entering it, leaving and unloading it.
#include "Seekplay/Investigation.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_graphserver.h"
#include "gui/a_guiserver.h"
#include "gui/a_window.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_ambient.h"
#include "sound/a_musicmanager.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"

#include <cmath>

namespace {

// Whether the file opens, on disk or inside a folder's archive.
bool CanOpenInvestigationFile(const std::string& path)
{
    const aFileServer* files = aFileServer::Get();
    return files ? files->exists(path, true) : file_canOpen(path);
}

int InvestigationScreenWidth()
{
    const aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    // A back buffer without a width yet counts like no graphics at all, and the default width is
    // used.
    return graph && graph->getBackBufferWidth() > 0 ? graph->getBackBufferWidth()
                                                    : SGameSettings::kDefaultWidth;
}

// A fade time read as the fade's speed. A time that is not above 0, or endless, would give a
// speed that never brings the fade to its end, so it counts as one second.
float FadeSpeed(const aOptionsFile& settings, const char* key)
{
    const std::string text = settings.GetStringDef("Intro", key, "1.0");
    float seconds = 1.f;
    try {
        seconds = std::stof(text);
    } catch (...) {
        // std::stof throws on text without a number or out of range; 0 sends such text through the
        // same check and log line as a bad number.
        seconds = 0.f;
    }
    // Written as a negated comparison so that NaN, for which every comparison is false, is caught
    // as well; the finite test catches infinity.
    if (!(seconds > 0.f) || !std::isfinite(seconds)) {
        a_log("CInvestigation::Load(). [Intro] %s '%s' is not above 0, 1.0 is used", key,
            text.c_str());
        seconds = 1.f;
    }
    // Two seconds give a speed of 0.5 per second, half a second gives 2.
    return 1.f / seconds;
}

// A pause that is no number would never be reached; it counts as the default.
float PauseTime(const aOptionsFile& settings)
{
    // A missing key is normal and silently gives 1 second; only a value that cannot be used is
    // logged. Unlike in FadeSpeed, zero and negative numbers are accepted here.
    if (!settings.HasKey("Intro", "PauseTime"))
        return 1.f;
    const std::string text = settings.GetString("Intro", "PauseTime");
    float seconds = 1.f;
    try {
        seconds = std::stof(text);
    } catch (...) {
        // NaN marks the failed read, since 0 would pass the check below as a valid pause.
        seconds = NAN;
    }
    if (!std::isfinite(seconds)) {
        a_log(
            "CInvestigation::Load(). [Intro] PauseTime '%s' is no time, 1.0 is used", text.c_str());
        seconds = 1.f;
    }
    return seconds;
}

aMusicManager* InvestigationMusic(CResManager* resources)
{
    return resources ? resources->GetMusicManager() : nullptr;
}

} // namespace

CInvestigation::CInvestigation() = default;

CInvestigation::~CInvestigation() = default;

// Runs once: a second call finds the state past kConstructed and changes nothing. Until it has
// run, Load only sets the names, and Link and Start refuse to work.
void CInvestigation::OneTimeInit(
    CDialogsManager* dialogs, CRoomsManager* rooms, CPersonagesManager* personages)
{
    if (m_state != kConstructed)
        return;
    m_dialogs = dialogs;
    m_rooms = rooms;
    m_personages = personages;
    m_resources = CResManager::getSingleton();
    m_events.SetInvestigation(this);
    m_tipEvents.Init(dialogs, this);
    // The room area sits against the right edge of the screen. With a screen 1024 wide and an area
    // 800 wide it would start at x 224.
    m_roomArea = aRect(static_cast<int16_t>(InvestigationScreenWidth() - kRoomAreaWidth), 0,
        static_cast<uint16_t>(kRoomAreaWidth), static_cast<uint16_t>(kRoomAreaHeight));
    m_frameWindow = std::make_shared<GUI::Window>("");
    m_state = kWired;
}

// First step of the case's life, followed by Link, Start and Entry. It reads the settings and
// texts and hands the rooms over to be loaded; whatever needs finished resources is left to Link.
void CInvestigation::Load(const std::string& baseFolder, const std::string& name)
{
    if (m_state == kConstructed) {
        // Not wired: only the names the rooms' paths are built from.
        m_name = name;
        m_folder = baseFolder + name + "/";
        return;
    }
    // Has to come before the name and folder change, because Unload uses the old ones to remove
    // the previous case's rooms and texts. With nothing loaded it returns at once.
    Unload();
    const aLoadPhase phase;

    m_name = name;
    a_log("Load investigation: %s", m_name.c_str());
    m_folder = baseFolder + name + "/";
    m_settings.Clear();
    m_settings.Load(m_folder + SpyNames::kInvestigationIni);

    m_startRoom = m_settings.GetStringDef("Main", "StartRoom", "");
    m_music = m_settings.GetStringDef("Main", "InvestigationMusic", "");

    // The rooms get the whole case, so its name, folder and settings must be in place by now.
    if (m_rooms)
        m_rooms->LoadInvestigation(*this);

    // True when the language built into the case is the one the game runs in. The texts then come
    // from the case's own folder instead of the language's.
    m_localTexts = m_settings.HasKey("Main", "InternalLanguage") && m_gameSettings
        && m_settings.GetString("Main", "InternalLanguage") == m_gameSettings->language;

    aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    if (texts && CanOpenInvestigationFile(SpyNames::kInvCommonTexts))
        texts->Load(SpyNames::kInvCommonTexts, m_name);
    // The path is kept in a member because Unload has to release the same file.
    m_textFile = m_localTexts
        ? m_folder + SpyNames::kInvestigationLocaleFolder + SpyNames::kInvestigationTexts
        : std::string(SpyNames::kInvestigationsLanguageRoot) + m_name + "/"
            + SpyNames::kInvestigationTexts;
    if (texts && CanOpenInvestigationFile(m_textFile))
        texts->Load(m_textFile, m_name);
    // A key the case's own texts lack (the game's messages, such as a failed save) is the
    // language's main text.
    if (texts)
        texts->SetMainFallback(m_name, true);

    // Starts from a blank intro, so that a case without an [Intro] section does not inherit the
    // previous one's.
    m_intro = Intro();
    if (m_settings.SelectSection("Intro")) {
        m_intro.present = true;
        m_intro.fontName = m_settings.GetStringDef("Intro", "Font", "sys_b");
        m_intro.titleKey = m_settings.GetStringDef("Intro", "TitleString", "_INV_TITLE");
        m_intro.titleSpeed = FadeSpeed(m_settings, "TitleTime");
        m_intro.nameKey = m_settings.GetStringDef("Intro", "NameString", "_INV_NAME");
        m_intro.nameSpeed = FadeSpeed(m_settings, "NameTime");
        m_intro.pauseTime = PauseTime(m_settings);
        m_intro.soundName = m_settings.GetStringDef("Intro", "Sound", "");
    }
    m_state = kLoaded;
}

// Second step, to be called again until the resources are in: while they load it returns false and
// the state stays kLoaded. The same false comes back when the panel or the personages are missing,
// so the log is what tells the cases apart.
bool CInvestigation::Link()
{
    if (m_state != kLoaded || !m_resources || !m_resources->IsLoadingDone())
        return false;
    // Without the panel nothing of the case can be seen or clicked.
    if (!HasPanelWindow()) {
        a_log("CInvestigation::Link(). Investigation '%s': no window 'SeekplayInterface' with "
              "'InventoryArea', the case cannot be played",
            m_name.c_str());
        return false;
    }

    GUI::Server* gui = GUI::Server::Get();
    m_frameStyle = gui ? gui->GetStyle("xhaus_style_gb") : nullptr;
    if (m_frameStyle && m_frameWindow) {
        m_frameWindow->BeginFillProperties();
        m_frameWindow->Set("NormalStyle", "xhaus_style_gb");
        m_frameWindow->EndFillProperties();
    }

    m_globalMap = FindRoom(SpyNames::kGlobalMap);
    m_evidenceBox = nullptr;
    if (m_settings.HasKey("Main", "InvDocketsRoom") && m_rooms) {
        CRoomBase* box = m_rooms->GetRoom(m_settings.GetString("Main", "InvDocketsRoom"));
        // The cast gives null for a missing room as well as for one of the wrong class; only the
        // wrong class is logged here.
        m_evidenceBox = dynamic_cast<CInvDockets*>(box);
        if (box && !m_evidenceBox)
            a_log("CInvestigation::Link(). Room '%s' is no evidence box", box->GetName().c_str());
    }
    m_cardsRoom = FindRoom(SpyNames::kInvCards);

    // m_dialogs is not null at this point, because HasPanelWindow above is true only with a dialog
    // set.
    if (!m_personages
        || !m_personages->CreatePersonages(m_settings, &m_dialogs->GetPanel(), m_rooms)) {
        a_log(
            "CInvestigation::Link(). Investigation '%s' has no personages to play", m_name.c_str());
        return false;
    }
    // The AI files are loaded after CreatePersonages, since it is the personages' manager that
    // takes them. The map has its own folder and is loaded apart from the other rooms.
    m_personages->LoadRoomAi(m_folder + SpyNames::kGlobalMapAiFolder, SpyNames::kGlobalMap);
    m_personages->LoadRoomsAi(m_folder, m_name);

    if (m_rooms)
        m_rooms->AfterLoadInitRooms(
            m_folder, m_evidenceBox, dynamic_cast<CInvCards*>(m_cardsRoom));

    const std::string events = m_folder + SpyNames::kEventsIni;
    if (CanOpenInvestigationFile(events))
        m_events.AddEvents(events);

    aSoundManager* sounds = m_resources->GetSoundManager();
    if (sounds) {
        m_soundDialogShow = sounds->GetSound("dialog_show");
        m_soundZoomIn = sounds->GetSound("closeup_zoomin");
        m_soundZoomOut = sounds->GetSound("closeup_zoomout");
        aAmbientSoundSystem::UnloadUnusedSounds(*sounds);
    }

    if (m_intro.present) {
        m_intro.font = gui ? gui->GetFont(m_intro.fontName) : nullptr;
        m_intro.sound = nullptr;
        if (!m_intro.soundName.empty() && sounds)
            m_intro.sound = sounds->GetSound(m_intro.soundName);
        // The default keys are looked up without a group, while a key chosen by the case is looked
        // up under the case's name, where Load put its texts.
        m_intro.titleText = m_resources->GetString(
            m_intro.titleKey, m_intro.titleKey == "_INV_TITLE" ? std::string() : m_name);
        m_intro.nameText = m_resources->GetString(
            m_intro.nameKey, m_intro.nameKey == "_INV_NAME" ? std::string() : m_name);
    }
    m_state = kLinked;
    return true;
}

// Puts a linked case into its opening condition, and can do so repeatedly without loading again.
// nextCase tells a move to the following case from a new or continued game: only in the latter are
// the one-shot tip flags cleared.
void CInvestigation::Start(bool nextCase)
{
    if (m_state < kLinked)
        return;
    m_currentRoom = nullptr;
    m_residentRoom = nullptr;
    m_residentHistory.clear();
    m_mapAllowed = true;
    m_fadeAlpha = 1.f;
    m_mapLocation.clear();
    m_backHistory.clear();
    m_reportedNoBack = false;

    DialogsHideAll();
    if (m_personages)
        m_personages->Reset(nextCase);
    if (m_rooms)
        m_rooms->ResetRooms(m_folder);
    if (auto* cards = dynamic_cast<CInvCards*>(m_cardsRoom))
        cards->ResetCards(nextCase, m_name);
    // A new or continued game counts the tips afresh (a continued one's save then restores them).
    if (m_dialogs)
        m_dialogs->GetTipManager().ResetCounters(!nextCase);
    if (!nextCase)
        m_tipEvents.ClearOneShotFlags();

    m_intro.pauseTimer = 0.f;
    m_intro.titleAlpha = 0.f;
    m_intro.nameAlpha = 0.f;
    m_intro.phase = 0;
    // The intro runs only if the case's settings have one; its progress is zeroed either way.
    m_intro.running = m_intro.present;

    if (m_rooms) {
        // Centres the rooms in the room area, all but the map. In an area 800 wide, a room of 600
        // is moved right by 100, and one of 805 moved left by 3, as -5 shifted by one is -3.
        for (const auto& [name, room] : m_rooms->GetRooms()) {
            if (!room || room->GetClassName() == SpyNames::kGlobalMap)
                continue;
            // Halved by a shift, so an odd margin rounds down even when the room is larger.
            const int16_t x = static_cast<int16_t>(
                m_roomArea.x + ((static_cast<int>(m_roomArea.width) - room->GetWidth()) >> 1));
            const int16_t y = static_cast<int16_t>(
                m_roomArea.y + ((static_cast<int>(m_roomArea.height) - room->GetHeight()) >> 1));
            const aRect rect(x, y, room->GetWidth(), room->GetHeight());
            room->SetPosition(aVector2 { static_cast<float>(x), static_cast<float>(y) }, &rect);
        }
    }
    m_events.Reset(m_name);
    m_currentEvent = nullptr;

    DialogsHideDialogs();
    if (m_dialogs)
        m_dialogs->GetPanel().SetBlockWidgetVisible(false);
    if (m_dialogs)
        m_dialogs->GetPanel().SetHintsCount(kStartHints);
    // Relies on the personages' Reset above having set up the active list; the first in it becomes
    // current.
    if (m_personages && !m_personages->GetActivePersonages().empty())
        SelectPersonage(m_personages->GetActivePersonages().front());

    const aApplication* app = aApplication::Get();
    aInputServer* input = app ? app->GetInputServer() : nullptr;
    if (input && !input->IsSystemCursorShown())
        input->ShowSystemCursor(true, false);

    // Set to -1 so that no state stored in an earlier run is returned to.
    m_returnState = -1;
    m_state = kStarted;
}

// Takes a started case into play: the start room if one is named, else the map. Returns false when
// the case was not started or no place to play could be opened.
bool CInvestigation::Entry()
{
    if (m_state != kStarted)
        return false;
    m_backHistory.clear();
    if (m_dialogs) {
        CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
        if (!panel.IsVisible())
            panel.Show();
        panel.SetCluesEnabled(m_cardsRoom != nullptr);
        panel.SetMapEnabled(m_mapAllowed && m_globalMap);
    }

    if (!m_startRoom.empty()) {
        CRoomBase* room = FindRoom(m_startRoom);
        if (room) {
            m_currentRoom = room;
            room->Enter(nullptr);
            auto* map = dynamic_cast<CGlobalMap*>(m_globalMap);
            // A start room that is not a location on the map leaves this empty. ELocationFinish
            // later uses it to tell the map which location to disable.
            m_mapLocation = map && map->IsLocation(m_startRoom) ? m_startRoom : std::string();
            UpdatePanelButtons();
            m_state = kPlayRoom;
        } else {
            a_log("CInvestigation::Entry(). Not find start room '%s'.", m_startRoom.c_str());
        }
    } else if (m_globalMap) {
        OpenGlobalMap();
    } else {
        a_log("CInvestigation::Entry(). Not exist map and not define start room!");
    }

    PlayCaseMusic();

    // An unchanged state means that neither a room nor the map was opened.
    if (m_state == kStarted)
        return false;
    // Events due at the very start are taken at once, one of them here; whether there was one does
    // not affect the result.
    ProcessNextEvent();
    return true;
}

// Leaves play but keeps the rooms, personages and texts, so that Start can begin the case again. A
// case that was never linked has nothing to leave.
void CInvestigation::Exit()
{
    if (m_state < kLinked)
        return;
    if (m_currentRoom)
        m_currentRoom->Leave();
    m_currentRoom = nullptr;
    if (aMusicManager* music = InvestigationMusic(m_resources)) {
        std::string group;
        // Music is stopped only while the case's own track is playing; a track that something else
        // has switched to goes on.
        if (!m_music.empty() && music->GetCurrentTrack(group) == m_music)
            music->Stop(true);
    }
    m_state = kLinked;
}

// Undoes Load and Link and returns to kWired, from where another case can be loaded. Exit goes
// first because the current room must be left while it still exists, and the name is cleared late
// because the texts are released by it.
void CInvestigation::Unload()
{
    if (m_state < kLoaded)
        return;
    Exit();
    if (m_rooms)
        m_rooms->RemoveRooms(m_folder);
    // The panel draws the personages' inventory and task groups, which go now.
    if (m_dialogs)
        m_dialogs->GetPanel().ForgetPersonages();
    if (m_personages)
        m_personages->Clear();
    if (m_dialogs) {
        m_dialogs->GetPanel().ClearTasks();
        // Its text and key are the case's, whose texts go below.
        m_dialogs->GetMessageDialog().Forget();
    }

    if (aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr) {
        // The same test as in Load, so a file that was skipped there is not released here.
        if (CanOpenInvestigationFile(SpyNames::kInvCommonTexts))
            texts->Unload(SpyNames::kInvCommonTexts, m_name);
        if (!m_textFile.empty() && CanOpenInvestigationFile(m_textFile))
            texts->Unload(m_textFile, m_name);
        texts->SetMainFallback(m_name, false);
    }
    m_events.Clear();
    m_currentEvent = nullptr;

    // These point at rooms and items of the case that has just been removed, so none may survive
    // into the next one.
    m_currentRoom = nullptr;
    m_globalMap = nullptr;
    m_evidenceBox = nullptr;
    m_cardsRoom = nullptr;
    m_pickedItem = nullptr;
    m_identifiedItem = nullptr;
    m_backHistory.clear();
    m_name.clear();
    m_music.clear();
    m_state = kWired;
}

// Volume is full when no setting is connected. Exit compares the playing track with the same
// m_music to decide whether to stop it.
void CInvestigation::PlayCaseMusic()
{
    if (aMusicManager* music = InvestigationMusic(m_resources))
        music->SwitchTrack(
            m_music, m_musicVolume ? *m_musicVolume : 1.f, true, true, std::string());
}

// Asks HasRoom first, so a name without a room is answered with null. Callers count on this for
// the optional rooms, such as the map and the cards.
CRoomBase* CInvestigation::FindRoom(const std::string& name) const
{
    return m_rooms && m_rooms->HasRoom(name) ? m_rooms->GetRoom(name) : nullptr;
}
