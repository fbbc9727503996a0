// CSpyMain: the play controller. The game shell holds one for the program's life, drives it
// through the calls below and reads its flow state after each update: 6 sends the player back to
// the main menu, 7 rolls the credits. It owns the case being played, every room, the personages
// and the in-game dialogs; it chooses the case from the chain in "_investigations.list", loads it
// under the loading screen, saves and continues the game and runs the in-game menu.
//
// The front end's services (the loading screen, the profile's save file, the music volume) come
// through a Host the shell hands in, so this library needs nothing of the front end's code.
//
// Flow states: 0 constructed, 1 wired, 3 global data read, 5 interface built, 6 outside a game,
// 7 the last case is over, 8 a case chosen, 2 load it this frame, 9 loading, 10 start it, 12
// playing, 13 in-game menu, 14 options over the menu, 15 help screen, 16 save-and-exit question,
// 17 the installed data lacks a file the rooms need (named on the terminal and in the log): the
// front end ends the program, and the save is neither read on nor touched.
// Main thread only.
#pragma once

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "kernel/a_saveload.h"
#include "kernel/a_stringlist.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CDialogBase;
class CResManager;

class CSpyMain : public SaveLoadEntity {
public:
    enum Flow : int {
        kFlowConstructed = 0,
        kFlowWired = 1,
        kFlowLoadCase = 2,
        kFlowGlobalData = 3,
        kFlowInterface = 5,
        kFlowBackToMenu = 6,
        kFlowGameOver = 7,
        kFlowCaseChosen = 8,
        kFlowLoading = 9,
        kFlowStartCase = 10,
        kFlowPlaying = 12,
        kFlowMenu = 13,
        kFlowOptions = 14,
        kFlowHelp = 15,
        kFlowConfirmExit = 16,
        kFlowDataFault = 17,
    };

    enum StartMode : int32_t { kNewGame = 0, kContinue = 1, kNextCase = 2 };

    // The save container's kind for a game.
    static constexpr int32_t kSaveKind = 255;
    // The saved name after the last case: the next Play starts the chain again.
    static constexpr const char* kEndGame = "EndGame";
    static constexpr const char* kHelpImage = "Help_screen";
    // The text shown when save-and-exit could not write the file.
    static constexpr const char* kSaveFailedText = "save_failed";
    // The text (main table) that tells the player the save could not be read.
    static constexpr const char* kSaveDamagedText = "save_damaged";

    // What the controller uses of the front end.
    class Host {
    public:
        virtual ~Host() = default;
        // The loading screen: shown with a case number, loading begun, one slice a frame
        // (answering 4 once finished), drawn, and its window hidden.
        virtual void ShowLoading(int caseNumber) = 0;
        virtual void BeginLoading() = 0;
        virtual int UpdateLoading(float dt) = 0;
        virtual void RenderLoading() = 0;
        virtual void HideLoading() = 0;
        // The current profile's save file; empty when there is none.
        virtual std::string GetSaveFileName() const = 0;
        // The profile's music volume (0..1), read whenever the case's music starts; may be null.
        virtual const float* GetMusicVolume() const = 0;
        // Tells the player, before the new game starts, that the save could not be read (it was
        // kept aside).
        virtual void TellDamagedSave() = 0;
    };
    static constexpr int kLoadingFinished = 4;

    CSpyMain();
    ~CSpyMain() override;
    CSpyMain(const CSpyMain&) = delete;
    CSpyMain& operator=(const CSpyMain&) = delete;

    // The installation's settings, kept as a copy the case and the rooms read; handed again, the
    // copy changes in place. Never handed, the game plays as one without settings: saves on, no
    // ambience, no case's own texts, no developer channel.
    void SetSettings(const SGameSettings& settings);
    // Null when no settings were handed.
    const SGameSettings* GetSettings() const { return m_settings ? &*m_settings : nullptr; }
    // Flow 0 only: the options dialog the in-game menu opens and the front end's services (both
    // not owned, either may be null); the application's input server becomes the input the rooms
    // read; wires the rooms, personages, dialogs and the case; flow 1.
    void OneTimeInit(CDialogBase* options, Host* host = nullptr);
    // Flow 1 only: queues the global rooms and reads the chain of cases; flow 3, or 17 when a
    // global room's files cannot be read.
    void LoadGlobalData();
    // Flow 3 only, once every queued resource is loaded: the in-game windows; flow 5.
    void InitInterface();
    // Not before the global data is read: the global rooms reset; flow 6.
    void ResetGlobalRooms();
    // The main menu's Play (flows 6 and 7 only): the saved game continued, or a new one. A save
    // that cannot be read is kept aside as "<save>.bad" and the player told before the new game.
    void ContinuePlay();
    // One frame; answers the flow state after it.
    int Update(float dt);
    void Render();
    // An application message (its number and two parameters) for the developer command channel,
    // handed to the case; its answer. The front end passes on application messages only.
    int OnWindowMessage(uint32_t message, uint32_t first, uint32_t second);
    // The case unloaded and every room removed; flow 1.
    void Unload();

