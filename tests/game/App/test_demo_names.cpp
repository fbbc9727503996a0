// Every file and name the whole program asks of the demo, from the loading screen to the credits,
// loaded as the shell loads them: the loading screen's and the game's layouts, the shell's lists
// of pictures, sounds, particle systems and music, the global pictures and sounds of play, the
// texts and the case's track. A name missing here would only show in play as a log line, a
// silent click or an empty frame.
#include "App/GameIni.h"
#include "App/Main.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "sound/a_musicmanager.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The demo folder as the shell opens it, with every list of the loading screen and the shell
// loaded into the resource managers and both layout files into one GUI server.
struct DemoShellData : public ::testing::Test {
    // Loaded once before the first test and shared by the whole suite, so a test must leave the
    // data as it found it.
    static void SetUpTestSuite() { s_data = new Loaded(); }
    static void TearDownTestSuite()
    {
        delete s_data;
        s_data = nullptr;
    }

    // Members are created in their declared order before the constructor's body runs, so the log
    // capture is already open when the first file is read. They go in reverse order, so the frame,
    // declared first, outlives the rest.
    struct Loaded {
        Loaded()
            : files(VEXO_DEMO_DIR)
        {
            // Comes first, because the language it holds is needed for the assigns set next.
            settings.Load("home:Game.ini");
            // Has to come before the loading below, whose names begin with prefixes such as
            // images: and language:.
            cMain::SetGameAssigns(files, settings.GetLanguage());
            resources = std::make_unique<CResManager>();
            resources->GetLocaleServer()->Load("language:Text/Main.txt", "");
            aImageManager* images = resources->GetImageManager();
            // The lists are only gathered here and in the calls that follow; the loading itself is
            // done by the LoadStep calls after BeginLoading.
            for (const auto& [list, group] : kImageLists)
                images->AddListToTask(list, group, "");
            resources->GetParticleManager()->AddListToTask("particles:_particles.list", "", "");
            resources->GetSoundManager()->AddListToTask("sounds:_sounds.list", "", "~SFX~");
            resources->GetSoundManager()->AddListToTask(
                "home:GameData/_Locations/Global/GlobalMap/Sounds/_sounds.list", "GlobalMap", "");
            resources->GetMusicManager()->AddListToTask("music:playlist.txt", "", "");
            resources->BeginLoading();
            // The limit of 2000 keeps a load that never ends from hanging the run. The loop then
            // just stops, and the first test reports it through IsLoadingDone.
            for (int step = 0; step < 2000 && !resources->IsLoadingDone(); ++step)
                resources->LoadStep();
            // Created after the loading, so that the pictures and sounds are there when the
            // layouts name them.
            gui = std::make_unique<GUI::Server>(images, resources->GetSoundManager());
            gui->Load("gui:LoadingScreen.agui");
            gui->Load("gui:index.agui");
            gui->InitWidgets();
        }
        ~Loaded()
        {
            // The GUI was given the image and sound managers, which belong to the resources, so it
            // must go before them.
            gui.reset();
            resources.reset();
        }

        // Each list stands with the group its pictures go into. A language list shares the group
        // of its general list, so a lookup in PhoneRings, for one, covers the pictures of both.
        // The tests below have to ask with the group given here.
        static constexpr std::pair<const char*, const char*> kImageLists[] = {
            { "images:LoadingScreen/_images.list", "LoadingScreen" },
            { "language:Images/LoadingScreen/_images.list", "LoadingScreen" },
            { "images:Particles/_images.list", "Particles" },
            { "images:NpcDialogs/_images.list", "NpcDialogs" },
            { "language:Images/NpcDialogs/_images.list", "NpcDialogs" },
            { "images:PhoneRings/_images.list", "PhoneRings" },
            { "language:Images/PhoneRings/_images.list", "PhoneRings" },
            { "images:_images.list", "" },
            { "language:Images/_images.list", "" },
            { "images:GamePanel/_images.list", "GamePanel" },
            { "language:Images/GamePanel/_images.list", "GamePanel" },
            { "images:Menu/_images.list", "Menu" },
            { "language:Images/Menu/_images.list", "Menu" },
            { "language:Images/MoreGames/_images.list", "MoreGames" },
        };

        vexo_test::FrameHarness frame;
        vexo_test::LogCapture log;
        aFileServer files;
        CGameIni settings;
        std::unique_ptr<CResManager> resources;
        std::unique_ptr<GUI::Server> gui;
    };
    // A pointer and not an object, so that nothing is loaded before the suite starts; an object
    // would open the demo while the program's static data is being set up.
    static Loaded* s_data;
};

