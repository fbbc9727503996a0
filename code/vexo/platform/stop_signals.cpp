#include "platform/stop_signals.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::stop_signals {

namespace {

constexpr int kStopSignalsSignals[] = { SIGTERM, SIGINT, SIGHUP };
constexpr int kStopSignalsSignalCount
    = static_cast<int>(sizeof kStopSignalsSignals / sizeof kStopSignalsSignals[0]);
// More children than this at once is not something the game does; beyond it, later ones are not
// told apart from a box's helper.
constexpr int kMaxKnownChildren = 64;

volatile std::sig_atomic_t g_signal = 0;
bool g_installed = false;
struct sigaction g_previous[kStopSignalsSignalCount];

// What the handler reads while a box is up; written before the depth is raised above 0.
std::atomic<int> g_blockingDepth{0};
pid_t g_blockingThread = 0;
pid_t g_knownChildren[kMaxKnownChildren];
int g_knownCount = 0;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the depth");

// The children the thread has started, from the kernel's list, without anything the handler may
// not call. Answers how many were stored (at most `capacity`), or -1 when the list is unreadable.
int childrenOf(pid_t thread, pid_t* out, int capacity)
{
    char path[64] = "/proc/self/task/";
    size_t at = 16;
    char digits[16];
    int count = 0;
    for (unsigned long value = static_cast<unsigned long>(thread); value > 0 || count == 0;
         value /= 10)
        digits[count++] = static_cast<char>('0' + value % 10);
    while (count > 0)
        path[at++] = digits[--count];
    for (const char* tail = "/children"; *tail; ++tail)
        path[at++] = *tail;
    path[at] = '\0';

    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int found = 0;
    long current = -1;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c >= '0' && c <= '9') {
                current = (current < 0 ? 0 : current * 10) + (c - '0');
            } else if (current >= 0) {
                if (found < capacity)
                    out[found++] = static_cast<pid_t>(current);
                current = -1;
            }
        }
    }
    if (current >= 0 && found < capacity)
        out[found++] = static_cast<pid_t>(current);
    ::close(fd);
    return found;
}

// Ends the children started since the box went up; whether there was one.
bool endBoxHelpers()
{
    pid_t children[kMaxKnownChildren];
    const int count = childrenOf(g_blockingThread, children, kMaxKnownChildren);
    bool ended = false;
    for (int i = 0; i < count; ++i) {
        bool known = false;
        for (int k = 0; k < g_knownCount && !known; ++k)
            known = g_knownChildren[k] == children[i];
        if (!known && ::kill(children[i], SIGKILL) == 0)
            ended = true;
    }
    return ended;
}

void onStopSignal(int signal)
{
    const int savedErrno = errno;
    if (g_signal != 0)
        _exit(kExitCode);
    g_signal = signal;
    if (g_blockingDepth.load() > 0 && !endBoxHelpers())
        _exit(kExitCode);
    errno = savedErrno;
}

} // namespace

void install()
{
    if (g_installed)
        return;
    // SDL installs its handlers only over the default action, and not at all with this hint.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kStopSignalsSignalCount; ++i)
        sigaction(kStopSignalsSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

void uninstall()
{
    if (!g_installed)
        return;
    for (int i = 0; i < kStopSignalsSignalCount; ++i)
        sigaction(kStopSignalsSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

int received() { return g_signal; }

BlockingScope::BlockingScope() : m_outermost(g_blockingDepth.load() == 0)
{
    if (m_outermost) {
        g_blockingThread = static_cast<pid_t>(::syscall(SYS_gettid));
        g_knownCount = childrenOf(g_blockingThread, g_knownChildren, kMaxKnownChildren);
        if (g_knownCount < 0)
            g_knownCount = 0;
    }
    g_blockingDepth.fetch_add(1);
}

BlockingScope::~BlockingScope() { g_blockingDepth.fetch_sub(1); }

} // namespace platform::stop_signals
