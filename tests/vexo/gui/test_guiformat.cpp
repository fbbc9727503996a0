/*
 * Feeds short texts to the GUI parsing functions and compares the numbers, rectangles, colours,
 * alignment flags and hotkeys that come back. Larger sets of inputs sit in local tables, and a
 * scoped trace puts the row's text into any failure message. The rows pin down lenient reading:
 * text that cannot be read gives zero or leaves the caller's value alone. The tests share no
 * state, so a row can be added without touching another test.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui/a_guievents.h"
#include "gui/a_guiformat.h"

namespace {

TEST(GuiFormat, ScalarScanners)
{
    struct Case {
        const char* text;
        int integer;
        bool boolean;
        float real;
    };
    // The three columns read the same text differently: "010" is octal 8 as an integer but 10 as a
    // float. The boolean follows the integer, so "0.25" is false, and so are "yes" and "true",
    // which hold no digits.
    const Case cases[] = {
        {"1", 1, true, 1.f},
        {"yes", 0, false, 0.f},
        {"true", 0, false, 0.f},
        {"", 0, false, 0.f},
        {"  -12 px", -12, true, -12.f},
        {"010", 8, true, 10.f},
        {"0.25", 0, false, 0.25f},
        {"2.5", 2, true, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.integer, GUI::ParseInt(c.text));
        EXPECT_EQ(c.boolean, GUI::ParseBool(c.text));
        EXPECT_FLOAT_EQ(c.real, GUI::ParseFloat(c.text));
    }
    EXPECT_EQ(1, GUI::ParseInt("0x1"));
    EXPECT_TRUE(GUI::ParseBool("0x1"));
}

TEST(GuiFormat, RectanglesKeepMissingNumbersZero)
{
    struct Case {
        const char* text;
        aRect rect;
    };
    // Reading stops at the first word that is not a number: in "1 2 x 4" the 4 is never reached
    // and height stays 0.
    const Case cases[] = {
        {"10 20 30 40", aRect(10, 20, 30, 40)},
        {"10 20", aRect(10, 20, 0, 0)},
        {"-5 0x10 100", aRect(-5, 16, 100, 0)},
        {"a b c d", aRect()},
        {"1 2 x 4", aRect(1, 2, 0, 0)},
        {"0 0 65535 1", aRect(0, 0, 65535, 1)}, // %hi wraps to -1, stored as 65535
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.rect, GUI::ParseRect(c.text));
    }
}

TEST(GuiFormat, PointLeavesUnreadValues)
{
    // Non-zero start values tell an output that was left alone from one written as 0.
    float x = 7.f, y = 9.f;
    GUI::ParsePoint("3.5", x, y);
    EXPECT_FLOAT_EQ(3.5f, x);
    EXPECT_FLOAT_EQ(9.f, y);
    GUI::ParsePoint("junk", x, y);
    EXPECT_FLOAT_EQ(3.5f, x);
    GUI::ParsePoint("1 2", x, y);
    EXPECT_FLOAT_EQ(1.f, x);
    EXPECT_FLOAT_EQ(2.f, y);
}

TEST(GuiFormat, Colours)
{
    EXPECT_EQ(0xFF00FF00u, GUI::ParseColor("ff00ff00"));
    EXPECT_EQ(0x80FFFFFFu, GUI::ParseColor("0x80FFFFFF"));
    EXPECT_EQ(0u, GUI::ParseColor("red"));
    // The words are read as hex without a prefix, and the missing fourth entry must come back as
    // 0.
    const auto four = GUI::ParseColors("1 ffffffff 3");
    EXPECT_EQ(1u, four[0]);
    EXPECT_EQ(0xFFFFFFFFu, four[1]);
    EXPECT_EQ(3u, four[2]);
    EXPECT_EQ(0u, four[3]);
}

TEST(GuiFormat, Keywords)
{
    struct Case {
        const char* text;
        int h, v, fill;
    };
    // Every text goes through all three parsers, and a 0 means that parser does not know the word.
    // "center" is the one word here that both axes accept.
    const Case cases[] = {
        {"left", GUI::kAlignLeft, 0, 0},
        {"CENTER", GUI::kAlignCenter, GUI::kAlignCenter, 0},
        {"Right", GUI::kAlignRight, 0, 0},
        {"bottom", 0, GUI::kAlignBottom, 0},
        {"top", 0, GUI::kAlignTop, 0},
        {"right ", 0, 0, 0}, // whole text only
        {"none", 0, 0, GUI::kFillNone},
        {"Stretch", 0, 0, GUI::kFillStretch},
        {"TILE", 0, 0, GUI::kFillTile},
        {"tiles", 0, 0, GUI::kFillInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.h, GUI::ParseHorizontalAlign(c.text));
        EXPECT_EQ(c.v, GUI::ParseVerticalAlign(c.text));
        EXPECT_EQ(c.fill, GUI::ParseFillType(c.text));
    }
}

TEST(GuiFormat, HotkeyTexts)
{
    using namespace GUI;
    struct Case {
        const char* text;
        int code, modifiers;
    };
    // The last word names the key and the words before it are modifiers, which may be cut down to
    // one letter: "s c a x" is shift, ctrl and alt with key 45.
    const Case cases[] = {
        {"ctrl|f1", 59, kModCtrl},
        {"alt|F4", 62, kModAlt},
        {"alt|f13", 0, kModAlt}, // unknown key: no hotkey, modifiers still read
        {"ctrl | a", 30, kModCtrl | kModShift}, // the empty word between blank and bar is shift
        {"s c a x", 45, kModShift | kModCtrl | kModAlt},
        {"SHIFT\tTab", 15, kModShift},
        {"  esc  ", 0, 0}, // a trailing blank makes "esc" a (meaningless) modifier word
        {"esc", 1, 0},
        {"control|a", 30, 0}, // longer than "ctrl": ignored
        {"", 0, 0},
        {"|||", 0, kModShift},
        {"ctrl|,", 0, kModCtrl}, // the comma key has no name
        {"num+", 78, 0},
        {"'", 40, 0},
        {"`", 41, 0},
        {"\\", 43, 0},
        {"Space", 57, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Hotkey hk = ParseHotkey(c.text);
        EXPECT_EQ(c.code, hk.code);
        EXPECT_EQ(c.modifiers, hk.modifiers);
    }
}

TEST(GuiFormat, KeyNames)
{
    struct Case {
        const char* name;
        int code;
    };
    // Number pad keys have codes of their own, so "num/" is 181 while "/" is 53. Names ignore
    // case, and an unknown name gives 0, as "escape" does because only "esc" is known.
    const Case cases[] = {
        {"0", 11}, {"9", 10}, {"a", 30}, {"Z", 44}, {"f10", 68}, {"F11", 87}, {"f12", 88},
        {"num0", 82}, {"NumEnter", 156}, {"num/", 181}, {"num.", 83}, {"num*", 55}, {"num-", 74},
        {"/", 53}, {".", 52}, {"-", 12}, {"=", 13}, {"[", 26}, {"]", 27}, {";", 39},
        {"backspace", 14}, {"capslock", 58}, {"scrolllock", 70}, {"numlock", 69}, {"insert", 210},
        {"delete", 211}, {"left", 203}, {"right", 205}, {"up", 200}, {"down", 208}, {"end", 207},
        {"home", 199}, {"enter", 28}, {"pageup", 201}, {"pagedown", 209}, {"pause", 197},
        {"lctrl", 29}, {"rctrl", 157}, {"lalt", 56}, {"ralt", 184}, {"lshift", 42}, {"rshift", 54},
        {"f13", 0}, {",", 0}, {"", 0}, {"escape", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, GUI::HotkeyCodeFromName(c.name));
    }
}

} // namespace