    int GetFlowState() const { return m_flowState; }
    // For the shell's tests, which play no case.
    void SetFlowState(int state) { m_flowState = state; }

    CDialogBase* GetOptionsDialog() const { return m_options; }
    int32_t GetStartMode() const { return m_startMode; }
    const std::string& GetInvestigationName() const { return m_investigationName; }
    int32_t GetCarriedScore() const { return m_carriedScore; }
    int32_t GetCarriedHints() const { return m_carriedHints; }
    bool IsNextCasePending() const { return m_nextCasePending; }
    int32_t GetListIndex() const { return m_listIndex; }
    const aStringList& GetInvestigationsList() const { return m_list; }
    // Position of the first line equal to the current name; -1 when none.
    int32_t GetInvestigationIndex() const;

    CInvestigation& GetInvestigation() { return m_investigation; }
    CRoomsManager& GetRoomsManager() { return m_rooms; }
    CPersonagesManager& GetPersonagesManager() { return m_personages; }
    CDialogsManager& GetDialogs() { return m_dialogs; }
    SaveLoadSystem& GetSaveSystem() { return m_saves; }
    // The input the rooms read; null before OneTimeInit.
    CInputSource* GetInput() const { return m_input.get(); }

    // A case finished: the next one chosen (true), or the chain is over (false, flow 7).
    bool NextInvestigation();
    // The whole game, unless saves are disabled (then true). False, logged, when the file could
    // not be written: the old file stays as it was.
    bool Save();
    // The program is ending however it ends (its window closed, a stop signal, its display gone):
    // the game is saved as save-and-exit saves it, wherever the player could choose that now:
    // in play while the panel's Menu takes a click (play is paused as the Menu pauses it), in the
    // in-game menu and the screens over it. Anywhere else (outside a case, loading, the credits,
    // a dialog, a fade, an item held) and with saves disabled nothing is written and the last
    // save stays. True when the game was saved.
    bool SaveOnClose();

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

private:
    void StartNewGame();
    // A save that cannot be read or applied whole: renamed to "<save>.bad", logged with the
    // outcome for the player's game, and the player told with the damaged-save box.
    void KeepDamagedSaveAside(const std::string& path, const char* outcome = "a new game starts");
    // Between cases: "<SpyMain>" and the records that outlive a case. False when not written.
    bool SaveBetweenCases(const std::string& path);
    // A continued game whose file was written between cases: what outlives a case read back into
    // the freshly linked objects, and the file released.
    void LoadLastingRecords();
    // The case started as the next of the chain: carried values, Start (true), saved, entered.
    bool StartNextCase();
    bool SelectInvestigation(const std::string& name);
    bool SelectInvestigationAt(int32_t index);
    void StartInvestigation();
    // A case that cannot be played: logged, nothing saved, back to the menu.
    void AbandonCase(const char* why);
    // The case is not played: an open save let go unchanged, the dialogs and the loading screen
    // hidden, the flow state given.
    void LeaveCase(int flowState);
    // When the rooms just added lack a file of the installed data: the file named, the open save
    // let go unchanged, flow 17; true then.
    bool FailOnDataFault();
    void UpdateMenu(float dt);
    void UpdateOptions(float dt);
    void UpdateConfirmExit(float dt);
    bool SavesDisabled() const;
    std::string SaveFileName() const;

    int m_flowState = kFlowConstructed;
    SaveLoadSystem m_saves;
    int32_t m_startMode = kNewGame;
    CResManager* m_resources = nullptr; // not owned
    Host* m_host = nullptr; // not owned
    std::optional<SGameSettings> m_settings;
    std::unique_ptr<CInputServerSource> m_input;
    CDialogBase* m_options = nullptr; // not owned
    aStringList m_list;
    CInvestigation m_investigation;
    CRoomsManager m_rooms;
    CPersonagesManager m_personages;
    CDialogsManager m_dialogs;
    std::string m_investigationName;
    int32_t m_carriedScore = 0;
    int32_t m_carriedHints = 0;
    bool m_nextCasePending = false;
    int32_t m_listIndex = -1;
    // The open file was written between cases: the case starts as the next of the chain.
    bool m_continueBetweenCases = false;
    // The last LoadSelf refused its record.
    bool m_recordRefused = false;
};
