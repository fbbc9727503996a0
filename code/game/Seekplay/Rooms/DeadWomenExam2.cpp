/*
 * Turns flashlight clicks on two clues into a remark first and a close-up later, and picks the
 * other clues directly. The progress of the two clicks is kept in the visibility of marker items,
 * not in members, and UpdateHintTargets reads the same markers. AfterSceneFrame watches the card
 * in its own room and sets m_cardDone, which closes the way to the card's close-up. OpenCloseUp
 * only records the target room and the state kZoomClicked.
 */
#include "Seekplay/Rooms/DeadWomenExam2.h"

#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemDoor.h"

#include <utility>

A_OBJ_REGISTER(CRoomBase, CDeadWomenExam2);

namespace {

constexpr const char* kLegs = "CLUE_LEGS";
constexpr const char* kDeadWomenExam2Card = "CARD";
constexpr const char* kShowLegs = "SHOW_LEGS";
constexpr const char* kShowCard = "SHOW_CARD";
constexpr const char* kLegsShowed = "ISSHOWED_LEGS";
constexpr const char* kCardShowed = "ISSHOWED";

} // namespace

bool CDeadWomenExam2::IsShown(const char* name)
{
    const CSpyItem* item = Named(name);
    return item && item->IsVisible();
}

void CDeadWomenExam2::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    m_scene.Reveal().DarkenAll();
    CRoomBase::Leave();
}

void CDeadWomenExam2::AfterSceneFrame(bool paused)
{
    (void)paused;
    if (m_cardDone)
        return;
    // Asked quietly first: the manager's lookup logs a missing room or item on every call.
    const SItemFullId id(kCardItem);
    const CSpyItem* taken = m_roomsManager && m_roomsManager->HasItem(id.room, id.item)
        ? m_roomsManager->FindItem(kCardItem)
        : nullptr;
    if (!taken)
        LogOnce(kCardItem,
            "room '" + m_name + "' finds no card '" + kCardItem + "': it counts as not taken");
    // A card still visible in its own room has not been taken; the check repeats on the next
    // frame.
    if (!taken || taken->IsVisible())
        return;
    m_scene.Forget(kDeadWomenExam2Card);
    if (CSpyItem* card = Named(kDeadWomenExam2Card))
        card->SetVisible(false);
    m_cardDone = true;
}

void CDeadWomenExam2::OpenCloseUp(CSpyItem* item)
{
    // Both the class name and the cast must fit; any other item leaves the room's state unchanged.
    if (!item || item->GetClassName() != SpyNames::kZoomRoomClass)
        return;
    const auto* zoom = dynamic_cast<const CSpyItemDoor*>(item);
    if (!zoom)
        return;
    m_targetRoom = zoom->GetUseRoom();
    m_state = kZoomClicked;
}

// A visible marker means the remark was given. A missing marker skips the remark and goes straight
// to the close-up test; when that is not allowed the click does nothing.
void CDeadWomenExam2::TwoClicks(
    const CFlashClueScene::SFlashClue& clue, const char* shown, bool allowed)
{
    CSpyItem* marker = Named(shown);
    if (marker && !marker->IsVisible()) {
        ShowMessage(clue.textID);
        marker->SetVisible(true);
    } else if (allowed) {
        OpenCloseUp(clue.item);
    }
}

void CDeadWomenExam2::UpdateMouseWithItem(float dt)
{
    CSpyItem* focused = m_focusedItem;
    const CFlashClueScene::SFlashClue* clue
        = LeftPressed() && focused && m_scene.IsFlashlight(m_cursorItem)
        ? m_scene.FindActive(focused->GetName())
        : nullptr;
    if (!clue) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    // A copy: a close-up leaves the room and nothing here may hold the map's entry.
    const CFlashClueScene::SFlashClue found = *clue;
    // For the card, the first click shows SHOW_CARD, and a second one opens the close-up only
    // while ISSHOWED is visible and m_cardDone is false. A clue with an empty textID ignores the
    // click, which does not reach the base either.
    if (focused->IsName(kLegs))
        TwoClicks(found, kShowLegs, IsShown(kLegsShowed));
    else if (focused->IsName(kDeadWomenExam2Card))
        TwoClicks(found, kShowCard, !m_cardDone && IsShown(kCardShowed));
    else if (!found.textID.empty())
        m_scene.PickClue(*this, focused->GetName());
}

void CDeadWomenExam2::UpdateHintTargets()
{
    CRoomBase::UpdateHintTargets();
    for (const char* clue : { kDeadWomenExam2Card, kLegs }) {
        // This compares pointers, not text; it works because the loop runs over the same
        // constants.
        const char* shown = clue == kDeadWomenExam2Card ? kShowCard : kShowLegs;
        const CSpyItem* marker = FindItem(shown);
        if (marker && !marker->IsVisible())
            m_hintLists[0].push_back(clue);
    }
}

void CDeadWomenExam2::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        CFlashClueScene::Record scene;
        bool cardDone = false;
    } own;
    // Here the room's own flag comes after the scene's flags, while CDeadWomenExam puts its flags
    // before them. The order must match SaveSelf.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        if (!m_scene.ReadClues(part, context, own.scene) || !m_scene.ReadFlags(part, own.scene))
            return false;
        return part.readFlag(own.cardDone);
    };
    const auto apply = [this, &own] {
        m_cardDone = own.cardDone;
        m_scene.Apply(std::move(own.scene));
    };
    LoadRoomRecord(system, in, "CDeadWomenExam2", { read, apply });
}

void CDeadWomenExam2::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_scene.SaveClues(out);
    m_scene.SaveFlags(out);
    out.writeU8(m_cardDone ? 1 : 0);
}
