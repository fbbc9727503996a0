// The room around a rover game for the tests and fuzz targets: the text of the bookcase beside
// the rover, looked up in a table by (row, column); empty where the table has none.
#pragma once

#include "Seekplay/Puzzles/ArchivesArea.h"

#include <map>
#include <string>
#include <utility>

namespace archives_test {

class CellTexts : public IArchivesAreaRoom {
public:
    std::wstring GetCellText() override
    {
        if (!area)
            return std::wstring();
        const archives::Cell cell = area->GetPlayerCell();
        const auto text = texts.find({ cell.row, cell.column });
        return text == texts.end() ? std::wstring() : text->second;
    }

    CArchivesArea* area = nullptr;
    std::map<std::pair<int, int>, std::wstring> texts;
};

} // namespace archives_test
