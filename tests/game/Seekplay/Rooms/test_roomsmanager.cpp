// The rooms manager over small game folders: "gamedata:" and "language:" point into a temporary
// folder that holds rooms in their kind folders (one packed as an archive), a case folder with its
// "_rooms.list", and the rooms are created, initialised after the load, reset, removed, looked up
// and saved as the game does it. A recording room class tells the order of the rooms' steps.
#include "Seekplay/GameSettings.h"
#include "Seekplay/Dialogs/DialogsManager.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_saveload.h"
#include "game/Seekplay/spyitem_fixture.h"
#include "support/test_support.h"
#include "support/zip_writer.h"
#include "vexo/gfx/image_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using spyitem_test::Object;
using spyitem_test::Section;

// What the recording rooms did, in order: "<step> <room name>".
std::vector<std::string>& Steps()
{
    // A function-local static is built on first use and then lives for the whole test program, so
    // steps carry over from one test to the next unless SetUp clears them.
    static std::vector<std::string> steps;
    return steps;
}

// Each override notes its step before it calls the base, so a step's place in the list is where it
// began, and anything the base triggers would follow it.
class RecordingRoom : public CRoomBase {
public:
    static const char* GetClassStaticName() { return "test_recording_room"; }
    std::string GetClassName() const override { return GetClassStaticName(); }
    void Create(const std::string& roomName, const std::string& investigationName,
        const std::string& dataFolder, const std::string& investigationRoomFolder,
        const std::string& languageFolder, const aOptionsFile& roomIni) override
    {
        // The name is taken from the argument because the base's Create has not run yet. The later
        // steps can read m_name.
        Steps().push_back("Create " + roomName);
        CRoomBase::Create(roomName, investigationName, dataFolder, investigationRoomFolder,
            languageFolder, roomIni);
    }
    void Unload() override
    {
        // Create unloads a room that was never created; only a real unload counts.
        if (GetState() >= kCreated)
            Steps().push_back("Unload " + m_name);
        CRoomBase::Unload();
    }
    void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards) override
    {
        Steps().push_back("AfterLoadInit " + m_name);
        CRoomBase::AfterLoadInit(evidenceBox, cards);
    }
    void Reset() override
    {
        Steps().push_back("Reset " + m_name);
        CRoomBase::Reset();
    }
};

// Must equal GetClassStaticName() of RecordingRoom. Otherwise AddRoom would log the warning about
// differing names, as it does for the alias key below.
constexpr const char* kRecording = "test_recording_room";
// A plain room under another key: its class name differs from the key.
constexpr const char* kAlias = "test_alias_room";
// The closing slash is needed: the manager appends "_rooms.list" to find the list, and a room name
// plus "/" to form a room's case folder, such as "gamedata:_Investigations/Case/Study /".
constexpr const char* kCaseFolder = "gamedata:_Investigations/Case/";

// Builds on the item fixture's manager, resource loader and temporary folder, and adds a file
// server, two test classes in the registry, a case and a log capture. Tests first write rooms to
// disk, then add them, and run FinishLoading before the after-load step.
class RoomsManagerTest : public spyitem_test::ItemRoomTest {
protected:
    void SetUp() override
    {
        ItemRoomTest::SetUp();
        m_rooms->SetSettings(&m_settings);
        // "home:" is the temporary folder, so what a test writes under "GameData/" is read back as
        // "gamedata:", and "Language/" as "language:". The assigns must exist before anything is
        // loaded through those names.
        m_files = std::make_unique<aFileServer>(m_dir.path());
        m_files->setAssign("gamedata", "home:GameData/");
        m_files->setAssign("language", "home:Language/");
        // The registry is shared by the whole program, so these two entries are taken out again in
        // TearDown.
        auto& registry = aObjFactory<CRoomBase>::Registry();
        registry[kRecording] = &aObjFactoryCreate<CRoomBase, RecordingRoom>;
        registry[kAlias] = &aObjFactoryCreate<CRoomBase, CRoomBase>;
        Steps().clear();
        // The case is loaded before the log capture starts, so whatever this load logs does not
        // enter the counts the tests make.
        m_case.Load("gamedata:_Investigations/", "Case");
        m_log = std::make_unique<vexo_test::LogCapture>();
    }
    void TearDown() override
    {
        // The order matters: the base fixture is torn down while the room classes are still
        // registered and the file server still exists, and those go afterwards.
        m_log.reset();
        ItemRoomTest::TearDown();
        auto& registry = aObjFactory<CRoomBase>::Registry();
        registry.erase(kRecording);
        registry.erase(kAlias);
        // Archives opened by one test are closed here, before the file server goes, so they do not
        // stay open into the next test, which has its own folder.
        file_closeArchives();
        m_files.reset();
    }

