// The kernel reading the demo game's folder the way the program will at start-up: the settings
// from home:Game.ini, the game's assigns, and the language's main text table; once from the plain
// folder and once with the game data packed as an archive and named with Windows habits.
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"

#include "support/test_support.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The assigns the game sets after reading its settings.
void setGameAssigns(aFileServer& server, const std::string& language)
{
    server.setAssign("gamedata", "home:GameData/");
    server.setAssign("language", "gamedata:Language/" + language + "/");
}

void expectDemoReadable(aFileServer& server, const std::string& mainTable)
{
    const aOptionsFile ini("home:Game.ini");
    EXPECT_EQ(ini.GetString("Other", "Language"), "English");
    EXPECT_EQ(ini.GetIntDef("Graphics", "ScrWidth", 0), 1024);
    EXPECT_EQ(ini.GetIntDef("Graphics", "ScrHeight", 0), 768);

    setGameAssigns(server, ini.GetString("Other", "Language"));
    EXPECT_TRUE(server.dirExists("language:", true));

    aLocaleServer texts;
    texts.Load(mainTable, "");
    EXPECT_EQ(texts.GetString("app_name", ""), L"Seekplay Demo");
    EXPECT_EQ(texts.GetString("welcome", ""), L"Welcome to the demo case.\nFind what is hidden.");
}

TEST(DemoData, ReadsSettingsAndTextsFromTheFolder)
{
    vexo_test::LogCapture log;
    aFileServer server(VEXO_DEMO_DIR);
    expectDemoReadable(server, "language:Text/Main.txt");
    EXPECT_EQ(log.lines(), std::vector<std::string>());
}

TEST(DemoData, ReadsTheSameFromAPackedGameDataFolder)
{
    vexo_test::LogCapture log;
    vexo_test::TempDir home;
    const std::string demo = VEXO_DEMO_DIR;
    vexo_test::ZipWriter zip;
    zip.add("Language/", "");
    zip.add("Language/English/", "");
    zip.add("Language/English/Text/Main.txt",
        vexo_test::readFile(demo + "/GameData/Language/English/Text/Main.txt"));
    home.write("GameData.pak", zip.bytes());
    fs::copy_file(demo + "/Game.ini", home.file("Game.ini"));

    aFileServer server(home.path());
    // Data written for Windows names its files in any case and with backslashes.
    expectDemoReadable(server, "language:TEXT\\main.TXT");
    file_closeArchives();
}

} // namespace
