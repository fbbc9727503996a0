/*
 * Runs one item of a room: it locks and unlocks by the state of other items, animates, glows,
 * plays sounds and is drawn through a main, a hover or a locked object. Set-up goes in steps: Init
 * stores the managers and defaults, OneTimeInit reads names and settings, LinkObjects turns names
 * into pointers, and Reset copies the initial settings into the live state. Update then advances
 * that state frame by frame, and HitTest supplies the hover flag it uses. The live state sits
 * mostly in m_fixed, which is saved byte for byte.
 */
#include "Seekplay/SpyItem.h"

#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyObjManager.h"
#include "Seekplay/SpyObject.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_particles.h"
#include "kernel/a_application.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "kernel/a_section_view.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_assert.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"
#include "util/a_nametable.h"
#include "util/a_saturate.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

A_OBJ_REGISTER(CSpyItem, CSpyItem);

namespace {

// Values of `IsWinItem`: the event that meets the win condition.
constexpr std::string_view kWinOnClickUse = "CLICKUSE";
constexpr std::string_view kWinInInventory = "InInventory";
constexpr std::string_view kWinExamine = "Examine";
constexpr std::string_view kWinUnlocked = "Unlocked";

// Bytes of the payload before the user data: the item's fixed fields, byte for byte.
constexpr size_t kFixedPayloadBytes = sizeof(CSpyItem::FixedFields);
// The record is a plain copy of the struct, so a field added, removed or resized must stop the
// build here instead of shifting the bytes of existing saves.
static_assert(kFixedPayloadBytes == 27);
// The offsets are checked besides the size, because fields moved about inside the struct could
// leave the total at 27.
static_assert(offsetof(CSpyItem::FixedFields, flashMode) == 6
    && offsetof(CSpyItem::FixedFields, disabled) == offsetof(CSpyItem::FixedFields, flashRising) + 5
    && offsetof(CSpyItem::FixedFields, restartTimer)
        == offsetof(CSpyItem::FixedFields, disabled) + 4);
static_assert(std::endian::native == std::endian::little,
    "the fixed fields are copied as the record's little-endian bytes");

// Gives null while there is no application; RenderGlow then draws without touching the blend mode.
aGraphServer* ItemGraphServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

// The match is exact and case-sensitive. Unknown text gives kQuestNone without a log line, so a
// misspelt value makes an ordinary item.
int32_t QuestKindOf(std::string_view value)
{
    if (value == "Inventory")
        return CSpyItem::kQuestInventory;
    if (value == "Cursor")
        return CSpyItem::kQuestCursor;
    if (value == "OnlyCursor")
        return CSpyItem::kQuestOnlyCursor;
    return CSpyItem::kQuestNone;
}

int32_t FlashModeOf(std::string_view value)
{
    if (value == "Rapid")
        return CSpyItem::kFlashRapid;
    if (value == "Smooth")
        return CSpyItem::kFlashSmooth;
    return CSpyItem::kFlashNone;
}

// The keys of an item's section, in the order OneTimeInit applies them. Rooms hold thousands of
// items: each section is read in one walk over its keys, not in a search per key.
enum SpyItemKey : int {
    // The values are indexes into ItemKeyNames: kKeyDiffLevel is 1 and stands for the second name
    // there. A key added to one list must go to the same place in the other, or the keys after it
    // read their neighbours' values.
    kKeyObject,
    kKeyDiffLevel,
    kKeyIsISpyItem,
    kKeyISpyGroup,
    kKeyGroup,
    kKeyVisible,
    kKeyIsQuestItem,
    kKeyNotVanishOnApply,
    kKeyHighlightOnMouseHover,
    kKeyFlash,
    kKeyMagicStars,
    kKeyHighlightForLocked,
    kKeyAutoLockAfterOneUse,
    kKeyAutoActivateOnUnlock,
    kKeyAutoActivateOnAnimFinish,
    kKeyAutoPickItem,
    kKeyObjectOnMouseHover,
    kKeyObjectOnItemLocked,
    kKeyUsedItem,
    kKeyIsWinItem,
    kKeyDepFromAccessItem,
    kKeyDepFromAccessGroup,
    kKeyDepFromVisibleItem,
    kKeyDepFromVisibleGroup,
    kKeyDepFromInvisibleItem,
    kKeyDepFromInvisibleGroup,
    kKeyAutoRestartAnim,
    kKeyStartAnimOnUnlock,
    kKeyCursorHotSpot,
    kKeyDisableCheat,
    kKeyUserData,
    kKeySoundOnClickUse,
    kKeySoundOnBadClickUse,
    kKeySoundOnApplyItem,
    kKeySoundOnBadApplyItem,
    kKeySoundOnUnlock,
    kKeySoundOnPick,
    kKeySoundOnPlayAnim,
    kKeyLoopAnimSound,
    kSpyItemItemKeyCount
};

// The names of the item keys, in the order of SpyItemKey.
const aSectionReader::Keys& ItemKeyNames()
{
    static const aSectionReader::Keys names{"Object", "DiffLevel", "IsISpyItem", "ISpyGroup",
        "Group", "Visible", "IsQuestItem", "NotVanishOnApply", "HighlightOnMouseHover", "Flash",
        "MagicStars", "HighlightForLocked", "AutoLockAfterOneUse", "AutoActivateOnUnlock",
        "AutoActivateOnAnimFinish", "AutoPickItem", "ObjectOnMouseHover", "ObjectOnItemLocked",
        "UsedItem", "IsWinItem", "DepFromAccessItem", "DepFromAccessGroup", "DepFromVisibleItem",
        "DepFromVisibleGroup", "DepFromInvisibleItem", "DepFromInvisibleGroup", "AutoRestartAnim",
        "StartAnimOnUnlock", "CursorHotSpot", "DisableCheat", "UserData", "SoundOnClickUse",
        "SoundOnBadClickUse", "SoundOnApplyItem", "SoundOnBadApplyItem", "SoundOnUnlock",
        "SoundOnPick", "SoundOnPlayAnim", "LoopAnimSound"};
    // This catches a name missing from one list, but not two names in the wrong order.
    A_ASSERT(names.Count() == kSpyItemItemKeyCount, "CSpyItem::OneTimeInit");
    return names;
}

// The texts of items made without a manager (tools and tests); never freed, like the views of
// them the items hold.
aNamePool& StandaloneTexts()
{
    static aNamePool* pool = new aNamePool();
    return *pool;
}

void PlayItemSoundOnce(aSoundBase* sound)
{
    // The first argument is the loop flag, as in UpdateAnimSound, so the sound is played through
    // once. A null sound means that the item has none for this event.
    if (sound)
        sound->Play(false, false);
}

} // namespace

