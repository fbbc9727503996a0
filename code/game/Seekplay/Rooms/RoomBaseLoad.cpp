// Loading of a room around the time-sliced resource load: Create queues, AfterLoadInit builds,
// Unload releases; and the room's sounds by name.
#include "Seekplay/Rooms/RoomBase.h"

#include "Seekplay/GameSettings.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjImage.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_advanim.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gfx/a_particlemanager.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_locale.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Whether the file opens, on disk or inside a folder's archive.
bool CanOpenRoomFile(const std::string& path)
{
    const aFileServer* files = aFileServer::Get();
    return files ? files->exists(path, true) : file_canOpen(path);
}

// The room's image lists: its own, then the local, ext and local ext ones.
std::array<const std::string*, 4> ImageLists(const CRoomBase::Paths& paths)
{
    return { &paths.imageList, &paths.localImageList, &paths.extImageList,
        &paths.localExtImageList };
}

// The texts a room loads under its group: the common ones, then the room's and the items'.
std::array<std::string, 3> TextFiles(const CRoomBase::Paths& paths)
{
    return { std::string(SpyNames::kRoomCommonTexts), paths.roomTexts, paths.itemTexts };
}

// One line about a bad entry of the case's room_ext.ini.
void ReportExtError(const std::string& room, const std::string& text)
{
    a_log("%s(). Room '%s', %s", "CRoomBase::AfterLoadInit", room.c_str(), text.c_str());
}

const char* const kExtError = "error in room_ext.ini,";

// "[personage:]item", split at the first ':'; without one the whole entry is the item.
std::pair<std::string, std::string> SplitEntry(const std::string& entry)
{
    const size_t colon = entry.find(':');
    if (colon == std::string::npos)
        return { std::string(), entry };
    return { entry.substr(0, colon), entry.substr(colon + 1) };
}

// The keys of room_ext.ini's [Hints], in the order the flags are declared.
enum HintKey {
    kRoomTaskQuest,
    kRoomTaskClick,
    kRoomTaskUse,
    kInvTaskQuest,
    kInvTaskClick,
    kInvTaskUse,
    kQuest,
    kRoomBaseLoadClickUse,
    kLocked,
    kMagicStarsDoors,
    kOneClickItems,
    kExcludeItems,
};

const aSectionReader::Keys& HintKeys()
{
    static const aSectionReader::Keys keys { "HintsForRoomTaskQuestItems",
        "HintsForRoomTaskClickItems", "HintsForRoomTaskUseItems", "HintsForInvTaskQuestItems",
        "HintsForInvTaskClickItems", "HintsForInvTaskUseItems", "HintsForQuestItems",
        "HintsForClickUseItems", "HintsForLockedItems", "HintsForMagicStarsDoors", "OneClickItems",
        "ExcludeItems" };
    return keys;
}

// The file of the item's picture as the image list names it; "(no picture)" for an item drawn
// otherwise.
std::string PictureFile(const CSpyItem& item)
{
    const auto* picture = dynamic_cast<const CSpyObjImage*>(item.GetMainObject());
    const aImage* image = picture ? picture->GetImage() : nullptr;
    return image ? image->getFileName() : std::string("(no picture)");
}

// room_ext.ini's [Room], the current section: the shuffle groups that exist, and the auto-pick
// items by personage. Bad entries are reported and left out.
void ReadRoomExtRoom(const aOptionsFile& ext, const CSpyItemManager& items, const std::string& room,
    std::vector<std::string>& shuffleGroups,
    std::map<std::string, std::vector<std::string>>& autoPickItems)
{
    if (ext.HasKey("ShuffleGroups")) {
        std::vector<std::string> groups;
        ext.GetList("ShuffleGroups", groups);
        for (const std::string& group : groups) {
            if (items.GetGroup(group))
                shuffleGroups.push_back(group);
            else
                ReportExtError(room,
                    StrFormat(
                        "%s ShuffleGroups - group '%s' not exist!", kExtError, group.c_str()));
        }
    }
    if (ext.HasKey("AutoPickItems")) {
        std::vector<std::string> entries;
        ext.GetList("AutoPickItems", entries);
        for (const std::string& entry : entries) {
            const auto [personage, item] = SplitEntry(entry);
            if (personage.empty() || item.empty())
                ReportExtError(room, StrFormat("%s bad syntax in key 'AutoPickItems'!", kExtError));
            else if (!items.HasItem(item))
                ReportExtError(room,
                    StrFormat("%s AutoPickItems - item '%s' not exist!", kExtError, item.c_str()));
            else
                autoPickItems[personage].push_back(item);
        }
    }
}

