// The renderer without a device: engine logic runs and counts its drawing, nothing is shown.
#include "platform/render_core.h"

namespace platform {

namespace {

class NullRenderer final : public RendererCore {
public:
    NullRenderer(int width, int height) : RendererCore(width, height) {}

    bool isNull() const override { return true; }
    bool supportsCompressed() const override { return true; }
    bool readPixels(const PixelRect&, uint32_t*) override { return false; }
    // Without a window the client area is the back buffer itself.
    PointF windowToBackBuffer(float x, float y) const override { return PointF{x, y}; }
    PointF backBufferToWindow(float x, float y) const override { return PointF{x, y}; }
    std::string rendererName() const override { return std::string(); }
    std::string vendorName() const override { return std::string(); }
    std::string versionString() const override { return std::string(); }
    int videoMemoryMB() const override { return 0; }
};

} // namespace

std::unique_ptr<Renderer> Renderer::createNull(int backBufferWidth, int backBufferHeight)
{
    if (backBufferWidth <= 0 || backBufferHeight <= 0)
        return nullptr;
    return std::make_unique<NullRenderer>(backBufferWidth, backBufferHeight);
}

} // namespace platform
