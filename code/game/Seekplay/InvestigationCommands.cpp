// CInvestigation's navigation between rooms (doors, close-ups, Back, the map, the evidence box and
// the cards board), the panel's buttons kept in line with the room, the playable personage, and
// the developer command channel.
#include "Seekplay/Investigation.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/GameSettings.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "util/a_log.h"

#include <algorithm>

namespace {

// The first message number free for applications: the developer command channel.
constexpr uint32_t kCommandMessage = 1024;
// Longer command texts are no room name; the channel stops growing there.
constexpr size_t kMaxCommandText = 255;

} // namespace

// With history left this only begins the fade-out: the close-up stays m_currentRoom and its
// parent's name stays last in m_backHistory, so both are still there when state 9 starts. With
// empty history the map opens at once, without a fade.
void CInvestigation::GoBack()
{
    if (m_backHistory.empty() && !m_globalMap) {
        // Leaving would strand the player in a room that takes no click.
        if (!m_reportedNoBack)
            a_log("CInvestigation::GoBack(). Investigation '%s': no room to go back to and no map",
                m_name.c_str());
        m_reportedNoBack = true;
        return;
    }
    if (m_dialogs)
        m_dialogs->GetMessageDialog().Hide();
    if (m_currentRoom) {
        m_currentRoom->Leave();
        aSoundBase* back = m_currentRoom->GetSounds().back;
        PlaySound(back ? back : m_soundZoomOut);
    }
    if (m_backHistory.empty()) {
        OpenGlobalMap();
        return;
    }
    // The evidence box and the cards board start at 0, already transparent, so they vanish without
    // a visible fade. Any other room starts at 1 and, at kFadeSpeed 4, needs 1 / 4 = 0.25 s.
    m_fadeAlpha = m_currentRoom && (m_currentRoom == m_evidenceBox || m_currentRoom == m_cardsRoom)
        ? 0.f
        : 1.f;
    if (m_currentRoom)
        m_currentRoom->SetAlpha(m_fadeAlpha);
    Block();
    if (m_dialogs) {
        // One name left means the room being returned to has nothing behind it, so Back goes. With
        // two names it stays, since one remains after this step.
        if (m_backHistory.size() == 1)
            m_dialogs->GetPanel().SetBackVisible(false);
        m_dialogs->GetPanel().SetContinueVisible(false);
    }
    m_state = kCloseUpFadeOut;
}

// The target is checked before the current room is touched, so a failed jump changes nothing.
// "_BACK" returns true even when GoBack found nowhere to go.
bool CInvestigation::JumpToRoom(const std::string& target, bool closeUp)
{
    if (target == "_BACK") {
        GoBack();
        return true;
    }
    // Read while the old room is still current; the new room receives it in Enter.
    CSpyItem* leaveItem = m_currentRoom ? m_currentRoom->GetLeaveItem() : nullptr;
    CRoomBase* room = m_rooms ? m_rooms->GetRoom(target) : nullptr;
    // Without the second test a close-up of the current room would leave and re-enter it and put
    // its own name on the back history.
    if (!room || room == m_currentRoom)
        return false;

    CRoomBase* old = m_currentRoom;
    if (old)
        old->Leave();
    m_currentRoom = room;
    room->Enter(leaveItem);

    if (!closeUp) {
        UpdatePanelButtons();
        // A room chosen on the map becomes the map location, and the map button that OpenGlobalMap
        // disabled is enabled again. From any other state the location moves only if the map knows
        // the room as one, so side rooms keep the last location. A case without a map makes the
        // cast null and skips this.
        if (m_state == kPlayMap) {
            m_mapLocation = room->GetName();
            if (m_dialogs)
                m_dialogs->GetPanel().SetMapEnabled(m_mapAllowed && m_globalMap);
            m_state = kPlayRoom;
        } else if (auto* map = dynamic_cast<CGlobalMap*>(m_globalMap);
                   map && map->IsLocation(room->GetName())) {
            m_mapLocation = room->GetName();
        }
    } else {
        if (room == m_globalMap)
            a_log("%s: %s %s", "CInvestigation::JumpToRoom", "currRoom != globalMap",
                "InvestigationCommands.cpp");
        if (m_dialogs)
            m_dialogs->GetPanel().SetMapEnabled(false);
        if (old)
            m_backHistory.push_back(old->GetName());
        // The zoom sound is only the fallback for a room without an entry sound of its own.
        if (!room->GetSounds().entry)
            PlaySound(m_soundZoomIn);
        m_fadeAlpha = 0.f;
        room->SetAlpha(0.f);
        Block();
        m_state = kCloseUpFadeIn;
    }
    // Runs last because an event's action may set a state of its own, which the assignments above
    // would otherwise overwrite. The jump has succeeded either way, so the result is ignored.
    ProcessNextEvent();
    return true;
}

