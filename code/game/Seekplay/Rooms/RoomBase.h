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
// operations after the last slot.
//
// A room class: `SPY_ROOM_CLASS("Key")` in its body, `A_OBJ_REGISTER(CRoomBase, CClass)` in its
// unit; its slots start with `if (!MayAct(Slot::...)) return;`; its record loads through
// LoadRoomRecord; it reads input through Input() and drops the item pointers it holds in
// ReleaseItemRefs.
#pragma once

#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomPropertys.h"
#include "Seekplay/SpyEventsManager.h"
#include "Seekplay/SpyItemManager.h"
#include "Seekplay/SpyNames.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_options.h"
#include "kernel/a_saveload.h"
#include "kernel/a_types.h"
#include "sound/a_ambient.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class aImage;
class CInputSource;
class aSoundBase;
class CDialogsManager;
class CFindItemsGroup;
class CInvCards;
class CInvDockets;
class CPersonage;
class CPersonagesManager;
class CResManager;
class CRoomsManager;
class CSpyItem;
struct SRoomRecord;

// In the body of a room class: its factory key, and GetClassName answering it.
#define SPY_ROOM_CLASS(key)                                                                      \
    A_OBJ_CLASS_KEY(key)                                                                         \
    std::string GetClassName() const override { return GetClassStaticName(); }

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

    // The folders and files of the room, built by Create (virtual paths; folders end with '/').
    struct Paths {
        std::string dataFolder;       // "gamedata:_Locations/<kind>/<room>/"
        std::string invRoomFolder;    // the case's folder for the room: room_ext.ini, _events.ini
        std::string textFolder;       // the language folder, or the data folder's "Locale/"
        std::string objectsFile;      // text folder
        std::string layoutsFile;      // text folder
        std::string roomTexts;        // text folder
        std::string itemTexts;        // text folder
        std::string imageList;        // data folder "Images/"
        std::string localImageList;   // text folder "Images/"
        std::string extImageList;     // data folder "ImagesExt/"
        std::string localExtImageList; // text folder "ImagesExt/"
        std::string particleList;     // data folder "Particles/"
        std::string animationFile;    // data folder
        std::string advAnimList;      // data folder "AdvAnims/"
        std::string soundList;        // data folder "Sounds/"
        std::string ambientFile;      // data folder "Sounds/"
    };

    // The [Hints] settings of room_ext.ini: which items the Hints button may point at.
    struct HintSettings {
        bool roomTaskQuestItems = true;
        bool roomTaskClickItems = true;
        bool roomTaskUseItems = true;
        bool invTaskQuestItems = true;
        bool invTaskClickItems = true;
        bool invTaskUseItems = true;
        bool questItems = true;
        bool clickUseItems = true;
        bool lockedItems = true;
        bool magicStarsDoors = true;
        // Entries "[personage:]item" as written.
        std::vector<std::string> oneClickItems;
        std::vector<std::string> excludeItems;
    };

    // The room's sounds; each may be null.
    struct Sounds {
        aSoundBase* entry = nullptr;            // [Room] SoundOnEntry
        aSoundBase* back = nullptr;             // [Room] SoundOnBack
        aSoundBase* badClick = nullptr;         // "object_click_bad", or [Room] SoundOnBadClick
        aSoundBase* goodClick = nullptr;        // "object_click_good"
        aSoundBase* pickQuestItem = nullptr;    // "pick_quest_item"
        aSoundBase* pickItemOnCursor = nullptr; // "pick_item_on_cursor"
        aSoundBase* foundClue = nullptr;        // "found_clue"
        aSoundBase* foundInvCard = nullptr;     // "found_inv_card"
        aSoundBase* messageAppear = nullptr;    // "message_appear"
    };

    // Where a failed use of the cursor item showed the bad-use image, and for how long still.
    struct BadUseMark {
        float x = 0.f; // top-left corner of the image
        float y = 0.f;
        float time = 1.f; // seconds left
    };

    // A picked item on its way out of the scene.
    struct FlyingItem {
        CSpyItem* item = nullptr;
        float progress = 0.f;
    };

    // State 0, position (0, 0), scale (1, 1), the room rect all 0, both cursor flags on.
    CRoomBase();
    ~CRoomBase() override;
    CRoomBase(const CRoomBase&) = delete;
    CRoomBase& operator=(const CRoomBase&) = delete;

    // ---- The virtual interface, in slot order.

    // The room's own record (the six property bytes first): LoadRoomRecord with no part of a
    // class's own.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The item manager's record (with its object manager's before it), then the events manager's.
    void SaveChildren(SaveLoadSystem& system) override;
    void LoadChildren(SaveLoadSystem& system) override;
    virtual std::string GetClassName() const { return GetClassStaticName(); }
    // Only in state 0: stores the three (not owned), takes the resource manager, state 1.
    virtual void Init(CRoomsManager* rooms, CPersonagesManager* personages, CDialogsManager* dialogs);
    // In state 2 and once every queued load has finished: items, door items, default sounds,
    // ambience, events and the settings of room.ini and room_ext.ini; state 3. Both rooms may be
    // null.
    virtual void AfterLoadInit(CInvDockets* evidenceBox, CInvCards* cards);
    // Not in state 0: unloads, stores the names, folders and room.ini, reads room_ext.ini, builds
    // the paths, queues the resource lists and loads the texts under the room's group; state 2.
    virtual void Create(const std::string& roomName, const std::string& investigationName,
        const std::string& dataFolder, const std::string& investigationRoomFolder,
        const std::string& languageFolder, const aOptionsFile& roomIni);
    // Not in states 0 and 1: the item side as new (items, objects, door items, every item
    // pointer), the room's resources and texts released; state 1.
    virtual void Unload();
    // Not in states 0 to 2: back to how a new game finds the room; state 4.
    virtual void Reset();
    // Once a saved game's every record is applied, the room's items' included (they are read
    // after or before the room's own record, as their names sort): what a room does to its items
    // on a continue is done here.
    virtual void AfterSaveApplied() {}
    // In state 4 or an active state: ambience, personage, entry phrase, inventory strip, entry
    // sound, the items' entry notification; state 9.
    virtual void Enter(CSpyItem* entryItem);
    // In an active state: sounds, hints and fly-outs stop, an inventory cursor item goes back;
    // state 4.
    virtual void Leave();
    // Seconds since the last frame; answers the room state after the frame.
    virtual int32_t Update(float dt, bool paused);
    virtual CSpyItem* GetLeaveItem() { return nullptr; }
    virtual void Render();
    // While active with an item on the cursor: the big cursor item inside the room rect, else the
    // cursor item's icon.
    virtual void RenderCursorItem();
    // Whether RenderCursorItem now draws the big cursor item: a picture of the scene (a light
    // held over the dark), which the interface and its dialogs cover like the rest of the room.
    bool DrawsBigCursorItem() const;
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
    // Stores the three (each may be null), then places the cursor item at once.
    virtual void SetItemOnCursor(CSpyItem* item, CSpyItem* bigItem,
        std::shared_ptr<std::pair<float, float>> offset);
    virtual CSpyItem* GetItemOnCursor() const { return m_cursorItem; }
    // In state 5 (6): leaves the room and answers the room the door (close-up) leads to; in any
    // other state "" and nothing changes.
    virtual std::string GetDoorTarget();
    virtual std::string GetZoomTarget();
    virtual CSpyItem* GetPickedItem() const { return m_state == kItemPicked ? m_pickedItem : nullptr; }
    virtual void PutPickedItemToInventory();
    // The room takes the current personage, which enters it unless it stands in it already.
    virtual void UpdatePersonageInfo();
    virtual void Skip();
    virtual void ShowHint();
    // No hint runs and a hint list holds a name.
    virtual bool IsHintAvailable() const;
    virtual bool CheckItemsFoundInOrigPlace(const std::string& group);
    virtual bool IsActive() const { return m_state >= kDoorClicked && m_state <= kPlaying; }
    virtual void UpdateMouseWithItem(float dt);
    virtual bool ApplyItemOnCursor();
    virtual void UpdateMouse(float dt);
    virtual bool ClickAtFocusedItem();
    virtual bool PickItem(CSpyItem* item, bool fly);
    virtual bool TakeItemToCursor(CSpyItem* item);
    virtual void ShowHintForItem(const std::string& itemName);
    // The item's flash goes off and its hint stops running.
    virtual void StopHintForItem(CSpyItem* item);
    virtual void UpdateHintTargets();
    virtual void CollectHintTargets(const std::vector<CFindItemsGroup>& groups, bool quest,
        bool use, bool click);
    // Places the big cursor item (inside the room rect) or the cursor item at the mouse.
    virtual void MoveItemOnCursor(float dt);
    // The dialog set shows the text of the key in the room's section, closing by itself; nothing
    // for an empty key.
    virtual void ShowMessage(const std::string& textKey);
    virtual bool PickAutoPickItem();
    // The item manager draws every item in draw order, each alpha times the room's.
    virtual void RenderItems();
    // The ambience stops, and the entry sound when it plays.
    virtual void StopSounds();
    virtual void ShowBadUseMark(int x, int y);
    virtual void FlushFlyingItems();

    // ---- Non-virtual.

    // Item references as ItemRefs.h writes and reads them, for room classes.
    static void SaveItemRef(aByteWriter& out, const CSpyItem* item) { ::SaveItemRef(out, item); }
    static void SaveItemList(aByteWriter& out, const std::vector<CSpyItem*>& items)
    {
        ::SaveItemList(out, items);
    }
    // Resolves a reference through the rooms manager (null when either name is empty or the item
    // is missing). A reference without its zero bytes fails the reader.
    void LoadItemRef(aByteReader& in, CSpyItem*& item) const
    {
        cLoadContext(m_roomsManager).LoadItemRef(in, item);
    }
    // A u32 count and each string with its zero byte, in ascending byte order.
    static void SaveStringSet(aByteWriter& out, const std::set<std::string>& strings);
    // Empties the set first; a block that runs past the input fails the reader.
    static void LoadStringSet(aByteReader& in, std::set<std::string>& strings);
    // The sound of the room's group, else of the global group, else null; nothing is loaded.
    aSoundBase* GetSound(const std::string& name) const;
    // Null when the ini's current section lacks the key; else the sound it names, from the room's
    // group when there, else from the global group.
    aSoundBase* GetSoundFromIni(const aOptionsFile& ini, const std::string& key) const;

    aRect GetRoomRect() const { return m_roomRect; }
    aVector2 GetRoomSize() const { return m_roomSize; }
    float GetAlpha() const { return m_alpha; }
    const Paths& GetPaths() const { return m_paths; }
    const std::string& GetDataFolder() const { return m_paths.dataFolder; }
    const std::string& GetInvRoomFolder() const { return m_paths.invRoomFolder; }
    const std::string& GetObjectsFile() const { return m_paths.objectsFile; }
    const std::string& GetLayoutsFile() const { return m_paths.layoutsFile; }
    const std::string& GetInvestigationName() const { return m_investigationName; }
    CRoomsManager* GetRoomsManager() const { return m_roomsManager; }
    CPersonagesManager* GetPersonagesManager() const { return m_personages; }
    CDialogsManager* GetDialogsManager() const { return m_dialogs; }
    CSpyEventsManager& GetEventsManager() { return m_events; }
    bool IsEveryFullReset() const { return m_everyFullReset; }
    const std::vector<std::string>& GetShuffleGroups() const { return m_shuffleGroups; }
    const std::map<std::string, std::vector<std::string>>& GetAutoPickItems() const
    {
        return m_autoPickItems;
    }
    const HintSettings& GetHintSettings() const { return m_hints; }
    CSpyItem* GetBackground() const { return m_background; }
    const std::vector<CSpyItem*>& GetDoorItems() const { return m_doorItems; }
    const Sounds& GetSounds() const { return m_sounds; }
    aAmbientSoundSystem& GetAmbience() { return m_ambience; }
    CPersonage* GetPersonage() const { return m_personage; }
    // The personages manager releases its personages; the room outlives them.
    void ForgetPersonage() { m_personage = nullptr; }
    CSpyItem* GetBigCursorItem() const { return m_bigCursorItem; }
    const std::shared_ptr<std::pair<float, float>>& GetCursorOffset() const { return m_cursorOffset; }
    CSpyItem* GetEntryItem() const { return m_entryItem; }
    CSpyItem* GetFocusedItem() const { return m_focusedItem; }
    const std::string& GetTargetRoom() const { return m_targetRoom; }
    const std::map<CSpyItem*, float>& GetRunningHints() const { return m_runningHints; }
    const std::set<std::string>& GetHintHistory() const { return m_hintHistory; }
    const std::vector<FlyingItem>& GetFlyingItems() const { return m_flyingItems; }
    const std::array<std::vector<std::string>, 3>& GetHintLists() const { return m_hintLists; }
    const std::deque<BadUseMark>& GetBadUseMarks() const { return m_badUseMarks; }
    int32_t GetSkipCount() const { return m_skipCount; }
    bool IsCursorVisibleInRoom() const { return m_cursorVisibleInRoom; }
    bool IsCursorVisibleOutside() const { return m_cursorVisibleOutside; }

