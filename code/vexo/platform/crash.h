// crash: what happens when the program dies of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) or of an uncaught C++ exception. A text report (what happened and a backtrace) is
// written to "crash_YYYY.MM.DD.dmp" in the folder the application gives, replacing that day's
// earlier report; then the application's callback runs (it logs and tells the user), and the
// process ends with the signal's default action (SIGABRT for exceptions), so the exit status
// still says how it died.
//
// The handler runs on its own stack (a stack overflow still gets a report) and only once: a
// second fatal signal during the report ends the process at once.
#pragma once

#include <exception>
#include <string>

namespace platform::crash {

// What the application's callback is told. The strings live in static storage until the end.
struct Report {
    const char* folder;   // as given to install, ending with '/'
    const char* fileName; // "crash_YYYY.MM.DD.dmp"
    bool written;         // the report file was written
    const char* reason;   // "signal SIGSEGV (Segmentation fault)", or the exception's text
};

using Callback = void (*)(const Report& report);
// Gives the text of an uncaught exception that is not a std::exception (for example the engine's
// own exception class); empty when it does not know the type. Called inside a catch block.
using ExceptionText = std::string (*)(std::exception_ptr exception);

// Installs the signal handlers and the terminate handler. `folder` is a real path ('/' is added
// when it does not end with one); the callback and the describer may be null. Installing again replaces the settings.
void install(const std::string& folder, Callback callback, ExceptionText describe = nullptr);
// Restores the default actions and the previous terminate handler.
void uninstall();

// Writes the report for an uncaught exception with this text, runs the callback and ends the
// process with SIGABRT. The terminate handler calls it; the application may too.
[[noreturn]] void fatalException(const char* text);

// "crash_%.4u.%.2u.%.2u.dmp" with the local year, month and day now.
std::string reportFileName();

} // namespace platform::crash
