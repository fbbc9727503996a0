/*
 * Loads and unloads the files named by the lines of list files, either at once or through a queue
 * of tasks worked off in time slices. One line reader, holding the last list opened, serves the
 * list methods. Both ways of loading record the lines they took under list path and group, and
 * UnloadList works from that record. For sliced loading, tasks are queued first, their costs
 * collected next, and RunTasks is then called with those costs until the queue is done; ClearTasks
 * empties the queue.
 */
#include "kernel/a_basemanager.h"

#include "kernel/a_file.h"
#include "platform/clock.h"
#include "util/a_log.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

void aBaseManager::OpenList(const std::string& listPath)
{
    // The list already in the reader is not read again, so a change to its file shows only after
    // another list has been opened in between.
    if (listPath == m_listPath)
        return;
    m_reader.Clear();
    m_reader.LoadFromFile(listPath);
    m_listPath = listPath;
}

std::vector<std::string> aBaseManager::ListLines(const std::string& listPath)
{
    OpenList(listPath);
    return m_reader.GetLines();
}

uint16_t aBaseManager::GetListCount(const std::string& listPath)
{
    OpenList(listPath);
    // The line reader's own 16-bit count wraps; a saturated count never claims fewer lines than
    // some small number that happens to be the remainder.
    const size_t count = m_reader.GetLines().size();
    // With 70000 lines this answers 65535, where a plain cast would give 4464.
    return static_cast<uint16_t>(std::min<size_t>(count, std::numeric_limits<uint16_t>::max()));
}

void aBaseManager::KeepListLines(
    const std::string& listPath, const std::string& group, std::vector<std::string> lines)
{
    // When the key exists, try_emplace leaves the lines unmoved, so the merge below can still use
    // them. Kept lines a, b and new lines b, c, c end as a, b, c.
    const auto [kept, added] = m_listLines.try_emplace({ listPath, group }, std::move(lines));
    if (added)
        return;
    // Taken again: a line the file has gained since is unloaded too, and none twice.
    std::unordered_set<std::string> known(kept->second.begin(), kept->second.end());
    for (std::string& line : lines)
        if (known.insert(line).second)
            kept->second.push_back(std::move(line));
}

void aBaseManager::LoadList(const std::string& listPath, const std::string& group)
{
    const std::string folder = file_getDir(listPath);
    // The lines are a copy, so a LoadFile that opens another list through the shared reader cannot
    // change what this loop walks.
    std::vector<std::string> lines = ListLines(listPath);
    for (const std::string& line : lines)
        LoadFile(folder, line, group);
    KeepListLines(listPath, group, std::move(lines));
}

void aBaseManager::UnloadList(const std::string& listPath, const std::string& group)
{
    std::vector<std::string> lines;
    const auto kept = m_listLines.find({ listPath, group });
    if (kept != m_listLines.end()) {
        // The record is taken out whole before the unloading starts, so one call covers however
        // many loads of this list and group were merged into it.
        lines = std::move(kept->second);
        m_listLines.erase(kept);
    } else {
        lines = ListLines(listPath);
    }
    for (const std::string& line : lines)
        UnloadEntry(line, group);
}

void aBaseManager::CollectListFiles(const std::string& listPath, std::vector<std::string>& out)
{
    const std::string folder = file_getDir(listPath);
    for (const std::string& line : ListLines(listPath))
        out.push_back(folder + GetFileFromLine(line));
}

std::string aBaseManager::GetTaskPath(const Task& task) const { return task.folder + task.file; }

void aBaseManager::AddFileToTask(const std::string& folder, const std::string& line,
    const std::string& group, const std::string& extra)
{
    Task task;
    task.group = group;
    task.file = GetFileFromLine(line);
    task.line = line;
    task.folder = folder;
    task.extra = extra;
    // Taken before the task is moved into the queue. A path already queued is only logged below;
    // its task still runs again.
    const std::string path = GetTaskPath(task);
    m_tasks.push_back(std::move(task));
    if (!m_queuedPaths.insert(path).second)
        a_log("aBaseManager::AddFileToTask : Iterative adding file to task  \"%s\"", path.c_str());
}

