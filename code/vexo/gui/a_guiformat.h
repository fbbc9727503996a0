// GUI property value formats: the scanners every widget, style and cursor uses to turn property
// texts into typed values, the alignment and fill keywords, and hotkey texts with their key names.
// None of them fails: unreadable text gives the documented fallback, silently.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kernel/a_types.h"

namespace GUI {

enum : int {
    kAlignLeft = 0,
    kAlignTop = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
    kAlignBottom = 2,
};

enum : int {
    kFillInvalid = 0,
    kFillNone = 1,
    kFillStretch = 2,
    kFillTile = 3,
};

// "%i": decimal, 0x hexadecimal or leading-0 octal; 0 when unreadable.
int ParseInt(const std::string& text);
// ParseInt != 0 ("1" and "0x1" are true; words such as "true" are false).
bool ParseBool(const std::string& text);
// "%f"; 0 when unreadable.
float ParseFloat(const std::string& text);
// "%hi %hi %hi %hi" into x, y, width, height; numbers not read stay 0.
aRect ParseRect(const std::string& text);
// "%f %f"; a number not read leaves the caller's value as it was.
void ParsePoint(const std::string& text, float& x, float& y);
// "%x" ARGB word; 0 when unreadable.
uint32_t ParseColor(const std::string& text);
// "%x %x %x %x"; words not read are 0.
std::array<uint32_t, 4> ParseColors(const std::string& text);

// Whole-text keywords, any letter case: left/center/right, top/center/bottom (else 0), and
// none/stretch/tile for fills (else kFillInvalid).
int ParseHorizontalAlign(const std::string& text);
int ParseVerticalAlign(const std::string& text);
int ParseFillType(const std::string& text);

// A key code in the input server's numbering (0 = none) and kModShift/kModCtrl/kModAlt flags.
struct Hotkey {
    int code = 0;
    int modifiers = 0;
};

// Modifier words, then the key name, separated by '|', blanks or tabs ("ctrl|f1", "Alt F4").
// An unknown key name gives code 0; the modifiers read are still returned.
Hotkey ParseHotkey(const std::string& text);
// The key code of a key name ("f1", "num+", "space", "'"...), any letter case; 0 when unknown.
int HotkeyCodeFromName(const std::string& name);

} // namespace GUI
