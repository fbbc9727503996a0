// The cells manager's record from arbitrary bytes, loaded into a form of two groups (H single
// choice, E multiple choice) built by Init over a small form room. A refused record must leave the
// form's record exactly as it was; an accepted one must save bytes that load back to the same
// bytes, keep the form's shape, and play one Update with a click on a cell. The genuine record
// puts everything back before the next input.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_kit_cells_record writes genuine records (fresh and
// played) and damaged ones, and exits.
#include "fuzz_kit_cells_room.h"
#include "fuzz_kit_record.h"
#include "fuzz_seeds.h"

#include "Seekplay/Puzzles/CellsManager.h"
#include "kernel/a_options.h"
#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using Bytes = vexo_fuzz::CellsRoom::Bytes;

class Fixture {
public:
    Fixture()
    {
        room.folder().write("room.ini",
            "[CellsManager]\ndx = 4\ndy = -1\ngroups = H 4 s, E 4 m\nH = 2\nE = 0, 2\nEA = 1\n");
        aOptionsFile ini(room.folder().path("room.ini"));
        int32_t counter = 1;
        manager.Init(ini, "CellsManager", *room.police, counter);
        fresh = vexo_fuzz::CellsRoom::save(manager);
        manager.SetEnabled(true);
        manager.GetMenus()[0]->SetSelection({ 1 });
        manager.GetMenus()[1]->SetSelection({ 3, 0 });
        genuine = vexo_fuzz::CellsRoom::save(manager);
    }

    vexo_fuzz::CellsRoom room;
    cCellsManager manager;
    Bytes fresh;
    Bytes genuine;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

// The form's manager behind the record check's interface. Every copy stands for the same manager,
// so an accepted record is loaded back into the form that took it.
struct Form {
    Bytes save() const { return vexo_fuzz::CellsRoom::save(f.manager); }
    bool load(const Bytes& bytes) { return f.room.load(f.manager, bytes); }

    Fixture& f;
};

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    vexo_fuzz::Seeds seeds { { "fresh", f.fresh }, { "played", f.genuine } };
    // The single choice of no entry: the first menu's selection count (before its one entry and
    // its two flags, where the second menu's record starts) set to 0.
    Bytes solo = f.genuine;
    aByteWriter second;
    f.manager.GetMenus()[1]->Save(second);
    const int32_t zero = 0;
    std::memcpy(solo.data() + solo.size() - second.size() - 2 - 2 - 4, &zero, 4);
    seeds.emplace_back("single_of_none", solo);
    vexo_fuzz::addDamagedSeeds(seeds, f.genuine);
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    Form form { f };
    vexo_fuzz::checkKitRecordLoad(form, Bytes(data, data + size), [&f] { return Form { f }; });
    vexo_fuzz::CellsRoom::checkForm(f.manager, false);
    const CSpyItem* cell = f.manager.GetMenus()[size % 2]->GetCells()[size % 4];
    const aVector2 at = cell->GetPosition();
    f.room.clickAt(f.manager, static_cast<int32_t>(at.x) + 1, static_cast<int32_t>(at.y) + 1);
    std::vector<std::string> codes;
    f.manager.CheckAnswers(codes);
    if (!f.room.load(f.manager, f.genuine))
        std::abort();
    return 0;
}
