// What play asks of the demo by name, loaded as the game shell loads it: the global image lists,
// the particle systems and the game's layouts (gui:index.agui). A name missing here would only
// show as a log line in play: no help page, no message icon, no hint stars, no bad-use mark, the
// intro's and the fault notice's fonts, the rooms' text font, the dialogs' frame.
#include "App/GameIni.h"
#include "App/Main.h"
#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/Rooms/InvCards.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "platform/flash.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/gfx/frame_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kData = std::string(VEXO_STORY_DEMO_DIR) + "/GameData/";
const std::string kLanguage = kData + "Language/English/";
constexpr const char* kPlayer = "Veska";

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\xEF\xBB\xBF");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The non-empty lines of a list file.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadWhole(path));
    for (std::string line; std::getline(in, line);)
        if (!Trim(line).empty())
            lines.push_back(Trim(line));
    return lines;
}

// The sections of an ini file in order, each with its keys; ";" starts a comment.
using Section = std::pair<std::string, std::map<std::string, std::string>>;
std::vector<Section> Sections(const std::string& path)
{
    std::vector<Section> sections;
    for (const std::string& raw : Lines(path)) {
        const std::string line = Trim(raw.substr(0, raw.find(';')));
        if (line.empty())
            continue;
        if (line.front() == '[') {
            sections.emplace_back(
                line.substr(1, line.find(']') - 1), std::map<std::string, std::string> {});
        } else if (const size_t eq = line.find('='); eq != std::string::npos && !sections.empty()) {
            sections.back().second[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
        }
    }
    return sections;
}

std::vector<std::string> List(const std::string& value)
{
    std::vector<std::string> out;
    std::string piece;
    for (char c : value + ",") {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!piece.empty())
                out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    return out;
}

// The demo folder as the game shell opens it: the settings, the assigns and the resource managers.
struct DemoGame {
    DemoGame()
        : files(VEXO_STORY_DEMO_DIR)
    {
        settings.Load("home:Game.ini");
        cMain::SetGameAssigns(files, settings.GetLanguage());
        resources = std::make_unique<CResManager>();
    }
    vexo_test::FrameHarness frame;
    vexo_test::LogCapture log;
    aFileServer files;
    CGameIni settings;
    // Made once the assigns are set; it goes first.
    std::unique_ptr<CResManager> resources;
};

// No line of the log tells of something missing or damaged.
void ExpectNoFault(const vexo_test::LogCapture& log)
{
    for (const std::string& line : log.lines()) {
        // The mouse cursor is named by the loading screen's layout, loaded before these.
        if (line.find("mouse cursor 'default'") != std::string::npos)
            continue;
        for (const char* fault : { "not found", "Not found", "not exist", "Not find", "Cannot",
                 "cannot", "Error", "error", "already exists" })
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

TEST(DemoPlayData, TheGlobalGroupAndTheGameLayoutsHoldEveryNamePlayAsksFor)
{
    DemoGame game;
    vexo_test::LogCapture& log = game.log;
    CResManager& resources = *game.resources;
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
        { "images:GamePanel/_images.list", "GamePanel" },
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
    for (const Picture& picture :
        { Picture { "Help_screen", 1024, 768 }, Picture { "Veska_icon", 96, 96 },
            Picture { "star", 24, 24 }, Picture { "bad_use_item", 48, 48 } }) {
        SCOPED_TRACE(picture.name);
        ASSERT_TRUE(images->Exists(picture.name));
        const aImage* image = images->GetImage(picture.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), picture.width);
        EXPECT_EQ(image->getHeight(), picture.height);
    }
    EXPECT_EQ(resources.GetString("game_score", ""), L"Score: %d");
    EXPECT_EQ(resources.GetString("investigation", ""), L"Case");

    // The layouts name nothing the demo lacks.
    ExpectNoFault(log);
}

// What the story events, the tips, the splash, the map and the cards board ask for by name, in
// every case of the chain: texts in the case's section, portraits, sounds, comic pages, the movie
// and its key frames, rooms, earlier events; and the order that ends a case.
// The options reader keeps 1023 characters of a line: a longer one in the demo loses its end
// without a word (a win over a list of rooms cut short ends the case early).
TEST(DemoPlayData, EveryLineOfTheDemosSettingsFitsTheReadersLine)
{
    namespace fs = std::filesystem;
    size_t files = 0;
    for (const auto& entry :
        fs::recursive_directory_iterator(std::string(VEXO_DEMO_DIR) + "/GameData")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file()
            || (extension != ".ini" && extension != ".txt" && extension != ".ai"))
            continue;
        ++files;
        std::istringstream lines(ReadWhole(entry.path().string()));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number)
            EXPECT_LE(line.size(), 1023u) << entry.path() << ":" << number;
    }
    EXPECT_GT(files, 0u);
}

