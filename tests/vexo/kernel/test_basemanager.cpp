/*
 * Drives aBaseManager through a subclass that records calls instead of loading anything. The lines
 * of a list file are either loaded at once by LoadList or queued by AddListToTask; FlushTasks then
 * runs the whole queue and RunTasks runs it in time slices, and all these paths end in LoadFile.
 * UnloadList goes the other way, and its result depends on what was taken earlier for the same
 * list and group. Lists are written to a temporary folder, while the time slice tests queue
 * made-up names and read a counter as their clock, so results do not depend on the speed of the
 * machine.
 */
#include "kernel/a_basemanager.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// A registry whose lines are "file [anything]"; it records what the base asks of it and runs on a
// scripted clock: every load advances the clock by msPerLoad.
class RecordingRegistry : public aBaseManager {
public:
    Strings loaded;   // "folder|line|group|extra"
    Strings unloaded; // "line|group"
    uint32_t tick = 0;
    uint32_t msPerLoad = 0;

    std::string GetFileFromLine(const std::string& line) override
    {
        // Without a space find gives npos and substr returns the whole line, so "b.png" stays
        // "b.png" and "a.png 4444 8888" becomes "a.png".
        return line.substr(0, line.find(' '));
    }

    void LoadFile(const std::string& folder, const std::string& line,
        const std::string& group) override
    {
        // There is a current task only while a queued entry is being loaded. A direct load is
        // noted as "-", which sets it apart from a queued entry whose extra text is empty.
        const Task* task = GetCurrentTask();
        loaded.push_back(folder + "|" + line + "|" + group + "|" + (task ? task->extra : "-"));
        // The time passes inside the load, so RunTasks sees it as soon as this call returns.
        tick += msPerLoad;
    }

    bool UnloadEntry(const std::string& line, const std::string& group) override
    {
        unloaded.push_back(line + "|" + group);
        return true;
    }

protected:
    uint32_t GetTickCountMs() const override { return tick; }
};

TEST(BaseManager, LoadListLoadsEveryLineFromTheListsFolder)
{
    vexo_test::TempDir dir;
    // One line ends in CR LF and the other in LF; neither ending may show up in the recorded
    // lines.
    const std::string list = dir.write("img/_images.list", "a.png 4444 8888\r\nb.png\n");
    RecordingRegistry reg;
    EXPECT_EQ(reg.GetListCount(list), 2);
    reg.LoadList(list, "room");
    const std::string folder = dir.path() + "img/";
    EXPECT_EQ(reg.loaded,
        (Strings {folder + "|a.png 4444 8888|room|-", folder + "|b.png|room|-"}));

    Strings files;
    // Collected names go through GetFileFromLine, so the numbers after "a.png" are gone, while
    // LoadFile got the full line.
    reg.CollectListFiles(list, files);
    EXPECT_EQ(files, (Strings {folder + "a.png", folder + "b.png"}));

    reg.UnloadList(list, "room");
    EXPECT_EQ(reg.unloaded, (Strings {"a.png 4444 8888|room", "b.png|room"}));
}

