// CGameIni: the installation-wide switches of the game, read once at start-up from
// "home:Game.ini": screen size and colour depth, the language folder, splash screens, fast start,
// saves, music and ambience. Per-player settings (volumes, full screen, tips) live in the player
// profile instead. The application holds the one instance; readers reach it through the singleton
// and read the fields directly.
#pragma once

#include "util/a_singleton.h"

#include <string>

class CGameIni : public aSingleton<CGameIni> {
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 768;

    // Overwrites the fields found in the file's [Graphics], [Other] and [Sound] sections; an
    // absent file, section or key keeps what the field holds. A screen size that is not positive
    // (or above 65535) keeps it too, with a log line.
    void Load(const std::string& path);

    std::string GetLanguage() const { return m_language; }

    // [Graphics]
    bool m_vsync = true; // VSync
    bool m_hiColor = true; // HiColor: 32-bit back buffer
    bool m_showFps = false; // ShowFPS
    bool m_fullScr = true; // FullScr: kept; the start mode comes from the player profile
    // [Other]
    bool m_enableCheatKeys = false; // EnableCheatKeys: the developer command channel
    bool m_splashScrEnabled = true; // SplashScrEnabled
    bool m_fastStart = false; // FastStart: the first menu goes straight into the game
    bool m_disableSaves = false; // DisableSaves
    // [Sound]
    bool m_ambient = true; // Ambient: room and menu ambience is loaded
    bool m_music = true; // Music: the playlist is loaded
    // [Graphics]
    int m_scrWidth = kDefaultWidth; // ScrWidth
    int m_scrHeight = kDefaultHeight; // ScrHeight
    // [Other]
    std::string m_language = "English"; // Language: the folder under "gamedata:Language/"
};
