// The player's hand in the room: what lies under the mouse, what a click with an empty hand or
// with an item on the cursor does, the cursor item itself and the bad-use mark.
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItemDoor.h"
#include "gfx/a_image.h"
#include "sound/a_soundbase.h"
#include "util/a_assert.h"
#include "util/a_log.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// The largest int32_t marks a coordinate to be read from the mouse. GetItemAtPoint replaces each
// axis on its own, so a caller may fix x and leave y to the mouse.
constexpr int32_t kMouseCoordinate = std::numeric_limits<int32_t>::max();

} // namespace

// Finds the topmost visible item at a point. The result is null outside the room rectangle, in any
// state but kPlaying, and when a needed mouse position cannot be read, so nothing can be hit while
// a picked item holds the room.
CSpyItem* CRoomBase::GetItemAtPoint(int32_t x, int32_t y)
{
    if (x == kMouseCoordinate || y == kMouseCoordinate) {
        int32_t mx = 0;
        int32_t my = 0;
        if (!MousePos(mx, my))
            return nullptr;
        if (x == kMouseCoordinate)
            x = mx;
        if (y == kMouseCoordinate)
            y = my;
    }
    if (m_state != kPlaying || !m_roomRect.Contains(x, y))
        return nullptr;
    // Later entries are drawn over earlier ones, so the walk runs backwards and the first hit is
    // the item the player sees on top.
    const auto& order = m_items.GetDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        CSpyItem* item = *it;
        // The held item follows the mouse and would otherwise be hit instead of whatever lies
        // beneath it.
        if (item == m_cursorItem)
            continue;
        if (item->IsVisible() && item->HitTest(x, y))
            return item;
    }
    return nullptr;
}

CSpyItem* CRoomBase::GetItemUnderCursor()
{
    return GetItemAtPoint(kMouseCoordinate, kMouseCoordinate);
}

// Fills the hand, or empties it when item is null. A bigItem given by the caller is used as it is;
// without one the personage is asked for it, and only then is the hide-in-room flag read.
void CRoomBase::SetItemOnCursor(
    CSpyItem* item, CSpyItem* bigItem, std::shared_ptr<std::pair<float, float>> offset)
{
    // While something is on the cursor the panel takes no clicks: the item is put back through
    // the inventory strip only.
    if (m_dialogs)
        m_dialogs->GetPanel().SetBlockWidgetVisible(item != nullptr);
    m_cursorItem = item;
    m_bigCursorItem = bigItem;
    if (item && !bigItem && m_personage) {
        // The lookup is keyed by this room's name, even for an item that came from another room.
        // If the answer names no room, the big item is sought in the held item's own room.
        const SItemFullId id(m_name, item->GetName());
        const SItemFullId big = m_personage->GetCursorBigItem(id);
        if (!big.item.empty()) {
            const std::string room = big.room.empty() ? item->GetId().room : big.room;
            m_bigCursorItem
                = m_roomsManager ? m_roomsManager->GetItemInRoom(room, big.item) : nullptr;
        }
        m_cursorVisibleInRoom = !m_personage->IsHideCursorInRoom(id);
    }
    // The visibility flags belong to the item just released; an empty hand starts again with both
    // set.
    if (!item) {
        m_cursorVisibleInRoom = true;
        m_cursorVisibleOutside = true;
    }
    m_cursorOffset = std::move(offset);
    // A step of zero places the new item at the mouse at once, without advancing its time.
    MoveItemOnCursor(0.f);
}

void CRoomBase::MoveItemOnCursor(float dt)
{
    int32_t mx = 0;
    int32_t my = 0;
    if (!MousePos(mx, my))
        return;
    aVector2 p { static_cast<float>(mx), static_cast<float>(my) };
    // Inside the room the big item stands where the cursor item would go; it is shown only while
    // it is updated and drawn.
    if (m_bigCursorItem && m_roomRect.Contains(mx, my)) {
        // The offset is added, the hot spot subtracted. With the mouse at (400, 300), an offset of
        // (10, -5) gives (410, 295), while a hot spot of (10, 5) gives (390, 295).
        if (m_cursorOffset)
            p = p + aVector2 { m_cursorOffset->first, m_cursorOffset->second };
        else
            p = p - m_bigCursorItem->GetCursorHotSpot();
        m_bigCursorItem->SetPosition(p, true);
        m_bigCursorItem->SetVisible(true);
        m_bigCursorItem->Update(dt);
        m_bigCursorItem->SetVisible(false);
        return;
    }
    if (!m_cursorItem)
        return;
    // An icon is drawn from the mouse itself.
    if (!m_cursorItem->HasIcon())
        p = p - m_cursorItem->GetCursorHotSpot();
    m_cursorItem->SetPosition(p, true);
    m_cursorItem->UpdateObject(dt);
}

