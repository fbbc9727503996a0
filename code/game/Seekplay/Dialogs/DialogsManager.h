// CDialogsManager: the in-game interface as one object: the game panel and every in-game dialog,
// held by value and reached by their owners directly. The play controller owns one for as long
// as it lives, initialises it once the GUI layouts are loaded, and hands it to the investigation
// and to every room's Init. It drives the GUI's input dispatch at the start of each frame, so a
// click has set its dialog's state before any owner polls; it holds no game logic of its own.
//
// Members are constructed and initialised in declaration order and destroyed in reverse. They
// unsubscribe from their widgets as they go, so the set dies before the GUI server. The two tip
// managers are single-instance, so one dialog set exists at a time.
#pragma once

#include "Seekplay/Dialogs/DialogConfirmSaveExit.h"
#include "Seekplay/Dialogs/DialogEventForItem.h"
#include "Seekplay/Dialogs/DialogHelpPers.h"
#include "Seekplay/Dialogs/DialogHint.h"
#include "Seekplay/Dialogs/DialogInGameMenu.h"
#include "Seekplay/Dialogs/DialogInvCard.h"
#include "Seekplay/Dialogs/DialogItemIdent.h"
#include "Seekplay/Dialogs/DialogLocFinish.h"
#include "Seekplay/Dialogs/DialogMessage.h"
#include "Seekplay/Dialogs/DialogPickEvidence.h"
#include "Seekplay/Dialogs/DialogPickItem.h"
#include "Seekplay/Dialogs/DialogPhoneRing.h"
#include "Seekplay/Dialogs/DialogSearchFinish.h"
#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/Dialogs/DialogSolveConfirm.h"
#include "Seekplay/Dialogs/DialogSpeakPersonages.h"
#include "Seekplay/Dialogs/DialogYesNo.h"
#include "Seekplay/Dialogs/DlgFlashPlayer.h"
#include "Seekplay/Dialogs/InvestigationComplete.h"
#include "Seekplay/Dialogs/ScenePlayer.h"
#include "Seekplay/Dialogs/TipManager.h"

#include <string>

class CDialogsManager {
public:
    // How long a message shown with automatic closing stays.
    static constexpr float kMessageAutoCloseSeconds = 30.f;

    // What the message dialog was asked to show last.
    struct Message {
        std::string key; // text key
        std::string section; // text section the key is looked up in
        bool autoClose = false;
        unsigned count = 0; // messages asked for so far
    };

    // Once, after the GUI layouts are loaded and the resources are in: every member finds its
    // window and is left hidden (state 1). A second call changes nothing.
    void InitAll();
    // The GUI's input dispatch first (so this frame's clicks set their states), then the members
    // with work of their own each frame: the panel's, the message's fades and timer, the hint
    // balloon's.
    void Update(float dt);
    // The whole GUI tree, the panel and every visible dialog included.
    void Render();
    // The panel, then everything else.
    void HideAll();
    // Every dialog but the panel.
    void HideDialogs();

    // The text of the key in the section as a sliding message; with autoClose it closes itself
    // after 30 seconds, otherwise it stays until clicked.
    void ShowMessage(const std::string& key, const std::string& section, bool autoClose);
    const Message& GetMessage() const { return m_lastMessage; }

    CDialogSeekplayPanel& GetPanel() { return m_panel; }
    CDialogMessage& GetMessageDialog() { return m_message; }
    CDialogItemIdent& GetItemIdent() { return m_itemIdent; }
    CDialogPickItem& GetPickItem() { return m_pickItem; }
    CDialogPickEvidence& GetPickEvidence() { return m_pickEvidence; }
    CDialogInvCard& GetInvCard() { return m_invCard; }
    CDialogHint& GetHint() { return m_hint; }
    CDialogEventForItem& GetEventForItem() { return m_eventForItem; }
    CDialogInGameMenu& GetInGameMenu() { return m_inGameMenu; }
    CDialogConfirmSaveExit& GetConfirmSaveExit() { return m_confirmSaveExit; }
    CDialogSearchFinish& GetSearchFinish() { return m_searchFinish; }
    CDialogLocFinish& GetLocFinish() { return m_locFinish; }
    CDialogSolveConfirm& GetSolveConfirm() { return m_solveConfirm; }
    CDialogHelpPers& GetHelpPers() { return m_helpPers; }
    CDialogYesNo& GetYesNo() { return m_yesNo; }
    CInvestigationComplete& GetInvestigationComplete() { return m_complete; }
    CTipManager& GetTipManager() { return m_tipManager; }
    CTipManager2& GetTipManager2() { return m_tipManager2; }
    ScenePlayer& GetComics() { return m_comics; }
    CDialogSpeakPersonages& GetSpeakPersonages() { return m_speakPersonages; }
    CDialogPhoneRing& GetPhoneRing() { return m_phoneRing; }
    CDlgFlashPlayer& GetFlashPlayer() { return m_flashPlayer; }

private:
    CDialogSeekplayPanel m_panel;
    CDialogMessage m_message;
    CInvestigationComplete m_complete;
    CDialogItemIdent m_itemIdent;
    CDialogPickItem m_pickItem;
    CDialogPickEvidence m_pickEvidence;
    CDialogInvCard m_invCard;
    CDialogHint m_hint;
    CDialogEventForItem m_eventForItem;
    CDialogInGameMenu m_inGameMenu;
    CDialogConfirmSaveExit m_confirmSaveExit;
    ScenePlayer m_comics;
    CDialogSearchFinish m_searchFinish;
    CDialogLocFinish m_locFinish;
    CDialogSolveConfirm m_solveConfirm;
    CTipManager m_tipManager;
    CTipManager2 m_tipManager2;
    CDialogHelpPers m_helpPers;
    CDialogSpeakPersonages m_speakPersonages;
    CDialogPhoneRing m_phoneRing;
    CDialogYesNo m_yesNo;
    CDlgFlashPlayer m_flashPlayer;
    Message m_lastMessage;
};