TEST(DemoPlayData, TheStoryOfEveryCaseNamesOnlyWhatTheDemoHas)
{
    DemoGame game;
    vexo_test::LogCapture& log = game.log;
    aFileServer& files = game.files;
    CResManager& resources = *game.resources;
    aLocaleServer& texts = *resources.GetLocaleServer();
    texts.Load("language:Text/Main.txt", "");
    const std::vector<std::string> cases = Lines(kData + "_Investigations/_investigations.list");
    ASSERT_EQ(cases, (std::vector<std::string> { "Demo", "Demo2" }));
    for (const std::string& name : cases)
        texts.Load("language:_Investigations/" + name + "/investigation.txt", name);
    aImageManager* images = resources.GetImageManager();
    images->AddListToTask("images:_images.list", "", "");
    images->AddListToTask("images:PhoneRings/_images.list", "PhoneRings", "");
    aSoundManager* sounds = resources.GetSoundManager();
    sounds->AddListToTask("sounds:_sounds.list", "", "~SFX~");
    resources.BeginLoading();
    for (int step = 0; step < 1000 && !resources.IsLoadingDone(); ++step)
        resources.LoadStep();
    ASSERT_TRUE(resources.IsLoadingDone());

    // The splash: both titles, and a jingle long enough to grow the title over half of it.
    EXPECT_TRUE(images->Exists("Investigation_complete"));
    EXPECT_TRUE(images->Exists("The_end"));
    ASSERT_TRUE(sounds->Exists("investigation_completed"));
    EXPECT_GE(sounds->GetSound("investigation_completed")->GetLength(), 1000u);
    EXPECT_TRUE(sounds->Exists("location_completed"));
    // Every tip of tips.ini has its text.
    for (const auto& [tip, keys] : Sections(kData + "tips.ini"))
        if (tip != "General") {
            EXPECT_NE(texts.Find("tip." + tip, ""), nullptr) << tip;
        }

    const std::map<std::string, std::string> keyFrames
        = Sections(kLanguage + "Flash/key_frames.ini").at(0).second;
    std::set<std::string> seenClasses;
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        EXPECT_NE(texts.Find("save_failed", name), nullptr);
        const std::string folder = kData + "_Investigations/" + name + "/";
        const std::vector<std::string> rooms = Lines(folder + "_rooms.list");
        auto hasRoom = [&](const std::string& room) {
            return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
        };
        const std::vector<Section> events = Sections(folder + "_events.ini");
        ASSERT_GE(events.size(), 2u);
        // A case ends by being won, then closed.
        EXPECT_EQ(events[events.size() - 2].first, "InvestigationWin");
        EXPECT_EQ(events.back().first, "InvestigationClose");
        std::set<std::string> named;
        for (const auto& [cls, keys] : events) {
            SCOPED_TRACE(cls);
            seenClasses.insert(cls);
            auto value = [&keys = keys](const char* key) {
                const auto found = keys.find(key);
                return found == keys.end() ? std::string() : found->second;
            };
            for (const std::string& after : List(value("AfterEvents")))
                EXPECT_TRUE(named.count(after)) << after;
            if (!value("EventName").empty())
                named.insert(value("EventName"));
            if (!value("Location").empty()) {
                EXPECT_TRUE(hasRoom(value("Location")));
            }
            for (const std::string& entry : List(value("WinItemsList"))) {
                const size_t colon = entry.find(':');
                const size_t second = entry.find(':', colon + 1);
                EXPECT_EQ(entry.substr(0, colon), std::string("@") + kPlayer);
                EXPECT_TRUE(hasRoom(entry.substr(colon + 1, second - colon - 1))) << entry;
            }
            if (!value("TaskItem").empty()) {
                EXPECT_TRUE(hasRoom(value("TaskItem").substr(0, value("TaskItem").find(':'))));
            }
            if (!value("TextId").empty()) {
                EXPECT_NE(texts.Find(value("TextId"), name), nullptr) << value("TextId");
            }
            if (!value("Ringtone").empty()) {
                EXPECT_TRUE(sounds->Exists(value("Ringtone")));
            }
            if (!value("TextIdPrefix").empty()) {
                // The first line exists; every speaker has both portraits and name plates.
                const std::vector<std::string> others = List(value("DialogWithPersonages"));
                ASSERT_FALSE(others.empty());
                bool first = false;
                for (const std::string& who : others)
                    first = first || texts.Find(value("TextIdPrefix") + "_" + who + "_1", name);
                first = first || texts.Find(value("TextIdPrefix") + "_" + kPlayer + "_1", name);
                EXPECT_TRUE(first);
                std::vector<std::string> portraits
                    = { std::string(kPlayer) + "_Left_1", std::string(kPlayer) + "_Left_0" };
                for (const std::string& who : others)
                    portraits.insert(portraits.end(), { who + "_Right_1", who + "_Right_0" });
                for (const std::string& who : others)
                    portraits.insert(portraits.end(), { who + "_name", who + "_name_gray" });
                portraits.insert(portraits.end(),
                    { std::string(kPlayer) + "_name", std::string(kPlayer) + "_name_gray" });
                for (const std::string& portrait : portraits)
                    EXPECT_NE(images->GetImage(portrait, "PhoneRings"), nullptr) << portrait;
            }
            if (!value("ComicsName").empty()) {
                // Two pages, JPEG, of the comics window's picture size.
                for (int page = 1; page <= 2; ++page) {
                    const std::string file = "language:Comics/" + value("ComicsName") + "_p"
                        + std::to_string(page) + ".jpg";
                    ASSERT_TRUE(files.exists(file, true)) << file;
                    const aImage picture(file, aImage::Format::R5G6B5, aImage::Format::R5G6B5);
                    EXPECT_EQ(picture.getWidth(), 800);
                    EXPECT_EQ(picture.getHeight(), 660);
                }
                EXPECT_FALSE(
                    files.exists("language:Comics/" + value("ComicsName") + "_p3.jpg", true));
            }
            if (!value("FlashFile").empty()) {
                const std::string movie = ReadWhole(kLanguage + "Flash/" + value("FlashFile"));
                const auto header = platform::flash::parseMovieHeader(
                    reinterpret_cast<const uint8_t*>(movie.data()), movie.size());
                EXPECT_TRUE(header.ok) << header.error;
                EXPECT_EQ(header.header.widthPixels(), 800);
                EXPECT_EQ(header.header.heightPixels(), 600);
                ASSERT_TRUE(keyFrames.count(value("FlashFile")));
                for (const std::string& key : List(keyFrames.at(value("FlashFile"))))
                    EXPECT_LT(std::stoi(key), int(header.header.frameCount));
            }
        }
        // The map's doors to rooms of the case are open to the player; a door to a room the case
        // does not list (the puzzle screen, the second case's only, or a room of the lodge) is
        // not.
        const std::vector<Section> mapAi = Sections(folder + "GlobalMap.AI/" + kPlayer + ".ai");
        for (const auto& [item, keys] : Sections(kData + "_Locations/Global/GlobalMap/items.ini")) {
            if (!keys.count("UseRoom"))
                continue;
            EXPECT_EQ(hasRoom(keys.at("UseRoom")),
                std::any_of(mapAi.begin(), mapAi.end(),
                    [&item = item](const Section& s) {
                        return s.first == item && s.second.count("UseTo")
                            && s.second.at("UseTo") == "ONESELF";
                    }))
                << item;
            // The rooms of the game's own chain, whose places share the map.
            std::set<std::string> otherCases;
            for (const char* other : { "Lodge", "Workshop" })
                for (const std::string& room :
                    Lines(kData + "_Investigations/" + other + "/_rooms.list"))
                    otherCases.insert(room);
            EXPECT_TRUE(hasRoom(keys.at("UseRoom")) || otherCases.count(keys.at("UseRoom")))
                << item;
        }
    }
    // The story of the two cases uses these kinds of event.
    for (const char* cls : { "ShowMessage", "PersonagesPhoneDialog", "PersonagesDialog",
             "SetTaskCompleted", "AddScore", "EventForComics", "PlayFlash", "SearchFinish",
             "LocationFinish", "InvestigationWin", "InvestigationClose" })
        EXPECT_TRUE(seenClasses.count(cls)) << cls;
    ExpectNoFault(log);
}

