// A private folder for one fuzz process's files, removed when the process ends.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace vexo_fuzz {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(stamp));
        std::filesystem::create_directories(m_dir);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    // Writes the file, making the folders of a name with slashes.
    void write(const std::string& name, const std::string& content) const
    {
        const std::filesystem::path file = m_dir / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

private:
    std::filesystem::path m_dir;
};

} // namespace vexo_fuzz
