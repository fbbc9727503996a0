// Animation files from arbitrary bytes: every section goes through CAnimManager::LoadFile against
// an image manager holding one 64x64 picture ("strip", in no group and in group "g"), drawn by
// no device (null renderer). Sections that name missing keys, bad numbers or huge frame counts
// must be refused or bounded; the animations made must survive copying, playing and unloading.
// The input is two files split at the first zero byte; "@A" and "@B" stand for their paths.
#include "fuzz_graphics.h"
#include "gfx/a_animmanager.h"
#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "kernel/a_application.h"
#include "kernel/a_options.h"
#include "platform/image_codec.h"

#include "two_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Environment {
    vexo_fuzz::NullGraphics graphics;
    aImageManager images;

    Environment()
    {
        const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / "vexo-fuzz-animations-images";
        std::filesystem::create_directories(folder);
        const std::vector<uint32_t> pixels(64 * 64, 0xFF336699);
        const std::vector<uint8_t> bmp
            = platform::image_codec::encodeBmp(pixels.data(), 64, 64, 64);
        std::ofstream((folder / "strip.bmp").string(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
        const std::string list = (folder / "_images.list").string();
        std::ofstream(list, std::ios::trunc) << "strip.bmp 8888 8888\n";
        images.LoadList(list, "");
        images.LoadList(list, "g");
    }
};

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
    const std::string file = fuzzWriteTwoFiles(data, size, "vexo-fuzz-animations", ".ini").first;

    CAnimManager anims;
    anims.SetImageManager(&env.images);
    anims.AddFileToQueue(file, "");
    anims.AddFileToQueue(file, "g");
    anims.LoadQueuedFiles();
    anims.LoadFile(file, "g");

    aOptionsFile ini(file);
    for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection()) {
        for (const char* group : { "", "g" }) {
            aAnim* registered = anims.GetAnim(ini.GetSectionName(), group);
            if (!registered)
                continue;
            if (registered->getFrameCount() == 0)
                std::abort();
            aAnim copy = *registered;
            copy.toFirstFrame();
            copy.play();
            for (int i = 0; i < 50; ++i)
                copy.update(0.04f);
            copy.toLastFrame();
            copy.update(1.f);
            (void)copy.getPixel(0, 0);
            copy.draw(0.f, 0.f, 0xFFFFFFFF);
        }
    }
    anims.UnloadFile(file, "");
    anims.UnloadFile(file, "g");
    for (ini.FirstSection(); !ini.IsEnd(); ini.NextSection())
        if (anims.Exists(ini.GetSectionName(), "") || anims.Exists(ini.GetSectionName(), "g"))
            std::abort();
    return 0;
}