    // A room's folders: room.ini, items.ini and an empty image list in the data folder, the
    // objects and texts in the language folder.
    void WriteRoomIni(const std::string& kind, const std::string& room, const std::string& ini)
    {
        // The kind carries its own slash: "Rooms/" and "Hall" give
        // "GameData/_Locations/Rooms/Hall/".
        const std::string data = "GameData/_Locations/" + kind + room + "/";
        m_dir.write(data + "room.ini", ini);
        m_dir.write(data + "Images/_images.list", "");
    }
    // items.ini and objects.ini are written even when empty. room.txt is written only when texts
    // are given, so by default a room has no text file.
    void WriteRoom(const std::string& kind, const std::string& room,
        const std::string& cls = "RoomBase", const std::string& items = std::string(),
        const std::string& objects = std::string(), const std::string& texts = std::string())
    {
        WriteRoomIni(kind, room, Section("Room", {{"Class", cls}}));
        m_dir.write("GameData/_Locations/" + kind + room + "/items.ini", items);
        const std::string language = "Language/_Locations/" + kind + room + "/";
        m_dir.write(language + "objects.ini", objects);
        if (!texts.empty())
            m_dir.write(language + "room.txt", texts);
    }
    void WriteList(const std::string& text)
    {
        // The text is passed on as given, because the list tests depend on the exact line breaks
        // and blanks in it.
        m_dir.write("GameData/_Investigations/Case/_rooms.list", text);
    }

    // Runs the queued loads to the end, as the loading screen does.
    void FinishLoading()
    {
        // The limit of 1000 steps turns a load that does not end into a failed test instead of a
        // hang. The ASSERT leaves this helper only; the calling test goes on after it.
        m_res->BeginLoading();
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        ASSERT_TRUE(m_res->IsLoadingDone());
    }

    bool Logged(const std::string& text) const { return m_log->contains(text); }
    // Counts lines, not occurrences: a line that holds the text twice adds one. The text may stand
    // anywhere in the line, so a short text also matches longer messages.
    size_t CountLogged(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : m_log->lines())
            count += line.find(text) != std::string::npos;
        return count;
    }
    // Gives the names in the order of the room map, which is sorted by name and differs from the
    // order in which the rooms were added.
    std::vector<std::string> RoomNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, room] : m_rooms->GetRooms())
            names.push_back(name);
        return names;
    }

    // The manager is given the address of this object, so it is a member of the fixture and not a
    // local of SetUp.
    SGameSettings m_settings;
    std::unique_ptr<aFileServer> m_files;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    // Rooms added with this case point back to it through their events manager, so it has to
    // outlast their use.
    CInvestigation m_case;
};

// ---- Creating a room from its folders.

TEST_F(RoomsManagerTest, TheFirstKindFolderThatHoldsTheRoomIsTaken)
{
    // One room in each kind folder shows that all five are searched. The order is tested by
    // "Both", which lies in two of them.
    const char* kinds[] = {"Rooms/", "CloseUps/", "Puzzles/", "InvDockets/", "Global/"};
    // "OnlyRooms" lies in Rooms/ only, and so on.
    const auto only = [](const char* kind) {
        // Drops the closing slash: "Rooms/" has 6 characters, the first 5 are kept, and the room
        // is called "OnlyRooms".
        return "Only" + std::string(kind, std::strlen(kind) - 1);
    };
    for (const char* kind : kinds)
        WriteRoom(kind, only(kind));
    // Present under Rooms/ and Puzzles/: the unregistered class of the second is never read.
    WriteRoom("Rooms/", "Both");
    WriteRoom("Puzzles/", "Both", "NoSuchRoom");

    for (const char* kind : kinds) {
        const std::string room = only(kind);
        ASSERT_TRUE(m_rooms->AddRoom(room, "gamedata:inv/" + room + "/", nullptr)) << kind;
        const CRoomBase* made = m_rooms->GetRoom(room);
        EXPECT_EQ(made->GetDataFolder(), std::string("gamedata:_Locations/") + kind + room + "/");
        // The text folder follows the kind under which the data folder was found, so texts come
        // from the same kind on the language side.
        EXPECT_EQ(made->GetPaths().textFolder,
            std::string("language:_Locations/") + kind + room + "/");
        EXPECT_EQ(made->GetInvRoomFolder(), "gamedata:inv/" + room + "/");
        // With a null case the room's investigation name is empty; the case folder is still the
        // one passed in.
        EXPECT_EQ(made->GetInvestigationName(), "");
    }
    ASSERT_TRUE(m_rooms->AddRoom("Both", "", nullptr));
    EXPECT_EQ(m_rooms->GetRoom("Both")->GetDataFolder(), "gamedata:_Locations/Rooms/Both/");
    // Had the search gone on to Puzzles/, or started there, the class "NoSuchRoom" would have been
    // looked up and logged.
    EXPECT_FALSE(Logged("Not find class"));
}

