// CInvestigation: one case of the game and the state machine that plays it. The play controller
// owns one for its whole life and reuses it for every case: wired once (OneTimeInit), then per
// case loaded (Load), linked once the queued resources are in (Link), started fresh (Start),
// entered (Entry), updated and drawn every frame, left (Exit) and unloaded when the next case
// loads. It keeps the room the player stands in, the back history of rooms that close-ups were
// opened from, fades close-ups in and out, opens the in-game dialogs and waits for them, and
// carries out the game panel's commands.
//
// Files of a case, under its folder "<base>/<name>/": "_investigation.ini" ([Main], [Personages],
// [Intro]), "_rooms.list", the personages' ".ai" scripts, "_events.ini"; the texts come from
// "Locale/investigation.txt" when the case's InternalLanguage is the game's language, else from
// "language:_Investigations/<name>/investigation.txt", plus the shared
// "language:Text/Inv_common.txt".
//
// States: 0 constructed, 1 wired or unloaded, 2 loaded, 3 linked or left, 4 started; 5 to 32 are
// play (kState* below). Rooms, dialogs and managers are not owned. Main thread only.
//
// Files: InvestigationLoad.cpp (lifecycle), InvestigationUpdate.cpp (the per-frame states),
// InvestigationCommands.cpp (navigation and the panel's commands), InvestigationRender.cpp
// (drawing and the intro), InvestigationDialogs.cpp (the dialog set's members it drives).
#pragma once

#include "Seekplay/SpyEventsManager.h"
#include "Seekplay/TipEvents.h"
#include "kernel/a_options.h"
#include "kernel/a_saveload.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aFont;
class aSoundBase;
class CDialogBase;
class CDialogsManager;
class CInvDockets;
class CPersonagesManager;
class CResManager;
class CRoomBase;
class CRoomsManager;
class CSpyItem;
struct SGameSettings;

namespace GUI {
class Style;
class Window;
} // namespace GUI

class CInvestigation : public SaveLoadEntity {
public:
    enum State : int32_t {
        kConstructed = 0,
        kWired = 1,
        kLoaded = 2,
        kLinked = 3,
        kStarted = 4,
        kIntro = 5,
        kIntroWait = 6,
        kPlayRoom = 7,
        kCloseUpFadeIn = 8,
        kCloseUpFadeOut = 9,
        kPhoneBeforeChange = 10,
        kPickItem = 11,
        kPickEvidence = 12,
        kInvCard = 13,
        kPlayEvidenceBox = 14,
        kPlayCards = 15,
        kItemIdent = 16,
        kEventForItem = 17,
        kConversation = 18,
        kPhoneConversation = 19,
        kComics = 20,
        kFlash = 21,
        kFlashSkipQuestion = 22,
        kTip = 23,
        kTipPlayOn = 24,
        kPersonageHelp = 25,
        kSearchFinished = 26,
        kLocationFinished = 27,
        kSolveConfirm = 28,
        kCaseWon = 29,
        kCaseClosed = 30,
        kPlayMap = 31,
        kPaused = 32,
    };

    // The part of the 1024 x 768 screen where rooms stand: its right edge.
    static constexpr int kRoomAreaWidth = 845;
    static constexpr int kRoomAreaHeight = 768;
    // Of the close-up fade per second: a close-up fades in or out in 0.25 s.
    static constexpr float kFadeSpeed = 4.f;
    // Every case starts with this many hints.
    static constexpr int32_t kStartHints = 5;
    // Panel command codes (the panel's dialog state).
    static constexpr int32_t kCommandBack = 3;
    static constexpr int32_t kCommandMap = 4;
    static constexpr int32_t kCommandMenu = 5;
    static constexpr int32_t kCommandClues = 8;
    static constexpr int32_t kCommandEvidence = 9;
    static constexpr int32_t kCommandHint = 10;
    static constexpr int32_t kCommandSolve = 12;

    // The [Intro] settings and the intro's running values.
    struct Intro {
        int32_t phase = 0; // 0 title fading in, 1 name fading in, 2 pause, 3 fading out
        bool present = false; // the case's settings have [Intro]
        bool skipRequested = false;
        float pauseTimer = 0.f; // seconds in the pause phase
        bool running = false;
        std::string fontName = "sys_b";
        aFont* font = nullptr; // the GUI server's; looked up at Link
        std::string titleKey = "_INV_TITLE";
        std::wstring titleText;
        float titleSpeed = 1.f; // of the fade per second: 1 / TitleTime
        float titleAlpha = 0.f;
        std::string nameKey = "_INV_NAME";
        std::wstring nameText;
        float nameSpeed = 1.f; // 1 / NameTime
        float nameAlpha = 0.f;
        float pauseTime = 1.f; // seconds
        std::string soundName;
        aSoundBase* sound = nullptr; // not owned; may be null
        bool waitAfterIntro = false;
    };

