// CDialogSeekplayPanel: the in-game panel beside the room (score, hints, task lists, inventory
// strip and the navigation buttons). For now it holds the new-evidence flag that the evidence box
// raises and clears.
#pragma once

class CDialogSeekplayPanel {
public:
    // Something new lies in the evidence box since the player was last inside.
    void SetNewEvidence(bool on) { m_newEvidence = on; }
    bool IsNewEvidence() const { return m_newEvidence; }

private:
    bool m_newEvidence = false;
};
