// Helpers shared by the test suites: a private temporary folder and a capture of log lines.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "util/a_log.h"

namespace vexo_test {

// A fresh folder under the system temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing '/'.
    std::string path() const { return m_path + "/"; }
    std::string file(const std::string& name) const { return path() + name; }

    // Writes a file (creating its folders) and answers its path.
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::filesystem::path full = std::filesystem::path(m_path) / name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full.string();
    }

private:
    std::string m_path;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens the engine log into a temporary file for its lifetime; lines() answers the messages
// written so far, without their time stamps.
class LogCapture {
public:
    LogCapture() { a_logOpen(m_dir.file("vexo.log")); }
    ~LogCapture() { a_logClose(); }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::ifstream in(m_dir.file("vexo.log"));
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            result.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
        }
        return result;
    }

    // True when some line contains the text.
    bool contains(const std::string& text) const
    {
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos)
                ++n;
        return n;
    }

private:
    TempDir m_dir;
};

} // namespace vexo_test
