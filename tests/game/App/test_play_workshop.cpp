// The demo's second case, "Workshop", played room by room through the whole program: every
// script named "workshop_<Room>.play" under scripts/ starts at the main menu of a program that
// finds the save the Lodge's end left between the cases, and enters and solves its room by play.
// A puzzle room added to the Workshop brings its own script; this test needs no change for it.
#include "play_script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// One case per script, so that a failing room is named by its case and a single room can be
// played alone (--gtest_filter='*PlayWorkshop*ShapeBox*') or in a shard of its own.
class PlayWorkshop : public play_script_test::ScriptedPlay,
                     public ::testing::WithParamInterface<std::string> {
protected:
    PlayWorkshop()
        : ScriptedPlay(VEXO_DEMO_DIR)
    {
    }

    // The save a finished Lodge leaves: the Lodge started and its case finished at once, which
    // writes the between-cases save and chooses the Workshop; the file's bytes, made once per
    // process since every script starts from the same.
    std::string BetweenCasesSave()
    {
        static std::string bytes;
        if (bytes.empty()) {
            EXPECT_TRUE(StartCase());
            EXPECT_EQ(Case().GetName(), "Lodge");
            EXPECT_TRUE(Play().NextInvestigation());
            EXPECT_EQ(Play().GetInvestigationName(), "Workshop");
            bytes = vexo_test::readFile(SaveFile());
        }
        return bytes;
    }
};

TEST(PlayWorkshopScripts, EveryRoomOfTheWorkshopHasAScript)
{
    EXPECT_FALSE(WorkshopScripts().empty());
}

TEST_P(PlayWorkshop, EntersAndSolvesItsRoom)
{
    const std::string save = BetweenCasesSave();
    ASSERT_FALSE(save.empty());
    // The script in a program started afresh over the between-cases save.
    ASSERT_TRUE(RestartProgram());
    std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << save;
    a_srand(play_script_test::kSeed);
    const play_script::RunResult result = RunScript(GetParam());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(Play().GetInvestigationName(), "Workshop");
    ExpectNoFaultLogged({});
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info)
{
    // "workshop_Shape-Box.play" -> "ShapeBox": gtest names take letters, digits and '_' only.
    std::string name = info.param.substr(std::string("workshop_").size());
    name = name.substr(0, name.size() - std::string(".play").size());
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

INSTANTIATE_TEST_SUITE_P(Workshop, PlayWorkshop, ::testing::ValuesIn(WorkshopScripts()), CaseName);

} // namespace
