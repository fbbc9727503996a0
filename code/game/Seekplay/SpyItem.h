// CSpyItem: the game-logic side of one thing in a room: a hidden object of the ISpy search, an
// inventory or cursor item, something clicked or used, a door or a close-up trigger (the last
// three are the kinds "Container", "Door" and "ZoomRoom"; this class is the plain "Item"). It owns
// no pixels: it binds up to three scene objects of its room (main, shown while hovered, shown
// while locked) and optionally a shadow item that follows it, holds the settings of its section of
// the room's item file and its run-time state, and draws, hit-tests and animates through them.
//
// Lifecycle: created by the item manager through the item registry → Init → OneTimeInit →
// LinkObjects (once every item of the room exists) → Reset (the first one makes the screen
// adapter) → Update / Render each frame → SaveSelf / LoadSelf with the game. Objects, sounds and
// the shadow item are owned elsewhere (object manager, sound manager, item manager).
//
// Save payload (inside the item manager's record; every kind writes the same), little-endian:
//   u8 in inventory, u8 visible, u8 used item applied, u8 forced highlight, u8 win condition met,
//   u8 highlight on hover, i32 flash mode, f32 flash phase, u8 flash rising, u8 magic stars on,
//   u8 highlight when locked, u8 hovered, u8 disabled, u8 disabled (again; this one is kept),
//   u8 locked, u8 shadow visible, u8 animation was playing, f32 restart timer (s),
//   user data + zero byte, the animation sound's sound-state record, u8 animation sound started
#pragma once

#include "Seekplay/SItemFullId.h"
#include "Seekplay/ScrAdapter.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"
#include "kernel/a_types.h"
#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class aSectionView;
class aParticleSystem;
class aSoundBase;
class CRoomsManager;
class CSpyItemManager;
class CSpyObjManager;
class CSpyObject;

class CSpyItem : public SaveLoadEntity {
public:
    A_OBJ_CLASS_KEY("Item")

    // Values of the quest kind (`IsQuestItem`).
    enum QuestKind : int32_t { kQuestNone = 0, kQuestInventory = 1, kQuestCursor = 2,
        kQuestOnlyCursor = 3 };
    // Values of the flash mode (`Flash`).
    enum FlashMode : int32_t { kFlashNone = 0, kFlashRapid = 1, kFlashSmooth = 2 };

    // The fixed fields of the item's save record, kept in the record's own byte layout (numbers
    // little-endian, each flag one byte holding 0 or 1), so that a save writes them and a load
    // takes them with one copy.
#pragma pack(push, 1)
    struct FixedFields {
        uint8_t inInventory = 0;
        uint8_t visible = 0;
        uint8_t usedItemApplied = 0;
        uint8_t forcedHighlight = 0;
        uint8_t winConditionMet = 0;
        uint8_t highlightOnHover = 0;
        int32_t flashMode = kFlashNone;
        float flashPhase = 0.f; // 0..1
        uint8_t flashRising = 0;
        uint8_t magicStarsOn = 0;
        uint8_t highlightForLocked = 0;
        uint8_t hovered = 0;
        // The record holds the disabled flag twice and a reader keeps the second copy; the first
        // is written from the second when the record is.
        uint8_t disabledFirstCopy = 0;
        uint8_t disabled = 0;
        uint8_t locked = 0;
        uint8_t shadowVisible = 0;
        uint8_t animWasPlaying = 0;
        float restartTimer = 0.f; // seconds
    };
#pragma pack(pop)
    // Every pointer null, texts empty, flags false, numbers 0, no adapter and no magic stars.
    CSpyItem();
    ~CSpyItem() override;
    CSpyItem(const CSpyItem&) = delete;
    CSpyItem& operator=(const CSpyItem&) = delete;

    // ---- The virtual interface, in slot order.

