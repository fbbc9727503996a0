// The case's save payload "Investigation : <name>" from arbitrary bytes, handed to the case by the
// save container as a continued game hands it. The case is named but not wired, so it knows no
// room: every record that names a current room is refused. A refused payload must leave the case
// saving exactly what it saved before; an accepted one must save bytes that a fresh case loads
// back to the same bytes.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_investigation_record writes genuine payloads (and
// damaged ones) and exits.
#include "../tests/support/entity_payload.h"
#include "Seekplay/Investigation.h"
#include "fuzz_seeds.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kCase = "Fuzz";

struct Fields {
    int32_t state = CInvestigation::kStarted;
    int32_t returnState = -1;
    std::string room;
    std::vector<std::string> history;
    bool soundPresent = false;
};

Bytes Genuine(const Fields& f)
{
    aByteWriter out;
    out.writeI32(f.state);
    out.writeI32(f.returnState);
    out.writeString("MapSpot");
    out.writeString(f.room);
    out.writeF32(1.f);
    out.writeU8(1);
    out.writeU32(static_cast<uint32_t>(f.history.size()));
    for (const std::string& name : f.history)
        out.writeString(name);
    out.writeI32(2); // intro phase
    out.writeU8(1);
    out.writeU8(0);
    out.writeF32(0.5f);
    out.writeU8(1);
    out.writeString("sys_b");
    out.writeString("_INV_TITLE");
    out.writeUtf16String(L"Title");
    out.writeF32(1.f);
    out.writeF32(0.25f);
    out.writeString("_INV_NAME");
    out.writeUtf16String(L"Name");
    out.writeF32(2.f);
    out.writeF32(0.f);
    out.writeF32(1.f);
    out.writeString("intro_sound");
    out.writeU8(f.soundPresent ? 1 : 0);
    if (f.soundPresent) {
        for (int i = 0; i < 4; ++i)
            out.writeU8(i & 1);
        out.writeU32(1200);
        out.writeF32(0.f);
        out.writeF32(0.8f);
        out.writeU8(128);
        out.writeString("sfx");
    }
    out.writeU8(0);
    return { out.data(), out.data() + out.size() };
}

vexo_fuzz::Seeds MakeSeeds()
{
    vexo_fuzz::Seeds seeds;
    seeds.emplace_back("started", Genuine({}));
    seeds.emplace_back("sound", Genuine({ .soundPresent = true }));
    seeds.emplace_back("history", Genuine({ .history = { "Study", "Hall" } }));
    seeds.emplace_back("paused", Genuine({ .state = 32, .returnState = 7, .room = "Study" }));
    seeds.emplace_back("state_99", Genuine({ .state = 99 }));
    Bytes count = Genuine({});
    for (size_t i = 0; i < 4; ++i)
        count[8 + 8 + 1 + 4 + 1 + i] = 0xFF; // the history count after "MapSpot" and ""
    seeds.emplace_back("huge_count", count);
    Bytes cut = Genuine({ .soundPresent = true });
    cut.resize(cut.size() - 6);
    seeds.emplace_back("cut", cut);
    return seeds;
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeSeedFiles(folder, MakeSeeds());
}

// Through the container, as a continued game reads it.
void LoadThroughSave(CInvestigation& investigation, const Bytes& payload)
{
    const Bytes file = vexo_test::OneRecordSave(investigation.GetSaveName(), payload, 255);
    SaveLoadSystem saves;
    if (!saves.LoadFromMemory(file.data(), file.size(), 255, "fuzz.sav"))
        std::abort();
    saves.LoadEntity(investigation);
    saves.Finish();
}

Bytes Saved(CInvestigation& investigation)
{
    return vexo_test::SavePayload(investigation);
}

void Name(CInvestigation& investigation)
{
    investigation.Load("fuzz:", kCase);
    investigation.SetSaveName(std::string(CInvestigation::kRecordPrefix) + kCase);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CInvestigation investigation;
    Name(investigation);
    LoadThroughSave(investigation, Genuine({ .history = { "Before" } }));
    const Bytes before = Saved(investigation);

    LoadThroughSave(investigation, Bytes(data, data + size));
    const Bytes after = Saved(investigation);
    if (after != before) {
        // Accepted: a state play goes on from, and bytes that load back to themselves.
        if (investigation.GetState() != CInvestigation::kStarted
            && investigation.GetState() != CInvestigation::kPaused)
            std::abort();
        CInvestigation fresh;
        Name(fresh);
        LoadThroughSave(fresh, after);
        if (Saved(fresh) != after)
            std::abort();
    }
    return 0;
}
