// Helpers for tests that run code in a child process through gtest's death tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vexo_test {

// The death test style for the life of the object, put back afterwards. "threadsafe" runs the
// child as a new process of the test program, which starts again from nothing (no video or
// sound system already up): the test's body runs again in it up to the death test.
class DeathTestStyle {
public:
    explicit DeathTestStyle(const char* style) : m_old(GTEST_FLAG_GET(death_test_style))
    {
        GTEST_FLAG_SET(death_test_style, style);
    }
    ~DeathTestStyle() { GTEST_FLAG_SET(death_test_style, m_old); }
    DeathTestStyle(const DeathTestStyle&) = delete;
    DeathTestStyle& operator=(const DeathTestStyle&) = delete;

private:
    std::string m_old;
};

// A matcher of the child's standard error: the text appears in it, as written.
inline testing::PolymorphicMatcher<testing::internal::MatchesRegexMatcher> ContainsText(
    const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            pattern += '\\';
        pattern += c;
    }
    return testing::ContainsRegex(pattern);
}

} // namespace vexo_test
