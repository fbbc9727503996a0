// clipboard: the desktop's text clipboard in UTF-8, with a copy kept inside the process when no
// window system is running (headless runs), so copy and paste within the program still work.
// Main thread only.
#pragma once

#include <string>

namespace platform::clipboard {

// Replaces the clipboard's text; answers false when the desktop refused it.
bool setText(const std::string& utf8);
// The clipboard's text, empty when it holds none.
std::string getText();

} // namespace platform::clipboard
