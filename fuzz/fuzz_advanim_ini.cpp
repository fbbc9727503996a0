// Compound-animation ini files from arbitrary bytes, loaded with aAdvAnim::Load against an image
// manager holding one 256x64 picture ("sheet"; other names are missing images) on a null renderer.
// The animation and a copy are then played, positioned, reversed and queried through many steps;
// no update may hang, and a playing block must always stand on one of its frames.
#include "fuzz_graphics.h"
#include "fuzz_scratch.h"

#include "gfx/a_advanim.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "platform/image_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Environment {
    vexo_fuzz::ScratchFolder folder { "vexo-fuzz-advanim-" };
    vexo_fuzz::NullGraphics graphics;
    std::unique_ptr<aImageManager> images;

    Environment()
    {
        std::vector<uint32_t> pixels(256 * 64);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
        const std::vector<uint8_t> bmp
            = platform::image_codec::encodeBmp(pixels.data(), 256, 64, 256);
        folder.write("sheet.bmp", std::string(bmp.begin(), bmp.end()));
        folder.write("_images.list", "sheet.bmp 8888 8888\n");
        images = std::make_unique<aImageManager>();
        images->LoadList(folder.path("_images.list"), "");
    }
};

void checkBlock(const aAdvAnim& anim)
{
    const advAnim::aAdvAnimBlock* block = anim.GetCurrentBlock();
    if (block && block->IsPlaying() && block->GetCurrentFrame() >= block->GetFrames().size())
        std::abort();
}

void exercise(aAdvAnim& anim, uint32_t seed)
{
    static const float kSteps[] = { 0.04f, 0.016f, 0.f, 1.f, 0.001f, 10.f };
    for (int i = 0; i < 60; ++i) {
        anim.Update(kSteps[(seed + static_cast<uint32_t>(i)) % 6]);
        checkBlock(anim);
        (void)anim.GetPixel(i, i / 2);
        aRect rect;
        (void)anim.GetFrameRect(rect);
        if (i % 17 == 5)
            anim.SetReverse(!anim.IsReverse());
        if (i % 13 == 3) {
            (void)anim.SetFrame(anim.GetTotalFrames() > 0
                    ? static_cast<int32_t>(seed % static_cast<uint32_t>(anim.GetTotalFrames()))
                    : 0);
            checkBlock(anim);
        }
        if (i % 29 == 7)
            anim.Play();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The harness runs without a display unless its user chose one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment env;
    env.folder.write("anim.ini", std::string(reinterpret_cast<const char*>(data), size));

    aAdvAnim anim;
    if (!anim.Load(env.folder.path("anim.ini"), env.images.get(), ""))
        return 0;
    checkBlock(anim);
    aAdvAnim copy = anim;
    exercise(anim, static_cast<uint32_t>(size));
    copy.Play();
    exercise(copy, static_cast<uint32_t>(size) * 7u + 1u);
    return 0;
}
