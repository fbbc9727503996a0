/*
 * Ties the four buttons of the pause menu's window to the codes 3 to 6; the close code starts as
 * 3, the one "resume" gives.
 */
#include "Seekplay/Dialogs/DialogInGameMenu.h"

namespace {

constexpr const char* kDialogInGameMenuOwner = "CDialogInGameMenu::Init()";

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
    InitWindow("InGameMenu", kDialogInGameMenuOwner);
    BindButton("resume", 3, kDialogInGameMenuOwner);
    BindButton("options", 4, kDialogInGameMenuOwner);
    BindButton("exit", 5, kDialogInGameMenuOwner);
    BindButton("help", 6, kDialogInGameMenuOwner);
    CDialogBase::Init();
}
