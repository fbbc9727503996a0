// An application and a graphics server whose renderer has no device, for fuzz targets that load
// pictures: images get their sizes and pixels, nothing is drawn, no display is needed.
#pragma once

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "platform/render.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vexo_fuzz {

struct NullGraphics {
    explicit NullGraphics(uint16_t width = 64, uint16_t height = 64)
    {
        // Only when the user chose no video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        app = std::make_unique<aApplication>();
        try {
            server = std::make_unique<aGraphServer>(width, height, false, true, "fuzz", 0, false,
                false, [](platform::Window&, int w, int h) { return platform::Renderer::createNull(w, h); });
        } catch (uint32_t) {
            // No window: pictures have no size, and the targets still run their parsers.
        }
    }

    std::unique_ptr<aApplication> app;
    std::unique_ptr<aGraphServer> server;
};

} // namespace vexo_fuzz
