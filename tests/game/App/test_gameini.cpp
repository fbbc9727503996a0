// The game settings read from Game.ini: defaults, each key in its own section only, bad sizes.
#include "App/GameIni.h"
#include "App/Main.h"
#include "kernel/a_fileserver.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every field, so that a case states all of them and a key landing in the wrong field shows.
struct Fields {
    // These initialisers are the expected result of reading nothing: a case whose change does
    // nothing compares the loaded settings with exactly these values. The order of the members
    // matters too, since the struct is filled by position and ten bools in a row would swap
    // without a compile error.
    bool vsync = true;
    bool hiColor = true;
    bool showFps = false;
    bool fullScr = true;
    bool cheatKeys = false;
    bool splash = true;
    bool fastStart = false;
    bool disableSaves = false;
    bool ambient = true;
    bool music = true;
    int width = 1024;
    int height = 768;
    std::string language = "English";

    // Compares member by member, so a field added here joins the check, but FieldsOf must fill it
    // as well or it only ever shows its default.
    bool operator==(const Fields&) const = default;
};

Fields FieldsOf(const CGameIni& ini)
{
    // By position, in the order Fields declares its members.
    return Fields { ini.m_vsync, ini.m_hiColor, ini.m_showFps, ini.m_fullScr, ini.m_enableCheatKeys,
        ini.m_splashScrEnabled, ini.m_fastStart, ini.m_disableSaves, ini.m_ambient, ini.m_music,
        ini.m_scrWidth, ini.m_scrHeight, ini.m_language };
}

// Lets a failed EXPECT_EQ print both sides readably; gtest finds it by argument-dependent lookup,
// so it belongs in the namespace of Fields.
std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << "vsync " << f.vsync << " hiColor " << f.hiColor << " fps " << f.showFps
               << " fullScr " << f.fullScr << " cheat " << f.cheatKeys << " splash " << f.splash
               << " fast " << f.fastStart << " noSaves " << f.disableSaves << " ambient "
               << f.ambient << " music " << f.music << " " << f.width << "x" << f.height << " "
               << f.language;
}

TEST(GameIni, ReadsEachKeyFromItsOwnSection)
{
    struct Case {
        const char* name;
        const char* file; // null: no file at all
        // Edits a default Fields in place, so a case names only what its file alters.
        std::function<void(Fields&)> change;
        // Must match in number and order; an unexpected extra line fails the case.
        std::vector<std::string> logged; // beginnings of the lines logged while reading
    };
    const std::vector<Case> cases = {
        { "no file keeps every default", nullptr, [](Fields&) {},
            { "file_readFullAndMalloc. Error open file: " } },
        { "empty file", "", [](Fields&) {}, {} },
        { "only the language: the screen keeps 1024x768, vsync and high colour",
            "[Other]\nLanguage=German\n", [](Fields& f) { f.language = "German"; }, {} },
        { "every key set away from its default",
            "[Graphics]\nHiColor=0\nVSync=0\nShowFPS=1\nFullScr=0\nScrWidth=800\nScrHeight=600\n"
            "[Other]\nLanguage=Russian\nSplashScrEnabled=0\nFastStart=1\nEnableCheatKeys=1\n"
            "DisableSaves=1\n[Sound]\nAmbient=0\nMusic=0\n",
            [](Fields& f) {
                // Each switch is the opposite of its default, so a key that was skipped shows up.
                f = Fields { false, false, true, false, true, false, true, true, false, false, 800,
                    600, "Russian" };
            },
            {} },
        { "keys outside their section are not read",
            "[Other]\nScrWidth=640\nMusic=0\n[Sound]\nLanguage=German\nVSync=0\n"
            "[Graphics]\nFastStart=1\n",
            [](Fields&) {}, {} },
        { "the first section of a name counts", "[Sound]\nMusic=0\n[Sound]\nMusic=1\nAmbient=0\n",
            [](Fields& f) { f.music = false; }, {} },
        { "switches read as integers, not zero is on",
            "[Graphics]\nShowFPS=2\nVSync=no\n[Other]\nFastStart=-1\nSplashScrEnabled=0x1\n",
            [](Fields& f) {
                // 2 counts as on, like any value but zero.
                f.showFps = true;
                // "no" has no leading digits and reads as 0; the default is on, so the key was
                // really read.
                f.vsync = false;
                f.fastStart = true;
                // Read as decimal, "0x1" stops at the x and gives 0, hence off.
                f.splash = false;
            },
            {} },
        { "sizes that are not positive keep the defaults",
            "[Graphics]\nScrWidth=0\nScrHeight=-768\n", [](Fields&) {},
            { "CGameIni::Load(). Bad ScrWidth 0, 1024 kept",
                "CGameIni::Load(). Bad ScrHeight -768, 768 kept" } },
        { "a size that is no number, or too large for the back buffer",
            "[Graphics]\nScrWidth=wide\nScrHeight=70000\n", [](Fields&) {},
            { "CGameIni::Load(). Bad ScrWidth 0, 1024 kept",
                "CGameIni::Load(). Bad ScrHeight 70000, 768 kept" } },
        { "a good size beside a bad one", "[Graphics]\nScrWidth=1280\nScrHeight=0\n",
            [](Fields& f) { f.width = 1280; }, { "CGameIni::Load(). Bad ScrHeight 0, 768 kept" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no Game.ini is left over from the one before.
        vexo_test::TempDir dir;
        // Has to exist before Load, whose messages it collects.
        vexo_test::LogCapture log;
        const std::string path = c.file ? dir.write("Game.ini", c.file) : dir.file("Game.ini");
        CGameIni ini;
        ini.Load(path);
        Fields expected;
        c.change(expected);
        EXPECT_EQ(FieldsOf(ini), expected);
        const std::vector<std::string> lines = log.lines();
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(lines.size(), c.logged.size());
        // rfind from position 0 can match only at the very start, so this checks a prefix; the
        // rest of the line, such as a temporary path, stays open.
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(c.logged[i], 0), 0u) << lines[i];
    }
}

TEST(GameIni, LanguageNamesTheLanguageFolder)
{
    vexo_test::TempDir home;
    home.write("Game.ini", "[Other]\nLanguage=German\n");
    home.write("GameData/Language/German/Text/Main.txt", "app_name = \"x\"\n");
    aFileServer files(home.path());
    CGameIni ini;
    ini.Load("home:Game.ini");
    // Comes after Load, because the language just read picks the folder: German here, where the
    // default would give English.
    cMain::SetGameAssigns(files, ini.GetLanguage());
    EXPECT_EQ(files.manglePath("language:Text/Main.txt"),
        home.path() + "GameData/Language/German/Text/Main.txt");
    // No such file was written: manglePath is checked for the path alone.
    EXPECT_EQ(files.manglePath("gui:index.agui"),
        home.path() + "GameData/Language/German/GUI/index.agui");
    // Ambient sounds lie outside the language folder, so German does not appear.
    EXPECT_EQ(files.manglePath("ambients:a.wav"), home.path() + "GameData/Sounds/Ambient/a.wav");
    // Unlike the path checks, this one needs the file written above.
    EXPECT_TRUE(files.exists("language:Text/Main.txt", true));
}

} // namespace