    // The payload is checked whole before anything is applied (see CheckPayload). Every kind
    // writes the same payload, so the item manager's record walks call these directly.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) final;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) final;
    // Items are written inside the manager's record: no children.
    void SaveChildren(SaveLoadSystem& system) override { (void)system; }
    void LoadChildren(SaveLoadSystem& system) override { (void)system; }
    virtual std::string GetClassName() const { return GetClassStaticName(); }
    // Stores the identity and the managers (not owned) and sets the settings to their defaults.
    virtual void Init(const SItemFullId& id, CRoomsManager* rooms, CSpyItemManager* items,
        CSpyObjManager* objects);
    // Reads the keys of the item's section of the room's item file. Called once, right after
    // Init; a kind with keys of its own reads them from the same section.
    virtual void OneTimeInit(const aSectionView& section);
    // Resolves the objects and the shadow item; once every item of the room exists.
    virtual void LinkObjects();
    // Back to the item file's values; the first call makes the screen adapter.
    virtual void Reset();
    // Unlocks, without sound, when accessible. The manager calls it after resetting every item.
    virtual void TryUnlock();
    // Seconds since the last frame: objects, animation restarts and sound, glow, automatic
    // locking and unlocking.
    virtual void Update(float dt);
    // Updates the main object only.
    virtual void UpdateObject(float dt);
    // The room's entry notification; no item kind acts on it.
    virtual void OnEnterRoom() {}
    virtual void SuspendSounds();
    virtual void Render();
    virtual bool HasIcon() const;
    virtual void RenderIcon();
    virtual bool IsVisible() const { return m_fixed.visible; }
    // Answers the new win condition.
    virtual bool SetInInventory(bool inInventory);
    virtual bool IsInInventory() const { return m_fixed.inInventory; }
    // Screen pixels; the result is kept as the hovered flag until the end of the next Update.
    virtual bool HitTest(int x, int y);
    virtual bool ClickUse();
    virtual void SetVisible(bool visible);
    // Null before the first Reset.
    virtual CScrAdapter<CSpyItem>* GetScrAdapter() { return m_adapter ? &*m_adapter : nullptr; }
    // Of the main object; zeros without one.
    virtual aVector2 GetPosition() const;
    // (GetWidthInt >> 1, GetHeightInt >> 1).
    virtual aVector2 GetHalfSize() const;
    virtual aVector2 GetDefaultPosition() const;
    virtual void SetPositionInt(int16_t x, int16_t y, bool withShadow);
    virtual void SetPosition(const aVector2& position, bool withShadow);
    virtual float GetAngle() const;
    virtual void SetAngle(float angle, bool withShadow);
    virtual aVector2 GetPivot() const;
    virtual void SetPivot(float x, float y, bool withShadow);
    virtual aVector2 GetZoom() const;
    virtual aVector2 GetDefaultZoom() const;
    virtual void SetZoom(const aVector2& zoom, bool keepCentre, bool withShadow);
    // Quest kind 1 or 2 / 2 or 3.
    virtual bool GoesToInventory() const;
    virtual bool GoesToCursor() const;
    virtual std::string GetUsedItem() const { return std::string(m_usedItem); }
    // True once, for exactly the `UsedItem` name, while not disabled.
    virtual bool ApplyItem(const std::string& itemName);
    virtual bool IsNotVanishOnApply() const { return m_notVanishOnApply; }
    virtual void SetDisabled(bool disabled) { m_fixed.disabled = disabled; }
    virtual void Unlock(bool withSound);
    virtual void Lock();
    // Not disabled, the used item applied, and the access, visible and invisible dependences met.
    virtual bool IsAccessible();
    // The automatic unlocking and locking by accessibility, which every frame's Update runs; a
    // room whose looks must be right before its next frame runs it at once.
    void UpdateLocking();
    virtual bool IsAutoActivateOnUnlock() const { return m_autoActivateOnUnlock; }
    // Locked or disabled.
    virtual bool IsLocked() const { return m_fixed.locked || m_fixed.disabled; }
    virtual bool IsDisabled() const { return m_fixed.disabled; }
    // The forced highlight.
    virtual void SetHighlight(bool highlight) { m_fixed.forcedHighlight = highlight; }
    virtual bool IsHighlighted() const { return m_fixed.forcedHighlight; }
    virtual void SetHighlightOnMouseHover(bool on) { m_fixed.highlightOnHover = on; }
    virtual void SetFlashMode(int32_t mode) { m_fixed.flashMode = mode; }
    virtual void SetMagicStars(bool on);
    virtual bool HasMagicStars() const { return m_fixed.magicStarsOn; }
    virtual void SetHighlightForLocked(bool on) { m_fixed.highlightForLocked = on; }
    virtual bool IsHighlightForLocked() const { return m_fixed.highlightForLocked; }
    // Of the main object, zoom applied; 0 without one.
    virtual float GetWidth() const;
    // The float plus 0.5, truncated (saturating) to 16 bits.
    virtual uint16_t GetWidthInt() const;
    virtual float GetHeight() const;
    virtual uint16_t GetHeightInt() const;
    // ARGB of the shown object (locked, else hovered, else main); 0 without a main object.
    virtual uint32_t GetColor() const;
    virtual uint32_t GetDefaultColor() const;
    virtual void SetColor(uint32_t argb, bool withShadow);
    virtual bool IsWinConditionMet() const { return m_fixed.winConditionMet; }
    virtual std::string GetGroup() const { return std::string(m_group); }
    // To the main, hover and locked objects.
    virtual void SetText(const std::wstring& text);
    // The main object's text.
    virtual std::wstring GetText() const;
    virtual void PlayAnim(bool withShadow);
    virtual bool IsAnimPlaying() const;
    virtual void PauseAnim(bool pause, bool withShadow);
    // Auto-pick set, not in inventory, visible, goes to the inventory, not locked.
    virtual bool CanAutoPick() const;
    // A member-wise copy of the settings and run-time state of an item of the same kind, for
    // the item manager's CloneItem; kinds copy their own settings too. The copy takes its own
    // screen adapter (over the same room) and its own copy of the magic stars, so moving or
    // resetting one never moves the other. Nothing when it is the item itself.
    virtual void CopyFrom(const CSpyItem& other);

