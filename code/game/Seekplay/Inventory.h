// CInventory: a personage's inventory strip. Only what the rooms use of it so far: whether the
// strip takes clicks, and the items handed to it.
#pragma once

#include <vector>

class CSpyItem;

class CInventory {
public:
    // The strip is enabled while the player stands in a room whose inventory is usable.
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    // The item joins the strip after the ones already held; an item held already stays once.
    bool AddItem(CSpyItem* item)
    {
        if (!item)
            return false;
        for (const CSpyItem* held : m_items)
            if (held == item)
                return true;
        m_items.push_back(item);
        return true;
    }
    const std::vector<CSpyItem*>& GetItems() const { return m_items; }

private:
    bool m_enabled = true;
    std::vector<CSpyItem*> m_items;
};
