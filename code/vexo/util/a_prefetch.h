// Read-ahead for walks over things that lie scattered in memory (a room's items and objects,
// each built on its own): the walk asks for the thing a few places ahead while it handles one.
#pragma once

#include <cstddef>

// How far ahead a record walk asks; far enough to hide a miss, near enough to stay in cache.
inline constexpr size_t a_kPrefetchAhead = 4;

// Asks for the cache lines a record walk touches first: the thing's start and its name.
template <class T> inline void a_prefetchNamed(const T* thing)
{
    __builtin_prefetch(thing);
    __builtin_prefetch(&thing->GetName());
}