TEST_F(RoomsManagerTest, AKindFolderPackedAsAnArchiveIsSearchedInItsPlace)
{
    // The archive takes the name of the kind folder, and the paths inside it start at the room:
    // "Lens/room.ini" stands for "CloseUps/Lens/room.ini".
    m_dir.write("GameData/_Locations/CloseUps.zip",
        vexo_test::ZipWriter()
            .add("Lens/", "")
            .add("Lens/room.ini", Section("Room", {{"Class", "RoomBase"}}))
            .add("Lens/items.ini", "")
            .add("Lens/Images/_images.list", "")
            .bytes());
    // Makes sure of the premise: there is no unpacked folder, so the room made below must have
    // come from the archive.
    ASSERT_FALSE(m_files->dirExists("gamedata:_Locations/CloseUps/Lens/", false));

    ASSERT_TRUE(m_rooms->AddRoom("Lens", "", &m_case));
    const CRoomBase* lens = m_rooms->GetRoom("Lens");
    // The path is the same as for an unpacked folder, so a room cannot tell from it that its files
    // are packed.
    EXPECT_EQ(lens->GetDataFolder(), "gamedata:_Locations/CloseUps/Lens/");
    EXPECT_EQ(lens->GetInvestigationName(), "Case");
    // The save name is the class name, " : " and the room name. The save test below picks out room
    // records by that prefix.
    EXPECT_EQ(lens->GetSaveName(), "RoomBase : Lens");
}

