#include "Seekplay/SpyMain.h"

#include "Seekplay/Dialogs/DialogBase.h"
#include "Seekplay/Dialogs/DialogConfirmSaveExit.h"
#include "Seekplay/Dialogs/DialogInGameMenu.h"
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

namespace {

constexpr int32_t kMenuResume = 3;
constexpr int32_t kMenuOptions = 4;
constexpr int32_t kMenuExit = 5;
constexpr int32_t kMenuHelp = 6;
constexpr int32_t kAnswerYes = 3;
constexpr int32_t kAnswerNo = 4;
constexpr int32_t kOptionsCancel = 3;
constexpr int32_t kOptionsApply = 4;

// What the case answers from its frame.
constexpr int32_t kCaseClosed = CInvestigation::kCaseClosed;
constexpr int32_t kCasePaused = CInvestigation::kPaused;

bool DirExists(const std::string& path)
{
    const aFileServer* files = aFileServer::Get();
    return files ? files->dirExists(path, true) : file_dirExists(path);
}

int MainScreenWidth()
{
    const aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    return graph && graph->getBackBufferWidth() > 0 ? graph->getBackBufferWidth()
                                                    : SGameSettings::kDefaultWidth;
}

// An entity's own record without its children: the personages manager between cases, whose
// personages belong to the finished case.
class OwnRecordOnly : public SaveLoadEntity {
public:
    explicit OwnRecordOnly(SaveLoadEntity& entity)
        : SaveLoadEntity(entity.GetSaveName())
        , m_entity(entity)
    {
    }
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override
    {
        m_entity.SaveSelf(system, out);
    }
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override
    {
        m_entity.LoadSelf(system, in);
    }

private:
    SaveLoadEntity& m_entity;
};

// What outlives a case, in the order a whole save holds it: the story tips' help flags, the tip
// counters, the panel (score, hints), the personages manager's search pools and both global rooms
// with their children.
template <typename Visit>
void ForEachLastingRecord(CInvestigation& investigation, CDialogsManager& dialogs,
    CPersonagesManager& personages, CRoomsManager& rooms, Visit&& visit)
{
    visit(static_cast<SaveLoadEntity&>(investigation.GetTipEvents()));
    visit(static_cast<SaveLoadEntity&>(dialogs.GetTipManager()));
    visit(static_cast<SaveLoadEntity&>(dialogs.GetPanel()));
    OwnRecordOnly manager(personages);
    visit(static_cast<SaveLoadEntity&>(manager));
    for (const char* name : { SpyNames::kGlobalMap, SpyNames::kInvCards })
        if (rooms.HasRoom(name))
            visit(static_cast<SaveLoadEntity&>(*rooms.GetRoom(name)));
}

} // namespace

CSpyMain::CSpyMain()
    : SaveLoadEntity("<SpyMain>")
{
}

CSpyMain::~CSpyMain()
{
    Unload();
}

void CSpyMain::SetSettings(const SGameSettings& settings)
{
    m_settings = settings;
    m_investigation.SetSettings(&*m_settings);
    m_rooms.SetSettings(&*m_settings);
}

void CSpyMain::OneTimeInit(CDialogBase* options, Host* host)
{
    if (m_flowState != kFlowConstructed)
        return;
    m_resources = CResManager::getSingleton();
    m_options = options;
    m_host = host;
    const aApplication* app = aApplication::Get();
    m_input = std::make_unique<CInputServerSource>(app ? app->GetInputServer() : nullptr);
    m_rooms.SetInput(m_input.get());
    m_rooms.SetContext(&m_personages, &m_dialogs);
    m_investigation.OneTimeInit(&m_dialogs, &m_rooms, &m_personages);
    m_investigation.SetMusicVolume(host ? host->GetMusicVolume() : nullptr);
    m_flowState = kFlowWired;
}

void CSpyMain::LoadGlobalData()
{
    if (m_flowState != kFlowWired)
        return;
    // No case is loaded yet, so the global rooms' own extension, room settings and events
    // ("items_ext.ini", "room_ext.ini", "_events.ini") are read beside their data. A case's
    // folder, empty here, would make both rooms read the same files from the program folder.
    if (DirExists(SpyNames::kGlobalMapDataFolder))
        m_rooms.AddRoom(
            SpyNames::kGlobalMap, SpyNames::kGlobalMapDataFolder, &m_investigation);
    if (DirExists(SpyNames::kInvCardsDataFolder))
        m_rooms.AddRoom(SpyNames::kInvCards, SpyNames::kInvCardsDataFolder, &m_investigation);
    if (FailOnDataFault())
        return;
    const std::string listPath
        = std::string(SpyNames::kInvestigationsDataRoot) + SpyNames::kInvestigationsList;
    m_list.LoadFromFile(listPath);
    if (m_list.GetCount() == 0)
        a_log("CSpyMain::LoadGlobalData(). No case listed in '%s': nothing can be played",
            listPath.c_str());
    m_list.First();
    m_flowState = kFlowGlobalData;
}

