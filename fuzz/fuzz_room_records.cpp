// The object manager's and the item manager's save records from arbitrary bytes, loaded through
// the save container into a room built once that holds every object kind (picture, bare
// rectangle, frame and compound animation with and without icon, particles, video, one-line and
// wrapped text) and every item class (plain, container, door with hover and locked objects,
// close-up, shadow, grouped, with an animation sound), each record checked whole before
// anything applies. The first input byte chooses what the fuzz bytes stand for: 0 the object
// record (the item record stays the room's own), 1 the item record, 2 both (a 16-bit
// little-endian length of the object record, its bytes, then the item record's). After the load
// the room runs a frame: update, hit tests over the draw order, drawing on a renderer without a
// device. A refused record must leave its manager's saved state exactly as it was; the room's
// own save then puts everything back before the next input.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_room_records writes genuine records of the room
// (and truncated ones) and exits.
#include "fuzz_seeds.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyObjManager.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "gfx/a_advanim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "gui/a_guiserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

// Picture and sound files made in memory, as the tests make them.
#include "../tests/vexo/gfx/image_fixtures.h"
#include "../tests/vexo/sound/mgr_fixtures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kRoom = "FuzzRoom";
constexpr int32_t kSaveKind = 255;
constexpr float kStep = 0.04f;

const char* const kLayouts = "background {X=0, Y=0, AlphaClick=255}\n"
                             "@window {X=40, Y=60, Width=220, Height=260}\n"
                             "clock {Class=animation, X=290, Y=90}\n"
                             "gear {Class=animation, X=330, Y=90, PivotX=4, PivotY=4}\n"
                             "book1 {Image=pic, X=410, Y=96}\n"
                             "book2 {Image=pic, X=448, Y=106, ZoomX=1.5, Angle=0.3}\n"
                             "portrait {Image=pic, X=680, Y=70}\n"
                             "door {Image=pic, X=810, Y=140}\n"
                             "door_open {Image=pic, X=810, Y=140, Color=FFFFC080}\n"
                             "door_locked {Image=pic, X=810, Y=140, Color=FF404040}\n"
                             "tv {Class=video, X=581, Y=298, Width=64, Height=48}\n"
                             "fish {Class=adv_animation, X=386, Y=372}\n"
                             "steam {Class=particles, X=338, Y=394}\n"
                             "drawer {Image=pic, X=460, Y=452}\n"
                             "key {Image=pic, X=482, Y=470, AlphaClick=128}\n"
                             "key_shadow {Image=pic, X=484, Y=474, Color=80000000}\n"
                             "letter {Image=pic, X=550, Y=462}\n"
                             "@spot {X=1, Y=2, Width=3, Height=4}\n"
                             "@spot {X=5, Y=6, Width=7, Height=8}\n";
const char* const kObjects = "[background]\nImage=wall\n"
                             "[note]\nClass=text\nPrevObject=door_locked\nImage=paper\nX=40\n"
                             "Y=345\nHorzBorders=4\nVertBorders=4\nFont=Main\nFontSize=1\n"
                             "LineSpacing=2\nHorzFormat=left\nVertFormat=top\nWordWrap=1\n"
                             "StringID=note\nTextColor=FF3A2A1C\n"
                             "[title]\nClass=strline\nX=20\nY=730\nWidth=984\nHeight=30\n"
                             "Color=A0101010\nFont=Main\nFontSize=1\nHorzFormat=center\n"
                             "VertFormat=center\nStringID=title\nTextColor=FFFFE6B0\n"
                             "[bubble]\nClass=adv_animation\nPrevObject=fish\nX=390\nY=360\n";
const char* const kItems = "[Drawer]\nClass=Container\nObject=drawer\nContainerShow=Key, Letter\n"
                           "ContainerHide=Drawer\nHighlightOnMouseHover=1\nFlash=Smooth\n"
                           "[Key]\nObject=key\nVisible=0\nHighlightOnMouseHover=1\nFlash=Rapid\n"
                           "UserData=brass\n"
                           "[#S_Key]\nObject=key_shadow\n"
                           "[Letter]\nObject=letter\nVisible=0\nIsWinItem=InInventory\n"
                           "[Door]\nClass=Door\nObject=door\nObjectOnMouseHover=door_open\n"
                           "ObjectOnItemLocked=door_locked\nUseRoom=Hall\n"
                           "DepFromInvisibleItem=Drawer\n"
                           "[Portrait]\nClass=ZoomRoom\nObject=portrait\nUseRoom=Closeup\n"
                           "[Books]\nObject=book1, book2\nHighlightOnMouseHover=1\nGroup=Shelf\n"
                           "[Window]\nObject=window\n"
                           "[Clock]\nObject=clock\nSoundOnPlayAnim=song\nLoopAnimSound=1\n"
                           "AutoRestartAnim=1/2\n"
                           "[Logic]\nGroup=Logic\nVisible=0\n";