    // ---- Non-virtual.

    SItemFullId GetId() const { return SItemFullId(m_room, m_name); }
    const std::string& GetName() const { return m_name; }
    bool IsName(const std::string& name) const { return m_name == name; }
    std::string GetISpyGroup() const { return std::string(m_iSpyGroup); }
    // The same texts as views, valid as long as the item's manager (for the manager's group maps).
    std::string_view GroupView() const { return m_group; }
    std::string_view ISpyGroupView() const { return m_iSpyGroup; }
    std::string GetUserData() const { return m_userData; }
    void SetUserData(const std::string& data) { m_userData = data; }
    // The main object's rectangle; all 0 without one.
    aRect GetRect() const;
    // Of the shown object; 0 without a main object.
    float GetAlpha() const;
    void SetAlpha(float alpha, bool withShadow);
    void SetShadowVisible(bool visible);

    // Settings read by rooms, the ISpy search-pool builder and personages.
    bool IsISpyItem() const { return m_iSpyItem; }
    uint8_t GetDiffLevel() const { return m_diffLevel; }
    bool IsDisableCheat() const { return m_disableCheat; }
    int32_t GetQuestKind() const { return m_questKind; }
    aVector2 GetCursorHotSpot() const { return m_cursorHotSpot; }
    aSoundBase* GetSoundOnBadClickUse() const { return m_soundBadClickUse; }
    aSoundBase* GetSoundOnBadApplyItem() const { return m_soundBadApply; }
    aSoundBase* GetSoundOnPick() const { return m_soundPick; }
    bool IsShadow() const { return m_isShadow; }
    CSpyItem* GetShadowItem() const { return m_shadow; }
    CSpyObject* GetMainObject() const { return m_mainObject; }
    CSpyObject* GetHoverObject() const { return m_hoverObject; }
    CSpyObject* GetLockedObject() const { return m_lockedObject; }
    // The item's own magic stars, or null before they were first turned on.
    aParticleSystem* GetMagicStarsSystem() const { return m_magicStars.get(); }
    // For run-time items (CreateEmptyItem, CloneItem): the main object and its `Object` text.
    void SetMainObject(CSpyObject* object, const std::string& objectName);
    // For CloneItem: the copy's own name.
    void SetName(const std::string& name);