void CSpyMain::InitInterface()
{
    if (m_flowState != kFlowGlobalData || (m_resources && !m_resources->IsLoadingDone()))
        return;
    m_dialogs.InitAll();
    for (const char* name : { SpyNames::kGlobalMap, SpyNames::kInvCards })
        if (m_rooms.HasRoom(name))
            m_rooms.AfterLoadInitRoom(name, nullptr, nullptr);
    m_flowState = kFlowInterface;
}

void CSpyMain::ResetGlobalRooms()
{
    if (m_flowState == kFlowConstructed || m_flowState == kFlowWired
        || m_flowState == kFlowGlobalData)
        return;
    m_nextCasePending = false;
    m_listIndex = -1;
    const aVector2 position(
        static_cast<float>(MainScreenWidth() - CInvestigation::kRoomAreaWidth), 0.f);
    for (const char* name : { SpyNames::kGlobalMap, SpyNames::kInvCards })
        if (m_rooms.HasRoom(name)) {
            CRoomBase* room = m_rooms.GetRoom(name);
            room->Reset();
            room->SetPosition(position, nullptr);
        }
    m_flowState = kFlowBackToMenu;
}

bool CSpyMain::SavesDisabled() const
{
    return m_settings && m_settings->disableSaves;
}

std::string CSpyMain::SaveFileName() const
{
    return m_host ? m_host->GetSaveFileName() : std::string();
}

void CSpyMain::ContinuePlay()
{
    if (m_flowState != kFlowBackToMenu && m_flowState != kFlowGameOver)
        return;
    const std::string path = SaveFileName();
    if (!SavesDisabled() && !path.empty() && file_canOpen(path)) {
        if (!m_saves.Load(path, kSaveKind)) {
            KeepDamagedSaveAside(path);
            StartNewGame();
            return;
        }
        m_recordRefused = false;
        // Without a usable record the file says nothing of the game: it is as damaged as one
        // that cannot be read, and a new game starts.
        const bool loaded = m_saves.LoadEntity(*this) && !m_recordRefused;
        m_continueBetweenCases = false;
        if (loaded && m_nextCasePending && SelectInvestigationAt(m_listIndex)) {
            m_investigationName = m_list.GetCurrent();
            m_continueBetweenCases = true;
        }
        if (loaded && m_investigationName != kEndGame) {
            if (SelectInvestigation(m_investigationName)) {
                // The case's own records are read from the open file once it has started.
                m_startMode = kContinue;
                m_flowState = kFlowCaseChosen;
                return;
            }
            a_log("CSpyMain::ContinuePlay(). Investigation '%s' not found!",
                m_investigationName.c_str());
        }
        m_saves.Finish();
        if (!loaded)
            KeepDamagedSaveAside(path);
    }
    StartNewGame();
}

void CSpyMain::KeepDamagedSaveAside(const std::string& path, const char* outcome)
{
    // The next save would replace the file: what may still be recovered from it is kept under
    // another name, and the player hears why the game does not go on as saved.
    SaveLoadSystem::SetAside names;
    if (SaveLoadSystem::KeepAside(path, ".bad", names))
        a_log("CSpyMain::ContinuePlay(). Save file \"%s\" cannot be read: kept as \"%s\", %s",
            names.from.c_str(), names.to.c_str(), outcome);
    else
        a_log("CSpyMain::ContinuePlay(). Save file \"%s\" cannot be read and cannot be renamed "
              "to \"%s\": %s",
            names.from.c_str(), names.to.c_str(), outcome);
    if (m_host)
        m_host->TellDamagedSave();
}

void CSpyMain::StartNewGame()
{
    if (m_flowState != kFlowBackToMenu && m_flowState != kFlowGameOver)
        return;
    // Without a case to play the player stays at the menu; the list's absence was logged.
    if (m_list.GetCount() == 0) {
        a_log("CSpyMain::StartNewGame(). No case to play");
        m_flowState = kFlowBackToMenu;
        return;
    }
    m_list.First();
    m_nextCasePending = false;
    m_listIndex = 0;
    m_investigationName = m_list.GetCurrent();
    m_startMode = kNewGame;
    m_dialogs.GetPanel().SetScore(0);
    m_dialogs.GetPanel().SetHintsCount(0);
    m_flowState = kFlowCaseChosen;
}