// One hint list of room_ext.ini's [Hints], appended to the list. Bad entries are reported and
// kept: the hint code passes over what it cannot find.
void ReadHintList(const std::string* value, const char* keyName, const CSpyItemManager& items,
    const CPersonagesManager* personages, const std::string& room, bool itemIsWholeEntry,
    std::vector<std::string>& list)
{
    std::vector<std::string> entries;
    if (value)
        SplitList(*value, entries);
    for (const std::string& entry : entries) {
        const auto [personage, item] = SplitEntry(entry);
        if (!personage.empty() && !(personages && personages->GetPersonage(personage)))
            ReportExtError(room,
                StrFormat(
                    "%s %s - personage '%s' not exist!", kExtError, keyName, personage.c_str()));
        const std::string& tested = itemIsWholeEntry ? entry : item;
        if (!items.HasItem(tested))
            ReportExtError(room,
                StrFormat("%s %s - item '%s' not exist!", kExtError, keyName, tested.c_str()));
        list.push_back(entry);
    }
}

// room_ext.ini's [Hints]; every flag is on unless the file says otherwise.
void ReadRoomExtHints(aOptionsFile& ext, const CSpyItemManager& items,
    const CPersonagesManager* personages, const std::string& room, CRoomBase::HintSettings& hints)
{
    const aOptionsFile::Section* section
        = ext.SelectSection("Hints") ? ext.GetCurrentSection() : nullptr;
    const aSectionReader keys(HintKeys(), section);
    hints.roomTaskQuestItems = keys.Bool(kRoomTaskQuest, true);
    hints.roomTaskClickItems = keys.Bool(kRoomTaskClick, true);
    hints.roomTaskUseItems = keys.Bool(kRoomTaskUse, true);
    hints.invTaskQuestItems = keys.Bool(kInvTaskQuest, true);
    hints.invTaskClickItems = keys.Bool(kInvTaskClick, true);
    hints.invTaskUseItems = keys.Bool(kInvTaskUse, true);
    hints.questItems = keys.Bool(kQuest, true);
    hints.clickUseItems = keys.Bool(kRoomBaseLoadClickUse, true);
    hints.lockedItems = keys.Bool(kLocked, true);
    hints.magicStarsDoors = keys.Bool(kMagicStarsDoors, true);
    hints.oneClickItems.clear();
    ReadHintList(keys.Find(kOneClickItems), "OneClickItems", items, personages, room, false,
        hints.oneClickItems);
    // Tested as written, so an entry with a personage part is always reported; it still works
    // for that personage, which the hint code matches by parts.
    ReadHintList(keys.Find(kExcludeItems), "ExcludeItems", items, personages, room, true,
        hints.excludeItems);
}

} // namespace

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

    m_paths = Paths();
    m_paths.dataFolder = dataFolder;
    m_paths.invRoomFolder = investigationRoomFolder;
    m_roomExtIni.Clear();
    const std::string extPath = m_paths.invRoomFolder + SpyNames::kRoomExtIni;
    if (CanOpenRoomFile(extPath))
        m_roomExtIni.Load(extPath);

    // The room's own translation is used only for exactly the language the game runs in.
    bool internalLanguage = false;
    if (m_roomIni.HasKey("Room", "InternalLanguage")) {
        const SGameSettings* settings = m_roomsManager ? m_roomsManager->GetSettings() : nullptr;
        internalLanguage = settings
            && m_roomIni.GetStringDef("Room", "InternalLanguage", std::string())
                == settings->language;
    }
    const std::string& data = m_paths.dataFolder;
    const std::string text = internalLanguage ? data + SpyNames::kRoomLocaleFolder : languageFolder;
    m_paths.textFolder = text;
    m_paths.objectsFile = text + SpyNames::kObjectsIni;
    m_paths.layoutsFile = text + SpyNames::kLayoutsList;
    m_paths.roomTexts = text + SpyNames::kRoomTexts;
    m_paths.itemTexts = text + SpyNames::kItemTexts;
    m_paths.imageList = data + SpyNames::kImagesFolder + SpyNames::kImagesList;
    m_paths.localImageList = text + SpyNames::kImagesFolder + SpyNames::kImagesList;
    m_paths.extImageList = data + SpyNames::kImagesExtFolder + SpyNames::kImagesList;
    m_paths.localExtImageList = text + SpyNames::kImagesExtFolder + SpyNames::kImagesList;
    m_paths.particleList = data + SpyNames::kParticlesFolder + SpyNames::kParticlesList;
    m_paths.animationFile = data + SpyNames::kAnimationsIni;
    m_paths.advAnimList = data + SpyNames::kAdvAnimsFolder + SpyNames::kAdvAnimsList;
    m_paths.soundList = data + SpyNames::kSoundsFolder + SpyNames::kSoundsList;
    m_paths.ambientFile = data + SpyNames::kSoundsFolder + SpyNames::kAmbientIni;

    m_queued = Queued();
    if (m_resources) {
        // Everything under the room's group, so that rooms with resources of the same name do
        // not collide and Unload releases the room's own.
        aImageManager& images = *m_resources->GetImageManager();
        const auto imageLists = ImageLists(m_paths);
        for (size_t i = 0; i < imageLists.size(); ++i) {
            // The room's own list is handed over untested: its absence is the resource layer's
            // to report.
            m_queued.imageLists[i] = i == 0 || CanOpenRoomFile(*imageLists[i]);
            if (m_queued.imageLists[i])
                images.AddListToTask(*imageLists[i], m_name, std::string());
        }
        m_queued.animations = CanOpenRoomFile(m_paths.animationFile);
        if (m_queued.animations)
            m_resources->GetAnimManager()->AddFileToQueue(m_paths.animationFile, m_name);
        m_queued.advAnims = CanOpenRoomFile(m_paths.advAnimList);
        if (m_queued.advAnims)
            m_resources->GetAdvAnimManager()->AddListToTask(
                m_paths.advAnimList, m_name, std::string());
        m_queued.particles = CanOpenRoomFile(m_paths.particleList);
        if (m_queued.particles)
            m_resources->GetParticleManager()->AddListToTask(
                m_paths.particleList, m_name, std::string());
        aSoundManager& sounds = *m_resources->GetSoundManager();
        m_queued.sounds = CanOpenRoomFile(m_paths.soundList);
        if (m_queued.sounds)
            sounds.AddListToTask(m_paths.soundList, m_name, SpyNames::kSfxGroup);
        if (CanOpenRoomFile(m_paths.ambientFile)) {
            const SGameSettings* settings
                = m_roomsManager ? m_roomsManager->GetSettings() : nullptr;
            if (settings && settings->ambient)
                m_ambience.CreateResLoadingLists(
                    m_paths.ambientFile, std::string("ambients:") + SpyNames::kSoundsList, sounds);
        }

        aLocaleServer& texts = *m_resources->GetLocaleServer();
        const auto textFiles = TextFiles(m_paths);
        for (size_t i = 0; i < textFiles.size(); ++i) {
            m_queued.texts[i] = CanOpenRoomFile(textFiles[i]);
            if (m_queued.texts[i])
                texts.Load(textFiles[i], m_name);
        }
    }
    m_state = kCreated;
}

