// CDialogsManager: the in-game interface as one object: the game panel and every in-game dialog,
// held by value and reached by their owners directly. The play controller owns one and hands it
// to the investigation and to every room's Init.
#pragma once

#include "Seekplay/Dialogs/DialogSeekplayPanel.h"

class CDialogsManager {
public:
    CDialogSeekplayPanel& GetPanel() { return m_panel; }

private:
    CDialogSeekplayPanel m_panel;
};
