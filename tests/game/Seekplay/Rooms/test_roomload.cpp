// Loading a room: the paths and lists Create queues under the room's group, the settings and
// reports of AfterLoadInit once the queued loads are done, and Unload releasing the group and
// leaving the room's item side as a new room has it.
#include "Seekplay/GameSettings.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "game/Seekplay/spyitem_fixture.h"
#include "gfx/a_advanim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "kernel/a_locale.h"
#include "sound/a_ambient.h"
#include "sound/a_sound.h"
#include "support/test_support.h"
#include "vexo/gfx/image_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using spyitem_test::Object;

// A room's three folders under the test folder, as the rooms manager hands them over: data,
// language ("language:" is the test folder's "lang/") and the case's folder for the room.
struct RoomFolders {
    std::string data; // real path, ends with '/'
    std::string language; // virtual path
    // Real path as well, ending with '/'. The tests put room_ext.ini here, so shuffle groups,
    // auto-pick items and hint settings come from this folder and not from the data folder.
    std::string invRoom;
};

// Fixture for a room's whole loading path. A test writes files under the test folder, makes a room
// (kCreated), runs the queued loads, then calls AfterLoadInit (kLoaded) and Reset (kReset); Unload
// brings the room back to kInitialised. Files have to be written before MakeRoom, because Create
// already looks for the lists and reads the texts.
class RoomLoadTest : public spyitem_test::ItemRoomTest {
protected:
    void SetUp() override
    {
        // The base goes first: the rooms manager, the application and the test folder used below
        // are not set up by this class.
        ItemRoomTest::SetUp();
        m_rooms->SetSettings(&m_settings);
        // With these two assignments "language:_Locations/Rooms/Study/" is read from
        // lang/_Locations/Rooms/Study/ in the test folder, and the shared ambience sounds from
        // ambients/.
        m_app->GetFileServer().setAssign("language", m_dir.path() + "lang/");
        m_app->GetFileServer().setAssign("ambients", m_dir.path() + "ambients/");
        // Hero is the one personage added, so "Hero:Key" in a hint list names a known personage
        // while "Ghost:Key" gets a report.
        m_hero = m_personages.AddPersonage("Hero");
    }
    void TearDown() override
    {
        // The manager was handed the address of m_settings, and its rooms that of m_personages.
        // Both are members of this class and are destroyed before the base's members, so the rooms
        // have to go first.
        m_rooms.reset();
        ItemRoomTest::TearDown();
    }

    // Depends on the name alone, so a test can call it again to get the same folders MakeRoom
    // used, for example to create the room a second time.
    RoomFolders Folders(const std::string& room) const
    {
        RoomFolders f;
        f.data = m_dir.path() + "data/" + room + "/";
        f.language = "language:_Locations/Rooms/" + room + "/";
        f.invRoom = m_dir.path() + "case/" + room + "/";
        return f;
    }

    // Writes a file of the room: "data/…", "lang/…" or "case/…" relative to the room's folder.
    void Write(const std::string& room, const std::string& where, const std::string& file,
        const std::string& content)
    {
        // The language files sit deeper than the others: Write("Study", "lang", "room.txt", ...)
        // makes lang/_Locations/Rooms/Study/room.txt, while "data" and "case" lead straight to
        // data/Study/ and case/Study/. This has to agree with Folders, or the room would not find
        // what a test wrote.
        const std::string folder = where == "lang" ? "lang/_Locations/Rooms/" : where + "/";
        m_dir.write(folder + room + "/" + file, content);
    }

    // A room made by class key and created from its folders, kept by the rooms manager.
    CRoomBase& MakeRoom(const std::string& name, const std::string& roomIni = std::string())
    {
        const RoomFolders f = Folders(name);
        // room.ini lies outside the room's three folders; its settings reach the room only through
        // the options object passed to Create.
        const std::string iniPath = m_dir.write("ini/" + name + "/room.ini", roomIni);
        auto room = std::make_shared<CRoomBase>();
        // Init supplies the managers and comes once, before the first Create. A later Create of
        // the same room needs no new Init.
        room->Init(m_rooms.get(), &m_personages, nullptr);
        room->Create(name, "Case", f.data, f.invRoom, f.language, aOptionsFile(iniPath));
        // The manager's share of the room keeps the returned reference valid once the local
        // pointer is gone, so the reference must not be used after the manager is reset.
        EXPECT_TRUE(m_rooms->AddRoom(room));
        return *room;
    }

    // Runs the queued loads to the end, as the loading screen does.
    void LoadQueued()
    {
        m_res->BeginLoading();
        // The limit of 1000 steps turns a load that never finishes into a failed test instead of
        // an endless loop.
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        ASSERT_TRUE(m_res->IsLoadingDone());
    }

    // Items.ini and objects.ini (in the text folder) of a small room: a background, a door, a
    // close-up and two grouped items.
    void WriteItems(const std::string& room, const std::string& extraItems = std::string())
    {
        // The order matters: "door" is the second object, and
        // CreateAgainBuildsOneFreshSetOfItemsAndObjects looks for it at index 1. The "bg"
        // rectangle of 300 by 200 is what the room's size comes from when room.ini gives none.
        Write(room, "lang", "objects.ini",
            Object("bg", 0, 0, 300, 200, "object") + Object("door", 10, 10, 20, 40, "object")
                + Object("zoom", 40, 10, 20, 20, "object") + Object("key", 60, 60, 8, 8, "object")
                + Object("cup", 80, 60, 8, 8, "object"));
        // Five sections give five items, one for each object. Door and Close are the two that
        // count as door items, in this order, and Key and Cup make up group A, the only group a
        // ShuffleGroups entry can name here.
        Write(room, "data", "items.ini",
            "[BACKGROUND]\nObject=bg\n[Door]\nClass=Door\nObject=door\nUseRoom=Hall\n"
            "[Close]\nClass=ZoomRoom\nObject=zoom\nUseRoom=Closeup\n"
            "[Key]\nObject=key\nGroup=A\n[Cup]\nObject=cup\nGroup=A\n"
                + extraItems);
    }

