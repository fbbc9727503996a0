// Zip archives through the file layer: the input is written as an archive that stands in for a
// folder, and members and folder tests are read through the file functions.
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

struct Scratch {
    Scratch() : folder(platform::folders::privateTemp()), server(folder) {}
    ~Scratch()
    {
        file_closeArchives();
        platform::removeFile(folder + "Pack.zip");
        platform::folders::removePrivateTempIfEmpty();
    }
    std::string folder;
    aFileServer server;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch scratch;
    {
        std::ofstream out(scratch.folder + "Pack.zip", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const char* member : {"home:Pack/a.txt", "home:Pack/Sub/b.txt", "home:pack/SUB/B.TXT"}) {
        uint32_t length = 0;
        const auto bytes = file_readFullAndMalloc(member, length);
        if (bytes && length > 0) {
            // Touch both ends so a short buffer shows up under the address sanitizer.
            volatile uint8_t sum = static_cast<uint8_t>(bytes[0] + bytes[length - 1]);
            (void)sum;
        }
        file_getSize(member);
    }
    file_canOpen("home:Pack/Sub/");
    file_dirExistsAnywhere("home:Pack/Sub");
    file_closeArchives();
    return 0;
}