TEST_F(RoomsManagerTest, ARoomThatCannotBeMadeIsLoggedAndNotStored)
{
    // The class comes first in the line, the room second; the later kind folder is not tried.
    WriteRoom("Rooms/", "Odd", "NoSuchRoom");
    // This second "Odd" could be made. AddRoom would succeed if it went on searching after the
    // unknown class in Rooms/.
    WriteRoom("Puzzles/", "Odd", "RoomBase");
    // Keys compare with case.
    WriteRoom("Rooms/", "Lower", "roombase");
    WriteRoomIni("Rooms/", "Classless", Section("Room", {{"Size", "1"}}));
    WriteRoomIni("Rooms/", "NoIni", "");
    // The room's folder stays, since Images/ is still in it. The folder alone counts as found, so
    // "NoIni" fails on an empty class name, while "Ghost", which has no folder, fails on missing
    // resources.
    std::filesystem::remove(m_dir.path() + "GameData/_Locations/Rooms/NoIni/room.ini");

    struct Case {
        const char* room;
        const char* line;
    };
    const Case cases[] = {
        {"Odd", "CRoomsManager::AddRoom(). Not find class 'NoSuchRoom' for room 'Odd'"},
        {"Lower", "CRoomsManager::AddRoom(). Not find class 'roombase' for room 'Lower'"},
        {"Classless", "CRoomsManager::AddRoom(). Not find class '' for room 'Classless'"},
        {"NoIni", "CRoomsManager::AddRoom(). Not find class '' for room 'NoIni'"},
        {"Ghost", "CRoomsManager::AddRoom(). Not found resources for room 'Ghost'!"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(m_rooms->AddRoom(c.room, "", nullptr)) << c.room;
        // One line exactly: the failure is reported once, not again for each kind folder.
        EXPECT_EQ(CountLogged(c.line), 1u) << c.room;
        EXPECT_FALSE(m_rooms->HasRoom(c.room)) << c.room;
    }
    EXPECT_TRUE(m_rooms->GetRooms().empty());
}

TEST_F(RoomsManagerTest, ALayoutListIsAFaultOnlyWhenNothingInItCanBeRead)
{
    struct Case {
        const char* text;
        const char* fault; // empty: the room's files read
    };
    const Case cases[] = {
        {"", ""},
        {"background {X=0, Y=0}\r\n", ""},
        // The reader passes over a line without braces: an author's note is no fault.
        {"drawn back to front\nbackground {X=0, Y=0}\n", ""},
        {"background {X=0, Y=0}\n\xff\xfe\x01 damaged\n", "line 2 is no line of a layout list"},
        {"\n\nonly words here\nand more words\n", "line 3 is no line of a layout list"},
    };
    for (const Case& c : cases) {
        WriteRoom("Rooms/", "Hall");
        m_dir.write("Language/_Locations/Rooms/Hall/layouts.list", c.text);
        // AddRoom succeeds with a damaged list too. The fault is fetched separately, so a caller
        // that looks at the return value alone does not learn of it.
        ASSERT_TRUE(m_rooms->AddRoom("Hall", "", nullptr)) << c.text;
        const auto fault = m_rooms->TakeDataFault();
        if (*c.fault == 0) {
            EXPECT_FALSE(fault) << c.text;
        } else {
            ASSERT_TRUE(fault) << c.text;
            EXPECT_EQ(fault->reason, c.fault) << c.text;
        }
    }
}

TEST_F(RoomsManagerTest, ARoomNameThatCouldReachAnotherFolderIsRefused)
{
    // Each of these would find a room.ini if it were joined into the path.
    WriteRoom("Rooms/", "Hall");
    WriteRoom("Rooms/", "Wing/Hall");
    // A step up, both kinds of slash, a bare ".." and the empty name. Under Rooms/ the first would
    // lead out and back in, to "Rooms/../Rooms/Hall", which is the real Hall.
    const char* names[] = {"../Rooms/Hall", "Wing/Hall", "Wing\\Hall", "..", ""};
    for (const char* name : names) {
        EXPECT_FALSE(m_rooms->AddRoom(name, "", nullptr)) << name;
        EXPECT_TRUE(Logged(std::string("CRoomsManager::AddRoom(). Bad room name '") + name + "'"))
            << name;
    }
    EXPECT_TRUE(m_rooms->GetRooms().empty());
}

TEST_F(RoomsManagerTest, AClassThatAnswersAnotherNameIsWarnedAboutAndKept)
{
    // The key kAlias creates a plain CRoomBase, which answers "RoomBase". The mismatch costs a
    // warning, not the room.
    WriteRoom("Rooms/", "Alias", kAlias);
    ASSERT_TRUE(m_rooms->AddRoom("Alias", "", nullptr));
    EXPECT_TRUE(Logged(std::string("Warning, class '") + kAlias
        + "' return difference names in methods GetClassStaticName() and GetClassName()."));
    EXPECT_TRUE(m_rooms->HasRoom("Alias"));
}

TEST_F(RoomsManagerTest, RoomsGetTheContextTheCaseAndTheirFolders)
{
    CPersonagesManager personages;
    CDialogsManager dialogs;
    // The context is set before AddRoom, which is when the new room is given the two managers.
    m_rooms->SetContext(&personages, &dialogs);
    WriteRoom("Rooms/", "Hall");
    ASSERT_TRUE(m_rooms->AddRoom("Hall", "gamedata:_Investigations/Case/Hall/", &m_case));
    CRoomBase* hall = m_rooms->GetRoom("Hall");
    // "RoomBase" in room.ini makes a plain room.
    EXPECT_EQ(typeid(*hall), typeid(CRoomBase));
    EXPECT_EQ(hall->GetState(), CRoomBase::kCreated);
    EXPECT_EQ(hall->GetRoomsManager(), m_rooms.get());
    EXPECT_EQ(hall->GetPersonagesManager(), &personages);
    EXPECT_EQ(hall->GetDialogsManager(), &dialogs);
    EXPECT_EQ(hall->GetEventsManager().GetInvestigation(), &m_case);
    EXPECT_EQ(hall->GetInvestigationName(), "Case");
    EXPECT_EQ(hall->GetInvRoomFolder(), "gamedata:_Investigations/Case/Hall/");
}

// ---- Replacing a stored room.

TEST_F(RoomsManagerTest, TheStoredRoomIsUnloadedBeforeItsSuccessorIsCreated)
{
    WriteRoom("Rooms/", "Hall", kRecording);
    ASSERT_TRUE(m_rooms->AddRoom("Hall", "", nullptr));
    // This second owner keeps the old room alive after it is replaced, so its state can still be
    // read and its address cannot be reused by the successor.
    const std::shared_ptr<CRoomBase> first = m_rooms->GetRooms().at("Hall");
    ASSERT_TRUE(m_rooms->AddRoom("Hall", "", nullptr));
    // Unloading comes before the second Create, so the two rooms of one name are not both loaded
    // at once.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Create Hall", "Unload Hall", "Create Hall"}));
    EXPECT_NE(m_rooms->GetRoom("Hall"), first.get());
    // Unload takes a created room back to kInitialised. The count of 1 below shows that the
    // manager has let go of it.
    EXPECT_EQ(first->GetState(), CRoomBase::kInitialised);
    EXPECT_EQ(first.use_count(), 1);
}

TEST_F(RoomsManagerTest, ARoomReplacedByOneOfTheSameNameKeepsItsTextsAndImages)
{
    WriteRoom("Rooms/", "Hall", "RoomBase", "", "", "greeting = \"Hello\"\n");
    m_dir.write("GameData/_Locations/Rooms/Hall/Images/spot.png",
        vexo_test::makeSolidPng(2, 2, 0xFF102030));
    m_dir.write("GameData/_Locations/Rooms/Hall/Images/_images.list", "spot.png 8888 8888\n");

    ASSERT_TRUE(m_rooms->AddRoom("Hall", "", nullptr));
    std::shared_ptr<CRoomBase> first = m_rooms->GetRooms().at("Hall");
    FinishLoading();
    // Texts and images are looked up by the room's name, so the old and the new Hall use the same
    // group "Hall". That is why releasing one could take away what the other has loaded.
    ASSERT_NE(m_res->GetLocaleServer()->Find("greeting", "Hall"), nullptr);
    ASSERT_TRUE(m_res->GetImageManager()->Exists("spot", "Hall"));

    // The first room is still held elsewhere while its successor loads, then let go.
    ASSERT_TRUE(m_rooms->AddRoom("Hall", "", nullptr));
    FinishLoading();
    // The last owner lets go, and the old room is destroyed after its successor has finished
    // loading. Cleaning up by name at this point would remove the successor's text and image.
    first.reset();
    EXPECT_NE(m_res->GetLocaleServer()->Find("greeting", "Hall"), nullptr);
    EXPECT_TRUE(m_res->GetImageManager()->Exists("spot", "Hall"));
}

// ---- The case's room list.

class RoomsManagerListTest : public RoomsManagerTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it registers the recording class and prepares the folders.
        // The list is only written here; each test loads the case itself.
        RoomsManagerTest::SetUp();
        WriteRoom("Rooms/", "Hall", kRecording);
        WriteRoom("Rooms/", "Study ", kRecording);
        // Where "Study " would land if its blank were cut.
        WriteRoom("Rooms/", "Study", "NoSuchRoom");
        WriteRoom("CloseUps/", "Attic", kRecording);
        // Breaks of every kind, a first line that is a break, a name ending in a blank, a room
        // that does not exist, a name that leaves the kind folder, no break at the end.
        WriteList("\r\nHall\r\n\r\n\n\rStudy \r\nGhost\n../Rooms/Hall\r\nAttic");
    }
};