    // Every list a room may queue, each naming one or two resources: images "wall" and "strip"
    // (data), "sign" (language), "more" (data ext) and "more_sign" (language ext), the animation
    // "clock", the particles "steam", the advanced animation "fish", the sound "knock" and the
    // ambience "rain".
    void WriteEveryList(const std::string& room)
    {
        Write(room, "data", "Images/_images.list", "wall.png 8888 8888\nstrip.png 8888 8888\n");
        Write(room, "data", "Images/wall.png", vexo_test::makeSolidPng(4, 4, 0xFF102030u));
        // Four frames of 8 by 8 side by side make the 32 by 8 picture. Both "clock"
        // (FramesCount=4) and "fish" (AutoFrames = 4) take their frames from it, so a change of
        // its size has to be followed in both.
        Write(room, "data", "Images/strip.png", vexo_test::makeSolidPng(32, 8, 0xFF30A030u));
        Write(room, "lang", "Images/_images.list", "sign.png 8888 8888\n");
        Write(room, "lang", "Images/sign.png", vexo_test::makeSolidPng(4, 4, 0xFFFF0000u));
        Write(room, "data", "ImagesExt/_images.list", "more.png 8888 8888\n");
        Write(room, "data", "ImagesExt/more.png", vexo_test::makeSolidPng(4, 4, 0xFF00FF00u));
        Write(room, "lang", "ImagesExt/_images.list", "more_sign.png 8888 8888\n");
        Write(room, "lang", "ImagesExt/more_sign.png", vexo_test::makeSolidPng(4, 4, 0xFF0000FFu));
        // Animations have no separate list: this one file both names and describes them. The
        // texture is given by its resource name, "strip", without folder or extension.
        Write(room, "data", "animations.ini",
            "[clock]\nTextureName=strip\nRectFirstSprite=0 0 8 8\nFramesCount=4\nAnimSpeed=0.1\n");
        // Particle and advanced animation lists name their entries without an extension: "steam"
        // stands for steam.psys and "fish" for fish.ini. Image and sound lists give the full file
        // name.
        Write(room, "data", "Particles/_particles.list", "steam\n");
        Write(room, "data", "Particles/steam.psys", "fps 30\nemit_per_sec 20\n");
        Write(room, "data", "AdvAnims/_animations.list", "fish\n");
        Write(room, "data", "AdvAnims/fish.ini",
            "[_General_]\nWidth = 8\nHeight = 8\n[_Play_]\nrun = (Fps=10)\n[run]\nTexture = strip\n"
            "AutoFrames = 4\n");
        Write(room, "data", "Sounds/_sounds.list", "knock.wav\n");
        Write(room, "data", "Sounds/knock.wav", vexo_test::makeWav(22050));
        // The section name refers to a sound of the shared ambients folder, not to one in the
        // room's own Sounds folder, which is why rain.wav and its list are written outside the
        // room.
        Write(room, "data", "Sounds/ambient.ini", "[rain]\n");
        m_dir.write("ambients/_sounds.list", "rain.wav\n");
        m_dir.write("ambients/rain.wav", vexo_test::makeWav(22050));
    }

