// CInvestigation's frame: the states that wait for a dialog, a fade or an intro, the play frame
// that feeds the panel and the room, and what the investigation does with the room's result.
#include "Seekplay/Investigation.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyEvents.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_log.h"

#include <algorithm>

#include <malloc.h>

namespace {

aInputServer* Input()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetInputServer() : nullptr;
}

// Whether the panel still takes the click of its command: a tip or an event that ran in the same
// frame may have blocked the panel or taken the button away.
bool StillOffered(const CDialogSeekplayPanel& panel, int32_t command)
{
    if (panel.IsBlockWidgetVisible())
        return false;
    switch (command) {
    case CInvestigation::kCommandBack:
        return panel.IsBackVisible() || panel.IsContinueVisible();
    case CInvestigation::kCommandMap:
        return panel.IsMapEnabled();
    case CInvestigation::kCommandClues:
        return panel.IsCluesEnabled();
    case CInvestigation::kCommandSolve:
        return panel.IsSolveVisible();
    case CInvestigation::kCommandHint:
        // Paid already: the count may be down to nothing.
        return panel.AreHintsAllowed();
    default:
        return true;
    }
}

// A click inside the room area cuts a message short to this many seconds.
constexpr float kMessageCutSeconds = 0.5f;
// A picked item's dialog leaves this margin around the item.
constexpr int32_t kEvidenceMargin = 12;
// What the player is told when a panel button is pressed with an item on the cursor: one that
// goes back into the strip, and one that is put down in the room.
constexpr const char* kPanelBlockedByStripItem = "panel_blocked_strip_item";
constexpr const char* kPanelBlockedByRoomItem = "panel_blocked_room_item";

} // namespace

bool CInvestigation::LeftPressed()
{
    const aInputServer* input = Input();
    return input && input->GetMouseButtonState(0) == INPUT_PRESSED;
}

bool CInvestigation::MousePos(int32_t& x, int32_t& y)
{
    const aInputServer* input = Input();
    if (!input)
        return false;
    input->GetMousePos(x, y);
    return true;
}

void CInvestigation::Block()
{
    if (m_dialogs) {
        m_dialogs->GetPanel().SetBlockWidgetVisible(true);
        m_dialogs->GetPanel().SetHintsEnabled(false);
    }
}

void CInvestigation::Unblock()
{
    // An item still on the cursor keeps the panel blocked: it goes back through the strip only,
    // and a menu opened over it would save and leave with the item in hand.
    const bool held = m_currentRoom && m_currentRoom->GetItemOnCursor();
    if (m_dialogs)
        m_dialogs->GetPanel().SetBlockWidgetVisible(held);
}

int32_t CInvestigation::PlayState() const
{
    return m_state == kTipPlayOn ? m_tipPlayState : m_state;
}

void CInvestigation::StoreReturnState()
{
    // Under a balloon that lets play go on, returning to 24 would come back to the balloon
    // after it has closed: the play state it interrupted is what is returned to.
    m_returnState = PlayState();
}

void CInvestigation::ReturnToStoredState()
{
    m_state = m_returnState;
}

void CInvestigation::PlaySound(aSoundBase* sound)
{
    if (sound) {
        sound->Stop();
        sound->Play(false, false);
    }
}

void CInvestigation::UpdateRoomPaused(float dt)
{
    if (m_currentRoom)
        m_currentRoom->Update(dt, true);
}

int32_t CInvestigation::WaitFrame(float dt, Wait wait)
{
    DialogsUpdate(dt);
    UpdateRoomPaused(dt);
    return PollDialog(wait);
}

void CInvestigation::Resume()
{
    if (m_state != kPaused)
        return;
    PlayCaseMusic();
    // The panel follows the cursor item again: a save made while an item was held may have kept
    // the panel open, and continuing it must not offer Menu with the item in hand.
    Unblock();
    ReturnToStoredState();
}

