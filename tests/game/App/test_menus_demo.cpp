// The menus on the demo's own layout, pictures, video and particle systems, drawn by OpenGL on the
// offscreen driver: every name the menus bind is there, and the video shows through the clear
// screen of the background picture.
#include "menus_fixture.h"

#include "gfx/a_imagemanager.h"
#include "gfx/a_theoravideo.h"
#include "kernel/a_file.h"
#include "platform/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menus_test::MenusHarness;

// The demo's folders as the game assigns them.
void AssignDemo(aFileServer& files)
{
    const std::string data = std::string(VEXO_DEMO_DIR) + "/GameData/";
    files.setAssign("gamedata", data);
    files.setAssign("images", data + "Images/");
    files.setAssign("sounds", data + "Sounds/");
    files.setAssign("ambients", data + "Sounds/Ambient/");
    files.setAssign("particles", data + "Particles/");
    files.setAssign("video", data + "Video/");
    files.setAssign("language", data + "Language/English/");
    files.setAssign("fonts", data + "Language/English/Fonts/");
    files.setAssign("gui", data + "Language/English/GUI/");
}

uint32_t PixelAt(MenusHarness& h, int x, int y)
{
    uint32_t pixel = 0;
    EXPECT_TRUE(
        h.frame.graph->getRenderer()->readPixels(platform::PixelRect { x, y, 1, 1 }, &pixel));
    return pixel;
}

TEST(MenusDemo, LayoutBindsEveryNameAndTheVideoShowsThroughTheScreen)
{
    MenusHarness h(true);
    AssignDemo(h.frame.app.GetFileServer());
    vexo_test::LogCapture log;
    aImageManager* images = h.resources->GetImageManager();
    images->AddListToTask("images:Menu/_images.list", "Menu", "");
    images->AddListToTask("language:Images/MoreGames/_images.list", "MoreGames", "");
    images->AddListToTask("images:Particles/_images.list", "Particles", "");
    images->FlushTasks();
    h.resources->GetParticleManager()->AddListToTask("particles:_particles.list", "", "");
    h.resources->GetParticleManager()->FlushTasks();
    aSoundManager* sounds = h.resources->GetSoundManager();
    sounds->AddListToTask("sounds:_sounds.list", "", "~SFX~");
    sounds->FlushTasks();

    h.Build(vexo_test::readFile(h.frame.app.GetFileServer().manglePath("gui:Menus.agui")));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("Cannot find"), std::string::npos) << line;
    CDialogMainMenu& menu = h.menus->GetMainMenu();
    EXPECT_EQ(menu.GetParticleSystems().size(), 10u);
    EXPECT_EQ(menu.GetAmbience().GetSounds().size(), 2u);
    EXPECT_EQ(h.menus->GetOptions().GetState(), 1);
    EXPECT_EQ(h.menus->GetMoreGames().GetState(), 1);

    // The first frame of the video alone, where the menu will draw it.
    aTheoraVideo alone;
    ASSERT_TRUE(alone.open(CDialogMainMenu::kVideoFile, true));
    EXPECT_EQ(alone.getWidth(), 256u);
    EXPECT_EQ(alone.getHeight(), 192u);
    alone.update(0.f);
    const int x = 420;
    const int y = 480;
    ASSERT_TRUE(h.frame.graph->beginScene());
    alone.draw(CDialogMainMenu::kVideoX, CDialogMainMenu::kVideoY);
    const uint32_t videoPixel = PixelAt(h, x, y);
    h.frame.graph->endScene();

    menu.Show();
    ASSERT_TRUE(h.frame.graph->beginScene());
    h.menus->Render();
    EXPECT_EQ(PixelAt(h, x, y), videoPixel);
    // Outside the screen the background's picture covers whatever lay beneath.
    EXPECT_NE(PixelAt(h, 300, 700), 0xFF000000u);
    h.frame.graph->endScene();
    EXPECT_EQ(menu.GetState(), 2);

    // The demo installation offers no other games, with two well-formed addresses kept ready.
    CMoreGamesSettings settings;
    settings.Load(std::string(VEXO_DEMO_DIR) + "/MoreGames.ini");
    EXPECT_TRUE(settings.IsMode(CMoreGamesSettings::kModeNone));
    EXPECT_TRUE(platform::shell::isWebUrl(settings.GetUrl(1)));
    EXPECT_TRUE(platform::shell::isWebUrl(settings.GetUrl(2)));
}

} // namespace
