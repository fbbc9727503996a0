// CSpyItemManager: the scene items of one room. It builds them from the room's item files
// (`items.ini` in the data folder, `items_ext.ini` in the extension folder) and its scene objects
// by the merge rules, owns them, finds them by name and by group, keeps their creation order
// (update order) and their draw order, updates and draws them, makes items at run time (empty
// items, clones) and saves their state. It embeds the room's object manager, which it builds
// first and saves as its child record. Main thread only.
//
// Save record "SpyItemManager : " + room name (little-endian):
//   u32 item count n
//   n times: item name, zero byte, the item's payload (see CSpyItem)
//   u32 draw-order count m
//   m times: item name, zero byte
#pragma once

#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyObjManager.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"
#include "util/a_nametable.h"

#include <deque>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class aSectionView;
class CRoomsManager;

class CSpyItemManager : public aObjFactory<CSpyItem>, public SaveLoadEntity {
public:
    using ItemList = std::vector<CSpyItem*>;
    // The manager's own storage holds the items of classes with a placement form (only the
    // destructor ends them there); the others, and items handed to AddItem, are deleted.
    using ItemPtr = Ptr;

    CSpyItemManager();
    // DeleteItems, then the maps, the orders and the object manager.
    ~CSpyItemManager() override;
    CSpyItemManager(const CSpyItemManager&) = delete;
    CSpyItemManager& operator=(const CSpyItemManager&) = delete;

    // Checks the whole record before any item takes its state; a record that does not fit
    // changes nothing and fails the reader. An item the record names takes its saved state; one
    // it does not keeps the state it has (the room's data's, after a reset). The items are drawn
    // in the saved order, and an item the room draws that the saved order does not name is drawn
    // where the room's own order puts it among them.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // The object manager's record, written (and read) before this one.
    void SaveChildren(SaveLoadSystem& system) override;
    void LoadChildren(SaveLoadSystem& system) override;

    // Builds every item of the room (virtual paths; the folders end with '/'), in place of any
    // items and objects made before: the object manager first, then the merged item files. The draw order stays empty until the first ResetItems.
    void CreateItems(CRoomsManager* rooms, const std::string& roomName,
        const std::string& dataFolder, const std::string& extFolder,
        const std::string& objectsPath, const std::string& layoutsPath);

    // The item, or null after logging "CSpyItemManager::GetItem(). Cannot find item: %s".
    CSpyItem* GetItem(const std::string& name);
    // The same for read-only use; logs "CSpyItemManager::GetItemConst(). Cannot find item: %s".
    const CSpyItem* GetItemConst(const std::string& name) const;
    // Silent test.
    bool HasItem(const std::string& name) const;
    // The item, or null without a log line.
    CSpyItem* FindItem(std::string_view name) const;
    // The items whose `Group` (`ISpyGroup`) is the name, in creation order, or null.
    const ItemList* GetGroup(std::string_view name) const;
    const ItemList* GetISpyGroup(std::string_view name) const;
    const ItemList* GetISpyGroupItems(const std::string& name) const { return GetISpyGroup(name); }
    // Takes ownership and appends to the creation order and the name map (not to the draw order
    // or the groups). A taken name is logged, false, and the caller keeps (and deletes) the item.
    bool AddItem(CSpyItem* item);
    // A plain item over a new rectangle object named like it in lower case; not reset, not drawn
    // until the next ResetItems. Null (logged) when the name is taken.
    CSpyItem* CreateEmptyItem(const SItemFullId& id, const aVector2& position, uint32_t width,
        uint32_t height, bool visible);
    // A copy of an item, of its class, over a copy of its main object; the given default position
    // and colour replace the source's when not null. Null (logged) when the name is taken or the
    // source is missing.
    CSpyItem* CloneItem(const std::string& sourceName, const std::string& newName,
        const aVector2* position, const uint32_t* color);
    // Moves the item to the end of the draw order (drawn last); with shadow its shadow item first.
    // False when the item is not in the draw order.
    bool BringToFront(CSpyItem* item, bool withShadow);
    bool BringToFrontByName(const std::string& name, bool withShadow);

    // Every item in creation order.
    void Update(float dt);
    // Every item in draw order, each with its alpha multiplied by the factor while it draws.
    void Render(float alpha);
    // Reset of every item, then TryUnlock of every item; the draw order becomes the creation order.
    void ResetItems();
    // Deletes every item, then every object of the object manager; both orders, the name map and
    // the group maps become empty.
    void DeleteItems();

    // The walk over the items in creation order. One walk at a time: SaveSelf and CreateItems
    // use it too and leave it at the end.
    void BeginIterate() { m_cursor = 0; }
    void IterateNext()
    {
        if (m_cursor < m_items.size())
            ++m_cursor;
    }
    bool IsIterateEnd() const { return m_cursor >= m_items.size(); }
    // The item at the cursor; null at the end.
    CSpyItem* GetIterateItem() const
    {
        return m_cursor < m_items.size() ? m_items[m_cursor].get() : nullptr;
    }

    CSpyObjManager& GetObjManager() { return m_objects; }
    const CSpyObjManager& GetObjManager() const { return m_objects; }
    CRoomsManager* GetRoomsManager() const { return m_rooms; }
    // A copy of an item-file text that the items of this build hold views of: it is kept until
    // the items go (DeleteItems, a build anew, the manager's end). The empty text takes nothing.
    std::string_view KeepText(std::string_view text)
    {
        if (text.empty())
            return {};
        char* copy = static_cast<char*>(m_texts.allocate(text.size(), 1));
        return std::string_view(copy, text.copy(copy, text.size()));
    }
    // Whether any item's name begins "#S_": only then may an item have a shadow item.
    bool HasShadowItems() const { return m_shadowNames != 0; }
    size_t GetCount() const { return m_items.size(); }
    // The items in creation order.
    const std::deque<ItemPtr>& GetItems() const { return m_items; }
    // The items in drawing order, back to front.
    const std::deque<CSpyItem*>& GetDrawOrder() const { return m_drawOrder; }

private:
    // Keyed by the items' views of the pool's texts.
    using GroupMap = std::map<std::string_view, ItemList, std::less<>>;

    static const ItemList* LookupGroup(const GroupMap& map, std::string_view name);
    // The item of a section of the final item file, by its `Class` key.
    void CreateItemFrom(
        const aSectionView& section, const std::string& roomName, PlacementCache& classes);
    // LinkObjects of every item, in creation order, and both group maps built afresh.
    void LinkItems();
    // Appends the item to the lists of its `Group` and `ISpyGroup` when they are not empty.
    void AddToGroups(CSpyItem* item);
    // AddItem for an item the manager made: taken when added; a taken name leaves it with the
    // caller.
    bool Append(ItemPtr& item);

    CRoomsManager* m_rooms = nullptr;
    CSpyObjManager m_objects;
    // The room's items: freed whole when the items go. Declared before everything that points
    // into it, and after the objects, which the items point to.
    std::pmr::monotonic_buffer_resource m_storage;
    // The items' texts (KeepText), apart from the items so that the items lie densely.
    std::pmr::monotonic_buffer_resource m_texts;
    std::deque<ItemPtr> m_items; // creation order; owns the items
    size_t m_cursor = 0;
    std::deque<CSpyItem*> m_drawOrder;
    // The items by the name they were added under: an item renamed later (SetName) is still
    // found under the name it was added with.
    aNameTable<CSpyItem> m_byName;
    size_t m_shadowNames = 0; // items whose name begins "#S_"
    GroupMap m_groups;      // by `Group`
    GroupMap m_iSpyGroups;  // by `ISpyGroup`, ordered by name byte-wise
};
