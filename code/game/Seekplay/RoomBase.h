// CRoomBase: the base class of every screen the player can stand in (hidden-object locations,
// close-ups, puzzle screens, the evidence box, the global map, the cards board). A room owns its
// scene items (through its item manager), its flags (CRoomPropertys) and, with the room
// framework, its ambience and scripted events; it is made by class key through the room registry,
// driven every frame by the investigation and saved as one record of the game save, named
// "<class key> : <room name>".
//
// States: 0 constructed, 1 initialised (Init) or unloaded, 2 created (Create), 3 items made
// (AfterLoadInit), 4 reset or left, 5 a door was clicked, 6 a close-up was clicked, 7 an inventory
// item flies out, 8 a picked item waits for its dialog, 9 entered and playing. 5 to 9 are active.
//
// The virtual interface is declared in its final slot order; room classes append their own
// operations after the last slot. Operations whose behaviour arrives with the room framework's
// loading, input, hints, drawing and hand-over answer the neutral value for now.
#pragma once

#include "Seekplay/RoomPropertys.h"
#include "Seekplay/SpyItemManager.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_options.h"
#include "kernel/a_saveload.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDialogsManager;
class CFindItemsGroup;
class CInvCards;
class CInvDockets;
class CPersonagesManager;
class CResManager;
class CRoomsManager;
class CSpyItem;

class CRoomBase : public SaveLoadEntity {
public:
    A_OBJ_CLASS_KEY("RoomBase")

    // Room states.
    enum State : int32_t {
        kConstructed = 0,
        kInitialised = 1,
        kCreated = 2,
        kLoaded = 3,
        kReset = 4,
        kDoorClicked = 5,
        kZoomClicked = 6,
        kItemFlying = 7,
        kItemPicked = 8,
        kPlaying = 9,
    };

    // State 0, position (0, 0), scale (1, 1), alpha 1, the room rect all 0.
    CRoomBase();
    ~CRoomBase() override;
    CRoomBase(const CRoomBase&) = delete;
    CRoomBase& operator=(const CRoomBase&) = delete;

    // ---- The virtual interface, in slot order.

