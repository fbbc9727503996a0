// The room's lifecycle (Init, Reset, Enter, Leave and the door and close-up hand-over), its
// placement on screen, the item carried on the cursor and the small services the rest of the room
// framework builds on (messages, sounds, the current personage).
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "util/a_assert.h"
#include "util/a_log.h"
#include "util/a_random.h"
#include "util/a_saturate.h"

#include <vector>

A_OBJ_REGISTER(CRoomBase, CRoomBase);

CInputSource& CRoomBase::Input() const
{
    CInputSource* input = m_roomsManager ? m_roomsManager->GetInput() : nullptr;
    return input ? *input : ApplicationInputSource();
}

bool CRoomBase::MousePos(int32_t& x, int32_t& y) const { return Input().GetMousePos(x, y); }

bool CRoomBase::LeftPressed() const { return Input().LeftPressed(); }

bool CRoomBase::KeyPressed(int key) const { return Input().KeyPressed(key); }

bool CRoomBase::KeyDown(int key) const { return Input().KeyDown(key); }

bool CRoomBase::MayAct(Slot slot) const
{
    switch (slot) {
    case Slot::AfterLoadInit:
        return m_state == kCreated;
    case Slot::Reset:
        return m_state >= kLoaded;
    case Slot::Enter:
        return m_state == kReset || IsActive();
    case Slot::Leave:
        return IsActive();
    case Slot::Play:
        return m_state == kPlaying;
    }
    return false;
}

CSpyItem* CRoomBase::FindItem(const std::string& name) const { return m_items.FindItem(name); }

void CRoomBase::StartPuzzle()
{
    m_propertys.m_puzzleRunning = true;
    m_propertys.m_puzzleComplete = false;
    ShowPuzzlePanel();
}

void CRoomBase::CompletePuzzle(const std::string& winItem, bool skipped)
{
    m_propertys.m_puzzleRunning = false;
    m_propertys.m_puzzleComplete = true;
    if (!winItem.empty())
        if (CSpyItem* item = FindItem(winItem))
            item->SetVisible(true);
    if (skipped)
        ++m_skipCount;
    ShowPuzzlePanel();
}

void CRoomBase::ShowPuzzlePanel() const
{
    if (!m_dialogs || !IsActive())
        return;
    CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
    panel.SetSolveVisible(m_propertys.m_puzzleRunning);
    if (m_propertys.m_puzzleComplete) {
        panel.SetBackVisible(false);
        panel.SetContinueVisible(true);
    }
}

namespace {

// Items that neither go to the inventory or the cursor nor are searched for, but that a
// personage's scripts call useful: the scripts expect a quest item there.
void ReportUsefulNonQuestItems(
    const CSpyItemManager& items, const CPersonagesManager* personages, const std::string& room)
{
    if (!personages)
        return;
    for (const auto& item : items.GetItems()) {
        if (item->GoesToInventory() || item->GoesToCursor() || item->IsISpyItem())
            continue;
        for (const auto& personage : personages->GetPersonages()) {
            if (!personage->IsItemUseful(item->GetId()))
                continue;
            const std::string error = "error in " + personage->GetName() + ".ai, item '" +
                item->GetName() + "' is not quest!";
            a_log("%s(). Room '%s', %s", "CRoomBase::Reset", room.c_str(), error.c_str());
        }
    }
}

// The items of each group exchange places among themselves; the draws are part of the game's
// random sequence.
void ShuffleGroups(CSpyItemManager& items, const std::vector<std::string>& groups)
{
    for (const std::string& name : groups) {
        const CSpyItemManager::ItemList* group = items.GetGroup(name);
        if (!group || group->empty())
            continue;
        const size_t count = group->size();
        for (size_t i = 0; i < count; ++i) {
            const size_t j = static_cast<size_t>(a_rand()) % count;
            CSpyItem* a = (*group)[i];
            CSpyItem* b = (*group)[j];
            const aVector2 pa = a->GetPosition();
            const aVector2 pb = b->GetPosition();
            a->SetPosition(pb, false);
            b->SetPosition(pa, false);
        }
    }
}

// Each personage's auto-pick items go into its inventory, personages in name order.
void AutoPickItems(CSpyItemManager& items, const CPersonagesManager& personages,
    const std::map<std::string, std::vector<std::string>>& autoPick)
{
    for (const auto& [personageName, itemNames] : autoPick) {
        CPersonage* personage = personages.GetPersonage(personageName);
        if (!personage) {
            a_log("CRoomBase::Reset(). AutoPickItems - personage '%s' not exist!",
                personageName.c_str());
            continue;
        }
        for (const std::string& itemName : itemNames)
            if (CSpyItem* item = items.GetItem(itemName))
                personage->GetInventory().AddItem(item);
    }
}

} // namespace

