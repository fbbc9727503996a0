// A room's settings file from arbitrary bytes, its section "CellsManager" read by
// cCellsManager::Init over a small form room. Whatever the text, the groups, kinds, answer lists
// and menus must pair up, every menu must hold its group's cells, answers must be cells of their
// group, and the form must play (a click, solution, check, reset) and save a record that loads
// back to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_kit_cells_ini writes sound and faulty sections, and
// exits.
#include "fuzz_kit_cells_room.h"
#include "fuzz_seeds.h"

#include "Seekplay/Puzzles/CellsManager.h"
#include "kernel/a_options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every cell is an item of the room; far more than a form ever has only makes the run slow.
constexpr int64_t kMaxCells = 256;

vexo_fuzz::CellsRoom& fixture()
{
    static vexo_fuzz::CellsRoom made;
    return made;
}

void writeSeeds(const std::filesystem::path& folder)
{
    const std::array<std::array<const char*, 2>, 8> seeds { {
        { "form",
            "[CellsManager]\ndx = 4\ndy = -1\ngroups = H 4 s, E 4 m\nH = 2\nE = 0, 2\n"
            "EA = 1\n" },
        { "column_places", "[CellsManager]\ndx = -1\ndy = 2\ngroups = E 5 m\nE = 1 3\nEA = 4\n" },
        { "incomplete", "[CellsManager]\ndx = 0\ndy = 0\ngroups = H 3 s E 2\nH = 1\n" },
        { "bad_counts", "[CellsManager]\ndx=1\ndy=1\ngroups = H x s, E 0 m, Dot -2 s\n" },
        { "unknown_selector", "[CellsManager]\ndx=1\ndy=1\ngroups = Q 2 s, Dot 2 m\nDot = 1\n" },
        { "bad_answers", "[CellsManager]\ndx=a\ngroups = H 2 s\nH = 5, -1, z, 1\n" },
        { "same_selector_twice", "[CellsManager]\ndx=0\ndy=-1\ngroups = E 2 m, E 3 m\nE = 1\n" },
        { "no_section", "[Room]\nRoomSize = 800 600\n" },
    } };
    vexo_fuzz::writeTextSeeds(folder, seeds);
}

// Whether the numbers of "groups" could ask for more cells than the run can afford.
bool tooManyCells(const aOptionsFile& ini)
{
    std::vector<std::string> words;
    SplitList(ini.GetStringDef("CellsManager", "groups", std::string()), words);
    int64_t cells = 0;
    for (const std::string& word : words)
        cells += std::max<int32_t>(0, StrToIntSat(word.c_str()));
    return cells > kMaxCells;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexo_fuzz::CellsRoom& f = fixture();
    f.folder().write("room.ini", std::string(reinterpret_cast<const char*>(data), size));
    aOptionsFile ini(f.folder().path("room.ini"));
    if (tooManyCells(ini))
        return 0;

    cCellsManager manager;
    int32_t counter = 1;
    manager.Init(ini, "CellsManager", *f.police, counter);
    vexo_fuzz::CellsRoom::checkForm(manager, true);

    manager.ResetSelections();
    manager.SetEnabled(true);
    for (const auto& menu : manager.GetMenus())
        if (!menu->GetCells().empty() && menu->GetCells().back()) {
            const aVector2 at = menu->GetCells().back()->GetPosition();
            f.clickAt(manager, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
        }
    std::vector<std::string> codes;
    manager.CheckAnswers(codes);
    manager.ShowSolution();
    manager.CheckAnswers(codes);

    const vexo_fuzz::CellsRoom::Bytes saved = vexo_fuzz::CellsRoom::save(manager);
    if (!f.load(manager, saved) || vexo_fuzz::CellsRoom::save(manager) != saved)
        std::abort();
    vexo_fuzz::CellsRoom::checkForm(manager, false);
    manager.ResetSelections();
    manager.Update(CInputServerSource(f.input));
    return 0;
}
