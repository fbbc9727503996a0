// Ogg Theora files through the video player: any bytes as a file on disk, opened (headers, stream
// choice, size checks) and played for a few frames into a picture of a graphics server without a
// device. Damaged pages, packets and headers must be refused or decoded without reading past the
// data; a looping file without frames must not spin.
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_theoravideo.h"
#include "kernel/a_application.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class Harness {
public:
    Harness()
    {
        file = m_dir.path("clip.ogv");
    }
    void write(const std::string& content) const { m_dir.write("clip.ogv", content); }

    std::string file;

private:
    vexo_fuzz::NullGraphics m_graphics{64, 48};
    vexo_fuzz::ScratchFolder m_dir{"vexo-fuzz-theora-"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    harness.write(std::string(reinterpret_cast<const char*>(data), size));

    aTheoraVideo video;
    // Odd sizes loop, so both ends of a video are reached.
    if (!video.open(harness.file, size % 2 == 1))
        return 0;
    for (int i = 0; i < 12 && video.isOpen(); ++i)
        video.update(1.f);
    video.draw(0.f, 0.f);
    return 0;
}
