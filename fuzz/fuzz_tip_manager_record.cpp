// The first tip manager's save record ("<tip_manager>") from arbitrary bytes, loaded through the
// save container into a manager that read a small tips file. A refused record must leave the
// counters exactly as they were; an accepted one must save bytes that load back to the same
// bytes, and the tips must still be asked for and counted down a case without fault.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_tip_manager_record writes genuine records (fresh,
// and after a case of requests), a short one, and damaged ones, and exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/Dialogs/TipManager.h"
#include "fuzz_record.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "kernel/a_resmanager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kSaveKind = 255;

class Fixture {
public:
    Fixture()
    {
        resources = std::make_unique<CResManager>();
        m_folder.write("tips.ini",
            "[General]\nFadeTime = 0.5\nCloseAnywhereTime = 1\n[inv_cards]\nTimesPerLevel = 1\n"
            "LevelsCount = 2\n[notepad]\nTimesPerLevel = 2\n[use_hints]\n");
        tips = std::make_unique<CTipManager>();
        tips->Load(m_folder.path("tips.ini"));
        tips->ResetCounters(true);
        fresh = vexo_test::SavePayload(*tips);
        tips->ShowTip("inv_cards");
        tips->ShowTip("notepad");
        tips->NextLevel();
        tips->ShowTip("use_hints");
        tips->FindTip("notepad")->enabled = false;
        genuine = vexo_test::SavePayload(*tips);
    }
    ~Fixture()
    {
        tips.reset();
        resources.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CTipManager> tips;
    Bytes fresh;
    Bytes genuine;

private:
    vexo_fuzz::ScratchFolder m_folder { "vexo-fuzz-tip-manager-" };
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    vexo_fuzz::Seeds seeds { { "fresh", f.fresh }, { "played", f.genuine } };
    Bytes shorter(f.genuine.begin(), f.genuine.begin() + 4 + 9);
    const uint32_t one = 1;
    std::memcpy(shorter.data(), &one, 4);
    seeds.emplace_back("one_record", shorter);
    Bytes badFlag = f.genuine;
    badFlag[4] = 7;
    seeds.emplace_back("bad_flag", badFlag);
    Bytes huge = f.genuine;
    std::memset(huge.data(), 0xFF, 4);
    seeds.emplace_back("count_ffffffff", huge);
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
    vexo_fuzz::checkRecordLoad(*f.tips, Bytes(data, data + size), kSaveKind);
    for (const char* name : { "inv_cards", "notepad", "use_hints" })
        f.tips->ShowTip(name);
    f.tips->NextLevel();
    f.tips->HideTip();
    if (!vexo_test::LoadThroughSave(*f.tips, f.genuine, kSaveKind))
        std::abort();
    return 0;
}