    // The lines the room's loading reported.
    static std::vector<std::string> Reports(const vexo_test::LogCapture& log)
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the very start of a line, so a
        // line that mentions the function further on is left out. The order of the log is kept,
        // and tests compare the whole sequence.
        for (const std::string& line : log.lines())
            if (line.rfind("CRoomBase::AfterLoadInit", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // Handed over by address in SetUp, so a test may still change a field before it makes its room
    // and the room sees the new value. Ambience is on unless a test turns it off.
    SGameSettings m_settings;
    CPersonagesManager m_personages;
    CPersonage* m_hero = nullptr;
};

// ---- Create ----------------------------------------------------------------------------------

TEST_F(RoomLoadTest, CreateBuildsEveryPathFromTheFolders)
{
    // Nothing was written for this room, so the paths checked below are built from the folder
    // names whether or not the files exist.
    CRoomBase& room = MakeRoom("Study");
    const RoomFolders f = Folders("Study");
    const CRoomBase::Paths& p = room.GetPaths();
    EXPECT_EQ(room.GetState(), CRoomBase::kCreated);
    EXPECT_EQ(room.GetName(), "Study");
    EXPECT_EQ(room.GetSaveName(), "RoomBase : Study");
    EXPECT_EQ(room.GetInvestigationName(), "Case");
    EXPECT_EQ(p.dataFolder, f.data);
    EXPECT_EQ(p.invRoomFolder, f.invRoom);
    EXPECT_EQ(p.textFolder, f.language);
    // Object placement and layouts come from the text folder along with the texts, so a
    // translation can move objects too. Images are looked for in both the data and the text
    // folder; particles, animations and sounds only in the data folder.
    EXPECT_EQ(p.objectsFile, f.language + "objects.ini");
    EXPECT_EQ(p.layoutsFile, f.language + "layouts.list");
    EXPECT_EQ(p.roomTexts, f.language + "room.txt");
    EXPECT_EQ(p.itemTexts, f.language + "items.txt");
    EXPECT_EQ(p.imageList, f.data + "Images/_images.list");
    EXPECT_EQ(p.localImageList, f.language + "Images/_images.list");
    EXPECT_EQ(p.extImageList, f.data + "ImagesExt/_images.list");
    EXPECT_EQ(p.localExtImageList, f.language + "ImagesExt/_images.list");
    EXPECT_EQ(p.particleList, f.data + "Particles/_particles.list");
    EXPECT_EQ(p.animationFile, f.data + "animations.ini");
    EXPECT_EQ(p.advAnimList, f.data + "AdvAnims/_animations.list");
    EXPECT_EQ(p.soundList, f.data + "Sounds/_sounds.list");
    EXPECT_EQ(p.ambientFile, f.data + "Sounds/ambient.ini");
}

// On a match the text folder becomes "Locale/" inside the data folder, in place of the language
// folder. The comparison is case-sensitive, and the key counts only in the [Room] section.
TEST_F(RoomLoadTest, TheRoomsOwnTranslationServesOnlyTheGamesExactLanguage)
{
    struct Case {
        const char* roomIni;
        bool gameIni;
        bool locale; // the text folder is the data folder's "Locale/"
    };
    // The second row is the one match. The others each miss one condition: no key, different case,
    // another language, the wrong section, and no game settings to compare with.
    const Case cases[] = {
        { "", true, false },
        { "[Room]\nInternalLanguage=English\n", true, true },
        { "[Room]\nInternalLanguage=english\n", true, false },
        { "[Room]\nInternalLanguage=French\n", true, false },
        { "[Other]\nInternalLanguage=English\n", true, false },
        // Without the game's settings no language matches.
        { "[Room]\nInternalLanguage=English\n", false, false },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomIni);
        // Nothing puts the settings back afterwards, so rows without them have to stay at the end
        // of the table.
        if (!c.gameIni)
            m_rooms->SetSettings(nullptr);
        // A new name for each row gives it its own folders and its own entry in the manager, which
        // still holds the rooms of the earlier rows.
        const std::string name = "Room" + std::to_string(n++);
        CRoomBase& room = MakeRoom(name, c.roomIni);
        const RoomFolders f = Folders(name);
        const std::string text = c.locale ? f.data + "Locale/" : f.language;
        EXPECT_EQ(room.GetPaths().textFolder, text);
        EXPECT_EQ(room.GetPaths().objectsFile, text + "objects.ini");
        // One path of the texts and one of the images are enough to show that the folder is
        // replaced as a whole, not just for objects.ini.
        EXPECT_EQ(room.GetPaths().localExtImageList, text + "ImagesExt/_images.list");
    }
}

TEST_F(RoomLoadTest, ListsAreQueuedUnderTheRoomsGroupWhenTheyExist)
{
    const std::string room = "Study";
    const RoomFolders f = Folders(room);
    WriteEveryList(room);

    CRoomBase& study = MakeRoom(room);
    // Before any load step the files are only tasks. Asking for tasks here, and for finished
    // resources after LoadQueued, separates what Create does from what loading does.
    EXPECT_TRUE(m_res->GetImageManager()->IsFileInTasks(f.data + "Images/wall.png"));
    // Queued files are named by their real paths.
    const std::string langReal = m_dir.path() + "lang/_Locations/Rooms/Study/";
    EXPECT_TRUE(m_res->GetImageManager()->IsFileInTasks(langReal + "Images/sign.png"));
    EXPECT_TRUE(m_res->GetImageManager()->IsFileInTasks(f.data + "ImagesExt/more.png"));
    EXPECT_TRUE(m_res->GetImageManager()->IsFileInTasks(langReal + "ImagesExt/more_sign.png"));
    EXPECT_TRUE(m_res->GetSoundManager()->IsFileInTasks(f.data + "Sounds/knock.wav"));
    // Particles and advanced animations are queued under the names from their lists, so they are
    // asked for without an extension, unlike images and sounds.
    EXPECT_TRUE(m_res->GetParticleManager()->IsFileInTasks(f.data + "Particles/steam"));
    EXPECT_TRUE(m_res->GetAdvAnimManager()->IsFileInTasks(f.data + "AdvAnims/fish"));
    // The ambience is not among the queued loads: its list is already read when Create returns.
    EXPECT_EQ(study.GetAmbience().GetState(), aAmbientSoundSystem::kListed);

    LoadQueued();
    for (const char* image : { "wall", "strip", "sign", "more", "more_sign" }) {
        EXPECT_TRUE(m_res->GetImageManager()->Exists(image, room)) << image;
        // Without a group the lookup asks for a global image. Finding none shows that the room's
        // images cannot be mistaken for, or clash with, global ones of the same name.
        EXPECT_FALSE(m_res->GetImageManager()->Exists(image)) << image;
    }
    EXPECT_TRUE(m_res->GetAnimManager()->Exists("clock", room));
    EXPECT_TRUE(m_res->GetAdvAnimManager()->Exists("fish", room));
    EXPECT_NE(m_res->GetParticleManager()->GetParticle("steam", room), nullptr);
    EXPECT_TRUE(m_res->GetSoundManager()->Exists("knock", room));
    EXPECT_NE(aSound::GetChannelsGroup("~SFX~"), nullptr);
}

TEST_F(RoomLoadTest, OnlyTheImageListIsOpenedWithoutATest)
{
    // A room folder without any list: the image list is still handed over (its absence is the
    // resource layer's to report), the others are not even opened.
    vexo_test::LogCapture log;
    // The capture has to be running before this call, since the list is opened, and its absence
    // logged, inside Create.
    CRoomBase& room = MakeRoom("Bare");
    EXPECT_EQ(room.GetState(), CRoomBase::kCreated);
    EXPECT_EQ(room.GetAmbience().GetState(), aAmbientSoundSystem::kEmpty);
    size_t imageListErrors = 0;
    for (const std::string& line : log.lines()) {
        // The second condition, "Images/" with the slash, keeps the extended lists out of the
        // count: "ImagesExt/_images.list" does not contain it.
        if (line.find("_images.list") != std::string::npos
            && line.find("Images/") != std::string::npos)
            ++imageListErrors;
        EXPECT_EQ(line.find("_sounds.list"), std::string::npos) << line;
        EXPECT_EQ(line.find("_particles.list"), std::string::npos) << line;
        EXPECT_EQ(line.find("_animations.list"), std::string::npos) << line;
        EXPECT_EQ(line.find("ImagesExt"), std::string::npos) << line;
        EXPECT_EQ(line.find(".txt"), std::string::npos) << line;
    }
    // Both the data and the language folder lack an Images list, yet one line is logged, so the
    // language list is checked for existence first and passed over quietly.
    EXPECT_EQ(imageListErrors, 1u);
}

TEST_F(RoomLoadTest, AmbienceIsListedOnlyWhenTheGameWantsIt)
{
    // The ambience files are all in place, so the empty state at the end can come only from the
    // setting. It is cleared before the room is made because Create is where it is read.
    Write("Quiet", "data", "Sounds/ambient.ini", "[rain]\n");
    m_dir.write("ambients/_sounds.list", "rain.wav\n");
    m_settings.ambient = false;
    EXPECT_EQ(MakeRoom("Quiet").GetAmbience().GetState(), aAmbientSoundSystem::kEmpty);
}

// ---- Texts and Unload ------------------------------------------------------------------------

TEST_F(RoomLoadTest, TextsLoadUnderTheRoomsGroupAndUnloadReleasesThem)
{
    // This text is shared by all rooms and lies outside the room's folder, but it is still loaded
    // under the room's group and therefore goes away with the room.
    m_dir.write("lang/Text/Room_common.txt", "common = \"Common\"\n");
    Write("Study", "lang", "room.txt", "hello = \"Hello\"\n");
    Write("Study", "lang", "items.txt", "key = \"Key\"\n");
    Write("Study", "data", "Images/_images.list", "wall.png 8888 8888\n");
    Write("Study", "data", "Images/wall.png", vexo_test::makeSolidPng(4, 4, 0xFF102030u));
    Write("Study", "data", "Sounds/_sounds.list", "knock.wav\n");
    Write("Study", "data", "Sounds/knock.wav", vexo_test::makeWav(22050));
    WriteItems("Study");

    CRoomBase& room = MakeRoom("Study");
    const aLocaleServer& texts = *m_res->GetLocaleServer();
    // Texts are ready straight after Create, before any load step has run. They are found under
    // the room's group and not under the empty, global one.
    for (const char* key : { "common", "hello", "key" }) {
        EXPECT_NE(texts.Find(key, "Study"), nullptr) << key;
        EXPECT_EQ(texts.Find(key, ""), nullptr) << key;
    }
    LoadQueued();
    room.AfterLoadInit(nullptr, nullptr);
    room.Reset();
    ASSERT_EQ(room.GetState(), CRoomBase::kReset);
    // Puts something on the cursor so that the null checks after Unload have a value to clear; on
    // a room that never held an item they would pass without proving anything.
    room.SetItemOnCursor(room.GetItem("Key"), room.GetItem("Cup"),
        std::make_shared<std::pair<float, float>>(1.f, 2.f));
    ASSERT_NE(room.GetItemOnCursor(), nullptr);

    room.Unload();
    // Unload goes back to the state Init leaves, not to kCreated: the managers stay set, the
    // folders' contents are gone, and Create may follow.
    EXPECT_EQ(room.GetState(), CRoomBase::kInitialised);
    for (const char* key : { "common", "hello", "key" })
        EXPECT_EQ(texts.Find(key, "Study"), nullptr) << key;
    EXPECT_FALSE(m_res->GetImageManager()->Exists("wall", "Study"));
    EXPECT_FALSE(m_res->GetSoundManager()->Exists("knock", "Study"));

    // The item side is as a new room's.
    CSpyItemManager& items = room.GetItemManager();
    EXPECT_EQ(items.GetCount(), 0u);
    EXPECT_EQ(items.GetObjManager().GetCount(), 0u);
    EXPECT_TRUE(items.GetDrawOrder().empty());
    EXPECT_EQ(items.GetGroup("A"), nullptr);
    // Door items are kept as plain pointers to items. Once the items are destroyed, a pointer left
    // in such a list or in one of the getters below would lead to freed memory.
    EXPECT_TRUE(room.GetDoorItems().empty());
    EXPECT_EQ(room.GetBackground(), nullptr);
    EXPECT_EQ(room.GetItemOnCursor(), nullptr);
    EXPECT_EQ(room.GetBigCursorItem(), nullptr);
    EXPECT_EQ(room.GetCursorOffset(), nullptr);
    EXPECT_EQ(room.GetFocusedItem(), nullptr);
    EXPECT_EQ(room.GetEntryItem(), nullptr);
    EXPECT_EQ(room.GetPickedItem(), nullptr);
    EXPECT_TRUE(room.GetShuffleGroups().empty());
    EXPECT_TRUE(room.GetRunningHints().empty());
    EXPECT_TRUE(room.GetFlyingItems().empty());

    // A second unload does nothing.
    room.Unload();
    EXPECT_EQ(room.GetState(), CRoomBase::kInitialised);
}

TEST_F(RoomLoadTest, UnloadReleasesEveryListCreateQueuedEachTimeTheRoomIsCreated)
{
    const std::string name = "Study";
    const RoomFolders f = Folders(name);
    WriteEveryList(name);
    // The same names loaded globally stay.
    m_dir.write("global/_sounds.list", "knock.wav\n");
    m_dir.write("global/knock.wav", vexo_test::makeWav(22050));
    // Loads "knock" at once under the empty group, next to the room's own "knock". Unload must
    // release by group and not by name, or this one would vanish too.
    m_res->GetSoundManager()->LoadList(m_dir.path() + "global/_sounds.list", "");

    CRoomBase& room = MakeRoom(name);
    // The second round creates the same room object again, which shows that a first Unload leaves
    // nothing behind that would keep the lists from being queued a second time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1)
            room.Create(name, "Case", f.data, f.invRoom, f.language, aOptionsFile());
        LoadQueued();
        // Without these checks the "no longer exists" checks below would also pass if nothing had
        // been loaded at all.
        ASSERT_TRUE(m_res->GetImageManager()->Exists("more_sign", name));
        ASSERT_TRUE(m_res->GetAnimManager()->Exists("clock", name));
        ASSERT_TRUE(m_res->GetSoundManager()->Exists("knock", name));

        // The room is still kCreated here, as AfterLoadInit was not called. Unload therefore has
        // to release the group's resources without relying on the items having been built.
        room.Unload();
        for (const char* image : { "wall", "strip", "sign", "more", "more_sign" })
            EXPECT_FALSE(m_res->GetImageManager()->Exists(image, name)) << image;
        EXPECT_FALSE(m_res->GetAnimManager()->Exists("clock", name));
        EXPECT_FALSE(m_res->GetAdvAnimManager()->Exists("fish", name));
        EXPECT_EQ(m_res->GetParticleManager()->GetParticle("steam", name), nullptr);
        EXPECT_FALSE(m_res->GetSoundManager()->Exists("knock", name));
        EXPECT_TRUE(m_res->GetSoundManager()->Exists("knock"));
    }
}

