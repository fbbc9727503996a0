// Read-ahead for walks over things that lie scattered in memory (a room's items and objects,
// each built on its own): the walk asks for the thing a few places ahead while it handles one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

// How far ahead a walk asks by default; far enough to hide a miss behind a walk that does some
// work per thing, near enough to stay in cache.
inline constexpr size_t a_kPrefetchAhead = 4;

// Asks for every cache line of the bytes [from, to).
inline void a_prefetchBytes(const void* from, const void* to)
{
    constexpr uintptr_t kLine = 64;
    const uintptr_t end = reinterpret_cast<uintptr_t>(to);
    for (uintptr_t at = reinterpret_cast<uintptr_t>(from) & ~(kLine - 1); at < end; at += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// The read-ahead of one walk over a list of pointers, owning or not: Step, once per thing handled,
// asks `ask` for the thing `distance` places further on, until the list ends. The things the walk
// starts with are asked for at once, so that their misses overlap instead of stalling the first
// steps one after another. The list must not change during the walk.
template <class List, class Ask> class aReadAhead {
public:
    aReadAhead(const List& things, Ask ask, size_t distance = a_kPrefetchAhead)
        : m_ahead(things.begin())
        , m_end(things.end())
        , m_ask(ask)
    {
        for (size_t i = std::min(distance, things.size()); i > 0; --i)
            m_ask(std::to_address(*m_ahead++));
    }
    void Step()
    {
        if (m_ahead != m_end)
            m_ask(std::to_address(*m_ahead++));
    }

private:
    typename List::const_iterator m_ahead;
    typename List::const_iterator m_end;
    Ask m_ask;
};

// A walk's read-ahead asking for what `ask` names of each thing, `distance` things ahead.
template <class List, class Ask>
inline auto a_readAhead(const List& things, Ask ask, size_t distance = a_kPrefetchAhead)
{
    return aReadAhead<List, Ask>(things, ask, distance);
}

// A walk's read-ahead asking for each thing's first line, `distance` things ahead: for things laid
// one after another, whose further lines the processor's own read-ahead brings.
template <class List> inline auto a_readAheadStarts(const List& things, size_t distance)
{
    return a_readAhead(things, [](const auto* thing) { __builtin_prefetch(thing); }, distance);
}