CRoomBase::CRoomBase() = default;

CRoomBase::~CRoomBase()
{
    // The base unload runs whatever the class overrides.
    CRoomBase::Unload();
}

void CRoomBase::SaveChildren(SaveLoadSystem& system)
{
    system.SaveEntity(m_items);
    system.SaveEntity(m_events);
}

void CRoomBase::LoadChildren(SaveLoadSystem& system)
{
    system.LoadEntity(m_items);
    system.LoadEntity(m_events);
}

// ---- Lifecycle

void CRoomBase::Init(CRoomsManager* rooms, CPersonagesManager* personages, CDialogsManager* dialogs)
{
    if (m_state != kConstructed)
        return;
    m_roomsManager = rooms;
    m_personages = personages;
    m_dialogs = dialogs;
    m_resources = CResManager::getSingleton();
    m_state = kInitialised;
}

void CRoomBase::Reset()
{
    if (m_state < kLoaded)
        return;
    StopSounds();
    m_items.ResetItems();

    // The items were reset to their places at a room standing at (0, 0) with scale 1, so the
    // scale is stored, not applied.
    m_position = {0.f, 0.f};
    m_roomRect.width = a_saturate<uint16_t>(m_roomSize.x);
    m_roomRect.height = a_saturate<uint16_t>(m_roomSize.y);
    m_scale = {1.f, 1.f};
    SetAlpha(1.f);

    // Dropped, not given back: the items were reset already.
    m_cursorItem = nullptr;
    m_bigCursorItem = nullptr;
    m_cursorOffset.reset();
    m_cursorVisibleInRoom = true;
    m_cursorVisibleOutside = true;
    m_personage = nullptr;
    m_pickedItem = nullptr;
    m_entryItem = nullptr;
    m_focusedItem = nullptr;
    m_skipCount = 0;

    ReportUsefulNonQuestItems(m_items, m_personages, m_name);
    ShuffleGroups(m_items, m_shuffleGroups);
    if (m_personages)
        AutoPickItems(m_items, *m_personages, m_autoPickItems);

    m_hintHistory.clear();
    m_runningHints.clear();
    m_flyingItems.clear();
    m_propertys.m_puzzleComplete = false;
    m_propertys.m_backAllowed = true;
    m_events.Reset(m_name);
    m_state = kReset;
}

void CRoomBase::Enter(CSpyItem* entryItem)
{
    if (!IsActive() && m_state != kReset)
        return;
    // Entering an entered room starts its ambience again; the ambience plays only from silence.
    if (m_ambience.GetState() == aAmbientSoundSystem::kPlaying)
        m_ambience.Stop();
    m_ambience.Play();
    m_entryItem = entryItem;
    m_badUseMarks.clear();
    UpdatePersonageInfo();
    if (m_personage) {
        ShowMessage(m_personage->GetEnterRoomPhrase());
        m_personage->GetInventory().SetEnabled(m_propertys.m_inventoryUsable);
    }
    if (m_sounds.entry && !m_sounds.entry->IsPlaying())
        m_sounds.entry->Play(false, false);
    for (const auto& item : m_items.GetItems())
        item->OnEnterRoom();
    m_state = kPlaying;
}

