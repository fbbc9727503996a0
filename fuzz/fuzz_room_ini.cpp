// A room's room.ini and the case's room_ext.ini for it from one arbitrary input, split at its first
// zero byte (no zero byte: room_ext.ini is empty; "@A" and "@B" stand for the two files' paths, so
// either may include itself or the other). A plain room of a few items is created from them,
// built once the queued loads are done, reset, entered and left, unloaded, and created and built
// again. The settings must only ever name what the room has, the room size is never NaN, the
// unload leaves no item, object or text of the room, and the second build makes the same items
// as the first.
#include "Seekplay/GameSettings.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "two_files.h"
#include "util/a_random.h"

// Sound files made in memory, as the tests make them.
#include "../tests/vexo/sound/mgr_fixtures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

constexpr const char* kRoom = "FuzzRoom";

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The same objects in both text folders, so the room builds whichever InternalLanguage picks.
const char* const kObjects = "[bg]\nClass=object\nX=0\nY=0\nWidth=300\nHeight=200\n"
                             "[door]\nClass=object\nX=10\nY=10\nWidth=20\nHeight=40\n"
                             "[key]\nClass=object\nX=60\nY=60\nWidth=8\nHeight=8\n"
                             "[cup]\nClass=object\nX=80\nY=60\nWidth=8\nHeight=8\n";
const char* const kItems = "[BACKGROUND]\nObject=bg\n"
                           "[Door]\nClass=Door\nObject=door\nUseRoom=Hall\n"
                           "[Key]\nObject=key\nGroup=A\n"
                           "[Cup]\nObject=cup\nGroup=A\n";

// The engine, the game's settings, a personage, sounds in the global group and in the room's
// (from a folder of their own, so that the room's unload keeps them), and the room's files.
class Fixture {
public:
    Fixture()
    {
        const std::string root = m_scratch.path("root") + "/";
        m_graphics.app->GetFileServer().setAssign("language", root + "lang/");
        data = root + "data/";
        caseFolder = root + "case/";
        language = "language:_Locations/Rooms/FuzzRoom/";
        roomIni = root + "room.ini";
        roomExt = caseFolder + "room_ext.ini";
        writeFile(data + "items.ini", kItems);
        writeFile(data + "Locale/objects.ini", kObjects);
        writeFile(data + "Locale/room.txt", "hello = \"Hello\"\n");
        writeFile(root + "lang/_Locations/Rooms/FuzzRoom/objects.ini", kObjects);
        writeFile(root + "lang/_Locations/Rooms/FuzzRoom/room.txt", "hello = \"Hello\"\n");

        m_personages.AddPersonage("Hero");
        resources = std::make_unique<CResManager>();
        loadSounds(root + "global/", "", { "object_click_bad", "object_click_good", "chime" });
        loadSounds(root + "roomsounds/", kRoom, { "knock", "chime" });
    }
    ~Fixture() { resources.reset(); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void loadSounds(const std::string& folder, const std::string& group,
        std::initializer_list<const char*> names)
    {
        std::string list;
        for (const char* name : names) {
            writeFile(folder + name + ".wav", vexo_test::makeWav(2205));
            list += std::string(name) + ".wav\n";
        }
        writeFile(folder + "_sounds.list", list);
        resources->GetSoundManager()->LoadList(folder + "_sounds.list", group);
    }

    void loadQueued()
    {
        resources->BeginLoading();
        for (int step = 0; step < 1000 && !resources->IsLoadingDone(); ++step)
            resources->LoadStep();
        if (!resources->IsLoadingDone())
            std::abort();
    }

    std::string data;
    std::string caseFolder;
    std::string language;
    std::string roomIni;
    std::string roomExt;
    CPersonagesManager m_personages;
    std::unique_ptr<CResManager> resources;
    SGameSettings settings; // "English", the language a room's InternalLanguage may name

private:
    vexo_fuzz::ScratchFolder m_scratch { "vexo-fuzz-room-ini-" };
    vexo_fuzz::NullGraphics m_graphics;
};

// What the settings of a built room must hold whatever the files said.
void checkBuilt(CRoomBase& room)
{
    if (room.GetState() != CRoomBase::kLoaded)
        std::abort();
    CSpyItemManager& items = room.GetItemManager();
    if (items.GetCount() != 4 || items.GetObjManager().GetCount() != 4)
        std::abort();
    for (const std::string& group : room.GetShuffleGroups())
        if (!items.GetGroup(group))
            std::abort();
    for (const auto& [personage, names] : room.GetAutoPickItems()) {
        if (personage.empty())
            std::abort();
        for (const std::string& name : names)
            if (!items.HasItem(name))
                std::abort();
    }
    if (std::isnan(room.GetRoomSize().x) || std::isnan(room.GetRoomSize().y))
        std::abort();
    if (room.GetDoorItems().size() != 1 || room.GetBackground() != items.GetItem("BACKGROUND"))
        std::abort();
    (void)room.GetWidth();
    (void)room.GetHeight();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    writeFile(
        fixture.roomIni, fuzzWithPaths(input.substr(0, split), fixture.roomIni, fixture.roomExt));
    writeFile(fixture.roomExt,
        split == std::string::npos
            ? std::string()
            : fuzzWithPaths(input.substr(split + 1), fixture.roomIni, fixture.roomExt));

    a_srand(static_cast<uint32_t>(size));
    CRoomsManager rooms;
    rooms.SetSettings(&fixture.settings);
    auto made = std::make_shared<CRoomBase>();
    CRoomBase& room = *made;
    room.Init(&rooms, &fixture.m_personages, nullptr);
    if (!rooms.AddRoom(made))
        std::abort();
    const aOptionsFile ini(fixture.roomIni);
    const aLocaleServer& texts = *fixture.resources->GetLocaleServer();
    for (int round = 0; round < 2; ++round) {
        room.Create(kRoom, "Case", fixture.data, fixture.caseFolder, fixture.language, ini);
        if (room.GetState() != CRoomBase::kCreated || !texts.Find("hello", kRoom))
            std::abort();
        fixture.loadQueued();
        room.AfterLoadInit(nullptr, nullptr);
        checkBuilt(room);
        room.Reset();
        room.Enter(nullptr);
        room.Update(0.04f, false);
        room.Leave();
        room.Unload();
        if (room.GetState() != CRoomBase::kInitialised || room.GetItemManager().GetCount() != 0
            || room.GetItemManager().GetObjManager().GetCount() != 0 || texts.Find("hello", kRoom)
            || room.GetBackground() || !room.GetDoorItems().empty())
            std::abort();
    }
    return 0;
}
