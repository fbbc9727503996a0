// aBaseManager: the common base of the resource registries (images, sounds, music, particle
// systems, compound animations). It reads `.list` files (one resource per line, files relative to
// the list file's folder) and either loads every entry at once or queues one load task per entry,
// so that the resource manager can run the queues in time slices and show progress. A per-extension
// cost model predicts how long each task takes. What a line means, how a file is loaded and how an
// entry is unloaded belong to the derived registries. Main thread only.
#pragma once

#include "kernel/a_stringlist.h"
#include "util/a_root.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class aBaseManager : public aRoot {
public:
    // One queued load: the list line and where and under which group it is loaded. `extra` is not
    // used here; a registry reads it from GetCurrentTask() (the sound list's top channel group).
    struct Task {
        std::string group;
        std::string file;   // GetFileFromLine(line)
        std::string line;
        std::string folder; // folder of the list file, with its trailing separator
        std::string extra;
    };

    // The state of one time slice, shared by the RunTasks calls of several registries in one frame.
    struct StepRecord {
        uint32_t startTick = 0; // platform::clock::tickCountMs() when the slice began
        float loadedCost = 0.0f; // cost of the tasks run in this slice so far
        uint32_t budgetMs = 0;
    };

    // Predicted costs of queued tasks, in the order they will run; RunTasks consumes its front.
    using CostList = std::deque<float>;
    // Called by the derived registries after each file they load, with the file (or line) name.
    using ProgressCallback = void (*)(const std::string& name);

    aBaseManager() = default;
    aBaseManager(const aBaseManager&) = delete;
    aBaseManager& operator=(const aBaseManager&) = delete;
    ~aBaseManager() override = default;

    // Queues one task for the line; a path queued already is logged and queued again all the same.
    virtual void AddFileToTask(const std::string& folder, const std::string& line,
        const std::string& group, const std::string& extra);
    // Queues one task per line of the list file, in order.
    virtual void AddListToTask(const std::string& listPath, const std::string& group,
        const std::string& extra);
    // Loads every entry of the list file at once, in order.
    virtual void LoadList(const std::string& listPath, const std::string& group);
    // Entries of the list file; a list longer than 65,535 lines answers 65,535.
    virtual uint16_t GetListCount(const std::string& listPath);
    // Removes the entry of the line from the group; false when it was not loaded.
    virtual bool UnloadEntry(const std::string& line, const std::string& group) = 0;
    // Unloads the lines that loading or queuing the list under the group took, even if the file
    // has changed since; a list not taken that way is read for its lines.
    virtual void UnloadList(const std::string& listPath, const std::string& group);
    // Appends folder of the list + file of each line to `out`.
    virtual void CollectListFiles(const std::string& listPath, std::vector<std::string>& out);
    // The file name a list line refers to; empty when the line names none (the registry logs it).
    virtual std::string GetFileFromLine(const std::string& line) = 0;
    // Makes the list file the reader's current one; reading the current list again costs nothing.
    virtual void OpenList(const std::string& listPath);
    virtual void LoadFile(const std::string& folder, const std::string& line,
        const std::string& group) = 0;
    // folder + file name.
    virtual std::string GetTaskPath(const Task& task) const;

    void SetProgressCallback(ProgressCallback callback) { m_progress = callback; }
    // Cost = weight × max(size, minimum size) for files of the extension (exact, case matters).
    void SetExtensionWeight(const std::string& extension, float weight, int32_t minimumSize);
    // Predicted load cost of the file; its size in bytes when its extension has no weight.
    float GetLoadCost(const std::string& path) const;
    bool IsFileInTasks(const std::string& path) const;
    bool IsTaskQueueDone() const { return m_cursor >= m_tasks.size(); }

    // Runs queued tasks from the cursor while the slice's predicted end stays under its budget;
    // at least one task per call when any is left. Consumes one cost per task from `costs`.
    void RunTasks(CostList& costs, StepRecord& step);
    // Loads every queued task in order, then empties the queue.
    void FlushTasks();
    // Empties the queue without loading.
    void ClearTasks();
    // Appends the predicted cost of every queued task, in queue order.
    void CollectTaskCosts(CostList& out) const;
    // Moves the task cursor back to the first queued task.
    void RewindTasks() { m_cursor = 0; }

protected:
    // For the derived registries' LoadFile: the task being run, null outside RunTasks/FlushTasks.
    const Task* GetCurrentTask() const { return m_current; }
    void CallProgress(const std::string& name) const
    {
        if (m_progress)
            m_progress(name);
    }
    // The tick source of RunTasks; tests substitute a scripted clock.
    virtual uint32_t GetTickCountMs() const;

private:
    struct ExtensionWeight {
        float weight = 1.0f;
        int32_t minimumSize = 0;
    };

    void RunTask(size_t index);
    // The lines of the list file; a copy, so that a registry may open another list while loading.
    std::vector<std::string> ListLines(const std::string& listPath);
    // Keeps the lines a load or queuing of the list under the group took, for UnloadList.
    void KeepListLines(
        const std::string& listPath, const std::string& group, std::vector<std::string> lines);

    ProgressCallback m_progress = nullptr;
    aStringList m_reader;
    std::string m_listPath;
    std::set<std::string> m_queuedPaths;
    std::vector<Task> m_tasks;
    size_t m_cursor = 0;
    std::map<std::string, ExtensionWeight> m_weights;
    // By list path and group: the lines taken, each once, in the order first taken.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_listLines;
    const Task* m_current = nullptr;
};
