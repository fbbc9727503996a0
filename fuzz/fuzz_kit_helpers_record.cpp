// The records of the kit's small helpers from arbitrary bytes: the first byte chooses the class
// (an items fader, a looping strip, a timer, a key repeater, a screen-inventory pair), the rest is
// its record, loaded over a small room of items (a hall, and an attic whose item the references
// may name). A refused record must leave the helper exactly as it was; an accepted one must save
// bytes that load back to the same bytes. The helper then runs one update (the strip also
// draws, the pair looks its names up and touches its items); the rooms' items are reset before
// the next input.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_kit_helpers_record writes genuine records of each
// class (fresh and busy) and damaged ones, and exits.
#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/ItemsFader.h"
#include "Seekplay/Puzzles/LoopScroller.h"
#include "Seekplay/Puzzles/ScreenInventaryPair.h"
#include "Seekplay/Puzzles/Timers.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_kit_helpers_room.h"
#include "fuzz_kit_record.h"
#include "fuzz_seeds.h"
#include "kernel/a_keys.h"
#include "util/a_bytestream.h"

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

enum Kind : uint8_t { kFader, kScroller, kTimer, kRepeater, kPair, kKinds };

using Fixture = vexo_fuzz::KitHelpersRoom;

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
    {
        m_fader.SetDefaultRate(0.5f);
        m_repeater.SetDelay(0.7f);
    }

    Bytes save() const
    {
        aByteWriter out;
        switch (m_kind) {
        case kFader:
            m_fader.Save(out);
            break;
        case kScroller:
            m_scroller.Save(out);
            break;
        case kTimer:
            m_timer.Save(out);
            break;
        case kRepeater:
            m_repeater.Save(out);
            break;
        default:
            m_pair.Save(out);
            break;
        }
        return Bytes(out.data(), out.data() + out.size());
    }
    bool load(const Bytes& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        const cLoadContext context(m_f.rooms.get());
        switch (m_kind) {
        case kFader:
            m_fader.Load(in, context);
            break;
        case kScroller:
            m_scroller.Load(in, context);
            break;
        case kTimer:
            m_timer.Load(in);
            break;
        case kRepeater:
            m_repeater.Load(in);
            break;
        default:
            m_pair.Load(in, context);
            break;
        }
        return !in.failed();
    }
    void frame()
    {
        switch (m_kind) {
        case kFader:
            m_fader.Update(kStep);
            break;
        case kScroller:
            m_scroller.Update(kStep);
            m_f.draw([this] { m_scroller.Render(*m_f.resources, "Hall", 0xFFFFFFFF); });
            break;
        case kTimer:
            m_timer.Update(kStep);
            break;
        case kRepeater:
            m_repeater.Update(kStep, m_noInput);
            (void)m_repeater.IsTriggered(m_repeater.GetKey(), m_noInput);
            (void)m_repeater.IsTriggered(aKey::kA, m_noInput);
            break;
        default:
            for (const auto& [inventary, screen] : m_pair.GetScreenNames())
                (void)m_pair.GetInventaryName(screen);
            for (auto* items : { &m_pair.GetInventaryItems(), &m_pair.GetScreenItems() })
                for (const auto& [name, item] : *items)
                    if (!item || item->GetName().empty())
                        std::abort();
            break;
        }
    }

    // Genuine states for the seeds.
    void fill(bool busy)
    {
        m_scroller.Init(false, 40.f, m_f.item("Strip"), 10.f);
        m_timer.Setup(3.f, 3);
        m_pair.Init(m_f.settings);
        m_pair.GetScreenItems()["Key"] = m_f.item("Key");
        m_pair.GetScreenItems()["Lamp"] = m_f.item("Lamp");
        m_pair.GetInventaryItems()["Box"] = m_f.atticBox();
        if (!busy)
            return;
        m_fader.AddItem(m_f.item("Key"), 1, 2.f);
        m_fader.AddItem(m_f.item("Lamp"), 0, 0.f);
        m_fader.AddItem(m_f.atticBox(), -1, 1.f);
        m_scroller.SetTargetSpeed(-20.f);
        m_timer.Start();
        for (int i = 0; i < 5; ++i) {
            m_fader.Update(0.1f);
            m_scroller.Update(0.3f);
            m_timer.Update(0.3f);
            m_repeater.Update(0.1f, m_noInput);
        }
    }

private:
    Kind m_kind;
    Fixture& m_f;
    cItemsFader m_fader;
    cLoopScroller m_scroller;
    cSimpleTimer m_timer;
    cAutoRepeater m_repeater;
    CNoInput m_noInput; // the fuzz input holds no key
    cScreenInventaryPair m_pair;
};

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    vexo_fuzz::writeSeedFiles(folder,
        vexo_fuzz::kitRecordSeeds<Helper, Kind>(f,
            { "fader", "scroller", "timer", "repeater", "pair" }, "_fresh", "_busy",
            [&f] { f.resetItems(); }));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexo_fuzz::runKitRecordInput<Helper>(
        fixture(), data, size, kKinds, [](Helper& helper) { helper.fill(false); });
    return 0;
}
