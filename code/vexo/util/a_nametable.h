// Name indexes of the scene managers: open addressing over string views, built by adding one
// name at a time and cleared whole. A room's build adds thousands of names, and a node per name
// (std::unordered_map) made their allocations a large part of it.
//
// a_name_slots::Probe and Grow serve any slot type with a `name` view and a taken test; aNameTable
// is a table from names to pointers that keeps its own copies of the names, so a value renamed
// after it was added stays found under the name it was added with.
#pragma once

#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace a_name_slots {

// The last steps of a well-mixing 64-bit hash: every input bit moves every output bit, and no two
// inputs give the same output.
inline uint64_t Mix(uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
}

// Inline and a word at a time: scene names are mostly under a dozen bytes, and a room's build
// hashes each of its thousands of names several times, where the library's byte hash was a call
// and some sixty instructions apiece. Names of up to eight bytes of one length never share a
// hash: their bytes are packed whole into the mixed word.
inline size_t Hash(std::string_view name)
{
    using a_bytestream_detail::loadLittle;
    const auto* const bytes = reinterpret_cast<const uint8_t*>(name.data());
    const size_t size = name.size();
    const uint64_t length = static_cast<uint64_t>(size) * 0x9e3779b97f4a7c15ULL;
    if (size <= 8) {
        uint64_t packed = 0;
        if (size >= 4)
            // The two words overlap for fewer than eight bytes and then hold every byte.
            packed = uint64_t { loadLittle<uint32_t>(bytes) } << 32
                | loadLittle<uint32_t>(bytes + size - 4);
        else if (size > 0)
            packed
                = uint64_t { bytes[0] } << 16 | uint64_t { bytes[size / 2] } << 8 | bytes[size - 1];
        return static_cast<size_t>(Mix(packed ^ length));
    }
    uint64_t hash = length;
    size_t at = 0;
    for (; at + 8 < size; at += 8)
        hash = Mix(hash ^ loadLittle<uint64_t>(bytes + at)) + 0x9e3779b97f4a7c15ULL;
    // The last word ends at the name's end, overlapping the one before when the size is no
    // multiple of eight.
    return static_cast<size_t>(Mix(hash ^ loadLittle<uint64_t>(bytes + size - 8)));
}

// Slots are a power of two in number, at most half taken, none emptied alone: the slot that holds
// the name, or the free slot where it goes. `slots` must not be empty.
template <class Slot, class Taken>
size_t Probe(const std::vector<Slot>& slots, std::string_view name, Taken taken)
{
    const size_t mask = slots.size() - 1;
    size_t i = Hash(name) & mask;
    while (taken(slots[i]) && slots[i].name != name)
        i = (i + 1) & mask;
    return i;
}

// Room for `count` names, the taken slots moved to their places in the larger table.
template <class Slot, class Taken> void Grow(std::vector<Slot>& slots, size_t count, Taken taken)
{
    size_t size = 16;
    while (size < count * 2)
        size *= 2;
    if (size <= slots.size())
        return;
    std::vector<Slot> grown(size);
    for (const Slot& slot : slots)
        if (taken(slot))
            grown[Probe(grown, slot.name, taken)] = slot;
    slots.swap(grown);
}

} // namespace a_name_slots

template <class T> class aNameTable {
public:
    aNameTable() = default;
    aNameTable(const aNameTable&) = delete;
    aNameTable& operator=(const aNameTable&) = delete;

    // The value added under exactly this name, or null.
    T* Find(std::string_view name) const
    {
        return m_slots.empty() ? nullptr
                               : m_slots[a_name_slots::Probe(m_slots, name, kTaken)].value;
    }

    // Adds the (non-null) value under a copy of the name unless the name is taken: null when
    // added, else the value already there, which stays.
    T* Add(std::string_view name, T* value)
    {
        Reserve(m_count + 1);
        Slot& slot = m_slots[a_name_slots::Probe(m_slots, name, kTaken)];
        if (slot.value)
            return slot.value;
        char* copy = static_cast<char*>(m_text.allocate(name.size() ? name.size() : 1, 1));
        name.copy(copy, name.size());
        // The copy hashes as the name does: it goes in the slot the search ended on.
        slot = Slot { std::string_view(copy, name.size()), value };
        ++m_count;
        return nullptr;
    }

    // Room for `count` names in all.
    void Reserve(size_t count)
    {
        if (count * 2 > m_slots.size())
            a_name_slots::Grow(m_slots, count, kTaken);
    }

    void Clear()
    {
        m_slots.clear();
        m_count = 0;
        m_text.release();
    }

    size_t Size() const { return m_count; }

private:
    struct Slot {
        std::string_view name;
        T* value = nullptr;
    };
    static constexpr auto kTaken = [](const Slot& slot) { return slot.value != nullptr; };

    std::vector<Slot> m_slots; // a power of two in number, or none
    size_t m_count = 0;
    std::pmr::monotonic_buffer_resource m_text { 4096 };
};

// Texts kept once each: a room's items name the same objects, groups and items again and again,
// and each item holding views of one copy makes an item's build copy no text. A view handed out
// stays valid as long as the pool: nothing is freed before it goes, and a text interned again
// (a room built anew from the same files) is found, not copied again.
class aNamePool {
public:
    aNamePool() = default;
    aNamePool(const aNamePool&) = delete;
    aNamePool& operator=(const aNamePool&) = delete;

    // The pool's copy of the text; the empty text is the empty view and takes nothing.
    std::string_view Intern(std::string_view text)
    {
        if (text.empty())
            return {};
        if ((m_count + 1) * 2 > m_slots.size())
            a_name_slots::Grow(m_slots, m_count + 1, kTaken);
        Slot& slot = m_slots[a_name_slots::Probe(m_slots, text, kTaken)];
        if (kTaken(slot))
            return slot.name;
        char* copy = static_cast<char*>(m_text.allocate(text.size(), 1));
        text.copy(copy, text.size());
        slot.name = std::string_view(copy, text.size());
        ++m_count;
        return slot.name;
    }

    size_t Size() const { return m_count; }

private:
    struct Slot {
        std::string_view name; // a null view: free
    };
    static constexpr auto kTaken = [](const Slot& slot) { return slot.name.data() != nullptr; };

    std::vector<Slot> m_slots; // a power of two in number, or none
    size_t m_count = 0;
    std::pmr::monotonic_buffer_resource m_text { 4096 };
};
