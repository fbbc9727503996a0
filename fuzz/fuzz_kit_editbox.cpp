// The puzzle kit's edit boxes under arbitrary key sequences: two boxes over text items of a small
// room (the font "Main" from a bitmap written at start), driven frame by frame through the input
// server by key states the input decides. Every four bytes are one frame: a control byte (the
// low three bits: 0-4 a plain frame, 5 a new maximum length, 6 input enabled or Caps Lock
// switched, 7 a text set from outside; the rest the frame's length in hundredths of a second),
// then three key codes held down (0: none). After every frame each box's caret stands within its
// text, its text is no longer than its limit and its item shows exactly its text.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_kit_editbox writes a few typing sessions and exits.
#include "Seekplay/InputSource.h"
#include "Seekplay/Puzzles/EditBox.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/Rooms/RoomsManager.h"
#include "Seekplay/SpyItem.h"
#include "fuzz_graphics.h"
#include "fuzz_item_room.h"
#include "fuzz_scratch.h"
#include "fuzz_seeds.h"
#include "gfx/a_graphserver.h"
#include "gui/a_guiserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "platform/image_codec.h"
#include "platform/keyboard.h"
#include "util/a_string.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The keys the fuzz input holds down this frame.
struct HeldKeys {
    std::array<uint8_t, 3> keys {};
};

class FuzzDevices final : public aInputServer::Devices {
public:
    explicit FuzzDevices(const HeldKeys& held) : m_held(held) { }
    bool readKeyboard(platform::input::KeyBytes& keys) override
    {
        keys.fill(0);
        for (uint8_t key : m_held.keys)
            if (key)
                keys[key] = platform::input::kDown;
        return true;
    }
    bool readMouse(platform::input::MouseState& mouse) override
    {
        mouse = platform::input::MouseState();
        return true;
    }

private:
    const HeldKeys& m_held;
};

// "Main": white glyphs 4 x 8 for the printable characters the boxes may show.
std::string WriteFont(const vexo_fuzz::ScratchFolder& folder)
{
    const std::string glyphs = " -.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz|";
    const uint32_t width = 6 * uint32_t(glyphs.size());
    const std::vector<uint32_t> pixels(size_t(width) * 8, 0xFFFFFFFFu);
    const std::vector<uint8_t> bmp = platform::image_codec::encodeBmp(pixels.data(), width, 8, width);
    folder.write("font.bmp", std::string(bmp.begin(), bmp.end()));
    std::string ini = "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n"
                      "CharSpacing = 0\n[Charlist]\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%X = %d 0 4 8 0 0\n", unsigned(glyphs[i]), int(i) * 6);
        ini += line;
    }
    folder.write("main.ini", ini);
    return folder.path("main.ini");
}

std::string TextObject(const char* name, int y, const char* horz, const char* vert)
{
    return "[" + std::string(name) + "]\nClass=text\nX=10\nY=" + std::to_string(y)
        + "\nWidth=120\nHeight=20\nFont=Main\nFontSize=1\nHorzFormat=" + horz
        + "\nVertFormat=" + vert + "\nHorzBorders=2\nVertBorders=1\n";
}