TEST(BaseManager, UnloadListReleasesWhatTheLoadTookWithoutReadingTheFileAgain)
{
    vexo_test::TempDir dir;
    const std::string list = dir.write("img/_images.list", "a.png\nb.png\na.png\n");
    // The reader keeps the last list it opened. Loading this second list pushes the first one out,
    // so a later unload that read the file would find the changed text and not a kept copy.
    const std::string other = dir.write("img2/_images.list", "z.png\n");
    struct Case {
        const char* name;
        void (*take)(RecordingRegistry&, const std::string&);
    } cases[] = {
        { "loaded",
            [](RecordingRegistry& reg, const std::string& path) { reg.LoadList(path, "g"); } },
        { "queued",
            [](RecordingRegistry& reg, const std::string& path) {
                reg.AddListToTask(path, "g", "");
                reg.FlushTasks();
            } },
    };
    for (const Case& c : cases) {
        // The pass before left "c.png" in the file, so each case starts by restoring the three
        // lines.
        dir.write("img/_images.list", "a.png\nb.png\na.png\n");
        RecordingRegistry reg;
        c.take(reg, list);
        reg.LoadList(other, "g");
        // Changed after the load: what was loaded is unloaded, as the lines stood.
        dir.write("img/_images.list", "c.png\n");
        reg.UnloadList(list, "g");
        // The list names a.png twice and it was loaded twice, so it is unloaded twice, in line
        // order.
        EXPECT_EQ(reg.unloaded, (Strings { "a.png|g", "b.png|g", "a.png|g" })) << c.name;
        // Another group took nothing of the list: its lines are read from the file.
        reg.unloaded.clear();
        reg.UnloadList(list, "h");
        EXPECT_EQ(reg.unloaded, (Strings { "c.png|h" })) << c.name;
        // Once unloaded, the list is read again as well.
        reg.unloaded.clear();
        // The first unload used up what was remembered for group "g", so this one falls back to
        // the file.
        reg.UnloadList(list, "g");
        EXPECT_EQ(reg.unloaded, (Strings { "c.png|g" })) << c.name;
    }
}

TEST(BaseManager, ListTakenTwiceUnloadsEveryLineItTookOnce)
{
    vexo_test::TempDir dir;
    const std::string list = dir.write("s/_sounds.list", "a.ogg\nb.ogg\n");
    const std::string other = dir.write("t/_sounds.list", "z.ogg\n");
    RecordingRegistry reg;
    reg.LoadList(list, "g");
    dir.write("s/_sounds.list", "b.ogg\nc.ogg\n");
    reg.LoadList(other, "g"); // so that the list is read afresh
    reg.AddListToTask(list, "g", "");
    reg.FlushTasks();
    reg.UnloadList(list, "g");
    // The first take gives a and b, the second b and c. The shared b is unloaded once, in the
    // place where it was first taken; only a line repeated within a single take is unloaded
    // repeatedly.
    EXPECT_EQ(reg.unloaded, (Strings { "a.ogg|g", "b.ogg|g", "c.ogg|g" }));
}

TEST(BaseManager, ReaderKeepsTheLastListUntilAnotherIsOpened)
{
    vexo_test::TempDir dir;
    const std::string first = dir.write("first.list", "a.png\n");
    const std::string second = dir.write("second.list", "z.png\n");
    RecordingRegistry reg;
    reg.LoadList(first, "");
    dir.write("first.list", "a.png\nb.png\n");
    reg.LoadList(first, ""); // still the copy read the first time
    // One line from each of the two loads; reading the changed file would have made it three.
    EXPECT_EQ(reg.loaded.size(), 2u);
    reg.LoadList(second, "");
    reg.LoadList(first, ""); // read afresh
    // The two loads so far, one for z.png and two for the list as it now stands. Had the old copy
    // been kept, the sum would be four.
    EXPECT_EQ(reg.loaded.size(), 5u);
}

TEST(BaseManager, UnreadableListQueuesAndLoadsNothing)
{
    vexo_test::LogCapture log;
    RecordingRegistry reg;
    const std::string missing = "/nonexistent/folder/_images.list";
    EXPECT_EQ(reg.GetListCount(missing), 0);
    reg.AddListToTask(missing, "g", "");
    reg.LoadList(missing, "g");
    // The failed read left no entry behind, so the queue counts as done before anything was
    // flushed.
    EXPECT_TRUE(reg.IsTaskQueueDone());
    reg.FlushTasks();
    EXPECT_TRUE(reg.loaded.empty());
    EXPECT_TRUE(log.contains("file_readFullAndMalloc. Error open file: " + missing));
}