bool CRoomBase::DrawsBigCursorItem() const
{
    int32_t mx = 0;
    int32_t my = 0;
    return IsActive() && m_cursorItem && m_bigCursorItem && MousePos(mx, my)
        && m_roomRect.Contains(mx, my);
}

void CRoomBase::RenderCursorItem()
{
    if (!IsActive() || !m_cursorItem)
        return;
    if (DrawsBigCursorItem()) {
        m_bigCursorItem->SetShadowVisible(false);
        m_bigCursorItem->SetVisible(true);
        m_bigCursorItem->Render();
        // The shadow flag first: hiding the item then hides its shadow item with it.
        m_bigCursorItem->SetShadowVisible(true);
        m_bigCursorItem->SetVisible(false);
        return;
    }
    m_cursorItem->RenderIcon();
}

// Handles a click with an empty hand. For an unlocked, useful item it tries the cursor, then a
// pick, then a use in place; the first success returns, and whatever is left ends in the complaint
// sound.
void CRoomBase::UpdateMouse(float dt)
{
    (void)dt;
    int32_t mx = 0;
    int32_t my = 0;
    const bool mouse = MousePos(mx, my);
    const bool pressed = LeftPressed();
    CSpyItem* item = m_focusedItem;
    if (!item) {
        // Only a click on an empty spot inside the room complains; one outside its rectangle stays
        // silent here.
        if (pressed && mouse && m_roomRect.Contains(mx, my))
            PlayOnce(m_sounds.badClick);
        return;
    }
    if (!pressed)
        return;

    CPersonage* personage = m_personage;
    const SItemFullId id = item->GetId();
    // GetThinkAboutFocusedItem takes no id and answers for the personage's focused item, so the
    // name must be set before it is called.
    if (personage)
        personage->SetFocusedItem(item->GetName());
    if (item->IsLocked()) {
        if (personage)
            ShowMessage(personage->GetSayAtBadClickUseItem(id));
    } else if (personage) {
        if (personage->IsItemUseful(id)) {
            // If TakeItemToCursor refuses, the same click still falls through to PickItem.
            if (item->GoesToCursor() && TakeItemToCursor(item))
                return;
            if (PickItem(item, true))
                return;
        }
        if (personage->IsUseToOneself(id)) {
            if (ClickAtFocusedItem())
                return;
        } else if (!item->GoesToInventory()) {
            ShowMessage(personage->GetThinkAboutFocusedItem());
            StopHintForItem(item);
            UpdateHintTargets();
        }
    }

    // Nothing came of the click. The message's own sound is not drowned by the complaint.
    if (m_sounds.messageAppear && m_sounds.messageAppear->IsPlaying())
        return;
    PlayOnce(item->GetSoundOnBadClickUse() ? item->GetSoundOnBadClickUse() : m_sounds.badClick);
}

void CRoomBase::UpdateMouseWithItem(float dt)
{
    (void)dt;
    CSpyItem* cursor = m_cursorItem;
    aSoundBase* failure = cursor && cursor->GetSoundOnBadApplyItem()
        ? cursor->GetSoundOnBadApplyItem()
        : m_sounds.badClick;
    int32_t mx = 0;
    int32_t my = 0;
    const bool mouse = MousePos(mx, my);
    const bool pressed = LeftPressed();

    if (CSpyItem* target = m_focusedItem) {
        if (m_personage)
            m_personage->SetFocusedItem(target->GetName());
        if (!pressed)
            return;
        // The personage's permission is checked first, because ApplyItemOnCursor carries out the
        // use and its consequences. A refusal by either one leads on to the bad-use phrase and the
        // failure sound.
        if (cursor && m_personage && m_personage->CanUseItemTo(cursor->GetName(), target->GetId())
            && ApplyItemOnCursor())
            return;
        if (cursor && m_personage && m_dialogs) {
            const SItemFullId cursorId = cursor->GetId();
            const std::string phrase = m_personage->GetBadUsePhrase(cursorId);
            // The cursor item may come from another room: its texts live in that room's section.
            if (!phrase.empty())
                m_dialogs->ShowMessage(phrase, cursorId.room, true);
        }
    } else if (!pressed || !mouse || !m_roomRect.Contains(mx, my)) {
        return;
    }

    PlayOnce(failure);
    // A click on a focused target gets here without its mouse position having been checked, so a
    // failed read must not put a mark at (0, 0).
    if (m_propertys.m_badUseMark && mouse)
        ShowBadUseMark(mx, my);
}