TEST_F(RoomLoadTest, CreateAgainBuildsOneFreshSetOfItemsAndObjects)
{
    WriteItems("Study");
    // Read in AfterLoadInit on each round. A shuffle group list that was not emptied in between
    // would end up as A, A.
    m_dir.write("case/Study/room_ext.ini", "[Room]\nShuffleGroups=A\n");
    CRoomBase& room = MakeRoom("Study");
    LoadQueued();
    room.AfterLoadInit(nullptr, nullptr);
    room.Reset();
    const size_t objects = room.GetItemManager().GetObjManager().GetCount();
    ASSERT_EQ(objects, 5u);

    const RoomFolders f = Folders("Study");
    // Once after an explicit unload and once straight from a reset room, which unloads first.
    for (bool unloadFirst : { true, false }) {
        // The first pass goes from kReset through Unload to Create. It ends in kReset again, so
        // the second pass calls Create on a room that still holds its items and objects.
        SCOPED_TRACE(unloadFirst);
        if (unloadFirst)
            room.Unload();
        room.Create("Study", "Case", f.data, f.invRoom, f.language, aOptionsFile());
        // Create empties the item side but does not fill it; items and objects appear only in
        // AfterLoadInit. In the second pass this shows that Create did the clearing itself.
        EXPECT_EQ(room.GetItemManager().GetCount(), 0u);
        LoadQueued();
        room.AfterLoadInit(nullptr, nullptr);
        ASSERT_EQ(room.GetState(), CRoomBase::kLoaded);
        CSpyObjManager& objs = room.GetItemManager().GetObjManager();
        EXPECT_EQ(objs.GetCount(), objects);
        // The lookup by name and the place in the list have to lead to the same object. If objects
        // of an earlier round were still there, the name could find an old door, or the count
        // would be 10 instead of 5.
        EXPECT_EQ(objs.GetObject("door"), objs.GetObjects()[1].get());
        EXPECT_EQ(room.GetItem("Door")->GetMainObject(), objs.GetObject("door"));
        // In the order of items.ini, and once each; leftovers of the earlier round would give four
        // entries.
        EXPECT_EQ(room.GetDoorItems(),
            (std::vector<CSpyItem*> { room.GetItem("Door"), room.GetItem("Close") }));
        EXPECT_EQ(room.GetShuffleGroups(), std::vector<std::string> { "A" });
        EXPECT_EQ(room.GetBackground(), room.GetItem("BACKGROUND"));
        room.Reset();
        EXPECT_EQ(room.GetState(), CRoomBase::kReset);
    }
}