void CRoomBase::Leave()
{
    if (!IsActive())
        return;
    StopSounds();

    // Over a copy: a room class's StopHintForItem may leave the map as it is.
    std::vector<CSpyItem*> hinted;
    hinted.reserve(m_runningHints.size());
    for (const auto& hint : m_runningHints)
        hinted.push_back(hint.first);
    for (CSpyItem* item : hinted)
        StopHintForItem(item);
    m_runningHints.clear();

    if (CInputSource& input = Input(); !input.IsSystemCursorShown())
        input.ShowSystemCursor(true);
    FlushFlyingItems();
    for (const auto& item : m_items.GetItems())
        item->SuspendSounds();

    // Only what belongs to the inventory goes back; a cursor-only item stays with the player.
    if (m_cursorItem && m_cursorItem->GoesToInventory()) {
        CSpyItem* item = m_cursorItem;
        if (item->GoesToCursor()) {
            item->SetInInventory(false);
            if (CScrAdapter<CSpyItem>* adapter = item->GetScrAdapter())
                adapter->SetPosition(item->GetDefaultPosition());
        } else if (m_personage) {
            m_personage->GetInventory().PutBack(item);
        }
        SetItemOnCursor(nullptr, nullptr, nullptr);
    }

    // The next synchronisation enters the room again and counts the visit.
    if (m_personage)
        m_personage->ClearCurrentRoom();
    m_state = kReset;
}

std::string CRoomBase::GetDoorTarget()
{
    if (m_state != kDoorClicked)
        return std::string();
    Leave();
    return m_targetRoom;
}

std::string CRoomBase::GetZoomTarget()
{
    if (m_state != kZoomClicked)
        return std::string();
    Leave();
    return m_targetRoom;
}

// ---- Placement

uint16_t CRoomBase::GetWidth() const
{
    return a_saturate<uint16_t>(m_scale.x * m_roomSize.x + 0.5);
}

uint16_t CRoomBase::GetHeight() const
{
    return a_saturate<uint16_t>(m_scale.y * m_roomSize.y + 0.5);
}

void CRoomBase::SetPosition(const aVector2& position, const aRect* rect)
{
    const aVector2 d = position - m_position;
    m_position = position;
    for (const auto& item : m_items.GetItems())
        if (!item->IsInInventory())
            item->SetPosition(item->GetPosition() + d, false);
    m_roomRect = rect ? *rect
                      : aRect(a_saturate<int16_t>(m_position.x), a_saturate<int16_t>(m_position.y),
                            GetWidth(), GetHeight());
}

void CRoomBase::SetScale(const aVector2& scale, bool keepCentre)
{
    const aVector2 oldScale = m_scale;
    const aVector2 oldPosition = m_position;
    // NaN fails the comparison and becomes the floor too.
    m_scale.x = scale.x > 0.01f ? scale.x : 0.01f;
    m_scale.y = scale.y > 0.01f ? scale.y : 0.01f;
    if (keepCentre) {
        m_position.x += (m_roomSize.x * oldScale.x - m_roomSize.x * m_scale.x) * 0.5f;
        m_position.y += (m_roomSize.y * oldScale.y - m_roomSize.y * m_scale.y) * 0.5f;
    }
    for (const auto& item : m_items.GetItems()) {
        // The change of scale is added to the zoom: items keep their own zoom on top of the room's.
        const aVector2 zoom = item->GetZoom();
        item->SetZoom(
            aVector2{zoom.x + (m_scale.x - oldScale.x), zoom.y + (m_scale.y - oldScale.y)}, false,
            false);
        if (item->IsInInventory())
            continue;
        const aVector2 p = item->GetPosition();
        item->SetPosition(aVector2{(p.x - oldPosition.x) / oldScale.x * m_scale.x + m_position.x,
                              (p.y - oldPosition.y) / oldScale.y * m_scale.y + m_position.y},
            false);
    }
}
