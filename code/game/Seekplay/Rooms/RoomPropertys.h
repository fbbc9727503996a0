// CRoomPropertys: the six flags of a room that the investigation and the panel read (inventory
// usable, puzzle running and complete, going back allowed, bad-use marks). It has no record of its
// own: the room writes its six bytes, 0 or 1 each in the order below, at the start of its payload.
#pragma once

#include "kernel/a_saveload.h"

class CRoomPropertys : public SaveLoadEntity {
public:
    CRoomPropertys() = default;
    ~CRoomPropertys() override = default;

    // Six flag bytes; a payload that runs past the input or holds another byte changes nothing
    // (the reader is failed).
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;

    // Saved and restored; nothing reads it.
    bool m_first = true;
    // The personage's inventory strip is enabled while the room is entered.
    bool m_inventoryUsable = true;
    // A puzzle runs: the panel offers its skip.
    bool m_puzzleRunning = false;
    bool m_puzzleComplete = false;
    bool m_backAllowed = true;
    // A failed use of the cursor item shows the bad-use mark.
    bool m_badUseMark = true;
};
