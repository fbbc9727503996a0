// The wet-paint close-up's own part of its record (the number's and its area's places, the
// painted layer and the layer blocks) from arbitrary bytes, after a genuine room part, loaded
// into a small close-up of two layers: a refused record leaves the room's record as it was, an
// accepted one saves bytes that load back the same. The room then wipes for Skip over whatever
// places the record gave, and the genuine record puts everything back.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_wetpaint_record writes the own part of a fresh and
// of a rubbed close-up, a cut one, one with its last count at its largest, one whose blocks were
// swapped between the layers and one naming a layer the room lacks, and exits.
// The builder stands the front end's assigns around the room.
#include "../tests/support/room_class_builder.h"
#include "App/Main.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/Rooms/WetPaint.h"
#include "fuzz_record.h"
#include "fuzz_seeds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t kSaveKind = vexo_test::RoomClassBuilder::kSaveKind;

// A 200 x 150 close-up: two small layers, the number's area 12 x 6, the rag 6 x 6 of its own.
vexo_test::RoomFiles CloseUp()
{
    vexo_test::RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=200 150\n[STEPS]\ncount=2\n[PuzzleData]\nEraseSpeed=0.2\n"
                    "WetItem=RAG\n";
    files.itemsIni = "[BACKGROUND]\nObject=background\n[HNUM]\nObject=number\n"
                     "[HNUM_RECT]\nObject=numrect\n[STEP1]\nObject=paint1\n[STEP2]\nObject=paint2\n"
                     "[RAG]\nObject=rag\nVisible=0\n[WINPUZZLE]\nObject=win\nVisible=0\n";
    files.itemsExtIni = "[RAG]\nIsQuestItem=Inventory\n";
    files.layoutsList = "background {X=0, Y=0}\nnumber {X=0, Y=0}\nnumrect {X=0, Y=0}\n"
                        "paint1 {X=20, Y=20}\npaint2 {X=100, Y=80}\nrag {X=0, Y=140}\n"
                        "win {X=0, Y=0}\n";
    files.pictures = { { "background", { 200, 150 } }, { "number", { 10, 4 } },
        { "numrect", { 12, 6 } }, { "paint1", { 60, 16 } }, { "paint2", { 56, 10 } },
        { "rag", { 6, 6 } }, { "win", { 20, 10 } } };
    return files;
}

class Fixture {
public:
    Fixture()
    {
        m_room = dynamic_cast<CWetPaint*>(m_builder.Build("WetPaint", "WetPaintFuzz", CloseUp()));
        if (!m_room)
            std::abort();
        m_genuine = vexo_test::SavePayload(*m_room);
        SaveLoadSystem system;
        aByteReader in(m_genuine.data(), m_genuine.size());
        SRoomRecord base;
        if (!base.Read(system, in))
            std::abort();
        m_base = m_genuine.size() - in.remaining();
    }

    // The room's own part as the room saves it now.
    Bytes Own() { return Tail(vexo_test::SavePayload(*m_room)); }
    Bytes Tail(const Bytes& record) const
    {
        return Bytes(record.begin() + static_cast<std::ptrdiff_t>(m_base), record.end());
    }
    Bytes WithBase(const uint8_t* data, size_t size) const
    {
        Bytes record(m_genuine.begin(), m_genuine.begin() + static_cast<std::ptrdiff_t>(m_base));
        record.insert(record.end(), data, data + size);
        return record;
    }

    // A few strokes of the rag over both layers.
    void Rub()
    {
        m_room->SetItemOnCursor(m_room->GetRag(), nullptr, nullptr);
        for (const CSpyItem* layer : m_room->GetLayers()) {
            const aVector2 at = layer->GetPosition();
            m_builder.MoveTo(int(at.x), int(at.y));
            m_builder.SetButtons(1);
            m_builder.Frame();
            m_builder.MoveTo(int(at.x) + layer->GetWidthInt() / 2, int(at.y) + 4);
            m_builder.SetButtons(0);
            m_builder.Frame();
        }
        m_room->SetItemOnCursor(nullptr, nullptr, nullptr);
    }

    void Run(const uint8_t* data, size_t size)
    {
        if (vexo_fuzz::checkRecordLoad(*m_room, WithBase(data, size), kSaveKind)) {
            m_room->GetPaintCover();
            // The wipe over the places the record gave; it ends by itself or goes on, harmlessly.
            m_room->Skip();
            m_builder.Frame(30);
        }
        if (!vexo_test::LoadThroughSave(*m_room, m_genuine, kSaveKind))
            std::abort();
    }

    vexo_test::RoomClassBuilder m_builder;
    CWetPaint* m_room = nullptr;
    Bytes m_genuine;
    size_t m_base = 0;
};

// Never destroyed: the game's objects outlive the statics they register with at exit.
Fixture& fixture()
{
    static Fixture* made = new Fixture();
    return *made;
}

// The record with the last occurrences of the names (each ended by its zero byte) rewritten.
Bytes Renamed(Bytes bytes, const std::vector<std::pair<std::string, std::string>>& names)
{
    std::vector<Bytes::iterator> places;
    for (const auto& [from, to] : names) {
        const std::string needle = from + std::string(1, '\0');
        places.push_back(std::find_end(bytes.begin(), bytes.end(), needle.begin(), needle.end()));
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (places[i] != bytes.end())
            std::copy(names[i].second.begin(), names[i].second.end(), places[i]);
    return bytes;
}

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    vexo_fuzz::Seeds seeds { { "fresh", f.Own() } };
    f.Rub();
    const Bytes rubbed = f.Own();
    seeds.emplace_back("rubbed", rubbed);
    vexo_fuzz::addDamagedSeeds(seeds, rubbed);
    seeds.emplace_back("swapped", Renamed(rubbed, { { "STEP1", "STEP2" }, { "STEP2", "STEP1" } }));
    seeds.emplace_back("unknown_layer", Renamed(rubbed, { { "STEP2", "STEP7" } }));
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fixture().Run(data, size);
    return 0;
}
