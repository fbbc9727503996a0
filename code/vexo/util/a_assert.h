// Broken invariants. An assertion logs "%s: %s %s" (function as "Class::Method", the failed
// expression, the source location) and, where the program cannot go on, throws aException, which
// nothing catches: the process ends in the crash handler.
#pragma once

class aException {
public:
    // The message reads "Application generated exception!", the expression, an empty line,
    // "Catch stack:", then the function and the location; an expression that already starts with
    // "App" carries its own header, so neither the header nor "Catch stack:" is added.
    aException(const char* expression, const char* function, const char* location);

    const char* what() const { return m_message; }

private:
    char m_message[4096];
};

// Logs the broken invariant and throws aException.
[[noreturn]] void a_assertFail(const char* function, const char* expression, const char* file,
    unsigned line);
// Logs the broken invariant only; the caller goes on.
void a_assertLog(const char* function, const char* expression, const char* file, unsigned line);

#define A_ASSERT(expression, function)                                                           \
    do {                                                                                         \
        if (!(expression))                                                                       \
            a_assertFail((function), #expression, __FILE__, __LINE__);                           \
    } while (0)