TEST_F(RoomsManagerListTest, LoadingACaseAddsTheListedRoomsInFileOrder)
{
    m_rooms->LoadInvestigation(m_case);
    EXPECT_EQ(m_rooms->GetSaveName(), "RoomsManager : Case");
    // "Ghost" and the refused name stand before "Attic" in the list, so a room that fails does not
    // stop the walk.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Create Hall", "Create Study ", "Create Attic"}));
    EXPECT_EQ(RoomNames(), (std::vector<std::string>{"Attic", "Hall", "Study "}));
    // The blank at the end of "Study " is part of the name and is kept in the folder path as well.
    EXPECT_EQ(m_rooms->GetRoom("Study ")->GetInvRoomFolder(), std::string(kCaseFolder) + "Study /");
    EXPECT_EQ(m_rooms->GetRoom("Attic")->GetDataFolder(), "gamedata:_Locations/CloseUps/Attic/");
    EXPECT_EQ(m_rooms->GetRoom("Attic")->GetEventsManager().GetInvestigation(), &m_case);
    EXPECT_TRUE(Logged("CRoomsManager::AddRoom(). Not found resources for room 'Ghost'!"));
    EXPECT_TRUE(Logged("CRoomsManager::AddRoom(). Bad room name '../Rooms/Hall'"));
    EXPECT_FALSE(Logged("Not find class"));
    EXPECT_FALSE(Logged("for room ''"));
}

