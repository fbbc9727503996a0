// What the front end's shell and application tests share: a program folder that is the demo's
// with its own settings files, a profiles file written as the game writes it, and typing.
#pragma once

#include "App/PlayerProfile.h"
#include "App/ProfilesManager.h"
#include "kernel/a_file.h"
#include "kernel/a_saveload.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace frontend_test {

// Engine key numbers.
constexpr uint8_t kKeyEscape = 1;
constexpr uint8_t kKeyEnter = 28;

// The key that types a lower-case letter; 0 for anything else.
inline uint8_t KeyOf(char c)
{
    static const struct {
        const char* letters;
        uint8_t first;
    } rows[] = { { "qwertyuiop", 16 }, { "asdfghjkl", 30 }, { "zxcvbnm", 44 } };
    for (const auto& row : rows)
        for (int i = 0; row.letters[i]; ++i)
            if (row.letters[i] == c)
                return static_cast<uint8_t>(row.first + i);
    return 0;
}

// A program folder: a game's data and splash screens linked in (the demo's story cases unless told
// otherwise), and its own copies of the settings files, which a test may change.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& game = VEXO_STORY_DEMO_DIR)
    {
        namespace fs = std::filesystem;
        const fs::path demo = game;
        fs::create_directories(m_dir.path() + "program");
        for (const char* linked : { "GameData", "SplashScr" })
            if (fs::exists(demo / linked))
                fs::create_directory_symlink(demo / linked, path() + linked);
        m_gameIni = vexo_test::readFile((demo / "Game.ini").string());
        WriteGameIni();
        if (fs::exists(demo / "MoreGames.ini"))
            fs::copy_file(demo / "MoreGames.ini", path() + "MoreGames.ini");
    }

    // The folder with a trailing '/'.
    std::string path() const { return m_dir.path() + "program/"; }

    // Sets a key of Game.ini (the first line "key=..." of the demo's copy).
    void SetGameIni(const std::string& key, const std::string& value)
    {
        const std::regex line("^" + key + "=.*$", std::regex::multiline);
        ASSERT_TRUE(std::regex_search(m_gameIni, line)) << key;
        m_gameIni = std::regex_replace(
            m_gameIni, line, key + "=" + value, std::regex_constants::format_first_only);
        WriteGameIni();
    }

    // Replaces MoreGames.ini; null removes it.
    void SetMoreGames(const char* content)
    {
        std::filesystem::remove(path() + "MoreGames.ini");
        if (content)
            m_dir.write("program/MoreGames.ini", content);
    }

private:
    void WriteGameIni() { m_dir.write("program/Game.ini", m_gameIni); }

    vexo_test::TempDir m_dir;
    std::string m_gameIni;
};

// Writes a "<profiles>" record made by the test.
class ProfilesRecord : public SaveLoadEntity {
public:
    explicit ProfilesRecord(std::vector<uint8_t> payload)
        : SaveLoadEntity("<profiles>")
        , m_payload(std::move(payload))
    {
    }
    void SaveSelf(SaveLoadSystem&, aByteWriter& out) override
    {
        out.writeBytes(m_payload.data(), m_payload.size());
    }
    void LoadSelf(SaveLoadSystem&, aByteReader&) override { }

private:
    std::vector<uint8_t> m_payload;
};

// A profiles file as the game writes it at the path, with these profiles, the first one current.
inline void WriteProfilesFile(
    const std::string& path, const std::vector<std::string>& names, bool fullScreen)
{
    std::vector<PlayerProfile> list;
    for (const std::string& name : names) {
        list.push_back(PlayerProfile(name, PlayerProfile()));
        list.back().m_fullScreen = fullScreen;
    }
    aByteWriter out;
    (list.empty() ? PlayerProfile() : list.front()).WriteToBuffer(out);
    out.writeI32(static_cast<int32_t>(list.size()));
    for (const PlayerProfile& p : list)
        p.WriteToBuffer(out);
    ProfilesRecord record(std::vector<uint8_t>(out.data(), out.data() + out.size()));
    SaveLoadSystem file;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    file.BeginSave(path, 2);
    file.SaveEntity(record);
    ASSERT_TRUE(file.Finish());
}

// The same where the game looks for it: needs the application object and ApplicationName.
inline void WriteProfilesFile(const std::vector<std::string>& names, bool fullScreen)
{
    WriteProfilesFile(file_mangle(ProfilesManager::GetFilePath()), names, fullScreen);
}

} // namespace frontend_test