DemoShellData::Loaded* DemoShellData::s_data = nullptr;

// "A/B/C": the window A, B somewhere under it, C somewhere under B. Windows are found among the
// top-level widgets only: the main menu's "MoreGames" button is not the "MoreGames" window.
const GUI::Widget* FindPath(const GUI::Widget* root, const std::string& path)
{
    // Walks down one name at a time. The first is sought among the root's own children, the later
    // ones at any depth: InvCard/Continue takes the window InvCard, then a Continue anywhere below
    // it. A name that is not found makes "at" null, which ends the loop and is returned, so the
    // caller must check for null.
    std::istringstream parts(path);
    const GUI::Widget* at = root;
    bool top = true;
    for (std::string name; at && std::getline(parts, name, '/'); top = false)
        at = at->FindChild(name, !top);
    return at;
}

TEST_F(DemoShellData, EveryListLoadsWithoutAFault)
{
    // Checked before the log, since a load that stopped half way might have logged no fault at
    // all.
    ASSERT_TRUE(s_data->resources->IsLoadingDone());
    // The capture has been open since before the first file was read, so faults in the layouts and
    // texts count as well as those in the lists. The search minds upper and lower case, which is
    // why some words stand in both spellings.
    for (const std::string& line : s_data->log.lines()) {
        for (const char* fault : { "not found", "Not found", "not exist", "Not find", "Cannot",
                 "cannot", "Error", "error", "already exists", "missing", "Missing" })
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

TEST_F(DemoShellData, TheLayoutsHoldEveryWidgetStyleAndFontTheGameFinds)
{
    const GUI::Widget* root = s_data->gui->GetRoot();
    ASSERT_NE(root, nullptr);
    // A path may leave out levels between its names, because FindPath looks at any depth below the
    // window. The names in the middle tell equal names apart: Veska is sought under both
    // PersonagesFotos and PersonagesNotepads.
    std::vector<std::string> paths = {
        "LoadingScreen/LoadInvText",
        "LoadingScreen/InvNumber",
        // The front end.
        "MainMenu/Background",
        "MainMenu/logo",
        "MainMenu/Welcome",
        "MainMenu/UserName",
        "MainMenu/Play",
        "MainMenu/Options",
        "MainMenu/Credits",
        "MainMenu/MoreGames",
        "MainMenu/ChangeProfile",
        "MainMenu/Exit",
        "OptionsMenu/sound_vol",
        "OptionsMenu/music_vol",
        "OptionsMenu/ambient_vol",
        "OptionsMenu/fullscreen",
        "OptionsMenu/show_tips",
        "OptionsMenu/btn_apply",
        "OptionsMenu/btn_cancel",
        "MoreGames/back",
        "MoreGames/download1",
        "MoreGames/download2",
        "FadeProfileList/profiles_list/new_profile",
        "FadeProfileList/profiles_list/del_profile",
        "FadeProfileList/profiles_list/close",
        "FadeProfileList/profiles_list/selection",
        "new_profile_area/create_new_profile/name",
        "new_profile_area/create_new_profile/btn_ok",
        "new_profile_area/create_new_profile/btn_cancel",
        "new_profile_area/create_new_profile/profile_exist",
        "profile_delete_area/confirm_profile_delete/name",
        "profile_delete_area/confirm_profile_delete/btn_yes",
        "profile_delete_area/confirm_profile_delete/btn_no",
        // Play.
        "SeekplayInterface/GamePanel",
        "SeekplayInterface/BlockWidget",
        "SeekplayInterface/ContinueBtnPanel/Continue",
        "SeekplayInterface/BackBtnPanel/Back",
        "SeekplayInterface/SolveBtnPanel/Solve",
        "SeekplayInterface/Hints",
        "SeekplayInterface/HintsCount",
        "SeekplayInterface/Clues",
        "SeekplayInterface/Map",
        "SeekplayInterface/Menu",
        "SeekplayInterface/ArrowLeft",
        "SeekplayInterface/ArrowRight",
        "SeekplayInterface/InventoryArea",
        "SeekplayInterface/BlockInventory",
        "SeekplayInterface/LevelNumber",
        "SeekplayInterface/GameScore",
        "SeekplayInterface/PersonagesFotos/Veska",
        "SeekplayInterface/PersonagesNotepads/Veska/text",
        "SeekplayInterface/PersonagesNotepads/Veska/text2",
        "Message/text",
        "Message/Close",
        "Message/PersIcon",
        "Hint/text",
        "PickItem/ItemArea",
        "PickItem/text",
        "PickItem/Continue",
        "PickEvidence/panel/over_style",
        "PickEvidence/panel/item_box",
        "PickEvidence/panel/text_window/text_window_over_style",
        "PickEvidence/text_window/text",
        "PickEvidence/Continue",
        "InvCard/InvCardArea",
        "InvCard/Continue",
        "ItemIdent/DialogWindow/text",
        "ItemIdent/NPC",
        "ItemIdent/IdentItem",
        "ItemIdent/Continue",
        "EventForItem/text",
        "EventForItem/NPC",
        "EventForItem/Continue",
        "PersonagesHelp/Continue",
        "PersonagesHelp/VeskaBox",
        "PersonagesHelp/DavraBox",
        "PersonagesHelp/RullaBox",
        "PersonagesHelp/WennaBox",
        "InGameMenu/resume",
        "InGameMenu/options",
        "InGameMenu/exit",
        "InGameMenu/help",
        "ConfirmSaveExit/btn_yes",
        "ConfirmSaveExit/btn_no",
        "SolveConfirm/text",
        "SolveConfirm/Yes",
        "SolveConfirm/No",
        "DialogYesNo/Yes",
        "DialogYesNo/No",
        "DialogYesNo/text",
        "SearchFinish/text",
        "SearchFinish/Ok",
        "LocFinish/text",
        "LocFinish/Ok",
        "PersDialog/DialogText",
        "PersDialog/BigTextBack/DialogTextBig",
        "PersDialog/Continue",
        "PhoneRing/PhoneDialogText",
        "PhoneRing/Continue",
        "FlashPlayer/FlashRender",
        "FlashPlayer/skip",
        "FlashPlayer/finish",
        "Comics/picture",
        "Comics/skip",
        "Comics/prev",
        "Comics/next",
        "Comics/finish",
        "ToolTip/balloon",
        "ToolTip/text",
        "ToolTip/close",
        "ToolTip/dont_show/dont_show_auto_check",
        "balloon2/text",
    };
    // The conversation and the call name their portraits by side.
    for (const char* window : { "PersDialog", "PhoneRing" })
        for (const char* side : { "Left", "Right" })
            for (const char* part : { "PersPhoto", "PersPhotoGray", "PersName", "PersNameGray" })
                paths.push_back(std::string(window) + "/" + side + part);
    // EXPECT goes on after a failure, so one run names every missing widget. The list now also
    // holds the 2 x 2 x 4 = 16 portrait names built above, such as PersDialog/LeftPersPhoto.
    for (const std::string& path : paths)
        EXPECT_NE(FindPath(root, path), nullptr) << path;

    // The profile slots are the list's children with a tag; OK is tagged, Cancel is not.
    const GUI::Widget* list = FindPath(root, "FadeProfileList/profiles_list");
    ASSERT_NE(list, nullptr);
    // Counts the direct children alone. How many slots there are is up to the layout; the test
    // asks for at least one.
    int slots = 0;
    for (const GUI::Widget* child : list->GetChildren())
        slots += child->GetTag() != 0 ? 1 : 0;
    EXPECT_GT(slots, 0);
    const GUI::Widget* ok = FindPath(root, "new_profile_area/create_new_profile/btn_ok");
    const GUI::Widget* cancel = FindPath(root, "new_profile_area/create_new_profile/btn_cancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_NE(ok->GetTag(), 0);
    EXPECT_EQ(cancel->GetTag(), 0);

    // Styles and fonts are asked of the server by name and are not in the widget tree, so FindPath
    // cannot check them.
    for (const char* style :
        { "xhaus_style_gb", "tip_style0", "tip_style1", "tip_style2", "tip_style3" })
        EXPECT_NE(s_data->gui->GetStyle(style), nullptr) << style;
    for (const char* font : { "kokila26", "sys_s", "sys_b" })
        EXPECT_NE(s_data->gui->GetFont(font), nullptr) << font;
}

TEST_F(DemoShellData, PlayFindsEveryGlobalPictureSoundAndTrack)
{
    aImageManager* images = s_data->resources->GetImageManager();
    // The second argument is the group that kImageLists gives to the loading screen's lists.
    EXPECT_TRUE(images->Exists("progress_bar", "LoadingScreen"));
    // The witness's picture shows in the event for an item.
    for (const char* picture : { "star", "bad_use_item", "Help_screen", "Investigation_complete",
             "The_end", "Veska_icon", "Orrin" })
        EXPECT_TRUE(images->Exists(picture)) << picture;
    // Either speaker may stand on either side of a call or a conversation.
    for (const char* who : { "Veska", "Orrin" })
        for (const char* suffix :
            { "_Left_1", "_Left_0", "_Right_1", "_Right_0", "_name", "_name_gray" })
            EXPECT_TRUE(images->Exists(std::string(who) + suffix, "PhoneRings")) << who << suffix;
    for (const char* particle : { "MagicStars", "InvestigationComplete", "menu1", "menu10" })
        EXPECT_NE(s_data->resources->GetParticleManager()->GetParticle(particle, ""), nullptr)
            << particle;

    aSoundManager* sounds = s_data->resources->GetSoundManager();
    for (const char* sound :
        { "object_click_good", "object_click_bad", "pick_quest_item", "pick_item_on_cursor",
            "found_clue", "found_inv_card", "message_appear", "show_hint", "show_tip",
            "inventory_item_put", "inventory_item_take", "dialog_show", "closeup_zoomin",
            "closeup_zoomout", "location_completed", "investigation_completed", "test_volume" })
        EXPECT_TRUE(sounds->Exists(sound)) << sound;
    // Asked for with the group under which Loaded added the global map's own sound list.
    EXPECT_TRUE(sounds->Exists("cursor_hover_icon", "GlobalMap"));

    // The menu's and the credits' tracks, and the one each case names.
    aMusicManager* music = s_data->resources->GetMusicManager();
    // Two fixed names; the loop below adds the track of each case, so a new case is checked as
    // soon as it stands in the list.
    std::vector<std::string> tracks = { "warning_moon", "my_clue" };
    // The file is read by its real path, so the file server first resolves the gamedata: name.
    std::istringstream cases(vexo_test::readFile(
        s_data->files.manglePath("gamedata:_Investigations/_investigations.list")));
    for (std::string name; std::getline(cases, name);) {
        // An empty line would otherwise be taken for a case and lead to a settings file without a
        // folder name.
        if (name.empty())
            continue;
        const aOptionsFile ini("gamedata:_Investigations/" + name + "/_investigation.ini");
        // Stops the test at a case that names no track, so the default value in the read below is
        // never used.
        ASSERT_TRUE(ini.HasKey("Main", "Music")) << name;
        tracks.push_back(ini.GetStringDef("Main", "Music", ""));
    }
    // FindTrack gives an index: 0 is a valid answer, and a negative one means that the track is
    // unknown.
    for (const std::string& track : tracks)
        EXPECT_GE(music->FindTrack(track, ""), 0) << track;
    // The film is in none of the lists that Loaded adds, so its file is checked directly.
    EXPECT_TRUE(s_data->files.exists("video:menu.ogv", true));
}

TEST_F(DemoShellData, TheTextsHoldEveryKeyTheGameShows)
{
    // Of these, Loaded reads just Main.txt into the locale server. The others are checked for
    // being there, and credits.ini is opened further down.
    for (const char* file : { "language:Text/Main.txt", "language:Text/Inv_common.txt",
             "language:Text/Room_common.txt", "language:credits.ini" })
        EXPECT_TRUE(s_data->files.exists(file, true)) << file;
    aLocaleServer* texts = s_data->resources->GetLocaleServer();
    for (const char* key :
        { "app_name", "default_player", "game_score", "investigation", "skip_scene_confirm",
            "_INV_TITLE", "_INV_NAME" })
        EXPECT_NE(texts->Find(key, ""), nullptr) << key;
    aOptionsFile tips("gamedata:tips.ini");
    EXPECT_TRUE(tips.HasKey("General", "FadeTime"));
    EXPECT_TRUE(tips.HasKey("General", "CloseAnywhereTime"));
    // A tip needs two things under the same name: a section in tips.ini and a text whose key is
    // the name after "tip.", such as tip.notepad. EXPECT lets both be reported for each tip.
    for (const char* tip :
        { "notepad", "use_hints", "inv_cards", "click_disabled_hints", "click_hints_on_map" }) {
        EXPECT_TRUE(tips.SelectSection(tip)) << tip;
        EXPECT_NE(texts->Find(std::string("tip.") + tip, ""), nullptr) << tip;
    }
    aOptionsFile credits("language:credits.ini");
    // credits.ini names a further file in its section Loc. The test follows that name, so a file
    // that was moved or renamed shows up here and not first in the credits.
    const std::string loc = credits.GetStringDef("Loc", "File", "");
    EXPECT_TRUE(s_data->files.exists(loc, true)) << loc;
    EXPECT_TRUE(credits.HasKey("Fonts", "Heading"));
}

} // namespace
