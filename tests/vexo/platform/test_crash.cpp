/*
 * Exercises the crash handler by letting forked children die and then reading, in the parent, the
 * report file and the callback's record from a temporary folder. Each child installs the handler
 * itself, so the parent's own signal handling stays untouched. The exit checks also require the
 * child to die of the expected signal, which shows that reporting does not swallow the crash. A
 * last test compares the report's file name with one built from the local date.
 */
#include "platform/crash.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

// Each case crashes a child process (gtest's death tests fork); the parent reads what it left.

namespace {

// Global because the callback receives only the report. The fixture sets it before the fork, so
// the child inherits the path.
std::string g_callbackFile;

// Records what the callback was told, the way the application would log it.
void recordCallback(const platform::crash::Report& report)
{
    const std::string text = std::string("written=") + (report.written ? "1" : "0") + "\nfile="
        + report.fileName + "\nfolder=" + report.folder + "\nreason=" + report.reason + "\n";
    // Truncating matters where one test crashes several children in turn: each record replaces the
    // last, so a check never matches an earlier child's text.
    const int fd = open(g_callbackFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

void crashingCallback(const platform::crash::Report& report)
{
    recordCallback(report);
    // A signal different from the one that started the report lets the parent tell from the exit
    // status that the callback itself crashed.
    raise(SIGBUS);
}

struct NotAStdException {
    const char* text;
};

std::string describeOwn(std::exception_ptr exception)
{
    try {
        // Rethrowing is how the type behind an exception_ptr is recovered. Types other than
        // NotAStdException yield an empty string.
        std::rethrow_exception(exception);
    } catch (const NotAStdException& e) {
        return e.text;
    } catch (...) {
        return std::string();
    }
}

// Throws past every handler: gtest would otherwise catch what its death tests throw.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wterminate"
template <class E> [[noreturn]] void throwUncaught(E exception) noexcept
{
    // Leaving a noexcept function calls std::terminate, so the child ends with SIGABRT.
    throw exception;
}
#pragma GCC diagnostic pop

class CrashReport : public testing::Test {
protected:
    void SetUp() override
    {
        // Forked, not re-run: the child must write into this fixture's folder.
        GTEST_FLAG_SET(death_test_style, "fast");
        g_callbackFile = dir.file("callback.txt");
    }
    std::string report() const { return vexo_test::readFile(dir.file(platform::crash::reportFileName())); }
    std::string callback() const { return vexo_test::readFile(g_callbackFile); }

    vexo_test::TempDir dir;
};

} // namespace

TEST_F(CrashReport, FatalSignalWritesReportRunsCallbackAndDiesOfTheSignal)
{
    // Occupies the report's file name beforehand, so the later search can tell replacing from
    // appending.
    dir.write(platform::crash::reportFileName(), "an earlier crash of the same day");
    EXPECT_EXIT(
        {
            platform::crash::install(dir.path(), recordCallback);
            raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");

    const std::string text = report();
    EXPECT_NE(std::string::npos, text.find("SIGSEGV")) << text;
    EXPECT_NE(std::string::npos, text.find("Backtrace:")) << text;
    EXPECT_EQ(std::string::npos, text.find("earlier crash")) << "the day's report is replaced";
    const std::string told = callback();
    EXPECT_NE(std::string::npos, told.find("written=1")) << told;
    EXPECT_NE(std::string::npos, told.find("file=" + platform::crash::reportFileName())) << told;
    EXPECT_NE(std::string::npos, told.find("folder=" + dir.path())) << told;
    EXPECT_NE(std::string::npos, told.find("reason=signal SIGSEGV")) << told;
}

TEST_F(CrashReport, UncaughtExceptionsAreReportedWithTheirText)
{
    EXPECT_EXIT(
        {
            platform::crash::install(dir.path(), recordCallback);
            throwUncaught(std::runtime_error("disk 100% full"));
        },
        testing::KilledBySignal(SIGABRT), "");
    // The percent sign would be mangled if the exception text were ever used as a printf format.
    EXPECT_NE(std::string::npos, report().find("disk 100% full")) << report();
    EXPECT_NE(std::string::npos, callback().find("reason=disk 100% full")) << callback();

    // This type has no what(), so its text can reach the report only through the describeOwn
    // argument.
    EXPECT_EXIT(
        {
            platform::crash::install(dir.path(), recordCallback, describeOwn);
            throwUncaught(NotAStdException{"engine assertion text"});
        },
        testing::KilledBySignal(SIGABRT), "");
    EXPECT_NE(std::string::npos, report().find("engine assertion text")) << report();

    // An int with no describer installed has no text to offer, which leaves the fixed fallback
    // reason.
    EXPECT_EXIT(
        {
            platform::crash::install(dir.path(), recordCallback);
            throwUncaught(42);
        },
        testing::KilledBySignal(SIGABRT), "");
    EXPECT_NE(std::string::npos, callback().find("reason=unknown exception")) << callback();
}

TEST_F(CrashReport, FailuresDuringTheReportStillEndTheProcess)
{
    // No folder to write to: the callback hears of it, the process still dies of its signal.
    EXPECT_EXIT(
        {
            platform::crash::install(dir.path() + "missing/", recordCallback);
            raise(SIGFPE);
        },
        testing::KilledBySignal(SIGFPE), "");
    EXPECT_NE(std::string::npos, callback().find("written=0")) << callback();

    // A crash inside the callback ends the process at once instead of reporting again.
    EXPECT_EXIT(
        {
            platform::crash::install(dir.path(), crashingCallback);
            raise(SIGILL);
        },
        testing::KilledBySignal(SIGBUS), "");
    // The report names the first signal although the child died of SIGBUS, so it was written
    // before the callback ran.
    EXPECT_NE(std::string::npos, report().find("SIGILL")) << report();
}

TEST(CrashReportName, CarriesTheLocalDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[40];
    // tm_year counts from 1900 and tm_mon from 0, so 99 and 0 become 1999 and 01, padded with
    // zeros.
    std::snprintf(expected, sizeof expected, "crash_%.4u.%.2u.%.2u.dmp", unsigned(local.tm_year + 1900),
        unsigned(local.tm_mon + 1), unsigned(local.tm_mday));
    EXPECT_EQ(expected, platform::crash::reportFileName());
}