bool CSpyMain::NextInvestigation()
{
    // The tips' counters move on before the between-cases save, which then holds the new level.
    m_dialogs.GetTipManager().NextLevel();
    if (SelectInvestigationAt(GetInvestigationIndex() + 1)) {
        ++m_listIndex;
        m_nextCasePending = true;
        // Written even with saves disabled: leaving now must not replay the finished case.
        const std::string path = SaveFileName();
        if (!path.empty())
            SaveBetweenCases(path);
        m_investigationName = m_list.GetCurrent();
        m_startMode = kNextCase;
        m_flowState = kFlowCaseChosen;
        return true;
    }
    m_dialogs.HideAll();
    m_investigationName = kEndGame;
    Save();
    m_flowState = kFlowGameOver;
    return false;
}

bool CSpyMain::Save()
{
    if (SavesDisabled())
        return true;
    const std::string path = SaveFileName();
    if (path.empty()) {
        a_log("CSpyMain::Save(). No profile save file: the game is not saved");
        return false;
    }
    m_saves.BeginSave(path, kSaveKind);
    m_saves.SaveEntity(*this);
    m_saves.SaveEntity(m_investigation);
    return m_saves.Finish();
}

bool CSpyMain::SaveOnClose()
{
    if (SavesDisabled())
        return false;
    switch (m_flowState) {
    case kFlowPlaying:
        if (!m_investigation.IsMenuOffered()) {
            // What the case waits for now would be lost or replayed wrongly from a save: the
            // player goes on from the last one.
            a_log("CSpyMain::SaveOnClose(). The program ends while case '%s' cannot be left (state "
                  "%d): the game is not saved, the last save stays",
                m_investigation.GetName().c_str(), static_cast<int>(m_investigation.GetState()));
            return false;
        }
        // As the panel's Menu leaves play: the game is saved from the in-game menu.
        m_investigation.PauseForMenu();
        m_flowState = kFlowMenu;
        break;
    case kFlowMenu:
    case kFlowOptions:
    case kFlowHelp:
    case kFlowConfirmExit:
        break;
    default:
        return false;
    }
    if (!Save()) {
        a_log("CSpyMain::SaveOnClose(). The game could not be saved as the program ends: the last "
              "save stays");
        return false;
    }
    a_log("CSpyMain::SaveOnClose(). The game is saved as the program ends");
    return true;
}

bool CSpyMain::SaveBetweenCases(const std::string& path)
{
    m_saves.BeginSave(path, kSaveKind);
    m_saves.SaveEntity(*this);
    ForEachLastingRecord(m_investigation, m_dialogs, m_personages, m_rooms,
        [this](SaveLoadEntity& record) { m_saves.SaveEntity(record); });
    return m_saves.Finish();
}

void CSpyMain::LoadLastingRecords()
{
    // Read into the freshly linked case's objects, as the finished case would have left them; a
    // record the file lacks (a file of "<SpyMain>" alone) leaves its object fresh.
    if (m_saves.GetState() == SaveLoadSystem::kLoaded) {
        ForEachLastingRecord(m_investigation, m_dialogs, m_personages, m_rooms,
            [this](SaveLoadEntity& record) { m_saves.LoadEntity(record); });
        m_saves.Finish();
        // The panel's record was written before the finished case was unloaded, which takes
        // the new-evidence and new-card markers with it in the unbroken chain.
        m_dialogs.GetPanel().SetNewEvidence(false);
        m_dialogs.GetPanel().SetNewCard(false);
    }
}

bool CSpyMain::SelectInvestigation(const std::string& name)
{
    for (m_list.First(); !m_list.IsEnd(); m_list.Next())
        if (m_list.GetCurrent() == name)
            return true;
    m_list.First();
    return false;
}

bool CSpyMain::SelectInvestigationAt(int32_t index)
{
    m_list.First();
    if (index < 0) // a damaged save's index stands on no line
        return false;
    for (int32_t i = 0; i < index && !m_list.IsEnd(); ++i)
        m_list.Next();
    if (m_list.IsEnd()) {
        m_list.First();
        return false;
    }
    return true;
}

int32_t CSpyMain::GetInvestigationIndex() const
{
    const auto& lines = m_list.GetLines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == m_investigationName)
            return static_cast<int32_t>(i);
    return -1;
}

void CSpyMain::AbandonCase(const char* why)
{
    a_log("CSpyMain: case '%s' cannot be played (%s): back to the menu",
        m_investigationName.c_str(), why);
    LeaveCase(kFlowBackToMenu);
}