    // Checks one item payload without applying it: false when it runs past the input, its user
    // data or sound record is not ended, or a flag byte is neither 0 nor 1. Every kind writes
    // the same payload.
    static bool CheckPayload(aByteReader& in);
    // One item payload read and checked but not applied. The user data and the sound record are
    // views into the record's bytes, which must outlive it.
    struct SavedPayload {
        const uint8_t* fixed = nullptr; // the fixed fields, in their record layout
        bool animSoundStarted = false;
        std::string_view userData;
        std::span<const uint8_t> sound; // the animation sound's sound-state record
    };
    // Reads one payload whole into `saved`, consuming exactly its bytes; false, with `saved`
    // not to be applied, under the same conditions as CheckPayload.
    static bool ReadPayload(aByteReader& in, SavedPayload& saved);
    // Applies a payload ReadPayload accepted, as LoadSelf does.
    void ApplyPayload(const SavedPayload& saved);

private:
    // Whether the flag bytes of the fixed fields at `bytes` hold 0 or 1, checked a word at a
    // time: six before the flash numbers, nine between them and the restart timer.
    static bool FixedFlagsFit(const uint8_t* bytes)
    {
        constexpr size_t kRising = offsetof(FixedFields, flashRising);
        constexpr size_t kDisabled = offsetof(FixedFields, disabled);
        return a_areFlagBytes(bytes, 0x0000FFFFFFFFFFFFull)
            && a_areFlagBytes(bytes + kRising, 0xFFFFFFFFFFFFFFFFull)
            && a_areFlagBytes(bytes + kDisabled, 0x00000000FFFFFFFFull);
    }

protected:
    // The object drawn and asked for colour and alpha: locked, else hovered, else main; null
    // without a main object (such an item shows nothing, not even its locked object).
    CSpyObject* GetShownObject() const;
    // Glow, flash and stars show unless the item is locked without highlight-when-locked.
    bool IsGlowAllowed() const { return !(IsLocked() && !m_fixed.highlightForLocked); }
    // An item reference: own item manager without a room part, the rooms manager with one;
    // null, silently, when the item does not exist.
    CSpyItem* ResolveItemRef(std::string_view reference) const;
    // The text as the item manager keeps it for its items; without a manager, as one pool of the
    // process keeps it.
    std::string_view KeepText(std::string_view text) const;

private:
    // The sound of that name: of the room's group when it exists there, else of the global group
    // (a miss there is logged by the sound manager). The name is not empty.
    aSoundBase* FindSound(std::string_view name) const;
    // Whether every member of the group (those whose Group is still the name) passes; a group
    // the manager does not know counts as met.
    template <class Test> bool GroupHolds(std::string_view group, Test test) const;
    // Drops a dependence group (named) that the manager does not know, with a log line.
    void DropMissingGroup(std::string_view& group);
    // Per-frame parts of Update for a shown item with a main object.
    void UpdateAnimation(float dt);
    void UpdateAnimSound();
    void UpdateFlash(float dt);
    // The glow's alpha factor now; 0 for no glow.
    float GetGlowFactor() const;
    // The shown object drawn once more, additively, with its alpha scaled by the factor.
    void RenderGlow(CSpyObject* shown, float factor);
    // Magic stars to the main object's centre; their emitter and rate to its size.
    void PlaceMagicStars();
    void SizeMagicStars();

protected:
    // The record's fields, the item's name and what the record holds besides them.
    FixedFields m_fixed;
    std::string m_name;
    std::string m_userData;
    // Owned by the sound manager; the record holds its state.
    aSoundBase* m_soundPlayAnim = nullptr;
    bool m_animSoundStarted = false;

    CSpyObject* m_mainObject = nullptr; // owned by the object manager
    bool m_isShadow : 1 = false; // the name begins "#S_"

    // The managers, not owned.
    CSpyObjManager* m_objects = nullptr;
    CSpyItemManager* m_items = nullptr;
    CRoomsManager* m_rooms = nullptr;
    std::shared_ptr<aParticleSystem> m_magicStars;

    std::string m_room;
    CSpyObject* m_hoverObject = nullptr;
    CSpyObject* m_lockedObject = nullptr;
    // Views of texts the item manager keeps for its items (KeepText) as long as they live: an
    // item's build copies each text once, into the manager's block, and a copy of the item (of the
    // same manager) shares them.
    std::string_view m_objectName; // Object
    std::string_view m_hoverObjectName; // ObjectOnMouseHover
    std::string_view m_lockedObjectName; // ObjectOnItemLocked
    std::string_view m_usedItem; // UsedItem
    std::string_view m_winItem; // IsWinItem
    std::string_view m_group; // Group
    std::string_view m_iSpyGroup; // ISpyGroup
    std::string_view m_depAccessItem;
    std::string_view m_depAccessGroup;
    std::string_view m_depVisibleItem;
    std::string_view m_depVisibleGroup;
    std::string_view m_depInvisibleItem;
    std::string_view m_depInvisibleGroup;
    std::string_view m_initialUserData; // UserData

    // sounds, owned by the sound manager
    aSoundBase* m_soundClickUse = nullptr;
    aSoundBase* m_soundBadClickUse = nullptr;
    aSoundBase* m_soundApply = nullptr;
    aSoundBase* m_soundBadApply = nullptr;
    aSoundBase* m_soundUnlock = nullptr;
    aSoundBase* m_soundPick = nullptr;
    bool m_loopAnimSound = false;

    // animation restart interval, seconds
    float m_restartMin = 0.f;
    float m_restartMax = 0.f;
    bool m_startAnimOnUnlock = false;
    int32_t m_questKind = kQuestNone;

    // initial flags
    bool m_initVisible = false;
    bool m_initHighlightOnHover = false;
    bool m_initMagicStars = false;
    bool m_initHighlightForLocked = false;
    bool m_notVanishOnApply = false;
    bool m_autoActivateOnUnlock = false;
    bool m_autoActivateOnAnimFinish = false;
    bool m_autoLockAfterOneUse = false;
    bool m_autoPick = false;
    bool m_iSpyItem = false;
    bool m_disableCheat = false;
    uint8_t m_diffLevel = 0;
    int32_t m_initFlashMode = kFlashNone;
    aVector2 m_cursorHotSpot;

    // Held in the item: it is made for every item of a room, never shared.
    std::optional<CScrAdapter<CSpyItem>> m_adapter;
    CSpyItem* m_shadow = nullptr; // owned by the item manager
};
