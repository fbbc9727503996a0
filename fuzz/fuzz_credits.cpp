// A credits script and a path file from one arbitrary input, split at its first zero byte ("@A"
// stands for the script's path, "@B" for the path file's, so a trajectory's Curve key can name
// the second file and [Loc] or an include the script itself). The credits are loaded, played for
// five seconds of 0.04-second frames on the null renderer with a draw each frame, restarted and
// played a little again. Finished credits must have no active block. The fixture's text file,
// font and picture are reached as "fuzz:texts.txt", "fuzz:font.ini" and the image "pic".
#include "App/UCServer.h"
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_resmanager.h"
#include "platform/image_codec.h"
#include "two_files.h"
#include "util/a_random.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class Fixture {
public:
    Fixture()
    {
        m_graphics.app->GetFileServer().setAssign("fuzz", m_scratch.path(".") + "/");
        std::vector<uint32_t> pixels(16 * 8, 0xFFFFFFFF);
        const std::vector<uint8_t> bmp = platform::image_codec::encodeBmp(pixels.data(), 16, 8, 16);
        m_scratch.write("font.bmp", std::string(bmp.begin(), bmp.end()));
        m_scratch.write("pic.bmp", std::string(bmp.begin(), bmp.end()));
        m_scratch.write("font.ini",
            "[General]\nFormat16 = 8888\nFormat32 = 8888\nTexture = font.bmp\n[Charlist]\n"
            "41 = 0 0 8 8 0 1\n42 = 8 0 8 8 1 0\n20 = 0 0 4 8 0 0\n");
        m_scratch.write("texts.txt",
            "\xEF\xBB\xBFone = \"AB\"\ntwo = \"BA BA\"\nlong = \"ABABABABABABABAB\"\n");
        m_scratch.write("_images.list", "pic.bmp 8888 8888\n");
        resources = std::make_unique<CResManager>();
        resources->GetImageManager()->LoadList("fuzz:_images.list", "");
    }
    ~Fixture() { resources.reset(); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    std::unique_ptr<CResManager> resources;

private:
    vexo_fuzz::ScratchFolder m_scratch { "vexo-fuzz-credits-" };
    vexo_fuzz::NullGraphics m_graphics { 1024, 768 };
};

void Play(UCServer& credits, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        const bool done = credits.Update(0.04f);
        credits.Render();
        if (!done)
            continue;
        for (size_t i = 0; i < credits.GetBlockCount(); ++i)
            if (credits.GetBlock(i).IsActive())
                std::abort();
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fixture;
    const auto [script, path] = fuzzWriteTwoFiles(data, size, "vexo-fuzz-credits", ".ini");
    a_srand(static_cast<uint32_t>(size));
    UCServer credits(script, fixture.resources->GetImageManager(), nullptr);
    Play(credits, 125);
    credits.Restart();
    Play(credits, 10);
    return 0;
}