CSpyItem::CSpyItem() = default;
CSpyItem::~CSpyItem() = default;

// ---- Set-up

void CSpyItem::Init(const SItemFullId& id, CRoomsManager* rooms, CSpyItemManager* items,
    CSpyObjManager* objects)
{
    m_room = id.room;
    m_name = id.item;
    m_rooms = rooms;
    m_items = items;
    m_objects = objects;
    // OneTimeInit starts from these values when it parses the restart range, and a zero upper
    // bound switches the automatic restart off.
    m_restartMin = 0.f;
    m_restartMax = 0.f;
    m_iSpyItem = false;
    m_diffLevel = 1;
    m_initVisible = true;
    m_questKind = kQuestNone;
    m_notVanishOnApply = false;
    m_initHighlightOnHover = false;
    m_autoLockAfterOneUse = false;
    m_autoActivateOnUnlock = false;
    m_autoActivateOnAnimFinish = false;
    m_initFlashMode = kFlashNone;
    m_initMagicStars = false;
    m_initHighlightForLocked = false;
    m_soundClickUse = m_soundBadClickUse = m_soundApply = m_soundBadApply = nullptr;
    m_soundUnlock = m_soundPick = m_soundPlayAnim = nullptr;
    m_loopAnimSound = false;
    // At least one character must follow the prefix: "#S_Lamp" is a shadow item, a bare "#S_" is
    // not.
    m_isShadow = id.item.size() >= 4 && id.item.compare(0, 3, "#S_") == 0;
}

void CSpyItem::OneTimeInit(const aSectionView& section)
{
    // The reader finds the values by key index, and an absent key gives the default passed with
    // it. Text goes through KeepText because the item stores views, and the section's own text
    // need not outlive this call.
    const aSectionViewReader keys(ItemKeyNames(), section.Keys());
    // A missing key empties the text.
    const auto text = [&](int key) {
        const std::string_view* value = keys.Find(key);
        return value ? KeepText(*value) : std::string_view();
    };
    m_objectName = text(kKeyObject);
    m_diffLevel = static_cast<uint8_t>(keys.Int(kKeyDiffLevel, 1));
    m_iSpyItem = keys.Bool(kKeyIsISpyItem, false);
    m_iSpyGroup = text(kKeyISpyGroup);
    m_group = text(kKeyGroup);
    m_initVisible = keys.Bool(kKeyVisible, true);
    if (const std::string_view* questKind = keys.Find(kKeyIsQuestItem)) {
        // The clash is only logged. The item keeps both flags and still takes its quest kind
        // below.
        if (m_iSpyItem)
            a_log("CSpyItem::OneTimeInit(). Error, item '%s' have two mutually exclusive flags - "
                  "IsISpyItem and IsQuestItem!",
                GetId().ToString().c_str());
        m_questKind = QuestKindOf(*questKind);
    }
    m_notVanishOnApply = keys.Bool(kKeyNotVanishOnApply, false);
    m_initHighlightOnHover = keys.Bool(kKeyHighlightOnMouseHover, false);
    const std::string_view* flash = keys.Find(kKeyFlash);
    m_initFlashMode = flash ? FlashModeOf(*flash) : kFlashNone;
    m_initMagicStars = keys.Bool(kKeyMagicStars, false);
    m_initHighlightForLocked = keys.Bool(kKeyHighlightForLocked, false);
    m_autoLockAfterOneUse = keys.Bool(kKeyAutoLockAfterOneUse, false);
    m_autoActivateOnUnlock = keys.Bool(kKeyAutoActivateOnUnlock, false);
    m_autoActivateOnAnimFinish = keys.Bool(kKeyAutoActivateOnAnimFinish, false);
    m_autoPick = keys.Bool(kKeyAutoPickItem, false);
    m_hoverObjectName = text(kKeyObjectOnMouseHover);
    m_lockedObjectName = text(kKeyObjectOnItemLocked);
    m_usedItem = text(kKeyUsedItem);
    m_winItem = text(kKeyIsWinItem);
    m_depAccessItem = text(kKeyDepFromAccessItem);
    m_depAccessGroup = text(kKeyDepFromAccessGroup);
    m_depVisibleItem = text(kKeyDepFromVisibleItem);
    m_depVisibleGroup = text(kKeyDepFromVisibleGroup);
    m_depInvisibleItem = text(kKeyDepFromInvisibleItem);
    m_depInvisibleGroup = text(kKeyDepFromInvisibleGroup);
    if (const std::string_view* restart = keys.Find(kKeyAutoRestartAnim)) {
        float low = m_restartMin;
        float high = m_restartMax;
        // "2/5" gives a delay from 2 to 5. A lone "3" parses one number, so both bounds become 3
        // and the delay is fixed. Text without a number leaves the lower bound as it was, zero
        // after Init, and the upper bound follows it.
        if (std::sscanf(std::string(*restart).c_str(), "%f/%f", &low, &high) < 2)
            high = low;
        m_restartMin = low;
        m_restartMax = high;
    }
    m_startAnimOnUnlock = keys.Bool(kKeyStartAnimOnUnlock, false);
    if (const std::string_view* hotSpot = keys.Find(kKeyCursorHotSpot)) {
        std::vector<int32_t> numbers;
        // The first number becomes x and the last becomes y, so a list holding just 8 gives the
        // hot spot (8, 8).
        SplitIntList(std::string(*hotSpot), numbers);
        // A key without a number leaves the hot spot at the corner.
        m_cursorHotSpot = numbers.empty() ? aVector2()
                                          : aVector2(static_cast<float>(numbers.front()),
                                              static_cast<float>(numbers.back()));
    }
    m_disableCheat = keys.Bool(kKeyDisableCheat, false);
    m_initialUserData = text(kKeyUserData);
    // Most items name no sound: those make no call.
    const auto sound = [&](int key) {
        // A key that is present but empty counts like a missing one and leaves the sound null.
        const std::string_view* name = keys.Find(key);
        return name && !name->empty() ? FindSound(*name) : nullptr;
    };
    m_soundClickUse = sound(kKeySoundOnClickUse);
    m_soundBadClickUse = sound(kKeySoundOnBadClickUse);
    m_soundApply = sound(kKeySoundOnApplyItem);
    m_soundBadApply = sound(kKeySoundOnBadApplyItem);
    m_soundUnlock = sound(kKeySoundOnUnlock);
    m_soundPick = sound(kKeySoundOnPick);
    m_soundPlayAnim = sound(kKeySoundOnPlayAnim);
    m_loopAnimSound = keys.Bool(kKeyLoopAnimSound, false);
}

