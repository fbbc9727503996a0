/*
 * Builds and drives a maze of archive rooms through which a heroine walks by mouse clicks, either
 * with a companion or alone. Reset makes the maze first, then the planner that points at it, then
 * the walkers that use both. Each unpaused Update hands a click to the heroine, moves the walkers
 * and compares the displayed room with the last seen one and with the route; that comparison
 * drives the messages, tips, check items and lost state. The walkers call back through the
 * delegate methods for door sounds. Win, reached by walking out or by Skip, ends the play, while
 * SaveSelf and LoadSelf must keep the same field order.
 */
#include "Seekplay/Rooms/LibraryArchivesMaze.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "Seekplay/SpyItem.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CLibraryArchivesMaze);

namespace {

constexpr const char* kLibraryArchivesMazeOwner = "CLibraryArchivesMaze";

std::string NumberedName(const char* prefix, int32_t n)
{
    // Numbering starts at 1 for doors and check items, so prefix "#N_CHECKED" with 3 gives
    // "#N_CHECKED3".
    return prefix + std::to_string(n);
}

bool MazeTextContains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The messages of the route rooms alone: the first of each room, and room 6's second.
struct RouteRoomMessage {
    int32_t room;
    const char* key;
};
constexpr RouteRoomMessage kRouteRoomMessages[]
    = { { 4, "Room4Msg" }, { 5, "Room5Msg" }, { 6, "Room6Msg1" }, { 10, "Room10Msg" } };
// Room 6 is the one room with two messages; UpdateAlone shows the second after the first has gone
// from the screen.
constexpr int32_t kSecondMessageRoom = 6;
constexpr const char* kSecondMessage = "Room6Msg2";

// The first message of a route room, "" for a room without one.
const char* FirstMessageOf(int32_t room)
{
    for (const RouteRoomMessage& message : kRouteRoomMessages)
        if (message.room == room)
            return message.key;
    // An empty string rather than null, because UpdateAlone builds a std::string from the result
    // before testing it.
    return "";
}

bool IsRouteRoomMessage(const std::string& key)
{
    // The key is a std::string, so both comparisons are by characters and not by pointer.
    return key == kSecondMessage
        || std::any_of(std::begin(kRouteRoomMessages), std::end(kRouteRoomMessages),
            [&key](const RouteRoomMessage& message) { return key == message.key; });
}

} // namespace

CLibraryArchivesMaze::CLibraryArchivesMaze() = default;

CLibraryArchivesMaze::~CLibraryArchivesMaze()
{
    DropMaze();
}

void CLibraryArchivesMaze::DropMaze()
{
    // The walkers go first because they were built with references to the planner and the maze,
    // and the planner goes before the maze whose pointer it was given. Releasing the maze earlier
    // would leave the others pointing at a dead object.
    m_heroine.reset();
    m_companion.reset();
    m_roomSounds.reset();
    m_planner.reset();
    m_maze.reset();
}

void CLibraryArchivesMaze::ReleaseItemRefs()
{
    // The maze, the planner and the walkers point at the items and sounds that go now.
    DropMaze();
    // The list and the three sounds are plain pointers that this class does not own, so they are
    // only forgotten here, not deleted.
    m_fadeList.clear();
    m_doorOpen = nullptr;
    m_doorClose = nullptr;
    m_wrongWay = nullptr;
}

// ---- Set-up -------------------------------------------------------------------------------------

void CLibraryArchivesMaze::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (!MayAct(Slot::AfterLoadInit))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    // The base call may leave the room in another state than loaded; then its settings and sounds
    // are not looked up.
    if (m_state != kLoaded)
        return;
    // Defaults are set again before reading, so a missing section or key gives start room 0 and a
    // companion, whatever an earlier load had set.
    m_startRoom = 0;
    m_withCompanion = true;
    if (const aOptionsFile::Section* data
        = CArchiveMaze::FindSection(m_roomExtIni, CArchiveMaze::kPuzzleData)) {
        if (const std::string* value = data->Find("displayedRoomId"))
            m_startRoom = std::atoi(value->c_str());
        // std::atoi gives 0 for text that is no number, so "1" means with the companion, while "0"
        // or a word such as "yes" means alone.
        if (const std::string* value = data->Find("withOrrin"))
            m_withCompanion = std::atoi(value->c_str()) != 0;
    }
    // A missing sound is logged and stays null; the code that stops or replays the door sounds
    // tests for that, so the room still plays without it.
    const auto sound = [this](const char* name) {
        aSoundBase* found = GetSound(name);
        if (!found)
            a_log("%s: room '%s' has no sound '%s': it stays silent", kLibraryArchivesMazeOwner,
                m_name.c_str(), name);
        return found;
    };
    m_doorOpen = sound("maze_door_open");
    m_doorClose = sound("maze_door_close");
    m_wrongWay = sound("maze_wrong_way");
    if (!FindItem(SpyNames::kWinPuzzle))
        a_log("%s: room '%s' has no item '%s': its end shows nothing", kLibraryArchivesMazeOwner,
            m_name.c_str(), SpyNames::kWinPuzzle);
}

