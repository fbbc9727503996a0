// CShowcaseCase: the demo case played the way the game's investigation will play it, until that
// exists; a fixture of the demo-case tests. It takes the game's own path through the rooms manager: before the time-sliced load the case's
// rooms are created from its "_rooms.list" (each queues its own resource lists and loads its texts
// under its group); after it they are initialised, reset and placed in the room area, and the
// case's first location is entered. Every frame the current room runs: the item under the mouse
// glows, a left press click-uses it, and a close-up item that answers the click opens its
// close-up, scaled down over the location, until a right click or Escape closes it. The rooms can
// be saved to a file and restored from it. Main thread only.
//
// Files: the case's folder "gamedata:_Investigations/<case>/" holds "_rooms.list" and, per room,
// "<room>/room_ext.ini" and "<room>/items_ext.ini"; a room's own files lie in its data folder
// "gamedata:_Locations/<kind>/<room>/" and its text folder "language:_Locations/<kind>/<room>/".
#pragma once

#include "App/GameIni.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/Rooms/InvDockets.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyItemDoor.h"
#include "Seekplay/SpyItemZoomRoom.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_advanim.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_saveload.h"
#include "kernel/a_stringlist.h"
#include "platform/input.h"
#include "util/a_log.h"

#include <string>
#include <utility>

// The showcase's global lists: the engine pictures and compound animation, and the particle
// systems with their textures (the particle manager looks them up in the "particles" image
// group), among them "MagicStars", which every close-up item's magic stars copy.
inline void QueueShowcaseResources(CResManager& resources)
{
    resources.GetImageManager()->AddListToTask("images:Demo/_images.list", "", "");
    resources.GetImageManager()->AddListToTask("images:Particles/_images.list", "particles", "");
    resources.GetParticleManager()->AddListToTask("particles:_particles.list", "", "");
    resources.GetAdvAnimManager()->AddListToTask("gamedata:Animations/_advanims.list", "", "");
}

class CShowcaseCase {
public:
    // Rooms stand in the room area at the right edge of the 768-pixel-high screen.
    static constexpr float kRoomAreaWidth = 845.f;
    static constexpr float kRoomAreaHeight = 768.f;
    // A close-up is shown a little smaller than it is, over the location.
    static constexpr float kCloseUpScale = 0.8f;
    // The saves of the game's container; the rooms manager is the only top-level entity here.
    static constexpr int32_t kSaveKind = 255;

    // The case name is one path component: it names the case's folder.
    explicit CShowcaseCase(std::string name)
        : m_name(std::move(name))
    {
    }
    CShowcaseCase(const CShowcaseCase&) = delete;
    CShowcaseCase& operator=(const CShowcaseCase&) = delete;

    // Before BeginLoading: creates every room of the case's list through the rooms manager. The
    // game's personages and dialogs do not exist yet, so the rooms go without them.
    void Load()
    {
        m_investigation.Load(SpyNames::kInvestigationsDataRoot, m_name);
        m_rooms.SetContext(nullptr, nullptr);
        m_rooms.LoadInvestigation(m_investigation);
    }

    // Once loading is done (and the GUI server holds the fonts the rooms' texts use): every room
    // is initialised with the case's evidence box, reset, and placed in the room area of a screen
    // that wide; then the case's first location is entered. False, logged, when the case has no
    // location that plays afterwards.
    bool Start(float screenWidth)
    {
        const std::string& folder = m_investigation.GetFolder();
        m_areaX = screenWidth - kRoomAreaWidth;
        m_evidenceBox = nullptr;
        for (const auto& [name, room] : m_rooms.GetRooms())
            if (auto* box = dynamic_cast<CInvDockets*>(room.get()); box && !m_evidenceBox)
                m_evidenceBox = box;
        m_rooms.AfterLoadInitRooms(folder, m_evidenceBox, nullptr);
        m_rooms.ResetRooms(folder);

        m_location = nullptr;
        const aStringList list(folder + SpyNames::kRoomsList);
        for (const std::string& name : list.GetLines()) {
            CRoomBase* room = m_rooms.HasRoom(name) ? m_rooms.GetRoom(name) : nullptr;
            if (!room)
                continue;
            Place(*room);
            if (!m_location && IsOfKind(*room, CRoomsManager::kKindFolders[0]))
                m_location = room;
        }
        if (!m_location) {
            a_log("Showcase: case '%s' has no location", m_name.c_str());
            return false;
        }
        m_location->Enter(nullptr);
        if (m_location->GetState() != CRoomBase::kPlaying) {
            a_log("Showcase: location '%s' is not playing (state %d)",
                m_location->GetName().c_str(), int(m_location->GetState()));
            m_location = nullptr;
            return false;
        }
        a_log("Showcase: case '%s' started with %u rooms; location '%s' entered with %u items",
            m_name.c_str(), unsigned(m_rooms.GetRooms().size()), m_location->GetName().c_str(),
            unsigned(m_location->GetItemManager().GetCount()));
        return true;
    }

    // One frame of the current room (the open close-up, else the location): a right press or
    // Escape closes the close-up; the room advances; then (after the update, which clears the
    // items' hover state, and before drawing) the item under the mouse glows instead of the one
    // before, and a left press this frame click-uses it. A close-up item that answers the click
    // opens the room it names.
    void Update(float dt, const aInputServer* input)
    {
        if (!m_location)
            return;
        if (m_closeUp && input
            && (input->GetMouseButtonState(1) == INPUT_PRESSED
                || input->GetKeyState(platform::input::KeyEscape) == INPUT_PRESSED))
            CloseCloseUp();
        CRoomBase* room = GetCurrentRoom();
        room->Update(dt, false);
        Highlight(room->GetItemUnderCursor());
        if (!m_highlighted || !input || input->GetMouseButtonState(0) != INPUT_PRESSED)
            return;
        if (m_highlighted->ClickUse()
            && m_highlighted->GetClassName() == CSpyItemZoomRoom::GetClassStaticName())
            if (const auto* zoom = dynamic_cast<const CSpyItemDoor*>(m_highlighted))
                OpenCloseUp(zoom->GetUseRoom());
    }