const char* const kExt = "[Letter]\nIsQuestItem=Inventory\n"
                         "[Gear]\nMagicStars=1\nHighlightForLocked=1\n";

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A save container holding the two records, as the game writes one.
Bytes makeSave(const std::string& objectsName, const Bytes& objects, const std::string& itemsName,
    const Bytes& items)
{
    aByteWriter file;
    file.writeI32(kSaveKind);
    file.writeU32(2);
    for (const auto& [name, payload] :
        { std::pair(&objectsName, &objects), std::pair(&itemsName, &items) }) {
        file.writeString(*name);
        file.writeU32(static_cast<uint32_t>(payload->size()));
        file.writeBytes(payload->data(), payload->size());
    }
    file.writeU32(SaveLoadSystem::Checksum(file.data(), file.size()));
    SaveLoadSystem::Scramble(file.data(), file.size());
    return Bytes(file.data(), file.data() + file.size());
}

// The engine, the resources every kind draws from, and the room, made once.
class Fixture {
public:
    Fixture()
    {
        const std::string data = m_folder.path("room") + "/";
        const std::string ext = data + "ext/";
        loadResources(data);
        writeFile(data + "layouts.list", kLayouts);
        writeFile(data + "objects.ini", kObjects);
        writeFile(data + "items.ini", kItems);
        writeFile(ext + "items_ext.ini", kExt);

        a_srand(1);
        auto made = std::make_shared<CRoomBase>();
        room = made.get();
        room->Init(rooms.get(), nullptr, nullptr);
        room->Create(kRoom, "", data, ext, data, aOptionsFile());
        if (!rooms->AddRoom(std::move(made)))
            std::abort();
        // The room builds itself only once what Create queued has loaded (again, here: the
        // managers keep what they hold and log the rest).
        resources->BeginLoading();
        while (!resources->IsLoadingDone())
            resources->LoadStep();
        room->AfterLoadInit(nullptr, nullptr);
        room->Reset();
        room->Enter(nullptr);
        fresh = records();
        play();
        genuine = records();
        genuineSave = makeSave(
            objects().GetSaveName(), genuine.first, items().GetSaveName(), genuine.second);
    }
    // The room holds resources and fonts: it goes before them.
    ~Fixture()
    {
        rooms.reset();
        gui.reset();
        resources.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    CSpyItemManager& items() { return room->GetItemManager(); }
    CSpyObjManager& objects() { return items().GetObjManager(); }

    // Both managers' saved state: the object record and the item record.
    std::pair<Bytes, Bytes> records()
    {
        SaveLoadSystem system;
        aByteWriter objectBytes;
        objects().SaveSelf(system, objectBytes);
        aByteWriter itemBytes;
        items().SaveSelf(system, itemBytes);
        return { Bytes(objectBytes.data(), objectBytes.data() + objectBytes.size()),
            Bytes(itemBytes.data(), itemBytes.data() + itemBytes.size()) };
    }

    // One frame of the room with the mouse at the point: update, the item under the mouse glows,
    // then everything is drawn.
    void frame(int x, int y)
    {
        room->Update(kStep, false);
        const auto& order = items().GetDrawOrder();
        CSpyItem* hit = nullptr;
        for (auto it = order.rbegin(); it != order.rend() && !hit; ++it)
            if ((*it)->IsVisible() && (*it)->HitTest(x, y))
                hit = *it;
        if (hit)
            hit->SetHighlight(true);
        aGraphServer* server = m_graphics.server.get();
        if (server && server->beginScene()) {
            room->Render();
            server->endScene();
        }
        if (hit)
            hit->SetHighlight(false);
    }

    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* room = nullptr;
    std::pair<Bytes, Bytes> fresh; // right after the room was entered
    std::pair<Bytes, Bytes> genuine; // after some play: what every input starts from
    Bytes genuineSave;

private:
    void loadResources(const std::string& data)
    {
        resources = std::make_unique<CResManager>();
        // A picture opaque on its left half and faint on its right, so hit tests depend on the
        // point; a wall that never takes the mouse; strips for the animations and the font.
        std::vector<uint32_t> pic(48 * 32);
        for (size_t i = 0; i < pic.size(); ++i)
            pic[i] = (i % 48 < 24 ? 0xFF000000u : 0x30000000u) | uint32_t(i * 40503u & 0xFFFFFFu);
        writeFile(data + "Images/pic.png", vexo_test::makePng(48, 32, pic));
        writeFile(data + "Images/pic_icon.png", vexo_test::makeSolidPng(16, 16, 0xFF80FF80u));
        writeFile(data + "Images/wall.png", vexo_test::makeSolidPng(64, 48, 0xFF203040u));
        writeFile(data + "Images/paper.png", vexo_test::makeSolidPng(120, 60, 0xFFF0E0C0u));
        writeFile(data + "Images/strip.png", vexo_test::makeSolidPng(32, 8, 0xFF30A030u));
        writeFile(data + "Images/badge.png", vexo_test::makeSolidPng(8, 4, 0xFFFFFFFFu));
        writeFile(data + "Images/_images.list",
            "pic.png 8888 8888\npic_icon.png 8888 8888\nwall.png 0565 8888\n"
            "paper.png 4444 8888\nstrip.png 8888 8888\nbadge.png 8888 8888\n");
        resources->GetImageManager()->LoadList(data + "Images/_images.list", kRoom);

        writeFile(data + "animations.ini",
            "[clock]\nTextureName=strip\nRectFirstSprite=0 0 8 8\nFramesCount=4\nAnimSpeed=0.1\n"
            "[clock_icon]\nTextureName=badge\nRectFirstSprite=0 0 4 4\nFramesCount=2\n"
            "AnimSpeed=0.1\n"
            "[gear]\nTextureName=strip\nRectFirstSprite=0 0 8 8\nFramesCount=4\nAnimSpeed=0.1\n"
            "AnimMode=3\n");
        resources->GetAnimManager()->LoadFile(data + "animations.ini", kRoom);
        const std::string strip
            = "[_Play_]\nrun = (Fps=10)\n[run]\nTexture = strip\nAutoFrames = 4\n";
        writeFile(data + "AdvAnims/fish.ini", "[_General_]\nWidth = 8\nHeight = 8\n" + strip);
        writeFile(data + "AdvAnims/fish_icon.ini",
            "[_General_]\nWidth = 4\nHeight = 4\nAutoStart = 1\n"
            "[_Play_]\nb = (Fps=10)\n[b]\nTexture = badge\nAutoFrames = 2\n");
        writeFile(data + "AdvAnims/bubble.ini",
            "[_General_]\nWidth = 8\nHeight = 8\nAutoStart = 1\nNLoops = 0\n" + strip);
        for (const char* name : { "fish", "fish_icon", "bubble" })
            resources->GetAdvAnimManager()->LoadFile(data + "AdvAnims/", name, kRoom);

        writeFile(data + "Particles/steam.psys", "fps 30\nemit_per_sec 20\n");
        resources->GetParticleManager()->LoadFile(data + "Particles/", "steam", kRoom);
        writeFile(data + "Particles/MagicStars.psys", "fps 30\nemit_per_sec 30\n");
        resources->GetParticleManager()->LoadFile(data + "Particles/", "MagicStars", "");

        writeFile(data + "Sounds/song.wav", vexo_test::makeWav(22050));
        writeFile(data + "Sounds/_sounds.list", "song.wav\n");
        resources->GetSoundManager()->LoadList(data + "Sounds/_sounds.list", kRoom);

        writeFile(data + "texts.txt",
            "note = \"A note of several words, wrapped inside its paper.\"\n"
            "title = \"THE TITLE LINE\"\n");
        resources->GetLocaleServer()->Load(data + "texts.txt", "");

        gui = std::make_unique<GUI::Server>(
            resources->GetImageManager(), resources->GetSoundManager());
        writeFont(data);
    }

    // The font "Main": the characters below, 4 x 8 each, over a white strip.
    void writeFont(const std::string& data)
    {
        static const std::string kGlyphs
            = " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz,.";
        writeFile(data + "Fonts/font.png",
            vexo_test::makeSolidPng(6 * uint32_t(kGlyphs.size()), 8, 0xFFFFFFFFu));
        std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.png\n"
                          "CharSpacing = 0\n[Charlist]\n";
        for (size_t i = 0; i < kGlyphs.size(); ++i) {
            char line[64];
            std::snprintf(
                line, sizeof line, "%X = %d 0 4 8 0 0\n", unsigned(kGlyphs[i]), int(i) * 6);
            ini += line;
        }
        writeFile(data + "Fonts/main.ini", ini);
        writeFile(
            data + "Fonts/fonts.agui", "fontlist\n{\n    Main " + data + "Fonts/main.ini\n}\n");
        gui->Load(data + "Fonts/fonts.agui");
    }

    // Moves the room away from its reset state the way a player does, so the records carry
    // more than defaults: the drawer opened, the letter taken, an animation and its sound
    // playing, glow and flash set, objects moved, zoomed, turned and drawn in another order.
    void play()
    {
        CSpyItemManager& all = items();
        for (int i = 0; i < 3; ++i)
            frame(482 + i, 470);
        if (CSpyItem* drawer = all.GetItem("Drawer"))
            drawer->ClickUse();
        if (CSpyItem* letter = all.GetItem("Letter"))
            letter->SetInInventory(true);
        if (CSpyItem* clock = all.GetItem("Clock")) {
            clock->PlayAnim(false);
            clock->SetFlashMode(CSpyItem::kFlashSmooth);
        }
        if (CSpyItem* key = all.GetItem("Key")) {
            key->SetPosition(aVector2(300.f, 200.f), true);
            key->SetUserData("picked up once");
        }
        if (CSpyItem* book = all.GetItem("BOOK2")) {
            book->SetZoom(aVector2(0.5f, 2.f), true, false);
            book->SetAngle(1.25f, false);
            book->SetHighlight(true);
        }
        if (CSpyItem* title = all.GetItem("TITLE"))
            title->SetText(L"ANOTHER TITLE");
        all.BringToFrontByName("BOOK1", false);
        all.BringToFrontByName("Key", true);
        for (int i = 0; i < 5; ++i)
            frame(300 + i, 200 + i);
        // The clock's sound stays held where it is: a playing one moves on in real time, and the
        // records of one input are compared with each other.
        if (aSoundBase* song = resources->GetSoundManager()->GetSound("song", kRoom))
            song->SetPaused(true);
    }

    vexo_fuzz::ScratchFolder m_folder { "vexo-fuzz-room-records-" };
    vexo_fuzz::NullGraphics m_graphics { 1024, 768 };

public:
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    std::filesystem::create_directories(folder);
    const auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    const auto both = [](const std::pair<Bytes, Bytes>& records) {
        const uint16_t length = static_cast<uint16_t>(records.first.size());
        return concat(
            { { 2, uint8_t(length & 0xFF), uint8_t(length >> 8) }, records.first, records.second });
    };
    write("objects", concat({ { 0 }, f.genuine.first }));
    write("items", concat({ { 1 }, f.genuine.second }));
    write("both", both(f.genuine));
    write("both_fresh", both(f.fresh));
    const Bytes& objects = f.genuine.first;
    const Bytes& items = f.genuine.second;
    write("objects_truncated",
        concat({ { 0 }, Bytes(objects.begin(), objects.begin() + objects.size() / 2) }));
    write("items_truncated", concat({ { 1 }, Bytes(items.begin(), items.end() - 7) }));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 3;
    Fixture& f = fixture();
    const std::pair<Bytes, Bytes> before = f.records();
    Bytes objects = before.first;
    Bytes items = before.second;
    const uint8_t* rest = data + 1;
    size_t left = size - 1;
    if (mode == 0) {
        objects.assign(rest, rest + left);
    } else if (mode == 1) {
        items.assign(rest, rest + left);
    } else {
        if (left < 2)
            return 0;
        const size_t length = std::min<size_t>(left - 2, size_t(rest[0]) | size_t(rest[1]) << 8);
        objects.assign(rest + 2, rest + 2 + length);
        items.assign(rest + 2 + length, rest + left);
    }

    const Bytes save = makeSave(f.objects().GetSaveName(), objects, f.items().GetSaveName(), items);
    {
        SaveLoadSystem system;
        if (!system.LoadFromMemory(save.data(), save.size(), kSaveKind, "fuzz.sav"))
            std::abort();
        // The object record alone first, to know whether it was refused; the item manager then
        // loads it again as its child, the way a game load reaches it.
        const bool objectsLoaded = system.LoadEntity(f.objects());
        if (!objectsLoaded && f.records().first != before.first)
            std::abort();
        const std::pair<Bytes, Bytes> afterObjects = f.records();
        const bool itemsLoaded = system.LoadEntity(f.items());
        if (!itemsLoaded && f.records().second != afterObjects.second)
            std::abort();
        system.Finish();
    }

    a_srand(static_cast<uint32_t>(size));
    static const int kPoints[][2] = { { 482, 470 }, { 300, 200 }, { 815, 150 }, { 20, 735 } };
    const int* point = kPoints[size % 4];
    f.frame(point[0], point[1]);

    // Back to the room's own state for the next input.
    SaveLoadSystem system;
    if (!system.LoadFromMemory(f.genuineSave.data(), f.genuineSave.size(), kSaveKind, "room.sav")
        || !system.LoadEntity(f.items()))
        std::abort();
    system.Finish();
    return 0;
}
