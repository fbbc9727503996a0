// aCriticalSection: a recursive lock (a thread that holds it may enter again). The music manager
// and the video player derive from it and enter it around the state their threads share.
#pragma once

#include <mutex>

class aCriticalSection {
public:
    aCriticalSection() = default;
    aCriticalSection(const aCriticalSection&) = delete;
    aCriticalSection& operator=(const aCriticalSection&) = delete;
    virtual ~aCriticalSection() = default;

    void Enter() { m_section.lock(); }
    void Leave() { m_section.unlock(); }

    // So that std::lock_guard and std::unique_lock can hold it.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_section;
};
