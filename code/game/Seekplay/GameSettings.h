// SGameSettings: the installation-wide switches the game layer reads (Game.ini's Language,
// Ambient, EnableCheatKeys and DisableSaves). The front end fills them and hands them in; the game
// keeps no path to the front end's own settings object.
#pragma once

#include <string>

struct SGameSettings {
    // The back buffer the game lays its screens out for when the graphics server reports none.
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 768;

    std::string language = "English"; // the folder under "gamedata:Language/"
    bool ambient = true;              // room ambience is loaded
    bool enableCheatKeys = false;     // the developer command channel
    bool disableSaves = false;
};
