// Player profiles on a headless frame: an application whose per-user folders lie in a private
// temporary folder (the profiles file and the saves go there), the application name the game
// uses, a GUI server with a scripted keyboard and mouse, and a text table. The profiles dialog
// runs on a small layout of plain widgets and an edit box, three slots, driven by synthetic
// input. CurrentProfile and ApplicationName are put back after each test.
#pragma once

#include "App/PlayerProfile.h"
#include "App/ProfilesManager.h"
#include "gui/a_widget.h"
#include "kernel/a_file.h"
#include "kernel/a_locale.h"
#include "kernel/a_saveload.h"
#include "support/test_support.h"
#include "util/a_bytestream.h"
#include "vexo/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace profiles_test {

// The dialog's widgets in miniature. The slots are the direct children of "profiles_list" with a
// Tag; "title" (no Tag) is not one. Buttons sit one level deeper, as the layout may put them.
inline const char* kSmallLayout = R"(
widget FadeProfileList
{
    AreaRect 0 0 1024 768
    Visible 0
    widget profiles_list
    {
        AreaRect 100 100 400 400
        widget title
        {
            AreaRect 10 0 300 20
            Static 1
        }
        widget selection
        {
            AreaRect 5 30 310 30
            Static 1
            Visible 0
        }
        widget slotA
        {
            AreaRect 10 30 300 30
            Tag 5
        }
        widget slotB
        {
            AreaRect 10 70 300 30
            Tag 9
        }
        widget slotC
        {
            AreaRect 10 110 300 30
            Tag 1
        }
        widget buttons
        {
            AreaRect 0 300 400 100
            widget new_profile
            {
                AreaRect 0 0 100 40
            }
            widget del_profile
            {
                AreaRect 110 0 100 40
            }
            widget close
            {
                AreaRect 220 0 100 40
            }
        }
    }
}

widget new_profile_area
{
    AreaRect 0 0 1024 768
    Visible 0
    widget create_new_profile
    {
        AreaRect 200 200 400 200
        widget profile_exist
        {
            AreaRect 0 0 400 20
            Visible 0
        }
        widget inner
        {
            AreaRect 0 30 400 170
            editbox name
            {
                AreaRect 10 10 300 30
                MaxLength 20
            }
            widget btn_ok
            {
                AreaRect 10 100 100 40
                Tag 1
            }
            widget btn_cancel
            {
                AreaRect 200 100 100 40
            }
        }
    }
}

widget profile_delete_area
{
    AreaRect 0 0 1024 768
    Visible 0
    widget confirm_profile_delete
    {
        AreaRect 200 200 400 200
        widget name
        {
            AreaRect 0 0 400 20
        }
        widget btn_yes
        {
            AreaRect 10 100 100 40
            Tag 1
        }
        widget btn_no
        {
            AreaRect 200 100 100 40
        }
    }
}
)";

// Key codes of the input server.
constexpr uint8_t kEscape = 1;
constexpr uint8_t kEnter = 28;
constexpr uint8_t kShift = 42;
constexpr uint8_t kSpace = 57;

// The key that types the character (letters, digits, blank); 0 for others.
inline uint8_t keyOf(char c)
{
    static const char* rows[] = { "1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm" };
    static const uint8_t firsts[] = { 2, 16, 30, 44 };
    if (c == ' ')
        return kSpace;
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; rows[r][i]; ++i)
            if (rows[r][i] == lower)
                return static_cast<uint8_t>(firsts[r] + i);
    return 0;
}

// A profile as the tests write them.
inline PlayerProfile Profile(const std::string& name, float sound = 1.f, float music = 0.5f,
    float ambient = 1.f, bool tips = true, bool fullScreen = true)
{
    PlayerProfile p;
    p.m_name = name;
    p.m_soundVolume = sound;
    p.m_musicVolume = music;
    p.m_ambientVolume = ambient;
    p.m_showTips = tips;
    p.m_fullScreen = fullScreen;
    return p;
}

