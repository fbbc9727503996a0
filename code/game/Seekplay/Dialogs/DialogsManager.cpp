/*
 * Fans one call out to the whole dialog set: initialising, the per-frame step, drawing and hiding.
 * InitAll has to come first, since the members look up their widgets there. Update lets the GUI
 * dispatch input before the members advance, and Render draws the splash after the GUI tree so
 * that it lies on top.
 */
#include "Seekplay/Dialogs/DialogsManager.h"

#include "gui/a_guiserver.h"
#include "kernel/a_resmanager.h"

void CDialogsManager::InitAll()
{
    m_panel.Init();
    m_message.Init();
    m_complete.Init();
    m_itemIdent.Init();
    m_pickItem.Init();
    m_pickEvidence.Init();
    m_invCard.Init();
    m_hint.Init();
    m_eventForItem.Init();
    m_inGameMenu.Init();
    m_confirmSaveExit.Init();
    m_comics.Init(CResManager::getSingleton());
    m_searchFinish.Init();
    m_locFinish.Init();
    m_solveConfirm.Init();
    m_tipManager.Load(CTipBalloons::kTipsFile);
    m_tipManager2.Load(CTipBalloons::kTipsFile);
    m_helpPers.Init();
    m_speakPersonages.Init();
    m_phoneRing.Init();
    m_yesNo.Init();
    m_flashPlayer.Init();
}

void CDialogsManager::Update(float dt)
{
    if (GUI::Server* server = GUI::Server::Get())
        server->Update(dt);
    m_panel.Update(dt);
    m_message.Update(dt);
    // Comes after the message's own Update, so the card is told this frame's visibility and not
    // the previous one's.
    m_invCard.SetMessageShown(m_message.IsVisible());
    m_hint.Update(dt);
    m_complete.Update(dt);
    m_comics.Update(dt);
    m_tipManager.UpdateFade(dt);
    m_tipManager2.Update(dt);
    m_speakPersonages.Update(dt);
    m_phoneRing.Update(dt);
    m_flashPlayer.Update(dt);
}

void CDialogsManager::Render()
{
    if (GUI::Server* server = GUI::Server::Get())
        server->Render();
    m_complete.Render();
}

void CDialogsManager::HideAll()
{
    m_panel.Hide();
    HideDialogs();
}

// Hiding is more than visual here: stopping the comics or closing a playing Flash movie can also
// bring back the music track each of them remembered.
void CDialogsManager::HideDialogs()
{
    m_message.Hide();
    m_complete.CutShort();
    m_itemIdent.Hide();
    m_pickItem.Hide();
    m_pickEvidence.Hide();
    m_invCard.Hide();
    m_hint.Hide();
    m_eventForItem.Hide();
    m_inGameMenu.Hide();
    m_confirmSaveExit.Hide();
    m_comics.Stop();
    m_searchFinish.Hide();
    m_locFinish.Hide();
    m_solveConfirm.Hide();
    m_tipManager.HideTip();
    m_tipManager2.HideTip();
    m_helpPers.Hide();
    m_speakPersonages.Hide();
    m_phoneRing.Hide();
    m_yesNo.Hide();
    m_flashPlayer.Hide();
}

void CDialogsManager::ShowMessage(
    const std::string& key, const std::string& section, bool autoClose)
{
    // The request is recorded before anything is shown. The count rises even when the same key is
    // asked for twice, so comparing counts (say 2, then 3) reveals a repeat that the key alone
    // would not.
    m_lastMessage.key = key;
    m_lastMessage.section = section;
    m_lastMessage.autoClose = autoClose;
    ++m_lastMessage.count;
    if (autoClose)
        m_message.ShowTimed(key, section, kMessageAutoCloseSeconds);
    else
        m_message.ShowText(key, section);
}
