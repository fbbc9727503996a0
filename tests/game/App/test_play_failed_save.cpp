// A save that cannot be written (a full disk, a folder that takes no new files), met by a player
// of the demo's first case through the whole program: the player is told in the language's own
// words (the case's texts do not have them), the game goes on, the old save stays whole and
// nothing is left beside it.
#include "play_script_fixture.h"
#include "support/unwritable.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class PlayFailedSave : public play_script_test::ScriptedPlay {
protected:
    PlayFailedSave()
        : ScriptedPlay(VEXO_DEMO_DIR)
    {
    }

    std::vector<std::string> FilesBesideTheSave() const
    {
        std::vector<std::string> names;
        for (const auto& entry :
            std::filesystem::directory_iterator(std::filesystem::path(SaveFile()).parent_path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(PlayFailedSave, ThePlayerIsToldInTheMainTextAndTheOldSaveStaysWhole)
{
    // As the superuser the saves folder is locked by a mount of the process's own.
    if (vexo_test::RunInAFreshProcess())
        return;
    ASSERT_TRUE(StartCase());
    ASSERT_TRUE(RunScript("lodge_save_and_exit.play").ok);
    const std::string old = vexo_test::readFile(SaveFile());
    ASSERT_FALSE(old.empty());
    const std::vector<std::string> before = FilesBesideTheSave();

    ASSERT_TRUE(StartCase());
    vexo_test::Unwritable locked(std::filesystem::path(SaveFile()).parent_path().string());
    ASSERT_TRUE(locked.ok()) << vexo_test::kCannotLock;
    ASSERT_TRUE(RunScript("lodge_save_fails.play").ok);
    EXPECT_TRUE(vexo_test::readFile(SaveFile()) == old);
    EXPECT_EQ(FilesBesideTheSave(), before);
    EXPECT_GE(m_log->count("save failed!"), 1u);
    EXPECT_EQ(m_log->count("String [Lodge:save_failed] not found"), 0u);
}

} // namespace