// ---- AfterLoadInit ---------------------------------------------------------------------------

TEST_F(RoomLoadTest, AfterLoadInitWaitsForTheQueuedLoads)
{
    // One image is queued so that a load really is pending when AfterLoadInit is called too early.
    Write("Study", "data", "Images/_images.list", "wall.png 8888 8888\n");
    Write("Study", "data", "Images/wall.png", vexo_test::makeSolidPng(4, 4, 0xFF102030u));
    WriteItems("Study");
    CRoomBase& room = MakeRoom("Study");
    // Called twice too early: here before loading has begun, and again after BeginLoading with no
    // step done. Both calls leave the room kCreated and without items, so a caller can simply try
    // again later.
    room.AfterLoadInit(nullptr, nullptr);
    EXPECT_EQ(room.GetState(), CRoomBase::kCreated);
    EXPECT_EQ(room.GetItemManager().GetCount(), 0u);
    m_res->BeginLoading();
    room.AfterLoadInit(nullptr, nullptr);
    EXPECT_EQ(room.GetState(), CRoomBase::kCreated);

    LoadQueued();
    room.AfterLoadInit(nullptr, nullptr);
    EXPECT_EQ(room.GetState(), CRoomBase::kLoaded);
    EXPECT_EQ(room.GetItemManager().GetCount(), 5u);
    // Only once.
    room.AfterLoadInit(nullptr, nullptr);
    // Still five and not ten: in the kLoaded state another call builds nothing.
    EXPECT_EQ(room.GetItemManager().GetCount(), 5u);
}

