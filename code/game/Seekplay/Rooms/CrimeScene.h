// CCrimeScene: a dark crime scene examined with a flashlight (room key "CrimeScene"). The clues lie
// in the dark and show only inside the flashlight's circle of light; a click with the flashlight
// on a lit clue tells its remark and picks it. The scene is a CFlashClueScene and nothing more:
// its data, items and sound are listed there. The panel offers no Solve button here; Skip (the
// room's own auto-solve) hides it for good.
//
// Record: the room's own, then i32 the count of clues still to find and each clue (key, item
// reference, name, textID, each ended by a zero byte, u8 alpha) in key order, u8 darkened, u8 light
// on, u8 tips done (each 0 or 1), f32 the tip timer (seconds, finite, not negative).
#pragma once

#include "Seekplay/Puzzles/FlashClueScene.h"

class CCrimeScene : public CFlashClueRoom {
public:
    SPY_ROOM_CLASS("CrimeScene")

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then no Solve button.
    void Skip() override;
    // The flashlight on a lit clue picks it; anything else is the room's.
    void UpdateMouseWithItem(float dt) override;
};
