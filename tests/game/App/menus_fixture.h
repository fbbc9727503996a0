// The front end's menus on a headless frame: an application, a graphics server (the null renderer,
// or OpenGL on the offscreen driver when pixels are read back), an input server reading a mouse
// the test moves, a resource manager, the game settings, a GUI server holding a small layout with
// the three menu windows, and the menu set built on it. The "sounds", "ambients", "video" and
// "particles" folders lie in a private folder that the test fills before Build.
#pragma once

#include "App/GameIni.h"
#include "App/MenuDialogs.h"
#include "App/PlayerProfile.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_checkbox.h"
#include "gui/a_guiserver.h"
#include "gui/a_slider.h"
#include "kernel/a_resmanager.h"
#include "platform/shell.h"
#include "sound/a_channelgroup.h"
#include "sound/a_musicmanager.h"
#include "sound/a_sound.h"
#include "sound/a_soundengine.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"
#include "vexo/gui/gui_fixture.h"
#include "vexo/sound/mgr_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menus_test {

// Where the fixture layout puts things (back-buffer pixels).
struct Spot {
    int x, y;
};
constexpr Spot kPlay { 110, 110 };
constexpr Spot kOptions { 110, 160 };
constexpr Spot kCredits { 110, 210 };
constexpr Spot kChangeProfile { 110, 260 };
constexpr Spot kMoreGames { 110, 310 };
constexpr Spot kExit { 110, 360 };
constexpr Spot kApply { 610, 510 };
constexpr Spot kCancel { 710, 510 };
constexpr Spot kFullscreen { 605, 405 };
constexpr Spot kShowTips { 605, 445 };
constexpr Spot kBack { 310, 610 };
constexpr Spot kDownload1 { 410, 610 };
constexpr Spot kDownload2 { 510, 610 };
// The music slider's track: x from 600 (position 0) to 780 (position 1) for its thumb's left
// edge; the thumb is 20 pixels wide, at y 300..320.
constexpr int kMusicTrackX = 600;
constexpr int kMusicTrackY = 300;

// A slider of 200 x 20 at (x, y) with its 20 x 20 thumb.
inline std::string SliderSection(const std::string& name, int x, int y)
{
    return "  slider " + name + "\n  {\n   AreaRect " + std::to_string(x) + " " + std::to_string(y)
        + " 200 20\n   widget " + name + "_auto_thumb\n   {\n    AreaRect 0 0 20 20\n   }\n  }\n";
}

// The three windows with every widget the menus bind. The options and more-games windows are
// modal: while one is shown, the main menu beneath takes no clicks.
inline std::string MenusLayout()
{
    std::string text = "window MainMenu\n{\n AreaRect 0 0 1024 768\n"
                       " widget Background\n {\n  AreaRect 0 0 1024 768\n"
                       "  widget logo\n  {\n   AreaRect 400 20 200 60\n  }\n"
                       "  widget Welcome\n  {\n   AreaRect 400 90 200 20\n  }\n"
                       "  statictext UserName\n  {\n   AreaRect 400 120 200 20\n  }\n";
    const char* const buttons[]
        = { "Play", "Options", "Credits", "ChangeProfile", "MoreGames", "Exit" };
    int y = 100;
    for (const char* name : buttons) {
        text += "  widget " + std::string(name) + "\n  {\n   AreaRect 100 " + std::to_string(y)
            + " 200 40\n  }\n";
        y += 50;
    }
    text += " }\n}\n";

    text += "window OptionsMenu\n{\n AreaRect 0 0 1024 768\n Modal 1\n";
    text += SliderSection("sound_vol", 600, 220);
    text += SliderSection("ambient_vol", 600, 260);
    text += SliderSection("music_vol", kMusicTrackX, kMusicTrackY);
    text += "  checkbox fullscreen\n  {\n   AreaRect 600 400 100 20\n"
            "   widget fullscreen_auto_check\n   {\n    AreaRect 0 0 5 5\n   }\n  }\n"
            "  checkbox show_tips\n  {\n   AreaRect 600 440 100 20\n"
            "   widget show_tips_auto_check\n   {\n    AreaRect 0 0 5 5\n   }\n  }\n"
            "  widget btn_apply\n  {\n   AreaRect 600 500 80 30\n  }\n"
            "  widget btn_cancel\n  {\n   AreaRect 700 500 80 30\n  }\n}\n";

    text += "window MoreGames\n{\n AreaRect 0 0 1024 768\n Modal 1\n"
            "  widget back\n  {\n   AreaRect 300 600 80 30\n  }\n"
            "  widget download1\n  {\n   AreaRect 400 600 80 30\n  }\n"
            "  widget download2\n  {\n   AreaRect 500 600 80 30\n  }\n}\n";
    return text;
}

// What the shell layer was asked to start, instead of starting it.
class RecordingShell {
public:
    RecordingShell()
    {
        platform::shell::setLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launches.push_back(argv);
            return true;
        });
    }
    ~RecordingShell() { platform::shell::setLauncher({}); }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    // The addresses handed to the opener, in order.
    std::vector<std::string> urls() const
    {
        std::vector<std::string> out;
        for (const auto& argv : launches)
            out.push_back(argv.size() == 2 && argv[0] == "xdg-open" ? argv[1] : "?");
        return out;
    }

    std::vector<std::vector<std::string>> launches;
};

