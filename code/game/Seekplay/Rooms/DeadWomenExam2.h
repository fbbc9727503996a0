// CDeadWomenExam2: the second close examination of a victim (room key "DeadWomenExam2"), a dark
// scene examined with a flashlight (CFlashClueScene: its data, items and sound are listed there)
// in which two clues are not picked but lead to close-ups in two clicks:
// - "CLUE_LEGS": the first click with the flashlight tells its remark and shows "SHOW_LEGS"; a
//   later one opens its close-up once "ISSHOWED_LEGS" shows;
// - "CARD": the first click tells its remark and shows "SHOW_CARD"; a later one opens its
//   close-up once "ISSHOWED" shows, until the card is done: once "DeadWomenExam2Card:CARD" is
//   hidden (taken there) the clue "CARD" goes for good, tested on every frame here. A missing
//   card room or item counts as a card not taken.
// A close-up opens only from a "ZoomRoom" item. Other clues are picked only when they have a
// remark. Until remarked on, "CARD" and "CLUE_LEGS" are hint targets. Leaving darkens the scene.
//
// Record: the room's own, then the clues still to find as CCrimeScene's, u8 darkened, u8 light
// on, u8 tips done (each 0 or 1), f32 the tip timer, u8 card done (0 or 1).
#pragma once

#include "Seekplay/Puzzles/FlashClueScene.h"

class CDeadWomenExam2 : public CFlashClueRoom {
public:
    SPY_ROOM_CLASS("DeadWomenExam2")

    static constexpr const char* kCardItem = "DeadWomenExam2Card:CARD";

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The scene dark; then the room's.
    void Leave() override;
    // The flashlight on a clue: a remark, a close-up or a pick; the rest is the room's.
    void UpdateMouseWithItem(float dt) override;
    // The room's, then the two clues not yet remarked on.
    void UpdateHintTargets() override;

    bool IsCardDone() const { return m_cardDone; }

protected:
    void ResetOwn() override { m_cardDone = false; }
    // The card clue gone once the card is taken.
    void AfterSceneFrame(bool paused) override;

private:
    bool IsShown(const char* name);
    // The first click remarks and shows `shown`; a later one opens the close-up when `allowed`.
    void TwoClicks(const CFlashClueScene::SFlashClue& clue, const char* shown, bool allowed);
    void OpenCloseUp(CSpyItem* item);

    bool m_cardDone = false;
};
