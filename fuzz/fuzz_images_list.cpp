// Image list files through the image manager: line parsing, queued and direct loading of the
// named pictures (a PNG and a JNG sit beside the list), lookups and unloading, drawn through a
// graphics server without a device.
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"

#include "../tests/vexo/gfx/image_fixtures.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The application, a graphics server with a null renderer and a scratch folder holding the
// pictures and the list, made once per process; the folder is removed at exit.
class Harness {
public:
    Harness()
    {
        write("a.png", vexo_test::makeSolidPng(3, 2, 0x80FF8000));
        write("b.jng", vexo_test::makeGreyJng(1));
        list = m_dir.path("_images.list");
    }
    void write(const std::string& name, const std::string& content) const
    {
        m_dir.write(name, content);
    }

    std::string list;

private:
    vexo_fuzz::NullGraphics m_graphics{64, 48};
    vexo_fuzz::ScratchFolder m_dir{"vexo-fuzz-images-list-"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    harness.write("_images.list", std::string(reinterpret_cast<const char*>(data), size));

    aImageManager manager;
    manager.LoadList(harness.list, "");
    manager.AddListToTask(harness.list, "g", "");
    manager.FlushTasks();
    for (const char* name : { "a", "b", "A" }) {
        if (aImage* image = manager.GetImage(name, "g")) {
            image->draw(int16_t(0), int16_t(0));
            image->getPixel(1, 1);
        }
    }
    manager.UnloadList(harness.list, "g");
    return 0;
}
