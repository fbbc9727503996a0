// The small case "Mini" of the investigation suite with the two rooms the whole game shares: the
// travel map "GlobalMap" and the cards board "InvCards", of their own classes, made before the
// case as the play controller makes them and placed in the room area. The layout adds the card
// dialog's window and the hint balloon's to the panel and the pick dialogs.
//
// The map's doors lead to the hall, the close-up "Lens", the close-up "Drawer" and "Attic", which
// the case does not have; two backgrounds, "GLOBAL" and "HALL". Veska's map script opens the
// hall, closes the lens ("NONE"), opens the attic and names the drawer without a UseTo.
//
// The board has two pages: "PAGE1" (open while "PAGE1_OPENED" shows) with the thumbnails of the
// cards "Card" and "Alpha", and "PAGE2" with the thumbnail of "Beta" and an ornament without
// UserData; each page has an opener and a closer. Big pictures are written by the test.
#pragma once

#include "Seekplay/Rooms/GlobalMap.h"
#include "Seekplay/Rooms/InvCards.h"
#include "game/Seekplay/investigation_fixture.h"
#include "support/entity_payload.h"

#include <cctype>

#include <string>

namespace mapcards_test {

using spyitem_test::Object;
using spyitem_test::Section;

// The room area's left edge on the 1024-pixel screen.
constexpr int kAreaX = 1024 - 845;

inline std::string ExtraWindows()
{
    return "window InvCard\n{\n AreaRect 100 100 600 500\n Visible 0\n"
           " staticimage InvCardArea\n {\n  AreaRect 20 20 10 10\n }\n"
           " widget Continue\n {\n  AreaRect 250 450 100 30\n }\n}\n"
           "window Hint\n{\n AreaRect 0 0 100 20\n Static 1\n"
           " statictext text\n {\n  AreaRect 6 6 88 8\n  Font Main\n  WordWrap 1\n }\n}\n";
}

class MapCardsTest : public investigation_test::InvestigationTest {
protected:
    // A room of the class under "Global/", its case extension in its own folder.
    void WriteGlobal(const std::string& room, const std::string& cls, const std::string& objects,
        const std::string& items, const std::string& ext = "", const std::string& texts = "")
    {
        const std::string data = "GameData/_Locations/Global/" + room + "/";
        m_dir.write(
            data + "room.ini", Section("Room", { { "Class", cls }, { "RoomSize", "845 768" } }));
        m_dir.write(data + "items.ini", items);
        m_dir.write(data + "Images/_images.list", "");
        const std::string language = "Language/_Locations/Global/" + room + "/";
        m_dir.write(language + "objects.ini", objects);
        if (!texts.empty())
            m_dir.write(language + "room.txt", texts);
        m_dir.write("GameData/_GlobalExt/" + room + "/items_ext.ini", ext);
    }
    // As the controller adds and prepares a global room: made, loaded, its items made, reset and
    // placed at the room area.
    void AddGlobal(const std::string& room)
    {
        ASSERT_TRUE(m_rooms->AddRoom(room, "gamedata:_GlobalExt/" + room + "/", nullptr));
        m_res->BeginLoading();
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        ASSERT_TRUE(m_rooms->AfterLoadInitRoom(room, nullptr, nullptr));
        CRoomBase* made = m_rooms->GetRoom(room);
        made->Reset();
        made->SetPosition(aVector2 { float(kAreaX), 0.f }, nullptr);
    }

    // With `hallWaitsOnLens` the hall's place locks (a place done) while the lens's shows.
    void WriteMap(bool hallWaitsOnLens = false)
    {
        std::string objects
            = Object("bg_global", 600, 700, 20, 20) + Object("bg_hall", 640, 700, 20, 20);
        std::string items = Section("BgGlobal",
                                { { "Object", "bg_global" }, { "UserData", "BACKGROUND" },
                                    { "Group", "GLOBAL" } })
            + Section("BgHall",
                { { "Object", "bg_hall" }, { "UserData", "BACKGROUND" }, { "Group", "HALL" } });
        const struct {
            const char* item;
            const char* room;
            const char* group;
        } doors[] = { { "ToHall", "Hall", "HALL" }, { "ToLens", "Lens", "LENS" },
            { "ToAttic", "Attic", "" }, { "ToDrawer", "Drawer", "" } };
        int x = 100;
        for (const auto& door : doors) {
            std::string object = door.item;
            object[0] = 't';
            objects += Object(object, x, 200, 80, 80);
            spyitem_test::Keys keys { { "Object", object }, { "Class", "Door" },
                { "UseRoom", door.room }, { "Group", door.group } };
            if (hallWaitsOnLens && std::string(door.item) == "ToHall")
                keys.push_back({ "DepFromInvisibleItem", "ToLens" });
            items += Section(door.item, keys);
            x += 150;
        }
        WriteGlobal("GlobalMap", "GlobalMap", objects, items, "",
            "ToHall = \"The hall\"\nToLens = \"A lens\"\n");
        m_dir.write("GameData/_Investigations/Mini/GlobalMap.AI/Veska.ai",
            "[ToHall]\nUseTo = ONESELF\n[ToLens]\nUseTo = NONE\n[ToAttic]\nUseTo = ONESELF\n"
            "[ToDrawer]\nAbout = key_about\n");
    }

