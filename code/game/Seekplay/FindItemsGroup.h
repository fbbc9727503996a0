// Task groups: every task list of the game (a personage's investigation task, its room and search
// tasks per room, the search pools) is a sequence of CFindItemsGroup, each a group of CFindItem
// entries naming an item of a room and the action the player must perform on it.
#pragma once

#include "util/a_bytestream.h"

#include <cstdint>
#include <string>
#include <vector>

// One entry: an item name and the one action it asks for.
class CFindItem {
public:
    // One bit each; an entry has exactly one of them.
    enum Action : int32_t { kPick = 1, kClick = 2, kUse = 4, kApply = 8 };

    CFindItem() = default;
    CFindItem(std::string name, int32_t type) : m_name(std::move(name)), m_type(type) {}

    // The flag of the entry's own action is set; an entry of an unknown action is never found.
    bool IsFound() const;
    // Clears the four flags.
    void Reset() { m_picked = m_clicked = m_used = m_applied = false; }

    // name, zero byte, u32 type, then the picked, clicked, used and applied bytes.
    void SaveSelf(aByteWriter& out) const;
    // Reads the whole payload; on a short payload the reader fails and the entry is unchanged.
    void LoadSelf(aByteReader& in);

    const std::string& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    bool IsPicked() const { return m_picked; }
    bool IsClicked() const { return m_clicked; }
    bool IsUsed() const { return m_used; }
    bool IsApplied() const { return m_applied; }
    void SetPicked(bool value) { m_picked = value; }
    void SetClicked(bool value) { m_clicked = value; }
    void SetUsed(bool value) { m_used = value; }
    void SetApplied(bool value) { m_applied = value; }
    // Sets the flag of the action (one of the four bits); other values set nothing.
    void SetFlag(int32_t action);

    // Smallest payload: an empty name, the type and the four flags.
    static constexpr size_t kMinPayload = 1 + 4 + 4;

private:
    std::string m_name;
    int32_t m_type = kPick;
    bool m_picked = false;
    bool m_clicked = false;
    bool m_used = false;
    bool m_applied = false;
};

// One task group: a name (a text key base for the panel; empty for a single-item group), the
// action of the script key that made it, the entries, how many of them are still to be found, and
// whether the panel shows it.
class CFindItemsGroup {
public:
    // Empty name, no entries, nothing remaining, visible.
    CFindItemsGroup() = default;
    // An unnamed group of one entry.
    CFindItemsGroup(const std::string& itemName, int32_t type, bool visible);
    // A named group without entries yet, made with the action of the key that read it.
    static CFindItemsGroup Named(const std::string& name, int32_t mask, bool visible);

    // Appends an entry with its flags clear; one more remains to be found.
    void AddItem(const std::string& itemName, int32_t type);
    // The last entry with exactly that name, or null.
    CFindItem* FindItem(const std::string& itemName);
    const CFindItem* FindItem(const std::string& itemName) const;

    // The entry's flag is set; true only when the entry has just become found (one less remains).
    // An entry that is missing or already found changes nothing.
    bool SetPicked(const std::string& itemName);
    bool SetClicked(const std::string& itemName);
    bool SetUsed(const std::string& itemName);
    bool SetApplied(const std::string& itemName);

    // Every entry reset, all of them remaining, visibility back to the initial one.
    void Reset();

    // The name; for an unnamed group its first entry's name, "" without entries.
    std::string GetName() const;
    const std::string& GetOwnName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetMask() const { return m_mask; }
    void SetMask(int32_t mask) { m_mask = mask; }
    const std::vector<CFindItem>& GetItems() const { return m_items; }
    std::vector<CFindItem>& GetItems() { return m_items; }
    int16_t GetRemaining() const { return m_remaining; }
    void SetRemaining(int16_t remaining) { m_remaining = remaining; }
    bool IsDone() const { return m_remaining <= 0; }
    bool IsInitiallyVisible() const { return m_initiallyVisible; }
    void SetInitiallyVisible(bool visible) { m_initiallyVisible = visible; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // name, zero byte, i16 remaining, u8 visible, u32 entry count, each entry's payload. The mask
    // and the initial visibility are not saved.
    void SaveSelf(aByteWriter& out) const;
    // Reads in place: the group keeps its mask and initial visibility, its entries are resized to
    // the saved count (new ones pick entries) and read in turn. The saved remaining count is kept
    // between 0 and the entries not yet found, so a loaded task can always end. A count beyond the
    // bytes left, or a short payload, fails the reader and leaves the group unchanged.
    void LoadSelf(aByteReader& in);

    // Smallest payload: an empty name, remaining, visible and an entry count of 0.
    static constexpr size_t kMinPayload = 1 + 2 + 1 + 4;

private:
    // The entry's flag for the action is set, as SetPicked and its kin describe.
    bool Mark(const std::string& itemName, int32_t action);
    int16_t NotFoundCount() const;

    std::string m_name;
    int32_t m_mask = 0;
    std::vector<CFindItem> m_items;
    int16_t m_remaining = 0;
    bool m_initiallyVisible = true;
    bool m_visible = true;
};

using FindItemsGroups = std::vector<CFindItemsGroup>;

// A group sequence: u32 count, then each group's payload.
void SaveGroupSequence(aByteWriter& out, const FindItemsGroups& groups);
// Reads a group sequence over the groups by position: the sequence is resized to the saved count
// (groups past it dropped, new positions default groups) and each group reads in place. A count
// beyond the bytes left, or any damaged group, fails the reader and leaves the groups unchanged;
// the owner of the record logs and refuses it.
void LoadGroupSequence(aByteReader& in, FindItemsGroups& groups);