std::string_view CSpyItem::KeepText(std::string_view text) const
{
    // Store the returned view, not the argument: the argument may point into a section or, as in
    // SetMainObject, into a caller's string that goes away.
    return m_items ? m_items->KeepText(text) : StandaloneTexts().Intern(text);
}

aSoundBase* CSpyItem::FindSound(std::string_view nameView) const
{
    CResManager* resources = CResManager::getSingleton();
    aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
    if (!sounds)
        return nullptr;
    const std::string name(nameView);
    // The room's own sound of that name comes first, and the lookup without a room is the
    // fallback. With no resource or sound manager the result is null, which the playing code takes
    // as silence.
    if (sounds->Exists(name, m_room))
        return sounds->GetSound(name, m_room);
    return sounds->GetSound(name);
}

void CSpyItem::LinkObjects()
{
    // An empty name or a missing object manager gives null. The names must have been read by
    // OneTimeInit and the objects must be in their manager before this runs.
    auto lookup = [this](std::string_view name) -> CSpyObject* {
        return name.empty() || !m_objects ? nullptr : m_objects->GetObject(name);
    };
    m_mainObject = lookup(m_objectName);
    m_shadow = nullptr;
    // Shadow items are rare: most rooms have none, and then no name is looked for.
    if (!m_isShadow && m_items && m_items->HasShadowItems()) {
        const std::string& name = m_name;
        // Up to two names are tried. For "#A_Door" the first is "#S_#A_Door"; if no such item
        // exists, the three-character prefix is replaced and "#S_Door" is tried. For "Door" there
        // is just "#S_Door".
        std::string shadowName = "#S_" + name;
        if (!m_items->HasItem(shadowName) && name.size() > 3 && name[0] == '#' && name[2] == '_')
            shadowName = "#S_" + name.substr(3);
        if (m_items->HasItem(shadowName)) {
            m_shadow = m_items->GetItem(shadowName);
            // The shadow takes over the item's visibility as its live and its initial value, so a
            // later Reset of the shadow does not bring back a setting of its own.
            m_shadow->m_fixed.visible = m_initVisible;
            m_shadow->m_initVisible = m_initVisible;
        }
    }
    m_hoverObject = lookup(m_hoverObjectName);
    m_lockedObject = lookup(m_lockedObjectName);
}

void CSpyItem::SetMainObject(CSpyObject* object, const std::string& objectName)
{
    // Pointer and name change together, because a later LinkObjects looks the main object up by
    // its name again.
    m_mainObject = object;
    m_objectName = KeepText(objectName);
}

void CSpyItem::SetName(const std::string& name)
{
    m_name = name;
}

void CSpyItem::CopyFrom(const CSpyItem& other)
{
    // A self-copy has to stop here: the adapter and the stars are reset below before they are read
    // from the source, so both would be lost.
    if (&other == this)
        return;
    // The copy shares the objects, the shadow and the sounds with the source, since just their
    // pointers are copied: moving the main object of one moves that of the other. A member added
    // to the class needs its line here as well, or the copy silently keeps its old value.
    m_room = other.m_room;
    SetName(other.m_name);
    m_objectName = other.m_objectName;
    m_hoverObjectName = other.m_hoverObjectName;
    m_lockedObjectName = other.m_lockedObjectName;
    m_usedItem = other.m_usedItem;
    m_winItem = other.m_winItem;
    m_group = other.m_group;
    m_iSpyGroup = other.m_iSpyGroup;
    m_depAccessItem = other.m_depAccessItem;
    m_depAccessGroup = other.m_depAccessGroup;
    m_depVisibleItem = other.m_depVisibleItem;
    m_depVisibleGroup = other.m_depVisibleGroup;
    m_depInvisibleItem = other.m_depInvisibleItem;
    m_depInvisibleGroup = other.m_depInvisibleGroup;
    m_initialUserData = other.m_initialUserData;

    m_soundClickUse = other.m_soundClickUse;
    m_soundBadClickUse = other.m_soundBadClickUse;
    m_soundApply = other.m_soundApply;
    m_soundBadApply = other.m_soundBadApply;
    m_soundUnlock = other.m_soundUnlock;
    m_soundPick = other.m_soundPick;
    m_soundPlayAnim = other.m_soundPlayAnim;
    m_loopAnimSound = other.m_loopAnimSound;
    m_restartMin = other.m_restartMin;
    m_restartMax = other.m_restartMax;
    m_startAnimOnUnlock = other.m_startAnimOnUnlock;
    m_questKind = other.m_questKind;

    m_initVisible = other.m_initVisible;
    m_initHighlightOnHover = other.m_initHighlightOnHover;
    m_initMagicStars = other.m_initMagicStars;
    m_initHighlightForLocked = other.m_initHighlightForLocked;
    m_notVanishOnApply = other.m_notVanishOnApply;
    m_autoActivateOnUnlock = other.m_autoActivateOnUnlock;
    m_autoActivateOnAnimFinish = other.m_autoActivateOnAnimFinish;
    m_autoLockAfterOneUse = other.m_autoLockAfterOneUse;
    m_autoPick = other.m_autoPick;
    m_iSpyItem = other.m_iSpyItem;
    m_disableCheat = other.m_disableCheat;
    m_diffLevel = other.m_diffLevel;
    m_initFlashMode = other.m_initFlashMode;
    m_cursorHotSpot = other.m_cursorHotSpot;

    m_objects = other.m_objects;
    m_items = other.m_items;
    m_rooms = other.m_rooms;
    // A shared adapter would still place the source: the copy gets its own over the same room.
    m_adapter.reset();
    if (other.m_adapter)
        m_adapter.emplace(
            other.m_adapter->GetRoomPosition(), other.m_adapter->GetRoomScale(), this);
    m_mainObject = other.m_mainObject;
    m_hoverObject = other.m_hoverObject;
    m_lockedObject = other.m_lockedObject;
    m_isShadow = other.m_isShadow;
    m_shadow = other.m_shadow;
    // Shared stars would follow whichever of the two moved last.
    m_magicStars.reset();
    if (other.m_magicStars) {
        m_magicStars = std::make_shared<aParticleSystem>(*other.m_magicStars);
        m_magicStars->setPosition(other.m_magicStars->getX(), other.m_magicStars->getY());
        // Emission is started only where the source is emitting, so stars that have stopped do not
        // begin again in the copy.
        if (other.m_magicStars->isEmitting())
            m_magicStars->fire();
    }

    // The fields are copied one by one, without disabledFirstCopy; SaveSelf fills that byte from
    // disabled when it writes the record.
    m_fixed.inInventory = other.m_fixed.inInventory;
    m_fixed.visible = other.m_fixed.visible;
    m_fixed.usedItemApplied = other.m_fixed.usedItemApplied;
    m_fixed.forcedHighlight = other.m_fixed.forcedHighlight;
    m_fixed.winConditionMet = other.m_fixed.winConditionMet;
    m_fixed.highlightOnHover = other.m_fixed.highlightOnHover;
    m_fixed.flashMode = other.m_fixed.flashMode;
    m_fixed.flashPhase = other.m_fixed.flashPhase;
    m_fixed.flashRising = other.m_fixed.flashRising;
    m_fixed.magicStarsOn = other.m_fixed.magicStarsOn;
    m_fixed.highlightForLocked = other.m_fixed.highlightForLocked;
    m_fixed.hovered = other.m_fixed.hovered;
    m_fixed.disabled = other.m_fixed.disabled;
    m_fixed.locked = other.m_fixed.locked;
    m_fixed.shadowVisible = other.m_fixed.shadowVisible;
    m_fixed.animWasPlaying = other.m_fixed.animWasPlaying;
    m_fixed.restartTimer = other.m_fixed.restartTimer;
    m_animSoundStarted = other.m_animSoundStarted;
    m_userData = other.m_userData;
}

