// CDialogSearchFinish: the notice that a search is finished, on the window "SearchFinish".
#pragma once

#include "Seekplay/Dialogs/DialogFinishNotice.h"

class CDialogSearchFinish : public CDialogFinishNotice {
public:
    CDialogSearchFinish()
        : CDialogFinishNotice("SearchFinish", "CDialogSearchFinish::Init()")
    {
    }
};
