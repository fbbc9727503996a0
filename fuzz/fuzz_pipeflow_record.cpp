// The pipe-flow room's records of its water and its valves from arbitrary bytes: the input stands
// for everything after the room's four own fields (the sections' fronts and packed alpha blocks,
// then the valves' records), behind the genuine start of the record of a small pipe room (two
// sections of 10 x 10 pixels and two valves: the demo's sections pack into some 300 KB, too much
// for a seed to mutate), taken while the water runs. The demo's room itself is loaded from its
// whole record by fuzz_room_class_records. A refused record must leave the room's saved state
// exactly as it was; an accepted one must save bytes that load back to the same bytes. The room
// then plays ten frames with clicks the input places, and its genuine save puts everything back
// for the next input.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_pipeflow_record writes the genuine tail, a cut one,
// one with its last bytes at their largest and one from a room that has won, and exits.
// The builder stands the front end's assigns around the room.
#include "App/Main.h"
#include "Seekplay/Rooms/PipeFlow.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "fuzz_record.h"
#include "fuzz_room_class.h"
#include "fuzz_seeds.h"
#include "game/Seekplay/Rooms/pipe_flow_small_room.h"
#include "kernel/a_saveload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t kSaveKind = vexo_test::RoomClassBuilder::kSaveKind;
// u8 solving, u8 won, f32 speed, u8 hint shown.
constexpr size_t kOwnFields = 7;

class Fixture {
public:
    Fixture()
    {
        m_room = dynamic_cast<CPipeFlow*>(
            classes.builder.Build("PipeFlow", "FuzzPipes", pipe_flow_test::SmallPipeFlowRoom()));
        if (!m_room)
            std::abort();
        // The water running through the first section, the start valve open.
        if (!classes.builder.ClickItem("#N_LOCK1_STATE1"))
            std::abort();
        classes.builder.Frame(2);
        genuine = vexo_test::SavePayload(*m_room);
        SaveLoadSystem system;
        aByteReader in(genuine.data(), genuine.size());
        SRoomRecord base;
        if (!base.Read(system, in) || in.remaining() < kOwnFields)
            std::abort();
        head.assign(genuine.begin(), genuine.end() - std::ptrdiff_t(in.remaining() - kOwnFields));
        genuineSave = vexo_fuzz::TakeWholeSave(*m_room, "pipeflow");
    }

    void Restore() { vexo_fuzz::RestoreWholeSave(*m_room, genuineSave); }

    // The record with its tail replaced.
    Bytes With(const uint8_t* data, size_t size) const
    {
        Bytes record = head;
        record.insert(record.end(), data, data + size);
        return record;
    }
    Bytes Tail() const
    {
        return Bytes(genuine.begin() + std::ptrdiff_t(head.size()), genuine.end());
    }

    CPipeFlow& Room() { return *m_room; }

    vexo_fuzz::RoomClasses classes;
    Bytes genuine;
    Bytes head;
    Bytes genuineSave;

private:
    CPipeFlow* m_room = nullptr;
};

// Never destroyed: the game's objects outlive the statics they register with at exit.
Fixture& fixture()
{
    static Fixture* made = new Fixture();
    return *made;
}

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    vexo_fuzz::Seeds seeds { { "genuine", f.Tail() } };
    vexo_fuzz::addDamagedSeeds(seeds, f.Tail());
    f.Room().Skip();
    f.classes.builder.Frame(40);
    const Bytes won = vexo_test::SavePayload(f.Room());
    seeds.emplace_back("won", Bytes(won.begin() + std::ptrdiff_t(f.head.size()), won.end()));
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
    vexo_fuzz::checkRecordLoad(f.Room(), f.With(data, size), kSaveKind);
    f.classes.Play(data, size, 10);
    f.Restore();
    return 0;
}
