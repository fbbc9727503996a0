// The demo's second case, "Workshop", played room by room through the whole program: every
// script named "workshop_<Room>.play" under scripts/ starts at the main menu of a program that
// finds the save the Lodge's end left between the cases, and enters and solves its room by play.
// A puzzle room added to the Workshop brings its own script; this test needs no change for it.
#include "play_script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> WorkshopScripts()
{
    std::vector<std::string> names;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::string(VEXO_TESTS_DIR) + "/game/App/scripts")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("workshop_", 0) == 0 && entry.path().extension() == ".play")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class PlayWorkshop : public play_script_test::ScriptedPlay {
protected:
    PlayWorkshop()
        : ScriptedPlay(VEXO_DEMO_DIR)
    {
    }

    // The save a finished Lodge leaves: the Lodge started and its case finished at once, which
    // writes the between-cases save and chooses the Workshop; the file's bytes.
    std::string BetweenCasesSave()
    {
        EXPECT_TRUE(StartCase());
        EXPECT_EQ(Case().GetName(), "Lodge");
        EXPECT_TRUE(Play().NextInvestigation());
        EXPECT_EQ(Play().GetInvestigationName(), "Workshop");
        return vexo_test::readFile(SaveFile());
    }
};

TEST_F(PlayWorkshop, EveryWorkshopScriptEntersAndSolvesItsRoom)
{
    const std::vector<std::string> scripts = WorkshopScripts();
    ASSERT_FALSE(scripts.empty());
    const std::string save = BetweenCasesSave();
    ASSERT_FALSE(save.empty());
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        // Each script in a program started afresh over the same save.
        ASSERT_TRUE(RestartProgram());
        std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << save;
        a_srand(play_script_test::kSeed);
        const play_script::RunResult result = RunScript(script);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(Play().GetInvestigationName(), "Workshop");
    }
    ExpectNoFaultLogged({});
}

} // namespace