    CInvestigation();
    virtual ~CInvestigation();
    CInvestigation(const CInvestigation&) = delete;
    CInvestigation& operator=(const CInvestigation&) = delete;

    // ---- Lifecycle (each does nothing outside the states it names).
    // State 0: keeps the three (not owned) and the resource manager; state 1.
    virtual void OneTimeInit(
        CDialogsManager* dialogs, CRoomsManager* rooms, CPersonagesManager* personages);
    // Unloads any case held, then reads the case's settings, creates its rooms (their resources
    // queued) and loads its texts; state 2. Before OneTimeInit it only names the case (name,
    // folder), which is what code that drives the rooms without a controller needs.
    virtual void Load(const std::string& baseFolder, const std::string& name);
    // State 2, once the resources are loaded: personages, the rooms' after-load steps, the
    // case's events, sounds and intro font; state 3. False, logged, when the case cannot be
    // played (no personages, no panel window or "InventoryArea"); the state then stays 2.
    virtual bool Link();
    // States 3 and above: everything as a new game finds it; state 4. nextCase: the next case of
    // the chain starts (the search pools and tip counters carry over).
    virtual void Start(bool nextCase);
    // State 4: enters the start room (or the map); state 7 or 31. False, logged, when there is
    // nothing to enter: the state stays 4 and the caller must not play it.
    virtual bool Entry();
    // States 3 and above: the current room left, the case's music stopped; state 3.
    virtual void Exit();
    // States 2 and above: rooms removed, personages and texts released; state 1.
    virtual void Unload();

    // The player's music volume (0..1), read each time the case's music starts: the profile's,
    // which the options dialog changes under the in-game menu. Not owned; null plays at 1.
    void SetMusicVolume(const float* volume) { m_musicVolume = volume; }
    // The installation's settings (the game's language, the developer channel's switch). Not
    // owned; null reads as a game without settings: no case's own texts, no developer channel.
    void SetSettings(const SGameSettings* settings) { m_gameSettings = settings; }

    // ---- Record "Investigation : <name>" and its children (InvestigationRecord.cpp).
    static constexpr const char* kRecordPrefix = "Investigation : ";
    // A record play cannot go on from (damaged, a state other than 4 or 32, 32 over no play
    // state, a current room that no longer exists) is refused whole, logged: the case stays as
    // Start left it and is entered fresh.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The story tips, the first tip manager, the panel, the message dialog, the personages
    // manager, the rooms manager and the case's events, in that order.
    void SaveChildren(SaveLoadSystem& system) override;
    void LoadChildren(SaveLoadSystem& system) override;

    // ---- Per frame.
    // The state after this frame's work; the controller answers 30 and 32.
    virtual int32_t Update(float dt);
    virtual void Render();
    // State 32 only: the music back, state = the state the menu interrupted.
    virtual void Resume();
    // The panel's Menu takes a click now: play goes on (no dialog, fade or intro holds it) and no
    // held item blocks the panel.
    bool IsMenuOffered() const;
    // What the panel's Menu does to play: the play state kept to come back to, state 32.
    void PauseForMenu();
    // The developer command channel; always 0.
    virtual int32_t OnWindowMessage(
        void* window, uint32_t message, uint32_t first, uint32_t second);

    // ---- Navigation and commands.
    // A close-up left towards the room below it (state 9), or the map opened.
    void GoBack();
    // A room entered ("_BACK" goes back); close-up: over the current room, which goes on the
    // back history. False when the target is missing or current: the current room stays entered.
    bool JumpToRoom(const std::string& target, bool closeUp);
    void OpenGlobalMap();
    bool OpenInvDockets();
    bool OpenInvCards();
    bool ShowInvCard(const std::string& card);
    void SelectPersonage(const std::string& name);
    void UpdatePanelButtons();
    // The message dialog with a key of the case's texts (auto-closing).
    void ShowMessage(const std::string& key);
    CSpyItem* GetObjectUnderCursor();