void CLibraryArchivesMaze::Reset()
{
    if (!MayAct(Slot::Reset))
        return;
    CRoomBase::Reset();
    DropMaze();
    // The order matters: the planner takes the maze's pointer, and the walkers take references to
    // both. The start room is shown before any walker exists.
    m_maze = std::make_unique<CArchiveMaze>(*this, m_roomExtIni);
    m_maze->ShowRoom(m_startRoom, 0, 0);
    m_planner = std::make_unique<CArchiveWalkPlanner>(this, m_maze.get(), m_roomIni);
    m_heroine
        = std::make_unique<CArchiveVeska>(*this, m_roomIni, m_roomExtIni, *m_planner, *m_maze);
    m_heroine->SetDelegate(this);
    // Exactly one of the companion and the room sounds exists after a reset. SaveSelf and LoadSelf
    // rely on this, since the record holds whichever part is there without a mark saying which.
    if (m_withCompanion) {
        m_companion = std::make_unique<CArchiveOrrin>(
            *this, m_roomIni, m_roomExtIni, *m_planner, *m_maze, this);
        m_companion->SetDelegate(this);
    } else {
        m_roomSounds = std::make_unique<CRoomSounds>(m_name, m_roomExtIni, m_resources);
    }
    m_solved = false;
    m_reserved = false;
    m_lost = false;
    m_fadeList.clear();
    m_messageTimer = 0.f;
    m_wrongRooms = 0;
    // With 0 here, the first Update takes a start room of any other number for a newly entered one
    // and runs the room-change steps for it.
    m_lastSeenRoom = 0;
    m_messageShown = false;
    m_secondMessageShown = false;
    StartPuzzle();
}

// ---- The frame ----------------------------------------------------------------------------------

int32_t CLibraryArchivesMaze::Update(float dt, bool paused)
{
    // The base finds the item under the mouse only over the room: elsewhere there is none.
    if (m_state == kPlaying)
        m_focusedItem = nullptr;
    CRoomBase::Update(dt, paused);
    // The maze and the heroine exist only after a reset, so a room that is loaded but not yet
    // reset stops here, as does a paused one.
    if (paused || !IsActive() || !m_maze || !m_heroine)
        return m_state;
    // The click comes before the walkers move, so a new order reaches the heroine in the same
    // frame.
    UpdateClick();
    if (m_withCompanion)
        UpdateWithCompanion(dt);
    else
        UpdateAlone(dt);
    return m_state;
}