bool CInvestigation::IsMenuOffered() const
{
    return IsPlayState(m_state) && m_dialogs && !m_dialogs->GetPanel().IsBlockWidgetVisible();
}

void CInvestigation::PauseForMenu()
{
    StoreReturnState();
    m_state = kPaused;
}

size_t CInvestigation::ReleaseIdleRoomPictures()
{
    if (!m_currentRoom || !m_rooms || !m_resources || !m_resources->GetImageManager())
        return 0;
    if (m_currentRoom == m_residentRoom && m_backHistory == m_residentHistory)
        return 0;
    m_residentRoom = m_currentRoom;
    m_residentHistory = m_backHistory;
    const CRoomBase* const kept[] = { m_currentRoom, m_globalMap, m_evidenceBox, m_cardsRoom };
    const auto& rooms = m_rooms->GetRooms();
    const auto idle = [&](const std::string& group) {
        const auto found = rooms.find(group);
        if (found == rooms.end() || !found->second)
            return false; // not a room's: the front end's, the panel's, the case's own
        const CRoomBase* room = found->second.get();
        return std::find(std::begin(kept), std::end(kept), room) == std::end(kept)
            && std::find(m_backHistory.begin(), m_backHistory.end(), group) == m_backHistory.end();
    };
    const size_t n = m_resources->GetImageManager()->ReleaseIdleTextures(idle);
    // Most of a room's textures are too small to have pages of their own: without a trim their
    // freed memory would stay with the process.
    if (n != 0)
        malloc_trim(0);
    return n;
}

