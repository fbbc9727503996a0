// A room of scene items for the fuzz targets of the puzzle kit: a plain room made from an
// objects.ini and an items.ini text in a scratch folder, added to the rooms manager, its items
// built as the game builds them (not yet reset); and the hall-and-attic fixture the kit's record
// targets build on.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_global_room.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "gfx/a_graphserver.h"
#include "gui/a_guievents.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace vexo_fuzz {

inline CRoomBase* AddItemRoom(CRoomsManager& rooms, const ScratchFolder& folder,
    const std::string& name, const std::string& objects, const std::string& items)
{
    const std::string data = folder.path(name) + "/";
    folder.write(name + "/objects.ini", objects);
    folder.write(name + "/items.ini", items);
    folder.write(name + "/ext/items_ext.ini", "");
    auto room = std::make_shared<CRoomBase>();
    room->Init(&rooms, nullptr, nullptr);
    room->Create(name, "Case", data, data + "ext/", data, aOptionsFile());
    if (!rooms.AddRoom(room))
        std::abort();
    room->GetItemManager().CreateItems(
        &rooms, name, data, data + "ext/", data + "objects.ini", data + "layouts.list");
    return room.get();
}

// Every item of every room back to its settings, between two inputs.
inline void ResetAllItems(const CRoomsManager& rooms)
{
    for (const auto& [name, room] : rooms.GetRooms())
        room->GetItemManager().ResetItems();
}

// Runs the drawing inside one scene of the server; nothing without a server or a scene.
template <class Draw> void DrawScene(aGraphServer* server, Draw drawing)
{
    if (server && server->beginScene()) {
        drawing();
        server->endScene();
    }
}

// A room "Hall" of the items given and a room "Attic" holding the item Box, which references across
// rooms may name, built once in a scratch folder, the items reset; and a renderer without a device
// to draw on.
class HallAndAttic {
public:
    HallAndAttic(const std::string& folderPrefix, const std::string& hallObjects,
        const std::string& hallItems)
        : m_folder(folderPrefix)
    {
        resources = std::make_unique<CResManager>();
        hall = AddItemRoom(*rooms, m_folder, "Hall", hallObjects, hallItems);
        attic = AddItemRoom(*rooms, m_folder, "Attic", RectObject("box", 0), "[Box]\nObject=box\n");
        resetItems();
    }
    // The rooms hold resources: they go first.
    ~HallAndAttic()
    {
        rooms.reset();
        resources.reset();
    }
    HallAndAttic(const HallAndAttic&) = delete;
    HallAndAttic& operator=(const HallAndAttic&) = delete;

    CSpyItem* item(const char* name) const { return hall->GetItem(name); }
    CSpyItem* atticBox() const { return attic->GetItem("Box"); }
    const ScratchFolder& folder() const { return m_folder; }

    void resetItems() { ResetAllItems(*rooms); }

    template <class Draw> void draw(Draw drawing) { DrawScene(m_graphics.server.get(), drawing); }

    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* hall = nullptr;
    CRoomBase* attic = nullptr;

private:
    ScratchFolder m_folder;
    NullGraphics m_graphics { 1024, 768 };
};

// A handler for the kit's widgets that only counts its calls.
class CountingHandler : public GUI::Subscriber {
public:
    bool call(const GUI::EventArgs&) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

} // namespace vexo_fuzz
