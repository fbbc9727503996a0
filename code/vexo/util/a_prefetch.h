// Read-ahead for walks over things that lie scattered in memory (a room's items and objects,
// each built on its own): the walk asks for the thing a few places ahead while it handles one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

// How far ahead a record walk asks; far enough to hide a miss, near enough to stay in cache.
inline constexpr size_t a_kPrefetchAhead = 4;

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
// `ask` for the thing a_kPrefetchAhead places further on, until the list ends. The list must not
// change during the walk.
template <class List, class Ask> class aReadAhead {
public:
    aReadAhead(const List& things, Ask ask)
        : m_ahead(std::next(
            things.begin(), static_cast<std::ptrdiff_t>(std::min(a_kPrefetchAhead, things.size()))))
        , m_end(things.end())
        , m_ask(ask)
    {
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

// A walk's read-ahead asking for what `ask` names of each thing.
template <class List, class Ask> inline auto a_readAhead(const List& things, Ask ask)
{
    return aReadAhead<List, Ask>(things, ask);
}