int32_t CInvestigation::Update(float dt)
{
    ReleaseIdleRoomPictures();
    switch (m_state) {
    case kIntro:
        UpdateIntro(dt);
        break;
    case kIntroWait:
        if (LeftPressed()) {
            m_state = kPlayRoom;
            break;
        }
        UpdateRoomPaused(dt);
        m_introWaitTimer -= dt * m_introWaitSpeed;
        if (m_introWaitTimer < 0.f)
            m_state = kPlayRoom;
        break;
    case kPlayRoom:
    case kPlayEvidenceBox:
    case kPlayCards:
    case kPlayMap:
        UpdatePlay(dt);
        break;
    case kCloseUpFadeIn:
        UpdateFadeIn(dt);
        break;
    case kCloseUpFadeOut:
        UpdateFadeOut(dt);
        break;
    case kPickItem: {
        DialogsUpdate(dt);
        UpdateRoomPaused(dt);
        if (m_pickedItem)
            m_pickedItem->UpdateObject(dt);
        if (PollDialog(Wait::kPickItem) != 0) {
            HideDialog(Wait::kPickItem);
            Unblock();
            if (m_currentRoom)
                m_currentRoom->PutPickedItemToInventory();
            ReturnToStoredState();
        }
        break;
    }
    case kPickEvidence:
        if (WaitFrame(dt, Wait::kPickEvidence) != 0) {
            HideDialog(Wait::kPickEvidence);
            Unblock();
            if (m_currentRoom)
                m_currentRoom->PutPickedItemToInventory();
            ReturnToStoredState();
        }
        break;
    case kInvCard:
        if (WaitFrame(dt, Wait::kInvCard) != 0) {
            HideDialog(Wait::kInvCard);
            Unblock();
            if (m_pickedItem && m_currentRoom)
                m_currentRoom->PutPickedItemToInventory();
            ReturnToStoredState();
        }
        break;
    case kItemIdent:
        if (WaitFrame(dt, Wait::kItemIdent) != 0) {
            HideDialog(Wait::kItemIdent);
            Unblock();
            ShowIdentOpenItem();
            ReturnToStoredState();
        }
        break;
    case kEventForItem:
        if (WaitFrame(dt, Wait::kEventForItem) != 0) {
            HideDialog(Wait::kEventForItem);
            Unblock();
            ApplyEventItems();
            ReturnToStoredState();
        }
        break;
    case kPhoneBeforeChange:
        UpdatePhoneBeforeChange(dt);
        break;
    case kConversation:
        if (WaitFrame(dt, Wait::kConversation) != 0) {
            Unblock();
            ReturnToStoredState();
        }
        break;
    case kPhoneConversation:
        if (WaitFrame(dt, Wait::kPhone) != 0) {
            Unblock();
            ReturnToStoredState();
        }
        break;
    case kComics:
        UpdateComics(dt);
        break;
    case kFlash:
        UpdateFlash(dt);
        break;
    case kFlashSkipQuestion:
        UpdateFlashSkipQuestion(dt);
        break;
    case kTip:
        DialogsUpdate(dt);
        UpdateRoomPaused(dt);
        if (!IsTipShown(false)) {
            Unblock();
            ReturnToStoredState();
        }
        break;
    case kTipPlayOn:
        // The balloon lets play go on: the play frame runs under it, in the play state it
        // interrupted once it has closed.
        if (!IsTipShown(true))
            m_state = m_tipPlayState;
        UpdatePlay(dt);
        break;
    case kPersonageHelp:
        if (WaitFrame(dt, Wait::kHelpPers) != 0) {
            Unblock();
            HideDialog(Wait::kHelpPers);
            ReturnToStoredState();
        }
        break;
    case kSearchFinished:
        if (WaitFrame(dt, Wait::kSearchFinish) != 0) {
            HideDialog(Wait::kSearchFinish);
            Unblock();
            // Without a map to go to, play goes on where it was.
            if (CurrentEventGoesToMap() && m_globalMap)
                OpenGlobalMap();
            else
                ReturnToStoredState();
        }
        break;
    case kLocationFinished:
        if (WaitFrame(dt, Wait::kLocFinish) != 0) {
            HideDialog(Wait::kLocFinish);
            Unblock();
            // Without a map there is nothing to open: play goes on where it was.
            if (m_globalMap)
                OpenGlobalMap();
            else
                ReturnToStoredState();
            ProcessNextEvent();
        }
        break;
    case kSolveConfirm: {
        const int32_t code = WaitFrame(dt, Wait::kSolveConfirm);
        if (code == 3) {
            if (m_currentRoom) {
                m_currentRoom->Skip();
                if (!m_currentRoom->GetPropertys().m_puzzleRunning && m_dialogs)
                    m_dialogs->GetPanel().SetSolveVisible(false);
            }
        }
        if (code != 0) {
            Unblock();
            HideDialog(Wait::kSolveConfirm);
            ReturnToStoredState();
        }
        break;
    }
    case kCaseWon:
        UpdateCaseWon(dt);
        break;
    case kPaused:
        UpdateRoomPaused(dt);
        break;
    default:
        break;
    }
    return m_state;
}

void CInvestigation::UpdatePhoneBeforeChange(float dt)
{
    DialogsUpdate(dt);
    UpdateRoomPaused(dt);
    if (PollDialog(Wait::kPhone) == 0)
        return;
    OnEventChangePersonages();
    Unblock();
    // A change that found no map to open has nowhere to go on from; play goes on where the call
    // came, rather than the change being made again every frame.
    if (m_state == kPhoneBeforeChange) {
        if (m_currentRoom && !m_currentRoom->IsActive())
            m_currentRoom->Enter(nullptr);
        ReturnToStoredState();
    }
}

void CInvestigation::EndCutScene(bool showPanel)
{
    if (showPanel && m_dialogs)
        m_dialogs->GetPanel().Show();
    if (m_currentRoom)
        m_currentRoom->Enter(nullptr);
    ReturnToStoredState();
    ProcessNextEvent();
}

void CInvestigation::UpdateComics(float dt)
{
    DialogsUpdate(dt);
    if (!IsComicsActive())
        EndCutScene(false);
}

void CInvestigation::UpdateFlash(float dt)
{
    DialogsUpdate(dt);
    if (!IsFlashVisible()) {
        EndCutScene(true);
        return;
    }
    if (LeftPressed() && m_dialogs) {
        m_dialogs->GetFlashPlayer().Pause(true);
        m_dialogs->GetYesNo().ShowQuestion("skip_scene_confirm", std::string());
        m_state = kFlashSkipQuestion;
    }
}

