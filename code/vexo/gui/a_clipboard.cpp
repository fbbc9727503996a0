/*
 * Passes text between the widgets and the system clipboard, and maps Latin keys to Russian
 * letters. ClipboardSetText packs wide text into UTF-16 bytes for ClipboardSetData, which decodes
 * either format and hands the platform UTF-8; ClipboardGetText converts back from UTF-8.
 * TranslateKeyToLayout works apart from these, through a table built on first use.
 */
#include "gui/a_clipboard.h"

#include <array>
#include <cstring>

#include "platform/clipboard.h"
#include "platform/keyboard.h"
#include "util/a_string.h"

namespace GUI {

namespace {

// US key positions and the Russian letters on the same keys, pair by pair.
constexpr char kTypedKeys[] = "~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>`qwertyuiop[]asdfghjkl;'zxcvbnm,.@#$^&*|/?";
constexpr wchar_t kRussianKeys[] =
    L"ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮёйцукенгшщзхъфывапролджэячсмитьбю\"№;:?*/.,";
static_assert(sizeof(kTypedKeys) / sizeof(kTypedKeys[0]) == sizeof(kRussianKeys) / sizeof(kRussianKeys[0]));

// Byte per byte: the Russian key's Windows-1251 code, or 0 for keys without one.
const std::array<unsigned char, 256>& russianTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        // Windows-1251 has one byte for each of these characters, so an index into kTypedKeys also
        // fits narrow: q pairs with й and gets 0xE9.
        const std::string narrow = StrWideToCp1251(kRussianKeys);
        for (size_t i = 0; kTypedKeys[i] != '\0'; ++i) {
            unsigned char& slot = t[static_cast<unsigned char>(kTypedKeys[i])];
            if (slot == 0)
                slot = static_cast<unsigned char>(narrow[i]);
        }
        return t;
    }();
    return table;
}

} // namespace

bool ClipboardSetData(const void* bytes, size_t size, uint32_t format)
{
    // Null with size 0 is accepted and puts empty text on the clipboard.
    if (!bytes && size > 0)
        return false;
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::wstring text;
    if (format == kClipboardFormatUnicodeText) {
        // Little-endian UTF-16 units up to the first zero unit; a dangling odd byte is no unit.
        for (size_t i = 0; i + 1 < size; i += 2) {
            // The low byte comes first: 0x1F, 0x04 gives 0x041F, П.
            const wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
            if (unit == 0)
                break;
            text.push_back(unit);
        }
    } else if (format == kClipboardFormatText) {
        // memchr is skipped for size 0, when data may be null; without a zero byte the whole
        // buffer is text.
        const void* zero = size > 0 ? std::memchr(data, 0, size) : nullptr;
        const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : size;
        text = StrCp1251ToWide(std::string(reinterpret_cast<const char*>(data), length));
    } else {
        return false;
    }
    return platform::clipboard::setText(StrToNarrow(text, kCodePageUtf8));
}

bool ClipboardSetText(const std::wstring& text)
{
    std::string bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const wchar_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
    // This is the zero unit that ends the text: "Hi" becomes 48 00 69 00 00 00.
    bytes.append(2, '\0');
    return ClipboardSetData(bytes.data(), bytes.size(), kClipboardFormatUnicodeText);
}

std::wstring ClipboardGetText() { return StrToWide(platform::clipboard::getText(), kCodePageUtf8); }

unsigned char TranslateKeyToLayout(unsigned char ch)
{
    // The keymap is asked on each call, so a switch of layout counts from the next key.
    if (!platform::keyboard::russianLetterKeys())
        return ch;
    const unsigned char russian = russianTable()[ch];
    return russian != 0 ? russian : ch;
}

} // namespace GUI
