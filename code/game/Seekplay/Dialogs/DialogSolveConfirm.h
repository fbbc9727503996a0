// CDialogSolveConfirm: asks whether to skip the puzzle on screen. The investigation polls it:
// 3 yes, 4 no.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

class CDialogSolveConfirm : public CDialogBase {
public:
    CDialogSolveConfirm();
    virtual ~CDialogSolveConfirm();

    // Once, after the layouts are loaded: the window "SolveConfirm" and its buttons.
    void Init() override;
};