void CInvestigation::UpdateFlashSkipQuestion(float dt)
{
    DialogsUpdate(dt);
    const int32_t answer = PollDialog(Wait::kYesNo);
    if (answer == 3) {
        HideDialog(Wait::kFlash);
        HideDialog(Wait::kYesNo);
        EndCutScene(true);
    } else if (answer != 0) {
        // "No", or the question gone without an answer: the movie goes on where it stopped.
        if (m_dialogs)
            m_dialogs->GetFlashPlayer().Pause(false);
        HideDialog(Wait::kYesNo);
        m_state = kFlash;
    }
}

void CInvestigation::UpdateCaseWon(float dt)
{
    DialogsUpdate(dt);
    UpdateRoomPaused(dt);
    if (IsSplashRunning())
        return;
    Unblock();
    ReturnToStoredState();
    if (!ProcessNextEvent() && m_currentRoom)
        m_currentRoom->Enter(nullptr);
}

bool CInvestigation::CurrentEventGoesToMap() const
{
    const auto* search = dynamic_cast<const SpyEvents::ESearchFinish*>(GetCurrentEvent());
    return search && search->m_isGoToMap;
}

bool CInvestigation::CheckStoryTips(float dt)
{
    if (!m_tipEvents.CheckTips(dt))
        return false;
    const int32_t interrupted = PlayState();
    StoreReturnState();
    if (m_dialogs && m_dialogs->GetHelpPers().IsVisible()) {
        m_dialogs->GetPanel().SetHintsEnabled(false);
        m_state = kPersonageHelp;
    } else if (m_tipEvents.IsLastTipModal()) {
        m_state = kTip;
    } else {
        m_tipPlayState = interrupted;
        m_state = kTipPlayOn;
    }
    return true;
}

void CInvestigation::UpdateFadeIn(float dt)
{
    DialogsUpdate(dt);
    m_fadeAlpha = std::min(1.f, m_fadeAlpha + kFadeSpeed * dt);
    if (m_currentRoom)
        m_currentRoom->SetAlpha(m_fadeAlpha);
    if (m_fadeAlpha >= 1.f) {
        UpdatePanelButtons();
        Unblock();
        m_state = kPlayRoom;
    }
}

void CInvestigation::UpdateFadeOut(float dt)
{
    DialogsUpdate(dt);
    m_fadeAlpha = std::max(0.f, m_fadeAlpha - kFadeSpeed * dt);
    if (m_currentRoom)
        m_currentRoom->SetAlpha(m_fadeAlpha);
    if (m_fadeAlpha > 0.f)
        return;

    CRoomBase* previous = nullptr;
    while (!previous && !m_backHistory.empty()) {
        previous = FindRoom(m_backHistory.back());
        if (!previous)
            a_log("CInvestigation::GoBack(). Room '%s' of the history does not exist",
                m_backHistory.back().c_str());
        m_backHistory.pop_back();
    }
    Unblock();
    if (!previous) {
        // Nothing left to go back to: the room that was left is entered again.
        previous = m_currentRoom;
    }
    m_currentRoom = previous;
    if (m_currentRoom && m_currentRoom == m_globalMap) {
        OpenGlobalMap();
        return;
    }
    if (m_currentRoom)
        m_currentRoom->Enter(nullptr);
    UpdatePanelButtons();
    if (m_backHistory.empty() && m_dialogs)
        m_dialogs->GetPanel().SetMapEnabled(m_mapAllowed && m_globalMap);
    else if (!m_backHistory.empty())
        m_fadeAlpha = 1.f;
    m_state = kPlayRoom;
}