void CInvestigation::OpenGlobalMap()
{
    if (!m_globalMap)
        return;
    // The map is the bottom of navigation. Clearing must precede UpdatePanelButtons, which reads
    // the history and so hides Back here.
    m_backHistory.clear();
    if (m_currentRoom)
        m_currentRoom->Leave();
    m_currentRoom = m_globalMap;
    m_globalMap->Enter(nullptr);
    UpdatePanelButtons();
    if (m_dialogs) {
        m_dialogs->GetMessageDialog().Hide();
        m_dialogs->GetPanel().SetMapEnabled(false);
        m_dialogs->GetPanel().SetCluesEnabled(m_cardsRoom != nullptr);
    }
    m_state = kPlayMap;
}

bool CInvestigation::OpenInvDockets()
{
    // PlayState looks through a tip balloon that lets play go on, so the box opens in state 24
    // just as in the state it interrupted.
    const int32_t state = PlayState();
    if (!m_evidenceBox
        || (state != kStarted && state != kPlayRoom && state != kPlayCards && state != kPlayMap))
        return false;
    // Coming from the cards board nothing is pushed: hall, cards, box leaves only "hall" in the
    // history, so Back returns to the hall and not to the board. From the map, the map's own name
    // is pushed.
    if ((state == kPlayRoom || state == kPlayMap) && m_currentRoom)
        m_backHistory.push_back(m_currentRoom->GetName());
    if (m_currentRoom)
        m_currentRoom->Leave();
    m_currentRoom = m_evidenceBox;
    m_evidenceBox->Enter(nullptr);
    UpdatePanelButtons();
    if (m_dialogs)
        m_dialogs->GetPanel().SetCluesEnabled(m_cardsRoom != nullptr);
    m_state = kPlayEvidenceBox;
    return true;
}

bool CInvestigation::OpenInvCards()
{
    const int32_t state = PlayState();
    if (!m_cardsRoom
        || (state != kStarted && state != kPlayRoom && state != kPlayEvidenceBox
            && state != kPlayMap))
        return false;
    // Same rule as in OpenInvDockets: switching over from the evidence box adds no history entry.
    if ((state == kPlayRoom || state == kPlayMap) && m_currentRoom)
        m_backHistory.push_back(m_currentRoom->GetName());
    if (m_currentRoom)
        m_currentRoom->Leave();
    m_currentRoom = m_cardsRoom;
    m_cardsRoom->Enter(nullptr);
    UpdatePanelButtons();
    m_state = kPlayCards;
    return true;
}

bool CInvestigation::ShowInvCard(const std::string& card)
{
    auto* cards = dynamic_cast<CInvCards*>(m_cardsRoom);
    const std::shared_ptr<aImage> image = cards ? cards->GetBigImage(card) : nullptr;
    if (image) {
        Block();
        if (m_dialogs) {
            m_dialogs->GetInvCard().SetCardImage(image.get());
            ShowDialog(Wait::kInvCard);
        }
        // Must come before the state changes, or the state to return to would be the card's own.
        StoreReturnState();
        m_state = kInvCard;
        return true;
    }
    a_log("CInvestigation:ShowInvCard(). Not find investigation card '%s'.", card.c_str());
    return false;
}

