// CPersonagesManager: the personages of the running case and the state they share: which
// personages exist, which ones the player can switch between (the active ones), which one is
// played, and per room the pool of hidden-item groups from which every personage's search tasks are
// drawn, so that no group is handed out twice until the pool runs dry. The play controller keeps
// one for the whole game; a case fills it when it links, resets it at every start and empties it
// when it unloads. The pools outlive the case's personages, so they carry over to the next case.
//
// Record "<PersonagesManager>" (little-endian, strings ended by a zero byte); the personages'
// records are its children, in creation order:
//   current personage's name ("" for none)
//   u32 active count, then each active personage's name
//   u32 pool count; per pool in room-name order: room name, u32 level count, per level in
//   ascending order: u32 level, then its groups as a group sequence
#pragma once

#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Personage.h"
#include "kernel/a_saveload.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class aOptionsFile;
class CDialogSeekplayPanel;
class CRoomsManager;

// The search groups of one room by difficulty level; only levels 0 to 2 are drawn from.
using ISpyPool = std::map<uint32_t, FindItemsGroups>;

// The groups in the order a_shuffle draws.
void ShuffleGroups(FindItemsGroups& groups);

class CPersonagesManager : public SaveLoadEntity {
public:
    using PersonageList = std::vector<std::shared_ptr<CPersonage>>;
    using Names = std::vector<std::string>;
    using ISpyPools = std::map<std::string, ISpyPool>;

    // Record "<PersonagesManager>", no personages, no pools.
    CPersonagesManager();
    // Releases the personages as Clear does; the rooms manager handed to CreatePersonages must
    // still exist then, since its rooms forget their personage.
    ~CPersonagesManager() override;
    CPersonagesManager(const CPersonagesManager&) = delete;
    CPersonagesManager& operator=(const CPersonagesManager&) = delete;

    // Refuses a damaged payload whole with one log line, keeping the manager as it was.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    void SaveChildren(SaveLoadSystem& system) override;
    void LoadChildren(SaveLoadSystem& system) override;

    // The personages of the case's settings (section "Personages": PersonagesList, then
    // StartPersonages), each owned here with its inventory on the panel; both may be null. Any
    // personages held before are released first. False, logged, when either list names no usable
    // personage: the case cannot be played. Repeated names and names that are not one path
    // component are logged and skipped; start names without a personage are logged and dropped.
    bool CreatePersonages(
        const aOptionsFile& settings, CDialogSeekplayPanel* panel, CRoomsManager* rooms);
    // Every personage reads folder + its name + ".ai" for the room.
    void LoadRoomAi(const std::string& folder, const std::string& room);
    // Every personage reads its script of each room of folder + "_rooms.list" (folder + room +
    // "/"), in list order, then its script of the case itself (folder, the case's name as room).
    void LoadRoomsAi(const std::string& investigationFolder, const std::string& investigationName);

    // A personage made without settings, as though listed in both lists: it exists, may become
    // active and is active and a start personage already. A name held already returns that
    // personage, logged.
    CPersonage* AddPersonage(const std::string& name);

    // The first personage of exactly that name, or null.
    CPersonage* GetPersonage(const std::string& name) const;
    const PersonageList& GetPersonages() const { return m_personages; }
    const Names& GetPersonageNames() const { return m_names; }
    const Names& GetStartPersonages() const { return m_startPersonages; }
    const Names& GetActivePersonages() const { return m_activePersonages; }

    // False for a name not in the personage list; otherwise appended once, true.
    bool AddActivePersonage(const std::string& name);
    // The first occurrence removed; false when the name is not active.
    bool RemoveActivePersonage(const std::string& name);
    // An active personage becomes current and lays out its inventory; any other name changes
    // nothing.
    void SetCurrentPersonage(const std::string& name);
    // The personage being played; null only before the first reset or after Clear.
    CPersonage* GetCurrentPersonage() const { return m_current; }

    // A case starts: pools reset (all of them rebuilt unless kept), every personage reset with
    // its tasks drawn again, the start personages active and the first of them current.
    void Reset(bool keepPools);
    // Full: every pool rebuilt from its room. Otherwise only the pools of rooms that reset fully
    // at every start, and of rooms without a pool, are built.
    void ResetISpyPools(bool full);
    // The room's pool made again from its ISpy items; a room without usable ones has no pool.
    void BuildISpyPool(const std::string& room);
    // The room's pool, or null; never creates one.
    ISpyPool* GetISpyPool(const std::string& room);
    const ISpyPools& GetISpyPools() const { return m_pools; }

    // Personages released (their rooms forget them), the three name lists emptied, none current.
    // The pools stay.
    void Clear();

    // Not owned; kept from CreatePersonages.
    CRoomsManager* GetRoomsManager() const { return m_rooms; }

private:
    // Every room of the rooms manager forgets its personage, then the personages go.
    void ReleasePersonages();
    bool IsListed(const std::string& name) const;

    CRoomsManager* m_rooms = nullptr;
    ISpyPools m_pools;
    PersonageList m_personages;
    Names m_names;
    Names m_startPersonages;
    Names m_activePersonages;
    CPersonage* m_current = nullptr;
};
