// Key sequences and clipboard texts typed into a one-line edit box and a memo side by side. After
// every step the caret and the selection must lie inside the text and the length limit must hold
// (the edit box without a limit must also keep its text inside its width); an undo followed by a
// redo must give the memo its text back.
//
// Input: byte 0 options (bit 0 copy and paste, bit 1 Cyrillic, bits 2-3 letter case, bit 4 a
// Russian keymap, bit 5 digits only, bit 6 an undo history), byte 1 the length limit (0..15).
// Then commands: 0xFF n <n bytes of UTF-8>: clipboard text; 0xFE: undo and redo check on the
// memo; 0xFD t: t/100 seconds of blinking; anything else is a key: code, modifiers, character.
#include "gfx/a_font.h"
#include "gui/a_clipboard.h"
#include "gui/a_editbox.h"
#include "gui/a_guiserver.h"
#include "gui/a_memo.h"
#include "gui/a_widgetfactory.h"
#include "platform/keyboard.h"
#include "util/a_string.h"

#include "fuzz_graphics.h"
#include "fuzz_scratch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kBoxWidth = 60;
constexpr int kKeyY = 21;
constexpr int kKeyZ = 44;

std::string fontDescription()
{
    std::string text = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = none.bmp\n"
                       "CharSpacing = 1\n[Charlist]\n";
    for (int code = 0x20; code < 0x7F; ++code)
        text += StrFormat("%X = 0 0 5 8 0 0\n", code);
    for (int code = 0x410; code < 0x450; ++code)
        text += StrFormat("%X = 0 0 6 8 0 0\n", code);
    return text;
}

struct Setup {
    Setup() : scratch("vexo-fuzz-editbox-")
    {
        // Registering again changes nothing once the toolkit's table has these classes.
        GUI::WidgetFactory::Get().Register("editbox", &GUI::WidgetFactory::Create<GUI::Editbox>);
        GUI::WidgetFactory::Get().Register("memo", &GUI::WidgetFactory::Create<GUI::Memo>);
        scratch.write("main.ini", fontDescription());
        scratch.write("layout.agui",
            "fontlist\n{\n    Main " + scratch.path("main.ini") + "\n}\n"
            "editbox Box\n{\n    Font Main\n    AreaRect 0 0 " + std::to_string(kBoxWidth) + " 20\n}\n"
            "memo Memo\n{\n    Font Main\n    AreaRect 0 30 60 40\n}\n");
    }
    vexo_fuzz::NullGraphics graphics;
    vexo_fuzz::ScratchFolder scratch;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkState(const GUI::Editbox& box, int maxLength)
{
    const size_t length = box.GetText().size();
    check(box.GetCaretPos() <= length);
    check(box.GetSelectionStart() <= box.GetSelectionEnd());
    check(box.GetSelectionEnd() <= length);
    if (maxLength > 0)
        check(length <= size_t(maxLength));
}

void key(GUI::Editbox& box, int code, int modifiers, char character)
{
    GUI::KeybEventArgs args(&box);
    args.scancode = code;
    args.modifiers = modifiers;
    args.character = character;
    box.OnKeyDown(args);
}

void configure(GUI::Editbox& box, uint8_t options, int maxLength)
{
    box.SetAllowCopyPaste(options & 1);
    box.SetAllowCyrillic(options & 2);
    box.SetCharCase(std::min((options >> 2) & 3, 2));
    if (options & 32)
        box.SetCharset("0123456789");
    box.SetMaxLength(maxLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 2)
        return 0;
    GUI::Server server(nullptr, nullptr);
    server.Load(setup.scratch.path("layout.agui"));
    server.InitWidgets();
    auto* box = dynamic_cast<GUI::Editbox*>(server.GetRoot()->FindChild("Box", true));
    auto* memo = dynamic_cast<GUI::Memo*>(server.GetRoot()->FindChild("Memo", true));
    aFont* font = server.GetFont("Main");
    if (!box || !memo || !font)
        return 0;

    const uint8_t options = data[0];
    const int maxLength = data[1] % 16;
    configure(*box, options, maxLength);
    configure(*memo, options, maxLength);
    if (options & 64)
        memo->SetHistorySize(1 + data[1] / 16);
    platform::keyboard::overrideRussianLetterKeys((options & 16) != 0);
    GUI::ClipboardSetText(L"");

    size_t i = 2;
    while (i < size) {
        const uint8_t command = data[i++];
        if (command == 0xFF) {
            const size_t n = i < size ? data[i++] : 0;
            const size_t take = std::min(n, size - i);
            GUI::ClipboardSetText(StrUtf8ToWide(reinterpret_cast<const char*>(data) + i, take));
            i += take;
        } else if (command == 0xFE) {
            GUI::History* history = memo->GetHistory();
            if (history && history->GetUndoCount() > 0) {
                memo->Update(0.f);
                const std::wstring before = memo->GetText();
                key(*memo, kKeyZ, GUI::kModCtrl, 'z');
                key(*memo, kKeyY, GUI::kModCtrl, 'y');
                memo->Update(0.f);
                check(memo->GetText() == before);
            }
        } else if (command == 0xFD) {
            const float seconds = i < size ? float(data[i++]) / 100.f : 0.f;
            box->Update(seconds);
            memo->Update(seconds);
        } else {
            const int modifiers = i < size ? data[i++] & 7 : 0;
            const char character = i < size ? char(data[i++]) : 0;
            key(*box, command, modifiers, character);
            key(*memo, command, modifiers, character);
        }
        checkState(*box, maxLength);
        checkState(*memo, maxLength);
        if (maxLength == 0) {
            float width = 0.f;
            float height = 0.f;
            font->setSize(box->GetFontSize(true));
            font->getStringSize(width, height, box->GetText());
            check(width <= float(kBoxWidth));
        }
    }
    box->Draw();
    memo->Draw();
    platform::keyboard::overrideRussianLetterKeys(std::nullopt);
    return 0;
}
