// Property value texts from layout files: every scanner, the keywords and the hotkey parser on
// arbitrary text, then a widget filled with the text for each of its value properties.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/a_guiformat.h"
#include "gui/a_widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    volatile unsigned sink = static_cast<unsigned>(GUI::ParseInt(text)) + GUI::ParseBool(text) + (GUI::ParseFloat(text) > 0.f);
    const aRect rect = GUI::ParseRect(text);
    float x = 1.f, y = 2.f;
    GUI::ParsePoint(text, x, y);
    const auto colours = GUI::ParseColors(text);
    sink = sink + rect.width + (GUI::ParseColor(text) ^ colours[3]);
    sink = sink + GUI::ParseHorizontalAlign(text) + GUI::ParseVerticalAlign(text) + GUI::ParseFillType(text);
    const GUI::Hotkey hotkey = GUI::ParseHotkey(text);
    if (hotkey.code < 0 || hotkey.code > 255 || (hotkey.modifiers & ~7) != 0)
        __builtin_trap();
    sink = sink + static_cast<unsigned>(GUI::HotkeyCodeFromName(text));

    // The resource properties (Region, Font, Sound*) and Text need the GUI server and the text
    // tables; the rest convert the text on their own.
    GUI::Widget widget("fuzz");
    widget.BeginFillProperties();
    for (const char* key : {"AreaRect", "Visible", "Enabled", "Static", "MouseAutoRepeat",
             "AutoRepeatRate", "AutoRepeatDelay", "FadeInTime", "FadeOutTime", "Parent", "FontSize",
             "Alpha", "InheritsAlpha", "AlwaysOnTop", "RiseOnClick", "NotifyRender", "MultiClick",
             "MultiClickTime", "HorizontalAlign", "VerticalAlign", "Modal", "Cursor", "ClipByParent",
             "Tag", "Hotkey"})
        widget.Set(key, text);
    widget.EndFillProperties();
    widget.Update(0.02f);
    sink = sink + (x < y) + widget.IsPointInside(rect.x, rect.y);
    (void)sink;
    return 0;
}
