/*
 * Turns the current personage's permissions into the doors, background and tooltips of a travel
 * map. UpdatePersonageInfo does the main work: it settles the visibility of the doors, picks the
 * background from the last one shown, then refreshes shadows and locking. UpdateMouse only reacts
 * to the door in focus. DisableLocationForCurrPersonage changes the personage's data and not the
 * door, so its effect waits for the next UpdatePersonageInfo.
 */
#include "Seekplay/Rooms/GlobalMap.h"

#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyNames.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"

A_OBJ_REGISTER(CRoomBase, CGlobalMap);

namespace {

constexpr const char* kBackgroundData = "BACKGROUND";
constexpr const char* kFallbackBackground = "GLOBAL";
constexpr const char* kHoverSound = "cursor_hover_icon";
constexpr int32_t kTooltipWidth = 100;

// The room a location door leads to; "" for any other item.
std::string LocationOf(const CSpyItem& item)
{
    // The class name is tested before the cast, and a failed cast also gives "", so callers can
    // treat an empty result as "leads nowhere".
    if (item.GetClassName() != SpyNames::kDoorClass)
        return std::string();
    const auto* door = dynamic_cast<const CSpyItemDoor*>(&item);
    return door ? door->GetUseRoom() : std::string();
}

} // namespace

CGlobalMap::CGlobalMap()
{
    m_propertys.m_inventoryUsable = false;
}

CGlobalMap::~CGlobalMap() = default;

void CGlobalMap::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    // While resources are still loading the call does nothing, the base part included, so it has
    // to be made again later. With no resource manager the room is set up without a hover sound.
    if (!MayAct(Slot::AfterLoadInit) || (m_resources && !m_resources->IsLoadingDone()))
        return;
    CRoomBase::AfterLoadInit(evidenceBox, cards);
    aSoundManager* sounds = m_resources ? m_resources->GetSoundManager() : nullptr;
    // The sound manager reports a missing sound; the map then hovers silently.
    m_hoverSound = sounds ? sounds->GetSound(kHoverSound, m_name) : nullptr;
}

void CGlobalMap::Enter(CSpyItem* entryItem)
{
    if (!MayAct(Slot::Enter))
        return;
    CRoomBase::Enter(entryItem);
    if (m_dialogs) {
        m_dialogs->GetPanel().SetMapEnabled(false);
        m_dialogs->GetPanel().SetBackVisible(false);
    }
    // With the flag cleared, a door already under the mouse on entry counts as newly reached and
    // plays the sound.
    m_hover = false;
}

void CGlobalMap::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    CRoomBase::Leave();
    if (m_dialogs) {
        m_dialogs->GetHint().Hide();
        m_dialogs->GetPanel().SetMapEnabled(true);
    }
}

void CGlobalMap::UpdatePersonageInfo()
{
    CRoomBase::UpdatePersonageInfo();
    CPersonage* personage = m_personage;
    CSpyItem* lastShown = nullptr;
    for (const auto& owned : m_items.GetItems()) {
        CSpyItem* item = owned.get();
        if (personage)
            personage->SetFocusedItem(item->GetName());
        if (item->GetClassName() != SpyNames::kDoorClass)
            continue;
        const std::string target = LocationOf(*item);
        const bool exists = m_roomsManager && !target.empty() && m_roomsManager->HasRoom(target);
        // Existence of the room is settled first and permission can only hide the door again.
        // Without a personage, every door ends up hidden.
        item->SetVisible(exists);
        if (!exists)
            continue;
        const SItemFullId id = item->GetId();
        item->SetDisabled(personage && personage->IsUseToNone(id));
        if (!personage || !personage->IsUseToOneself(id))
            item->SetVisible(false);
        // Overwritten by each shown door, so the last in item order wins: if doors 1, 3 and 5
        // exist and 5 is not permitted, door 3 gives the background.
        if (item->IsVisible())
            lastShown = item;
    }
    const std::string tag = lastShown ? lastShown->GetGroup() : std::string();
    // Must follow the loop above, since it also copies each item's final visibility to its shadow.
    // A shown door without a group falls back to "GLOBAL", as does a map with no door shown.
    ShowBackground(tag.empty() ? std::string(kFallbackBackground) : tag);
    // A place's look (a locked one shows its locked look, a place done) follows the case at once:
    // the map a case's end leaves under its splash runs no frame of its own.
    for (const auto& owned : m_items.GetItems())
        owned->UpdateLocking();
}

void CGlobalMap::UpdateMouse(float dt)
{
    CRoomBase::UpdateMouse(dt);
    int32_t mx = 0;
    int32_t my = 0;
    const bool mouse = MousePos(mx, my);
    CSpyItem* item = m_focusedItem;
    const bool hovering = item && item->GetClassName() == SpyNames::kDoorClass;
    // Sounds only on the change from no door to a door. Over four frames of off, on, on, off it
    // plays once, in the second; moving straight from one door to another stays silent.
    if (hovering && !m_hover && m_hoverSound)
        m_hoverSound->Play(false, false);
    // Stored before the returns below, so the sound keeps its rhythm even when no tooltip can be
    // shown.
    m_hover = hovering;

    if (!hovering || !mouse || !m_dialogs)
        return;
    CDialogHint& hint = m_dialogs->GetHint();
    if (!hint.IsReadyToShow(mx, my))
        return;
    const aLocaleServer* texts = m_resources ? m_resources->GetLocaleServer() : nullptr;
    // The label stays over the map: near its left edge it would cover the panel beside it.
    if (texts && texts->Find(item->GetName(), m_name))
        hint.ShowHint(mx, my, kTooltipWidth, item->GetName(), m_name, &m_roomRect);
}

void CGlobalMap::DisableLocationForCurrPersonage(const std::string& location, bool flag)
{
    if (!MayAct(Slot::Enter))
        return;
    CSpyItem* door = FindLocation(location);
    if (!door) {
        a_log("CGlobalMap::DisableLocationForCurrPersonage(). Not exist location with name '%s'",
            location.c_str());
        return;
    }
    // The change goes to the manager's current personage; when there is none, nothing is altered.
    CPersonage* personage = m_personages ? m_personages->GetCurrentPersonage() : nullptr;
    if (personage)
        personage->ChangeItemInfo(door->GetId(), "UseTo", flag ? std::string() : "NONE");
}

bool CGlobalMap::IsLocation(const std::string& location)
{
    return FindLocation(location) != nullptr;
}

CSpyItem* CGlobalMap::FindLocation(const std::string& location)
{
    for (const auto& owned : m_items.GetItems())
        if (LocationOf(*owned) == location && owned->GetClassName() == SpyNames::kDoorClass)
            return owned.get();
    return nullptr;
}

void CGlobalMap::ShowBackground(const std::string& tag)
{
    for (const auto& owned : m_items.GetItems()) {
        CSpyItem* item = owned.get();
        if (item->GetUserData() == kBackgroundData)
            item->SetVisible(item->GetGroup() == tag);
        // Applies to all items, not just backgrounds, so the shadows of doors hidden a moment ago
        // go with them.
        item->SetShadowVisible(item->IsVisible());
    }
}
