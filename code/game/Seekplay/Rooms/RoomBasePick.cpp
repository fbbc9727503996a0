// Picked items: their fly-out, the hand-over to the inventory, the evidence box or the cards, the
// items that pick themselves and the check of a group back in its place.
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "util/a_assert.h"
#include "util/a_log.h"

namespace {

// A fly-out starts at 1, ends above 3 and fades from 2 on.
constexpr float kFlySpeed = 1.3f;
constexpr float kFlyFadeFrom = 2.f;
constexpr float kFlyEnd = 3.f;

// How much larger than itself a flying item is drawn at its progress: it swells, shrinks, then
// grows while it fades.
float FlyZoomFactor(float progress)
{
    if (progress <= 1.25f)
        return progress;
    if (progress <= 1.75f)
        return 2.5f - progress;
    return progress - 1.f;
}

uint32_t PickWithAlpha(uint32_t argb, uint32_t alpha)
{
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

} // namespace

void CRoomBase::PutPickedItemToInventory()
{
    if (m_state != kItemPicked)
        return;
    if (CSpyItem* item = m_pickedItem) {
        item->SetVisible(false);
        item->SetDisabled(false);
        item->SetInInventory(true);
        if (m_evidenceBox)
            m_evidenceBox->OpenItem(item->GetName());
        const SItemFullId id = item->GetId();
        const bool card = m_cards && m_personage && m_personage->GetClickUsePhrase(id)
                == SpyNames::kClickUseInvCard;
        if (card) {
            if (!m_cards->OpenNewCard(item->GetName(), m_investigationName))
                a_log("CRoomBase::PutPickedItemToInventory(). Not open investigation card '%s'.",
                    item->GetName().c_str());
        } else if (m_personage && !m_personage->IsUseToNone(id)) {
            m_personage->GetInventory().AddItem(item);
        }
        if (m_skipCount == 0 && m_personage && m_dialogs) {
            CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
            panel.SetScore(panel.GetScore() + m_personage->GetAddScoreOnPick(id));
        }
    }
    UpdatePersonageInfo();
    m_state = kPlaying;
}

void CRoomBase::FlushFlyingItems()
{
    // A picked item that still waits goes first, so that the flushed ones cannot take its place.
    if (m_state == kItemPicked)
        PutPickedItemToInventory();
    std::vector<FlyingItem> flying;
    flying.swap(m_flyingItems);
    for (const FlyingItem& entry : flying) {
        CSpyItem* item = entry.item;
        if (m_personage) {
            m_personage->SetFocusedItem(item->GetName());
            m_personage->OnPickFocusedItem();
        }
        if (item->GoesToInventory()) {
            m_pickedItem = item;
            item->SetColor(item->GetDefaultColor(), false);
            m_state = kItemPicked;
            PutPickedItemToInventory();
        } else {
            item->SetInInventory(true);
        }
    }
}

bool CRoomBase::PickAutoPickItem()
{
    if (m_state != kPlaying || !m_personage)
        return false;
    for (const auto& owned : m_items.GetItems()) {
        CSpyItem* item = owned.get();
        if (!item->CanAutoPick())
            continue;
        m_personage->SetFocusedItem(item->GetName());
        if (m_personage->IsItemUseful(item->GetId()))
            return PickItem(item, false);
    }
    return false;
}

bool CRoomBase::CheckItemsFoundInOrigPlace(const std::string& group)
{
    const CSpyItemManager::ItemList* listItems = m_items.GetGroup(group);
    if (!listItems) {
        a_assertLog(
            "CRoomBase::CheckItemsFoundInOrigPlace", "&listItems != NULL", __FILE__, __LINE__);
        return false;
    }
    for (const CSpyItem* item : *listItems) {
        const aVector2 home = item->GetDefaultPosition() + m_position;
        const aVector2 now = item->GetPosition();
        if (home.x != now.x || home.y != now.y)
            return false;
    }
    return true;
}

void CRoomBase::UpdateFlyingItems(float dt)
{
    for (auto it = m_flyingItems.begin(); it != m_flyingItems.end();) {
        CSpyItem* item = it->item;
        if (it->progress <= kFlyEnd) {
            it->progress += dt * kFlySpeed;
            if (it->progress >= kFlyFadeFrom && it->progress <= kFlyEnd) {
                const uint32_t defaultAlpha = item->GetDefaultColor() >> 24;
                const auto alpha = static_cast<uint32_t>(
                    static_cast<float>(defaultAlpha) * (kFlyEnd - it->progress));
                item->SetColor(PickWithAlpha(item->GetColor(), alpha), false);
            }
        }
        if (it->progress <= kFlyEnd) {
            ++it;
            continue;
        }
        // An inventory item becomes the picked item only while no other picked item waits for
        // its dialog and the room is not on its way out through a door; until then it rests at
        // its end.
        const bool inventory = item->GoesToInventory();
        if (inventory && m_state != kPlaying && m_state != kItemFlying) {
            ++it;
            continue;
        }
        if (m_personage) {
            m_personage->SetFocusedItem(item->GetName());
            m_personage->OnPickFocusedItem();
        }
        if (inventory) {
            m_pickedItem = item;
            item->SetColor(item->GetDefaultColor(), false);
            // An item still held (a clue picked with the flashlight, or one taken from the strip
            // during the flight) keeps the panel blocked: its Menu would save and leave with the
            // item in hand.
            if (m_dialogs)
                m_dialogs->GetPanel().SetBlockWidgetVisible(m_cursorItem != nullptr);
            m_state = kItemPicked;
        } else {
            item->SetInInventory(true);
        }
        it = m_flyingItems.erase(it);
    }
}

void CRoomBase::HideFlyingItems()
{
    for (const FlyingItem& entry : m_flyingItems)
        entry.item->SetVisible(false);
}

void CRoomBase::RenderFlyingItems()
{
    for (const FlyingItem& entry : m_flyingItems) {
        CSpyItem* item = entry.item;
        const aVector2 zoom = item->GetZoom();
        const aVector2 position = item->GetPosition();
        const float factor = FlyZoomFactor(entry.progress);
        item->SetVisible(true);
        item->SetZoom({ zoom.x * factor, zoom.y * factor }, true, false);
        item->Render();
        item->SetZoom(zoom, false, false);
        item->SetPosition(position, false);
    }
}
