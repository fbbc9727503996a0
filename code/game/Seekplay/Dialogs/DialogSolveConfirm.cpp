/*
 * Ties the Yes and No buttons of one window to two result codes; Init does its work only while the
 * state is 0.
 */
#include "Seekplay/Dialogs/DialogSolveConfirm.h"

namespace {

constexpr const char* kDialogSolveConfirmOwner = "CDialogSolveConfirm::Init()";

} // namespace

CDialogSolveConfirm::CDialogSolveConfirm()
{
    // The same code that Init binds to "No".
    m_closeCode = 4;
}

CDialogSolveConfirm::~CDialogSolveConfirm() = default;

void CDialogSolveConfirm::Init()
{
    if (m_state != 0)
        return;
    InitWindow("SolveConfirm", kDialogSolveConfirmOwner);
    BindButton("Yes", 3, kDialogSolveConfirmOwner);
    BindButton("No", 4, kDialogSolveConfirmOwner);
    CDialogBase::Init();
}