TEST(BaseManager, QueuingAListTwiceLogsEachEntryAndLoadsItTwice)
{
    vexo_test::LogCapture log;
    vexo_test::TempDir dir;
    const std::string list = dir.write("s/_sounds.list", "a.ogg {Volume=1}\nb.ogg\n");
    RecordingRegistry reg;
    reg.AddListToTask(list, "", "~SFX~");
    EXPECT_EQ(log.count("Iterative adding"), 0u);
    reg.AddListToTask(list, "", "~SFX~");
    // One message for each of the two entries already waiting. The message is only a notice: the
    // entries are queued again and the flush below loads four.
    EXPECT_EQ(log.count("Iterative adding"), 2u);
    EXPECT_TRUE(log.contains("aBaseManager::AddFileToTask : Iterative adding file to task  \"" +
        dir.path() + "s/a.ogg\""));
    // Entries are looked up by folder and file name, without the rest of the line.
    EXPECT_TRUE(reg.IsFileInTasks(dir.path() + "s/b.ogg"));
    EXPECT_FALSE(reg.IsFileInTasks(dir.path() + "s/c.ogg"));

    reg.FlushTasks();
    const std::string f = dir.path() + "s/";
    EXPECT_EQ(reg.loaded,
        (Strings {f + "|a.ogg {Volume=1}||~SFX~", f + "|b.ogg||~SFX~",
            f + "|a.ogg {Volume=1}||~SFX~", f + "|b.ogg||~SFX~"}));
    EXPECT_FALSE(reg.IsFileInTasks(dir.path() + "s/b.ogg"));
    EXPECT_TRUE(reg.IsTaskQueueDone());
}

// A registry that finds fewer files than the list has lines.
class ShortCollectingRegistry : public RecordingRegistry {
public:
    // AddListToTask gets its file names through this virtual method, so dropping one here leaves
    // it with three lines and two files.
    void CollectListFiles(const std::string& listPath, Strings& out) override
    {
        RecordingRegistry::CollectListFiles(listPath, out);
        // pop_back on an empty vector is undefined, and an unreadable list collects nothing.
        if (!out.empty())
            out.pop_back();
    }
};

TEST(BaseManager, AddListStopsWhenCollectedFilesRunOut)
{
    vexo_test::LogCapture log;
    vexo_test::TempDir dir;
    const std::string list = dir.write("_x.list", "a.png\nb.png\nc.png\n");
    ShortCollectingRegistry reg;
    reg.AddListToTask(list, "g", "");
    // The two lines that have a file are queued; the third ends the run with a single error.
    EXPECT_EQ(log.count("aBaseManager::AddListToTask decode error! \"" + list + "\""), 1u);
    reg.FlushTasks();
    EXPECT_EQ(reg.loaded.size(), 2u);
}

TEST(BaseManager, ClearTasksDropsTheQueueWithoutLoading)
{
    vexo_test::TempDir dir;
    const std::string list = dir.write("_x.list", "a.png\nb.png\n");
    RecordingRegistry reg;
    reg.AddListToTask(list, "g", "");
    EXPECT_FALSE(reg.IsTaskQueueDone());
    reg.ClearTasks();
    EXPECT_TRUE(reg.IsTaskQueueDone());
    EXPECT_FALSE(reg.IsFileInTasks(dir.path() + "a.png"));
    // Flushing afterwards proves that the entries are gone and not merely marked as done.
    reg.FlushTasks();
    EXPECT_TRUE(reg.loaded.empty());
}

TEST(BaseManager, LoadCostFollowsExtensionWeights)
{
    vexo_test::LogCapture log;
    vexo_test::TempDir dir;
    RecordingRegistry reg;
    // The cost is the weight times the file size, with the last argument as the least size
    // counted: 100 bytes of png cost 15.5 * 1024 = 15872, and 2048 bytes cost 31744. Extensions
    // compare exactly, so "PNG" has no weight and costs its plain 100 bytes.
    reg.SetExtensionWeight("png", 15.5f, 1024);
    reg.SetExtensionWeight("ogg", 2.0f, 1024);
    const struct {
        const char* name;
        size_t size;
        float expected;
    } cases[] = {
        {"small.png", 100, 15.5f * 1024},
        {"exact.png", 1024, 15.5f * 1024},
        {"large.png", 2048, 15.5f * 2048},
        {"upper.PNG", 100, 100.0f},
        {"sound.wav", 300, 300.0f},
        {"noext", 7, 7.0f},
        {"music.ogg", 4096, 2.0f * 4096},
    };
    for (const auto& c : cases) {
        const std::string path = dir.write(c.name, std::string(c.size, 'x'));
        EXPECT_FLOAT_EQ(reg.GetLoadCost(path), c.expected) << c.name;
    }
    // A file that cannot be opened counts as empty: the minimum, or nothing without a weight.
    EXPECT_FLOAT_EQ(reg.GetLoadCost(dir.path() + "missing.png"), 15.5f * 1024);
    EXPECT_FLOAT_EQ(reg.GetLoadCost(dir.path() + "missing.wav"), 0.0f);
}