    void WriteBoard()
    {
        std::string objects;
        std::string items;
        std::string ext;
        const struct {
            const char* item;
            const char* group;
            const char* userData;
            bool visible;
        } board[] = {
            { "ICO_Card", "PAGE1", "", false },
            { "ICO_Alpha", "PAGE1", "", false },
            { "PAGE1_OPENED", "PAGE1", "page", false },
            { "ICO_Beta", "PAGE2", "", false },
            { "PAGE2_OPENED", "PAGE2", "page", false },
            { "Ornament", "PAGE2", "", true },
            { "OpenPage1", "", "PAGE1", true },
            { "CLOSE_Page1", "", "PAGE1", true },
            { "OpenPage2", "", "PAGE2", true },
            { "CLOSE_Page2", "", "PAGE2", true },
        };
        int x = 20;
        for (const auto& entry : board) {
            std::string object = entry.item;
            for (char& c : object)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            objects += Object(object, x, 300, 40, 40);
            x += 60;
            items += Section(entry.item,
                { { "Object", object }, { "Group", entry.group }, { "UserData", entry.userData },
                    { "Visible", entry.visible ? "1" : "0" } });
            // Only the thumbnails are kept; the rest is clicked, and none is searched for.
            ext += Section(entry.item,
                { { "IsQuestItem",
                    std::string(entry.item).rfind("ICO_", 0) == 0 ? "Inventory" : "No" } });
        }
        WriteGlobal("InvCards", "InvCards", objects, items, ext);
    }
    // A big picture of the board: `data` in the data folder, else in the text folder.
    void WriteBigImage(const std::string& file, const std::string& bytes, bool data = true)
    {
        m_dir.write(std::string(data ? "GameData" : "Language")
                + "/_Locations/Global/InvCards/Images/BigImages/" + file,
            bytes);
    }

    // Wired with both rooms, loaded, linked, started and entered. Without a start room the case
    // begins on the map.
    void PlayShared(bool startOnMap = false, bool hallWaitsOnLens = false)
    {
        if (startOnMap)
            WriteSettings(
                "[Main]\n[Personages]\nPersonagesList = Veska\nStartPersonages = Veska\n");
        WriteMap(hallWaitsOnLens);
        WriteBoard();
        Wire(panel_test::FullLayout() + investigation_test::DialogWindows() + ExtraWindows());
        AddGlobal("GlobalMap");
        AddGlobal("InvCards");
        Load();
        ASSERT_TRUE(m_investigation->Link());
        m_investigation->Start(false);
        ASSERT_TRUE(m_investigation->Entry());
    }

    CGlobalMap& Map() const { return *dynamic_cast<CGlobalMap*>(m_rooms->GetRoom("GlobalMap")); }
    CInvCards& Board() const { return *dynamic_cast<CInvCards*>(m_rooms->GetRoom("InvCards")); }
    CSpyItem* MapItem(const std::string& name) const
    {
        return Map().GetItemManager().GetItem(name);
    }
    CSpyItem* BoardItem(const std::string& name) const
    {
        return Board().GetItemManager().GetItem(name);
    }

    // A frame with the left button pressed at the item's centre (the mouse there a frame before).
    int32_t ClickItem(const CSpyItem* item)
    {
        const aRect at = item->GetRect();
        m_now.x = at.x + at.width / 2;
        m_now.y = at.y + at.height / 2;
        Frame();
        m_now.buttons = 1;
        return Frame();
    }
};

} // namespace mapcards_test
