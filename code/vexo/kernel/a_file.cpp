// Provisional real-file implementation; the archive-aware layer replaces it.
#include "kernel/a_file.h"

#include "util/a_log.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

std::string file_mangle(const std::string& path) { return path; }

bool file_exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(file_mangle(path), ec);
}

bool file_write(const std::string& path, const void* data, size_t length)
{
    std::FILE* f = std::fopen(file_mangle(path).c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, length, f) == length;
    return std::fclose(f) == 0 && ok;
}

bool file_dirExists(const std::string& path)
{
    std::string real = file_mangle(path);
    if (!real.empty() && (real.back() == '/' || real.back() == '\\'))
        real.pop_back();
    std::error_code ec;
    return fs::is_directory(real, ec);
}

std::string file_getDir(const std::string& path)
{
    const std::string real = file_mangle(path);
    const size_t at = real.find_last_of("\\/");
    return at == std::string::npos ? std::string() : real.substr(0, at + 1);
}

std::string file_getName(const std::string& path)
{
    const std::string real = file_mangle(path);
    const size_t at = real.find_last_of("\\/");
    return at == std::string::npos ? real : real.substr(at + 1);
}

std::string file_getExt(const std::string& path)
{
    const std::string name = file_getName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::unique_ptr<uint8_t[]> file_readFullAndMalloc(const std::string& path, uint32_t& size)
{
    size = 0;
    std::FILE* f = std::fopen(file_mangle(path).c_str(), "rb");
    if (!f) {
        a_log("file_readFullAndMalloc. Error open file: %s", path.c_str());
        return nullptr;
    }
    std::fseek(f, 0, SEEK_END);
    const long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<uint8_t[]> data;
    if (length > 0) {
        data.reset(new uint8_t[static_cast<size_t>(length)]);
        size = static_cast<uint32_t>(std::fread(data.get(), 1, static_cast<size_t>(length), f));
    }
    std::fclose(f);
    return data;
}

bool file_canOpen(const std::string& path)
{
    std::FILE* f = std::fopen(file_mangle(path).c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool file_dirExistsAnywhere(const std::string& path)
{
    return !path.empty() && file_dirExists(path);
}

int32_t file_getSize(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(file_mangle(path), ec);
    if (ec) {
        a_log("file_getSize. Error open file: %s", path.c_str());
        return 0;
    }
    return static_cast<int32_t>(size);
}

void file_closeArchives() {}

aFile::aFile(const std::string& path) : m_data(file_readFullAndMalloc(path, m_size)) {}
