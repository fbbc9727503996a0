// SItemFullId: the identity of a scene item (or object) across rooms, a room name and an item
// name. Its text form is "room:item"; a text without ':' names an item of whatever room the
// context gives. SItemFullIdMap keeps records keyed by identities. Also RandomFloat, the scene
// items' draw from the engine's random source.
#pragma once

#include "util/a_nametable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct SItemFullId {
    std::string item; // item or object name within the room; may be empty
    std::string room; // room name; may be empty

    SItemFullId() = default;
    // Note the order: room first.
    SItemFullId(const std::string& roomName, const std::string& itemName)
        : item(itemName), room(roomName)
    {
    }
    explicit SItemFullId(std::string_view text) { FromString(text); }

    // Splits at the first ':' (room before, item after, further colons stay in the item);
    // without ':' the whole text is the item and the room is empty.
    void FromString(std::string_view text);
    // room + ":" + item, with no escaping.
    std::string ToString() const;

    // Rooms compare first, then items, byte by byte.
    bool operator<(const SItemFullId& other) const
    {
        const int byRoom = room.compare(other.room);
        return byRoom != 0 ? byRoom < 0 : item < other.item;
    }
    bool operator==(const SItemFullId& other) const = default;
};

// Records keyed by item identities, compared exactly as SItemFullId compares. Room and item names
// are kept once per table; the records sit in fixed-size blocks in the order they were added (a
// record is never moved once made, so growing costs no copies of large records), found through a
// hash index over the pairs of names that a lookup walks without touching the records; walks go
// in identity order (rooms first, then items, byte by byte). A record's address holds until the
// next record is added.
template <class T> class SItemFullIdMap {
public:
    // One record as a walk shows it.
    template <class V> struct Record {
        const std::string& room;
        const std::string& item;
        V& value;

        SItemFullId Id() const { return SItemFullId(room, item); }
    };

    template <class V> class Walk {
    public:
        using Owner = std::conditional_t<std::is_const_v<V>, const SItemFullIdMap, SItemFullIdMap>;
        Walk(Owner* owner, const uint32_t* at)
            : m_owner(owner)
            , m_at(at)
        {
        }
        Record<V> operator*() const
        {
            auto& entry = m_owner->EntryAt(*m_at);
            return { m_owner->m_names[entry.room], m_owner->m_names[entry.item], entry.value };
        }
        Walk& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const Walk& other) const { return m_at == other.m_at; }

    private:
        Owner* m_owner;
        const uint32_t* m_at;
    };

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Room for that many records in all, without growing the index on the way.
    void reserve(size_t records)
    {
        m_blocks.reserve((records + kBlock - 1) / kBlock);
        if (records * 2 > m_slots.size())
            Rehash(records * 2);
    }

    T* Find(std::string_view room, std::string_view item)
    {
        const uint32_t at = FindEntry(room, item);
        return at == kNone ? nullptr : &EntryAt(at).value;
    }
    const T* Find(std::string_view room, std::string_view item) const
    {
        const uint32_t at = FindEntry(room, item);
        return at == kNone ? nullptr : &EntryAt(at).value;
    }
    T* Find(const SItemFullId& id) { return Find(id.room, id.item); }
    const T* Find(const SItemFullId& id) const { return Find(id.room, id.item); }

    // A name kept in the table, for adding many records of one room without looking its name up
    // for each. It stays valid for the table and for copies made of it later.
    class KeptName {
    public:
        KeptName() = default;

    private:
        friend class SItemFullIdMap;
        explicit KeptName(uint32_t index)
            : m_index(index)
        {
        }
        uint32_t m_index = kNone;
    };
    KeptName Keep(std::string_view name) { return KeptName(Intern(name)); }

    // The record, made with a default value when there is none.
    T& At(std::string_view room, std::string_view item) { return At(Intern(room), item); }
    T& At(KeptName room, std::string_view item) { return At(room.m_index, item); }
    T& operator[](const SItemFullId& id) { return At(id.room, id.item); }

    // Walks in identity order; the order is worked out again after records were added.
    Walk<T> begin() { return Walk<T>(this, Order().data()); }
    Walk<T> end() { return Walk<T>(this, Order().data() + m_order.size()); }
    Walk<const T> begin() const { return Walk<const T>(this, Order().data()); }
    Walk<const T> end() const { return Walk<const T>(this, Order().data() + m_order.size()); }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    T& At(uint32_t roomName, std::string_view item)
    {
        const uint32_t itemName = Intern(item);
        if (m_size * 2 >= m_slots.size())
            Rehash(std::max<size_t>(16, m_slots.size() * 2));
        size_t slot = PairSlot(roomName, itemName);
        for (; m_slots[slot].entry != 0; slot = (slot + 1) & (m_slots.size() - 1))
            if (m_slots[slot].room == roomName && m_slots[slot].item == itemName)
                return EntryAt(m_slots[slot].entry - 1).value;
        if (m_blocks.empty() || m_blocks.back().size() == kBlock) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlock);
        }
        m_blocks.back().emplace_back(roomName, itemName);
        ++m_size;
        m_slots[slot] = Slot { roomName, itemName, static_cast<uint32_t>(m_size) };
        m_orderValid = false;
        return m_blocks.back().back().value;
    }

    // Records per block: a block is filled before the next one is made.
    static constexpr size_t kBlock = 256;

    struct Entry {
        // Made in place in its block: a record is never built elsewhere and moved in.
        Entry(uint32_t roomName, uint32_t itemName)
            : room(roomName)
            , item(itemName)
            , value()
        {
        }
        uint32_t room; // indices into m_names
        uint32_t item;
        T value;
    };
    // The pair of names is kept in the slot, so that probing reads only the index.
    struct Slot {
        uint32_t room;
        uint32_t item;
        uint32_t entry; // index + 1 of the record; 0 is free
    };

    Entry& EntryAt(size_t index) { return m_blocks[index / kBlock][index % kBlock]; }
    const Entry& EntryAt(size_t index) const { return m_blocks[index / kBlock][index % kBlock]; }

    static size_t Mix(uint64_t key) { return static_cast<size_t>(a_name_slots::Mix(key)); }
    size_t PairSlot(uint32_t room, uint32_t item) const
    {
        return Mix((static_cast<uint64_t>(room) << 32) | item) & (m_slots.size() - 1);
    }
    static size_t NameHash(std::string_view name) { return std::hash<std::string_view>()(name); }

    uint32_t FindName(std::string_view name) const { return FindName(name, NameHash(name)); }
    uint32_t FindName(std::string_view name, size_t hash) const
    {
        if (m_nameSlots.empty())
            return kNone;
        for (size_t slot = hash & (m_nameSlots.size() - 1); m_nameSlots[slot] != 0;
             slot = (slot + 1) & (m_nameSlots.size() - 1)) {
            const uint32_t index = m_nameSlots[slot] - 1;
            if (m_nameHashes[index] == hash && m_names[index] == name)
                return index;
        }
        return kNone;
    }

    uint32_t Intern(std::string_view name)
    {
        const size_t hash = NameHash(name);
        const uint32_t known = FindName(name, hash);
        if (known != kNone)
            return known;
        // The names are placed again by their kept hashes, not hashed anew.
        if (m_names.size() * 2 >= m_nameSlots.size()) {
            m_nameSlots.assign(std::max<size_t>(16, m_nameSlots.size() * 2), 0);
            for (size_t i = 0; i < m_names.size(); ++i)
                PlaceName(static_cast<uint32_t>(i));
        }
        m_names.emplace_back(name);
        m_nameHashes.push_back(hash);
        PlaceName(static_cast<uint32_t>(m_names.size() - 1));
        return static_cast<uint32_t>(m_names.size() - 1);
    }
    void PlaceName(uint32_t index)
    {
        size_t slot = m_nameHashes[index] & (m_nameSlots.size() - 1);
        while (m_nameSlots[slot] != 0)
            slot = (slot + 1) & (m_nameSlots.size() - 1);
        m_nameSlots[slot] = index + 1;
    }

    uint32_t FindEntry(std::string_view room, std::string_view item) const
    {
        if (m_slots.empty())
            return kNone;
        const uint32_t roomName = FindName(room);
        const uint32_t itemName = roomName == kNone ? kNone : FindName(item);
        if (itemName == kNone)
            return kNone;
        for (size_t slot = PairSlot(roomName, itemName); m_slots[slot].entry != 0;
             slot = (slot + 1) & (m_slots.size() - 1))
            if (m_slots[slot].room == roomName && m_slots[slot].item == itemName)
                return m_slots[slot].entry - 1;
        return kNone;
    }

    // The index grown to a power of two of at least that many slots. Its pairs move from the old
    // slots, which hold all a slot needs: the records themselves are not read.
    void Rehash(size_t slots)
    {
        size_t size = 16;
        while (size < slots)
            size *= 2;
        std::vector<Slot> old(size, Slot {});
        old.swap(m_slots);
        for (const Slot& moved : old) {
            if (moved.entry == 0)
                continue;
            size_t slot = PairSlot(moved.room, moved.item);
            while (m_slots[slot].entry != 0)
                slot = (slot + 1) & (size - 1);
            m_slots[slot] = moved;
        }
    }

    // The records' indices in identity order: the names ranked once, then the pairs of ranks
    // sorted, which orders as comparing the names would.
    const std::vector<uint32_t>& Order() const
    {
        if (m_orderValid)
            return m_order;
        std::vector<uint32_t> byName(m_names.size());
        for (uint32_t i = 0; i < byName.size(); ++i)
            byName[i] = i;
        std::sort(byName.begin(), byName.end(),
            [this](uint32_t a, uint32_t b) { return m_names[a] < m_names[b]; });
        std::vector<uint32_t> rank(m_names.size());
        for (uint32_t r = 0; r < byName.size(); ++r)
            rank[byName[r]] = r;
        m_order.resize(m_size);
        for (uint32_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
        std::sort(m_order.begin(), m_order.end(), [this, &rank](uint32_t a, uint32_t b) {
            const Entry& x = EntryAt(a);
            const Entry& y = EntryAt(b);
            return rank[x.room] != rank[y.room] ? rank[x.room] < rank[y.room]
                                                : rank[x.item] < rank[y.item];
        });
        m_orderValid = true;
        return m_order;
    }

    std::vector<std::string> m_names;
    std::vector<size_t> m_nameHashes; // of each name, by index
    std::vector<uint32_t> m_nameSlots; // index + 1 into m_names; 0 is free
    std::vector<std::vector<Entry>> m_blocks; // each holds at most kBlock records
    size_t m_size = 0;
    std::vector<Slot> m_slots;
    // Worked out by walks; the walks of one table are not run from several threads at once.
    mutable std::vector<uint32_t> m_order;
    mutable bool m_orderValid = true;
};

// a + r × (b − a) / 32767 for the next value r of a_rand, the product and quotient in double and
// rounded to float on return: a when a = b, within [b, a] when b < a.
float RandomFloat(float a, float b);
