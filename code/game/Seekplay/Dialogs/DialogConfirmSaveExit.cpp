#include "Seekplay/Dialogs/DialogConfirmSaveExit.h"

namespace {

constexpr const char* kOwner = "CDialogConfirmSaveExit::Init()";

} // namespace

CDialogConfirmSaveExit::CDialogConfirmSaveExit()
{
    m_closeCode = 4;
}

CDialogConfirmSaveExit::~CDialogConfirmSaveExit() = default;

void CDialogConfirmSaveExit::Init()
{
    if (m_state != 0)
        return;
    InitWindow("ConfirmSaveExit", kOwner);
    BindButton("btn_yes", 3, kOwner);
    BindButton("btn_no", 4, kOwner);
    CDialogBase::Init();
}