// ---- Reset and dependences

void CSpyItem::Reset()
{
    // The objects go first. Further down the stars are placed by the main object's position and
    // animWasPlaying is read from its animation, so both need the object back in its starting
    // state.
    for (CSpyObject* object : {m_mainObject, m_hoverObject, m_lockedObject})
        if (object)
            object->Reset();
    m_fixed.flashPhase = 0.f;
    m_fixed.highlightOnHover = m_initHighlightOnHover;
    m_fixed.visible = m_initVisible;
    m_fixed.flashMode = m_initFlashMode;
    m_fixed.inInventory = false;
    m_fixed.forcedHighlight = false;
    m_fixed.flashRising = true;
    SetMagicStars(m_initMagicStars);
    // An item that needs nothing applied counts as served from the start. Otherwise IsAccessible
    // refuses it until ApplyItem brings the named item.
    m_fixed.usedItemApplied = m_usedItem.empty();
    m_fixed.highlightForLocked = m_initHighlightForLocked;
    m_fixed.winConditionMet = false;
    m_fixed.disabled = false;
    // The item starts locked even if nothing holds it. TryUnlock or UpdateLocking opens it once
    // IsAccessible agrees.
    m_fixed.locked = true;
    m_fixed.shadowVisible = true;
    // Taking the real state here keeps an object that stands still at the start from looking as if
    // its animation had just ended.
    m_fixed.animWasPlaying = m_mainObject && m_mainObject->IsAnimPlaying();
    m_userData = m_initialUserData;
    m_fixed.restartTimer = RandomFloat(m_restartMin, m_restartMax);
    m_animSoundStarted = false;
    // Most items depend on no group.
    for (std::string_view* group : { &m_depAccessGroup, &m_depVisibleGroup, &m_depInvisibleGroup })
        if (!group->empty())
            DropMissingGroup(*group);
    // The adapter keeps pointers to the room's position and scale, so the room must outlive it. It
    // is made once, and later Resets leave it in place.
    if (!m_adapter && m_rooms) {
        if (CRoomBase* room = m_rooms->GetRoom(m_room))
            m_adapter.emplace(&room->GetPositionRef(), &room->GetScaleRef(), this);
    }
}

void CSpyItem::DropMissingGroup(std::string_view& group)
{
    // The parameter refers to the item's own field, so clearing it below removes the dependence
    // for good: GroupHolds answers true for an empty name, and the missing group is not logged
    // again at the next Reset. Without an item manager a named group counts as missing.
    if (m_items && m_items->GetGroup(group))
        return;
    a_log("Item '%s' - not exist dependence group with name '%.*s'", GetId().ToString().c_str(),
        static_cast<int>(group.size()), group.data());
    group = std::string_view();
}

void CSpyItem::TryUnlock()
{
    // This is the quiet way to open: no unlock sound, no animation and no automatic use, and
    // unlike UpdateLocking it does not ask whether the item is visible.
    if (IsAccessible())
        Unlock(false);
}

CSpyItem* CSpyItem::ResolveItemRef(std::string_view reference) const
{
    if (reference.empty())
        return nullptr;
    // A reference with a room goes to the rooms manager, and one without is looked up in this
    // item's own manager. With a room named, HasItem is asked before the item is fetched. Null
    // means not found, which IsAccessible treats as a dependence that is met.
    const SItemFullId id(reference);
    if (id.room.empty())
        return m_items ? m_items->FindItem(id.item) : nullptr;
    return m_rooms && m_rooms->HasItem(id.room, id.item) ? m_rooms->GetItemInRoom(id.room, id.item)
                                                          : nullptr;
}

template <class Test> bool CSpyItem::GroupHolds(std::string_view group, Test test) const
{
    const CSpyItemManager::ItemList* members =
        group.empty() || !m_items ? nullptr : m_items->GetGroup(group);
    // An empty or unknown group holds, so a dependence that names nothing does not keep an item
    // locked.
    if (!members)
        return true;
    // Members whose own m_group is no longer the asked name are passed over. The walk ends at the
    // first member that fails, and a list without members holds.
    return std::all_of(members->begin(), members->end(),
        [&](const CSpyItem* member) { return member->m_group != group || test(*member); });
}

bool CSpyItem::IsAccessible()
{
    // The item's own state decides before other items are looked at. Its lock and its visibility
    // play no part, so the answer says whether it may be open, not whether it is.
    if (m_fixed.disabled || !m_fixed.usedItemApplied)
        return false;
    const auto unlocked = [](const CSpyItem& item) { return !item.IsLocked(); };
    const auto visible = [](const CSpyItem& item) { return item.IsVisible(); };
    const auto hidden = [](const CSpyItem& item) { return !item.IsVisible(); };
    // Most items depend on nothing: an empty reference is not looked for.
    const auto holds = [this](std::string_view reference, auto test) {
        const CSpyItem* item = reference.empty() ? nullptr : ResolveItemRef(reference);
        return !item || test(*item);
    };
    // The six conditions are joined by "and" and checked in this order, so one failure is enough.
    // If the access item is still locked, the answer is false whatever the visible and invisible
    // dependences say.
    return holds(m_depAccessItem, unlocked) && GroupHolds(m_depAccessGroup, unlocked)
        && holds(m_depVisibleItem, visible) && GroupHolds(m_depVisibleGroup, visible)
        && holds(m_depInvisibleItem, hidden) && GroupHolds(m_depInvisibleGroup, hidden);
}

// ---- Per frame