void CSpyMain::LeaveCase(int flowState)
{
    // The file is only let go: nothing of it was applied to the player's files.
    if (m_saves.GetState() == SaveLoadSystem::kLoaded)
        m_saves.Finish();
    m_dialogs.HideAll();
    if (m_host)
        m_host->HideLoading();
    m_flowState = flowState;
}

bool CSpyMain::FailOnDataFault()
{
    const std::optional<CRoomsManager::DataFault> fault = m_rooms.TakeDataFault();
    if (!fault)
        return false;
    // The installation is at fault, not the player's files: a case built without the file would
    // be played and saved without it, and the save would seem damaged. Nothing is written.
    const std::string line
        = "Error: the game data \"" + fault->file + "\" cannot be read: " + fault->reason;
    if (const aApplication* app = aApplication::Get())
        app->TellFailure(line);
    else
        a_log("%s", line.c_str());
    LeaveCase(kFlowDataFault);
    return true;
}

bool CSpyMain::StartNextCase()
{
    m_carriedScore = m_dialogs.GetPanel().GetScore();
    m_carriedHints = m_dialogs.GetPanel().GetHintsCount();
    m_investigation.Start(true);
    Save();
    return m_investigation.Entry();
}

void CSpyMain::StartInvestigation()
{
    m_dialogs.GetPanel().SetInvestigationNumber(GetInvestigationIndex() + 1);
    m_nextCasePending = false;
    bool entered = true;
    switch (m_startMode) {
    case kContinue: {
        if (m_continueBetweenCases) {
            m_continueBetweenCases = false;
            LoadLastingRecords();
            entered = StartNextCase();
            break;
        }
        m_investigation.Start(false);
        // Every record overwrites the fresh start; a refused one leaves it, entered below.
        if (m_saves.GetState() == SaveLoadSystem::kLoaded) {
            m_saves.LoadEntity(m_investigation);
            if (CRoomsManager* rooms = m_investigation.GetRoomsManager())
                for (const auto& [name, room] : rooms->GetRooms())
                    room->AfterSaveApplied();
            const std::vector<std::string> lost = m_saves.GetLostRecords();
            m_saves.Finish();
            // The case's data no longer fits what the file holds (a room that cannot be made,
            // a record refused): play goes on with what could be applied, but the next save
            // would drop the rest for good.
            if (!lost.empty()) {
                for (const std::string& name : lost)
                    a_log("CSpyMain::StartInvestigation(). Record \"%s\" of the save is not applied",
                        name.c_str());
                KeepDamagedSaveAside(SaveFileName(), "the case goes on from what could be applied");
            }
        }
        const int32_t state = m_investigation.GetState();
        if (state == CInvestigation::kStarted)
            entered = m_investigation.Entry();
        else if (state == kCasePaused)
            m_investigation.Resume();
        break;
    }
    case kNextCase:
        entered = StartNextCase();
        break;
    default:
        m_carriedScore = 0;
        m_carriedHints = 0;
        m_investigation.Start(false);
        entered = m_investigation.Entry();
        break;
    }
    if (!entered) {
        AbandonCase("it has nothing to enter");
        return;
    }
    if (m_host)
        m_host->HideLoading();
    m_flowState = kFlowPlaying;
}

int CSpyMain::Update(float dt)
{
    switch (m_flowState) {
    case kFlowLoadCase:
        if (m_resources)
            m_resources->ClearTasks();
        m_investigation.Load(SpyNames::kInvestigationsDataRoot, m_investigationName);
        if (FailOnDataFault())
            break;
        if (m_host)
            m_host->BeginLoading();
        m_flowState = kFlowLoading;
        break;
    case kFlowCaseChosen:
        if (m_investigation.GetName() == m_investigationName
            && m_investigation.GetState() >= CInvestigation::kLinked) {
            m_flowState = kFlowStartCase;
        } else {
            if (m_host)
                m_host->ShowLoading(GetInvestigationIndex() + 1);
            m_flowState = kFlowLoadCase;
        }
        break;
    case kFlowLoading:
        if (!m_host || m_host->UpdateLoading(dt) == kLoadingFinished) {
            if (!m_investigation.Link()) {
                AbandonCase("it does not link");
                break;
            }
            m_flowState = kFlowStartCase;
        }
        break;
    case kFlowStartCase:
        StartInvestigation();
        break;
    case kFlowPlaying: {
        const int32_t result = m_investigation.Update(dt);
        if (result == kCaseClosed)
            NextInvestigation();
        else if (result == kCasePaused)
            m_flowState = kFlowMenu;
        break;
    }
    case kFlowMenu:
        UpdateMenu(dt);
        break;
    case kFlowOptions:
        UpdateOptions(dt);
        break;
    case kFlowHelp:
        if (m_input && m_input->GetButtonState(0) == INPUT_RELEASED)
            m_flowState = kFlowMenu;
        break;
    case kFlowConfirmExit:
        UpdateConfirmExit(dt);
        break;
    default:
        break;
    }
    return m_flowState;
}

