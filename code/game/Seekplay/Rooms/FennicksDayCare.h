// CFennicksDayCare: the day-care location (room key "FennicksDayCare"), an ordinary location room
// with one extra: a click on the arrow shows a message once, and when the player has read it (the
// message is no longer shown) the hidden hollow appears. The panel's Skip reveals it at once. The
// rest (items, doors, hints, the search) is the room base's.
//
// Content: the items "#N_ARROW" (clicked; Veska's script for the room makes it usable on its own)
// and "#N_HOLLOW" (hidden in the room's data until revealed); the room text "ClickArrow".
//
// Record: the room's own, then u8 arrow clicked, u8 revealed (each 0 or 1). A game saved while
// the message was up reveals the hollow on the first frame after loading.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"

class CFennicksDayCare : public CRoomBase {
public:
    SPY_ROOM_CLASS("FennicksDayCare")

    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The room's, then neither clicked nor revealed; the hollow as the room's data has it.
    void Reset() override;
    // The message read after the arrow's click: the hollow shows. Then the room's frame.
    int32_t Update(float dt, bool paused) override;
    // The first click on the arrow before the reveal shows its message; then the room's click.
    bool ClickAtFocusedItem() override;
    // The room's, then the hollow shows.
    void Skip() override;

    void RevealHollow();
    bool IsRevealed() const { return m_revealed; }
    bool IsArrowClicked() const { return m_arrowClicked; }

private:
    bool m_revealed = false;
    bool m_arrowClicked = false;
};