protected:
    // A room class's own part of its record, after the base part: `read` reads it into values of
    // the class's own and answers whether it read whole (it may fail the reader); `apply` takes
    // those values into the room. Either may be empty.
    struct OwnRecord {
        std::function<bool(aByteReader&, const cLoadContext&)> read;
        std::function<void()> apply;
    };
    // The whole record: the base part read into a value, then the own part by own.read. Only when
    // both read whole is the base part applied, then own.apply called (it may rely on the
    // loaded state). Otherwise one line "<owner>::LoadSelf(). Room '<name>', damaged record", the
    // reader failed and the room as it was.
    void LoadRoomRecord(SaveLoadSystem& system, aByteReader& in, const char* owner,
        const OwnRecord& own = {});

    // The slots a room class guards, by the states they act in.
    enum class Slot {
        AfterLoadInit, // created (2)
        Reset,         // items made (3) or later
        Enter,         // reset or left (4), or active
        Leave,         // active
        Play,          // entered and playing (9)
    };
    bool MayAct(Slot slot) const;

    // The room's item, or null without a log line (GetItem logs the missing name).
    CSpyItem* FindItem(const std::string& name) const;

    // This frame's input: the rooms manager's source; the application's input server until the
    // game hands one in.
    CInputSource& Input() const;
    // The mouse in back-buffer pixels; false when there is no mouse to follow.
    bool MousePos(int32_t& x, int32_t& y) const;
    // The left button went down this frame; the key went down this frame; it is down or held.
    bool LeftPressed() const;
    bool KeyPressed(int key) const;
    bool KeyDown(int key) const;

    // The puzzle runs: puzzle flag on, complete off, and while the room is active the panel's
    // Solve button shows.
    void StartPuzzle();
    // The puzzle is over: flag off, complete on; the win item is shown when named and present
    // ("" for a room that shows its own, e.g. by a fade); a skipped puzzle counts towards
    // m_skipCount. The panel as ShowPuzzlePanel leaves it.
    void CompletePuzzle(const std::string& winItem = SpyNames::kWinPuzzle, bool skipped = false);
    // While the room is active: Solve shows as the puzzle runs; once complete, Back hides and
    // Continue shows.
    void ShowPuzzlePanel() const;

    // Appended slot: Unload calls it before the items go; a room class drops every item pointer
    // it holds of its own (kit pieces included).
    virtual void ReleaseItemRefs() { }

    std::string m_name;
    aOptionsFile m_roomIni;
    aOptionsFile m_roomExtIni; // empty when the case has no room_ext.ini for the room
    Paths m_paths;
    CResManager* m_resources = nullptr;
    CRoomsManager* m_roomsManager = nullptr;
    CPersonagesManager* m_personages = nullptr;
    CDialogsManager* m_dialogs = nullptr;
    bool m_everyFullReset = false; // read by the personages manager
    std::vector<std::string> m_shuffleGroups;
    std::map<std::string, std::vector<std::string>> m_autoPickItems; // personage → items
    HintSettings m_hints;
    CSpyItem* m_background = nullptr;
    aVector2 m_roomSize; // unscaled pixels
    aImage* m_badUseImage = nullptr;
    std::string m_investigationName; // "" for the global rooms
    CInvDockets* m_evidenceBox = nullptr;
    CInvCards* m_cards = nullptr;
    CSpyItem* m_pickedItem = nullptr;  // meaningful in states 7 and 8
    CSpyItem* m_focusedItem = nullptr; // under the mouse
    std::string m_targetRoom;          // of the door or close-up clicked last
    std::vector<CSpyItem*> m_doorItems; // "Door" and "ZoomRoom" items, in creation order
    aAmbientSoundSystem m_ambience;
    Sounds m_sounds;
    CPersonage* m_personage = nullptr;
    std::array<std::vector<std::string>, 3> m_hintLists;
    std::deque<BadUseMark> m_badUseMarks;
    int32_t m_state = kConstructed;
    CRoomPropertys m_propertys;
    CSpyItemManager m_items;
    aVector2 m_position;
    aVector2 m_scale{1.f, 1.f};
    float m_alpha = 1.f;
    aRect m_roomRect;
    bool m_cursorVisibleInRoom = true;
    bool m_cursorVisibleOutside = true;
    CSpyItem* m_cursorItem = nullptr;
    CSpyItem* m_bigCursorItem = nullptr;
    std::shared_ptr<std::pair<float, float>> m_cursorOffset;
    CSpyItem* m_entryItem = nullptr;
    std::map<CSpyItem*, float> m_runningHints; // seconds since each hint started
    std::set<std::string> m_hintHistory;
    std::vector<FlyingItem> m_flyingItems;
    int32_t m_skipCount = 0; // while not 0 the room awards no score
    CSpyEventsManager m_events;