    // The location, and the open close-up over it on a dimmed room area.
    void Render()
    {
        if (!m_location)
            return;
        m_location->RenderItems();
        if (!m_closeUp)
            return;
        if (CResManager* resources = CResManager::getSingleton())
            resources->DrawRect(m_areaX, 0.f, kRoomAreaWidth, kRoomAreaHeight, 0x90000000);
        m_closeUp->RenderItems();
    }

    // The location is left and the close-up of that name entered in its place. False, logged by
    // the rooms manager, when the case has no such room.
    bool OpenCloseUp(const std::string& roomName)
    {
        CRoomBase* room = m_rooms.GetRoom(roomName);
        if (!room || room == m_location || !m_location)
            return false;
        if (m_closeUp)
            CloseCloseUp();
        Highlight(nullptr);
        m_location->Leave();
        room->Enter(nullptr);
        m_closeUp = room;
        a_log("Showcase: close-up '%s' opened", roomName.c_str());
        return true;
    }

    // The close-up is left and the location entered again.
    void CloseCloseUp()
    {
        if (!m_closeUp)
            return;
        Highlight(nullptr);
        m_closeUp->Leave();
        m_closeUp = nullptr;
        m_location->Enter(nullptr);
    }

    // Every room, with its items and events, into one save file. The mouse's glow is no state of
    // the rooms: it is off while they are written.
    bool Save(const std::string& path)
    {
        CSpyItem* glowing = m_highlighted;
        Highlight(nullptr);
        SaveLoadSystem saves;
        saves.BeginSave(path, kSaveKind);
        saves.SaveEntity(m_rooms);
        const bool saved = saves.Finish();
        Highlight(glowing);
        if (saved)
            a_log("Showcase: rooms saved to %s", path.c_str());
        else
            a_log("Showcase: the rooms could not be saved to %s", path.c_str());
        return saved;
    }

    // The rooms as a save file holds them; the room entered is the one the file says is playing.
    // A file that cannot be read changes nothing; a damaged room record leaves that room as it was.
    bool Restore(const std::string& path)
    {
        if (!m_location)
            return false;
        SaveLoadSystem saves;
        if (!saves.Load(path, kSaveKind)) {
            a_log("Showcase: no rooms restored from %s", path.c_str());
            return false;
        }
        Highlight(nullptr);
        const bool loaded = saves.LoadEntity(m_rooms);
        saves.Finish();
        // The file decides which room plays: an active close-up stays open over the location.
        m_closeUp = nullptr;
        for (const auto& [name, room] : m_rooms.GetRooms())
            if (room.get() != m_location && room->IsActive()
                && IsOfKind(*room, CRoomsManager::kKindFolders[1]))
                m_closeUp = room.get();
        if (!m_closeUp && !m_location->IsActive())
            m_location->Enter(nullptr);
        a_log("Showcase: rooms restored from %s%s", path.c_str(),
            loaded ? "" : " (the rooms manager's record is missing)");
        return loaded;
    }

    CRoomsManager& GetRooms() { return m_rooms; }
    const CInvestigation& GetInvestigation() const { return m_investigation; }
    // Null until Start succeeded; owned by the rooms manager.
    CRoomBase* GetLocation() const { return m_location; }
    // The close-up shown over the location, or null.
    CRoomBase* GetCloseUp() const { return m_closeUp; }
    CRoomBase* GetCurrentRoom() const { return m_closeUp ? m_closeUp : m_location; }
    CInvDockets* GetEvidenceBox() const { return m_evidenceBox; }
    // The item that glows because the mouse is over it, or null.
    CSpyItem* GetHighlighted() const { return m_highlighted; }
    // The x of the room area's left edge.
    float GetAreaX() const { return m_areaX; }

private:
    // Whether the room's data lies in that kind folder ("Rooms/", "CloseUps/", ...).
    static bool IsOfKind(const CRoomBase& room, const char* kind)
    {
        return room.GetDataFolder()
            == SpyNames::kLocationsDataRoot + std::string(kind) + room.GetName() + "/";
    }

    // Every room is centred in the room area; a close-up is then scaled down about its centre.
    // Done once, after the reset: the rooms keep this placement for the program's life, so what a
    // save file says of it always matches where the items stand.
    void Place(CRoomBase& room) const
    {
        const aVector2 size = room.GetRoomSize();
        room.SetPosition(aVector2 { m_areaX + (kRoomAreaWidth - size.x) / 2.f,
                             (kRoomAreaHeight - size.y) / 2.f },
            nullptr);
        if (IsOfKind(room, CRoomsManager::kKindFolders[1]))
            room.SetScale(aVector2 { kCloseUpScale, kCloseUpScale }, true);
    }

    // The item glows instead of the one before (null: none glows).
    void Highlight(CSpyItem* item)
    {
        if (item == m_highlighted)
            return;
        if (m_highlighted)
            m_highlighted->SetHighlight(false);
        if (item)
            item->SetHighlight(true);
        m_highlighted = item;
    }

    std::string m_name;
    CInvestigation m_investigation;
    CRoomsManager m_rooms;
    CInvDockets* m_evidenceBox = nullptr;
    CRoomBase* m_location = nullptr;
    CRoomBase* m_closeUp = nullptr;
    CSpyItem* m_highlighted = nullptr;
    float m_areaX = 0.f;
};