void CSpyItem::Update(float dt)
{
    // A hidden item, or one without a main object, stands still here, but UpdateLocking below
    // still runs, so an open item that is hidden locks again when its dependences fail.
    if (m_mainObject && IsVisible()) {
        for (CSpyObject* object : {m_mainObject, m_hoverObject, m_lockedObject})
            if (object)
                object->Update(dt);
        UpdateAnimation(dt);
        UpdateAnimSound();
        if (IsGlowAllowed()) {
            if (m_magicStars && m_fixed.magicStarsOn)
                m_magicStars->update(dt);
            UpdateFlash(dt);
        }
    }
    UpdateLocking();
    // Hover holds until the end of one update. It is cleared after the flash has used it, and
    // HitTest has to set it again for the next frame.
    m_fixed.hovered = false;
}

void CSpyItem::UpdateAnimation(float dt)
{
    const bool playing = m_mainObject->IsAnimPlaying();
    // animWasPlaying holds the state at the end of the last update, so "was playing, now is not"
    // is seen once, in the update that notices the end.
    if (m_fixed.animWasPlaying && !playing && m_autoActivateOnAnimFinish)
        ClickUse();
    // The object is asked again instead of using the value from above, so the state kept for the
    // next frame is the one after ClickUse.
    m_fixed.animWasPlaying = m_mainObject->IsAnimPlaying();
    // A zero upper bound means no automatic restart. Otherwise the timer counts just the time in
    // which the animation stands still: with a range of 2 to 5 a new delay is drawn from it
    // whenever the timer runs out, and the animation starts again.
    if (IsAnimPlaying() || m_restartMax == 0.f)
        return;
    m_fixed.restartTimer -= dt;
    if (m_fixed.restartTimer <= 0.f) {
        m_fixed.restartTimer = RandomFloat(m_restartMin, m_restartMax);
        PlayAnim(true);
    }
}

void CSpyItem::UpdateAnimSound()
{
    aSoundBase* sound = m_soundPlayAnim;
    if (!sound)
        return;
    // The sound follows the animation: it is paused when the animation stops and goes on when the
    // animation does. A paused sound is expected to still answer IsPlaying, since the resume sits
    // inside that branch. m_animSoundStarted keeps a sound that has played to its end from
    // starting again while the animation goes on.
    if (IsAnimPlaying()) {
        if (sound->IsPlaying()) {
            if (sound->GetPaused())
                sound->SetPaused(false);
        } else if (!m_animSoundStarted) {
            sound->Play(m_loopAnimSound, false);
            m_animSoundStarted = true;
        }
    } else if (sound->IsPlaying() && !sound->GetPaused()) {
        sound->SetPaused(true);
    }
}

void CSpyItem::UpdateFlash(float dt)
{
    if (m_fixed.flashMode == kFlashNone)
        return;
    if (m_fixed.forcedHighlight
        || (m_fixed.hovered && m_fixed.highlightOnHover)) {
        // While the highlight lasts the phase is held at zero, so the flash afterwards begins from
        // dark and rising instead of jumping in halfway.
        m_fixed.flashRising = true;
        m_fixed.flashPhase = 0.f;
    } else if (m_fixed.flashMode == kFlashRapid) {
        m_fixed.flashPhase += dt;
        // Subtracting 1 keeps the overshoot, so the rhythm does not drift: 0.9 plus a step of 0.2
        // gives 1.1, which goes on as 0.1.
        if (m_fixed.flashPhase >= 1.f)
            m_fixed.flashPhase -= 1.0f;
    } else if (m_fixed.flashMode == kFlashSmooth) {
        // The phase runs up to 1 and back to 0, so a full cycle takes 2 units of dt. At both ends
        // it is clamped and turned: 0.95 plus 0.1 becomes 1 and falls from the next step on.
        if (m_fixed.flashRising) {
            m_fixed.flashPhase += dt;
            if (m_fixed.flashPhase >= 1.f) {
                m_fixed.flashPhase = 1.f;
                m_fixed.flashRising = false;
            }
        } else {
            m_fixed.flashPhase -= dt;
            if (m_fixed.flashPhase <= 0.f) {
                m_fixed.flashPhase = 0.f;
                m_fixed.flashRising = true;
            }
        }
    }
}

void CSpyItem::UpdateLocking()
{
    // A locked item opens here only while it is visible. A hidden locked one takes the other
    // branch, where Lock returns at once.
    if (IsLocked() && IsVisible()) {
        if (!IsAccessible())
            return;
        // The lock must open before the automatic use, because ClickUse refuses a locked item.
        Unlock(true);
        if (m_startAnimOnUnlock)
            PlayAnim(true);
        if (m_autoActivateOnUnlock)
            ClickUse();
    } else if (!IsAccessible()) {
        Lock();
    }
}

void CSpyItem::UpdateObject(float dt)
{
    // Advances the main object alone; the lock, the flash, the sound and the hover flag stay as
    // they are.
    if (m_mainObject)
        m_mainObject->Update(dt);
}

void CSpyItem::SuspendSounds()
{
    // The sound is paused, not stopped, so UpdateAnimSound can take it up again where it left off
    // while the animation is playing.
    if (m_soundPlayAnim && m_soundPlayAnim->IsPlaying())
        m_soundPlayAnim->SetPaused(true);
    m_fixed.hovered = false;
}

// ---- Drawing and hit testing

CSpyObject* CSpyItem::GetShownObject() const
{
    if (!m_mainObject)
        return nullptr;
    // The object tests first: most items have neither, and then the per-frame callers (alpha,
    // colour, drawing) need not reach the item's virtual table.
    if (m_lockedObject && IsLocked())
        return m_lockedObject;
    // This comes after the locked object, so a locked item under the cursor still shows its locked
    // object when it has one.
    if (m_hoverObject && m_fixed.hovered)
        return m_hoverObject;
    return m_mainObject;
}

float CSpyItem::GetGlowFactor() const
{
    // The highlight wins over the flash mode and gives a steady 0.5. For a phase of 0.7, Rapid
    // gives 0.5 and Smooth gives 0.35; for 0.3 they give 0 and 0.15.
    if (m_fixed.forcedHighlight
        || (m_fixed.hovered && m_fixed.highlightOnHover))
        return 0.5f;
    if (m_fixed.flashMode == kFlashRapid)
        return m_fixed.flashPhase > 0.5f ? 0.5f : 0.f;
    if (m_fixed.flashMode == kFlashSmooth)
        return m_fixed.flashPhase * 0.5f;
    return 0.f;
}

void CSpyItem::RenderGlow(CSpyObject* shown, float factor)
{
    aGraphServer* graph = ItemGraphServer();
    if (graph)
        graph->setBlendMode(1);
    // The glow is the same object drawn once more in blend mode 1 with its alpha scaled. The
    // colour belongs to the object and is read by others through GetColor, so it must be put back.
    // The mode is then set to 0, not to whatever it was before.
    const uint32_t color = shown->GetColor();
    shown->SetColor(a_scaleAlpha(color, factor));
    shown->Render();
    shown->SetColor(color);
    if (graph)
        graph->setBlendMode(0);
}

