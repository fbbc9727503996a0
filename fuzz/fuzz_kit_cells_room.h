// The form room of the cells fuzz targets: a room "Police" built once from small item files with
// the selectors H and E (20 x 10), a zero-sized selector Dot, a cell place "_CELLMENU_3" and a room
// "Attic" that references may name; an input server whose mouse the target presses on a point;
// and the checks every manager must pass whatever it was built or loaded from.
#pragma once

#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/CellsManager.h"
#include "Seekplay/Rooms/ItemRefs.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_graphics.h"
#include "fuzz_item_room.h"
#include "fuzz_scratch.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "util/a_bytestream.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace vexo_fuzz {

class CellsRoom {
public:
    using Bytes = std::vector<uint8_t>;

    CellsRoom()
    {
        resources = std::make_unique<CResManager>();
        police = AddItemRoom(*rooms, m_folder, "Police",
            rect("h", 100, 50, 20, 10) + rect("e", 100, 100, 20, 10) + rect("dot", 5, 5, 0, 0)
                + rect("place3", 300, 300, 8, 8),
            "[H]\nObject=h\n[E]\nObject=e\n[Dot]\nObject=dot\n[_CELLMENU_3]\nObject=place3\n");
        AddItemRoom(*rooms, m_folder, "Attic", rect("box", 0, 0, 10, 10), "[Box]\nObject=box\n");
        ResetAllItems(*rooms);
        input = new aInputServer(); // the application owns it
        input->SetDevices(std::make_unique<Mouse>(m_mouse));
    }
    // The rooms hold resources: they go first.
    ~CellsRoom()
    {
        rooms.reset();
        resources.reset();
    }
    CellsRoom(const CellsRoom&) = delete;
    CellsRoom& operator=(const CellsRoom&) = delete;

    cLoadContext context() const { return cLoadContext(rooms.get()); }

    // A frame in which the left button goes down at the point, then the manager's update.
    void clickAt(cCellsManager& manager, int32_t x, int32_t y)
    {
        m_mouse.x = x;
        m_mouse.y = y;
        m_mouse.down = false;
        input->Update();
        m_mouse.down = true;
        input->Update();
        manager.Update(CInputServerSource(input));
    }

    static Bytes save(const cCellsManager& manager)
    {
        aByteWriter out;
        manager.Save(out);
        return Bytes(out.data(), out.data() + out.size());
    }
    bool load(cCellsManager& manager, const Bytes& bytes) const
    {
        aByteReader in(bytes.data(), bytes.size());
        manager.Load(in, context());
        return !in.failed();
    }

    // The lists pair up group by group, every menu has its group's cells, a single choice holds
    // one entry and the answers read from settings are cells of their group.
    static void checkForm(const cCellsManager& manager, bool answersFromSettings)
    {
        const size_t groups = manager.GetGroups().size();
        if (manager.GetKinds().size() != groups || manager.GetAnswers().size() != groups
            || manager.GetExtraAnswers().size() != groups || manager.GetMenus().size() != groups)
            std::abort();
        for (size_t i = 0; i < groups; ++i) {
            const int16_t cells = manager.GetGroups()[i].cells;
            const cCellsMenu& menu = *manager.GetMenus()[i];
            if (cells < 1 || menu.GetCells().size() != size_t(cells))
                std::abort();
            if (!manager.GetKinds()[i].multiple && menu.GetSelection().size() != 1)
                std::abort();
            if (!answersFromSettings)
                continue;
            for (const auto* list : { &manager.GetAnswers()[i], &manager.GetExtraAnswers()[i] })
                for (const int32_t cell : *list)
                    if (cell < 0 || cell >= cells)
                        std::abort();
        }
    }

    std::unique_ptr<CResManager> resources;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* police = nullptr;
    aInputServer* input = nullptr;

private:
    struct MouseState {
        int32_t x = 0;
        int32_t y = 0;
        bool down = false;
    };
    class Mouse final : public aInputServer::Devices {
    public:
        explicit Mouse(const MouseState& state)
            : m_state(state)
        {
        }
        bool readKeyboard(platform::input::KeyBytes& keys) override
        {
            keys.fill(0);
            return true;
        }
        bool readMouse(platform::input::MouseState& mouse) override
        {
            mouse = platform::input::MouseState();
            mouse.x = m_state.x;
            mouse.y = m_state.y;
            mouse.buttons[0] = m_state.down ? platform::input::kDown : 0;
            return true;
        }

    private:
        const MouseState& m_state;
    };

    static std::string rect(const char* name, int x, int y, int width, int height)
    {
        return "[" + std::string(name) + "]\nClass=object\nX=" + std::to_string(x)
            + "\nY=" + std::to_string(y) + "\nWidth=" + std::to_string(width)
            + "\nHeight=" + std::to_string(height) + "\n";
    }

    ScratchFolder m_folder { "vexo-fuzz-kit-cells-" };
    NullGraphics m_graphics { 1024, 768 };
    MouseState m_mouse;

public:
    // For the targets' own files (the settings text).
    const ScratchFolder& folder() const { return m_folder; }
};

} // namespace vexo_fuzz
