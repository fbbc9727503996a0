// Resource list files through the list and task machinery of the registries: queuing, costing,
// time-sliced running, loading and unloading. The input is two control bytes (the slice budget
// in ms and the ms each load takes on a scripted clock), then the bytes of the list file.
#include "kernel/a_basemanager.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FuzzRegistry : public aBaseManager {
public:
    size_t loads = 0;
    size_t unloads = 0;
    uint32_t tick = 0;
    uint32_t msPerLoad = 0;

    std::string GetFileFromLine(const std::string& line) override
    {
        return line.substr(0, line.find(' '));
    }
    void LoadFile(const std::string&, const std::string&, const std::string&) override
    {
        ++loads;
        tick += msPerLoad;
    }
    bool UnloadEntry(const std::string&, const std::string&) override
    {
        ++unloads;
        return true;
    }

protected:
    uint32_t GetTickCountMs() const override { return tick; }
};

// One list file per process, rewritten for every input and removed at exit.
class ScratchList {
public:
    ScratchList()
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_dir = std::filesystem::temp_directory_path() /
            ("vexo-fuzz-resource-list-" + std::to_string(stamp) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
    }
    ~ScratchList()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string write(const uint8_t* data, size_t size) const
    {
        const std::filesystem::path path = m_dir / "_fuzz.list";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path.string();
    }

private:
    std::filesystem::path m_dir;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchList scratch;
    if (size < 2)
        return 0;
    const uint32_t budget = data[0];
    const std::string list = scratch.write(data + 2, size - 2);

    // A fresh registry per input: the reader keeps the last list by path.
    FuzzRegistry reg;
    reg.msPerLoad = data[1];
    reg.SetExtensionWeight("png", 15.230181f, 1024);
    reg.SetExtensionWeight("ogg", 90.618645f, 1024);

    const size_t count = reg.GetListCount(list);
    reg.AddListToTask(list, "g", "extra");
    reg.AddListToTask(list, "g", "extra");

    aBaseManager::CostList costs;
    reg.CollectTaskCosts(costs);
    size_t calls = 0;
    while (!reg.IsTaskQueueDone()) {
        aBaseManager::StepRecord step {reg.tick, 0.0f, budget};
        reg.RunTasks(costs, step);
        ++calls;
    }
    const size_t queued = reg.loads;
    if (calls > queued || !costs.empty())
        __builtin_trap();

    reg.RewindTasks();
    reg.FlushTasks();
    if (reg.loads != 2 * queued || !reg.IsTaskQueueDone())
        __builtin_trap();

    reg.LoadList(list, "g");
    reg.UnloadList(list, "g");
    if (reg.unloads != reg.loads - 2 * queued || (count < 65535 && reg.unloads != count))
        __builtin_trap();
    reg.ClearTasks();
    return 0;
}
