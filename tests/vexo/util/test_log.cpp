/*
 * Checks the log file and the parts that report through it: assertions, exceptions and singletons,
 * plus the recursive lock. Log tests either open a real file, close it and read it back, or
 * capture the lines in memory without their time stamps. Some expected texts contain class names,
 * file names and line numbers, so moving code in the singleton header or renaming the classes here
 * changes what has to match.
 */
#include "util/a_assert.h"
#include "util/a_critsect.h"
#include "util/a_log.h"
#include "util/a_singleton.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using vexo_test::LogCapture;
using vexo_test::TempDir;

TEST(Log, StampsLinesWithTimeSinceStart)
{
    // 3725.5 seconds are one hour, two minutes and 5.5 seconds. The hours are not wrapped or cut
    // at two digits: 360000 / 3600 gives 100.
    const struct {
        double seconds;
        const char* stamp;
    } cases[] = {
        {3725.5, "01:02:05.500"},
        {0.0, "00:00:00.000"},
        {59.999, "00:00:59.999"},
        {360000.0, "100:00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a_logTimeStamp(c.seconds), c.stamp);
}

TEST(Log, WritesStampTabMessageLines)
{
    TempDir dir;
    ASSERT_TRUE(a_logOpen(dir.file("vexo.log")));
    a_log("value %d", 42);
    a_logClose();
    const std::string text = vexo_test::readFile(dir.file("vexo.log"));
    // The time itself varies between runs, so only the length, one colon and the text after the
    // 12-character stamp are compared.
    ASSERT_EQ(text.size(), std::strlen("00:00:00.000\tvalue 42\n"));
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text.substr(12), "\tvalue 42\n");
}

TEST(Log, TextIsNeverAFormat)
{
    LogCapture log;
    a_logText("100% of %s and %n");
    // The text arrives as an argument, so its "%d" must not be expanded a second time.
    a_log("%s", "50%d");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "100% of %s and %n");
    EXPECT_EQ(lines[1], "50%d");
}

TEST(Log, NullFormatAndLongMessages)
{
    LogCapture log;
    a_log(nullptr);
    a_log("%s", std::string(5000, 'y').c_str());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "a_log. NULL log string");
    // One message holds at most 1999 characters; the rest is cut off without a further line.
    EXPECT_EQ(lines[1], std::string(1999, 'y'));
}

TEST(Log, ClosedLogWritesNothing)
{
    TempDir dir;
    ASSERT_TRUE(a_logOpen(dir.file("vexo.log")));
    a_logClose();
    a_log("after close");
    EXPECT_FALSE(a_logIsOpen());
    // Opening created the file, but the late message never reached it.
    EXPECT_EQ(vexo_test::readFile(dir.file("vexo.log")), "");
}

TEST(Log, RestartsOnlyAboveFiftyThousandBytes)
{
    TempDir dir;
    const struct {
        size_t size;
        // Whether the old content survives the next opening. A file of exactly 50000 bytes is
        // still appended to, and one byte more starts it afresh.
        bool kept;
    } cases[] = {{50'000, true}, {50'001, false}};
    for (const auto& c : cases) {
        const std::string path = dir.write("vexo.log", std::string(c.size, 'x'));
        ASSERT_TRUE(a_logOpen(path));
        a_log("next run");
        a_logClose();
        const std::string text = vexo_test::readFile(path);
        // The file can only be longer than before if the new line was appended. A restarted one
        // holds just that short line.
        EXPECT_EQ(text.size() > c.size, c.kept) << c.size;
        EXPECT_NE(text.find("next run"), std::string::npos);
    }
}

// A device that takes no byte (a full disk): the lines are lost, the user hears it once per open
// log on standard error, and a log that works again tells nothing.
TEST(Log, ALineThatCannotBeWrittenIsToldOnceOnStandardError)
{
    // On Linux this device opens normally but refuses each write with ENOSPC, so the failure
    // appears at the first line and not at opening.
    ASSERT_TRUE(a_logOpen("/dev/full"));
    testing::internal::CaptureStderr();
    a_log("first %d", 1);
    a_logText("second");
    // Third failed write through a third function; still only the first one is reported.
    a_logWriteRaw("\n");
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "The log \"/dev/full\" cannot be written (" + std::string(std::strerror(ENOSPC))
            + "): later lines may be lost.\n");

    // Each opening starts afresh.
    ASSERT_TRUE(a_logOpen("/dev/full"));
    testing::internal::CaptureStderr();
    a_log("again");
    told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("cannot be written"), std::string::npos);

    TempDir dir;
    ASSERT_TRUE(a_logOpen(dir.file("vexo.log")));
    testing::internal::CaptureStderr();
    a_log("fine");
    a_logClose();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(vexo_test::readFile(dir.file("vexo.log")).find("\tfine\n"), std::string::npos);
}