TEST_F(RoomsManagerListTest, TheListDrivesAfterLoadResetAndRemoval)
{
    m_rooms->LoadInvestigation(m_case);
    // The queued loads have to be finished before the after-load step; the Create steps are then
    // cleared so that only the two walks are compared.
    FinishLoading();
    Steps().clear();

    m_rooms->AfterLoadInitRooms(kCaseFolder, nullptr, nullptr);
    m_rooms->ResetRooms(kCaseFolder);
    EXPECT_EQ(Steps(),
        (std::vector<std::string>{"AfterLoadInit Hall", "AfterLoadInit Study ", "AfterLoadInit Attic",
            "Reset Hall", "Reset Study ", "Reset Attic"}));
    for (const char* room : {"Hall", "Study ", "Attic"})
        EXPECT_EQ(m_rooms->GetRoom(room)->GetState(), CRoomBase::kReset) << room;
    // Every missing listed room is logged once per walk; the empty first line names none.
    EXPECT_EQ(CountLogged("CRoomManager::GetRoom(). Cannot find room: Ghost"), 2u);
    EXPECT_EQ(CountLogged("CRoomManager::GetRoom(). Cannot find room: ../Rooms/Hall"), 2u);
    // Whole lines are compared here. A search for the text would also hit the lines for "Ghost",
    // which begin the same way.
    for (const std::string& line : m_log->lines())
        EXPECT_NE(line, "CRoomManager::GetRoom(). Cannot find room: ");

    // A global room outlives the case; a listed room still held elsewhere lives on, unstored.
    WriteRoom("Global/", SpyNames::kGlobalMap);
    ASSERT_TRUE(m_rooms->AddRoom(SpyNames::kGlobalMap, SpyNames::kGlobalMapDataFolder, nullptr));
    // An owner outside the manager, so that the room can be examined after its removal.
    const std::shared_ptr<CRoomBase> held = m_rooms->GetRooms().at("Hall");
    m_rooms->RemoveRooms(kCaseFolder);
    EXPECT_EQ(RoomNames(), (std::vector<std::string>{SpyNames::kGlobalMap}));
    // Removal only drops the manager's hold: the room keeps its state. Replacing a room, by
    // contrast, unloads the old one even if it is held elsewhere.
    EXPECT_EQ(held->GetState(), CRoomBase::kReset);
    EXPECT_EQ(m_rooms->GetRoom(SpyNames::kGlobalMap)->GetDataFolder(),
        "gamedata:_Locations/Global/GlobalMap/");
}

TEST_F(RoomsManagerListTest, ARoomLookedUpBeforeIsForgottenOnceReplacedOrRemoved)
{
    m_rooms->LoadInvestigation(m_case);
    const CRoomBase* hall = m_rooms->GetRoom("Hall");
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(m_rooms->AddRoom("Hall", "", &m_case));
    EXPECT_NE(m_rooms->GetRoom("Hall"), hall);
    // Compared with the map itself, so an answer left over from the earlier lookup of "Hall" would
    // show.
    EXPECT_EQ(m_rooms->GetRoom("Hall"), m_rooms->GetRooms().at("Hall").get());
    EXPECT_EQ(m_rooms->GetRoom("Attic"), m_rooms->GetRooms().at("Attic").get());

    // Looked up last, then gone: missing as any room the map lacks.
    m_rooms->RemoveRooms(kCaseFolder);
    // The old capture is ended before the new one is made. Assigning directly would build the new
    // one first, and the two would overlap.
    m_log.reset();
    m_log = std::make_unique<vexo_test::LogCapture>();
    EXPECT_EQ(m_rooms->GetRoom("Attic"), nullptr);
    EXPECT_EQ(CountLogged("CRoomManager::GetRoom(). Cannot find room: Attic"), 1u);

    ASSERT_TRUE(m_rooms->AddRoom("Hall", "", &m_case));
    ASSERT_NE(m_rooms->GetRoom("Hall"), nullptr);
    // "Hall" was the last room looked up, so this checks that RemoveAllRooms also leaves no
    // remembered answer behind.
    m_rooms->RemoveAllRooms();
    EXPECT_EQ(m_rooms->GetRoom("Hall"), nullptr);
    EXPECT_EQ(CountLogged("CRoomManager::GetRoom(). Cannot find room: Hall"), 1u);
}