    // ---- Scripted events (InvestigationEvents.cpp).
    // Runs the action of the event's class; the context is the section its text keys are looked
    // up in (the room's name for a room's event, the case's name for the case's). True when the
    // action took over the frame.
    bool OnEvent(CSpyEventBase* event, const std::string& context);
    // The personage change of the current event (a ChangePersonages event): quits, joins, item
    // and task transfers, then the map or the room again.
    void OnEventChangePersonages();
    // The item half of the current event (an EventForItem event): items hidden and shown, score.
    void ApplyEventItems();
    // The identification dialog closed: the current event's (an NpcItemIdent event's) open item
    // becomes visible.
    void ShowIdentOpenItem();
    // The event acted on last; it stays current while its action waits in a dialog. Null before
    // the first event of the case.
    CSpyEventBase* GetCurrentEvent() const { return m_currentEvent; }

    // ---- Accessors.
    int32_t GetState() const { return m_state; }
    int32_t GetReturnState() const { return m_returnState; }
    const std::string& GetName() const { return m_name; }
    // Ends with '/'.
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetStartRoom() const { return m_startRoom; }
    const std::string& GetMusic() const { return m_music; }
    bool IsLocalTexts() const { return m_localTexts; }
    const std::string& GetTextFile() const { return m_textFile; }
    const aOptionsFile& GetSettings() const { return m_settings; }
    const Intro& GetIntro() const { return m_intro; }
    aRect GetRoomArea() const { return m_roomArea; }
    CRoomBase* GetCurrentRoom() const { return m_currentRoom; }
    void SetCurrentRoom(CRoomBase* room) { m_currentRoom = room; }
    CRoomBase* GetGlobalMap() const { return m_globalMap; }
    CInvDockets* GetInvDocketsRoom() const { return m_evidenceBox; }
    CRoomBase* GetCardsRoom() const { return m_cardsRoom; }
    // Oldest first.
    const std::vector<std::string>& GetBackHistory() const { return m_backHistory; }
    // The developer channel's text so far (at most 255 characters).
    const std::string& GetCommandText() const { return m_commandText; }
    float GetFadeAlpha() const { return m_fadeAlpha; }
    bool IsMapAllowed() const { return m_mapAllowed; }
    const std::string& GetMapLocation() const { return m_mapLocation; }
    CSpyItem* GetPickedItem() const { return m_pickedItem; }
    CSpyEventsManager& GetEvents() { return m_events; }
    CTipEvents& GetTipEvents() { return m_tipEvents; }
    // As wired by OneTimeInit; null before.
    CDialogsManager* GetDialogsManager() const { return m_dialogs; }
    CRoomsManager* GetRoomsManager() const { return m_rooms; }
    CPersonagesManager* GetPersonagesManager() const { return m_personages; }
    GUI::Window* GetFrameWindow() const { return m_frameWindow.get(); }

    // Once the room played (or the rooms behind it) changed: the textures of the case's rooms
    // that are neither that room, nor behind it, nor a global one (map, evidence box, cards) go
    // until they are drawn again. The case loads every room's pictures up front; holding them
    // all while one room plays would keep the whole case's pictures resident. The number released.
    size_t ReleaseIdleRoomPictures();

protected:
    // The play frame: panel and room input, events, the panel's command, the room's result.
    virtual void UpdatePlay(float dt);
    // Takes at most one due scripted event, the current room's before the case's, set done before
    // its action runs; true when the action took over the frame.
    virtual bool ProcessNextEvent();
    // The panel's score plus the points, unless the current room was skipped.
    void AddEventScore(int32_t points);
    virtual void RenderRooms();
    void RenderIdentifiedItem();
    virtual void UpdateIntro(float dt);
    virtual void RenderIntro();

    // The dialogs the investigation waits on.
    enum class Wait {
        kPickItem,
        kPickEvidence,
        kInvCard,
        kItemIdent,
        kEventForItem,
        kHelpPers,
        kSearchFinish,
        kLocFinish,
        kSolveConfirm,
        kYesNo,
        kPhone,
        kConversation,
        kFlash,
    };

    // ---- The dialog set's members (InvestigationDialogs.cpp).
    // The member; null without a dialog set.
    CDialogBase* GetDialog(Wait wait) const;
    // The code that ends the wait this frame, or 0 to go on waiting. A dialog found hidden, or
    // one that does not exist, ends it as its close button (or "no") would: no wait is endless.
    int32_t PollDialog(Wait wait) const;
    void ShowDialog(Wait wait);
    void HideDialog(Wait wait);
    // The pick dialogs: the text set and the screen rectangle the item is centred in.
    aRect ArrangePickEvidence(int32_t width, int32_t height, const std::wstring& text);
    aRect ArrangePickItem(const std::wstring& text);
    // The message's auto-close time cut to the seconds when it is longer.
    void MessageShortenAutoClose(float seconds);
    bool MessageVisible();
    void DialogsUpdate(float dt);
    void DialogsRender();
    void DialogsHideAll();
    void DialogsHideDialogs();
    // Whether the case can be shown at all: the panel's window and its "InventoryArea".
    bool HasPanelWindow() const;

