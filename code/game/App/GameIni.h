// CGameIni: the installation-wide switches of the game, read from "home:Game.ini". So far the
// language and whether ambience is loaded. The application holds the one instance.
#pragma once

#include "kernel/a_options.h"
#include "util/a_singleton.h"

#include <string>

class CGameIni : public aSingleton<CGameIni> {
public:
    // [Other] Language, [Sound] Ambient; an absent file, section or key keeps the default.
    void Load(const std::string& path)
    {
        aOptionsFile ini(path);
        if (ini.SelectSection("Other"))
            m_language = ini.GetStringDef("Language", m_language);
        if (ini.SelectSection("Sound"))
            m_ambient = ini.GetIntDef("Ambient", m_ambient ? 1 : 0) != 0;
    }

    std::string GetLanguage() const { return m_language; }

    // Room and menu ambience is loaded.
    bool m_ambient = true;
    std::string m_language = "English";
};