void CSpyMain::UpdateMenu(float dt)
{
    CDialogInGameMenu& menu = m_dialogs.GetInGameMenu();
    if (!menu.IsVisible())
        menu.Show();
    m_dialogs.Update(dt);
    m_investigation.Update(dt);
    switch (menu.GetState()) {
    case kMenuResume:
        menu.Hide();
        m_investigation.Resume();
        m_flowState = kFlowPlaying;
        break;
    case kMenuOptions:
        m_flowState = kFlowOptions;
        break;
    case kMenuExit:
        m_flowState = kFlowConfirmExit;
        break;
    case kMenuHelp:
        m_flowState = kFlowHelp;
        break;
    default:
        break;
    }
}

void CSpyMain::UpdateOptions(float dt)
{
    if (!m_options) {
        m_flowState = kFlowMenu;
        return;
    }
    if (!m_options->IsVisible())
        m_options->Show();
    m_dialogs.Update(dt);
    const int32_t result = m_options->GetState();
    // A dialog that cannot show gives its closing code at once, so this wait always ends.
    if (result == kOptionsCancel || result == kOptionsApply || !m_options->IsVisible()) {
        m_options->Hide();
        m_flowState = kFlowMenu;
    }
}

void CSpyMain::UpdateConfirmExit(float dt)
{
    CDialogConfirmSaveExit& confirm = m_dialogs.GetConfirmSaveExit();
    if (!confirm.IsVisible())
        confirm.Show();
    m_dialogs.Update(dt);
    switch (confirm.GetState()) {
    case kAnswerYes:
        if (!Save()) {
            // Nothing is lost yet: the player stays in the game, told, with the old file whole.
            confirm.Hide();
            m_dialogs.ShowMessage(kSaveFailedText, m_investigation.GetName(), true);
            m_flowState = kFlowMenu;
            break;
        }
        m_investigation.Exit();
        m_dialogs.HideAll();
        m_flowState = kFlowBackToMenu;
        break;
    case kAnswerNo:
        confirm.Hide();
        m_flowState = kFlowMenu;
        break;
    default:
        break;
    }
}

void CSpyMain::Render()
{
    switch (m_flowState) {
    case kFlowLoadCase:
    case kFlowLoading:
    case kFlowStartCase:
        if (m_host)
            m_host->RenderLoading();
        break;
    case kFlowPlaying:
    case kFlowMenu:
    case kFlowOptions:
    case kFlowConfirmExit:
        m_investigation.Render();
        break;
    case kFlowHelp: {
        aImageManager* images = m_resources ? m_resources->GetImageManager() : nullptr;
        if (images && images->Exists(kHelpImage))
            images->GetImage(kHelpImage)->draw(static_cast<int16_t>(0), static_cast<int16_t>(0));
        break;
    }
    default:
        break;
    }
}

int CSpyMain::OnWindowMessage(uint32_t message, uint32_t first, uint32_t second)
{
    return m_investigation.OnWindowMessage(nullptr, message, first, second);
}

void CSpyMain::Unload()
{
    if (m_flowState == kFlowConstructed)
        return;
    m_investigation.Unload();
    // The global rooms too: the next LoadGlobalData adds them afresh.
    m_rooms.RemoveAllRooms();
    m_flowState = kFlowWired;
}

// ---- record

void CSpyMain::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    out.writeString(m_investigationName);
    out.writeI32(m_carriedScore);
    out.writeI32(m_carriedHints);
    out.writeU8(m_nextCasePending ? 1 : 0);
    out.writeI32(m_listIndex);
}

void CSpyMain::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    const std::string name = in.readString();
    const int32_t score = in.readI32();
    const int32_t hints = in.readI32();
    const uint8_t pending = in.readU8();
    const int32_t index = in.readI32();
    // A pending next case is found by its index alone: one that stands on no line is damage.
    if (in.failed() || !a_isFlagByte(pending) || (pending && index < 0)) {
        a_log("CSpyMain::LoadSelf(). Damaged record, the saved game is not continued");
        m_recordRefused = true;
        return;
    }
    m_investigationName = name;
    m_carriedScore = score;
    m_carriedHints = hints;
    m_nextCasePending = pending != 0;
    m_listIndex = index;
}
