/*
 * Checks that clipboard text comes back byte for byte and that the keyboard's Russian letter
 * setting obeys its override. The clipboard test runs its samples first with no SDL video, then
 * again once the shared window exists. The first pass is skipped if video is already initialised
 * in the process.
 */
#include "platform/clipboard.h"
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "vexo/platform/gl_fixture.h"

namespace {

void expectRoundTrips()
{
    // Plain ASCII, multi-byte UTF-8 with a newline, an empty string, and 100000 bytes to exercise
    // a large transfer.
    const std::string texts[] = {"abc", "\xD0\x90\xD0\xB1 line\nnext\xE2\x84\x96", std::string(), std::string(100000, 'x')};
    for (const std::string& text : texts) {
        ASSERT_TRUE(platform::clipboard::setText(text));
        EXPECT_EQ(platform::clipboard::getText(), text) << text.size();
    }
}

} // namespace

TEST(Clipboard, TextRoundTripsWithAndWithoutTheWindowSystem)
{
    // Without a video subsystem the process keeps the text itself.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SCOPED_TRACE("no video subsystem");
        expectRoundTrips();
    }
    ASSERT_NE(vexo_test::sharedWindow(), nullptr);
    SCOPED_TRACE("with a window");
    expectRoundTrips();
}

TEST(Keyboard, RussianLetterKeysFollowTheKeymapUnlessOverridden)
{
    ASSERT_NE(vexo_test::sharedWindow(), nullptr);
    // The offscreen driver reports the US keymap.
    EXPECT_FALSE(platform::keyboard::russianLetterKeys());
    platform::keyboard::overrideRussianLetterKeys(true);
    EXPECT_TRUE(platform::keyboard::russianLetterKeys());
    platform::keyboard::overrideRussianLetterKeys(false);
    EXPECT_FALSE(platform::keyboard::russianLetterKeys());
    // An empty optional removes the override, so the keymap decides again.
    platform::keyboard::overrideRussianLetterKeys(std::nullopt);
    EXPECT_FALSE(platform::keyboard::russianLetterKeys());
}