TEST_F(RoomLoadTest, RoomIniSettingsAndSounds)
{
    // The four global sounds include the defaults for clicks and found clues. "back" is loaded in
    // both groups so that the choice between them can be tested.
    LoadSounds("", { "object_click_good", "object_click_bad", "found_clue", "back" });
    LoadSounds("Study", { "knock", "buzz", "back" });
    WriteItems("Study");
    CRoomBase& room = MakeRoom("Study",
        "[Room]\nRoomSize=640 480\nEveryFullReset=1\nSoundOnEntry=knock\nSoundOnBack=back\n"
        "SoundOnBadClick=buzz\n");
    LoadQueued();
    room.AfterLoadInit(nullptr, nullptr);
    ASSERT_EQ(room.GetState(), CRoomBase::kLoaded);
    EXPECT_EQ(room.GetRoomSize().x, 640.f);
    EXPECT_EQ(room.GetRoomSize().y, 480.f);
    EXPECT_TRUE(room.IsEveryFullReset());
    const CRoomBase::Sounds& s = room.GetSounds();
    EXPECT_EQ(s.entry, Sound("knock", "Study"));
    // The room's own sound before the global one of the same name.
    EXPECT_EQ(s.back, Sound("back", "Study"));
    // A sound named in room.ini replaces the default bad-click sound, although "object_click_bad"
    // is loaded too.
    EXPECT_EQ(s.badClick, Sound("buzz", "Study"));
    EXPECT_EQ(s.goodClick, Sound("object_click_good"));
    EXPECT_EQ(s.foundClue, Sound("found_clue"));
    // These four have no sound loaded in either group, and a default that cannot be found is left
    // null, so whoever plays them has to expect null.
    EXPECT_EQ(s.pickQuestItem, nullptr);
    EXPECT_EQ(s.pickItemOnCursor, nullptr);
    EXPECT_EQ(s.foundInvCard, nullptr);
    EXPECT_EQ(s.messageAppear, nullptr);
    EXPECT_EQ(room.GetBackground(), room.GetItem("BACKGROUND"));
    EXPECT_EQ(room.GetDoorItems(),
        (std::vector<CSpyItem*> { room.GetItem("Door"), room.GetItem("Close") }));
    // Without room_ext.ini every hint flag is on and the lists are empty.
    const CRoomBase::HintSettings& h = room.GetHintSettings();
    // A missing room_ext.ini turns no hint off: the flags start as on, and the file can only
    // switch them off one by one.
    EXPECT_TRUE(h.roomTaskQuestItems && h.roomTaskClickItems && h.roomTaskUseItems
        && h.invTaskQuestItems && h.invTaskClickItems && h.invTaskUseItems && h.questItems
        && h.clickUseItems && h.lockedItems && h.magicStarsDoors);
    EXPECT_TRUE(h.oneClickItems.empty());
    EXPECT_TRUE(h.excludeItems.empty());
}

TEST_F(RoomLoadTest, ABadClickSoundThatNoGroupHasKeepsTheDefault)
{
    LoadSounds("", { "object_click_bad" });
    WriteItems("Study");
    // The two keys name sounds that do not exist but end differently: the bad click has a default
    // to fall back on, while the entry sound has none and stays null.
    CRoomBase& room = MakeRoom("Study", "[Room]\nSoundOnBadClick=nowhere\nSoundOnEntry=none\n");
    LoadQueued();
    // Started after loading, so it holds only what AfterLoadInit logs.
    vexo_test::LogCapture log;
    room.AfterLoadInit(nullptr, nullptr);
    EXPECT_EQ(room.GetSounds().badClick, Sound("object_click_bad"));
    EXPECT_EQ(room.GetSounds().entry, nullptr);
    EXPECT_FALSE(room.IsEveryFullReset());
    // Looking the sounds up logs nothing.
    EXPECT_EQ(log.count("nowhere"), 0u);
    EXPECT_EQ(log.count("none"), 0u);
}

TEST_F(RoomLoadTest, GetSoundPrefersTheRoomsGroupAndLoadsNothing)
{
    LoadSounds("", { "chime", "bell" });
    LoadSounds("Study", { "chime" });
    CRoomBase& room = MakeRoom("Study");
    vexo_test::LogCapture log;
    EXPECT_EQ(room.GetSound("chime"), Sound("chime", "Study"));
    EXPECT_EQ(room.GetSound("bell"), Sound("bell"));
    EXPECT_EQ(room.GetSound("gong"), nullptr);
    // Holds for the missing "gong" as well: an unknown sound is a normal answer, null, and not an
    // error in the log.
    EXPECT_TRUE(log.lines().empty());

    aOptionsFile ini;
    ini.AddSection("S");
    ini.SetString("S", "A", "chime");
    ini.SetString("S", "B", "gong");
    // GetSoundFromIni takes only a key and reads it from the selected section, so the section has
    // to be selected first. A missing key ("C") and a key naming an unknown sound ("B") both give
    // null.
    ini.SelectSection("S");
    EXPECT_EQ(room.GetSoundFromIni(ini, "A"), Sound("chime", "Study"));
    EXPECT_EQ(room.GetSoundFromIni(ini, "B"), nullptr);
    EXPECT_EQ(room.GetSoundFromIni(ini, "C"), nullptr);
}

