/*
 * Turns a fatal signal or an uncaught exception into a report file, a callback and a death by
 * signal. onSignal and fatalException, which onTerminate ends in, follow one path: claim
 * g_entered, fill the reason, write the report, run the callback through finish, then leave by
 * endWith. install fills the shared g_state and readies the unwinder and the alternate stack
 * before it sets a handler. g_entered is never cleared, so a process makes at most one report.
 */
#include "platform/crash.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform::crash {

namespace {

// Everything the handler touches is set up beforehand in static storage: at the time of the
// crash the heap may be the very thing that is broken.
constexpr int kCrashSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr int kCrashSignalCount = int(sizeof(kCrashSignals) / sizeof(kCrashSignals[0]));
// One mebibyte, since the report and the application's callback both run on this stack after a
// signal.
constexpr std::size_t kAltStackSize = std::size_t(1) << 20;
constexpr int kMaxFrames = 128;

struct State {
    char folder[4096] = {};
    char fileName[32] = {};
    // Room for the longest folder (4095 characters) plus the file name and the terminator, so the
    // joined path is not cut.
    char path[4096 + 32] = {};
    char reason[4096] = {};
    Callback callback = nullptr;
    ExceptionText describe = nullptr;
    bool installed = false;
    // Same order as kCrashSignals; uninstall puts each entry back by index.
    struct sigaction previous[kCrashSignalCount] = {};
    std::terminate_handler previousTerminate = nullptr;
    void* altStack = nullptr;
};
State g_state;
std::atomic<bool> g_entered{false};

// Bounded string building without the C library's formatting (not safe inside a signal handler).
class Text {
public:
    Text(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity)
    {
        m_buffer[0] = 0;
    }
    Text& add(const char* text)
    {
        // Stops one short of the capacity to leave room for the terminator; longer text is cut,
        // and null adds nothing.
        while (text && *text && m_length + 1 < m_capacity)
            m_buffer[m_length++] = *text++;
        m_buffer[m_length] = 0;
        return *this;
    }
    Text& number(unsigned long value, int digits = 1, int base = 10)
    {
        char reversed[32];
        int count = 0;
        // Runs at least once so that 0 gives a digit. Digits come out lowest first and are padded
        // before the reversal: 5 with two digits is stored as 5, 0 and added as 05.
        do {
            reversed[count++] = "0123456789abcdef"[value % unsigned(base)];
            value /= unsigned(base);
        } while (value && count < 32);
        while (count < digits && count < 32)
            reversed[count++] = '0';
        char forward[33];
        for (int i = 0; i < count; ++i)
            forward[i] = reversed[count - 1 - i];
        forward[count] = 0;
        return add(forward);
    }
    std::size_t length() const { return m_length; }

private:
    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (Segmentation fault)";
    case SIGBUS:
        return "SIGBUS (Bus error)";
    case SIGFPE:
        return "SIGFPE (Floating point exception)";
    case SIGILL:
        return "SIGILL (Illegal instruction)";
    case SIGABRT:
        return "SIGABRT (Aborted)";
    default:
        return "unknown signal";
    }
}

void writeAllText(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= std::size_t(n);
    }
}

void writeText(int fd, const char* text)
{
    writeAllText(fd, text, std::strlen(text));
}

void makeFileName(char* out, std::size_t capacity)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Text(out, capacity)
        .add("crash_")
        .number(unsigned(local.tm_year + 1900), 4)
        .add(".")
        .number(unsigned(local.tm_mon + 1), 2)
        .add(".")
        .number(unsigned(local.tm_mday), 2)
        .add(".dmp");
}

// Writes the report file; answers whether it was written.
bool writeReport(const char* headline, const char* details)
{
    // Named before the folder check, so the callback gets the file name even when no file is made.
    makeFileName(g_state.fileName, sizeof g_state.fileName);
    if (!g_state.folder[0])
        return false;
    Text(g_state.path, sizeof g_state.path).add(g_state.folder).add(g_state.fileName);
    const int fd = open(g_state.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    writeText(fd, headline);
    writeText(fd, "\n");
    if (details && details[0]) {
        writeText(fd, details);
        writeText(fd, "\n");
    }
    char pid[48];
    Text(pid, sizeof pid).add("Process ").number(unsigned(getpid())).add("\n\nBacktrace:\n");
    writeText(fd, pid);
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
    return true;
}

[[noreturn]] void endWith(int signal)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // The default action must be back before raise, or the signal would enter onSignal again.
    sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    // A signal is blocked while its own handler runs; without this, raise would leave it pending
    // instead of ending the process.
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    // Reached only if raise returns; SIGABRT, 6 on Linux, would give 134.
    _exit(128 + signal);
}

