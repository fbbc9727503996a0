/*
 * Binds the two answers of the save question to codes 3 and 4 and leaves showing, hiding and
 * polling to CDialogBase.
 */
#include "Seekplay/Dialogs/DialogConfirmSaveExit.h"

namespace {

constexpr const char* kDialogConfirmSaveExitOwner = "CDialogConfirmSaveExit::Init()";

} // namespace

CDialogConfirmSaveExit::CDialogConfirmSaveExit()
{
    // Same code as btn_no, so a missing window reads as a refusal.
    m_closeCode = 4;
}

CDialogConfirmSaveExit::~CDialogConfirmSaveExit() = default;

void CDialogConfirmSaveExit::Init()
{
    if (m_state != 0)
        return;
    InitWindow("ConfirmSaveExit", kDialogConfirmSaveExitOwner);
    BindButton("btn_yes", 3, kDialogConfirmSaveExitOwner);
    BindButton("btn_no", 4, kDialogConfirmSaveExitOwner);
    CDialogBase::Init();
}
