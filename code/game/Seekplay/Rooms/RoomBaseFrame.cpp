// The room's frame: its update and drawing in their fixed order, its synchronisation with the
// current personage, its remarks and its sounds.
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/InputSource.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "sound/a_soundbase.h"

namespace {

// The message sliding over the room and the game panel take the mouse from the room; so does a
// text hint's balloon, which covers the screen: the click that closes it is not a move in the
// room as well.
bool IsOverInterface(CDialogsManager* dialogs, int32_t x, int32_t y)
{
    if (!dialogs)
        return false;
    if (dialogs->GetTipManager().IsTipShown())
        return true;
    CDialogMessage& message = dialogs->GetMessageDialog();
    if (message.IsVisible() && message.GetScreenArea().Contains(x, y))
        return true;
    return dialogs->GetPanel().IsPointOverPanel(x, y);
}

aGraphServer* FrameGraphServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

} // namespace

int32_t CRoomBase::Update(float dt, bool paused)
{
    if (!IsActive())
        return m_state;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    const bool hasMouse = MousePos(mouseX, mouseY);

    m_ambience.Update(dt);
    UpdateBadUseMarks(dt);
    if (m_personages && m_personages->GetCurrentPersonage() != m_personage)
        UpdatePersonageInfo();

    // Noted before the items update, since their update is what unlocks the door.
    CSpyItem* autoDoor = nullptr;
    for (CSpyItem* door : m_doorItems) {
        if (door->IsLocked() && door->IsAutoActivateOnUnlock() && door->IsAccessible()) {
            autoDoor = door;
            break;
        }
    }
    m_items.Update(dt);
    if (m_cursorItem)
        MoveItemOnCursor(dt);

    // Only a playing room opens doors by itself: under the pick dialog (states 7 and 8) leaving
    // the room would lose the picked item.
    if (autoDoor && m_state == kPlaying && m_personage) {
        m_personage->SetFocusedItem(autoDoor->GetName());
        if (m_personage->IsUseToOneself(autoDoor->GetId())) {
            m_focusedItem = autoDoor;
            if (ClickAtFocusedItem())
                return m_state;
        }
    }

    if (paused)
        return m_state;
    UpdateFlyingItems(dt);
    UpdateHints(dt);

    if (m_state == kPlaying) {
        PickAutoPickItem();
        if (m_state == kPlaying && !(hasMouse && IsOverInterface(m_dialogs, mouseX, mouseY))) {
            m_focusedItem = GetItemUnderCursor();
            if (m_cursorItem)
                UpdateMouseWithItem(dt);
            else
                UpdateMouse(dt);
        }
    }
    return m_state;
}

void CRoomBase::Render()
{
    if (!IsActive() && m_state != kReset)
        return;
    aGraphServer* graph = FrameGraphServer();

    CInputSource& input = Input();
    if (int32_t mouseX = 0, mouseY = 0; input.GetMousePos(mouseX, mouseY)) {
        bool show = true;
        const bool inBackBuffer = graph && mouseX >= 0 && mouseY >= 0
            && mouseX < graph->getBackBufferWidth() && mouseY < graph->getBackBufferHeight();
        if (inBackBuffer)
            show = m_roomRect.Contains(mouseX, mouseY) ? m_cursorVisibleInRoom
                                                       : m_cursorVisibleOutside;
        if (show != input.IsSystemCursorShown()) {
            input.ShowSystemCursor(show);
            // Showing the cursor again puts the system pointer back where the game's mouse is.
            input.SetMousePos(mouseX, mouseY);
        }
    }

    aRect savedClip;
    if (graph) {
        savedClip = graph->getClipRect();
        graph->setClipRect(savedClip.Intersection(m_roomRect));
    }
    HideFlyingItems();
    RenderItems();
    RenderFlyingItems();
    RenderHintRings();
    RenderBadUseMarks();
    if (graph)
        graph->setClipRect(savedClip);
}

void CRoomBase::RenderItems()
{
    m_items.Render(m_alpha);
}

void CRoomBase::UpdatePersonageInfo()
{
    if (m_personages)
        m_personage = m_personages->GetCurrentPersonage();
    if (!m_personage)
        return;
    if (m_personage->GetCurrentRoom() != m_name)
        m_personage->EnterToRoom(m_name);

    if (m_dialogs) {
        const std::string task = m_personage->GetRoomTask();
        const CPersonage::CRoomInfo* info = m_personage->GetRoomInfo(m_name);
        const bool listed = info && m_personage->IsISpyTaskRender(m_name);
        m_dialogs->GetPanel().SetRoomTask(task, listed ? &info->roomTaskGroups : nullptr, m_name);
    }

    // A personage can only use the doors its scripts open.
    for (const auto& owned : m_items.GetItems()) {
        CSpyItem* item = owned.get();
        m_personage->SetFocusedItem(item->GetName());
        const std::string cls = item->GetClassName();
        if (SpyNames::IsDoorClass(cls))
            item->SetDisabled(!m_personage->IsUseToOneself(item->GetId()));
    }
    UpdateHintTargets();
}

void CRoomBase::ShowMessage(const std::string& textKey)
{
    if (textKey.empty() || !m_dialogs)
        return;
    m_dialogs->ShowMessage(textKey, m_name, true);
}

void CRoomBase::StopSounds()
{
    if (m_ambience.GetState() == aAmbientSoundSystem::kPlaying)
        m_ambience.Stop();
    if (m_sounds.entry && m_sounds.entry->IsPlaying())
        m_sounds.entry->Stop();
}
