// Text tables from arbitrary bytes: loading, lookups and unloading must never read past a line or
// a file, and unloading a file must remove exactly what loading it stored.
#include "kernel/a_locale.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One folder for the whole run, rewritten in place for every input so nothing piles up.
const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() / "vexo-fuzz-text-table";
        std::filesystem::create_directories(p);
        // A file the inputs can reference by name ("file," entries without a folder).
        std::ofstream(p / "ref.txt", std::ios::binary) << "\xEF\xBB\xBFreferenced\r\ntext \xD0\x81";
        return p;
    }();
    return path;
}

void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string table = (folder() / "table.txt").string();
    writeFile(table, data, size);

    aLocaleServer server;
    server.Load(table, "");
    server.Load(table, "g");
    for (const char* key : {"k", "g:k", "a", "key"}) {
        (void)server.Find(key, "");
        (void)server.GetString(key, "g");
    }
    if (!server.Unload(table, "g") || !server.Unload(table, ""))
        std::abort();
    if (server.Unload(table, ""))
        std::abort();
    // Everything the file defined is gone again: no key of any input survives.
    server.Load(table, "h");
    server.Unload(table, "h");
    for (const char* key : {"k", "g:k", "h:k", "a", "key"})
        if (server.Find(key, "") != nullptr)
            std::abort();
    return 0;
}
