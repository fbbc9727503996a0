// Rich static text from arbitrary text: tags with any names and values, line breaks, blanks and
// characters without glyphs go through tag interpretation, word wrap and drawing in every
// formatting. The layout must end, stay inside the text and its pools, and draw only what it laid
// out. The first four bytes choose the widget width, the formattings, wrap and line spacing; the
// rest is the UTF-8 text.
#include "gui/a_guiserver.h"
#include "gui/a_slider.h"
#include "gui/a_statictext.h"
#include "gui/a_widgetfactory.h"
#include "util/a_string.h"

#include "fuzz_graphics.h"
#include "fuzz_scratch.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string fontDescription(int width, int height, float before, float after)
{
    std::string text = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = none.bmp\n"
                       "CharSpacing = 1\n[Charlist]\n";
    for (int code = 0x21; code < 0x7F; ++code)
        text += StrFormat("%X = 0 0 %d %d %g %g\n", code, width, height, double(before), double(after));
    return text;
}

struct Setup {
    Setup() : scratch("vexo-fuzz-statictext-")
    {
        // Registering again changes nothing once the toolkit's table has these classes.
        GUI::WidgetFactory::Get().Register("statictext", &GUI::WidgetFactory::Create<GUI::StaticText>);
        GUI::WidgetFactory::Get().Register("scrollbar", &GUI::WidgetFactory::Create<GUI::Scrollbar>);
        scratch.write("main.ini", fontDescription(5, 8, 0.5f, 0.f));
        scratch.write("big.ini", fontDescription(9, 20, 0.f, 1.f) + "20 = 0 0 4 20 0 0\n");
        scratch.write("layout.agui",
            "fontlist\n{\n    Main " + scratch.path("main.ini") + "\n    Big " + scratch.path("big.ini")
                + "\n}\nstatictext Text\n{\n    Font Main\n    AreaRect 3 4 60 40\n}\n"
                  "scrollbar Text_auto_vscroll\n{\n    Vertical 1\n}\n");
    }
    vexo_fuzz::NullGraphics graphics;
    vexo_fuzz::ScratchFolder scratch;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size < 4)
        return 0;
    GUI::Server server(nullptr, nullptr);
    server.Load(setup.scratch.path("layout.agui"));
    server.InitWidgets();
    auto* text = dynamic_cast<GUI::StaticText*>(server.GetRoot()->FindChild("Text", true));
    if (!text)
        return 0;

    text->SetSize(1 + data[0], 40);
    text->SetHorzFormatting(data[1] % 6);
    text->SetVertFormatting(data[1] / 6 % 6);
    text->SetWordWrap(data[2] & 1);
    text->SetFontSize((data[2] >> 1) % 4 == 3 ? 0.f : 1.f + float((data[2] >> 1) % 4) * 0.5f);
    text->SetLineSpacing(float(int(data[3]) - 128) / 8.f);
    text->SetText(StrUtf8ToWide(reinterpret_cast<const char*>(data) + 4, size - 4));
    text->Update(0.02f);
    text->GetTextHeight();
    text->Draw();
    return 0;
}
