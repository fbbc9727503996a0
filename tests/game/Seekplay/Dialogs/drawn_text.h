// What a static text draws: the words of its last layout, which may be older than its text until
// the layout is rebuilt.
#pragma once

#include "gui/a_statictext.h"

#include <string>

namespace vexo_test {

// The words of the widget's last layout, a blank between two, lines one after another;
// "(no static text)" for any other widget.
inline std::wstring DrawnWords(const GUI::Widget* widget)
{
    const auto* text = dynamic_cast<const GUI::StaticText*>(widget);
    if (!text)
        return L"(no static text)";
    std::wstring words;
    for (unsigned i = 0; i < text->GetLineCount(); ++i) {
        const GUI::StaticText::Line& line = text->GetLine(i);
        for (unsigned k = 0; k < line.segmentCount; ++k)
            words += (words.empty() ? L"" : L" ") + text->GetSegment(line.firstSegment + k).text;
    }
    return words;
}

} // namespace vexo_test
