// CPersonage: one playable character of a case. It holds everything that differs between
// characters: what it knows and says about each item and where each item can be used (read from
// its ".ai" scripts), its investigation task and its tasks per room, how often it entered each
// room, its inventory and the item the player points at with it. Rooms ask the current personage
// what is useful and what to say, and report clicks, uses, applications and picks to it.
#pragma once

#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/PersonageScript.h"
#include "Seekplay/SItemFullId.h"
#include "kernel/a_file.h"
#include "kernel/a_options.h"
#include "kernel/a_saveload.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CPersonagesManager;

class CPersonage : public SaveLoadEntity {
public:
    // What the personage knows about one item. Each text exists as the script's value and as the
    // current value that scripts change at run time; Reset copies the first to the second. The
    // script's values are views into the script texts the personage keeps.
    struct CItemInfo {
        // Provided, so that a table making a record in place does not clear its bytes first.
        CItemInfo() { }

        uint32_t useCount = 0;    // click-uses on itself and applications of other items to it
        uint32_t actionCount = 0; // examinations, bad uses, uses and applications

        std::string about;
        std::string_view scriptAbout;
        std::string clickUse;
        std::string_view scriptClickUse;
        std::vector<SItemFullId> useTo, scriptUseTo;
        std::string successApply;
        std::string_view scriptSuccessApply;
        std::string badUse;
        std::string_view scriptBadUse;

        std::vector<CStateScript> stateSteps; // kept, never run
        std::vector<CItemScript> useSteps;
        std::vector<CItemScript> pickSteps;
        SItemFullId cursorBigItem;
        bool hideCursorInRoom = false;
        int32_t scoreOnPick = 0;
        int32_t scoreOnApply = 0;

        void SaveSelf(aByteWriter& out) const;
        void LoadSelf(aByteReader& in);
    };

    // The personage in one room.
    struct CRoomInfo {
        std::string scriptFirstEnter, scriptEnterToRoom, scriptRoomTask;
        FindItemsGroups taskTemplate; // as read from the scripts; not saved
        uint32_t iSpyCount = 0;
        uint32_t iSpyDiffLevel = 2; // 0 to 5
        bool shuffleTasks = false;
        bool taskRender = true;
        int32_t visitCount = 0;
        std::string firstEnter, enterToRoom, roomTask;
        FindItemsGroups iSpyTask; // the search groups drawn for the room
        FindItemsGroups roomTaskGroups; // the resolved template, then the search groups

        void SaveSelf(aByteWriter& out) const;
        void LoadSelf(aByteReader& in);
    };

    struct CInvestigationInfo {
        std::string invTask; // title text key; read again from the scripts, not saved
        FindItemsGroups task;
    };

    // Walked in identity order, the order of the saved records.
    using ItemInfoMap = SItemFullIdMap<CItemInfo>;
    using RoomInfoMap = std::map<std::string, CRoomInfo>;
    using TextMap = std::map<std::string, std::string>;

    explicit CPersonage(const std::string& name);
    ~CPersonage() override;
    CPersonage(const CPersonage&) = delete;
    CPersonage& operator=(const CPersonage&) = delete;

    // Every existing personage, in construction order; scripts addressed to "ALL" or to another
    // personage by name reach them through it.
    static const std::vector<CPersonage*>& Registry();

    const std::string& GetName() const { return m_name; }
    CPersonagesManager* GetOwner() const { return m_owner; }
    void SetOwner(CPersonagesManager* owner) { m_owner = owner; }

    // Reads folder + name + ".ai" into the records of the room. False, reading nothing, when the
    // personage has no name (silently), a name that is not one path component (logged) or the file
    // does not exist.
    bool LoadRoomAiData(const std::string& folder, const std::string& room);

    // Tasks reset (with regenerate, every room task built again and its search groups drawn),
    // counts cleared, current texts back to the scripts', the inventory emptied.
    void Reset(bool regenerate);

    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // Refuses a damaged payload whole with one log line, keeping the personage as it was.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveChildren(SaveLoadSystem& system) override;
    void LoadChildren(SaveLoadSystem& system) override;

    // ---- room entry and room texts
    // The room becomes the current one and counts a visit; an empty name is logged and ignored.
    void EnterToRoom(const std::string& room);
    // The personage stands in no room, so that its next synchronisation enters the room again.
    void ClearCurrentRoom() { m_focused.room.clear(); }
    const std::string& GetCurrentRoom() const { return m_focused.room; }
    // FirstEnter on the first visit when it has one, else EnterToRoom.
    std::string GetEnterRoomPhrase() const;
    std::string GetRoomTask();
    int32_t GetRoomVisitCount(const std::string& room) const;
    bool IsISpyTaskRender(const std::string& room) const;
    void ChangeRoomInfo(const std::string& room, const std::string& type, const std::string& value);
    // The room's record, or null with a log line.
    const CRoomInfo* GetRoomInfoConst(const std::string& room) const;

