// cCellsManager: a multiple-question form built from a section of a room's settings file. Each
// question group is one cell menu (single or multiple choice) whose selector is the room's item of
// the group's name; the manager forwards play, enabling and resetting to the menus, checks the
// choices against the group's answers with error codes the room looks up in its texts, fills in
// the solution and saves the form. The owning room calls Init once, after its items exist and
// before a saved game is read. Main thread only.
//
// Settings section:
//   dx, dy      gaps between laid-out cells in pixels (negative: not stepped on that axis)
//   groups      words in threes: group name, cell count, kind ("s" single choice, else multiple)
//   <group>     the correct cells (0-based)
//   <group>A    multiple choice only, optional: cells that may be chosen besides the correct ones
//
// Save record (little-endian):
//   i16 dx, i16 dy
//   i32 group count, then per group: name, zero byte, i16 cell count
//   i32 answer list count, then per list: i32 value count, i32 each value
//   each menu's record (cCellsMenu), in group order
// Kinds and extra answers are not saved: they come from the settings again.
#pragma once

#include "Seekplay/Puzzles/CellsMenu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aByteReader;
class aByteWriter;
class aOptionsFile;
class cLoadContext;
class CInputSource;
class CRoomBase;

class cCellsManager {
public:
    struct Group {
        std::string name; // also the selector item's name and the answers' key
        int16_t cells = 0;
    };
    struct Kind {
        std::string name;
        bool multiple = false;
    };

    cCellsManager() = default;
    // Deletes the menus as Clear does.
    ~cCellsManager();
    cCellsManager(const cCellsManager&) = delete;
    cCellsManager& operator=(const cCellsManager&) = delete;

    // Reads the section and builds one menu per group. A group whose triple is incomplete, whose
    // cell count is no number from 1 to 32767 or whose selector item the room lacks is logged and
    // left out of every list; answers that are no numbers or lie outside the group's cells are
    // logged and dropped. Menus that existed keep their selections, position by position. The
    // lists are appended to, so a manager is initialised once. The counter numbers the cells
    // across all menus (see cCellsMenu) and ends past the last one.
    void Init(
        aOptionsFile& settings, const std::string& section, CRoomBase& room, int32_t& counter);
    void Update(const CInputSource& input);
    void SetEnabled(bool enabled);
    // Every menu back to (-1): nothing chosen, selectors and copies hidden.
    void ResetSelections();
    // Every menu gets its group's correct cells (a single choice the first of them).
    void ShowSolution();
    // Fills the list with the error codes of the choices ("ERROR_1" a group without a choice,
    // "ERROR_2_<g>" a wrong single choice, "ERROR_3_<g>_<c>" a correct cell not chosen,
    // "ERROR_4_<g>_<c>" then "ERROR_4_<g>" a chosen cell neither correct nor allowed); true when
    // it stays empty.
    bool CheckAnswers(std::vector<std::string>& codes) const;
    // Deletes every menu; the items they made stay in the room.
    void Clear();

    void Save(aByteWriter& out) const;
    // Applied only whole: a record whose group, cell or answer-list counts differ from what Init
    // built, or whose menu records do not fit their menus, is refused with one log line and fails
    // the reader.
    void Load(aByteReader& in, const cLoadContext& context);

    // The record, read whole and checked against what Init built before any of it is applied.
    struct Record {
        int16_t dx = 0;
        int16_t dy = 0;
        std::vector<Group> groups;
        std::vector<std::vector<int32_t>> answers;
        std::vector<cCellsMenu::Record> menus; // one per menu, in order
    };
    // The two halves of Load, for an owner that applies several records only when all are whole:
    // false (and the reader failed) when the record does not fit the form; nothing is changed.
    bool ReadRecord(aByteReader& in, const cLoadContext& context, Record& record) const;
    void Apply(const Record& record);

    int16_t GetDx() const { return m_dx; }
    int16_t GetDy() const { return m_dy; }
    const std::vector<Group>& GetGroups() const { return m_groups; }
    const std::vector<Kind>& GetKinds() const { return m_kinds; }
    const std::vector<std::vector<int32_t>>& GetAnswers() const { return m_answers; }
    const std::vector<std::vector<int32_t>>& GetExtraAnswers() const { return m_extraAnswers; }
    // Owned; their addresses stay while the manager lives or until Clear or Init.
    const std::vector<std::unique_ptr<cCellsMenu>>& GetMenus() const { return m_menus; }

private:
    int16_t m_dx = 0;
    int16_t m_dy = 0;
    std::vector<Group> m_groups;
    std::vector<Kind> m_kinds;
    std::vector<std::vector<int32_t>> m_answers;
    std::vector<std::vector<int32_t>> m_extraAnswers;
    std::vector<std::unique_ptr<cCellsMenu>> m_menus;
};
