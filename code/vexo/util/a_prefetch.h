// Read-ahead for walks over things that lie scattered in memory (a room's items and objects,
// each built on its own): the walk asks for the thing a few places ahead while it handles one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

// How far ahead a walk asks by default; far enough to hide a miss behind a walk that does some
// work per thing, near enough to stay in cache.
inline constexpr size_t a_kPrefetchAhead = 4;

// How far ahead a walk that does little per thing (a save record's walk: a name and a few
// fields written or compared) asks: its steps are short beside a miss to memory.
inline constexpr size_t a_kPrefetchAheadShortSteps = 12;

// Asks for every cache line of the bytes [from, to).
inline void a_prefetchBytes(const void* from, const void* to)
{
    constexpr uintptr_t kLine = 64;
    const uintptr_t end = reinterpret_cast<uintptr_t>(to);
    for (uintptr_t at = reinterpret_cast<uintptr_t>(from) & ~(kLine - 1); at < end; at += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// Asks for the cache lines a record walk touches first: the thing's start and its name.
template <class T> inline void a_prefetchNamed(const T* thing)
{
    __builtin_prefetch(thing);
    __builtin_prefetch(&thing->GetName());
}

// The read-ahead of one walk over a list of owning pointers: Step, once per thing handled, asks
// `ask` for the thing `distance` places further on, until the list ends. The things the walk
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
            m_ask((m_ahead++)->get());
    }
    void Step()
    {
        if (m_ahead != m_end)
            m_ask((m_ahead++)->get());
    }

private:
    typename List::const_iterator m_ahead;
    typename List::const_iterator m_end;
    Ask m_ask;
};

// A walk's read-ahead asking for each thing's start and name.
template <class List> inline auto a_readAhead(const List& things)
{
    return aReadAhead(things, [](const auto* thing) { a_prefetchNamed(thing); });
}

// A walk's read-ahead asking for what `ask` names of each thing, `distance` things ahead.
template <class List, class Ask>
inline auto a_readAhead(const List& things, Ask ask, size_t distance = a_kPrefetchAhead)
{
    return aReadAhead<List, Ask>(things, ask, distance);
}
