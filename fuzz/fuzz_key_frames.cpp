// The cut-scenes' key frame file from arbitrary bytes: the input is written as
// "flash:key_frames.ini" and the key frames are read for a fixed movie name, for every key of the
// file's "KeyFrames" section and for a name that no file holds. A list holds at most one number
// per two characters of the 1,023 that a list value is split over, and reading twice gives the
// same frames.
#include "Seekplay/Dialogs/DlgFlashPlayer.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_options.h"

#include "fuzz_scratch.h"
#include "fuzz_seeds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<std::array<std::string, 2>> kSeeds = {
    { "file_order", "[KeyFrames]\nintro.swf = 120, 40 300\n" },
    { "two_movies",
        "[KeyFrames]\nintro.swf = 10 20\noutro.swf=5,,6 , 7\n[Other]\nintro.swf = 1\n" },
    { "signs_and_words", "[KeyFrames]\nintro.swf = -3 +4 x12 99999999999 0x10\n" },
    { "empty_value", "[KeyFrames]\nintro.swf =\n" },
    { "no_section", "intro.swf = 1 2 3\n" },
};

struct Files {
    Files()
        : scratch("vexo-fuzz-keyframes-")
    {
        files = std::make_unique<aFileServer>(scratch.path(""));
        files->setAssign("flash", scratch.path("flash") + "/");
    }
    vexo_fuzz::ScratchFolder scratch;
    std::unique_ptr<aFileServer> files;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readAndCheck(const std::string& movie)
{
    const std::vector<int32_t> frames
        = CDlgFlashPlayer::ReadKeyFrames(CDlgFlashPlayer::kKeyFramesFile, movie);
    check(frames.size() <= 512);
    check(frames == CDlgFlashPlayer::ReadKeyFrames(CDlgFlashPlayer::kKeyFramesFile, movie));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(
        [](const std::filesystem::path& folder) { vexo_fuzz::writeTextSeeds(folder, kSeeds); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Files files;
    files.scratch.write(
        "flash/key_frames.ini", std::string(reinterpret_cast<const char*>(data), size));

    readAndCheck("intro.swf");
    readAndCheck("never named.swf");
    aOptionsFile keys(CDlgFlashPlayer::kKeyFramesFile);
    if (keys.SelectSection(CDlgFlashPlayer::kKeyFramesSection)) {
        // Each read loads the file again: a few keys tell as much as many.
        int n = 0;
        for (bool more = keys.FirstKey(); more && n < 16; more = keys.NextKey(), ++n)
            readAndCheck(keys.GetKeyName());
    }
    return 0;
}