    // ---- focused item and item queries
    // The focused item's name; true when the personage has a record of it in the current room.
    bool SetFocusedItem(const std::string& item);
    const SItemFullId& GetFocusedItem() const { return m_focused; }
    bool IsItemUseful(const SItemFullId& id) const;
    bool IsUseToOneself(const SItemFullId& id) const;
    bool IsUseToNone(const SItemFullId& id) const;
    // The first record in identity order with that item name may be used on the target.
    bool CanUseItemTo(const std::string& item, const SItemFullId& target) const;
    uint32_t GetItemUseCount(const SItemFullId& id) const;
    uint32_t GetItemActionCount(const SItemFullId& id) const;
    std::string GetClickUsePhrase(const SItemFullId& id) const;
    std::string GetSuccessApplyPhrase(const std::string& idText) const;
    std::string GetBadUsePhrase(const SItemFullId& id) const;
    SItemFullId GetCursorBigItem(const SItemFullId& id) const;
    bool IsHideCursorInRoom(const SItemFullId& id) const;
    int32_t GetAddScoreOnPick(const SItemFullId& id) const;
    int32_t GetAddScoreOnApplyItem(const SItemFullId& id) const;
    // The thought on examining the item, which counts as a click and an action.
    std::string GetThinkAboutItem(const SItemFullId& id);
    std::string GetSayAtBadClickUseItem(const SItemFullId& id);
    std::string GetThinkAboutFocusedItem();
    std::string GetClickUseForFocusedItem() const;

    // ---- task progress; each walk stops at the first group the entry completes
    void SetItemPicked(const SItemFullId& id);
    void SetItemClicked(const SItemFullId& id);
    void SetItemUsed(const SItemFullId& id);
    void SetItemApplied(const SItemFullId& id);
    bool IsISpyTaskDone(const std::string& room) const;
    bool IsRoomTaskDone(const std::string& room) const;
    void ShowInvTask(const std::string& group, bool show, bool moveToEnd);
    void ShowRoomTask(
        const std::string& room, const std::string& group, bool show, bool moveToEnd);
    bool CompleteInvTask(const std::string& group);
    // Builds the room task from the template and draws its search groups.
    void GenItemsListToFind(const std::string& room, CRoomInfo& info);
    // Draws search groups from the room's pool into its search and room tasks.
    void GenISpyTaskInRoom(const std::string& room, int32_t count, bool allowRefill);

    // ---- item use, reported by the rooms with the focused item set
    void OnClickAtFocusedItem(const SItemFullId& id);
    void OnApplyItemToFocusedItem(const std::string& appliedItem);
    void OnPickFocusedItem();
    void ApplyItemScripts(const std::vector<CItemScript>& steps);
    void ApplyScriptStep(const SItemFullId& id, const std::string& type, const std::string& value);
    void ChangeItemInfo(const SItemFullId& id, const std::string& type, const std::string& value);

    // ---- records
    // The record, or null; its address holds until the personage gains a record.
    const CItemInfo* GetItemInfo(const SItemFullId& id) const;
    const ItemInfoMap& GetItemInfos() const { return m_items; }
    const CRoomInfo* GetRoomInfo(const std::string& room) const;
    const RoomInfoMap& GetRoomInfos() const { return m_rooms; }
    const CInvestigationInfo& GetInvestigationInfo() const { return m_investigation; }
    const TextMap& GetTextMap() const { return m_texts; }
    CInventory& GetInventory() { return m_inventory; }
    const CInventory& GetInventory() const { return m_inventory; }

private:
    // The section's records filled from one file; `file` names it in log lines.
    void ReadInvestigationSection(
        const aOptionsFile::Views::Section& section, const std::string& file);
    void ReadRoomSection(const aOptionsFile::Views::Section& section, const std::string& room,
        const std::string& file);
    // `tokens`: a buffer for the lists' tokens, kept across the sections of a file.
    // `text`: the file's own text, kept, so that values read from it are kept as views.
    void ReadItemSection(const aOptionsFile::Views::Section& section, ItemInfoMap::KeptName room,
        const std::string& file, std::string_view text, std::vector<std::string_view>& tokens);
    // The value as a view that lives as long as the personage.
    std::string_view KeepScriptText(std::string_view value, std::string_view text);

    CItemInfo* FindItemInfo(const SItemFullId& id);
    const CItemInfo* FindFirstItemInfoNamed(const std::string& item) const;
    CRoomInfo* FindRoomInfo(const std::string& room);

    CPersonagesManager* m_owner = nullptr;
    std::string m_name;
    SItemFullId m_focused; // item: pointed at or used; room: the current room
    TextMap m_texts;
    TextMap m_initialTexts;
    ItemInfoMap m_items;
    CInventory m_inventory;
    CInvestigationInfo m_investigation;
    RoomInfoMap m_rooms;
    // Every script file read, whole: the item records' script texts point into them.
    std::vector<aFile> m_scriptFiles;
    // Script texts from included files, whose text is not kept. A deque: adding one moves none.
    std::deque<std::string> m_includedTexts;
    // The parse of the last script file, kept so that the next file reuses its room.
    aOptionsFile::Views m_scriptParse;
};