// The game's own chain (the demo folder itself, not the story mirror): only its last case ends the
// game. The workshop opens on the travel map, where each of its rooms has a place open to Veska and
// no other place is; its end waits for the win item of each of its rooms, items that exist.
TEST(DemoPlayData, OnlyTheLastCaseOfTheChainEndsTheGameAndTheWorkshopsRoomsAreOnTheMap)
{
    const std::string data = std::string(VEXO_DEMO_DIR) + "/GameData/";
    // The keys of a case's "InvestigationWin".
    const auto winOf = [&data](const std::string& name) {
        for (const auto& [cls, keys] : Sections(data + "_Investigations/" + name + "/_events.ini"))
            if (cls == "InvestigationWin")
                return keys;
        ADD_FAILURE() << name << " is never won";
        return std::map<std::string, std::string> {};
    };
    const std::vector<std::string> chain = Lines(data + "_Investigations/_investigations.list");
    ASSERT_EQ(chain, (std::vector<std::string> { "Lodge", "Workshop" }));
    for (const std::string& name : chain) {
        const std::map<std::string, std::string> win = winOf(name);
        const bool ends = win.count("IsEndGame") && win.at("IsEndGame") == "1";
        EXPECT_EQ(ends, name == chain.back()) << name;
    }

    const std::string folder = data + "_Investigations/Workshop/";
    for (const auto& [section, keys] : Sections(folder + "_investigation.ini"))
        EXPECT_FALSE(keys.count("StartRoom")) << section;
    const std::vector<std::string> rooms = Lines(folder + "_rooms.list");
    ASSERT_FALSE(rooms.empty());
    std::set<std::string> opened;
    for (const auto& [door, keys] : Sections(folder + "GlobalMap.AI/" + kPlayer + ".ai"))
        if (keys.count("UseTo") && keys.at("UseTo") == "ONESELF")
            opened.insert(door);
    std::set<std::string> placed;
    for (const auto& [door, keys] : Sections(data + "_Locations/Global/GlobalMap/items.ini")) {
        if (!keys.count("UseRoom"))
            continue;
        const bool ours = std::count(rooms.begin(), rooms.end(), keys.at("UseRoom")) > 0;
        EXPECT_EQ(opened.count(door) > 0, ours) << door;
        if (ours)
            placed.insert(keys.at("UseRoom"));
    }
    EXPECT_EQ(placed, std::set<std::string>(rooms.begin(), rooms.end()));

    // The win's list, with the lists of the events it waits on: a list longer than a line is
    // split over a chain of them.
    std::map<std::string, std::map<std::string, std::string>> named;
    for (const auto& [cls, keys] : Sections(folder + "_events.ini"))
        if (keys.count("EventName"))
            named[keys.at("EventName")] = keys;
    std::vector<std::string> waited;
    std::vector<std::map<std::string, std::string>> parts { winOf("Workshop") };
    for (size_t part = 0; part < parts.size() && part < named.size() + 1; ++part) {
        const std::map<std::string, std::string> keys = parts[part];
        ASSERT_TRUE(keys.count("VisibilityItems"));
        for (const std::string& entry : List(keys.at("VisibilityItems")))
            waited.push_back(entry);
        if (keys.count("AfterEvents"))
            for (const std::string& name : List(keys.at("AfterEvents"))) {
                ASSERT_TRUE(named.count(name)) << name;
                parts.push_back(named.at(name));
            }
    }
    std::set<std::string> solved;
    for (const std::string& entry : waited) {
        const size_t colon = entry.find(':');
        ASSERT_NE(colon, std::string::npos) << entry;
        const std::string room = entry.substr(0, colon);
        solved.insert(room);
        bool found = false;
        for (const char* kind : { "Rooms", "CloseUps", "Puzzles" })
            for (const auto& [item, keys] :
                Sections(data + "_Locations/" + kind + "/" + room + "/items.ini"))
                found = found || item == entry.substr(colon + 1);
        EXPECT_TRUE(found) << entry;
    }
    EXPECT_EQ(solved, std::set<std::string>(rooms.begin(), rooms.end()));

    // Once a room shows its win item, its task in the notepad reads done, and its place on the
    // map shows it: a mark over the door that locks on that item and has a locked look, and
    // that is no door itself.
    const std::vector<Section> events = Sections(folder + "_events.ini");
    const std::vector<Section> map = Sections(data + "_Locations/Global/GlobalMap/items.ini");
    for (const std::string& entry : waited) {
        SCOPED_TRACE(entry);
        const std::string room = entry.substr(0, entry.find(':'));
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Section& s) {
            const auto& k = s.second;
            return s.first == "ChangePersonageInfo" && k.count("VisibilityItems")
                && k.at("VisibilityItems") == entry && k.count("Item")
                && k.at("Item") == room + ":ROOM" && k.count("TypeInfo")
                && k.at("TypeInfo") == "RoomTask" && k.count("NewInfo")
                && k.at("NewInfo") == "task_done";
        }));
        EXPECT_TRUE(std::any_of(map.begin(), map.end(), [&](const Section& s) {
            const auto& k = s.second;
            return k.count("DepFromInvisibleItem") && k.at("DepFromInvisibleItem") == entry
                && k.count("ObjectOnItemLocked") && !k.count("UseRoom");
        }));
    }
}

