// Layout files from arbitrary bytes through the GUI server's loader (and so the script
// preprocessor): unknown classes, refused sections, bad template tokens, unbalanced braces and
// malformed property values must be logged and skipped, never read past their text or leave
// the widget tree inconsistent. Each input gets a fresh server.
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"

#include "fuzz_scratch.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const vexo_fuzz::ScratchFolder scratch("vexo-fuzz-agui-");
    scratch.write("layout.agui", std::string(reinterpret_cast<const char*>(data), size));

    GUI::Server server(nullptr, nullptr);
    server.Load(scratch.path("layout.agui"));
    // A second load adds to the same tree and registries.
    server.Load(scratch.path("layout.agui"));
    server.InitWidgets();
    server.Update(0.02f);
    return 0;
}