void finish(bool written)
{
    if (g_state.callback) {
        const Report report{g_state.folder, g_state.fileName, written, g_state.reason};
        g_state.callback(report);
    }
}

void onSignal(int signal, siginfo_t* info, void*)
{
    // The first caller gets false and goes on. A crash inside the report or the callback finds
    // true and ends here, with no second report.
    if (g_entered.exchange(true))
        endWith(signal);
    Text(g_state.reason, sizeof g_state.reason).add("signal ").add(signalName(signal));
    char headline[160];
    Text(headline, sizeof headline).add("Critical error: ").add(g_state.reason);
    char details[64] = {};
    // An abort has no faulting address, so details stays empty and writeReport leaves the line
    // out.
    if (info && signal != SIGABRT)
        Text(details, sizeof details)
            .add("Address: 0x")
            .number(reinterpret_cast<unsigned long>(info->si_addr), 1, 16);
    finish(writeReport(headline, details));
    endWith(signal);
}

void onTerminate()
{
    std::string text;
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrown so the catch clauses can sort it by type; describe is asked only about what
            // is not a std::exception.
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
            if (g_state.describe)
                text = g_state.describe(current);
            if (text.empty())
                text = "unknown exception";
        }
    } else {
        text = "terminate called without an active exception";
    }
    fatalException(text.c_str());
}

} // namespace

void install(const std::string& folder, Callback callback, ExceptionText describe)
{
    // A folder that does not fit is not cut short: a report in some other folder would be worse
    // than none.
    std::string withSlash = folder;
    if (!withSlash.empty() && withSlash.back() != '/')
        withSlash += '/';
    // Strictly less leaves room for the terminator that the copy includes: 4095 characters with
    // the slash fit, 4096 do not.
    if (withSlash.size() < sizeof g_state.folder)
        std::memcpy(g_state.folder, withSlash.c_str(), withSlash.size() + 1);
    else
        g_state.folder[0] = 0;
    g_state.callback = callback;
    g_state.describe = describe;
    // A second install stops after the new settings; going on would save onSignal as the previous
    // action, and uninstall would then restore it.
    if (g_state.installed)
        return;

    // The first backtrace loads the unwinder, which allocates; do it now rather than in a crash.
    void* frames[2];
    backtrace(frames, 2);

    if (!g_state.altStack)
        g_state.altStack = std::malloc(kAltStackSize);
    if (g_state.altStack) {
        stack_t stack{};
        stack.ss_sp = g_state.altStack;
        stack.ss_size = kAltStackSize;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kCrashSignalCount; ++i)
        sigaction(kCrashSignals[i], &action, &g_state.previous[i]);
    g_state.previousTerminate = std::set_terminate(onTerminate);
    g_state.installed = true;
}

void uninstall()
{
    if (!g_state.installed)
        return;
    for (int i = 0; i < kCrashSignalCount; ++i)
        sigaction(kCrashSignals[i], &g_state.previous[i], nullptr);
    std::set_terminate(g_state.previousTerminate);
    g_state.callback = nullptr;
    g_state.describe = nullptr;
    g_state.installed = false;
}

void fatalException(const char* text)
{
    if (g_entered.exchange(true))
        endWith(SIGABRT);
    // Copied to static storage, where both the report's details and the callback's reason point.
    Text(g_state.reason, sizeof g_state.reason).add(text ? text : "");
    finish(writeReport("Critical error: uncaught exception", g_state.reason));
    endWith(SIGABRT);
}

std::string reportFileName()
{
    // The date is that of the call, so a report made after midnight gets another name.
    char name[32];
    makeFileName(name, sizeof name);
    return name;
}

} // namespace platform::crash