// The travel map and the cards board load as the play controller adds them, without a missing
// file, picture, sound or text; the map's doors lead to rooms, and each card has its big picture.
TEST(DemoPlayData, TheMapAndTheCardsBoardLoadWhole)
{
    DemoGame game;
    vexo_test::LogCapture& log = game.log;
    CResManager& resources = *game.resources;
    resources.GetLocaleServer()->Load("language:Text/Main.txt", "");
    {
        CRoomsManager rooms;
        rooms.SetContext(nullptr, nullptr);
        // As the play controller adds them: their extension read beside their data.
        ASSERT_TRUE(rooms.AddRoom("GlobalMap", SpyNames::kGlobalMapDataFolder, nullptr));
        ASSERT_TRUE(rooms.AddRoom("InvCards", SpyNames::kInvCardsDataFolder, nullptr));
        resources.BeginLoading();
        for (int step = 0; step < 1000 && !resources.IsLoadingDone(); ++step)
            resources.LoadStep();
        ASSERT_TRUE(resources.IsLoadingDone());
        for (const char* name : { "GlobalMap", "InvCards" }) {
            ASSERT_TRUE(rooms.AfterLoadInitRoom(name, nullptr, nullptr)) << name;
            rooms.GetRoom(name)->Reset();
        }
        auto* map = dynamic_cast<CGlobalMap*>(rooms.GetRoom("GlobalMap"));
        ASSERT_NE(map, nullptr);
        std::vector<std::string> doors;
        for (const auto& item : map->GetItemManager().GetItems())
            if (const auto* door = dynamic_cast<const CSpyItemDoor*>(item.get()))
                doors.push_back(door->GetUseRoom());
        EXPECT_EQ(doors,
            (std::vector<std::string> { "DemoStudy", "DemoPortrait", "DemoPuzzle", "BasementMaze",
                "Ostrelle", "Carousel", "DecodingRiddle", "FennicksDayCare", "TollerDesk",
                "Anagram", "LieDetector", "CupOfJoe", "CrimeLabButtles", "ForensicLabAnalysis",
                "SafeRoom", "JigsawCD", "JigsawPaper", "MapPuzzle", "MapPuzzle2", "PipeFlow",
                "QuarrowsVictorian", "WetPaintH2721", "TreeHollow", "CrimeScene", "DeadWomen",
                "DeadWomenExam", "DeadWomenExam2", "DeadWomenExam2Card", "MotelCrimeScene",
                "RepairLamp", "MarrowbyAlley", "MarrowbyAlleyExam", "CSFRegisterComputer",
                "CSFRegisterComputer2", "PoliceComputer", "TurantBox", "DressingRoom", "DrVollin",
                "WeaponsStore", "TouristCoupon", "LibraryDatabase", "QuarrowsHouse",
                "LibraryFrontDesk", "MarketBookstore", "LibraryArchivesMaze",
                "LibraryArchivesMazeAlone", "LawArchives", "LodgeHall", "LodgeGarden" }));
        auto* cards = dynamic_cast<CInvCards*>(rooms.GetRoom("InvCards"));
        ASSERT_NE(cards, nullptr);
        for (const char* card : { "Signature", "Letter", "Note", "VICTIM_MARROWBY_ALLEY_BLOOD2" }) {
            SCOPED_TRACE(card);
            EXPECT_NE(cards->GetCardItem(card), nullptr);
            const std::shared_ptr<aImage> big = cards->GetBigImage(card);
            ASSERT_NE(big, nullptr);
            // The card dialog's layout is made for pictures of this width.
            EXPECT_EQ(big->getWidth(), 340);
        }
        // Only a thumbnail is kept, so that a click on it opens its big picture; nothing on the
        // board is searched for.
        for (const auto& item : cards->GetItemManager().GetItems()) {
            SCOPED_TRACE(item->GetName());
            EXPECT_FALSE(item->IsISpyItem());
            EXPECT_EQ(item->GetQuestKind() == CSpyItem::kQuestInventory,
                item->GetName().rfind("ICO_", 0) == 0);
        }
    }
    ExpectNoFault(log);
}

} // namespace
