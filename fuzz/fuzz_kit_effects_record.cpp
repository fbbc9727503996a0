// The records of the item effect helpers from arbitrary bytes: the first byte chooses the class
// (a plain light chain, a wave, an item group, an item pulse), the rest is its record, loaded over
// a small room of items (a hall, and an attic whose item the references may name). A refused
// record must leave the helper exactly as it was; an accepted one must save bytes that load back
// to the same bytes. The helper then runs one Update (a group: one SetZoom) and draws on a
// renderer without a device; the rooms' items are reset before the next input.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_kit_effects_record writes genuine records of each
// class (idle and running) and damaged ones, and exits.
#include "Seekplay/Puzzles/AnimatedLights.h"
#include "Seekplay/Puzzles/ItemsAsOne.h"
#include "Seekplay/Puzzles/ScrAdapterBase.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_global_room.h"
#include "fuzz_graphics.h"
#include "fuzz_item_room.h"
#include "fuzz_kit_record.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr float kStep = 0.04f;

enum Kind : uint8_t { kChain, kWave, kGroup, kPulse, kKinds };

class Fixture : public vexo_fuzz::HallAndAttic {
public:
    Fixture()
        : HallAndAttic("vexo-fuzz-kit-effects-",
            vexo_fuzz::RectObject("key", 10) + vexo_fuzz::RectObject("lamp", 40)
                + vexo_fuzz::RectObject("coin", 70),
            "[Key]\nObject=key\n[Lamp]\nObject=lamp\n[Coin]\nObject=coin\n")
        , adapter(std::make_unique<CScrAdapterBase>(*hall))
    {
    }

    // Declared here, it goes before the rooms it adapts.
    std::unique_ptr<CScrAdapterBase> adapter;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

// The helper of a kind behind one interface: fresh, saved, loaded, run for a frame.
class Helper {
public:
    Helper(Kind kind, Fixture& f)
        : m_kind(kind)
        , m_f(f)
        , m_group(*f.adapter)
        , m_pulse(*f.adapter)
    {
    }

    cAnimatedLights& chain() { return m_kind == kWave ? m_wave : m_chain; }

    Bytes save()
    {
        aByteWriter out;
        if (m_kind == kGroup)
            m_group.Save(out, *m_f.hall);
        else if (m_kind == kPulse)
            m_pulse.Save(out, *m_f.hall);
        else
            chain().Save(out);
        return Bytes(out.data(), out.data() + out.size());
    }
    bool load(const Bytes& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        const cLoadContext context(m_f.rooms.get());
        if (m_kind == kGroup)
            m_group.Load(in, context);
        else if (m_kind == kPulse)
            m_pulse.Load(in, context);
        else
            chain().Load(in);
        return !in.failed();
    }
    void frame()
    {
        switch (m_kind) {
        case kGroup:
            m_group.SetZoom(1.5f, 0.5f);
            m_f.draw([this] { m_group.Render(); });
            break;
        case kPulse:
            m_pulse.Update(kStep);
            m_f.draw([this] { m_pulse.Render(); });
            break;
        default:
            chain().Update(kStep);
            for (size_t i = 0; i <= chain().GetLights().size(); ++i)
                (void)chain().GetBrightness(i);
            break;
        }
    }

    // Genuine states for the seeds.
    void fill(bool running)
    {
        for (int i = 0; i < 4; ++i)
            chain().GetLights().push_back({ float(i) * 30.f, 10.f, 0.f });
        m_group.AddItem(m_f.item("Key"));
        m_group.AddItem(m_f.item("Lamp"));
        m_group.AddItem(m_f.atticBox());
        m_pulse.AddItem(m_f.item("Coin"));
        m_pulse.AddItem(m_f.item("Key"));
        m_pulse.AddItem(m_f.atticBox());
        m_pulse.Setup(1.f, 1.f, 1.3f, 1.f);
        if (!running)
            return;
        a_srand(7);
        chain().Start();
        m_pulse.Start();
        for (int i = 0; i < 5; ++i) {
            chain().Update(0.3f);
            m_pulse.Update(0.1f);
        }
    }

private:
    Kind m_kind;
    Fixture& m_f;
    cAnimatedLights m_chain;
    cAnimatedLightsWave m_wave;
    cItemsAsOne m_group;
    cAnimateItems m_pulse;
};

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    vexo_fuzz::writeSeedFiles(folder,
        vexo_fuzz::kitRecordSeeds<Helper, Kind>(f, { "chain", "wave", "group", "pulse" }, "_idle",
            "_running", [&f] { f.resetItems(); }));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexo_fuzz::runKitRecordInput<Helper>(fixture(), data, size, kKinds, [](Helper&) {});
    return 0;
}
