// stop_signals: SIGTERM, SIGINT and SIGHUP (the desktop's or the terminal's request to end the
// program, or the terminal or session it was started from hanging up).
// The handler only notes the request; the main loop asks for it every turn and ends in the
// orderly way. SDL's own handlers for these signals are kept off: they would turn the request into
// an ordinary quit, indistinguishable from closing the window.
//
// While a modal message box is up no loop runs. The box is drawn by a child process (the system's
// box helper forks), so the request ends that child: the box goes, the caller's wait returns and
// the program ends through its loop. When no such child is found the box lives in this process,
// and the process ends at once with _exit(kExitCode). A second request while the first is being
// handled ends the process at once too.
#pragma once

namespace platform::stop_signals {

// The exit code of a program that a stop signal ended.
constexpr int kExitCode = 1;

// Installs the handlers (replacing SDL's, which are not installed after this) and forgets an
// earlier request. Installing again changes nothing.
void install();
// Restores the actions that were in place before install. A request noted stays readable.
void uninstall();

// The signal that asked the program to end (SIGTERM, SIGINT or SIGHUP), or 0 when none did.
int received();

// Held while a modal message box blocks the calling thread: a stop signal then ends the box's
// helper process started meanwhile, or the whole process when there is none. Nested scopes are
// allowed; the outermost one counts.
class BlockingScope {
public:
    BlockingScope();
    ~BlockingScope();
    BlockingScope(const BlockingScope&) = delete;
    BlockingScope& operator=(const BlockingScope&) = delete;

private:
    bool m_outermost;
};

} // namespace platform::stop_signals