class Fixture {
public:
    Fixture()
    {
        resources = std::make_unique<CResManager>();
        gui = std::make_unique<GUI::Server>(resources->GetImageManager(), resources->GetSoundManager());
        const std::string font = WriteFont(m_folder);
        m_folder.write("fonts.agui", "fontlist\n{\n    Main " + font + "\n}\n");
        gui->Load(m_folder.path("fonts.agui"));
        hall = vexo_fuzz::AddItemRoom(*rooms, m_folder, "Hall",
            TextObject("name", 10, "left", "top") + TextObject("code", 40, "right", "center"),
            "[Name]\nObject=name\n[Code]\nObject=code\n");
        hall->GetItemManager().ResetItems();
        input = new aInputServer(); // the application owns it
        input->SetDevices(std::make_unique<FuzzDevices>(held));
    }
    ~Fixture()
    {
        rooms.reset();
        gui.reset();
        resources.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    template <class Draw> void draw(Draw drawing)
    {
        vexo_fuzz::DrawScene(m_graphics.server.get(), drawing);
    }

    HeldKeys held;
    aInputServer* input = nullptr;
    std::unique_ptr<CResManager> resources;
    std::unique_ptr<GUI::Server> gui;
    std::unique_ptr<CRoomsManager> rooms = std::make_unique<CRoomsManager>();
    CRoomBase* hall = nullptr;

private:
    vexo_fuzz::NullGraphics m_graphics { 256, 128 };
    vexo_fuzz::ScratchFolder m_folder { "vexo-fuzz-kit-editbox-" };
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

using vexo_fuzz::CountingHandler;

void Check(const cEditBox& box)
{
    const std::string& text = box.GetText();
    if (box.GetCaret() < 0 || size_t(box.GetCaret()) > text.size())
        std::abort();
    if (text.size() > box.GetMaxLength())
        std::abort();
    if (box.GetItem() && box.GetItem()->GetText() != StrCp1251ToWide(text))
        std::abort();
}

void Run(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    f.held = HeldKeys();
    f.input->Update(); // every key back up
    f.input->Update();
    platform::keyboard::setToggleState({});
    CountingHandler enter, keys;
    cEditBoxManager boxes;
    for (const char* name : { "Name", "Code" }) {
        cEditBox* box = boxes.AddEditBox(f.hall->GetItem(name), true);
        box->SetText("");
        box->SetOnKeyPress(&keys);
    }
    boxes.SetOnEnter(&enter);
    boxes.SetFocus(f.hall->GetItem("Name"));
    bool caps = false;
    static const char* const kTexts[] = { "", "ABC", "hello world", "12.5-7" };
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t control = data[at];
        cEditBox* focus = boxes.GetFocus();
        switch (control & 7) {
        case 5:
            if (focus)
                focus->SetMaxLength(uint16_t(data[at + 1] % 40));
            break;
        case 6:
            if (data[at + 1] & 1) {
                caps = !caps;
                platform::keyboard::setToggleState({ caps, false, false });
            } else if (focus) {
                focus->SetInputEnabled(!focus->IsInputEnabled());
            }
            break;
        case 7:
            // The owner never sets a text beyond the limit it gave.
            if (focus) {
                const std::string text = kTexts[data[at + 1] % 4];
                focus->SetText(text.substr(0, focus->GetMaxLength()));
            }
            break;
        default:
            break;
        }
        for (size_t k = 0; k < 3; ++k)
            f.held.keys[k] = data[at + 1 + k];
        f.input->Update();
        boxes.Update(float(control >> 3) * 0.01f, CInputServerSource(f.input));
        f.draw([&boxes] { boxes.RenderCaret(); });
        for (const cEditBox& box : boxes.GetBoxes())
            Check(box);
    }
    platform::keyboard::setToggleState({});
}

void writeSeeds(const std::filesystem::path& folder)
{
    // Frames of {control, key, key, key}.
    auto session = [](std::initializer_list<std::array<uint8_t, 4>> frames) {
        Bytes bytes;
        for (const auto& frame : frames)
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        return bytes;
    };
    const uint8_t k = 8; // control byte of a 0.01 s plain frame
    vexo_fuzz::Seeds seeds;
    seeds.emplace_back("typing", session({ { k, 30, 0, 0 }, { k, 0, 0, 0 }, { k, 48, 0, 0 },
        { k, 0, 0, 0 }, { k, 42, 46, 0 }, { k, 0, 0, 0 }, { k, 76, 0, 0 }, { k, 0, 0, 0 } }));
    seeds.emplace_back("editing", session({ { 7, 2, 0, 0 }, { k, 207, 0, 0 }, { k, 0, 0, 0 },
        { k, 203, 0, 0 }, { k, 14, 0, 0 }, { 80, 14, 0, 0 }, { 8, 14, 0, 0 }, { k, 211, 0, 0 },
        { k, 199, 0, 0 }, { k, 28, 0, 0 } }));
    seeds.emplace_back("limit_and_tab", session({ { 5, 3, 0, 0 }, { k, 30, 0, 0 }, { k, 31, 0, 0 },
        { k, 32, 0, 0 }, { k, 33, 0, 0 }, { k, 15, 0, 0 }, { k, 0, 0, 0 }, { 7, 1, 0, 0 },
        { 5, 1, 0, 0 } }));
    seeds.emplace_back("caps_and_disabled", session({ { 6, 1, 0, 0 }, { k, 30, 0, 0 },
        { k, 0, 0, 0 }, { 6, 0, 0, 0 }, { k, 31, 14, 28 }, { 200, 31, 0, 0 } }));
    vexo_fuzz::writeSeedFiles(folder, seeds);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds, vexo_fuzz::Devices::Headless);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Run(data, size);
    return 0;
}