TEST_F(RoomLoadTest, RoomSizeFromTheIniOrTheBackground)
{
    struct Case {
        const char* roomIni;
        bool background;
        // The size as the room stores it, in floats and without limits: negative and infinite
        // values are kept as read.
        float width, height;
        // The whole-number size is held to the range of 16 bits: 1e9, 70000 and infinity become
        // 65535, and -5 becomes 0.
        uint16_t scaledWidth, scaledHeight; // GetWidth and GetHeight at scale 1
    };
    // The background's 300 by 200 is used only when room.ini yields no size at all: no key, "0 0"
    // or text that is not a number. One usable number is enough to rule it out, so "640" gives 640
    // by 0 and not 640 by 200. Without a background the size stays 0 by 0.
    const Case cases[] = {
        { "", false, 0.f, 0.f, 0, 0 },
        { "[Room]\nClass=RoomBase\n", false, 0.f, 0.f, 0, 0 },
        { "", true, 300.f, 200.f, 300, 200 },
        { "[Room]\nRoomSize=0 0\n", true, 300.f, 200.f, 300, 200 },
        { "[Room]\nRoomSize=640 480\n", true, 640.f, 480.f, 640, 480 },
        { "[Room]\nRoomSize=640\n", true, 640.f, 0.f, 640, 0 },
        { "[Room]\nRoomSize=wide\n", true, 300.f, 200.f, 300, 200 },
        { "[Room]\nRoomSize=nan nan\n", false, 0.f, 0.f, 0, 0 },
        { "[Room]\nRoomSize=1e9 -5\n", true, 1e9f, -5.f, 65535, 0 },
        { "[Room]\nRoomSize=1e99 70000\n", true, std::numeric_limits<float>::infinity(), 70000.f,
            65535, 65535 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomIni);
        SCOPED_TRACE(c.background);
        const std::string name = "Room" + std::to_string(n++);
        Write(name, "lang", "objects.ini", Object("bg", 0, 0, 300, 200, "object"));
        // The object "bg" exists in both variants with the same rectangle; only the section name
        // differs. That ties the size to the item called BACKGROUND and not to the object.
        Write(name, "data", "items.ini",
            c.background ? "[BACKGROUND]\nObject=bg\n" : "[Wall]\nObject=bg\n");
        CRoomBase& room = MakeRoom(name, c.roomIni);
        LoadQueued();
        room.AfterLoadInit(nullptr, nullptr);
        ASSERT_EQ(room.GetState(), CRoomBase::kLoaded);
        EXPECT_EQ(room.GetRoomSize().x, c.width);
        EXPECT_EQ(room.GetRoomSize().y, c.height);
        EXPECT_EQ(room.GetWidth(), c.scaledWidth);
        EXPECT_EQ(room.GetHeight(), c.scaledHeight);
        // Reset has to get through with each of these sizes, including zero, negative and infinite
        // ones.
        room.Reset();
        EXPECT_EQ(room.GetState(), CRoomBase::kReset);
    }
}

// A room of no size draws nothing and takes no click. When the picture that gives the room its
// size cannot be loaded, the room fills the room area instead, and the log names the file.
TEST_F(RoomLoadTest, ABackgroundWhosePictureIsMissingGivesTheRoomTheRoomAreasSize)
{
    // The two failing rows differ in what the log can name: a listed picture has a path even when
    // its file is missing, an unlisted one has none and is reported as "(no picture)".
    const struct {
        const char* what;
        bool listed;
        bool written;
        bool fallback;
    } cases[] = {
        { "the picture is there", true, true, false },
        { "the picture's file is gone", true, false, true },
        { "no list names the picture", false, false, true },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Sized" + std::to_string(n++);
        const RoomFolders f = Folders(name);
        if (c.listed)
            Write(name, "data", "Images/_images.list", "bg.png 8888 8888\n");
        if (c.written)
            Write(name, "data", "Images/bg.png", vexo_test::makeSolidPng(300, 200, 0xFF203040u));
        // The "bg" object has no size of its own (0 by 0), so its size comes from the picture.
        // "cup" at 500, 400 lies outside a 300 by 200 room but inside one of 845 by 768.
        Write(name, "lang", "objects.ini",
            Object("bg", 0, 0, 0, 0, "image", { { "Image", "bg" } })
                + Object("cup", 500, 400, 8, 8, "object"));
        Write(name, "data", "items.ini", "[BACKGROUND]\nObject=bg\n[Cup]\nObject=cup\n");
        vexo_test::LogCapture log;
        CRoomBase& room = MakeRoom(name);
        LoadQueued();
        room.AfterLoadInit(nullptr, nullptr);
        room.Reset();
        const std::string line = "CRoomBase::AfterLoadInit(). Room '" + name
            + "', the background picture \""
            + (c.listed ? f.data + "Images/bg.png" : std::string("(no picture)"))
            + "\" could not be loaded: the room takes the size 845x768";
        if (c.fallback) {
            EXPECT_EQ(room.GetRoomSize().x, 845.f);
            EXPECT_EQ(room.GetRoomSize().y, 768.f);
            // Once only, although Reset runs after AfterLoadInit.
            EXPECT_EQ(log.count(line), 1u);
        } else {
            EXPECT_EQ(room.GetRoomSize().x, 300.f);
            EXPECT_EQ(room.GetRoomSize().y, 200.f);
            EXPECT_EQ(log.count("the background picture"), 0u);
        }
        // The room's rectangle, which clips its drawing and bounds its clicks, holds the items.
        const aRect rect = room.GetRoomRect();
        // The point 504, 404 is the middle of the 8 by 8 cup. It is inside the room only with the
        // fallback size, whereas 10, 10 is inside in each case.
        EXPECT_EQ(rect.Contains(504, 404), c.fallback);
        EXPECT_TRUE(rect.Contains(10, 10));
    }
}