// Only an active personage can be selected; any other name is logged and changes nothing. Without
// dialogs the manager's current personage still changes and the panel part is skipped.
void CInvestigation::SelectPersonage(const std::string& name)
{
    if (!m_personages)
        return;
    const auto& active = m_personages->GetActivePersonages();
    if (std::find(active.begin(), active.end(), name) == active.end()) {
        a_log("CInvestigation:SelectPersonage: not find '%s' in active personages list!",
            name.c_str());
        return;
    }
    m_personages->SetCurrentPersonage(name);
    CPersonage* personage = m_personages->GetPersonage(name);
    if (!m_dialogs || !personage)
        return;
    CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
    panel.SetPersonage(name);
    panel.SetCurrentInventory(&personage->GetInventory());
    m_dialogs->GetMessageDialog().SetPersonageIcon(name);
    const CPersonage::CInvestigationInfo& task = personage->GetInvestigationInfo();
    panel.SetPersonageTask(task.invTask, &task.task, m_name);
}

// Reads m_currentRoom and m_backHistory, so callers set both first. It also makes the room fully
// opaque, which is why a close-up about to fade in does not call it.
void CInvestigation::UpdatePanelButtons()
{
    if (!m_currentRoom)
        return;
    const CRoomPropertys& flags = m_currentRoom->GetPropertys();
    if (m_dialogs) {
        CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
        // A completed puzzle offers Continue in place of Back; the two are never shown together.
        if (flags.m_puzzleComplete) {
            panel.SetBackVisible(false);
            panel.SetContinueVisible(true);
        } else {
            // Both conditions count: a room that allows Back still shows none while the history is
            // empty.
            panel.SetBackVisible(flags.m_backAllowed && !m_backHistory.empty());
            panel.SetContinueVisible(false);
        }
        panel.SetSolveVisible(flags.m_puzzleRunning);
    }
    m_fadeAlpha = 1.f;
    m_currentRoom->SetAlpha(1.f);
}

void CInvestigation::ShowMessage(const std::string& key)
{
    if (!key.empty() && m_dialogs)
        m_dialogs->ShowMessage(key, m_name, true);
}

CSpyItem* CInvestigation::GetObjectUnderCursor()
{
    return m_currentRoom ? m_currentRoom->GetItemUnderCursor() : nullptr;
}

// A command arrives as several messages: first 0 clears the text, 1 appends the low byte of second
// (0x141 adds 0x41, 'A'), 2 runs it as a room name. Running does not clear the text, so the next
// command has to begin with 0.
int32_t CInvestigation::OnWindowMessage(
    void* window, uint32_t message, uint32_t first, uint32_t second)
{
    (void)window;
    if (m_state != kPlayRoom || !m_gameSettings || !m_gameSettings->enableCheatKeys
        || message != kCommandMessage)
        return 0;
    if (first == 0) {
        m_commandText.clear();
    } else if (first == 1) {
        if (m_commandText.size() < kMaxCommandText)
            m_commandText.push_back(static_cast<char>(second & 0xff));
    } else if (first == 2) {
        // The text up to the first dot: "hall.x" gives "hall". Without a dot, find returns npos
        // and substr takes everything.
        const std::string name = m_commandText.substr(0, m_commandText.find('.'));
        CRoomBase* room = FindRoom(name);
        if (!room)
            return 0;
        CRoomBase* before = m_currentRoom;
        if (m_globalMap && m_globalMap != m_currentRoom && m_globalMap == room)
            OpenGlobalMap();
        if (m_evidenceBox && m_evidenceBox != m_currentRoom && m_evidenceBox == room)
            OpenInvDockets();
        if (m_cardsRoom && m_cardsRoom != m_currentRoom && m_cardsRoom == room)
            OpenInvCards();
        // The map, the box and the board go through their own openers, which set their states.
        // This branch serves only ordinary rooms, where the state can stay kPlayRoom, and enters
        // them without a fade.
        if (m_currentRoom == before && room != m_currentRoom) {
            if (m_currentRoom) {
                m_backHistory.push_back(m_currentRoom->GetName());
                m_currentRoom->Leave();
            }
            m_currentRoom = room;
            room->Enter(nullptr);
            UpdatePanelButtons();
        }
    }
    return 0;
}
