// What play asks of the demo by name, loaded as the game shell loads it: the global image lists,
// the particle systems and the game's layouts (gui:index.agui). A name missing here would only
// show as a log line in play: no help page, no message icon, no hint stars, no bad-use mark, the
// intro's and the fault notice's fonts, the rooms' text font, the dialogs' frame.
#include "App/GameIni.h"
#include "App/Main.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(DemoPlayData, TheGlobalGroupAndTheGameLayoutsHoldEveryNamePlayAsksFor)
{
    vexo_test::FrameHarness frame;
    vexo_test::LogCapture log;
    aFileServer files(VEXO_DEMO_DIR);
    CGameIni settings;
    settings.Load("home:Game.ini");
    cMain::SetGameAssigns(files, settings.GetLanguage());
    CResManager resources;
    resources.GetLocaleServer()->Load("language:Text/Main.txt", "");
    aImageManager* images = resources.GetImageManager();
    // The global group, and the groups the layouts and the particle systems draw from.
    const struct {
        const char* list;
        const char* group;
    } lists[] = {
        { "images:_images.list", "" },
        { "language:Images/_images.list", "" },
        { "images:Menu/_images.list", "Menu" },
        { "language:Images/MoreGames/_images.list", "MoreGames" },
        { "images:Particles/_images.list", "Particles" },
    };
    for (const auto& entry : lists)
        images->AddListToTask(entry.list, entry.group, "");
    resources.GetSoundManager()->AddListToTask("sounds:_sounds.list", "", "~SFX~");
    resources.GetParticleManager()->AddListToTask("particles:_particles.list", "", "");
    resources.BeginLoading();
    for (int step = 0; step < 1000 && !resources.IsLoadingDone(); ++step)
        resources.LoadStep();
    ASSERT_TRUE(resources.IsLoadingDone());
    GUI::Server gui(images, resources.GetSoundManager());
    gui.Load("gui:index.agui");
    gui.InitWidgets();

    for (const char* font : { "sys_b", "sys_s", "Demo" })
        EXPECT_NE(gui.GetFont(font), nullptr) << font;
    EXPECT_NE(gui.GetStyle("xhaus_style_gb"), nullptr);
    EXPECT_NE(resources.GetParticleManager()->GetParticle("MagicStars", ""), nullptr);
    struct Picture {
        const char* name;
        uint16_t width, height;
    };
    // The help page covers the screen; the icon fills the message's "PersIcon".
    for (const Picture& picture : { Picture { "Help_screen", 1024, 768 },
             Picture { "Veska_icon", 96, 96 }, Picture { "star", 24, 24 },
             Picture { "bad_use_item", 48, 48 } }) {
        SCOPED_TRACE(picture.name);
        ASSERT_TRUE(images->Exists(picture.name));
        const aImage* image = images->GetImage(picture.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), picture.width);
        EXPECT_EQ(image->getHeight(), picture.height);
    }
    EXPECT_EQ(resources.GetString("game_score", ""), L"Score: %d");
    EXPECT_EQ(resources.GetString("investigation", ""), L"Case");

    // The layouts name nothing the demo lacks. (The GUI's own mouse cursor is not in the layouts
    // yet: the system arrow stands in for it.)
    for (const std::string& line : log.lines()) {
        if (line.find("mouse cursor 'default'") != std::string::npos)
            continue;
        for (const char* fault : { "not found", "Not found", "not exist", "Cannot", "cannot",
                 "Error", "error", "already exists" })
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

} // namespace
