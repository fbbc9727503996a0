/*
 * Sets the three lock toggles in turn, reads each set back, and checks that the double-click time
 * is 500 ms.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

TEST(Keyboard, ToggleStatesAreReportedSeparately)
{
    const platform::keyboard::ToggleState saved = platform::keyboard::toggleState();
    const platform::keyboard::ToggleState cases[] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true},
        {false, false, false}};
    for (const auto& c : cases) {
        platform::keyboard::setToggleState(c);
        const platform::keyboard::ToggleState got = platform::keyboard::toggleState();
        EXPECT_EQ(got.capsLock, c.capsLock);
        EXPECT_EQ(got.numLock, c.numLock);
        EXPECT_EQ(got.scrollLock, c.scrollLock);
    }
    // The toggles outlive the test; EXPECT does not stop it, so this restore also runs after a
    // mismatch.
    platform::keyboard::setToggleState(saved);
    EXPECT_EQ(platform::keyboard::doubleClickTimeMs(), 500u);
}
