// CDialogConfirmSaveExit: asks whether to save the game and leave to the main menu. The play
// controller polls it: 3 yes (save and leave), 4 no (back to the in-game menu).
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

class CDialogConfirmSaveExit : public CDialogBase {
public:
    CDialogConfirmSaveExit();
    ~CDialogConfirmSaveExit();

    // Once, after the layouts are loaded: the window "ConfirmSaveExit" and its buttons.
    void Init() override;
};