    // The room's own record; it begins with the six bytes of the properties.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The item manager's record (with its object manager's before it).
    void SaveChildren(SaveLoadSystem& system) override;
    void LoadChildren(SaveLoadSystem& system) override;
    virtual std::string GetClassName() const { return GetClassStaticName(); }
    // Only in state 0: stores the three (not owned), takes the resource manager, state 1.
    virtual void Init(CRoomsManager* rooms, CPersonagesManager* personages, CDialogsManager* dialogs);
    // In state 2: builds the room's items from its files; state 3. Both rooms may be null.
    virtual void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards);
    // Not in state 0: stores the names and folders (virtual paths ending with '/') and the paths
    // of the room's object and layout files; state 2.
    virtual void Create(const std::string& roomName, const std::string& investigationName,
        const std::string& dataFolder, const std::string& investigationRoomFolder,
        const std::string& languageFolder, const aOptionsFile& roomIni);
    // Not in states 0 and 1: deletes every item and drops the cursor item; state 1.
    virtual void Unload();
    // Not in states 0 to 2: every item reset and unlocked if it can be, position (0, 0), scale
    // (1, 1) stored directly, alpha 1, puzzle complete off, back allowed on; state 4.
    virtual void Reset();
    // In state 4 or an active state: stores the entry item, notifies every item; state 9.
    virtual void Enter(CSpyItem* entryItem);
    // In an active state: the items' sounds are suspended; state 4.
    virtual void Leave();
    // Seconds since the last frame; answers the room state after the frame.
    virtual int32_t Update(float dt, bool paused);
    virtual CSpyItem* GetLeaveItem() { return nullptr; }
    virtual void Render();
    virtual void RenderCursorItem() {}
    virtual std::string GetName() const { return m_name; }
    virtual int32_t GetState() const { return m_state; }
    virtual CRoomPropertys& GetPropertys() { return m_propertys; }
    // Moves every item not in the inventory with the room; the room rect becomes the rectangle,
    // or without one (truncated position, GetWidth, GetHeight).
    virtual void SetPosition(const aVector2& position, const aRect* rect);
    virtual aVector2 GetPosition() const { return m_position; }
    // Valid for the room's life: screen adapters read the room's placement through it.
    virtual const aVector2& GetPositionRef() const { return m_position; }
    // trunc(scale × room size + 0.5), saturating to 16 bits.
    virtual uint16_t GetWidth() const;
    virtual uint16_t GetHeight() const;
    // Each axis at least 0.01; with keepCentre the room's centre stays. The change of scale is
    // added to every item's zoom and item positions are rescaled about the room's position.
    virtual void SetScale(const aVector2& scale, bool keepCentre);
    virtual aVector2 GetScale() const { return m_scale; }
    virtual const aVector2& GetScaleRef() const { return m_scale; }
    // The alpha every item is drawn with; no range check.
    virtual void SetAlpha(float alpha) { m_alpha = alpha; }
    virtual CSpyItem* GetItemAtPoint(int32_t x, int32_t y);
    // The topmost visible item hit at the mouse, never the cursor item; null unless the room is
    // playing (state 9) and the mouse is inside the room rect.
    virtual CSpyItem* GetItemUnderCursor();
    virtual CSpyItemManager& GetItemManager() { return m_items; }
    virtual CSpyItem* GetItem(const std::string& name) { return m_items.GetItem(name); }
    virtual const CSpyItem* GetItemConst(const std::string& name) const
    {
        return m_items.GetItemConst(name);
    }
    virtual void SetItemOnCursor(CSpyItem* item, CSpyItem* bigItem,
        std::shared_ptr<std::pair<float, float>> offset);
    virtual CSpyItem* GetItemOnCursor() const { return m_cursorItem; }
    virtual std::string GetDoorTarget() { return std::string(); }
    virtual std::string GetZoomTarget() { return std::string(); }
    virtual CSpyItem* GetPickedItem() const { return m_state == kItemPicked ? m_pickedItem : nullptr; }
    virtual void PutPickedItemToInventory() {}
    virtual void UpdatePersonageInfo() {}
    virtual void Skip() {}
    virtual void ShowHint() {}
    virtual bool IsHintAvailable() const { return false; }
    virtual bool CheckItemsFoundInOrigPlace(const std::string& group) { (void)group; return false; }
    virtual bool IsActive() const { return m_state >= kDoorClicked && m_state <= kPlaying; }
    virtual void UpdateMouseWithItem(float dt) { (void)dt; }
    virtual bool ApplyItemOnCursor() { return false; }
    virtual void UpdateMouse(float dt) { (void)dt; }
    virtual bool ClickAtFocusedItem() { return false; }
    virtual bool PickItem(CSpyItem* item, bool fly) { (void)item; (void)fly; return false; }
    virtual bool TakeItemToCursor(CSpyItem* item) { (void)item; return false; }
    virtual void ShowHintForItem(const std::string& itemName) { (void)itemName; }
    virtual void StopHintForItem(CSpyItem* item) { (void)item; }
    virtual void UpdateHintTargets() {}
    virtual void CollectHintTargets(const std::vector<CFindItemsGroup>& groups, bool quest,
        bool use, bool click)
    {
        (void)groups; (void)quest; (void)use; (void)click;
    }
    virtual void MoveItemOnCursor(float dt) { (void)dt; }
    virtual void ShowMessage(const std::string& textKey) { (void)textKey; }
    virtual bool PickAutoPickItem() { return false; }
    // The item manager draws every item in draw order, each alpha times the room's.
    virtual void RenderItems();
    virtual void StopSounds() {}
    virtual void ShowBadUseMark(int x, int y) { (void)x; (void)y; }
    virtual void FlushFlyingItems() {}

    // ---- Non-virtual.

    aRect GetRoomRect() const { return m_roomRect; }
    aVector2 GetRoomSize() const { return m_roomSize; }
    float GetAlpha() const { return m_alpha; }
    const std::string& GetDataFolder() const { return m_dataFolder; }
    const std::string& GetInvRoomFolder() const { return m_invRoomFolder; }
    const std::string& GetObjectsFile() const { return m_objectsFile; }
    const std::string& GetLayoutsFile() const { return m_layoutsFile; }
    CRoomsManager* GetRoomsManager() const { return m_roomsManager; }
    CDialogsManager* GetDialogsManager() const { return m_dialogs; }

protected:
    std::string m_name;
    std::string m_investigationName;
    aOptionsFile m_roomIni;
    std::string m_dataFolder;     // "gamedata:_Locations/<kind>/<room>/"
    std::string m_invRoomFolder;  // the investigation's folder for the room
    std::string m_textFolder;     // where objects.ini and layouts.list lie
    std::string m_objectsFile;
    std::string m_layoutsFile;
    CResManager* m_resources = nullptr;
    CRoomsManager* m_roomsManager = nullptr;
    CPersonagesManager* m_personages = nullptr;
    CDialogsManager* m_dialogs = nullptr;
    aVector2 m_roomSize; // unscaled pixels
    CInvDockets* m_evidenceBox = nullptr;
    CInvCards* m_cards = nullptr;
    CSpyItem* m_pickedItem = nullptr;
    int32_t m_state = kConstructed;
    CRoomPropertys m_propertys;
    CSpyItemManager m_items;
    aVector2 m_position;
    aVector2 m_scale{1.f, 1.f};
    float m_alpha = 1.f;
    aRect m_roomRect;
    CSpyItem* m_cursorItem = nullptr;
    CSpyItem* m_bigCursorItem = nullptr;
    std::shared_ptr<std::pair<float, float>> m_cursorOffset;
    CSpyItem* m_entryItem = nullptr;
};
