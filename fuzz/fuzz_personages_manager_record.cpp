// The personages manager's save payload (current and active personages, the search pools) from
// arbitrary bytes, loaded over a manager fresh from a case's start. A refused payload must leave
// the manager saving exactly what it saved before; an accepted one must save bytes that load back
// into a fresh manager to the same bytes, keep a personage current, keep only existing personages
// active and every pool group's remaining count between 0 and its entries still to find. The
// personages then draw search groups from the loaded pools.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_personages_manager_record writes genuine payloads (and
// damaged ones) and exits.
#include "Seekplay/PersonagesManager.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "kernel/a_options.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"
#include "../tests/support/entity_payload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kRooms[] = { "Hall", "Study" };

using vexo_test::LoadPayload;
using vexo_test::SavePayload;

void CheckGroups(const FindItemsGroups& groups)
{
    for (const CFindItemsGroup& group : groups) {
        size_t notFound = 0;
        for (const CFindItem& item : group.GetItems())
            notFound += item.IsFound() ? 0 : 1;
        if (group.GetRemaining() < 0 || static_cast<size_t>(group.GetRemaining()) > notFound)
            std::abort();
    }
}

void CheckManager(const CPersonagesManager& manager)
{
    if (!manager.GetCurrentPersonage())
        std::abort();
    for (const std::string& name : manager.GetActivePersonages())
        if (!manager.GetPersonage(name))
            std::abort();
    for (const auto& [room, pool] : manager.GetISpyPools())
        for (const auto& [level, groups] : pool)
            CheckGroups(groups);
    for (const auto& personage : manager.GetPersonages())
        for (const auto& [room, info] : personage->GetRoomInfos()) {
            CheckGroups(info.iSpyTask);
            CheckGroups(info.roomTaskGroups);
        }
}

struct World {
    vexo_fuzz::ScratchFolder scratch { "vexo-fuzz-personages-manager-" };

    World()
    {
        for (const char* room : kRooms) {
            std::filesystem::create_directories(scratch.path(room));
            for (const char* personage : { "Rulla", "Davra" })
                scratch.write(std::string(room) + "/" + personage + ".ai",
                    "[ROOM]\nISpyItemsCount = 2\nISpyDiffLevel = 5\nMustPickItems = KEY\n");
        }
    }

    // A manager as a case starts it: two personages with their room scripts, Davra current.
    std::unique_ptr<CPersonagesManager> MakeManager() const
    {
        aOptionsFile settings;
        settings.AddSection("Personages");
        settings.SetString("Personages", "PersonagesList", "Rulla, Davra");
        settings.SetString("Personages", "StartPersonages", "Davra");
        auto manager = std::make_unique<CPersonagesManager>();
        if (!manager->CreatePersonages(settings, nullptr, nullptr))
            std::abort();
        for (const char* room : kRooms)
            manager->LoadRoomAi(scratch.path(room) + "/", room);
        a_srand(1);
        manager->Reset(false);
        return manager;
    }
};

// A payload with pools of several levels, single-item and named groups, found entries included.
Bytes Genuine(const char* current, std::vector<const char*> active)
{
    aByteWriter out;
    out.writeString(current);
    out.writeU32(static_cast<uint32_t>(active.size()));
    for (const char* name : active)
        out.writeString(name);
    out.writeU32(2);
    out.writeString("Hall");
    out.writeU32(3);
    for (uint32_t level = 0; level < 3; ++level) {
        out.writeU32(level);
        FindItemsGroups groups { CFindItemsGroup(
                                     "A" + std::to_string(level), CFindItem::kPick, true),
            CFindItemsGroup("B" + std::to_string(level), CFindItem::kPick, true) };
        SaveGroupSequence(out, groups);
    }
    out.writeString("Study");
    out.writeU32(2);
    out.writeU32(1);
    CFindItemsGroup pair = CFindItemsGroup::Named("Pair", 0, true);
    pair.AddItem("P1", CFindItem::kPick);
    pair.AddItem("P2", CFindItem::kPick);
    pair.SetPicked("P1");
    SaveGroupSequence(out, { pair });
    out.writeU32(4);
    SaveGroupSequence(out, { CFindItemsGroup("HIGH", CFindItem::kPick, true) });
    return { out.data(), out.data() + out.size() };
}

std::vector<std::pair<std::string, Bytes>> MakeSeeds()
{
    World world;
    const std::unique_ptr<CPersonagesManager> manager = world.MakeManager();
    std::vector<std::pair<std::string, Bytes>> seeds { { "fresh", SavePayload(*manager) } };
    const Bytes pools = Genuine("Rulla", { "Davra", "Rulla" });
    seeds.emplace_back("pools", pools);
    seeds.emplace_back("ghosts", Genuine("Ghost", { "Nobody", "Davra" }));
    if (!LoadPayload(*manager, pools))
        std::abort();
    for (const auto& personage : manager->GetPersonages())
        personage->GenISpyTaskInRoom("Hall", 3, true);
    const Bytes drawn = SavePayload(*manager);
    seeds.emplace_back("drawn", drawn);
    vexo_fuzz::addDamagedSeeds(seeds, pools); // its last four bytes: the last entry's flags, or a count
    return seeds;
}

void writeSeeds(const std::filesystem::path& folder)
{
    vexo_fuzz::writeSeedFiles(folder, MakeSeeds());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const std::unique_ptr<CPersonagesManager> manager = world.MakeManager();
    const Bytes input(data, data + size);
    const Bytes before = SavePayload(*manager);

    if (!LoadPayload(*manager, input)) {
        if (SavePayload(*manager) != before)
            std::abort();
    } else {
        CheckManager(*manager);
        const Bytes saved = SavePayload(*manager);
        const std::unique_ptr<CPersonagesManager> copy = world.MakeManager();
        if (!LoadPayload(*copy, saved) || SavePayload(*copy) != saved)
            std::abort();
    }

    // Play on the loaded pools: every personage draws in every pooled room and the known ones.
    std::vector<std::string> pooled;
    for (const auto& [room, pool] : manager->GetISpyPools())
        pooled.push_back(room);
    for (const auto& personage : manager->GetPersonages()) {
        for (const char* room : kRooms)
            personage->GenISpyTaskInRoom(room, 3, true);
        for (const std::string& room : pooled)
            personage->GenISpyTaskInRoom(room, 2, false);
        personage->SetItemPicked(SItemFullId("Hall", "A0"));
    }
    for (const std::string& name : std::vector<std::string>(manager->GetActivePersonages()))
        manager->SetCurrentPersonage(name);
    manager->RemoveActivePersonage("Davra");
    manager->AddActivePersonage("Davra");
    CheckManager(*manager);
    return 0;
}