TEST_F(RoomLoadTest, RoomExtSettingsAndTheirReports)
{
    WriteItems("Study");
    // AutoPickItems needs "personage:item". "Key" has no personage and "Hero:" no item, so both
    // are bad syntax; "Hero:Nothing" is well formed but names no item. "Ghost:Cup Hero:Cup" shows
    // that a space separates entries just as a comma does.
    m_dir.write("case/Study/room_ext.ini",
        "[Room]\n"
        "ShuffleGroups = A, B\n"
        "AutoPickItems = Hero:Key, Key, Hero:, Hero:Nothing, Ghost:Cup Hero:Cup\n"
        "[Hints]\n"
        "HintsForLockedItems = 0\n"
        "HintsForRoomTaskUseItems = 0\n"
        "HintsForMagicStarsDoors = 7\n"
        "OneClickItems = Hero:Key, Ghost:Key, Nothing, Cup\n"
        "ExcludeItems = Hero:Key, Key, Wall\n");
    CRoomBase& room = MakeRoom("Study");
    LoadQueued();
    vexo_test::LogCapture log;
    room.AfterLoadInit(nullptr, nullptr);
    ASSERT_EQ(room.GetState(), CRoomBase::kLoaded);

    const std::string head = "CRoomBase::AfterLoadInit(). Room 'Study', error in room_ext.ini, ";
    // The whole sequence is compared, so the order counts: ShuffleGroups, AutoPickItems,
    // OneClickItems, ExcludeItems, and within a key the order of its entries. OneClickItems
    // accepts an item with or without a personage, while ExcludeItems takes each entry whole as an
    // item name, which is why "Hero:Key" is reported there.
    EXPECT_EQ(Reports(log),
        (std::vector<std::string> {
            head + "ShuffleGroups - group 'B' not exist!",
            head + "bad syntax in key 'AutoPickItems'!",
            head + "bad syntax in key 'AutoPickItems'!",
            head + "AutoPickItems - item 'Nothing' not exist!",
            head + "OneClickItems - personage 'Ghost' not exist!",
            head + "OneClickItems - item 'Nothing' not exist!",
            head + "ExcludeItems - item 'Hero:Key' not exist!",
            head + "ExcludeItems - item 'Wall' not exist!",
        }));

    // Unlike the hint lists, the shuffle groups drop an entry that was reported: B is gone.
    EXPECT_EQ(room.GetShuffleGroups(), std::vector<std::string> { "A" });
    // Personages are checked when the items are handed out, not here.
    EXPECT_EQ(room.GetAutoPickItems(),
        (std::map<std::string, std::vector<std::string>> {
            { "Ghost", { "Cup" } }, { "Hero", { "Key", "Cup" } } }));
    const CRoomBase::HintSettings& h = room.GetHintSettings();
    EXPECT_FALSE(h.lockedItems);
    EXPECT_FALSE(h.roomTaskUseItems);
    // Set to 7 in the file: a number other than 0 counts as on, not just 1.
    EXPECT_TRUE(h.magicStarsDoors);
    // This flag and the next are not mentioned in the file and keep their value, on.
    EXPECT_TRUE(h.roomTaskQuestItems);
    EXPECT_TRUE(h.questItems);
    // Reported entries stay.
    EXPECT_EQ(
        h.oneClickItems, (std::vector<std::string> { "Hero:Key", "Ghost:Key", "Nothing", "Cup" }));
    EXPECT_EQ(h.excludeItems, (std::vector<std::string> { "Hero:Key", "Key", "Wall" }));
}

TEST_F(RoomLoadTest, HintsAreReadWithoutARoomSection)
{
    WriteItems("Study");
    // Windows line ends must not become part of a value, or "Key" at the end of the line would not
    // match its item. The empty entry in "Cup,,Key" is skipped without a report.
    m_dir.write("case/Study/room_ext.ini",
        "[Hints]\r\nHintsForQuestItems=0\r\n\r\nExcludeItems=Cup,,Key\r\n");
    CRoomBase& room = MakeRoom("Study");
    LoadQueued();
    vexo_test::LogCapture log;
    room.AfterLoadInit(nullptr, nullptr);
    // A missing [Room] section is no error, and it does not stop [Hints] from being read.
    EXPECT_TRUE(Reports(log).empty());
    EXPECT_FALSE(room.GetHintSettings().questItems);
    EXPECT_EQ(room.GetHintSettings().excludeItems, (std::vector<std::string> { "Cup", "Key" }));
    EXPECT_TRUE(room.GetShuffleGroups().empty());
    EXPECT_TRUE(room.GetAutoPickItems().empty());
}

} // namespace
