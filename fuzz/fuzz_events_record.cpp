// The events manager's save payload ("CSpyEventsManager : <owner>") from arbitrary bytes, loaded
// over a manager of four events fresh from its owner's reset. A refused payload must leave every
// event not done and none current; an accepted one must save a payload of the manager's own
// count that loads back into a fresh manager to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_events_record writes genuine payloads (and damaged
// ones) and exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/SpyEventsManager.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kEvents = 4;

struct Case {
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-events-record-" };
    CInvestigation investigation;
    std::string path;

    Case()
    {
        investigation.Load("", "Fuzz");
        scratch.write("_events.ini",
            "[EventBase]\nEventName = A\n[ShowMessage]\nTextId = t\n[AddScore]\nAddScore = 1\n"
            "[EventBase]\nEventName = D\n");
        path = scratch.path("_events.ini");
    }
    std::unique_ptr<CSpyEventsManager> Fresh()
    {
        auto manager = std::make_unique<CSpyEventsManager>();
        manager->SetInvestigation(&investigation);
        manager->AddEvents(path);
        manager->Reset("Fuzz");
        if (manager->GetEvents().size() != kEvents)
            std::abort();
        return manager;
    }
};

Case& TheCase()
{
    static Case instance;
    return instance;
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::Seeds seeds;
    const auto record = [](uint32_t count, std::vector<uint8_t> flags, int32_t current) {
        aByteWriter out;
        out.writeU32(count);
        for (uint8_t flag : flags)
            out.writeU8(flag);
        out.writeI32(current);
        return std::vector<uint8_t>(out.data(), out.data() + out.size());
    };
    const std::vector<uint8_t> genuine = record(4, { 1, 0, 1, 0 }, 2);
    seeds.emplace_back("genuine", genuine);
    seeds.emplace_back("fewer", record(3, { 1, 1, 1 }, -1));
    seeds.emplace_back("more", record(6, { 1, 0, 1, 0, 1, 1 }, 5));
    vexo_fuzz::addDamagedSeeds(seeds, genuine);
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Case& c = TheCase();
    std::unique_ptr<CSpyEventsManager> manager = c.Fresh();
    const std::vector<uint8_t> fresh = vexo_test::SavePayload(*manager);
    if (!vexo_test::LoadPayload(*manager, std::vector<uint8_t>(data, data + size))) {
        if (vexo_test::SavePayload(*manager) != fresh)
            std::abort();
        return 0;
    }
    const std::vector<uint8_t> saved = vexo_test::SavePayload(*manager);
    if (saved.size() != 4 + kEvents + 4)
        std::abort();
    std::unique_ptr<CSpyEventsManager> copy = c.Fresh();
    if (!vexo_test::LoadPayload(*copy, saved) || vexo_test::SavePayload(*copy) != saved)
        std::abort();
    return 0;
}
