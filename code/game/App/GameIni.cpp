#include "App/GameIni.h"

#include "kernel/a_options.h"
#include "util/a_log.h"

namespace {

// The back buffer's sizes are 16-bit.
constexpr int32_t kMaxSize = 65535;

// A screen size of the file, or the current one when the file's is not positive (the graphics
// server and the full-screen rules cannot work with an empty back buffer) or does not fit the
// back buffer's size.
int ReadSize(const aOptionsFile& ini, const char* key, int current)
{
    const int32_t value = ini.GetIntDef(key, current);
    if (value > 0 && value <= kMaxSize)
        return value;
    a_log("CGameIni::Load(). Bad %s %d, %d kept", key, static_cast<int>(value), current);
    return current;
}

} // namespace

void CGameIni::Load(const std::string& path)
{
    aOptionsFile ini(path);
    if (ini.SelectSection("Graphics")) {
        m_hiColor = ini.GetBoolDef("HiColor", m_hiColor);
        m_vsync = ini.GetBoolDef("VSync", m_vsync);
        m_showFps = ini.GetBoolDef("ShowFPS", m_showFps);
        m_fullScr = ini.GetBoolDef("FullScr", m_fullScr);
        m_scrWidth = ReadSize(ini, "ScrWidth", m_scrWidth);
        m_scrHeight = ReadSize(ini, "ScrHeight", m_scrHeight);
    }
    if (ini.SelectSection("Other")) {
        m_language = ini.GetStringDef("Language", m_language);
        m_splashScrEnabled = ini.GetBoolDef("SplashScrEnabled", m_splashScrEnabled);
        m_fastStart = ini.GetBoolDef("FastStart", m_fastStart);
        m_enableCheatKeys = ini.GetBoolDef("EnableCheatKeys", m_enableCheatKeys);
        m_disableSaves = ini.GetBoolDef("DisableSaves", m_disableSaves);
    }
    if (ini.SelectSection("Sound")) {
        m_ambient = ini.GetBoolDef("Ambient", m_ambient);
        m_music = ini.GetBoolDef("Music", m_music);
    }
}