TEST_F(RoomsManagerListTest, TheListIsReadOncePerPath)
{
    m_rooms->LoadInvestigation(m_case);
    // The file changes, but the manager holds the lines of the path it read last.
    WriteList("Attic\n");
    Steps().clear();
    // This walk would reset the attic alone if the changed file were read. The after-load walk
    // below uses the same held lines.
    m_rooms->ResetRooms(kCaseFolder);
    FinishLoading();
    m_rooms->AfterLoadInitRooms(kCaseFolder, nullptr, nullptr);
    EXPECT_EQ(Steps(),
        (std::vector<std::string>{"Reset Hall", "Reset Study ", "Reset Attic", "AfterLoadInit Hall",
            "AfterLoadInit Study ", "AfterLoadInit Attic"}));

    // Another path is read; an unreadable one gives no rooms and is not read again.
    Steps().clear();
    m_rooms->ResetRooms("gamedata:_Investigations/Other/");
    // The failed read is logged with its path. The file written next names "Hall", yet the reset
    // finds no room and the removal leaves Hall in place, so the failure is remembered for that
    // path.
    EXPECT_EQ(CountLogged("_Investigations/Other/_rooms.list"), 1u);
    m_dir.write("GameData/_Investigations/Other/_rooms.list", "Hall\n");
    m_rooms->ResetRooms("gamedata:_Investigations/Other/");
    m_rooms->RemoveRooms("gamedata:_Investigations/Other/");
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(RoomNames(), (std::vector<std::string>{"Attic", "Hall", "Study "}));

    // Back to the case's path: read afresh, now naming the attic only.
    m_rooms->RemoveRooms(kCaseFolder);
    // Lines are held for one path at a time: asking for "Other" displaced the case's lines. The
    // fresh read finds "Attic" alone, so the other two rooms stay.
    EXPECT_EQ(RoomNames(), (std::vector<std::string>{"Hall", "Study "}));
}

// ---- Lookups.

class RoomsManagerItemsTest : public RoomsManagerTest {
protected:
    void SetUp() override
    {
        RoomsManagerTest::SetUp();
        // The item "Vase" is tied to the object "vase" by its Object key; the two names differ in
        // case, and lookups use the item's.
        WriteRoom("Rooms/", "Hall", "RoomBase", Section("Vase", {{"Object", "vase"}}),
            Object("vase", 10, 10, 20, 20, "object"));
        ASSERT_TRUE(m_rooms->AddRoom("Hall", "", nullptr));
        FinishLoading();
        // The item is fetched only after loading has finished and the room has had its after-load
        // step.
        ASSERT_TRUE(m_rooms->AfterLoadInitRoom("Hall", nullptr, nullptr));
        m_vase = m_rooms->GetRoom("Hall")->GetItemManager().HasItem("Vase")
            ? m_rooms->GetRoom("Hall")->GetItem("Vase")
            : nullptr;
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use m_vase without checking it.
        ASSERT_NE(m_vase, nullptr);
    }
    CSpyItem* m_vase = nullptr;
};

TEST_F(RoomsManagerItemsTest, FindItemSplitsTheIdentityAndLooksInThatRoom)
{
    struct Case {
        const char* text;
        const char* room;
        const char* item;
        bool found;
        const char* line; // the lookup's log line, or null
    };
    // The text is split at the first colon: "Hall:Vase:Lid" gives room "Hall" and item "Vase:Lid".
    // Without a colon the room is empty and the whole text is the item. Room names compare with
    // case, so "hall" is not found.
    const Case cases[] = {
        {"Hall:Vase", "Hall", "Vase", true, nullptr},
        {"Vase", "", "Vase", false, "CRoomManager::GetRoom(). Cannot find room: "},
        {":Vase", "", "Vase", false, "CRoomManager::GetRoom(). Cannot find room: "},
        {"Hall:", "Hall", "", false, "CSpyItemManager::GetItem(). Cannot find item: "},
        {"Hall:Vase:Lid", "Hall", "Vase:Lid", false,
            "CSpyItemManager::GetItem(). Cannot find item: Vase:Lid"},
        {"hall:Vase", "hall", "Vase", false, "CRoomManager::GetRoom(). Cannot find room: hall"},
    };
    for (const Case& c : cases) {
        m_log.reset();
        m_log = std::make_unique<vexo_test::LogCapture>();
        CSpyItem* found = m_rooms->FindItem(c.text);
        EXPECT_EQ(found, c.found ? m_vase : nullptr) << c.text;
        EXPECT_EQ(found, m_rooms->GetItemInRoom(c.room, c.item)) << c.text;
        // Two lines, because FindItem and GetItemInRoom each log the same failure once. A
        // successful lookup logs nothing.
        if (c.line)
            EXPECT_EQ(CountLogged(c.line), 2u) << c.text;
        else
            EXPECT_TRUE(m_log->lines().empty()) << c.text;
    }
}