void CInvestigation::UpdatePlay(float dt)
{
    int32_t mx = 0;
    int32_t my = 0;
    MousePos(mx, my);

    if (m_currentRoom && m_dialogs)
        m_dialogs->GetPanel().SetHintsEnabled(m_currentRoom->IsHintAvailable());
    if (m_state == kPlayRoom && MessageVisible() && LeftPressed() && m_roomArea.Contains(mx, my))
        MessageShortenAutoClose(kMessageCutSeconds);
    DialogsUpdate(dt);
    // Before the frame's tip or event, which may take the frame: the press would go unanswered.
    TellWhyPanelIsBlocked();

    CPersonage* personage = m_personages ? m_personages->GetCurrentPersonage() : nullptr;
    if (personage)
        personage->GetInventory().Update(dt);

    // The panel's command of this frame, carried out after the frame's tip or event: one that
    // takes the frame but lets play go on must not lose the player's click, which the panel
    // forgets once drawn. Returns true when the command ends the frame.
    const int32_t command = m_dialogs ? m_dialogs->GetPanel().GetState() : 0;
    const auto carryOut = [this](int32_t code) {
        switch (code) {
        case kCommandBack:
            GoBack();
            break;
        case kCommandMap:
            OpenGlobalMap();
            break;
        case kCommandMenu:
            PauseForMenu();
            return true;
        case kCommandClues:
            OpenInvCards();
            break;
        case kCommandEvidence:
            OpenInvDockets();
            break;
        case kCommandHint:
            // Without a room to show it in, the paid hint stays with the panel, which gives it
            // back.
            if (m_currentRoom && m_dialogs && m_dialogs->GetPanel().TakePaidHint())
                m_currentRoom->ShowHint();
            break;
        case kCommandSolve:
            Block();
            ShowDialog(Wait::kSolveConfirm);
            StoreReturnState();
            m_state = kSolveConfirm;
            break;
        default:
            break;
        }
        return false;
    };
    // After a tip or an event, only while play goes on and the panel still shows the button: a
    // dialog the event opened has covered the panel, and the click is the dialog's.
    const auto carryOutAfterTakeover = [this, &carryOut, command] {
        if (m_dialogs && IsPlayState(m_state) && StillOffered(m_dialogs->GetPanel(), command))
            carryOut(command);
    };

    if (CheckStoryTips(dt)) {
        carryOutAfterTakeover();
        return;
    }

    if (m_currentRoom && m_currentRoom != m_evidenceBox && m_currentRoom != m_cardsRoom
        && m_currentRoom->GetState() != CRoomBase::kItemFlying && ProcessNextEvent()) {
        carryOutAfterTakeover();
        return;
    }

    if (carryOut(command))
        return;

    // A command may have left the room or opened a dialog over it: the room plays in the next
    // frame, once it is entered.
    if (!m_currentRoom || !IsPlayState(m_state))
        return;
    MousePos(mx, my);
    OnRoomResult(m_currentRoom->Update(dt, false));
}

bool CInvestigation::IsPlayState(int32_t state)
{
    return state == kPlayRoom || state == kPlayEvidenceBox || state == kPlayCards
        || state == kPlayMap || state == kTipPlayOn;
}

void CInvestigation::OnRoomResult(int32_t result)
{
    CRoomBase* room = m_currentRoom;
    switch (result) {
    case CRoomBase::kDoorClicked:
    case CRoomBase::kZoomClicked: {
        const bool closeUp = result == CRoomBase::kZoomClicked;
        const std::string target = closeUp ? room->GetZoomTarget() : room->GetDoorTarget();
        // Asking for the target has left the room; a jump that goes nowhere must not leave the
        // player in a room that takes no click.
        if (!JumpToRoom(target, closeUp) && m_currentRoom == room && !room->IsActive())
            room->Enter(nullptr);
        break;
    }
    case CRoomBase::kItemPicked:
        HandlePickedItem();
        break;
    default:
        HandleInventory();
        break;
    }
}

