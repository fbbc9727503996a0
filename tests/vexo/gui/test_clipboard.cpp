/*
 * Checks the GUI clipboard calls and the translation of typed bytes to a Russian keymap. The
 * clipboard tests share one clipboard, so each stores its own text before relying on what
 * ClipboardGetText returns. The keymap tests first force the platform's answer through
 * LayoutOverride, then pass single bytes to TranslateKeyToLayout.
 */
#include "gui/a_clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "util/a_string.h"

namespace {

// Restores the real keymap however a test ends.
struct LayoutOverride {
    explicit LayoutOverride(bool russian) { platform::keyboard::overrideRussianLetterKeys(russian); }
    // An empty optional lifts the override; passing false would keep a non-Russian answer forced
    // for later tests.
    ~LayoutOverride() { platform::keyboard::overrideRussianLetterKeys(std::nullopt); }
};

// Low byte first, so L"abc" becomes 61 00 62 00 63 00. Bits above the low 16 are dropped.
std::string utf16(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
    return bytes;
}

} // namespace

TEST(Clipboard, TextComesBackAsItWasPut)
{
    // The surrogate pair is spelled as two units and must come back as two, even where wchar_t has
    // 32 bits.
    const std::wstring texts[] = {L"abc", L"\x0410\x0431\x0401 \x2116\nline", L"", std::wstring(L"\xD83D\xDE00"),
        std::wstring(200000, L'z')};
    for (const std::wstring& text : texts) {
        ASSERT_TRUE(GUI::ClipboardSetText(text));
        EXPECT_EQ(GUI::ClipboardGetText(), text) << text.size();
    }
}

TEST(Clipboard, DataBlocksAreReadUpToTheirTerminator)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t format;
        std::wstring expected;
    };
    // Explicit lengths keep zeros inside the data: 6 counts C0, B8, space, o, k and the
    // terminator, and 5 keeps "cd" behind the inner zero.
    const Case cases[] = {
        {"8-bit text through Windows-1251", std::string("\xC0\xB8 ok\0", 6), GUI::kClipboardFormatText, L"\x0410\x0451 ok"},
        {"8-bit text without terminator", "ab", GUI::kClipboardFormatText, L"ab"},
        {"UTF-16 with the terminating zero", utf16(L"abc") + std::string(2, '\0'), GUI::kClipboardFormatUnicodeText, L"abc"},
        {"UTF-16 cut at an inner zero", utf16(std::wstring(L"ab\0cd", 5)), GUI::kClipboardFormatUnicodeText, L"ab"},
        {"UTF-16 with a dangling odd byte", utf16(L"xy") + "z", GUI::kClipboardFormatUnicodeText, L"xy"},
        {"empty block", std::string(), GUI::kClipboardFormatUnicodeText, L""},
    };
    for (const Case& c : cases) {
        // Known text goes in first, so a block accepted but not stored would show up as "before",
        // even in the empty case.
        ASSERT_TRUE(GUI::ClipboardSetText(L"before"));
        EXPECT_TRUE(GUI::ClipboardSetData(c.bytes.data(), c.bytes.size(), c.format)) << c.what;
        EXPECT_EQ(GUI::ClipboardGetText(), c.expected) << c.what;
    }
}

TEST(Clipboard, UnknownFormatsAndMissingBytesLeaveTheClipboardAlone)
{
    ASSERT_TRUE(GUI::ClipboardSetText(L"kept"));
    const char bytes[] = "PNG";
    // Bytes and size are valid here, so only the format can be refused; the next call pairs a
    // known format with a null pointer.
    EXPECT_FALSE(GUI::ClipboardSetData(bytes, sizeof(bytes), 2));
    EXPECT_FALSE(GUI::ClipboardSetData(nullptr, 8, GUI::kClipboardFormatText));
    EXPECT_EQ(GUI::ClipboardGetText(), L"kept");
}

TEST(KeyboardLayout, RussianKeymapGivesTheLettersOfTheSameKeys)
{
    LayoutOverride russian(true);
    // Position i here and in letters is the same key: 33 capitals, 33 small letters, then 9 signs.
    // Change both strings together.
    const std::string typed = "~QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>`qwertyuiop[]asdfghjkl;'zxcvbnm,.@#$^&*|/?";
    const std::wstring letters = L"\x0401\x0419\x0426\x0423\x041A\x0415\x041D\x0413\x0428\x0429\x0417\x0425\x042A"
                                 L"\x0424\x042B\x0412\x0410\x041F\x0420\x041E\x041B\x0414\x0416\x042D"
                                 L"\x042F\x0427\x0421\x041C\x0418\x0422\x042C\x0411\x042E"
                                 L"\x0451\x0439\x0446\x0443\x043A\x0435\x043D\x0433\x0448\x0449\x0437\x0445\x044A"
                                 L"\x0444\x044B\x0432\x0430\x043F\x0440\x043E\x043B\x0434\x0436\x044D"
                                 L"\x044F\x0447\x0441\x043C\x0438\x0442\x044C\x0431\x044E"
                                 L"\"\x2116;:?*/.,";
    ASSERT_EQ(typed.size(), 75u);
    // Must stop the test on failure, since the loop indexes letters by positions in typed.
    ASSERT_EQ(letters.size(), typed.size());
    for (size_t i = 0; i < typed.size(); ++i) {
        const unsigned char got = GUI::TranslateKeyToLayout(static_cast<unsigned char>(typed[i]));
        // The result is a Windows-1251 byte, widened before comparing: 'q' gives 0xE9, which
        // becomes U+0439.
        EXPECT_EQ(StrCp1251ToWide(std::string(1, static_cast<char>(got))), std::wstring(1, letters[i]))
            << "key '" << typed[i] << "'";
    }
    // The Windows-1251 bytes themselves, for the letters whose codes sit below the alphabet.
    EXPECT_EQ(GUI::TranslateKeyToLayout('q'), 0xE9);
    EXPECT_EQ(GUI::TranslateKeyToLayout('~'), 0xA8);
    EXPECT_EQ(GUI::TranslateKeyToLayout('#'), 0xB9);
    for (const char c : std::string("0123456789 -=+_!%()\t"))
        EXPECT_EQ(GUI::TranslateKeyToLayout(static_cast<unsigned char>(c)), static_cast<unsigned char>(c)) << c;
    // 0xC0 is already a Cyrillic letter in Windows-1251 and must not be translated again.
    EXPECT_EQ(GUI::TranslateKeyToLayout(0xC0), 0xC0);
}

TEST(KeyboardLayout, OtherKeymapsTypeWhatTheyType)
{
    const auto unchanged = [] {
        // An int counter, because an unsigned char would wrap from 255 to 0 and never end the
        // loop.
        for (int c = 0; c < 256; ++c)
            if (GUI::TranslateKeyToLayout(static_cast<unsigned char>(c)) != c)
                return false;
        return true;
    };
    {
        // The override ends with this block, so the last check gets the window system's own
        // answer.
        LayoutOverride other(false);
        EXPECT_TRUE(unchanged());
    }
    // The headless window system reports a US keymap.
    EXPECT_TRUE(unchanged());
}
