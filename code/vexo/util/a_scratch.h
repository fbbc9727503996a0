// Working lists that a function fills and drops on every call, kept between calls on each thread.
#pragma once

#include <utility>
#include <vector>

// A list lent for one call: the memory of the last call's list, emptied. A save's rooms load one
// after another with lists of about the same size, so reusing the memory spares each an
// allocation and hands it lines still in cache. A call made while another holds the list (nested
// or recursive) gets a list of its own. `Tag` keeps lists of the same type in different callers
// apart.
template <class T, class Tag> class aScratchList {
public:
    aScratchList()
        : m_list(std::exchange(Spare(), {}))
    {
        m_list.clear();
    }
    ~aScratchList()
    {
        m_list.clear();
        if (m_list.capacity() > Spare().capacity())
            Spare() = std::move(m_list);
    }
    aScratchList(const aScratchList&) = delete;
    aScratchList& operator=(const aScratchList&) = delete;

    std::vector<T>& operator*() { return m_list; }
    std::vector<T>* operator->() { return &m_list; }

private:
    static std::vector<T>& Spare()
    {
        thread_local std::vector<T> spare;
        return spare;
    }

    std::vector<T> m_list;
};