    // ---- Shared helpers.
    // "BlockWidget" shown and hints off, as any dialog or fade over the room does.
    void Block();
    void Unblock();
    // Stores the state to come back to: the play state under a tip balloon that lets play go on.
    void StoreReturnState();
    void ReturnToStoredState();
    // The play state in force: in state 24 the one it interrupted.
    int32_t PlayState() const;
    void PlaySound(aSoundBase* sound);
    // The case's track at the player's volume, with fades, looping.
    void PlayCaseMusic();
    // The room of that name, silently; null when missing.
    CRoomBase* FindRoom(const std::string& name) const;
    void OnRoomResult(int32_t result);
    void HandlePickedItem();
    void HandleInventory();
    // A press on a panel button that the held item keeps blocked is answered with why.
    void TellWhyPanelIsBlocked();
    // The close-up fades of states 8 and 9.
    void UpdateFadeIn(float dt);
    void UpdateFadeOut(float dt);
    // A wait on a dialog over the paused room: dialogs, room paused, then the poll.
    int32_t WaitFrame(float dt, Wait wait);
    // The waits on the story's dialogs and tips (states 10, 18 to 24, 29); each ends when what
    // it waits for has gone, however it went.
    void UpdatePhoneBeforeChange(float dt);
    void UpdateComics(float dt);
    void UpdateFlash(float dt);
    void UpdateFlashSkipQuestion(float dt);
    void UpdateCaseWon(float dt);
    // After a cut-scene or comic page: the panel back, the room entered again, the next event.
    void EndCutScene(bool showPanel);
    // The story tips asked in the play frame; true when a tip or help panel took the frame.
    bool CheckStoryTips(float dt);
    // Whether the search-finished event being waited on sends the player to the map.
    bool CurrentEventGoesToMap() const;
    bool IsFlashVisible();
    bool IsComicsActive() const;
    bool IsSplashRunning() const;
    bool IsTipShown(bool playGoesOn) const;
    void UpdateRoomPaused(float dt);
    static bool IsPlayState(int32_t state);
    static bool LeftPressed();
    static bool MousePos(int32_t& x, int32_t& y);

    // ---- Settings and files.
    aOptionsFile m_settings;
    std::string m_folder;
    std::string m_name;
    std::string m_startRoom;
    std::string m_music;
    bool m_localTexts = false;
    std::string m_textFile;

    // ---- Wired (not owned).
    CResManager* m_resources = nullptr;
    CDialogsManager* m_dialogs = nullptr;
    CRoomsManager* m_rooms = nullptr;
    CPersonagesManager* m_personages = nullptr;
    const float* m_musicVolume = nullptr;
    const SGameSettings* m_gameSettings = nullptr;

    aRect m_roomArea;
    CSpyItem* m_pickedItem = nullptr; // the last room result 8's; not cleared afterwards
    CSpyItem* m_identifiedItem = nullptr; // shown by the identification dialog
    CRoomBase* m_globalMap = nullptr;
    CInvDockets* m_evidenceBox = nullptr;
    CRoomBase* m_cardsRoom = nullptr;
    GUI::Style* m_frameStyle = nullptr; // the GUI server's
    std::shared_ptr<GUI::Window> m_frameWindow;
    aSoundBase* m_soundDialogShow = nullptr;
    aSoundBase* m_soundZoomIn = nullptr;
    aSoundBase* m_soundZoomOut = nullptr;

    int32_t m_state = kConstructed;
    int32_t m_returnState = -1;
    // The play state a tip balloon that lets play go on (24) interrupted.
    int32_t m_tipPlayState = kPlayRoom;
    std::string m_mapLocation;
    CRoomBase* m_currentRoom = nullptr;
    CSpyEventsManager m_events;
    CSpyEventBase* m_currentEvent = nullptr; // owned by the case's or a room's events
    CTipEvents m_tipEvents;
    // Room names, oldest first; looked up again when Back reaches them.
    std::vector<std::string> m_backHistory;
    float m_fadeAlpha = 1.f;
    bool m_mapAllowed = true;
    // An empty history without a map leaves Back with nowhere to go; said once.
    bool m_reportedNoBack = false;
    Intro m_intro;
    float m_introWaitTimer = 1.f;
    float m_introWaitSpeed = 0.6f;
    // The developer channel's command text, kept for the program's life.
    std::string m_commandText;
    // What ReleaseIdleRoomPictures last kept resident.
    const CRoomBase* m_residentRoom = nullptr;
    std::vector<std::string> m_residentHistory;
};
