// CMenuDialogs: the three front-end dialogs the game shell owns: the main menu, the options
// dialog and the more-games dialog, constructed in that order and destroyed in reverse. The set
// drives the GUI server's input dispatch and drawing while the menus are on screen. It must be
// destroyed before the GUI server. Main thread only.
#pragma once

#include "App/DialogMainMenu.h"
#include "App/DialogMoreGames.h"
#include "App/DialogOptions.h"

class CMenuDialogs {
public:
    // Init of the main menu, the options and the more-games dialog, in this order.
    void InitAll();
    // Hide of the three, same order.
    void HideAll();
    // The GUI server's input dispatch and widget updates, then the main menu's animations;
    // seconds.
    void Update(float dt);
    // The GUI server draws the whole tree.
    void Render();

    CDialogMainMenu& GetMainMenu() { return m_mainMenu; }
    CDialogOptions& GetOptions() { return m_options; }
    CDialogMoreGames& GetMoreGames() { return m_moreGames; }

private:
    CDialogMainMenu m_mainMenu;
    CDialogOptions m_options;
    CDialogMoreGames m_moreGames;
};