void CInvestigation::TellWhyPanelIsBlocked()
{
    const CSpyItem* held = m_currentRoom ? m_currentRoom->GetItemOnCursor() : nullptr;
    if (!held || !m_dialogs || !LeftPressed())
        return;
    int32_t mx = 0;
    int32_t my = 0;
    MousePos(mx, my);
    if (!m_dialogs->GetPanel().IsPointOnBlockedButton(mx, my))
        return;
    const bool stripTakesIt
        = held->GoesToInventory() && m_currentRoom->GetPropertys().m_inventoryUsable;
    // The main text table's: the same words in every room.
    m_dialogs->ShowMessage(
        stripTakesIt ? kPanelBlockedByStripItem : kPanelBlockedByRoomItem, "", true);
}

void CInvestigation::HandlePickedItem()
{
    CRoomBase* room = m_currentRoom;
    CSpyItem* item = room->GetPickedItem();
    CPersonage* personage = m_personages ? m_personages->GetCurrentPersonage() : nullptr;
    if (!item || !personage) {
        room->PutPickedItemToInventory();
        return;
    }
    m_pickedItem = item;
    personage->SetFocusedItem(item->GetName());
    const std::string about = personage->GetThinkAboutFocusedItem();
    const std::string kind = personage->GetClickUseForFocusedItem();

    if (room == m_cardsRoom || kind == SpyNames::kClickUseInvCard) {
        if (!ShowInvCard(item->GetName())) {
            // The card cannot be shown; holding the item would stop the room for good.
            room->PutPickedItemToInventory();
        }
        return;
    }
    if (kind == SpyNames::kClickUseEvidence || kind == SpyNames::kClickUseEvidenceWt) {
        Block();
        ShowDialog(Wait::kPickEvidence);
        std::wstring text;
        const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
        if (kind == SpyNames::kClickUseEvidenceWt && texts) {
            if (const std::wstring* found = texts->Find(about, room->GetName()))
                text = *found;
        }
        const aRect box
            = ArrangePickEvidence(static_cast<int32_t>(item->GetWidth()) + kEvidenceMargin,
                static_cast<int32_t>(item->GetHeight()) + kEvidenceMargin, text);
        item->SetZoom(item->GetDefaultZoom(), false, false);
        item->SetPosition(aVector2 { box.x + (box.width - item->GetWidth()) / 2.f,
                              box.y + (box.height - item->GetHeight()) / 2.f },
            false);
        StoreReturnState();
        m_state = kPickEvidence;
        return;
    }
    if (about.empty()) {
        room->PutPickedItemToInventory();
        return;
    }
    const std::wstring text
        = m_resources ? m_resources->GetString(about, room->GetName()) : std::wstring();
    const aRect area = ArrangePickItem(text);
    Block();
    ShowDialog(Wait::kPickItem);
    item->SetPosition(aVector2 { area.x + (area.width - item->GetWidth()) / 2.f,
                          area.y + (area.height - item->GetHeight()) / 2.f },
        false);
    // Drawn by the investigation over the dialog instead.
    item->SetVisible(false);
    StoreReturnState();
    m_state = kPickItem;
}

void CInvestigation::HandleInventory()
{
    CRoomBase* room = m_currentRoom;
    if (!room || !room->GetPropertys().m_inventoryUsable
        || room->GetState() == CRoomBase::kItemFlying)
        return;
    CPersonage* personage = m_personages ? m_personages->GetCurrentPersonage() : nullptr;
    if (!personage || !LeftPressed())
        return;
    CInventory& inventory = personage->GetInventory();
    int32_t mx = 0;
    int32_t my = 0;
    MousePos(mx, my);
    if (CSpyItem* onCursor = room->GetItemOnCursor()) {
        if (onCursor->GoesToInventory() && inventory.Contains(mx, my)) {
            inventory.InsertItem(mx, my, onCursor);
            room->SetItemOnCursor(nullptr, nullptr, nullptr);
        }
        return;
    }
    if (CSpyItem* taken = inventory.TakeItemAt(mx, my))
        room->SetItemOnCursor(taken, nullptr, nullptr);
}
