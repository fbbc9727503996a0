// Clipboard exchange for the text widgets, and the Russian letter layout for typed keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace GUI {

// Clipboard formats the toolkit exchanges: 8-bit Windows-1251 text and UTF-16 text.
constexpr uint32_t kClipboardFormatText = 1;
constexpr uint32_t kClipboardFormatUnicodeText = 13;

// Replaces the clipboard's content with `size` bytes in `format`. Only the two text formats above
// can be exchanged with the desktop; any other format is refused (answer false). Text is read up to
// its terminating zero.
bool ClipboardSetData(const void* bytes, size_t size, uint32_t format);
// Puts `text` on the clipboard as UTF-16 text.
bool ClipboardSetText(const std::wstring& text);
// The clipboard's text, empty when it holds none.
std::wstring ClipboardGetText();

// A character typed on the US key positions becomes the Windows-1251 letter of the same key on the
// Russian layout while a Russian keymap is active; otherwise, and for keys without a Russian
// letter, it comes back unchanged.
unsigned char TranslateKeyToLayout(unsigned char ch);

} // namespace GUI