// The target decides first: only after its ApplyItem succeeds are the personage told, the score
// added and the hand emptied. On false the item stays on the cursor.
bool CRoomBase::ApplyItemOnCursor()
{
    CSpyItem* target = m_focusedItem;
    CSpyItem* cursor = m_cursorItem;
    if (!target || !cursor || !target->ApplyItem(cursor->GetName()))
        return false;
    CPersonage* personage = m_personage;
    const SItemFullId cursorId = cursor->GetId();
    if (personage) {
        personage->OnApplyItemToFocusedItem(cursor->GetName());
        if (m_skipCount == 0 && m_dialogs) {
            CDialogSeekplayPanel& panel = m_dialogs->GetPanel();
            panel.SetScore(panel.GetScore() + personage->GetAddScoreOnApplyItem(cursorId));
        }
        ShowMessage(personage->GetSuccessApplyPhrase(cursorId.ToString()));
    }
    StopHintForItem(target);
    UpdatePersonageInfo();
    // A reusable item returns to the inventory; any other simply leaves the hand below.
    if (cursor->IsNotVanishOnApply() && m_personage)
        m_personage->GetInventory().PutBack(cursor);
    if (m_bigCursorItem) {
        m_cursorVisibleInRoom = true;
        m_bigCursorItem = nullptr;
    }
    SetItemOnCursor(nullptr, nullptr, nullptr);
    return true;
}

bool CRoomBase::ClickAtFocusedItem()
{
    CSpyItem* item = m_focusedItem;
    if (!item || !item->ClickUse())
        return false;
    StopHintForItem(item);
    const std::string kind = item->GetClassName();
    // Every door class stores its target room, and the class picks the state: kDoorClass gives
    // kDoorClicked, the others kZoomClicked. If the cast fails, the target room is empty.
    if (SpyNames::IsDoorClass(kind)) {
        const auto* door = dynamic_cast<const CSpyItemDoor*>(item);
        m_targetRoom = door ? door->GetUseRoom() : std::string();
        m_state = kind == SpyNames::kDoorClass ? kDoorClicked : kZoomClicked;
    }
    if (m_personage) {
        ShowMessage(m_personage->GetClickUseForFocusedItem());
        m_personage->OnClickAtFocusedItem(item->GetId());
    }
    UpdatePersonageInfo();
    // This comes after the personage has been told of the click, since that may make an item
    // useful. PickAutoPickItem works only in kPlaying, so the state set for a door holds it back.
    PickAutoPickItem();
    return true;
}