private:
    // What Create queued or loaded under the room's group, so that Unload releases exactly that
    // without asking the file layer again; Unload clears it.
    struct Queued {
        bool imageLists[4] = {}; // the image list, then the local, ext and local ext ones
        bool animations = false;
        bool advAnims = false;
        bool particles = false;
        bool sounds = false;
        bool texts[3] = {}; // the common texts, then the room's and the items'
    };
    Queued m_queued;
    // The missing bad-use image was reported: the mark shows on every failed use, the line is
    // wanted once.
    bool m_badUseImageReported = false;

    // Takes a whole base part into the room (LoadRoomRecord's apply half).
    void ApplyRoomRecord(SRoomRecord&& record);

    // The parts of a frame (RoomBaseFrame.cpp calls them in their order).
    // Bad-use marks age by 2 x dt and the expired ones go; each is drawn at its corner.
    void UpdateBadUseMarks(float dt);
    void RenderBadUseMarks();
    // The fly-outs progress; ended ones hand their item on.
    void UpdateFlyingItems(float dt);
    // Flying items are hidden before the items are drawn and drawn on top after them.
    void HideFlyingItems();
    void RenderFlyingItems();
    // Running hints age; the ones that reached their time stop.
    void UpdateHints(float dt);
    void RenderHintRings();
    // One pass of Skip over the items; true when a click-use or an apply succeeded.
    bool SkipPass(CPersonage& personage, std::set<const CSpyItem*>& clickUsed);
};