TEST_F(RoomsManagerItemsTest, HasItemAndHasRoomNeverLog)
{
    m_log.reset();
    m_log = std::make_unique<vexo_test::LogCapture>();
    EXPECT_TRUE(m_rooms->HasItem("Hall", "Vase"));
    EXPECT_FALSE(m_rooms->HasItem("Hall", "Lamp"));
    EXPECT_FALSE(m_rooms->HasItem("Cellar", "Vase"));
    EXPECT_FALSE(m_rooms->HasRoom("Cellar"));
    EXPECT_TRUE(m_log->lines().empty());

    EXPECT_EQ(m_rooms->GetItemInRoom("Cellar", "Vase"), nullptr);
    EXPECT_FALSE(m_rooms->AfterLoadInitRoom("Cellar", nullptr, nullptr));
    EXPECT_EQ(m_rooms->GetRoom("Cellar"), nullptr);
    // Three lines for three calls: the item lookup, the after-load step and GetRoom each report
    // the missing room once. The earlier HasItem and HasRoom questions about "Cellar" add none.
    EXPECT_EQ(CountLogged("CRoomManager::GetRoom(). Cannot find room: Cellar"), 3u);
}

// ---- The save.

// The record names of a save file, in file order, with their payload lengths.
std::vector<std::pair<std::string, uint32_t>> SaveRecords(const std::string& path)
{
    // The file's bytes are run through Scramble before they can be read. Then come a 32-bit value,
    // the record count and the records, each a name, a payload length and the payload.
    std::string bytes = vexo_test::readFile(path);
    SaveLoadSystem::Scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    std::vector<std::pair<std::string, uint32_t>> records;
    // The last 4 bytes are left out of the reader, as they belong to no record. The file must be
    // at least that long, since the length is unsigned.
    aByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size() - 4);
    (void)in.readI32();
    const uint32_t count = in.readU32();
    // Checking failed() as well stops the loop early when the count does not fit the data.
    for (uint32_t i = 0; i < count && !in.failed(); ++i) {
        const std::string name = in.readString();
        const uint32_t length = in.readU32();
        in.skip(length);
        records.emplace_back(name, length);
    }
    EXPECT_FALSE(in.failed());
    return records;
}

TEST_F(RoomsManagerTest, RoomsAreSavedAndLoadedInByteOrderOfName)
{
    // The names are chosen so that byte order differs from file order and from an order that
    // ignores case: blank is 0x20, "B" 0x42, "Z" 0x5A, "a" 0x61 and "b" 0x62.
    for (const char* room : {"b", "B", "a", "Zed", " lead"})
        WriteRoom("Rooms/", room);
    WriteList("b\nB\na\nZed\n lead\n");
    m_rooms->LoadInvestigation(m_case);
    FinishLoading();
    m_rooms->AfterLoadInitRooms(kCaseFolder, nullptr, nullptr);
    m_rooms->ResetRooms(kCaseFolder);

    const std::string path = m_dir.file("rooms.sav");
    SaveLoadSystem save;
    save.BeginSave(path, 255);
    save.SaveEntity(*m_rooms);
    ASSERT_TRUE(save.Finish());

    const auto records = SaveRecords(path);
    std::vector<std::string> rooms;
    // rfind with start 0 matches at the beginning only. The prefix has 11 characters, so "RoomBase
    // : Zed" leaves "Zed".
    for (const auto& [name, length] : records)
        if (name.rfind("RoomBase : ", 0) == 0)
            rooms.push_back(name.substr(11));
    EXPECT_EQ(rooms, (std::vector<std::string>{" lead", "B", "Zed", "a", "b"}));
    ASSERT_FALSE(records.empty());
    // The manager's own record comes after those of its rooms and has no payload; what the rooms
    // save is in their own records.
    EXPECT_EQ(records.back(), (std::pair<std::string, uint32_t>{"RoomsManager : Case", 0}));

    // A new save system reads the file back, with the same 255 as in saving, into the manager that
    // wrote it, whose rooms are still the same.
    SaveLoadSystem load;
    ASSERT_TRUE(load.Load(path, 255));
    EXPECT_TRUE(load.LoadEntity(*m_rooms));
    load.Finish();
}

} // namespace