void CSpyItem::Render()
{
    if (!IsVisible() || !m_mainObject)
        return;
    // This cannot be null, because the main object was checked above and GetShownObject falls back
    // to it.
    CSpyObject* shown = GetShownObject();
    shown->Render();
    const bool glowAllowed = IsGlowAllowed();
    // The hover object is drawn as it is, without a glow on top.
    if (glowAllowed && shown != m_hoverObject) {
        const float factor = GetGlowFactor();
        if (factor > 0.f)
            RenderGlow(shown, factor);
    }
    // Text comes after the glow pass so that the glow does not cover it, and the stars go on top
    // of both.
    shown->RenderText();
    if (glowAllowed && m_magicStars && m_fixed.magicStarsOn)
        m_magicStars->render();
}

bool CSpyItem::HasIcon() const
{
    return m_mainObject && m_mainObject->HasIcon();
}

void CSpyItem::RenderIcon()
{
    // An icon is drawn for quest items alone, while HasIcon answers for the main object whatever
    // the quest kind.
    if (m_mainObject && m_questKind != kQuestNone)
        m_mainObject->RenderIcon();
}

bool CSpyItem::HitTest(int x, int y)
{
    // Asking has a side effect: the result stays in the hover flag, which chooses the shown object
    // and drives the highlight. The main object is tested even while the hover or locked object is
    // shown, so the sensitive area does not change with the picture. Shadow items do not react.
    m_fixed.hovered = !m_isShadow && m_mainObject && m_mainObject->HitTest(x, y);
    return m_fixed.hovered;
}

// ---- Activation, locking, visibility

bool CSpyItem::ClickUse()
{
    if (IsLocked())
        return false;
    PlayItemSoundOnce(m_soundClickUse);
    // This is set before the item may lock itself below. Lock withdraws only a win met by
    // unlocking, so one met by clicking survives.
    if (m_winItem == kWinOnClickUse)
        m_fixed.winConditionMet = true;
    if (m_autoLockAfterOneUse)
        Lock();
    return true;
}

bool CSpyItem::ApplyItem(const std::string& itemName)
{
    // An item that needs nothing was marked as served by Reset, so it is refused here too, as is a
    // second application. Success sets the flag and leaves the lock alone: UpdateLocking or
    // TryUnlock opens it.
    if (m_fixed.disabled || m_fixed.usedItemApplied || itemName != m_usedItem)
        return false;
    PlayItemSoundOnce(m_soundApply);
    m_fixed.usedItemApplied = true;
    return true;
}

void CSpyItem::Unlock(bool withSound)
{
    // An item that is already open returns here, so the unlock sound is not repeated.
    if (!m_fixed.locked)
        return;
    m_fixed.locked = false;
    if (withSound)
        PlayItemSoundOnce(m_soundUnlock);
    if (m_winItem == kWinUnlocked)
        m_fixed.winConditionMet = true;
}

void CSpyItem::Lock()
{
    if (m_fixed.locked)
        return;
    m_fixed.locked = true;
    // Locking uses up the applied item: one that needs "Key" must be given it again. Without a
    // used item the flag has to stay true, or IsAccessible would keep refusing.
    if (!m_usedItem.empty())
        m_fixed.usedItemApplied = false;
    // A win by unlocking lasts while the item is open. Wins by clicking or examining are left
    // alone.
    if (m_winItem == kWinUnlocked)
        m_fixed.winConditionMet = false;
}

void CSpyItem::SetVisible(bool visible)
{
    // Asking for the present state does nothing, so the examine condition below is met by a change
    // from hidden to visible, not by an item that was visible from the start.
    if (visible == m_fixed.visible)
        return;
    m_fixed.visible = visible;
    // The shadow shows when its own flag and the item's visibility both allow it. After
    // SetShadowVisible(false), showing the item leaves its shadow hidden.
    if (m_shadow)
        m_shadow->SetVisible(m_fixed.shadowVisible && visible);
    if (m_soundPlayAnim && m_soundPlayAnim->IsPlaying())
        m_soundPlayAnim->SetPaused(!visible);
    if (visible && m_winItem == kWinExamine)
        m_fixed.winConditionMet = true;
}

void CSpyItem::SetShadowVisible(bool visible)
{
    // The flag is stored besides being applied, because SetVisible combines it with the item's
    // visibility at later changes.
    m_fixed.shadowVisible = visible;
    if (m_shadow)
        m_shadow->SetVisible(visible);
}

bool CSpyItem::SetInInventory(bool inInventory)
{
    m_fixed.inInventory = inInventory;
    if (m_mainObject)
        m_mainObject->SetInInventory(inInventory);
    // The item leaves the scene when it enters the inventory and returns to it when it is taken
    // out.
    SetVisible(!inInventory);
    // The condition is assigned outright after SetVisible, so taking the item out withdraws it.
    // The returned value tells the caller whether it is met now.
    m_fixed.winConditionMet = inInventory && m_winItem == kWinInInventory;
    return m_fixed.winConditionMet;
}

bool CSpyItem::GoesToInventory() const
{
    // kQuestCursor counts both here and in GoesToCursor; kQuestInventory counts here alone and
    // kQuestOnlyCursor there alone.
    return m_questKind == kQuestInventory || m_questKind == kQuestCursor;
}

bool CSpyItem::GoesToCursor() const
{
    return m_questKind == kQuestCursor || m_questKind == kQuestOnlyCursor;
}

bool CSpyItem::CanAutoPick() const
{
    // Items of the kind kQuestOnlyCursor are left out through GoesToInventory, even if
    // AutoPickItem is set.
    return m_autoPick && !m_fixed.inInventory && IsVisible() && GoesToInventory()
        && !IsLocked();
}

// ---- Animation and magic stars

void CSpyItem::PlayAnim(bool withShadow)
{
    if (m_soundPlayAnim)
        m_soundPlayAnim->Play(m_loopAnimSound, false);
    // Marked as started because the sound was just played here; otherwise UpdateAnimSound could
    // play it a second time in the same run once it had ended.
    m_animSoundStarted = true;
    if (m_mainObject)
        m_mainObject->PlayAnim();
    // The false stops the call at the shadow, so it is not passed on to a shadow of its own. The
    // setters below do the same.
    if (withShadow && m_shadow)
        m_shadow->PlayAnim(false);
    for (CSpyObject* object : {m_hoverObject, m_lockedObject})
        if (object)
            object->PlayAnim();
}

bool CSpyItem::IsAnimPlaying() const
{
    return m_mainObject && m_mainObject->IsAnimPlaying();
}

