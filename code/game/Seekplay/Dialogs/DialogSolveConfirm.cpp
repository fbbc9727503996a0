#include "Seekplay/Dialogs/DialogSolveConfirm.h"

namespace {

constexpr const char* kOwner = "CDialogSolveConfirm::Init()";

} // namespace

CDialogSolveConfirm::CDialogSolveConfirm()
{
    m_closeCode = 4;
}

CDialogSolveConfirm::~CDialogSolveConfirm() = default;

void CDialogSolveConfirm::Init()
{
    if (m_state != 0)
        return;
    InitWindow("SolveConfirm", kOwner);
    BindButton("Yes", 3, kOwner);
    BindButton("No", 4, kOwner);
    CDialogBase::Init();
}
