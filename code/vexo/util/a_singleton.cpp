/*
 * Builds the label and assertion text the singleton template logs when no instance is set.
 */
#include "util/a_singleton.h"

#include "util/a_assert.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string a_singletonLabel(const char* mangledName)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so the owner must release it with std::free;
    // delete would be undefined.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), std::free);
    const std::string name = (status == 0 && demangled) ? demangled.get() : mangledName;
    return "aSingleton<class " + name + ">";
}

void a_singletonMissing(const std::string& label, const char* method, unsigned line)
{
    const std::string function = label + "::" + method;
    a_assertLog(function.c_str(), "ms_Singleton", "util/a_singleton.h", line);
}