void CSpyItem::PauseAnim(bool pause, bool withShadow)
{
    if (m_mainObject)
        m_mainObject->PauseAnim(pause);
    if (withShadow && m_shadow)
        m_shadow->PauseAnim(pause, false);
    for (CSpyObject* object : {m_hoverObject, m_lockedObject})
        if (object)
            object->PauseAnim(pause);
    if (m_soundPlayAnim)
        m_soundPlayAnim->SetPaused(pause);
}

void CSpyItem::SetMagicStars(bool on)
{
    m_fixed.magicStarsOn = on;
    // The flag is stored first and holds even if no stars can be made. Stars that exist are kept
    // when switched off, since Update and Render look at the flag, and switching them on again
    // reuses them.
    if (!on || m_magicStars || !m_mainObject)
        return;
    CResManager* resources = CResManager::getSingleton();
    const aParticleSystem* stars = resources ? resources->GetParticleSystem("MagicStars") : nullptr;
    if (!stars)
        return;
    // The item gets its own copy of the shared system, because it moves and resizes it. Particles
    // that came with the copy are removed before it is placed.
    m_magicStars = std::make_shared<aParticleSystem>(*stars);
    m_magicStars->killAll();
    // Setting the present position and zoom again leaves the objects where they are, but runs
    // PlaceMagicStars and SizeMagicStars. Emission starts after that, so the first particles
    // appear at the right place and size.
    SetPosition(GetPosition(), false);
    SetZoom(GetZoom(), false, false);
    m_magicStars->fire();
}

void CSpyItem::PlaceMagicStars()
{
    if (!m_magicStars || !m_mainObject)
        return;
    // The stars sit at the middle of the main object: at (100, 50) with a size of 40 by 20 they go
    // to (120, 60).
    const aVector2 position = m_mainObject->GetPosition();
    m_magicStars->setPosition(position.x + m_mainObject->GetWidth() * 0.5f,
        position.y + m_mainObject->GetHeight() * 0.5f);
}

void CSpyItem::SizeMagicStars()
{
    if (!m_magicStars || !m_mainObject)
        return;
    const float halfWidth = m_mainObject->GetWidth() * 0.5f;
    const float halfHeight = m_mainObject->GetHeight() * 0.5f;
    m_magicStars->settings.emitter_size[0] = halfWidth;
    m_magicStars->settings.emitter_size[1] = halfHeight;
    // The rate grows with the area. An object of 200 by 160 gives 100 * 80 / 400 = 20 per second;
    // one of 80 by 60 gives 3, which is raised to the minimum of 12.
    m_magicStars->settings.emit_per_sec =
        std::max<uint32_t>(12, a_saturate<uint32_t>(halfWidth * halfHeight / 400.f));
}

// ---- Geometry and colour

aVector2 CSpyItem::GetPosition() const
{
    return m_mainObject ? m_mainObject->GetPosition() : aVector2();
}

aVector2 CSpyItem::GetDefaultPosition() const
{
    return m_mainObject ? m_mainObject->GetDefaultPosition() : aVector2();
}

aVector2 CSpyItem::GetHalfSize() const
{
    // Halves are whole numbers taken from the rounded size: a width of 25 gives 12, not 12.5.
    return {static_cast<float>(GetWidthInt() >> 1), static_cast<float>(GetHeightInt() >> 1)};
}

void CSpyItem::SetPositionInt(int16_t x, int16_t y, bool withShadow)
{
    SetPosition(aVector2(static_cast<float>(x), static_cast<float>(y)), withShadow);
}

void CSpyItem::SetPosition(const aVector2& position, bool withShadow)
{
    // Hover and locked objects keep their offset from the main object.
    aVector2 shift = position;
    if (m_mainObject) {
        const aVector2 old = m_mainObject->GetPosition();
        // Moving the main object from (10, 10) to (30, 10) gives a shift of (20, 0), so a hover
        // object at (12, 14) goes to (32, 14). The old position must be read before the object is
        // moved.
        shift = position - old;
        m_mainObject->SetPosition(position.x, position.y);
        if (withShadow && m_shadow)
            m_shadow->SetPosition(m_shadow->GetPosition() + shift, false);
        PlaceMagicStars();
    }
    for (CSpyObject* object : {m_hoverObject, m_lockedObject}) {
        if (!object)
            continue;
        // Without a main object there is no shift to apply, and the objects go straight to the
        // given position.
        const aVector2 to = m_mainObject ? object->GetPosition() + shift : position;
        object->SetPosition(to.x, to.y);
    }
}

float CSpyItem::GetAngle() const
{
    return m_mainObject ? m_mainObject->GetAngle() : 0.f;
}

void CSpyItem::SetAngle(float angle, bool withShadow)
{
    if (m_mainObject)
        m_mainObject->SetAngle(angle);
    if (withShadow && m_shadow)
        m_shadow->SetAngle(angle, false);
    for (CSpyObject* object : {m_hoverObject, m_lockedObject})
        if (object)
            object->SetAngle(angle);
}

aVector2 CSpyItem::GetPivot() const
{
    return m_mainObject ? m_mainObject->GetPivot() : aVector2();
}

void CSpyItem::SetPivot(float x, float y, bool withShadow)
{
    if (m_mainObject)
        m_mainObject->SetPivot(x, y);
    // The shadow turns about the same point on screen as the item.
    if (withShadow && m_shadow) {
        // With the item at (100, 50), its shadow at (90, 60) and a pivot of (20, 10), the offset
        // is (10, -10) and the shadow's pivot becomes (30, 0). Both mean the point (120, 60).
        const aVector2 offset = GetPosition() - m_shadow->GetPosition();
        m_shadow->SetPivot(x + offset.x, y + offset.y, false);
    }
    for (CSpyObject* object : {m_hoverObject, m_lockedObject})
        if (object)
            object->SetPivot(x, y);
}

aVector2 CSpyItem::GetZoom() const
{
    return m_mainObject ? m_mainObject->GetZoom() : aVector2();
}

aVector2 CSpyItem::GetDefaultZoom() const
{
    return m_mainObject ? m_mainObject->GetDefaultZoom() : aVector2();
}

void CSpyItem::SetZoom(const aVector2& zoom, bool keepCentre, bool withShadow)
{
    if (m_mainObject)
        m_mainObject->SetZoom(zoom.x, zoom.y, keepCentre);
    if (withShadow && m_shadow)
        m_shadow->SetZoom(zoom, keepCentre, false);
    // This has to follow the main object's zoom, because it reads the new width and height. It
    // does not move the stars; their place is set through SetPosition, which is why SetMagicStars
    // and ApplyPayload call both.
    SizeMagicStars();
    for (CSpyObject* object : {m_hoverObject, m_lockedObject})
        if (object)
            object->SetZoom(zoom.x, zoom.y, keepCentre);
}