void CRoomBase::AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards)
{
    if (m_state != kCreated || (m_resources && !m_resources->IsLoadingDone()))
        return;
    m_evidenceBox = evidenceBox;
    m_cards = cards;
    aImageManager* images = m_resources ? m_resources->GetImageManager() : nullptr;
    m_badUseImage
        = images && images->Exists("bad_use_item") ? images->GetImage("bad_use_item") : nullptr;

    m_items.CreateItems(m_roomsManager, m_name, m_paths.dataFolder, m_paths.invRoomFolder,
        m_paths.objectsFile, m_paths.layoutsFile);
    m_doorItems.clear();
    for (const auto& item : m_items.GetItems()) {
        const std::string kind = item->GetClassName();
        if (SpyNames::IsDoorClass(kind))
            m_doorItems.push_back(item.get());
    }

    // The game's own click and pick sounds; a missing one stays silent.
    aSoundManager* sounds = m_resources ? m_resources->GetSoundManager() : nullptr;
    auto globalSound = [sounds](const char* name) -> aSoundBase* {
        return sounds && sounds->Exists(name) ? sounds->GetSound(name) : nullptr;
    };
    m_sounds.goodClick = globalSound("object_click_good");
    m_sounds.pickQuestItem = globalSound("pick_quest_item");
    m_sounds.pickItemOnCursor = globalSound("pick_item_on_cursor");
    m_sounds.foundClue = globalSound("found_clue");
    m_sounds.foundInvCard = globalSound("found_inv_card");
    m_sounds.badClick = globalSound("object_click_bad");
    m_sounds.messageAppear = globalSound("message_appear");
    m_ambience.CreateSounds();

    const std::string eventsPath = m_paths.invRoomFolder + SpyNames::kEventsIni;
    if (CanOpenRoomFile(eventsPath))
        m_events.AddEvents(eventsPath);

    // The defaults of a room.ini without them, also when the room was loaded before.
    m_roomSize = { 0.f, 0.f };
    m_everyFullReset = false;
    if (m_roomIni.SelectSection("Room")) {
        const auto size = m_roomIni.GetVector2Def("RoomSize", 0.f, 0.f);
        // Text such as "nan" reads as a number; it must not reach the room's arithmetic.
        m_roomSize = { std::isnan(size.first) ? 0.f : size.first,
            std::isnan(size.second) ? 0.f : size.second };
        m_everyFullReset = m_roomIni.GetIntDef("EveryFullReset", 0) != 0;
        m_sounds.entry = GetSoundFromIni(m_roomIni, "SoundOnEntry");
        m_sounds.back = GetSoundFromIni(m_roomIni, "SoundOnBack");
        if (aSoundBase* badClick = GetSoundFromIni(m_roomIni, "SoundOnBadClick"))
            m_sounds.badClick = badClick;
    }

    m_background = m_items.FindItem("BACKGROUND");
    if (m_background && m_roomSize.x == 0.f && m_roomSize.y == 0.f) {
        m_roomSize = { static_cast<float>(m_background->GetWidthInt()),
            static_cast<float>(m_background->GetHeightInt()) };
        // A room of no size draws nothing and takes no click, which leaves the case unwinnable:
        // a room whose background picture is missing fills the room area, its items in place.
        if (m_roomSize.x == 0.f || m_roomSize.y == 0.f) {
            m_roomSize = { static_cast<float>(CInvestigation::kRoomAreaWidth),
                static_cast<float>(CInvestigation::kRoomAreaHeight) };
            a_log("%s(). Room '%s', the background picture \"%s\" could not be loaded: the room "
                  "takes the size %dx%d",
                "CRoomBase::AfterLoadInit", m_name.c_str(), PictureFile(*m_background).c_str(),
                CInvestigation::kRoomAreaWidth, CInvestigation::kRoomAreaHeight);
        }
    }

    if (m_roomExtIni.SelectSection("Room"))
        ReadRoomExtRoom(m_roomExtIni, m_items, m_name, m_shuffleGroups, m_autoPickItems);
    // Whether or not [Room] exists.
    ReadRoomExtHints(m_roomExtIni, m_items, m_personages, m_name, m_hints);
    m_state = kLoaded;
}