TEST(SourceLocation, KeepsTheNameAfterTheLastBackslash)
{
    EXPECT_STREQ(a_sourceLocation("c:\\src\\kernel\\a_types.cpp", 261), "(a_types.cpp, line 261)");
    // A forward slash does not count as a separator, so this path is kept whole.
    EXPECT_STREQ(a_sourceLocation("kernel/a_types", 261), "(kernel/a_types, line 261)");
    const std::string longPath(1000, 'p');
    // The result is limited to 299 characters, so an overlong path loses its end and the line
    // number with it.
    EXPECT_EQ(std::strlen(a_sourceLocation(longPath.c_str(), 1)), 299u);
}

TEST(Exception, MessageLayout)
{
    // An ordinary condition gets a heading and a "Catch stack:" section. The second text already
    // starts with "Application" and is followed directly by its location.
    const aException normal("alpha <= 1.f", "aColor::SetNormalAlpha", "(kernel/a_types, line 261)");
    EXPECT_STREQ(normal.what(), "Application generated exception!\nalpha <= 1.f\n\nCatch stack:\n"
                                "aColor::SetNormalAlpha (kernel/a_types, line 261)");
    const aException own("Application says hello", "F", "(x, line 1)");
    EXPECT_STREQ(own.what(), "Application says hello\nF (x, line 1)");
}

TEST(Assert, LogsAndThrows)
{
    LogCapture log;
    const float alpha = 2.f;
    EXPECT_THROW(A_ASSERT(alpha <= 1.f, "aColor::SetNormalAlpha"), aException);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // Only the start is compared, because the location that follows changes with this file.
    EXPECT_EQ(lines[0].rfind("aColor::SetNormalAlpha: alpha <= 1.f (", 0), 0u) << lines[0];
    EXPECT_NO_THROW(A_ASSERT(alpha > 1.f, "never"));
}

// Passing the class itself to the template gives it an instance pointer of its own. Its name and
// the anonymous namespace are part of the log text expected below.
class CResManager : public aSingleton<CResManager> {};

TEST(Singleton, ConstructorSetsAndDestructorClears)
{
    LogCapture log;
    {
        CResManager manager;
        EXPECT_EQ(CResManager::getSingleton(), &manager);
    }
    // Asking without an instance returns null and logs one line. The call inside the block had an
    // instance and logged nothing, hence exactly one line.
    EXPECT_EQ(CResManager::getSingleton(), nullptr);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("aSingleton<class (anonymous namespace)::CResManager>::getSingleton: "
                            "ms_Singleton (util/a_singleton.h, line 40)"),
        std::string::npos)
        << lines[0];
}

// A separate class, so its instance pointer is not shared with the test above.
class CGameIni : public aSingleton<CGameIni> {};

TEST(Singleton, DestroyingAClearedInstanceIsLogged)
{
    LogCapture log;
    auto first = std::make_unique<CGameIni>();
    {
        const CGameIni second; // takes over the instance and clears it when it goes
        EXPECT_EQ(CGameIni::getSingleton(), &second);
    }
    // The pointer was already cleared when the second object went, so this destructor finds
    // nothing to clear and logs the first line. The lookup after it logs the second.
    first.reset();
    EXPECT_EQ(CGameIni::getSingleton(), nullptr);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("aSingleton<class (anonymous namespace)::CGameIni>::~aSingleton: "
                            "ms_Singleton (util/a_singleton.h, line 38)"),
        std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("::getSingleton: ms_Singleton"), std::string::npos) << lines[1];
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    aCriticalSection section;
    int counter = 0;
    // Entered twice by the same thread, which would block here forever if the lock were not
    // recursive.
    section.Enter();
    section.Enter();
    std::thread other([&] {
        std::lock_guard<aCriticalSection> guard(section);
        counter = 2;
    });
    // Written while the lock is held, so the other thread cannot have stored its 2 yet.
    counter = 1;
    section.Leave();
    // One Leave for two Enters keeps the section locked, so the value must still be 1. The second
    // Leave lets the other thread in.
    EXPECT_EQ(counter, 1);
    section.Leave();
    // Joining first makes sure that the other thread has finished before the counter is read
    // without the lock.
    other.join();
    EXPECT_EQ(counter, 2);
}

} // namespace