class MenusHarness {
public:
    explicit MenusHarness(bool realRenderer = false)
        : frame(realRenderer)
    {
        CurrentProfile = PlayerProfile();
        frame.input->SetDevices(std::make_unique<vexo_test::LiveDevices>(now));
        aFileServer& files = frame.app.GetFileServer();
        files.setAssign("sounds", dir.path() + "sounds/");
        files.setAssign("ambients", dir.path() + "sounds/Ambient/");
        files.setAssign("video", dir.path() + "video/");
        files.setAssign("particles", dir.path() + "particles/");
        resources = std::make_unique<CResManager>();
        // The volume groups the options dialog drives, on the sound system the first sound starts.
        const aSound starter;
        for (const char* group : { "~SFX~", "~Ambients~" })
            if (aFmodMainChannelsGroup* top = a_makeChannelsGroup(group))
                top->SetVolume(1.f);
    }
    ~MenusHarness()
    {
        // The dialogs unsubscribe from the widgets, so they go before the GUI server.
        menus.reset();
        gui.reset();
        resources.reset();
        CurrentProfile = PlayerProfile();
    }
    MenusHarness(const MenusHarness&) = delete;
    MenusHarness& operator=(const MenusHarness&) = delete;

    // A music track "theme" in the music manager (the options drive the music volume).
    void addMusic()
    {
        dir.write("music/theme.wav", vexo_test::makeWav(2205));
        resources->GetMusicManager()->LoadList(dir.write("music/playlist.txt", "theme.wav\n"), "");
    }
    // Particle systems of these names in the particle manager.
    void addParticles(const std::vector<std::string>& names)
    {
        std::string list;
        for (const std::string& name : names) {
            dir.write("particles/" + name + ".psys",
                "max_particles 10\nfps 30\nemitter_life -1\nemit_per_sec 20\nparticle_life 2 2\n");
            list += name + "\n";
        }
        resources->GetParticleManager()->LoadList(dir.write("particles/_particles.list", list), "");
    }
    // The menu ambience: one looping sound "wind" of the ambient list.
    void addAmbience()
    {
        dir.write("sounds/main_menu_ambient.ini", "[wind]\nloop = 1\n");
        dir.write("sounds/Ambient/wind.wav", vexo_test::makeWav(2205));
        dir.write("sounds/Ambient/_sounds.list", "wind.wav {}\n");
    }
    // The options dialog's "test_volume" sound in the sound manager.
    void addTestSound()
    {
        dir.write("sounds/test_volume.wav", vexo_test::makeWav(2205));
        aSoundManager* sounds = resources->GetSoundManager();
        sounds->AddListToTask(dir.write("sounds/_sounds.list", "test_volume.wav\n"), "", "~SFX~");
        sounds->FlushTasks();
    }
    float musicVolume()
    {
        aMusicManager::TrackStatus status;
        EXPECT_TRUE(resources->GetMusicManager()->GetTrackStatus("theme", "", status));
        return status.volume;
    }
    static float groupVolume(const char* name)
    {
        aFmodMainChannelsGroup* group = a_getChannelsGroup(name);
        return group ? group->GetVolume() : -1.f;
    }

    // The menus' part of building the interface: ambience queued and loaded, the GUI server with
    // the layout (or the text given), then the menu set's InitAll.
    void Build(const std::string& layout = MenusLayout())
    {
        menus = std::make_unique<CMenuDialogs>();
        menus->GetMainMenu().LoadAmbience();
        resources->GetSoundManager()->FlushTasks();
        gui = std::make_unique<GUI::Server>(
            resources->GetImageManager(), resources->GetSoundManager());
        gui->Load(dir.write("menus.agui", layout));
        gui->InitWidgets();
        menus->InitAll();
    }

    // One frame: input, the menu set's update (the GUI dispatch among it), and a draw, which
    // gives shown dialogs their state 2 back.
    void step(float dt = 0.02f)
    {
        frame.input->Update();
        menus->Update(dt);
    }
    void render()
    {
        ASSERT_TRUE(frame.graph->beginScene());
        menus->Render();
        frame.graph->endScene();
    }
    void moveTo(Spot at)
    {
        now.x = at.x;
        now.y = at.y;
        step();
    }
    // The GUI finds the widget under the mouse in one frame and takes the press in the next. A
    // dialog that was shown forgets the hovered widget, so the mouse always arrives first.
    void press(Spot at)
    {
        moveTo(at);
        now.buttons = 1;
        step();
    }
    // The frame of the release raises Click; the state is read before any draw.
    void release()
    {
        now.buttons = 0;
        step();
    }
    void click(Spot at)
    {
        press(at);
        release();
    }

    template <class T = GUI::Widget> T* find(const std::string& name) const
    {
        return dynamic_cast<T*>(gui->GetRoot()->FindChild(name, true));
    }

    vexo_test::TempDir dir;
    vexo_test::InputState now;
    vexo_test::FrameHarness frame;
    CGameIni gameIni;
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
    std::unique_ptr<CMenuDialogs> menus;
};

} // namespace menus_test
