// The members of the dialog set that the investigation opens and waits for, and how a wait ends.
#include "Seekplay/Investigation.h"

#include "Seekplay/Dialogs/DialogsManager.h"

// Maps a wait of the case to the dialog behind it, and shows, hides and polls that dialog through
// the one mapping. A caller shows a dialog for a wait, then polls with the same wait until the
// answer is no longer 0. The remaining methods pass layout, visibility and per-frame work on to
// the dialog set. The set may be absent: then queries answer null, false or an empty rectangle,
// commands do nothing, and a poll reports the closing code, so a wait cannot hang on a dialog that
// is not there.
CDialogBase* CInvestigation::GetDialog(Wait wait) const
{
    if (!m_dialogs)
        return nullptr;
    switch (wait) {
    case Wait::kPickItem:
        return &m_dialogs->GetPickItem();
    case Wait::kPickEvidence:
        return &m_dialogs->GetPickEvidence();
    case Wait::kInvCard:
        return &m_dialogs->GetInvCard();
    case Wait::kItemIdent:
        return &m_dialogs->GetItemIdent();
    case Wait::kEventForItem:
        return &m_dialogs->GetEventForItem();
    case Wait::kHelpPers:
        return &m_dialogs->GetHelpPers();
    case Wait::kSearchFinish:
        return &m_dialogs->GetSearchFinish();
    case Wait::kLocFinish:
        return &m_dialogs->GetLocFinish();
    case Wait::kSolveConfirm:
        return &m_dialogs->GetSolveConfirm();
    case Wait::kYesNo:
        return &m_dialogs->GetYesNo();
    case Wait::kPhone:
        return &m_dialogs->GetPhoneRing();
    case Wait::kConversation:
        return &m_dialogs->GetSpeakPersonages();
    case Wait::kFlash:
        return &m_dialogs->GetFlashPlayer();
    }
    return nullptr;
}

int32_t CInvestigation::PollDialog(Wait wait) const
{
    // What the close button, or "no" for a question, reports.
    const int32_t closing = wait == Wait::kSolveConfirm || wait == Wait::kYesNo ? 4 : 3;
    // A missing dialog gives the closing code rather than 0, which would keep the case waiting
    // forever.
    CDialogBase* dialog = GetDialog(wait);
    if (!dialog)
        return closing;
    // States from 3 up are the player's answer and pass through unchanged. For kYesNo, state 2
    // gives 0 (keep waiting), state 5 gives 5, and state 1 gives 4; for kItemIdent, state 1 gives
    // 3.
    const int32_t state = dialog->GetState();
    if (state >= 3)
        return state;
    // Shown (2) waits; hidden (1) or never made (0) has gone without a code.
    return state == 2 ? 0 : closing;
}

void CInvestigation::ShowDialog(Wait wait)
{
    if (CDialogBase* dialog = GetDialog(wait))
        dialog->Show();
}

void CInvestigation::HideDialog(Wait wait)
{
    if (CDialogBase* dialog = GetDialog(wait))
        dialog->Hide();
}

// The box is read after the layout, since ArrangeForItem is given the item's size and text and the
// rectangle has to reflect them.
aRect CInvestigation::ArrangePickEvidence(int32_t width, int32_t height, const std::wstring& text)
{
    if (!m_dialogs)
        return aRect();
    CDialogPickEvidence& dialog = m_dialogs->GetPickEvidence();
    dialog.ArrangeForItem(width, height, text);
    return dialog.GetItemBoxRect();
}

aRect CInvestigation::ArrangePickItem(const std::wstring& text)
{
    if (!m_dialogs)
        return aRect();
    CDialogPickItem& dialog = m_dialogs->GetPickItem();
    dialog.SetText(text);
    return dialog.GetItemAreaRect();
}

// Can only bring the closing nearer: with 5 seconds set, a call with 2 sets 2, while with 1 second
// set it changes nothing. A message without an armed timer is left alone, so it does not start
// closing by itself.
void CInvestigation::MessageShortenAutoClose(float seconds)
{
    if (!m_dialogs)
        return;
    CDialogMessage& message = m_dialogs->GetMessageDialog();
    // The message on screen keeps its text: a timed show of the same key only sets the timer.
    if (message.IsVisible() && message.IsAutoCloseArmed() && message.GetAutoCloseTime() > seconds)
        message.ShowTimed(message.GetKey(), m_dialogs->GetMessage().section, seconds);
}

bool CInvestigation::IsFlashVisible()
{
    return m_dialogs && m_dialogs->GetFlashPlayer().IsVisible();
}

bool CInvestigation::IsComicsActive() const
{
    return m_dialogs && m_dialogs->GetComics().IsActive();
}

bool CInvestigation::IsSplashRunning() const
{
    return m_dialogs && m_dialogs->GetInvestigationComplete().IsRunning();
}

// The two tip managers are separate, and playGoesOn picks the one asked; a tip shown by the other
// is not reported.
bool CInvestigation::IsTipShown(bool playGoesOn) const
{
    if (!m_dialogs)
        return false;
    return playGoesOn ? m_dialogs->GetTipManager2().IsTipShown()
                      : m_dialogs->GetTipManager().IsTipShown();
}

bool CInvestigation::MessageVisible()
{
    return m_dialogs && m_dialogs->GetMessageDialog().IsVisible();
}

void CInvestigation::DialogsUpdate(float dt)
{
    if (m_dialogs)
        m_dialogs->Update(dt);
}

void CInvestigation::DialogsRender()
{
    if (m_dialogs)
        m_dialogs->Render();
}

void CInvestigation::DialogsHideAll()
{
    if (m_dialogs)
        m_dialogs->HideAll();
}

void CInvestigation::DialogsHideDialogs()
{
    if (m_dialogs)
        m_dialogs->HideDialogs();
}

bool CInvestigation::HasPanelWindow() const
{
    return m_dialogs && m_dialogs->GetPanel().HasPlayArea();
}
