/*
 * Checks how the lines of a sound list become sounds: the file name and options are parsed from
 * each line, then sounds are stored, found and removed by name and group. The first two tests feed
 * single lines to the parser and need no files. The others share a fixture that writes small WAV
 * files and a list into a temporary folder, then run the list through loading, unloading or the
 * task queue. Faulty input shows up as a log message and a missing sound, so several tests open a
 * log capture before they call the manager.
 */
#include "sound/a_soundmanager.h"

#include "mgr_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One option line with the values expected from it. logsError tells whether the log must hold an
// error that quotes the whole line.
struct OptionCase {
    const char* line;
    float volume;
    bool stream;
    unsigned priority;
    const char* soundGroup;
    bool logsError;
};

TEST(SoundManagerOptions, ParsesEachKeyWithDefaultsAndBlanks)
{
    // Options that a line leaves out keep volume 1, no streaming, priority 128 and an empty sound
    // group. Priority=300 comes out as 44, which is 300 - 256, so the value wraps at eight bits
    // instead of being clamped. StreamPlay is true for a non-zero number, -3 included.
    const OptionCase cases[] = {
        { "a.wav", 1.0f, false, 128, "", false },
        { "a.wav {}", 1.0f, false, 128, "", false },
        { "a.wav {Volume=0.5}", 0.5f, false, 128, "", false },
        { "a.wav { Volume = 0.25 , Priority = 7 }", 0.25f, false, 7, "", false },
        { "a.wav {Priority=300}", 1.0f, false, 44, "", false },
        { "a.wav {StreamPlay=1,SoundGroup=Doors}", 1.0f, true, 128, "Doors", false },
        { "a.wav {StreamPlay=0}", 1.0f, false, 128, "", false },
        { "a.wav {StreamPlay=-3}", 1.0f, true, 128, "", false },
        // Empty pieces and pieces without '=' are skipped without a word.
        { "a.wav {,,Volume=0.5,,junk,}", 0.5f, false, 128, "", false },
        // The value keeps everything after the first '='.
        { "a.wav {SoundGroup=a=b}", 1.0f, false, 128, "a=b", false },
        // Keys are case-sensitive: an unknown key is logged, the rest of the line still applies.
        { "a.wav {volume=0.5, Priority=9}", 1.0f, false, 9, "", true },
        // No closing brace after the opening one: no options at all.
        { "a.wav }Volume=0.5{", 1.0f, false, 128, "", false },
        { "a.wav {Volume=0.5", 1.0f, false, 128, "", false },
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A new capture for each case keeps one line's error from counting for the next.
        vexo_test::LogCapture log;
        const aSoundManager::Options options = aSoundManager::ParseOptions(c.line);
        EXPECT_FLOAT_EQ(options.volume, c.volume);
        EXPECT_EQ(options.stream, c.stream);
        EXPECT_EQ(options.priority, c.priority);
        EXPECT_EQ(options.soundGroup, c.soundGroup);
        // The option parser writes a full stop after the class name, while GetFileFromLine writes
        // a colon there. The two messages can therefore be told apart in the log.
        EXPECT_EQ(log.contains(std::string("aSoundManager. Error in line: ") + c.line), c.logsError);
    }
}

TEST(SoundManagerLines, FileIsTheLineUpToTheBlankAfterTheFirstDot)
{
    vexo_test::LogCapture log;
    aSoundManager manager;
    EXPECT_EQ(manager.GetFileFromLine("Door.wav {Volume=1}"), "Door.wav");
    // The blank is searched for only after the first dot, so the one inside "Old door" stays in
    // the name.
    EXPECT_EQ(manager.GetFileFromLine("Old door.wav {Volume=1}"), "Old door.wav");
    EXPECT_EQ(manager.GetFileFromLine("door.open.wav {}"), "door.open.wav");
    // A line naming only its file is that file.
    EXPECT_EQ(manager.GetFileFromLine("Door.wav"), "Door.wav");
    // This has to come before the faulty line below, because the capture keeps what was logged
    // earlier.
    EXPECT_FALSE(log.contains("Error in line"));
    EXPECT_EQ(manager.GetFileFromLine("no extension here"), "");
    EXPECT_TRUE(log.contains("aSoundManager: Error in line: no extension here"));
}

// A folder with a few playable sounds and a list naming them, plus faulty lines.
class SoundListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three files are playable. The fourth starts like a WAV file but has no valid content,
        // and missing.wav is deliberately not written, so a list can name both a damaged file and
        // an absent one.
        dir.write("click.wav", vexo_test::makeWav(400));
        dir.write("door.open.wav", vexo_test::makeWav(400));
        dir.write("theme.wav", vexo_test::makeWav(800));
        dir.write("broken.wav", "RIFF not really");
    }

    // Returns the path that the manager's list calls take. The name is fixed, so a second call in
    // one test would replace the first list.
    std::string writeList(const std::string& content) { return dir.write("_sounds.list", content); }

    // GoogleTest builds a new fixture for each test, so no files carry over. A manager local to a
    // test body is destroyed before this folder.
    vexo_test::TempDir dir;
};

