#include "util/a_log.h"

#include "util/a_timer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr long kLogRestartSize = 50'000;
constexpr size_t kLineBufferSize = 2'000;
constexpr size_t kLocationBufferSize = 300;

struct LogState {
    std::FILE* file = nullptr;
    std::string path; // of the open file, for the note on standard error
    bool writeFailed = false; // a line was lost since the file was opened; told once
    aTimer timer; // started by the static initialiser, so times count from process start
    std::mutex lock; // lines from the music thread must not interleave with the main thread's
};

LogState& state()
{
    static LogState s;
    return s;
}

// Built before main so that the log's clock starts with the process.
[[maybe_unused]] const bool g_logClockStarted = (state(), true);

// A full disk or a failing device would otherwise stop the log without a word, mid-line: the
// user hears of it on standard error, once for the open file, and the program goes on.
void checkWritten(LogState& s, bool written)
{
    const bool flushed = std::fflush(s.file) == 0;
    if ((written && flushed) || s.writeFailed)
        return;
    const int error = errno;
    s.writeFailed = true;
    std::fprintf(stderr, "The log \"%s\" cannot be written (%s): later lines may be lost.\n",
        s.path.c_str(), error != 0 ? std::strerror(error) : "write error");
}

void writeLine(const char* message)
{
    LogState& s = state();
    const double elapsed = s.timer.GetElapsedPrecise();
    const std::string stamp = a_logTimeStamp(elapsed);
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.file)
        return;
    const bool written = std::fprintf(s.file, "%s\t%s\n", stamp.c_str(), message) >= 0;
    checkWritten(s, written);
}

} // namespace

std::string a_logTimeStamp(double seconds)
{
    if (seconds < 0)
        seconds = 0;
    const auto whole = static_cast<unsigned long long>(seconds);
    const auto totalMs = static_cast<unsigned long long>(seconds * 1000.0);
    const unsigned long long ms = totalMs - whole * 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%.2i:%.2i:%.2i.%.3i", static_cast<int>(whole / 3600),
        static_cast<int>((whole % 3600) / 60), static_cast<int>(whole % 60), static_cast<int>(ms));
    return text;
}

void a_logV(const char* format, va_list args)
{
    if (!a_logIsOpen())
        return;
    if (!format) {
        writeLine("a_log. NULL log string");
        return;
    }
    char line[kLineBufferSize];
    const int written = std::vsnprintf(line, sizeof line, format, args);
    if (written < 0)
        return; // a formatting failure drops the line
    writeLine(line);
}

void a_log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    a_logV(format, args);
    va_end(args);
}

void a_logText(const char* text) { a_log("%s", text ? text : ""); }

const char* a_sourceLocation(const char* filePath, unsigned line)
{
    thread_local char buffer[kLocationBufferSize];
    const char* name = filePath ? filePath : "";
    if (const char* slash = std::strrchr(name, '\\'))
        name = slash + 1;
    std::snprintf(buffer, sizeof buffer, "(%s, line %u)", name, line);
    return buffer;
}

bool a_logOpen(const std::string& realPath)
{
    a_logClose();
    std::FILE* file = std::fopen(realPath.c_str(), "a+");
    if (!file)
        return false;
    std::fseek(file, 0, SEEK_END);
    if (std::ftell(file) > kLogRestartSize) {
        std::fclose(file);
        file = std::fopen(realPath.c_str(), "w+");
        if (!file)
            return false;
    }
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.file = file;
    s.path = realPath;
    s.writeFailed = false;
    return true;
}

void a_logClose()
{
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

bool a_logIsOpen()
{
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.file != nullptr;
}

void a_logWriteRaw(const char* text)
{
    LogState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.file || !text)
        return;
    checkWritten(s, std::fputs(text, s.file) >= 0);
}
