// CSpyObjManager: the scene objects of one room. It builds them from the room's `layouts.list`
// (drawing order as authored) and `objects.ini` (further objects and overriding keys) by class key
// through the scene-object registry, keeps them in one ordered list that only grows, finds them by
// name, makes rectangles and copies at run time, and saves the state of all of them in one record,
// "SpyObjManager : " followed by the room name. It lives inside the room's item manager, which
// saves it as its child record. Main thread only.
//
// Save record (little-endian):
//   u32 object count n
//   n times: object name, zero byte, the object's payload (38 bytes for a plain object, more for
//            the kinds that append their own)
#pragma once

#include "Seekplay/SpyObject.h"
#include "kernel/a_objfactory.h"
#include "kernel/a_saveload.h"
#include "util/a_nametable.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSpyObjManager : public aObjFactory<CSpyObject>, public SaveLoadEntity {
public:
    // The manager's own storage holds most objects (only the destructor ends them there); an
    // object of a class registered without a placement form is deleted.
    using ObjectPtr = Ptr;

    CSpyObjManager();
    ~CSpyObjManager() override;
    CSpyObjManager(const CSpyObjManager&) = delete;
    CSpyObjManager& operator=(const CSpyObjManager&) = delete;

    // Checks the record whole (count against the bytes left, zero-ended names, each payload
    // stepped over by its object's kind) before any object takes its state; a record that does
    // not fit changes nothing and fails the reader. The k-th entry of a name loads into the k-th
    // object of that name. An entry without an object is stepped over as a plain payload only
    // when a known name or the record's end follows; otherwise the load stops there (logged),
    // keeping the entries before it.
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override;
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override;
    // A saved name and its zero byte stepped over, viewed in the reader's bytes (valid as long
    // as they are). Without a zero byte before the end the reader fails and the view is empty,
    // as with readString. The item manager's record names its items the same way.
    [[gnu::always_inline]] static std::string_view ReadName(aByteReader& in)
    {
        return in.readStringView();
    }
    // The same for a name that is most often `expected`, with `same` telling whether it is.
    [[gnu::always_inline]] static std::string_view ReadName(
        aByteReader& in, const std::string& expected, bool& same)
    {
        return in.readStringView(expected, same);
    }
    // Whether a name equals a saved one; inline, as record walks compare thousands of names.
    [[gnu::always_inline]] static bool SameName(const std::string& name, std::string_view saved)
    {
        return name.size() == saved.size() && a_sameBytes(name.data(), saved.data(), saved.size());
    }

    // Builds every object of the room (virtual paths; a missing file counts as empty), in place
    // of any objects made before. Sets the record name. Objects are not reset.
    void CreateObjects(const std::string& objectsPath, const std::string& layoutsPath,
        const std::string& roomName, const std::string& roomFolder);

    // The first object of exactly that name, or null after logging
    // "CSpyObjManager::GetObject(). Cannot find object: %s".
    CSpyObject* GetObject(std::string_view name);
    // Silent test.
    bool HasObject(const std::string& name) const;
    // Deletes every object; the list and the name index become empty.
    void DeleteObjects();
    // A new plain rectangle (InitRect), appended; not reset.
    CSpyObject* CreateEmptyObject(const std::string& name, const std::string& roomName,
        const aVector2& defaultPosition, uint32_t width, uint32_t height);
    // A copy of the named object under a new name, of the same class, appended; the given default
    // position and colour replace the source's when not null. Null when the source is missing
    // (logged by GetObject) or its class cannot be created. The copy keeps the source's current
    // values until it is reset.
    CSpyObject* CloneObject(const std::string& sourceName, const std::string& newName,
        const aVector2* defaultPosition, const uint32_t* defaultColor);

    // The walk over the objects in list order. One walk at a time: SaveSelf and the item
    // manager's CreateItems use it too and leave it at the end.
    void BeginIterate() { m_cursor = 0; }
    void IterateNext()
    {
        if (m_cursor < m_objects.size())
            ++m_cursor;
    }
    bool IsIterateEnd() const { return m_cursor >= m_objects.size(); }
    // The object at the cursor; null at the end.
    CSpyObject* GetIterateObject() const
    {
        return m_cursor < m_objects.size() ? m_objects[m_cursor].get() : nullptr;
    }

    size_t GetCount() const { return m_objects.size(); }
    // The objects in list order (drawing order as authored, then run-time additions).
    const std::deque<ObjectPtr>& GetObjects() const { return m_objects; }

private:
    // Appends the object and indexes its name.
    void Append(ObjectPtr object);
    // Ends every object and frees their storage.
    void Clear();
    // Creates the object of one section of the merged description.
    void CreateFromSection(const std::string& name, const aSectionView& section,
        const std::string& roomName, const std::string& roomFolder, PlacementCache& classes);
    // The k-th object (from 0) of the name in list order, or null.
    CSpyObject* NthObject(const std::string& name, size_t k) const;
    // One entry of a checked record: the object it loads into (null: a saved name without an
    // object, whose 38 bytes are stepped over) and its payload in the record's bytes.
    struct StagedEntry {
        CSpyObject* target;
        const uint8_t* payload;
        size_t length;
    };
    // Steps over a whole record and answers its entries in record order. False when the record
    // is damaged. An entry that cannot be stepped over safely ends the list early.
    bool CheckRecord(aByteReader in, std::vector<StagedEntry>& entries) const;
    // A saved name without an object may be stepped over by a plain payload only when what
    // follows is another saved object or the end of the record.
    bool PlainPayloadFollowedWell(aByteReader in) const;

    // The room's objects: freed whole when the objects go. Declared before everything that
    // points into it.
    std::pmr::monotonic_buffer_resource m_storage;
    std::deque<ObjectPtr> m_objects;
    // The first object of each name (the index keeps its own copies of the names, so a name
    // changed later does not move its entry), and the later objects of names given more than
    // once, in list order: GetObject answers the first, and the record's k-th entry of a name goes
    // to the k-th object of that name. Kept apart because a room's names are nearly all unique.
    aNameTable<CSpyObject> m_firstByName;
    std::unordered_map<std::string, std::vector<CSpyObject*>> m_laterByName;
    size_t m_cursor = 0;
};
