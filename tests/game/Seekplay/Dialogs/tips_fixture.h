// The tip balloons' layouts: the windows "ToolTip" and "balloon2" and the four tip styles, with
// texts in the font "Main".
#pragma once

#include <string>

namespace tips_test {

// "ToolTip": a full-screen window whose balloon stands 20 right of and 30 below its point
// (200 x 50 at least), its text 12 in, the check box 4 below the text (16 high) and the close
// button beside it. "balloon2": the window is the balloon (150 x 40, pointer 15 across and 25
// down), its text 6 in. Glyphs are 4 x 8: "Tip text" is one line 8 high.
inline std::string TipWindows()
{
    std::string styles;
    for (int quarter = 0; quarter < 4; ++quarter)
        styles += "style tip_style" + std::to_string(quarter) + "\n{\n AutoSlice all\n}\n";
    return styles
        + "window ToolTip\n{\n AreaRect 0 0 1024 768\n Visible 0\n"
          " window balloon\n {\n  AreaRect 20 30 200 50\n"
          "  statictext text\n  {\n   AreaRect 10 12 180 8\n   Font Main\n   WordWrap 1\n  }\n"
          "  widget dont_show\n  {\n   AreaRect 10 4 16 16\n"
          "   widget dont_show_auto_check\n   {\n    AreaRect 0 0 16 16\n   }\n  }\n"
          "  widget close\n  {\n   AreaRect 150 4 40 16\n  }\n }\n}\n"
          "window balloon2\n{\n AreaRect 15 25 150 40\n Visible 0\n"
          " statictext text\n {\n  AreaRect 8 6 134 8\n  Font Main\n  WordWrap 1\n }\n}\n";
}

} // namespace tips_test
