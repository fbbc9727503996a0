// The save record of every registered room class from arbitrary bytes: the first byte picks the
// class (fuzz_room_class.h), the rest is the room's own record, loaded through the save container
// into the room built on its demo folder. A refused record must leave the room's saved state
// exactly as it was; an accepted one must save bytes that load back to the same bytes. The room
// then plays five frames of clicks the input places, and the genuine save of the room (the
// room and its children, taken right after its first build) puts everything back for the next
// input; every sound is stopped at the end of an input.
// The room is built again only when the class changes, for a mutated input before it runs (see
// LLVMFuzzerCustomMutator).
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_room_class_records writes, for each class, its
// genuine record, a cut one and one with its last bytes at their largest, and exits.
// The builder stands the front end's assigns around the room.
#include "App/Main.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "fuzz_record.h"
#include "fuzz_room_class.h"
#include "fuzz_seeds.h"
#include "kernel/a_saveload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t kSaveKind = vexo_test::RoomClassBuilder::kSaveKind;

class Fixture {
public:
    // The class's room built, and its genuine save taken; false when the class has no room.
    bool Use(size_t index)
    {
        if (index == m_built && m_room)
            return true;
        m_built = index;
        m_room = classes.Build(index);
        if (!m_room)
            return false;
        // A room is built the same way each time (its random numbers start over), so its saves
        // are taken at its first build only: the class changes at nearly every input.
        auto [taken, first] = m_taken.try_emplace(index);
        if (first) {
            taken->second.genuine = vexo_test::SavePayload(*m_room);
            taken->second.save = vexo_fuzz::TakeWholeSave(*m_room, "room-class");
        }
        m_saves = &taken->second;
        return true;
    }

    void Restore() { vexo_fuzz::RestoreWholeSave(*m_room, m_saves->save); }

    CRoomBase& Room() { return *m_room; }
    const Bytes& Genuine() const { return m_saves->genuine; }

    vexo_fuzz::RoomClasses classes;

private:
    // A class's room record and its whole save as they were right after it was built.
    struct Saves {
        Bytes genuine;
        Bytes save;
    };
    std::map<size_t, Saves> m_taken;
    const Saves* m_saves = nullptr;
    size_t m_built = size_t(-1);
    CRoomBase* m_room = nullptr;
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
    vexo_fuzz::Seeds seeds;
    for (size_t index = 0; index < f.classes.keys.size(); ++index) {
        if (!f.Use(index))
            continue;
        vexo_fuzz::Seeds own { { "genuine", f.Genuine() } };
        vexo_fuzz::addDamagedSeeds(own, f.Genuine());
        for (auto& [name, bytes] : own) {
            bytes.insert(bytes.begin(), uint8_t(index));
            seeds.emplace_back(f.classes.keys[index] + "_" + name, bytes);
        }
    }
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
    vexo_fuzz::DefaultFlags(argc, argv);
    fixture().classes.Prepare();
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// libFuzzer's own mutations, and then the room of the class the input picks built before the input
// runs. libFuzzer counts the allocations and frees of each input, and runs again an input that
// leaves more allocations than it frees, to look for a leak: so was every other input that built
// its class's room (a third of them build one), since that room stays for the inputs after it.
// A room built here is not counted; its build depends on nothing in the input but the class,
// and the run again of an input that built one never built it again either.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (size > 0)
        fixture().Use(fixture().classes.Pick(data[0]));
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Fixture& f = fixture();
    if (!f.Use(f.classes.Pick(data[0])))
        return 0;
    CRoomBase& room = f.Room();
    const Bytes record(data + 1, data + size);
    // A room saves its genuine record right after it is built or put back, nearly always: a few
    // classes (the law archives, the motel's crime scene, the demo puzzle) save a value or two of
    // their own after each build, and their refused records are then checked from a room put back.
    vexo_fuzz::checkRecordLoad(room, record, kSaveKind, f.Genuine(), [&f] { f.Restore(); });
    f.classes.Play(data + 1, size - 1, 5);
    f.Restore();
    f.classes.EndInput();
    return 0;
}