void CLibraryArchivesMaze::UpdateClick()
{
    // A message on screen takes no click of the maze's: a click on it finds no item here, and
    // one in the room walks on while the message, cut short by that click, goes by itself.
    if (m_state != kPlaying || !LeftPressed() || !m_focusedItem || m_cursorItem)
        return;
    // The maze ignores clicks once it is solved, even if the room is still in its playing state.
    if (m_solved || m_reserved)
        return;
    // "#N_LOST" is taken by its click: the room's own mouse handling picks nothing.
    if (m_focusedItem->IsName(kLostItem) && m_focusedItem->IsVisible()) {
        Restart();
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    if (!MousePos(x, y))
        return;
    const aVector2 mouse { static_cast<float>(x), static_cast<float>(y) };
    // A door under the mouse wins over the focused item, so an item lying over a door does not
    // block the way. The focused item still has to be there, or the click has already been dropped
    // above.
    CSpyItem* door = FindDoorAt(mouse);
    m_heroine->OnClick(door ? door : m_focusedItem, mouse);
}

void CLibraryArchivesMaze::UpdateWithCompanion(float dt)
{
    if (m_solved)
        return;
    m_heroine->Update(dt);
    // Read after the heroine has moved, so that a room change she causes in this frame is handled
    // at once.
    const int32_t displayed = m_maze->GetCurrentRoom();
    if (displayed != m_lastSeenRoom) {
        m_lastSeenRoom = displayed;
        // Cleared on each room change, so the room now shown can differ from it and the test for
        // the lost message below can pass again.
        s_lostMessageRoom = 0;
        HideTip();
        RestoreDoors();
    }
    // Back on the route, the count and the flag are cleared, so the next straying is announced
    // afresh. Otherwise only the first wrong room speaks: it sets the count to 1, and a second
    // wrong room in a row fails the test for 0 and stays silent.
    if (displayed == CArchiveMaze::RoomOf(m_maze->GetRouteEntry())) {
        m_wrongRooms = 0;
        s_lostMessageShown = false;
    } else if (displayed != s_lostMessageRoom && !m_reserved && !s_lostMessageShown
        && m_wrongRooms == 0) {
        Message("lostWithOrrin");
        m_wrongRooms = 1;
        s_lostMessageRoom = displayed;
        s_lostMessageShown = true;
        PlayOnce(m_wrongWay);
    }
    // Room -1 is how the heroine's exit from the maze is recognised. The return keeps the
    // companion from being moved after the win has silenced the walkers.
    if (m_heroine->GetRoomId() == -1) {
        Win();
        return;
    }
    if (!m_companion)
        return;
    m_companion->Update(dt);
    const ArchiveWalkQueue& queue = m_companion->GetQueue();
    // The companion waits while a wait step heads his queue. The flag lets the tip appear once per
    // wait, and only when both walkers are in the same room; when the wait is over, the other
    // branch hides the tip and clears the flag.
    if (!queue.empty() && queue.front().IsWait()) {
        if (!s_tipShown && m_companion->GetRoomId() == m_heroine->GetRoomId()) {
            ShowTip("Orrinhint", *m_companion, kCompanionTipHeight);
            s_tipShown = true;
        }
    } else if (s_tipShown) {
        HideTip();
        s_tipShown = false;
    }
}

void CLibraryArchivesMaze::UpdateAlone(float dt)
{
    // This loop stands before the solved test, so items still in the list are finished after a
    // win. Erasing returns the next iterator, so the loop steps forward by itself only for an item
    // that stays. At 0.5 alpha a second, a frame of 0.1 s adds 0.05.
    for (auto it = m_fadeList.begin(); it != m_fadeList.end();) {
        const float alpha = std::min((*it)->GetAlpha() + dt * kCheckFadeRate, 1.f);
        (*it)->SetAlpha(alpha, false);
        it = alpha >= 1.f ? m_fadeList.erase(it) : it + 1;
    }
    if (m_solved)
        return;
    m_heroine->Update(dt);
    const int32_t displayed = m_maze->GetCurrentRoom();
    const int32_t route = CArchiveMaze::RoomOf(m_maze->GetRouteEntry());
    if (displayed != m_lastSeenRoom) {
        m_lastSeenRoom = displayed;
        HideTip();
        s_tipShown = false;
        CloseRouteRoomMessage();
        if (route != displayed) {
            if (!m_reserved) {
                // Every newly shown room off the route adds one. Coming back after a single wrong
                // room clears the count with a tip below; a count of two or more stays until the
                // maze is restarted, reset or loaded.
                ++m_wrongRooms;
                if (m_roomSounds)
                    m_roomSounds->OnRoomChanged(-1);
            }
        } else {
            // Each entry into the route room starts the delay anew and allows its messages again,
            // also when she comes back to a room whose message was already given.
            m_messageTimer = kMessageDelay;
            m_messageShown = false;
            m_secondMessageShown = false;
            // Marks the rooms numbered below the shown one: in route room 4 these are checks 1 to
            // 3. A number without an item is skipped, and a visible check is not added again, so
            // it does not enter the list twice.
            for (int32_t n = 1; n < displayed; ++n) {
                CSpyItem* check = FindItem(NumberedName(kCheckedPrefix, n));
                if (check && !check->IsVisible()) {
                    check->SetAlpha(1.f, false);
                    check->SetVisible(true);
                    m_fadeList.push_back(check);
                }
            }
            if (m_roomSounds)
                m_roomSounds->OnRoomChanged(displayed);
        }
    }
    // An empty queue means she has no step left. Tips wait for this because they are placed once
    // at her position and would not follow her.
    const bool standing = m_heroine->GetQueue().empty();
    if (route == displayed && m_wrongRooms == 1 && standing && !TipBalloonShown()) {
        ShowTip("backToRightRoom", *m_heroine, kHeroineTipHeight);
        m_wrongRooms = 0;
        s_tipShown = true;
    }
    // This takes two stages over several frames. First the tip is shown and the flag set; later,
    // with the balloon gone but the flag still set, "#N_LOST" appears. If the tip's text is
    // missing, no balloon comes up and the item shows on the next frame. Entering another room
    // clears the flag, so the tip is given again there.
    if (route != displayed && m_wrongRooms >= 2) {
        if (standing && !TipBalloonShown() && !s_tipShown) {
            m_lost = true;
            ShowTip("lostWithoutOrrin", *m_heroine, kHeroineTipHeight);
            s_tipShown = true;
        } else if (!TipBalloonShown() && s_tipShown) {
            // The player has closed the lost tip: the way back to the start shows.
            CSpyItem* lost = FindItem(kLostItem);
            if (lost && !lost->IsVisible())
                lost->SetVisible(true);
        }
    }
    // Held at 0 because LoadSelf refuses a record with a negative timer.
    m_messageTimer = std::max(0.f, m_messageTimer - dt);
    if (m_roomSounds)
        m_roomSounds->Update(dt);
    if (m_heroine->GetRoomId() == -1) {
        Win();
        return;
    }
    // A room's message waits for her to stand: begun on her way out, it would still be on
    // screen in the next room.
    if (route != displayed || !standing || m_messageTimer > 0.f || !m_roomSounds
        || m_roomSounds->IsAnyPlaying())
        return;
    // In room 6 the first pass shows "Room6Msg1"; once that dialog is no longer visible, a later
    // pass shows "Room6Msg2". In a room without a message the flag stays false and nothing
    // follows. The flag is set even if the text is missing, so the same key is not tried every
    // frame.
    if (!m_messageShown) {
        const std::string key = FirstMessageOf(displayed);
        if (!key.empty()) {
            Message(key);
            m_messageShown = true;
        }
    } else if (!(m_dialogs && m_dialogs->GetMessageDialog().IsVisible()) && !m_secondMessageShown
        && displayed == kSecondMessageRoom) {
        Message(kSecondMessage);
        m_secondMessageShown = true;
    }
}

// ---- The end, the restart and Skip --------------------------------------------------------------

void CLibraryArchivesMaze::Win()
{
    // Set first, since this flag is what stops the walkers' updates and keeps Skip from completing
    // the maze again.
    m_solved = true;
    if (!m_withCompanion)
        ShowCheckItems();
    StopAllSounds();
    CompletePuzzle();
}

void CLibraryArchivesMaze::Skip()
{
    if (!MayAct(Slot::Play))
        return;
    CRoomBase::Skip();
    // The base part of Skip runs on each call allowed by MayAct; the flag guards only the
    // completion.
    if (!m_solved)
        Win();
}

void CLibraryArchivesMaze::PutPickedItemToInventory()
{
    CSpyItem* item = m_pickedItem;
    // Only "#N_LOST", and only in the picked state, is treated as a restart. Everything else takes
    // the base path into the inventory.
    if (m_state != kItemPicked || !item || !item->IsName(kLostItem)) {
        CRoomBase::PutPickedItemToInventory();
        return;
    }
    // The item is a button for the maze, not a thing to keep, so it is marked as outside the
    // inventory and the room goes back to playing before the maze restarts.
    item->SetInInventory(false);
    m_state = kPlaying;
    Restart();
}

void CLibraryArchivesMaze::Restart()
{
    if (CSpyItem* lost = FindItem(kLostItem)) {
        lost->SetVisible(false);
        // A pick locks it for its flight; the next time she is lost it must take a click.
        lost->SetDisabled(false);
    }
    m_wrongRooms = 0;
    m_lost = false;
    if (m_dialogs)
        m_dialogs->HideDialogs();
    // Check items are numbered without gaps from 1; the first number not found ends the loop.
    for (int32_t n = 1;; ++n) {
        CSpyItem* check = FindItem(NumberedName(kCheckedPrefix, n));
        if (!check)
            break;
        check->SetVisible(false);
    }
    // Hidden checks must leave the list as well, or UpdateAlone would go on changing their alpha.
    m_fadeList.clear();
    if (!m_maze)
        return;
    // The start room is changed for good: a later Reset also begins in room 1, and the value is
    // saved.
    m_startRoom = 1;
    // The values 0, -1 and 2 are the same as the first three SaveSelf writes when there is no
    // maze, so the progress is that of a new game. Only then is room 1 shown.
    m_maze->SetCurrentRoom(0);
    m_maze->SetProgress(-1);
    m_maze->SetNextRoomId(2);
    m_maze->ShowRoom(1, 0, 0);
    if (m_planner) {
        // The old heroine is destroyed before the new one is built; a plain assignment would have
        // both alive for a moment. The maze and the planner are kept, so the references she
        // receives stay valid.
        m_heroine.reset();
        m_heroine
            = std::make_unique<CArchiveVeska>(*this, m_roomIni, m_roomExtIni, *m_planner, *m_maze);
        m_heroine->SetDelegate(this);
    }
}

// ---- Pieces -------------------------------------------------------------------------------------

bool CLibraryArchivesMaze::IsDisplayedRoom(int32_t roomId) const
{
    return m_maze && m_maze->GetCurrentRoom() == roomId;
}

int32_t CLibraryArchivesMaze::GetLastArrivalDoor() const
{
    return m_heroine ? m_heroine->GetLastArrivalDoor() : 0;
}

void CLibraryArchivesMaze::Replay(aSoundBase* sound)
{
    // A sound that AfterLoadInit did not find is null and is passed over here.
    if (!sound)
        return;
    if (sound->IsPlaying())
        sound->Stop();
    sound->Play(false, false);
}

void CLibraryArchivesMaze::OnAnimStart(const SArchiveWalkStep& step, CArchivePersonage& walker)
{
    // The clip's name tells which step it is, and the sound plays at the start of the walk out to
    // a door. A walker in a room that is not shown makes no sound.
    if (MazeTextContains(step.clip, CArchiveWalkPlanner::kOutToDoor) && walker.IsInDisplayedRoom())
        Replay(m_doorOpen);
}

void CLibraryArchivesMaze::OnAnimEnd(const std::string& clip, CArchivePersonage& walker)
{
    // The counterpart for arrivals: the door shuts when the clip of coming in has ended, not when
    // it begins.
    if (MazeTextContains(clip, CArchiveWalkPlanner::kComeFromDoor) && walker.IsInDisplayedRoom())
        Replay(m_doorClose);
}

void CLibraryArchivesMaze::OnRoomChanged(
    int32_t oldRoom, int32_t newRoom, CArchivePersonage& walker)
{
    (void)newRoom;
    (void)walker;
    // The room left is tested, not the one entered, so the door is heard closing behind a walker
    // who goes out of the shown room.
    if (IsDisplayedRoom(oldRoom))
        Replay(m_doorClose);
}

CSpyItem* CLibraryArchivesMaze::FindDoorAt(const aVector2& point)
{
    // Floor rounds down on both sides of zero, while a plain cast would turn -0.5 into 0 and count
    // it as inside a door that starts at 0.
    const auto px = static_cast<int32_t>(std::floor(point.x));
    const auto py = static_cast<int32_t>(std::floor(point.y));
    for (int32_t n = 1;; ++n) {
        CSpyItem* door = FindItem(NumberedName(CArchiveMaze::kDoorPrefix, n));
        // Doors are numbered without gaps from 1, so the first missing number ends the search. A
        // hidden door is merely skipped, and of overlapping doors the lowest number wins.
        if (!door)
            return nullptr;
        if (!door->IsVisible())
            continue;
        const aVector2 at = door->GetPosition();
        const auto x = static_cast<int32_t>(at.x);
        const auto y = static_cast<int32_t>(at.y);
        // The left and top edges belong to the door, the right and bottom ones do not: a door at x
        // 100 with width 40 takes 100 to 139.
        if (px >= x && py >= y && px < x + door->GetWidthInt() && py < y + door->GetHeightInt())
            return door;
    }
}

void CLibraryArchivesMaze::ShowCheckItems()
{
    for (int32_t n = 1;; ++n) {
        CSpyItem* check = FindItem(NumberedName(kCheckedPrefix, n));
        if (!check)
            return;
        // A check that is already visible keeps its alpha, so one still in the fade list is
        // finished by UpdateAlone.
        if (!check->IsVisible()) {
            check->SetAlpha(1.f, false);
            check->SetVisible(true);
        }
    }
}

void CLibraryArchivesMaze::RestoreDoors()
{
    for (int32_t n = 1;; ++n) {
        CSpyItem* door = FindItem(NumberedName(CArchiveMaze::kDoorPrefix, n));
        if (!door)
            return;
        door->SetAlpha(1.f, false);
    }
}

void CLibraryArchivesMaze::StopAllSounds()
{
    for (aSoundBase* sound : { m_doorOpen, m_doorClose, m_wrongWay })
        if (sound && sound->IsPlaying())
            sound->Stop();
    if (m_heroine)
        m_heroine->StopStepSound();
    if (m_companion)
        m_companion->StopStepSound();
    if (m_roomSounds)
        m_roomSounds->StopAll();
}

const std::wstring* CLibraryArchivesMaze::Text(const std::string& key) const
{
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    // Null both for a missing text server and for a missing key; Message and ShowTip then do
    // nothing.
    return texts ? texts->Find(key, m_name) : nullptr;
}

void CLibraryArchivesMaze::Message(const std::string& key)
{
    if (Text(key))
        ShowMessage(key);
}

void CLibraryArchivesMaze::ShowTip(
    const std::string& key, const CArchivePersonage& walker, float height)
{
    const std::wstring* text = Text(key);
    if (!text || !m_dialogs)
        return;
    const aVector2 at = walker.GetPosition();
    // The walker's position is relative to the room, so the room's own position is added. At y 400
    // in a room at y 20, a height of 110 puts the tip at 310. The clamp comes before the cast
    // because converting a float outside the range of int32_t is undefined in C++.
    const auto x = static_cast<int32_t>(std::clamp(at.x + m_position.x, -1.0e6f, 1.0e6f));
    const auto y = static_cast<int32_t>(std::clamp(at.y + m_position.y - height, -1.0e6f, 1.0e6f));
    m_dialogs->GetTipManager().ShowUserTip(*text, x, y, -1, 2, 1);
}

// A route room's message speaks of that room: in the next one it would mislead.
void CLibraryArchivesMaze::CloseRouteRoomMessage()
{
    if (!m_dialogs)
        return;
    CDialogMessage& message = m_dialogs->GetMessageDialog();
    // The key is checked so that a message which does not belong to a route room stays open when
    // the room changes.
    if (message.IsVisible() && IsRouteRoomMessage(message.GetKey()))
        message.Hide();
}

void CLibraryArchivesMaze::HideTip()
{
    if (m_dialogs)
        m_dialogs->GetTipManager().HideTip();
}

bool CLibraryArchivesMaze::TipBalloonShown() const
{
    return m_dialogs && m_dialogs->GetTipManager().IsTipShown();
}

// ---- The record ---------------------------------------------------------------------------------

void CLibraryArchivesMaze::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    // The base record comes first. LoadSelf reads the fields after it in exactly this order, so a
    // change here needs the same change there.
    CRoomBase::SaveSelf(system, out);
    out.writeI32(m_startRoom);
    out.writeU8(m_solved ? 1 : 0);
    out.writeI32(m_wrongRooms);
    out.writeU8(m_reserved ? 1 : 0);
    out.writeU8(m_lost ? 1 : 0);
    out.writeF32(m_messageTimer);
    out.writeU8(m_messageShown ? 1 : 0);
    out.writeU8(m_secondMessageShown ? 1 : 0);
    out.writeI32(static_cast<int32_t>(m_fadeList.size()));
    // Items are saved by name, as pointers mean nothing in a later session; LoadSelf looks the
    // names up again.
    for (const CSpyItem* item : m_fadeList)
        out.writeString(item->GetName());
    if (m_maze) {
        m_maze->Save(out);
    } else {
        // A room not yet reset has the maze a new game starts with.
        out.writeI32(0);
        out.writeI32(-1);
        out.writeI32(2);
        out.writeI32(0);
    }
    // These parts carry no mark of their own. The reader knows they follow only because it has the
    // same walkers and sets, so the variant must be the same on saving and loading.
    if (m_heroine)
        m_heroine->Save(out);
    if (m_companion)
        m_companion->Save(out);
    if (m_roomSounds)
        m_roomSounds->Save(out);
}