void CRoomBase::Unload()
{
    if (m_state == kConstructed || m_state == kInitialised)
        return;

    // The item side as a new room has it: a Create after this must not find stale objects, and
    // nothing may keep pointing at the deleted items.
    ReleaseItemRefs();
    m_items.DeleteItems();
    m_doorItems.clear();
    m_background = nullptr;
    m_focusedItem = nullptr;
    m_pickedItem = nullptr;
    m_entryItem = nullptr;
    m_cursorItem = nullptr;
    m_bigCursorItem = nullptr;
    m_cursorOffset.reset();
    m_runningHints.clear();
    m_shuffleGroups.clear();
    m_autoPickItems.clear();
    m_hintHistory.clear();
    m_flyingItems.clear();
    // The room's sounds are released with its group below.
    m_sounds = Sounds();

    if (m_resources) {
        if (m_queued.animations)
            m_resources->GetAnimManager()->UnloadFile(m_paths.animationFile, m_name);
        if (m_queued.advAnims)
            m_resources->GetAdvAnimManager()->UnloadList(m_paths.advAnimList, m_name);
        if (m_queued.particles)
            m_resources->GetParticleManager()->UnloadList(m_paths.particleList, m_name);
        if (m_queued.sounds)
            m_resources->GetSoundManager()->UnloadList(m_paths.soundList, m_name);
    }
    m_ambience.Clear();
    if (m_resources) {
        aLocaleServer& texts = *m_resources->GetLocaleServer();
        const auto textFiles = TextFiles(m_paths);
        for (size_t i = 0; i < textFiles.size(); ++i)
            if (m_queued.texts[i])
                texts.Unload(textFiles[i], m_name);
        aImageManager& images = *m_resources->GetImageManager();
        const auto imageLists = ImageLists(m_paths);
        for (size_t i = 0; i < imageLists.size(); ++i)
            if (m_queued.imageLists[i])
                images.UnloadList(*imageLists[i], m_name);
    }
    m_queued = Queued();

    m_events.Clear();
    m_state = kInitialised;
}

aSoundBase* CRoomBase::GetSound(const std::string& name) const
{
    aSoundManager* sounds = m_resources ? m_resources->GetSoundManager() : nullptr;
    if (!sounds)
        return nullptr;
    if (sounds->Exists(name, m_name))
        return sounds->GetSound(name, m_name);
    if (sounds->Exists(name))
        return sounds->GetSound(name);
    return nullptr;
}

aSoundBase* CRoomBase::GetSoundFromIni(const aOptionsFile& ini, const std::string& key) const
{
    if (!ini.HasKey(std::string_view(key)))
        return nullptr;
    return GetSound(ini.GetStringDef(std::string_view(key), std::string()));
}