float CSpyItem::GetWidth() const
{
    return m_mainObject ? m_mainObject->GetWidth() : 0.f;
}

uint16_t CSpyItem::GetWidthInt() const
{
    // Half is added before the conversion to round to the nearest whole number. a_saturate stands
    // in for a plain cast, which is undefined for a value outside the target's range.
    return a_saturate<uint16_t>(static_cast<double>(GetWidth()) + 0.5);
}

float CSpyItem::GetHeight() const
{
    return m_mainObject ? m_mainObject->GetHeight() : 0.f;
}

uint16_t CSpyItem::GetHeightInt() const
{
    return a_saturate<uint16_t>(static_cast<double>(GetHeight()) + 0.5);
}

aRect CSpyItem::GetRect() const
{
    return m_mainObject ? m_mainObject->GetRect() : aRect();
}

uint32_t CSpyItem::GetColor() const
{
    // The colour comes from the object shown now, while SetColor writes to all three. If the
    // objects were coloured separately, the answer changes with hover and lock.
    const CSpyObject* shown = GetShownObject();
    return shown ? shown->GetColor() : 0;
}

uint32_t CSpyItem::GetDefaultColor() const
{
    const CSpyObject* shown = GetShownObject();
    return shown ? shown->GetDefaultColor() : 0;
}

void CSpyItem::SetColor(uint32_t argb, bool withShadow)
{
    if (m_mainObject)
        m_mainObject->SetColor(argb);
    if (withShadow && m_shadow)
        m_shadow->SetColor(argb, false);
    for (CSpyObject* object : {m_hoverObject, m_lockedObject})
        if (object)
            object->SetColor(argb);
}

float CSpyItem::GetAlpha() const
{
    // As with the colour, this is the alpha of the object shown now; the stars' alpha is set along
    // with it but not read here.
    const CSpyObject* shown = GetShownObject();
    return shown ? shown->GetAlpha() : 0.f;
}

void CSpyItem::SetAlpha(float alpha, bool withShadow)
{
    if (m_mainObject)
        m_mainObject->SetAlpha(alpha);
    if (m_magicStars)
        m_magicStars->setAlpha(alpha);
    if (withShadow && m_shadow)
        m_shadow->SetAlpha(alpha, false);
    for (CSpyObject* object : {m_hoverObject, m_lockedObject})
        if (object)
            object->SetAlpha(alpha);
}

void CSpyItem::SetText(const std::wstring& text)
{
    for (CSpyObject* object : {m_mainObject, m_hoverObject, m_lockedObject})
        if (object)
            object->SetText(text);
}

std::wstring CSpyItem::GetText() const
{
    return m_mainObject ? m_mainObject->GetText() : std::wstring();
}

// ---- Save record

bool CSpyItem::CheckPayload(aByteReader& in)
{
    // The check runs the same reader as a real load and drops the result, so the two cannot
    // disagree on what a good record is. It moves the reader past the record.
    SavedPayload ignored;
    return ReadPayload(in, ignored);
}

bool CSpyItem::ReadPayload(aByteReader& in, SavedPayload& saved)
{
    // The record holds 27 fixed bytes, the user data, the sound state and one flag byte. Nothing
    // is applied here: the result points into the reader's buffer and is valid only as long as
    // that buffer is.
    const uint8_t* fixed = in.take(kFixedPayloadBytes);
    // The flags are checked as raw bytes, before ApplyPayload copies them over the item's fields.
    if (!fixed || !FixedFlagsFit(fixed)) {
        in.fail();
        return false;
    }
    saved.fixed = fixed;
    saved.userData = in.readStringView();
    if (in.failed())
        return false;
    const uint8_t* sound = in.cursor();
    // With a null sound the state is read and checked but goes nowhere. The bytes it covers are
    // kept as a span, so ApplyPayload can read them again for the real sound.
    if (!LoadSoundState(in, nullptr) || in.failed()) {
        in.fail();
        return false;
    }
    saved.sound = std::span<const uint8_t>(sound, in.cursor());
    return in.readFlag(saved.animSoundStarted);
}

void CSpyItem::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    uint8_t* fixed = out.grow(kFixedPayloadBytes);
    std::memcpy(fixed, &m_fixed, kFixedPayloadBytes);
    // The byte is written from disabled in the record alone, so both copies agree there whatever
    // the member holds.
    fixed[offsetof(FixedFields, disabledFirstCopy)] = m_fixed.disabled;
    out.writeString(m_userData);
    SaveSoundState(m_soundPlayAnim, out);
    out.writeU8(m_animSoundStarted ? 1 : 0);
}

void CSpyItem::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    SavedPayload saved;
    // The record is read to its end before the item changes, so a damaged one leaves the item as
    // it was.
    if (!ReadPayload(in, saved)) {
        in.fail();
        return;
    }
    ApplyPayload(saved);
}

void CSpyItem::ApplyPayload(const SavedPayload& saved)
{
    // The state is replaced at once, without going through Lock, Unlock or SetVisible, so loading
    // plays no unlock sound and the win condition stays as saved.
    std::memcpy(static_cast<void*>(&m_fixed), saved.fixed, kFixedPayloadBytes);
    m_userData.assign(saved.userData);
    // ReadPayload checked the sound record; without a sound it has nothing to apply.
    if (m_soundPlayAnim) {
        aByteReader sound(saved.sound);
        LoadSoundState(sound, m_soundPlayAnim);
    }
    m_animSoundStarted = saved.animSoundStarted;
    // The record says that the stars are on but does not hold them, so they are made here if the
    // item has none yet.
    if (m_fixed.magicStarsOn && !m_magicStars)
        SetMagicStars(true);
    // The objects took their saved places first; the hover and locked objects and the stars
    // follow the main object there. Without a main object there is nothing to follow: the
    // objects keep the places their own record gave them.
    if (!m_mainObject)
        return;
    if (m_hoverObject || m_lockedObject || m_magicStars) {
        SetPosition(GetPosition(), false);
        SetZoom(GetZoom(), false, false);
        return;
    }
    // Nothing follows: a main object whose kind moves parts of its own with its place and zoom (a
    // text's widget, a particle system) takes them again through its setters.
    if (m_mainObject->IsPlacedByValuesAlone())
        return;
    const aVector2 position = m_mainObject->GetPosition();
    m_mainObject->SetPosition(position.x, position.y);
    // The centre is not kept, because that could move the object away from the position it was
    // just given.
    const aVector2 zoom = m_mainObject->GetZoom();
    m_mainObject->SetZoom(zoom.x, zoom.y, false);
}