void CLibraryArchivesMaze::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    // Holds the whole record while it is read. The read step assigns no member of the room itself;
    // that is left to the apply step.
    struct Own {
        int32_t startRoom = 0;
        bool solved = false;
        int32_t wrongRooms = 0;
        bool reserved = false;
        bool lost = false;
        float messageTimer = 0.f;
        bool messageShown = false;
        bool secondMessageShown = false;
        std::vector<std::string> fading;
        CArchiveMaze::Record maze;
        CArchivePersonage::Record heroine;
        CArchivePersonage::Record companion;
        CRoomSounds::Record sounds;
    } own;
    using record_fields::ReadCount;
    using record_fields::ReadFloat;
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        (void)context;
        // The walkers and the sets whose records follow are those the last reset made.
        if (!m_maze) {
            part.fail();
            return false;
        }
        own.startRoom = part.readI32();
        // Failure is tested before the value is used. The start room may be 0 up to and including
        // the number of rooms, so with 10 rooms 10 passes and 11 is refused.
        if (part.failed() || own.startRoom < 0 || own.startRoom > m_maze->GetRoomCount()
            || !part.readFlag(own.solved)) {
            part.fail();
            return false;
        }
        own.wrongRooms = part.readI32();
        size_t count = 0;
        // The reads happen inside this condition, so the order of its terms is the order of the
        // record. Moving a term would read the wrong bytes, and the first failure skips the rest.
        if (part.failed() || own.wrongRooms < 0 || !part.readFlag(own.reserved)
            || !part.readFlag(own.lost) || !ReadFloat(part, own.messageTimer)
            || own.messageTimer < 0.f || !part.readFlag(own.messageShown)
            || !part.readFlag(own.secondMessageShown) || !ReadCount(part, 1, count)) {
            part.fail();
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            own.fading.push_back(part.readString());
            if (part.failed())
                return false;
        }
        if (!m_maze->ReadRecord(part, own.maze))
            return false;
        if (m_heroine && !m_heroine->ReadRecord(part, own.heroine))
            return false;
        if (m_companion && !m_companion->ReadRecord(part, own.companion))
            return false;
        // Without room sounds there is nothing left to read and the result is true; with them it
        // is the result of their own read.
        return !(m_roomSounds && !m_roomSounds->ReadRecord(part, own.sounds));
    };
    const auto apply = [this, &own] {
        m_startRoom = own.startRoom;
        m_solved = own.solved;
        m_wrongRooms = own.wrongRooms;
        m_reserved = own.reserved;
        m_lost = own.lost;
        m_messageTimer = own.messageTimer;
        m_messageShown = own.messageShown;
        m_secondMessageShown = own.secondMessageShown;
        m_fadeList.clear();
        // A saved name that the room no longer has is dropped, so the list holds no null pointers
        // for UpdateAlone to follow.
        for (const std::string& name : own.fading)
            if (CSpyItem* item = FindItem(name))
                m_fadeList.push_back(item);
        // No null test is needed for the maze, because the read step refuses the record without
        // one. The record is moved from here and must not be used afterwards.
        m_maze->Apply(std::move(own.maze));
        if (m_heroine)
            m_heroine->Apply(own.heroine);
        if (m_companion)
            m_companion->Apply(own.companion);
        if (m_roomSounds)
            m_roomSounds->Apply(own.sounds);
        // The room shown when the game was saved was seen then: entering it again would count
        // a wrong room twice and repeat a route room's messages and sounds.
        m_lastSeenRoom = m_maze->GetCurrentRoom();
        ShowPuzzlePanel();
    };
    LoadRoomRecord(system, in, kLibraryArchivesMazeOwner, { read, apply });
}