// Starts a pick, and is refused outside kPlaying or for an item that is neither kept nor searched
// for. The fly argument matters only for inventory items; purely searched-for ones fly regardless.
bool CRoomBase::PickItem(CSpyItem* item, bool fly)
{
    if (m_state != kPlaying || !item)
        return false;
    const bool inventory = item->GoesToInventory();
    const bool iSpy = item->IsISpyItem();
    if (!inventory && !iSpy)
        return false;

    // Both texts are read before the pick is reported to the personage. Without a personage they
    // stay empty, so no description is shown.
    std::string clickUse;
    std::string about;
    if (m_personage) {
        m_personage->SetFocusedItem(item->GetName());
        clickUse = m_personage->GetClickUseForFocusedItem();
        about = m_personage->GetThinkAboutFocusedItem();
    }

    // An item that is both searched for and kept (a data error the item reports) is kept: it
    // flies only when asked to, and is handed over once.
    if (inventory ? fly : true) {
        item->SetDisabled(true);
        item->SetMagicStars(false);
        item->SetShadowVisible(false);
        StopHintForItem(item);
        // The flight starts at progress 1 and UpdateFlyingItems ends it above 3. OnPickFocusedItem
        // is left to the landing, or to FlushFlyingItems, so it must not be called here too.
        m_flyingItems.push_back({ item, 1.f });
        if (inventory) {
            m_pickedItem = item;
            // Its description follows the fly-out; until then the room and the panel wait.
            if (clickUse.empty() && !about.empty()) {
                if (m_dialogs)
                    m_dialogs->GetPanel().SetBlockWidgetVisible(true);
                // Leaving kPlaying blocks further picks until the landing. Items without such a
                // description leave the state alone, and play goes on during their flight.
                m_state = kItemFlying;
            }
        }
    } else {
        m_pickedItem = item;
        if (m_personage)
            m_personage->OnPickFocusedItem();
        // PutPickedItemToInventory acts only in this state, so a pick without a flight must enter
        // it directly.
        m_state = kItemPicked;
    }

    const bool evidence
        = clickUse == SpyNames::kClickUseEvidence || clickUse == SpyNames::kClickUseEvidenceWt;
    const bool card = clickUse == SpyNames::kClickUseInvCard;
    // The item's own sound wins, then the searched-for sound, then the clue or card sound. The
    // quest item sound also covers a clue or card whose sound is not set.
    if (aSoundBase* own = item->GetSoundOnPick()) {
        PlayOnce(own);
    } else if (iSpy) {
        PlayOnce(m_sounds.goodClick);
    } else {
        aSoundBase* sound = evidence ? m_sounds.foundClue : card ? m_sounds.foundInvCard : nullptr;
        PlayOnce(sound ? sound : m_sounds.pickQuestItem);
    }
    // kClickUseEvidenceWt shares the clue sound but shows no text here.
    if (clickUse == SpyNames::kClickUseEvidence || card)
        ShowMessage(about);

    m_cursorVisibleInRoom = true;
    m_cursorVisibleOutside = true;
    UpdateHintTargets();
    return true;
}

// Unlike a flying pick, this one is reported to the personage at once. The item is hidden in the
// room because RenderCursorItem draws it from now on.
bool CRoomBase::TakeItemToCursor(CSpyItem* item)
{
    if (m_state != kPlaying || !item || !item->GoesToCursor())
        return false;
    if (m_personage) {
        m_personage->SetFocusedItem(item->GetName());
        m_personage->OnPickFocusedItem();
    }
    PlayOnce(item->GetSoundOnPick() ? item->GetSoundOnPick() : m_sounds.pickItemOnCursor);
    item->SetVisible(false);
    item->SetShadowVisible(false);
    item->SetMagicStars(false);
    SetItemOnCursor(item, nullptr, nullptr);
    StopHintForItem(item);
    return true;
}

void CRoomBase::ShowBadUseMark(int x, int y)
{
    if (!m_badUseImage) {
        if (!m_badUseImageReported)
            a_log("CRoomBase::ShowBadUseMark(). Room '%s': no image 'bad_use_item', failed uses "
                  "show no mark.",
                m_name.c_str());
        // The flag keeps repeated failed clicks from filling the log with the same message.
        m_badUseImageReported = true;
        return;
    }
    // The mark is centred on the click: a 64 by 48 image at (400, 300) is drawn from (368, 276).
    const int halfWidth = m_badUseImage->getWidth() / 2;
    const int halfHeight = m_badUseImage->getHeight() / 2;
    m_badUseMarks.push_back(
        { static_cast<float>(x - halfWidth), static_cast<float>(y - halfHeight), 1.f });
}

void CRoomBase::UpdateBadUseMarks(float dt)
{
    // Time starts at 1 and falls at twice the rate of dt, so a mark lasts for half a unit of dt.
    for (BadUseMark& mark : m_badUseMarks)
        mark.time -= 2.f * dt;
    std::erase_if(m_badUseMarks, [](const BadUseMark& mark) { return mark.time <= 0.f; });
}

void CRoomBase::RenderBadUseMarks()
{
    if (!m_badUseImage)
        return;
    for (const BadUseMark& mark : m_badUseMarks) {
        // The remaining time is the opacity: 0.5 gives 127. The clamp keeps the value within the
        // eight alpha bits, and the white colour leaves the image's own colours unchanged.
        const auto alpha = static_cast<uint32_t>(std::clamp(mark.time, 0.f, 1.f) * 255.f);
        m_badUseImage->draw(mark.x, mark.y, (alpha << 24) | 0x00FFFFFFu);
    }
}
