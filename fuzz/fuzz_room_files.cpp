// A room's four description files from one arbitrary input, split at its first three zero bytes
// into layouts.list, objects.ini, items.ini and items_ext.ini (a file the input does not reach is
// absent). The room is built as the game builds it (the item manager's CreateItems with its
// object manager's merge of the layout and object files, then the item files' merge), reset,
// entered, run for two frames with hit tests over the draw order and a click on every shown item
// between them, and its items' records are saved and loaded back. Nothing is drawn and no
// resource exists: objects of every kind may be named, and what they lack is only logged (the
// log stays closed). A record the game wrote itself must always load back whole, and loading it a
// second time must change nothing.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_room_files writes them and exits.
#include "fuzz_seeds.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "fuzz_scratch.h"
#include "kernel/a_options.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kRoom = "FuzzRoom";
// In input order; the extension file lies in the room's extension folder.
const char* const kFiles[4]
    = { "room/layouts.list", "room/objects.ini", "room/items.ini", "room/ext/items_ext.ini" };

// A room of every object kind and every item class, the way a game's room is written.
const char* const kLayouts = "background {X=0, Y=0, AlphaClick=255}\n"
                             "@window {X=40, Y=60, Width=220, Height=260}\n"
                             "clock {Class=animation, X=290, Y=90}\n"
                             "book1 {X=410, Y=96}\n"
                             "book2 {X=448, Y=106, ZoomX=1.5, Angle=0.3}\n"
                             "portrait {X=680, Y=70}\n"
                             "door {X=810, Y=140}\n"
                             "door_open {X=810, Y=140}\n"
                             "door_locked {X=810, Y=140}\n"
                             "tv {Class=video, X=581, Y=298}\n"
                             "fish {X=386, Y=372}\n"
                             "steam {Class=particles, X=338, Y=394}\n"
                             "drawer {X=460, Y=452}\n"
                             "key {X=482, Y=470}\n"
                             "key_shadow {X=484, Y=474, Color=80000000}\n"
                             "letter {X=550, Y=462}\n"
                             "@spot {X=1, Y=2, Width=3, Height=4}\n"
                             "@spot {X=5, Y=6, Width=7, Height=8}\n";
const char* const kObjects = "[fish]\nClass=adv_animation\n"
                             "[note]\nClass=text\nPrevObject=door_locked\nImage=notepaper\nX=40\n"
                             "Y=345\nWidth=200\nHeight=120\nHorzBorders=14\nVertBorders=14\n"
                             "Font=Main\nFontSize=0.55\nLineSpacing=2\nHorzFormat=left\n"
                             "VertFormat=top\nWordWrap=1\nStringID=note\nTextColor=FF3A2A1C\n"
                             "[title]\nClass=strline\nX=20\nY=730\nWidth=984\nHeight=30\n"
                             "Color=A0101010\nFont=Main\nFontSize=0.7\nHorzFormat=center\n"
                             "VertFormat=center\nStringID=title\nTextColor=FFFFE6B0\n"
                             "[gear]\nClass=animation\nX=10\nY=10\nPivotX=4\nPivotY=4\n"
                             "[bubble]\nClass=adv_animation\nPrevObject=fish\nX=390\nY=360\n";
const char* const kItems = "[Drawer]\nClass=Container\nObject=drawer\nContainerShow=Key, Letter\n"
                           "ContainerHide=Drawer\nHighlightOnMouseHover=1\nFlash=Smooth\n"
                           "[Key]\nObject=key\nVisible=0\nHighlightOnMouseHover=1\nFlash=Rapid\n"
                           "UserData=brass\nAutoPickItem=1\n"
                           "[#S_Key]\nObject=key_shadow\n"
                           "[Letter]\nObject=letter\nVisible=0\nIsWinItem=InInventory\n"
                           "[Door]\nClass=Door\nObject=door\nObjectOnMouseHover=door_open\n"
                           "ObjectOnItemLocked=door_locked\nUseRoom=Hall\n"
                           "DepFromInvisibleItem=Drawer\n"
                           "[Portrait]\nClass=ZoomRoom\nObject=portrait\nUseRoom=Closeup\n"
                           "[Books]\nObject=book1, book2\nHighlightOnMouseHover=1\nGroup=Shelf\n"
                           "[Window]\nObject=window\nDepFromAccessGroup=Shelf\n"
                           "[Clock]\nObject=clock\nAutoRestartAnim=1/2\nStartAnimOnUnlock=1\n"
                           "UsedItem=Key\nIsWinItem=Unlocked\n"
                           "[Logic]\nGroup=Logic\nVisible=0\n";
