// CDialogInGameMenu: the menu over a paused game. The play controller polls it: 3 resume, 4 the
// options dialog, 5 exit (through the save-and-exit confirmation), 6 the help screen.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

class CDialogInGameMenu : public CDialogBase {
public:
    CDialogInGameMenu();
    ~CDialogInGameMenu();

    // Once, after the layouts are loaded: the window "InGameMenu" and its buttons.
    void Init() override;
};