// Writes a "<profiles>" payload made by the test into a container of the given kind.
class RawRecord : public SaveLoadEntity {
public:
    RawRecord(const std::string& name, std::vector<uint8_t> payload)
        : SaveLoadEntity(name)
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

class ProfilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedCurrent = CurrentProfile;
        CurrentProfile = PlayerProfile();
        ApplicationName = "QELM3";
    }
    void TearDown() override
    {
        m_manager.reset();
        CurrentProfile = m_savedCurrent;
        ApplicationName.clear();
    }

    // The real path of the profiles file.
    static std::string FilePath() { return file_mangle(ProfilesManager::GetFilePath()); }
    // The real path of a profile's save file.
    static std::string SavePath(const std::string& name)
    {
        return file_mangle(Profile(name).GetSaveFileName());
    }
    static bool Exists(const std::string& realPath) { return std::filesystem::exists(realPath); }
    static void WriteReal(const std::string& realPath, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(realPath).parent_path());
        std::ofstream(realPath, std::ios::binary) << content;
    }

    // A profiles file with this current profile and list, as the game writes it.
    static std::vector<uint8_t> Payload(
        const PlayerProfile& current, const std::vector<PlayerProfile>& list)
    {
        aByteWriter out;
        current.WriteToBuffer(out);
        out.writeI32(static_cast<int32_t>(list.size()));
        for (const PlayerProfile& p : list)
            p.WriteToBuffer(out);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    }
    static void WriteContainer(const std::vector<uint8_t>& payload, int32_t kind = 2,
        const std::string& record = "<profiles>")
    {
        RawRecord raw(record, payload);
        SaveLoadSystem file;
        file.BeginSave(ProfilesManager::GetFilePath(), kind);
        file.SaveEntity(raw);
        ASSERT_TRUE(file.Finish());
    }
    static void WriteFile(const PlayerProfile& current, const std::vector<PlayerProfile>& list)
    {
        WriteContainer(Payload(current, list));
    }

    // What the profiles file holds now, read by a manager of its own; CurrentProfile is left
    // as it was.
    static std::vector<PlayerProfile> FileProfiles(PlayerProfile* storedCurrent = nullptr)
    {
        const PlayerProfile keep = CurrentProfile;
        ProfilesManager reader;
        reader.Load();
        if (storedCurrent)
            *storedCurrent = CurrentProfile;
        CurrentProfile = keep;
        return reader.GetProfiles();
    }

    static std::vector<std::string> Names(const std::vector<PlayerProfile>& list)
    {
        std::vector<std::string> names;
        for (const PlayerProfile& p : list)
            names.push_back(p.m_name);
        return names;
    }

    ProfilesManager& Manager()
    {
        if (!m_manager)
            m_manager = std::make_unique<ProfilesManager>();
        return *m_manager;
    }

    vexo_test::GuiHarness h; // the application, its folders, the GUI server
    std::unique_ptr<ProfilesManager> m_manager;
    PlayerProfile m_savedCurrent;
};

// The dialog on the small layout, with the text table holding "default_player".
class ProfilesDialogTest : public ProfilesTest {
protected:
    void SetUp() override
    {
        ProfilesTest::SetUp();
        m_texts = std::make_unique<aLocaleServer>();
        m_texts->Load(h.dir.write("texts.txt", "default_player = \"Rookie\"\n"), "");
    }
    void TearDown() override
    {
        ProfilesTest::TearDown();
        m_texts.reset();
    }

    // Loads the layout, loads the profiles file and creates the dialog.
    ProfilesManager& Open(const char* layout = kSmallLayout)
    {
        h.load(layout);
        Manager().Load();
        Manager().CreateDialog(h.server->GetRoot());
        return Manager();
    }

    GUI::Widget* W(const std::string& name) const
    {
        GUI::Widget* w = h.find(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The edit box (the delete confirmation has a "name" too).
    GUI::Widget* NameBox() const { return W("create_new_profile")->FindChild("name", true); }
    bool Shown(const std::string& name) const { return W(name)->IsVisible(); }

    // Input as the player gives it: one frame per change.
    void Click(GUI::Widget* w)
    {
        const aRect r = w->GetAbsoluteRect();
        const int x = r.x + r.width / 2;
        const int y = r.y + r.height / 2;
        if (h.now.x != x || h.now.y != y)
            h.moveTo(x, y);
        h.now.buttons = 1;
        h.step();
        h.now.buttons = 0;
        h.step();
    }
    void Click(const std::string& name) { Click(W(name)); }
    void DoubleClick(GUI::Widget* w)
    {
        Click(w);
        Click(w);
    }
    void Key(uint8_t key, bool shift = false)
    {
        if (shift) {
            h.now.keys = { kShift };
            h.step();
            h.now.keys = { kShift, key };
        } else {
            h.now.keys = { key };
        }
        h.step();
        h.now.keys.clear();
        h.step();
    }
    void Type(const std::string& text)
    {
        for (char c : text) {
            const uint8_t key = keyOf(c);
            ASSERT_NE(key, 0) << "no key for '" << c << "'";
            Key(key, c >= 'A' && c <= 'Z');
        }
    }

    // Types the text as the desktop's keyboard layout types it: one key press per character,
    // with the layout's character on it (for Latin letters the key's place does not matter).
    void TypeOnLayout(const std::wstring& text)
    {
        for (const wchar_t c : text) {
            const uint8_t place = c < 0x80 ? keyOf(static_cast<char>(c)) : 0;
            const uint8_t key = place ? place : keyOf('a');
            h.now.texts = { { key, static_cast<char32_t>(c) } };
            Key(key);
            h.now.texts.clear();
        }
    }

    // The demo's own layout, loaded with its fonts, its profiles read and the dialog made.
    ProfilesManager& OpenDemoLayout()
    {
        const std::string language = std::string(VEXO_DEMO_DIR) + "/GameData/Language/English/";
        h.frame.app.GetFileServer().setAssign("fonts", language + "Fonts/");
        h.server->Load(language + "GUI/Profiles.agui");
        h.server->InitWidgets();
        Manager().Load();
        Manager().CreateDialog(h.server->GetRoot());
        return Manager();
    }

    std::unique_ptr<aLocaleServer> m_texts;
};

} // namespace profiles_test