TEST(BaseManager, CollectTaskCostsFollowsQueueOrder)
{
    vexo_test::TempDir dir;
    dir.write("a.wav", std::string(10, 'x'));
    dir.write("b.wav", std::string(30, 'x'));
    const std::string list = dir.write("_x.list", "b.wav\na.wav\nb.wav\n");
    RecordingRegistry reg;
    reg.AddListToTask(list, "", "");
    // The value already in the list must survive, since costs are appended. These files have no
    // weight, so each cost is the size in bytes, and b.wav counts once for each time it is queued.
    aBaseManager::CostList costs {1.0f};
    reg.CollectTaskCosts(costs);
    EXPECT_EQ(costs, (aBaseManager::CostList {1.0f, 30.0f, 10.0f, 30.0f}));
}

// A queue of `tasks` entries on the scripted clock.
void queueTasks(RecordingRegistry& reg, int tasks)
{
    // The files need not exist, because the recording registry never opens what it is told to
    // load.
    for (int i = 0; i < tasks; ++i)
        reg.AddFileToTask("dir/", "f" + std::to_string(i) + ".png", "g", "");
}

TEST(BaseManager, RunTasksStopsBeforeTheBudgetWouldBeOverrun)
{
    // The time spent so far is scaled by cost to foresee the end of the next task. In the second
    // case cost 10 took 10 ms, so adding cost 100 would end near 110 ms, past the budget of 50,
    // and only one task runs. A budget of 0 still runs one task. The wrapping clock starts 10 ms
    // before zero, so elapsed time must be an unsigned difference to give 10 after the first load.
    const struct {
        const char* what;
        aBaseManager::CostList costs;
        uint32_t msPerLoad;
        uint32_t budget;
        uint32_t startTick;
        size_t expectedRun;
        float expectedLoaded;
    } cases[] = {
        // Predicted end after each task: 20, 30, 40 ms.
        {"steady rate", {10, 10, 10, 10}, 10, 35, 0, 3, 30},
        {"expensive next task", {10, 100, 10}, 10, 50, 0, 1, 10},
        {"no time passes", {10, 10, 10, 10}, 0, 35, 0, 4, 40},
        {"budget 0", {10, 10, 10, 10}, 0, 0, 0, 1, 10},
        {"clock wraps", {10, 10, 10, 10}, 10, 35, 0xFFFFFFF6u, 3, 30},
        {"no costs: elapsed time decides", {}, 10, 25, 0, 3, 0},
    };
    for (const auto& c : cases) {
        RecordingRegistry reg;
        queueTasks(reg, 4);
        reg.msPerLoad = c.msPerLoad;
        reg.tick = c.startTick;
        aBaseManager::CostList costs = c.costs;
        // The fields are the start tick, the cost loaded so far and the budget in ms; RunTasks
        // adds to the middle one.
        aBaseManager::StepRecord step {c.startTick, 0.0f, c.budget};
        reg.RunTasks(costs, step);
        EXPECT_EQ(reg.loaded.size(), c.expectedRun) << c.what;
        EXPECT_FLOAT_EQ(step.loadedCost, c.expectedLoaded) << c.what;
        // RunTasks removes the cost of each task it ran: four costs and three runs leave one. The
        // min keeps the unsigned subtraction from wrapping when more tasks ran than there were
        // costs.
        EXPECT_EQ(costs.size(), c.costs.size() - std::min(c.costs.size(), c.expectedRun)) << c.what;
    }
}

