// aSingleton<T>: the one-instance base of the engine's and the game's managers. The constructor
// makes the object the instance, the destructor clears it. A missing instance is logged (the
// assertion text) and answered with null; the caller goes on at its own risk.
#pragma once

#include <string>
#include <typeinfo>

// "aSingleton<class Name>" for the log; Name is the demangled class name of T.
std::string a_singletonLabel(const char* mangledName);
// Logs "<label>::<method>: ms_Singleton (util/a_singleton.h, line N)".
void a_singletonMissing(const std::string& label, const char* method, unsigned line);

template <class T>
class aSingleton {
public:
    // The instance is recorded before T's own construction has begun, so the undefined-behaviour
    // checker's dynamic-type test of the cast is left out; the pointer is only stored until then.
#if defined(__GNUC__)
    __attribute__((no_sanitize("vptr")))
#endif
    aSingleton()
    {
        ms_Singleton = static_cast<T*>(this);
    }
    aSingleton(const aSingleton&) = delete;
    aSingleton& operator=(const aSingleton&) = delete;

    ~aSingleton()
    {
        if (!ms_Singleton)
            a_singletonMissing(a_singletonLabel(typeid(T).name()), "~aSingleton", 38);
        ms_Singleton = nullptr;
    }

    static T* getSingleton()
    {
        if (!ms_Singleton)
            a_singletonMissing(a_singletonLabel(typeid(T).name()), "getSingleton", 40);
        return ms_Singleton;
    }

protected:
    static inline T* ms_Singleton = nullptr;
};
