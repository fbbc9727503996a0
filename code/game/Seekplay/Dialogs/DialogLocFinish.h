// CDialogLocFinish: the notice that a location is finished, on the window "LocFinish".
#pragma once

#include "Seekplay/Dialogs/DialogFinishNotice.h"

class CDialogLocFinish : public CDialogFinishNotice {
public:
    CDialogLocFinish()
        : CDialogFinishNotice("LocFinish", "CDialogLocFinish::Init()")
    {
    }
};
