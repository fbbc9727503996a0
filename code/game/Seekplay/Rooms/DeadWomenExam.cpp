/*
 * Adds a room's own clicks, comb check and record to the flashlight scene held in m_scene. Clicks
 * arrive in UpdateMouseWithItem when the cursor carries an item and in UpdateMouse otherwise; both
 * jacket paths end in TurnComb, which swaps the comb for its flipped item. AfterSceneFrame then
 * waits for that item to reach the inventory and credits the comb once, guarded by m_combDone. The
 * blood traces are registered with the light apart from the clues, so LoadSelf registers them
 * again from m_bellyBloodRemoved.
 */
#include "Seekplay/Rooms/DeadWomenExam.h"

#include "Seekplay/Personage.h"
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/SpyItem.h"

#include <algorithm>
#include <utility>

A_OBJ_REGISTER(CRoomBase, CDeadWomenExam);

namespace {

constexpr const char* kBloodHead = "BLOOD_HEAD_UV";
constexpr const char* kBloodBelly = "BLOOD_BELLY_OLD";
constexpr const char* kWoundClosed = "WOUND_BELLY_F";
constexpr const char* kWoundOpen = "WOUND_BELLY";
constexpr const char* kJacket = "JACKET_PICK";
constexpr const char* kComb = "EVID_COMB";
constexpr const char* kCombFlip = "EVID_COMB_FLIP";

} // namespace

void CDeadWomenExam::SetShown(const char* name, bool shown)
{
    if (CSpyItem* item = Named(name))
        item->SetVisible(shown);
}

void CDeadWomenExam::AddBlood(bool belly)
{
    if (CSpyItem* head = Named(kBloodHead))
        m_scene.Reveal().Add(head, kBloodReduction);
    if (!belly)
        return;
    if (CSpyItem* old = Named(kBloodBelly))
        m_scene.Reveal().Add(old, kBloodReduction);
}

void CDeadWomenExam::ResetOwn()
{
    m_combDone = false;
    m_bellyBloodRemoved = false;
}

void CDeadWomenExam::Leave()
{
    if (!MayAct(Slot::Leave))
        return;
    const CSpyItem* win = Named(SpyNames::kWinPuzzle);
    if (win && win->IsVisible() && m_cards) {
        // Once the board holds the card, leaving again raises no new-card marker.
        const CSpyItem* thumbnail = m_cards->GetCardItem(kCard);
        if (!thumbnail)
            LogOnce(kCard, "room '" + m_name + "', the cards board has no card '" + kCard + "'");
        else if (thumbnail->GetUserData().empty())
            m_cards->OpenNewCard(kCard, m_investigationName);
    }
    CRoomBase::Leave();
}

void CDeadWomenExam::AfterSceneFrame(bool paused)
{
    (void)paused;
    if (m_combDone)
        return;
    const CSpyItem* flip = Named(kCombFlip);
    if (!flip || !flip->IsInInventory())
        return;
    // The comb counts as picked (the notepad strikes it) whether or not the script has lines of
    // its own for it.
    if (m_personage) {
        // OnPickFocusedItem takes no argument, so the comb has to be made the focused item first.
        m_personage->SetFocusedItem(kComb);
        m_personage->OnPickFocusedItem();
    }
    // This runs without a personage too, so the clue is dropped and the check ends either way.
    m_scene.Forget(kComb);
    m_combDone = true;
}

void CDeadWomenExam::TurnComb()
{
    CSpyItem* comb = Named(kComb);
    if (!comb || comb->IsInInventory())
        return;
    // A comb on its way is not in the inventory yet, so the test above does not catch it.
    const bool flying = std::any_of(m_flyingItems.begin(), m_flyingItems.end(),
        [](const FlyingItem& entry) { return entry.item && entry.item->IsName(kComb); });
    if (flying)
        return;
    SetShown(kCombFlip, true);
    comb->SetVisible(false);
}

bool CDeadWomenExam::IsJacket(const CSpyItem* item) const
{
    return item && item->IsName(kJacket) && !item->IsLocked();
}

// Order matters: a clue takes the click first, then the closed wound, then the jacket. Each
// handled click returns before the base call, so the room does not act on it a second time.
void CDeadWomenExam::UpdateMouseWithItem(float dt)
{
    CSpyItem* focused = m_focusedItem;
    if (!LeftPressed() || !focused || !m_scene.IsFlashlight(m_cursorItem)) {
        CRoomBase::UpdateMouseWithItem(dt);
        return;
    }
    if (m_scene.ClickClue(*this, focused, m_cursorItem))
        return;
    if (focused->IsName(kWoundClosed)) {
        ShowMessage("MSG_WOUND_BELLY");
        focused->SetVisible(false);
        SetShown(kWoundOpen, true);
        return;
    }
    if (IsJacket(focused)) {
        if (CSpyItem* belly = Named(kBloodBelly)) {
            m_scene.Reveal().Remove(belly);
            belly->SetVisible(false);
        }
        // Set even when the trace item is missing; it keeps AddBlood from registering the trace
        // after a load.
        m_bellyBloodRemoved = true;
        focused->ClickUse();
        TurnComb();
        return;
    }
    CRoomBase::UpdateMouseWithItem(dt);
}

void CDeadWomenExam::UpdateMouse(float dt)
{
    CSpyItem* focused = m_focusedItem;
    if (LeftPressed() && IsJacket(focused)) {
        // Moved by hand, the jacket leaves m_bellyBloodRemoved alone, so the belly trace stays
        // registered with the light.
        focused->ClickUse();
        TurnComb();
        return;
    }
    CFlashClueRoom::UpdateMouse(dt);
}

void CDeadWomenExam::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    struct Own {
        CFlashClueScene::Record scene;
        bool combDone = false;
        bool bloodRemoved = false;
    } own;
    // Reading fills only the local struct; members change in apply. The room's two flags sit
    // between the clues and the scene's flags, the order SaveSelf writes.
    const auto read = [this, &own](aByteReader& part, const cLoadContext& context) {
        if (!m_scene.ReadClues(part, context, own.scene))
            return false;
        return part.readFlag(own.combDone) && part.readFlag(own.bloodRemoved)
            && m_scene.ReadFlags(part, own.scene);
    };
    const auto apply = [this, &own] {
        m_combDone = own.combDone;
        m_bellyBloodRemoved = own.bloodRemoved;
        m_scene.Apply(std::move(own.scene));
        AddBlood(!m_bellyBloodRemoved);
    };
    LoadRoomRecord(system, in, "CDeadWomenExam", { read, apply });
}

void CDeadWomenExam::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    CRoomBase::SaveSelf(system, out);
    m_scene.SaveClues(out);
    out.writeU8(m_combDone ? 1 : 0);
    out.writeU8(m_bellyBloodRemoved ? 1 : 0);
    m_scene.SaveFlags(out);
}
