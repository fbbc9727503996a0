// CDeadWomenExam: the first close examination of a victim (room key "DeadWomenExam"), a dark scene
// examined with a flashlight (CFlashClueScene: its data, items and sound are listed there) with
// more to it:
// - two blood traces glow under the light without being clues: "BLOOD_HEAD_UV" and, until the
//   jacket is moved with the flashlight, "BLOOD_BELLY_OLD" (each at its alpha lowered by 64);
// - the belly wound "WOUND_BELLY_F" opens on a click with the flashlight (the remark
//   "MSG_WOUND_BELLY", "WOUND_BELLY" shown in its place);
// - the unlocked jacket "JACKET_PICK", clicked with or without the flashlight, is click-used and
//   turns the comb over ("EVID_COMB" hidden, "EVID_COMB_FLIP" shown) while the comb is neither
//   taken nor flying off; with the flashlight the old belly blood goes too;
// - once "EVID_COMB_FLIP" is in the inventory the comb is credited as though it had been picked
//   (its pick scripts run), once;
// - leaving while "WINPUZZLE" shows opens the card "VICTIM_MARROWBY_ALLEY_BLOOD2" on the cards
//   board, unless the board holds it already. A missing item or card thumbnail is logged once and
//   its step skipped.
//
// Record: the room's own, then the clues still to find as CCrimeScene's, u8 comb done, u8 belly
// blood removed, u8 darkened, u8 light on, u8 tips done (each 0 or 1), f32 the tip timer.
#pragma once

#include "Seekplay/Puzzles/FlashClueScene.h"

class CDeadWomenExam : public CFlashClueRoom {
public:
    SPY_ROOM_CLASS("DeadWomenExam")

    static constexpr uint8_t kBloodReduction = 64;
    static constexpr const char* kCard = "VICTIM_MARROWBY_ALLEY_BLOOD2";

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The card asked for when the scene is won; then the room's.
    void Leave() override;
    // The flashlight on a clue, on the closed wound or on the jacket; the rest is the room's.
    void UpdateMouseWithItem(float dt) override;
    // The jacket moved by hand, or the tip shown; then the room's.
    void UpdateMouse(float dt) override;

    bool IsCombDone() const { return m_combDone; }
    bool IsBellyBloodRemoved() const { return m_bellyBloodRemoved; }

protected:
    void ResetOwn() override;
    // The comb credited once its turned side is in the inventory.
    void AfterSceneFrame(bool paused) override;
    // The blood traces registered too.
    void AfterRestart() override { AddBlood(true); }

private:
    void SetShown(const char* name, bool shown);
    // The blood traces registered with the light, the old belly blood only when asked.
    void AddBlood(bool belly);
    // The comb turned over unless it is taken or on its way.
    void TurnComb();
    // The jacket, unlocked, under a press.
    bool IsJacket(const CSpyItem* item) const;

    bool m_combDone = false;
    bool m_bellyBloodRemoved = false;
};
