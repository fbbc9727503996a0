// Rooms with ISpy items and a personages manager made from a case's settings, for the suites of
// the search pools, the task draws and the manager. Rooms are made as a case makes them (room.ini,
// queued lists, AfterLoadInit building the items), so their settings such as EveryFullReset hold;
// each item gets a rectangle object of its own. Personages get their ".ai" scripts per room.
#pragma once

#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "game/Seekplay/spyitem_fixture.h"
#include "kernel/a_options.h"
#include "util/a_random.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace personages_test {

// One item of a test room. Difficulty -1 leaves the key out (the item's default).
struct ItemSpec {
    ItemSpec(std::string itemName, int itemDifficulty = -1, std::string group = std::string(),
        bool isISpy = true, bool toInventory = false)
        : name(std::move(itemName))
        , difficulty(itemDifficulty)
        , iSpyGroup(std::move(group))
        , iSpy(isISpy)
        , inventory(toInventory)
    {
    }

    std::string name;
    int difficulty = -1;
    std::string iSpyGroup;
    bool iSpy = true;
    bool inventory = false; // also a quest item that goes to the inventory
};

// A room whose personage pointer the test sets, as entering it would.
class HoldingRoom : public CRoomBase {
public:
    void Hold(CPersonage* personage) { m_personage = personage; }
};

// The names of the groups, in order (GetName: an unnamed group's is its first item's).
inline std::vector<std::string> GroupNames(const FindItemsGroups& groups)
{
    std::vector<std::string> names;
    for (const CFindItemsGroup& group : groups)
        names.push_back(group.GetName());
    return names;
}

// The pool by level, each level's group names in order.
inline std::map<uint32_t, std::vector<std::string>> PoolNames(const ISpyPool* pool)
{
    std::map<uint32_t, std::vector<std::string>> names;
    if (pool)
        for (const auto& [level, groups] : *pool)
            names[level] = GroupNames(groups);
    return names;
}

class PersonagesTest : public spyitem_test::ItemRoomTest {
protected:
    void TearDown() override
    {
        // The manager's rooms forget their personages as it goes, so it goes first.
        m_manager.reset();
        ItemRoomTest::TearDown();
    }

    // A room made from its files as a case makes it; kept by the rooms manager.
    HoldingRoom& MakeRoom(const std::string& name, const std::vector<ItemSpec>& specs,
        const std::string& roomIni = std::string())
    {
        std::string objects;
        std::string items;
        std::string ext;
        int x = 0;
        for (const ItemSpec& spec : specs) {
            std::string object = spec.name;
            for (char& c : object)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            objects += spyitem_test::Object(object, x, 0, 4, 4, "object");
            x += 5;
            items += "[" + spec.name + "]\nObject=" + object + "\n";
            // Every item of items.ini is searched for unless the case's extension file makes it
            // a quest item.
            if (!spec.iSpy)
                ext += "[" + spec.name + "]\nIsQuestItem=None\n";
            if (spec.difficulty >= 0)
                items += "DiffLevel=" + std::to_string(spec.difficulty) + "\n";
            if (!spec.iSpyGroup.empty())
                items += "ISpyGroup=" + spec.iSpyGroup + "\n";
            if (spec.inventory)
                items += "IsQuestItem=Inventory\n";
        }
        const std::string data = m_dir.path() + "rooms/" + name + "/";
        m_dir.write("rooms/" + name + "/objects.ini", objects);
        m_dir.write("rooms/" + name + "/items.ini", items);
        m_dir.write("rooms/" + name + "/case/items_ext.ini", ext);
        const std::string ini = m_dir.write("rooms/" + name + "/room.ini", roomIni);
        auto room = std::make_shared<HoldingRoom>();
        room->Init(m_rooms.get(), m_manager.get(), nullptr);
        room->Create(name, "Case", data, data + "case/", data, aOptionsFile(ini));
        m_res->BeginLoading();
        for (int step = 0; step < 1000 && !m_res->IsLoadingDone(); ++step)
            m_res->LoadStep();
        EXPECT_TRUE(m_rooms->AddRoom(room));
        room->AfterLoadInit(nullptr, nullptr);
        return *room;
    }

    // The case's settings with the two lists; either may be left out (nullptr).
    std::string Settings(const char* personages, const char* start)
    {
        std::string text = "[Personages]\n";
        if (personages)
            text += std::string("PersonagesList = ") + personages + "\n";
        if (start)
            text += std::string("StartPersonages = ") + start + "\n";
        return m_dir.write("case/settings.ini", text);
    }

    bool Create(const char* personages, const char* start)
    {
        return m_manager->CreatePersonages(
            aOptionsFile(Settings(personages, start)), nullptr, m_rooms.get());
    }

    // The personage's script for the room, read as a case reads it.
    void Script(const std::string& personage, const std::string& room, const std::string& ai)
    {
        const std::string folder = "ai/" + room + "/";
        m_dir.write(folder + personage + ".ai", ai);
        CPersonage* p = m_manager->GetPersonage(personage);
        ASSERT_NE(p, nullptr) << personage;
        ASSERT_TRUE(p->LoadRoomAiData(m_dir.path() + folder, room));
    }

    // The room record's section asking for `count` search groups at the difficulty.
    static std::string RoomAi(int count, int difficulty, const std::string& more = std::string())
    {
        return "[ROOM]\nISpyItemsCount = " + std::to_string(count)
            + "\nISpyDiffLevel = " + std::to_string(difficulty) + "\n" + more;
    }

    const CPersonage::CRoomInfo& Record(const std::string& personage, const std::string& room)
    {
        static const CPersonage::CRoomInfo none;
        const CPersonage* p = m_manager->GetPersonage(personage);
        const CPersonage::CRoomInfo* info = p ? p->GetRoomInfo(room) : nullptr;
        EXPECT_NE(info, nullptr) << personage << " in " << room;
        return info ? *info : none;
    }

    std::unique_ptr<CPersonagesManager> m_manager = std::make_unique<CPersonagesManager>();
};

// Nine single items, three per difficulty level, and the plain item KEY.
inline std::vector<ItemSpec> NineLevelledItems()
{
    return { { "A0", 0 }, { "B0", 0 }, { "C0", 0 }, { "A1", 1 }, { "B1", 1 }, { "C1", 1 },
        { "A2", 2 }, { "B2", 2 }, { "C2", 2 }, { "KEY", -1, "", false } };
}

// The value the generator gives after `draws` more draws from the seed.
inline int ValueAfter(uint32_t seed, size_t draws)
{
    a_srand(seed);
    for (size_t i = 0; i < draws; ++i)
        a_rand();
    return a_rand();
}

} // namespace personages_test