const char* const kExt = "[Letter]\nIsQuestItem=Inventory\nAutoLockAfterOneUse=1\n"
                         "[Key]\nCursorHotSpot=3, 4\nIsQuestItem=Cursor\n"
                         "[Gear]\nMagicStars=1\nHighlightForLocked=1\n"
                         "[Extra]\nGroup=Logic\nDepFromVisibleItem=FuzzRoom:Key\n"
                         "[Drawer]\nContainerShow=Key, Letter, FuzzRoom:Gear, Nowhere:Thing\n";

struct Folder {
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-room-files-" };
    std::string data;
    std::string ext;

    Folder()
    {
        std::filesystem::create_directories(scratch.path("room/ext"));
        data = scratch.path("room") + "/";
        ext = data + "ext/";
    }
};

void writeSeed(const std::filesystem::path& path, const std::vector<std::string>& parts)
{
    std::string input;
    for (size_t i = 0; i < parts.size(); ++i)
        input += (i ? std::string(1, '\0') : std::string()) + parts[i];
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
}

void writeSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    writeSeed(folder / "room", { kLayouts, kObjects, kItems, kExt });
    // The same room without an extension folder's file, and with its objects only in the layout.
    writeSeed(folder / "room_without_ext", { kLayouts, kObjects, kItems });
    writeSeed(folder / "layout_only", { kLayouts });
    // Everything in objects.ini and items_ext.ini, nothing in the two others.
    writeSeed(folder / "objects_and_ext", { "", kObjects, "", kExt });
}

// The topmost shown item at the point, walking the draw order as the room does for the mouse.
CSpyItem* itemAt(CSpyItemManager& items, int x, int y)
{
    const auto& order = items.GetDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->HitTest(x, y))
            return *it;
    return nullptr;
}

std::vector<uint8_t> roomRecords(CRoomBase& room)
{
    // Both records back to back, the object manager's first, as a save holds them.
    SaveLoadSystem system;
    aByteWriter out;
    CSpyItemManager& items = room.GetItemManager();
    items.GetObjManager().SaveSelf(system, out);
    items.SaveSelf(system, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// Loads both records as a game load does, the object manager's first; a record the game wrote
// itself must be taken whole.
void loadRecords(CRoomBase& room, const std::vector<uint8_t>& records)
{
    SaveLoadSystem system;
    aByteReader in(records.data(), records.size());
    CSpyItemManager& items = room.GetItemManager();
    items.GetObjManager().LoadSelf(system, in);
    items.LoadSelf(system, in);
    if (in.failed() || in.remaining() != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Folder folder;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (const char* file : kFiles) {
        const std::string path = folder.scratch.path(file);
        if (start > input.size()) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
            continue;
        }
        const size_t end = std::min(input.find('\0', start), input.size());
        folder.scratch.write(file, input.substr(start, end - start));
        start = end + 1;
    }

    a_srand(static_cast<uint32_t>(size));
    CRoomsManager rooms;
    auto made = std::make_shared<CRoomBase>();
    CRoomBase& room = *made;
    room.Init(&rooms, nullptr, nullptr);
    room.Create(kRoom, "", folder.data, folder.ext, folder.data, aOptionsFile());
    if (!rooms.AddRoom(std::move(made)))
        std::abort();
    room.AfterLoadInit(nullptr, nullptr);
    room.Reset();
    room.Enter(nullptr);

    CSpyItemManager& items = room.GetItemManager();
    if (items.GetDrawOrder().size() != items.GetCount())
        std::abort();
    static const int kPoints[][2]
        = { { 0, 0 }, { 50, 70 }, { 415, 100 }, { 820, 150 }, { 490, 475 }, { 3, 4 }, { -5, 900 } };
    room.Update(0.04f, false);
    for (const auto& point : kPoints)
        if (CSpyItem* hit = itemAt(items, point[0], point[1]))
            hit->SetHighlight(true);
    // A click on every item shown now, in creation order: containers show and hide others,
    // items meet their win conditions or lock after one use.
    std::vector<CSpyItem*> shown;
    for (const auto& item : items.GetItems())
        if (item->IsVisible())
            shown.push_back(item.get());
    for (CSpyItem* item : shown)
        item->ClickUse();
    room.Update(1.f, false);

    // The game's own record of this room must always load back whole. Loading places the hover
    // and locked objects after their items' main objects (the origin for an item without one),
    // so the first load may change what the record holds; loading that again must change nothing.
    const std::vector<uint8_t> saved = roomRecords(room);
    loadRecords(room, saved);
    const std::vector<uint8_t> settled = roomRecords(room);
    loadRecords(room, settled);
    if (roomRecords(room) != settled)
        std::abort();
    return 0;
}
