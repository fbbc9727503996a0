// CShowcaseRoom: a room of the demo as the showcase runs it until the game enters rooms itself.
// Before loading it queues the room's resource lists under the room's group and loads the room's
// texts (the room base takes this over once it queues its own lists); after loading it makes the
// room through the room registry with the class its room.ini names, builds its items, resets and
// enters it, and then drives it every frame: the item under the mouse glows and a left press
// click-uses it. Kept in a header so that the tests build the room exactly as the program does.
// Main thread only.
//
// The room's files lie where the game keeps a room's: data in "gamedata:_Locations/Rooms/<room>/"
// (room.ini, items.ini, Images/, animations.ini, AdvAnims/, Particles/, Sounds/, Video/), texts in
// "language:_Locations/Rooms/<room>/" (objects.ini, layouts.list, room.txt, items.txt).
#pragma once

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "gfx/a_advanim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"

#include <memory>
#include <string>
#include <utility>

// The virtual path prefixes the game sets from its settings.
inline void SetShowcaseAssigns(aFileServer& files, const std::string& language)
{
    files.setAssign("gamedata", "home:GameData/");
    files.setAssign("images", "gamedata:Images/");
    files.setAssign("sounds", "gamedata:Sounds/");
    files.setAssign("ambients", "sounds:Ambient/");
    files.setAssign("music", "gamedata:Music/");
    files.setAssign("particles", "gamedata:Particles/");
    files.setAssign("video", "gamedata:Video/");
    files.setAssign("language", "gamedata:Language/" + language + "/");
    files.setAssign("flash", "language:Flash/");
    files.setAssign("fonts", "language:Fonts/");
    files.setAssign("gui", "language:GUI/");
}

// The showcase's global lists: the engine pictures and compound animation, and the particle
// systems with their textures (the particle manager looks them up in the "particles" image
// group), among them "MagicStars", which every item's magic stars copy.
inline void QueueShowcaseResources(CResManager& resources)
{
    resources.GetImageManager()->AddListToTask("images:Demo/_images.list", "", "");
    resources.GetImageManager()->AddListToTask("images:Particles/_images.list", "particles", "");
    resources.GetParticleManager()->AddListToTask("particles:_particles.list", "", "");
    resources.GetAdvAnimManager()->AddListToTask("gamedata:Animations/_advanims.list", "", "");
}

class CShowcaseRoom {
public:
    // The room name is one path component: it names the room's folders and resource group.
    explicit CShowcaseRoom(std::string name)
        : m_name(std::move(name))
    {
    }
    CShowcaseRoom(const CShowcaseRoom&) = delete;
    CShowcaseRoom& operator=(const CShowcaseRoom&) = delete;

    const std::string& GetName() const { return m_name; }
    std::string GetDataFolder() const { return "gamedata:_Locations/Rooms/" + m_name + "/"; }
    std::string GetTextFolder() const { return "language:_Locations/Rooms/" + m_name + "/"; }

    // Before BeginLoading: every list of the room under the room's group (the image list always,
    // the others when they exist; sounds into the effects channel group), and the room's texts
    // under the same group, at once.
    void QueueResources(CResManager& resources) const
    {
        const std::string data = GetDataFolder();
        const std::string text = GetTextFolder();
        resources.GetImageManager()->AddListToTask(data + "Images/_images.list", m_name, "");
        if (Exists(data + "animations.ini"))
            resources.GetAnimManager()->AddFileToQueue(data + "animations.ini", m_name);
        if (Exists(data + "AdvAnims/_animations.list"))
            resources.GetAdvAnimManager()->AddListToTask(
                data + "AdvAnims/_animations.list", m_name, "");
        if (Exists(data + "Particles/_particles.list"))
            resources.GetParticleManager()->AddListToTask(
                data + "Particles/_particles.list", m_name, "");
        if (Exists(data + "Sounds/_sounds.list"))
            resources.GetSoundManager()->AddListToTask(
                data + "Sounds/_sounds.list", m_name, "~SFX~");
        for (const char* file : { "room.txt", "items.txt" })
            if (Exists(text + file))
                resources.GetLocaleServer()->Load(text + file, m_name);
    }

    // Once loading is done (and the GUI server holds the fonts the room's texts use): makes,
    // builds, resets and enters the room. False, logged, when the room cannot be made or is not
    // playing afterwards.
    bool Build()
    {
        if (m_room)
            return true;
        const std::string data = GetDataFolder();
        const aOptionsFile roomIni(data + "room.ini");
        const std::string roomClass
            = roomIni.GetStringDef("Room", "Class", CRoomBase::GetClassStaticName());
        std::shared_ptr<CRoomBase> room(CRoomsManager::Create(roomClass));
        if (!room) {
            a_log(
                "Showcase: cannot make room '%s' of class '%s'", m_name.c_str(), roomClass.c_str());
            return false;
        }
        room->Init(&m_rooms, nullptr, nullptr);
        room->Create(m_name, "", data, data, GetTextFolder(), roomIni);
        if (!m_rooms.AddRoom(room)) {
            a_log("Showcase: cannot keep room '%s'", m_name.c_str());
            return false;
        }
        room->AfterLoadInit(nullptr, nullptr);
        room->Reset();
        room->Enter(nullptr);
        m_room = room.get();
        if (m_room->GetState() != CRoomBase::kPlaying) {
            a_log("Showcase: room '%s' is not playing (state %d)", m_name.c_str(),
                int(m_room->GetState()));
            return false;
        }
        a_log("Showcase: room '%s' entered with %u items", m_name.c_str(),
            unsigned(m_room->GetItemManager().GetCount()));
        return true;
    }

    // One frame: the room advances, then (after the update, which clears the items' hover
    // state, and before drawing) the item under the mouse is found; it glows instead of the
    // one before, and a left press this frame click-uses it.
    void Update(float dt, const aInputServer* input)
    {
        if (!m_room)
            return;
        m_room->Update(dt, false);
        CSpyItem* item = m_room->GetItemUnderCursor();
        if (item != m_highlighted) {
            if (m_highlighted)
                m_highlighted->SetHighlight(false);
            if (item)
                item->SetHighlight(true);
            m_highlighted = item;
        }
        if (item && input && input->GetMouseButtonState(0) == INPUT_PRESSED)
            item->ClickUse();
    }

    void Render()
    {
        if (m_room)
            m_room->RenderItems();
    }

    // Null until Build succeeded; owned by the rooms manager.
    CRoomBase* GetRoom() const { return m_room; }
    CRoomsManager& GetRooms() { return m_rooms; }
    // The item that glows because the mouse is over it, or null.
    CSpyItem* GetHighlighted() const { return m_highlighted; }

private:
    static bool Exists(const std::string& path)
    {
        const aFileServer* files = aFileServer::Get();
        return files && files->exists(path, true);
    }

    std::string m_name;
    CRoomsManager m_rooms;
    CRoomBase* m_room = nullptr;
    CSpyItem* m_highlighted = nullptr;
};
