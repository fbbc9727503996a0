// Inputs of the include-following fuzz targets: two files split at the first zero byte of the
// input, written into one folder per target that is rewritten in place for every input so
// nothing piles up. "@A" and "@B" in the input stand for the two files' paths, so an input can
// include itself or the other file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

inline std::string fuzzWithPaths(std::string text, const std::string& a, const std::string& b)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        if (at + 1 < text.size() && (text[at + 1] == 'A' || text[at + 1] == 'B')) {
            const std::string& path = text[at + 1] == 'A' ? a : b;
            text.replace(at, 2, path);
            at += path.size() - 1;
        }
    }
    return text;
}

// Writes the two files under the temporary folder `folderName` and answers their paths.
inline std::pair<std::string, std::string> fuzzWriteTwoFiles(
    const uint8_t* data, size_t size, const char* folderName, const char* extension)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder);
    const std::string a = (folder / (std::string("a") + extension)).string();
    const std::string b = (folder / (std::string("b") + extension)).string();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    std::ofstream(a, std::ios::binary | std::ios::trunc)
        << fuzzWithPaths(input.substr(0, split), a, b);
    std::ofstream(b, std::ios::binary | std::ios::trunc)
        << (split == std::string::npos ? std::string()
                                       : fuzzWithPaths(input.substr(split + 1), a, b));
    return { a, b };
}
