// The button menu's record from arbitrary bytes, loaded into a menu of two buttons over a small
// room of items (a hall, and an attic whose item the references may name). A refused record must
// leave the menu exactly as it was; an accepted one must save bytes that load back to the same
// bytes. The menu then runs a frame: shown, updated, handed each of its items and nothing as the
// hovered item, drawn on a renderer without a device, hidden; the items are reset before the next
// input.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_kit_menu_record writes genuine records (shown,
// hidden, with decorations of both rooms) and damaged ones, and exits.
#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/Menu.h"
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
#include "gfx/a_graphserver.h"
#include "kernel/a_resmanager.h"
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

class Fixture : public vexo_fuzz::HallAndAttic {
public:
    Fixture()
        : HallAndAttic("vexo-fuzz-kit-menu-",
            vexo_fuzz::RectObject("back", 0) + vexo_fuzz::RectObject("button", 10)
                + vexo_fuzz::RectObject("pressed", 10) + vexo_fuzz::RectObject("button2", 40)
                + vexo_fuzz::RectObject("lamp", 70),
            "[Back]\nObject=back\n[Button]\nObject=button\n[Pressed]\nObject=pressed\n"
            "Visible=0\n[Button2]\nObject=button2\n[Lamp]\nObject=lamp\n")
    {
    }
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

using vexo_fuzz::CountingHandler;

// A menu as its room builds it before loading: the two buttons.
class Menu {
public:
    explicit Menu(Fixture& f)
        : m_f(f)
    {
        menu.AddItem(f.item("Button"), &m_handler, f.item("Pressed"), nullptr, nullptr);
        menu.AddItem(f.item("Button2"), &m_handler, nullptr, nullptr, nullptr);
    }

    Bytes save() const
    {
        aByteWriter out;
        menu.Save(out);
        return Bytes(out.data(), out.data() + out.size());
    }
    bool load(const Bytes& bytes)
    {
        aByteReader in(bytes.data(), bytes.size());
        menu.Load(in, cLoadContext(m_f.rooms.get()));
        return !in.failed();
    }
    void frame()
    {
        menu.SetVisible(true);
        menu.Update(0.04f);
        std::vector<CSpyItem*> hovered { nullptr, menu.GetBackground(), menu.GetLastHovered() };
        for (const cMenu::Entry& entry : menu.GetEntries()) {
            hovered.push_back(entry.item);
            hovered.push_back(entry.pressed);
        }
        hovered.insert(hovered.end(), menu.GetDecorations().begin(), menu.GetDecorations().end());
        for (CSpyItem* item : hovered)
            menu.ProcessMouse(item, m_noInput);
        m_f.draw([this] { menu.Render(0.5f); });
        menu.SetVisible(false);
        menu.Reset();
    }

    cMenu menu;

private:
    Fixture& m_f;
    CNoInput m_noInput; // hovering only: no button goes down
    CountingHandler m_handler;
};

void writeSeeds(const std::filesystem::path& folder)
{
    Fixture& f = fixture();
    vexo_fuzz::Seeds seeds;
    {
        Menu plain(f);
        seeds.emplace_back("hidden", plain.save());
    }
    {
        Menu shown(f);
        shown.menu.SetBackground(f.item("Back"));
        shown.menu.GetDecorations() = { f.item("Lamp"), nullptr, f.atticBox() };
        shown.menu.SetVisible(true);
        shown.menu.ProcessMouse(f.item("Button2"), CNoInput());
        shown.menu.ReplaceItem(f.item("Button2"), f.item("Lamp"), f.item("Back"));
        const Bytes genuine = shown.save();
        seeds.emplace_back("shown", genuine);
        vexo_fuzz::addDamagedSeeds(seeds, genuine);
    }
    f.resetItems();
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
    const Bytes record(data, data + size);
    Menu menu(f);
    vexo_fuzz::checkKitRecordLoad(menu, record, [&f] { return Menu(f); });
    menu.frame();
    f.resetItems();
    return 0;
}
