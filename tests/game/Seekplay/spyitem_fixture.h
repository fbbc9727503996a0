// Test rooms for the scene-item suites: an engine with an offscreen graphics server on the null
// renderer and a resource manager (sounds, the magic-stars template), and rooms built from small
// item and object files through the item manager, as the game builds them. Objects of the class
// "test_probe" record what their items do to them.
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyObject.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_particlemanager.h"
#include "kernel/a_application.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "platform/render.h"
#include "sound/a_soundmanager.h"
#include "support/test_support.h"
#include "vexo/sound/mgr_fixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spyitem_test {

// A rectangle object that records the calls its item makes. PlayAnim starts a pretend animation
// that runs until the test ends it (playing = false).
class ProbeObject : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("test_probe")

    std::string GetClassName() const override { return GetClassStaticName(); }
    void Render() override
    {
        colors.push_back(GetColor());
        const aApplication* app = aApplication::Get();
        const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
        blendWords.push_back(graph ? graph->getBlendMode() : ~0u);
    }
    void RenderText() override { ++texts; }
    void RenderIcon() override { ++icons; }
    bool HasIcon() const override { return icon; }
    void Update(float dt) override
    {
        ++updates;
        updatedTime += dt;
    }
    void PlayAnim() override
    {
        ++plays;
        playing = true;
    }
    bool IsAnimPlaying() const override { return playing; }

    // Forgets what was recorded so far.
    void Clear()
    {
        colors.clear();
        blendWords.clear();
        texts = icons = updates = plays = 0;
        updatedTime = 0.f;
    }

    std::vector<uint32_t> colors;     // the colour at every Render
    std::vector<uint32_t> blendWords; // the server's blend word at every Render
    int texts = 0;
    int icons = 0;
    int updates = 0;
    int plays = 0;
    float updatedTime = 0.f;
    bool playing = false;
    bool icon = false;
};

using Keys = std::vector<std::pair<std::string, std::string>>;

// An INI section.
inline std::string Section(const std::string& name, const Keys& keys)
{
    std::string text = "[" + name + "]\n";
    for (const auto& [key, value] : keys)
        text += key + " = " + value + "\n";
    return text;
}

// An object section of objects.ini; probes unless another class is given.
inline std::string Object(const std::string& name, int x, int y, int width, int height,
    const std::string& cls = "test_probe", const Keys& more = {})
{
    Keys keys{{"Class", cls}, {"X", std::to_string(x)}, {"Y", std::to_string(y)},
        {"Width", std::to_string(width)}, {"Height", std::to_string(height)}};
    keys.insert(keys.end(), more.begin(), more.end());
    return Section(name, keys);
}

class ItemRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<aApplication>();
        m_server = std::make_unique<aGraphServer>(m_screenWidth, m_screenHeight, false, true,
            "test", 0, false, false,
            [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        m_res = std::make_unique<CResManager>();
    }
    void TearDown() override
    {
        m_rooms.reset();
        m_res.reset();
        m_server.reset();
        m_app.reset();
    }

    // Builds the room from its files (items.ini, items_ext.ini, objects.ini) through the item
    // manager and resets its items, as a room reset does.
    CRoomBase& AddRoom(const std::string& name, const std::string& objects,
        const std::string& items, const std::string& ext = std::string())
    {
        const std::string data = m_dir.path() + name + "/";
        m_dir.write(name + "/objects.ini", objects);
        m_dir.write(name + "/items.ini", items);
        m_dir.write(name + "/ext/items_ext.ini", ext);
        auto room = std::make_shared<CRoomBase>();
        room->Init(m_rooms.get(), nullptr, nullptr);
        room->Create(name, "", data, data + "ext/", data, aOptionsFile());
        m_rooms->AddRoom(room);
        room->GetItemManager().CreateItems(m_rooms.get(), name, data, data + "ext/",
            data + "objects.ini", data + "layouts.list");
        room->GetItemManager().ResetItems();
        return *room;
    }

    // The room "Hall", which the lookups below use.
    CRoomBase& AddHall(const std::string& objects, const std::string& items,
        const std::string& ext = std::string())
    {
        m_hall = &AddRoom("Hall", objects, items, ext);
        return *m_hall;
    }
    CSpyItemManager& Items() { return m_hall->GetItemManager(); }
    CSpyItem* Item(const std::string& name)
    {
        CSpyItem* item = Items().HasItem(name) ? Items().GetItem(name) : nullptr;
        EXPECT_NE(item, nullptr) << "no item " << name;
        return item;
    }
    CSpyObject* Obj(const std::string& name)
    {
        return Items().GetObjManager().HasObject(name) ? Items().GetObjManager().GetObject(name)
                                                       : nullptr;
    }
    ProbeObject* Probe(const std::string& name)
    {
        auto* probe = dynamic_cast<ProbeObject*>(Obj(name));
        EXPECT_NE(probe, nullptr) << "no probe " << name;
        return probe;
    }

    // Sounds of 2 s each, loaded under the group ("" global, or a room name).
    void LoadSounds(const std::string& group, std::initializer_list<const char*> names)
    {
        const std::string folder = "sounds" + group + "/";
        std::string list;
        for (const char* name : names) {
            m_dir.write(folder + name + ".wav", vexo_test::makeWav(44100));
            list += std::string(name) + ".wav\n";
        }
        m_res->GetSoundManager()->LoadList(m_dir.write(folder + "_sounds.list", list), group);
    }
    aSoundBase* Sound(const std::string& name, const std::string& group = std::string())
    {
        return m_res->GetSoundManager()->GetSound(name, group);
    }

    // The global "MagicStars" particle template, emitting endlessly.
    void LoadMagicStars()
    {
        m_dir.write("fx/MagicStars.psys", "fps 30\nemit_per_sec 30\n");
        const std::string list = m_dir.write("fx/_particles.list", "MagicStars\n");
        m_res->GetParticleManager()->LoadList(list, "");
    }

    // The back buffer; suites that click need it as large as their rooms.
    int m_screenWidth = 64;
    int m_screenHeight = 64;
    vexo_test::TempDir m_dir;
    std::unique_ptr<aApplication> m_app;
    std::unique_ptr<aGraphServer> m_server;
    std::unique_ptr<CResManager> m_res;
    std::unique_ptr<CRoomsManager> m_rooms = std::make_unique<CRoomsManager>();
    CRoomBase* m_hall = nullptr;
};

} // namespace spyitem_test