void aBaseManager::AddListToTask(const std::string& listPath, const std::string& group,
    const std::string& extra)
{
    std::vector<std::string> files;
    CollectListFiles(listPath, files);
    const std::string folder = file_getDir(listPath);
    std::vector<std::string> lines = ListLines(listPath);
    size_t collected = 0;
    for (const std::string& line : lines) {
        // Files and lines are paired by count: with three lines but two collected files, two tasks
        // are queued and the third line ends the loop. All three lines are still kept for
        // UnloadList.
        if (collected >= files.size()) {
            a_log("aBaseManager::AddListToTask decode error! \"%s\"", listPath.c_str());
            break;
        }
        ++collected;
        AddFileToTask(folder, line, group, extra);
    }
    KeepListLines(listPath, group, std::move(lines));
}

void aBaseManager::SetExtensionWeight(const std::string& extension, float weight,
    int32_t minimumSize)
{
    m_weights[extension] = ExtensionWeight { weight, minimumSize };
}

float aBaseManager::GetLoadCost(const std::string& path) const
{
    const uint32_t size = static_cast<uint32_t>(file_getSize(path));
    const auto found = m_weights.find(file_getExt(path));
    if (found == m_weights.end())
        return static_cast<float>(size);
    const ExtensionWeight& w = found->second;
    // A small file counts as the minimum size: weight 2, minimum 1000 and size 300 cost 2000. The
    // 64-bit comparison keeps a negative minimum from turning into a huge unsigned one.
    const int64_t counted = std::max<int64_t>(size, w.minimumSize);
    return w.weight * static_cast<float>(counted);
}

bool aBaseManager::IsFileInTasks(const std::string& path) const
{
    // Paths stay in the set after their task has run, until ClearTasks.
    return m_queuedPaths.count(path) != 0;
}

void aBaseManager::CollectTaskCosts(CostList& out) const
{
    // Costs start at the first task, not at the cursor, so they match what RunTasks takes from the
    // front only if collected before any task has run.
    for (const Task& task : m_tasks)
        out.push_back(GetLoadCost(GetTaskPath(task)));
}

uint32_t aBaseManager::GetTickCountMs() const { return platform::clock::tickCountMs(); }

void aBaseManager::RunTask(size_t index)
{
    // A copy: LoadFile may queue more tasks, which can move the queue's storage.
    const Task task = m_tasks[index];
    // Points at the local copy, so it holds only during LoadFile.
    m_current = &task;
    LoadFile(task.folder, task.line, task.group);
    m_current = nullptr;
}

void aBaseManager::RunTasks(CostList& costs, StepRecord& step)
{
    if (IsTaskQueueDone())
        return;
    float predicted = 0.0f;
    // At least one task runs per call, however small the budget, so the queue keeps moving.
    do {
        if (!costs.empty()) {
            step.loadedCost += costs.front();
            costs.pop_front();
        }
        RunTask(m_cursor++);
        const uint32_t elapsed = GetTickCountMs() - step.startTick;
        predicted = static_cast<float>(elapsed);
        // The time at which the next task would end at this slice's rate so far. Without any
        // loaded cost there is no rate to go by, and the elapsed time stands.
        if (elapsed > 0 && step.loadedCost > 0.0f) {
            const float next = costs.empty() ? 0.0f : costs.front();
            // Cost 300 loaded in 10 ms with 150 to come predicts 15 ms: a budget of 16 goes on,
            // one of 12 stops.
            predicted = (step.loadedCost + next) / (step.loadedCost / static_cast<float>(elapsed));
        }
    } while (!IsTaskQueueDone() && predicted < static_cast<float>(step.budgetMs));
}

void aBaseManager::FlushTasks()
{
    // By index: a task may queue further tasks, and they run too.
    for (size_t i = 0; i < m_tasks.size(); ++i)
        RunTask(i);
    ClearTasks();
}

void aBaseManager::ClearTasks()
{
    // The cursor indexes this queue, so they are reset together. The kept list lines stay, and
    // UnloadList still finds them.
    m_tasks.clear();
    m_queuedPaths.clear();
    m_cursor = 0;
}
