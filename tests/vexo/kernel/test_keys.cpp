/*
 * Checks the key table in both directions, from a name to its number and back, and then how typed
 * characters are turned into Latin ones. Named takes text and answers kNone when nothing matches,
 * while Name answers an empty text for a number without a name. Aliases make the two directions
 * uneven: several texts may lead to one key, but the key gives back a single name. LatinTyped
 * stands apart from the names and works from the typed character, the key and the modifiers.
 */
#include "kernel/a_keys.h"
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Keys, NamesAndNumbersOfTheKeysCodeAsksFor)
{
    const struct {
        std::string_view name;
        int key;
    } cases[] = {
        {"ESCAPE", aKey::kEscape}, {"1", aKey::k1}, {"0", aKey::k0},
        {"BACKSPACE", aKey::kBackspace}, {"TAB", aKey::kTab}, {"RETURN", aKey::kReturn},
        {"LCTRL", aKey::kLeftCtrl}, {"LSHIFT", aKey::kLeftShift}, {"RSHIFT", aKey::kRightShift},
        {"LALT", aKey::kLeftAlt}, {"RALT", aKey::kRightAlt}, {"SPACE", aKey::kSpace},
        {"F1", aKey::kF1}, {"F10", aKey::kF10}, {"F11", aKey::kF11}, {"F12", aKey::kF12},
        {"PAD0", aKey::kPad0}, {"PAD9", aKey::kPad9}, {"PADENTER", aKey::kPadEnter},
        {"HOME", aKey::kHome}, {"UP", aKey::kUp}, {"LEFT", aKey::kLeft}, {"RIGHT", aKey::kRight},
        {"END", aKey::kEnd}, {"DOWN", aKey::kDown}, {"DELETE", aKey::kDelete},
        {"PRINTSCREEN", aKey::kPrintScreen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(aKey::Named(c.name), c.key) << c.name;
        // Only a key's primary name can stand in this table: ENTER would pass the line above but
        // fail here, since kReturn answers RETURN.
        EXPECT_EQ(aKey::Name(c.key), c.name) << c.key;
    }
    // The numbers the keyboard is read in.
    EXPECT_EQ(aKey::kEscape, 0x01);
    EXPECT_EQ(aKey::kReturn, 0x1C);
    EXPECT_EQ(aKey::kPadEnter, 0x9C);
    EXPECT_EQ(aKey::kHome, 0xC7);
    EXPECT_EQ(aKey::kUp, 0xC8);
    EXPECT_EQ(aKey::kLeft, 0xCB);
    EXPECT_EQ(aKey::kRight, 0xCD);
    EXPECT_EQ(aKey::kEnd, 0xCF);
    EXPECT_EQ(aKey::kDown, 0xD0);
    EXPECT_EQ(aKey::kDelete, 0xD3);
    // Both headers must give a key the same number, so changing one set alone fails here.
    EXPECT_EQ(aKey::kEscape, platform::input::KeyEscape);
    EXPECT_EQ(aKey::kReturn, platform::input::KeyReturn);
    EXPECT_EQ(aKey::kLeftAlt, platform::input::KeyLeftAlt);
    EXPECT_EQ(aKey::kRightAlt, platform::input::KeyRightAlt);
    EXPECT_EQ(aKey::kPrintScreen, platform::input::KeyPrintScreen);
}

TEST(Keys, LettersAndDigitsFollowTheKeyboardRows)
{
    const struct {
        const char* row;
        int first;
    } rows[] = {
        {"1234567890", aKey::k1}, {"QWERTYUIOP", aKey::kQ}, {"ASDFGHJKL", aKey::kA},
        {"ZXCVBNM", aKey::kZ},
    };
    // A key's number is the row's first plus its place: E is at index 2, so kQ + 2. The digit row
    // starts at 1 and ends with 0, so k0 is k1 + 9.
    for (const auto& r : rows)
        for (int i = 0; r.row[i]; ++i)
            EXPECT_EQ(aKey::Named(std::string(1, r.row[i])), r.first + i) << r.row[i];
}

TEST(Keys, EveryNamedNumberComesBackByItsName)
{
    // The range goes past both ends of a byte to ask for impossible numbers too. Two numbers
    // sharing one name would fail, as Named can return just one of them.
    for (int key = -1; key <= 256; ++key) {
        const std::string_view name = aKey::Name(key);
        if (!name.empty()) {
            EXPECT_EQ(aKey::Named(name), key) << name;
        }
    }
}

TEST(Keys, AliasesAndTextsThatNameNoKey)
{
    // Text is matched whole and by case: a trailing blank, lower case or a key combination gives
    // kNone.
    const struct {
        std::string_view name;
        int key;
    } cases[] = {
        {"SHIFT", aKey::kLeftShift}, {"CTRL", aKey::kLeftCtrl}, {"ALT", aKey::kLeftAlt},
        {"ENTER", aKey::kReturn}, {"ESC", aKey::kEscape},
        {"", aKey::kNone}, {"return", aKey::kNone}, {"F13", aKey::kNone}, {"RETURN ", aKey::kNone},
        {"ALT+RETURN", aKey::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aKey::Named(c.name), c.key) << c.name;
    // An alias never becomes the name of its key.
    EXPECT_EQ(aKey::Name(aKey::kLeftShift), "LSHIFT");
    for (int key : {aKey::kNone, -1, 0x54, 0xFF, 256})
        EXPECT_EQ(aKey::Name(key), "") << key;
}

} // namespace

TEST(Keys, LatinTextTakesTheKeysPlaceForLettersOfOtherAlphabets)
{
    // The typed character decides first, and the key matters only when that character belongs to
    // another alphabet. Shift or Caps Lock then picks the capital. A typed 0 stays 0 even on a key
    // that has a letter.
    const struct {
        wchar_t typed;
        int key;
        int modifiers;
        wchar_t expected;
    } cases[] = {
        // A Russian layout's letters and signs become the Latin letters of their keys.
        {L'й', aKey::kQ, 0, L'q'}, {L'Й', aKey::kQ, aKey::kModShift, L'Q'},
        {L'ф', aKey::kA, aKey::kModCapsLock, L'A'}, {L'ю', aKey::kPeriod, 0, L'.'},
        {L'α', aKey::kA, 0, L'a'}, {L'ἀ', aKey::kA, 0, L'a'},
        // What a Latin layout types stays, whatever key it is on.
        {L'a', aKey::kQ, 0, L'a'}, {L'z', aKey::kY, 0, L'z'}, {L'é', aKey::k2, 0, L'é'},
        {L'ß', aKey::kMinus, 0, L'ß'}, {L'č', aKey::k4, 0, L'č'}, {L'ẞ', aKey::kMinus, 0, L'ẞ'},
        {L'€', aKey::kE, 0, L'€'}, {L'1', aKey::k1, aKey::kModShift, L'1'},
        {0, aKey::kQ, 0, 0},
        // A letter of another alphabet on a key that types no Latin character gives none.
        {L'ж', aKey::kF1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aKey::LatinTyped(c.typed, c.key, c.modifiers), c.expected) << int(c.typed);
}