TEST(BaseManager, BudgetZeroRunsOneTaskPerCallUntilDone)
{
    RecordingRegistry reg;
    queueTasks(reg, 3);
    aBaseManager::CostList costs;
    reg.CollectTaskCosts(costs);
    int calls = 0;
    while (!reg.IsTaskQueueDone()) {
        aBaseManager::StepRecord step {reg.tick, 0.0f, 0};
        reg.RunTasks(costs, step);
        ++calls;
        EXPECT_EQ(reg.loaded.size(), static_cast<size_t>(calls));
    }
    EXPECT_EQ(calls, 3);
    // A finished queue runs nothing more, until it is rewound.
    aBaseManager::StepRecord step {reg.tick, 0.0f, 0};
    reg.RunTasks(costs, step);
    EXPECT_EQ(reg.loaded.size(), 3u);
    // Entries stay in the queue after RunTasks has run them, so rewinding makes the first one due
    // again.
    reg.RewindTasks();
    EXPECT_FALSE(reg.IsTaskQueueDone());
    reg.RunTasks(costs, step);
    // The fourth load must be f0.png again; had nothing run, the last entry would still be f2.png
    // and differ from the first.
    EXPECT_EQ(reg.loaded.front(), reg.loaded.back());
}

TEST(BaseManager, RunTasksOnAnEmptyQueueDoesNothing)
{
    RecordingRegistry reg;
    EXPECT_TRUE(reg.IsTaskQueueDone());
    aBaseManager::CostList costs {5.0f};
    aBaseManager::StepRecord step {0, 0.0f, 100};
    reg.RunTasks(costs, step);
    EXPECT_TRUE(reg.loaded.empty());
    // A cost without a task is left in place.
    EXPECT_EQ(costs.size(), 1u);
}

// A registry whose first load queues one more file, as a registry that pulls in a dependency.
class ChainingRegistry : public RecordingRegistry {
public:
    void LoadFile(const std::string& folder, const std::string& line,
        const std::string& group) override
    {
        // Recorded first, because the size test below counts this load. It holds for the first
        // load only; without it extra.png would queue itself again and the queue would never end.
        RecordingRegistry::LoadFile(folder, line, group);
        if (loaded.size() == 1)
            AddFileToTask(folder, "extra.png", group, "chained");
    }
};

TEST(BaseManager, TasksQueuedWhileLoadingRunToo)
{
    ChainingRegistry flushed;
    queueTasks(flushed, 2);
    flushed.FlushTasks();
    EXPECT_EQ(flushed.loaded, (Strings {"dir/|f0.png|g|", "dir/|f1.png|g|", "dir/|extra.png|g|chained"}));
    EXPECT_TRUE(flushed.IsTaskQueueDone());

    ChainingRegistry sliced;
    queueTasks(sliced, 2);
    aBaseManager::CostList costs;
    // There are no costs and the clock stands still, so the budget of 100 ms is never reached and
    // the added file runs in the same call.
    aBaseManager::StepRecord step {0, 0.0f, 100};
    sliced.RunTasks(costs, step);
    EXPECT_EQ(sliced.loaded.size(), 3u);
    EXPECT_TRUE(sliced.IsTaskQueueDone());
}

TEST(BaseManager, ListLongerThanTheSixteenBitCountLoadsEveryLine)
{
    vexo_test::TempDir dir;
    std::string text;
    const size_t lines = 70000;
    for (size_t i = 0; i < lines; ++i)
        text += "f.png\n";
    const std::string list = dir.write("_big.list", text);
    RecordingRegistry reg;
    // The count stops at its 16-bit maximum instead of wrapping to 70000 - 65536 = 4464. LoadList
    // must not take its number of lines from it.
    EXPECT_EQ(reg.GetListCount(list), 65535);
    reg.LoadList(list, "");
    EXPECT_EQ(reg.loaded.size(), lines);
}

} // namespace
