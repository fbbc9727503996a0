#include "Seekplay/Rooms/RoomBase.h"

#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "util/a_saturate.h"

A_OBJ_REGISTER(CRoomBase, CRoomBase);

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
    if (m_state <= kCreated)
        return;
    m_items.ResetItems();
    m_position = {0.f, 0.f};
    // The room size truncated to 16 bits; x and y stay.
    m_roomRect.width = static_cast<uint16_t>(a_saturate<int16_t>(m_roomSize.x));
    m_roomRect.height = static_cast<uint16_t>(a_saturate<int16_t>(m_roomSize.y));
    m_scale = {1.f, 1.f};
    SetAlpha(1.f);
    m_cursorItem = nullptr;
    m_bigCursorItem = nullptr;
    m_cursorOffset.reset();
    m_pickedItem = nullptr;
    m_entryItem = nullptr;
    m_propertys.m_puzzleComplete = false;
    m_propertys.m_backAllowed = true;
    m_state = kReset;
}

void CRoomBase::Enter(CSpyItem* entryItem)
{
    if (!IsActive() && m_state != kReset)
        return;
    m_entryItem = entryItem;
    for (const auto& item : m_items.GetItems())
        item->OnEnterRoom();
    m_state = kPlaying;
}

void CRoomBase::Leave()
{
    if (!IsActive())
        return;
    for (const auto& item : m_items.GetItems())
        item->SuspendSounds();
    m_state = kReset;
}

int32_t CRoomBase::Update(float dt, bool paused)
{
    if (!paused)
        m_items.Update(dt);
    return m_state;
}

void CRoomBase::Render()
{
    RenderItems();
}

void CRoomBase::RenderItems()
{
    m_items.Render(m_alpha);
}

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
    m_scale.x = scale.x > 0.01f ? scale.x : 0.01f;
    m_scale.y = scale.y > 0.01f ? scale.y : 0.01f;
    if (keepCentre) {
        m_position.x += (m_roomSize.x * oldScale.x - m_roomSize.x * m_scale.x) * 0.5f;
        m_position.y += (m_roomSize.y * oldScale.y - m_roomSize.y * m_scale.y) * 0.5f;
    }
    for (const auto& item : m_items.GetItems()) {
        const aVector2 zoom = item->GetZoom();
        item->SetZoom(aVector2{zoom.x + (m_scale.x - oldScale.x), zoom.y + (m_scale.y - oldScale.y)},
            false, false);
        if (item->IsInInventory())
            continue;
        const aVector2 p = item->GetPosition();
        item->SetPosition(aVector2{(p.x - oldPosition.x) / oldScale.x * m_scale.x + m_position.x,
                              (p.y - oldPosition.y) / oldScale.y * m_scale.y + m_position.y},
            false);
    }
}

CSpyItem* CRoomBase::GetItemAtPoint(int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    return nullptr;
}

CSpyItem* CRoomBase::GetItemUnderCursor()
{
    if (m_state != kPlaying)
        return nullptr;
    aApplication* app = aApplication::Get();
    aInputServer* input = app ? app->GetInputServer() : nullptr;
    if (!input)
        return nullptr;
    int32_t mx = 0;
    int32_t my = 0;
    input->GetMousePos(mx, my);
    if (!m_roomRect.Contains(mx, my))
        return nullptr;
    const auto& order = m_items.GetDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        CSpyItem* item = *it;
        if (item == m_cursorItem)
            continue;
        if (item->IsVisible() && item->HitTest(mx, my))
            return item;
    }
    return nullptr;
}

void CRoomBase::SetItemOnCursor(
    CSpyItem* item, CSpyItem* bigItem, std::shared_ptr<std::pair<float, float>> offset)
{
    m_cursorItem = item;
    m_bigCursorItem = bigItem;
    m_cursorOffset = std::move(offset);
    MoveItemOnCursor(0.f);
}

std::string CRoomBase::GetDoorTarget()
{
    return std::string();
}

std::string CRoomBase::GetZoomTarget()
{
    return std::string();
}

void CRoomBase::UpdatePersonageInfo() {}

bool CRoomBase::IsHintAvailable() const
{
    return false;
}

void CRoomBase::StopHintForItem(CSpyItem* item)
{
    m_runningHints.erase(item);
}

void CRoomBase::MoveItemOnCursor(float dt)
{
    (void)dt;
}

void CRoomBase::ShowMessage(const std::string& textKey)
{
    (void)textKey;
}

void CRoomBase::StopSounds() {}

void CRoomBase::RenderCursorItem() {}
