// Loading of a room around the time-sliced resource load: Create queues, AfterLoadInit builds,
// Unload releases; and the room's sounds by name.
#include "Seekplay/Rooms/RoomBase.h"

#include "kernel/a_resmanager.h"

void CRoomBase::Create(const std::string& roomName, const std::string& investigationName,
    const std::string& dataFolder, const std::string& investigationRoomFolder,
    const std::string& languageFolder, const aOptionsFile& roomIni)
{
    if (m_state == kConstructed)
        return;
    Unload();
    m_name = roomName;
    m_saveName = GetClassName() + " : " + roomName;
    m_investigationName = investigationName;
    m_roomIni = roomIni;
    m_paths.dataFolder = dataFolder;
    m_paths.invRoomFolder = investigationRoomFolder;
    m_paths.textFolder = languageFolder;
    m_paths.objectsFile = m_paths.textFolder + "objects.ini";
    m_paths.layoutsFile = m_paths.textFolder + "layouts.list";
    m_state = kCreated;
}

void CRoomBase::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (m_state != kCreated)
        return;
    m_evidenceBox = evidenceBox;
    m_cards = cards;
    m_items.CreateItems(m_roomsManager, m_name, m_paths.dataFolder, m_paths.invRoomFolder, m_paths.objectsFile,
        m_paths.layoutsFile);
    if (m_roomIni.SelectSection("Room") && m_roomIni.HasKey("RoomSize")) {
        const auto size = StrToVector2(m_roomIni.GetString("RoomSize"));
        m_roomSize = {size.first, size.second};
    }
    // Without a size of its own the room is as large as its background.
    if (m_items.HasItem("BACKGROUND") && m_roomSize.x == 0.f && m_roomSize.y == 0.f) {
        const CSpyItem* background = m_items.GetItemConst("BACKGROUND");
        m_roomSize = {static_cast<float>(background->GetWidthInt()),
            static_cast<float>(background->GetHeightInt())};
    }
    m_state = kLoaded;
}

void CRoomBase::Unload()
{
    if (m_state == kConstructed || m_state == kInitialised)
        return;
    m_cursorItem = nullptr;
    m_bigCursorItem = nullptr;
    m_cursorOffset.reset();
    m_pickedItem = nullptr;
    m_entryItem = nullptr;
    m_items.DeleteItems();
    m_state = kInitialised;
}

aSoundBase* CRoomBase::GetSound(const std::string& name) const
{
    (void)name;
    return nullptr;
}

aSoundBase* CRoomBase::GetSoundFromIni(const aOptionsFile& ini, const std::string& key) const
{
    (void)ini;
    (void)key;
    return nullptr;
}