TEST_F(SoundListTest, LoadsEveryGoodLineAndSkipsTheFaultyOnes)
{
    vexo_test::LogCapture log;
    // The click.wav line appears twice with different volumes to show what a duplicate does. The
    // faulty lines stand between good ones, so loading must carry on after each of them.
    const std::string list = writeList("click.wav {Volume=0.5, Priority=300, SoundGroup=Ui}\n"
                                       "no dot in this line\n"
                                       "missing.wav {Volume=0.1}\n"
                                       "broken.wav\n"
                                       "theme.wav {StreamPlay=1, Bogus=2}\n"
                                       "click.wav {Volume=0.9}\n");
    aSoundManager manager;
    manager.LoadList(list, "room");

    aSound* click = manager.GetSound("click", "room");
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->GetVolume(), 0.5f); // the first listing wins
    // 300 wraps to 44 on the way through the list as well.
    EXPECT_EQ(click->GetPriority(), 44u);
    EXPECT_EQ(click->GetGroup(), "Ui");
    EXPECT_FALSE(click->IsStream());
    EXPECT_TRUE(log.contains("aSoundManager. Sound with name \"click.wav\" already loaded!"));

    aSound* theme = manager.GetSound("theme", "room");
    ASSERT_NE(theme, nullptr);
    // The unknown key Bogus gets the line logged, yet the StreamPlay before it still applies.
    EXPECT_TRUE(theme->IsStream());
    EXPECT_TRUE(log.contains("aSoundManager. Error in line: theme.wav {StreamPlay=1, Bogus=2}"));

    EXPECT_TRUE(log.contains("aSoundManager: Error in line: no dot in this line"));
    EXPECT_FALSE(manager.Exists("missing", "room"));
    EXPECT_FALSE(manager.Exists("broken", "room"));
    // Keys carry the group: without it nothing is found.
    EXPECT_FALSE(manager.Exists("click"));
    EXPECT_EQ(manager.GetSound("click"), nullptr);
    EXPECT_TRUE(log.contains("aSoundManager. Cannot find sound \"click\""));
    EXPECT_EQ(manager.GetSound("nope", "room"), nullptr);
    // The logged key shows how name and group are joined: "nope" in "room" is "nope:room", while
    // an empty group leaves the bare name.
    EXPECT_TRUE(log.contains("aSoundManager. Cannot find sound \"nope:room\""));
}

TEST_F(SoundListTest, DottedNamesLoadAndUnloadUnderOneKey)
{
    const std::string list = writeList("door.open.wav {Volume=0.3}\nclick.wav\n");
    aSoundManager manager;
    manager.LoadList(list, "");
    // Only the last extension is dropped to form the key: "door.open.wav" becomes "door.open", not
    // "door".
    ASSERT_TRUE(manager.Exists("door.open"));
    EXPECT_FALSE(manager.Exists("door"));
    ASSERT_TRUE(manager.Exists("click"));

    manager.UnloadList(list, "");
    EXPECT_FALSE(manager.Exists("door.open"));
    EXPECT_FALSE(manager.Exists("click"));
    // The entry went with the list, so unloading it again reports false.
    EXPECT_FALSE(manager.UnloadEntry("door.open.wav {Volume=0.3}", ""));
}

TEST_F(SoundListTest, UnloadingTouchesOnlyItsGroup)
{
    const std::string list = writeList("click.wav\n");
    aSoundManager manager;
    manager.LoadList(list, "a");
    // The same file under two groups gives two independent entries.
    manager.LoadList(list, "b");
    EXPECT_TRUE(manager.UnloadEntry("click.wav", "a"));
    EXPECT_FALSE(manager.Exists("click", "a"));
    EXPECT_TRUE(manager.Exists("click", "b"));
}

// Collects the names passed to the progress callback. It is a global because the lambda captures
// nothing, and the test clears it first because it outlives a single run.
std::vector<std::string> g_progress;

TEST_F(SoundListTest, QueuedTasksLoadIntoTheTopGroupAndReportProgress)
{
    const std::string list
        = writeList("click.wav {SoundGroup=Ui}\nmissing.wav\nno dot here\ntheme.wav\n");
    aSoundManager manager;
    g_progress.clear();
    manager.SetProgressCallback([](const std::string& name) { g_progress.push_back(name); });
    manager.AddListToTask(list, "", "~SFX~");
    // Adding a list only queues it; the sounds appear once FlushTasks has run.
    EXPECT_FALSE(manager.Exists("click"));
    manager.FlushTasks();

    // A file that failed to load, or a line naming none, still counts as done for the loading
    // screen.
    EXPECT_EQ(g_progress,
        (std::vector<std::string> { "click.wav", "missing.wav", "", "theme.wav" }));
    // Found without a group, because the task was added with an empty one.
    aSound* click = manager.GetSound("click");
    ASSERT_NE(click, nullptr);
    // Played in its sound group under the top group the task named.
    click->Play(false, false);
    EXPECT_NE(click->GetSoundGroup(), nullptr);
    click->Stop();
}

} // namespace
