#include "Seekplay/Dialogs/DialogInGameMenu.h"

namespace {

constexpr const char* kOwner = "CDialogInGameMenu::Init()";

} // namespace

CDialogInGameMenu::CDialogInGameMenu()
{
    m_closeCode = 3;
}

CDialogInGameMenu::~CDialogInGameMenu() = default;

void CDialogInGameMenu::Init()
{
    if (m_state != 0)
        return;
    InitWindow("InGameMenu", kOwner);
    BindButton("resume", 3, kOwner);
    BindButton("options", 4, kOwner);
    BindButton("exit", 5, kOwner);
    BindButton("help", 6, kOwner);
    CDialogBase::Init();
}
