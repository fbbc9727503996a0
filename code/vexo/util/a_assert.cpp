/*
 * Turns a failed check into a log line and, on the fatal path, an exception. a_assertFail logs
 * through a_assertLog before it throws, so the log call comes before any unwinding.
 */
#include "util/a_assert.h"

#include "util/a_log.h"

#include <cstdio>
#include <cstring>
#include <string>

aException::aException(const char* expression, const char* function, const char* location)
{
    // A null expression becomes empty text, since strncmp needs a real string.
    const char* expr = expression ? expression : "";
    const bool ownHeader = std::strncmp(expr, "App", 3) == 0;
    // Output is cut to fit m_message, so an overlong expression costs the function and location at
    // the end.
    std::snprintf(m_message, sizeof m_message, "%s%s\n%s%s %s",
        ownHeader ? "" : "Application generated exception!\n", expr,
        ownHeader ? "" : "\nCatch stack:\n", function ? function : "", location ? location : "");
}

void a_assertLog(const char* function, const char* expression, const char* file, unsigned line)
{
    a_log("%s: %s %s", function ? function : "", expression ? expression : "",
        a_sourceLocation(file, line));
}

void a_assertFail(const char* function, const char* expression, const char* file, unsigned line)
{
    a_assertLog(function, expression, file, line);
    // The location buffer is shared, so take a copy before formatting the exception.
    const std::string location = a_sourceLocation(file, line);
    throw aException(expression, function, location.c_str());
}
