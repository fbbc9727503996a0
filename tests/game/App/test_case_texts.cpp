// The game's own messages inside every case of the demo, the played cases as well as the story
// cases: a key the case's texts lack (a failed save) shows the language's main text, never the
// key that was not found.
#include "Seekplay/Dialogs/DialogBase.h"
#include "Seekplay/SpyMain.h"
#include "Seekplay/SpyNames.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a dialog shows for a key and a section.
struct DialogTexts : CDialogBase {
    using CDialogBase::TextByKey;
};

class CaseTexts : public frontend_test::ShellTest, public ::testing::WithParamInterface<const char*> {
protected:
    CaseTexts()
        : ShellTest(GetParam())
    {
    }
};

TEST_P(CaseTexts, EveryCaseShowsTheMainTextForAKeyItLacks)
{
    Start();
    RunToMenu();
    CSpyMain& play = m_shell->GetPlayController();
    const aLocaleServer& texts = *m_resources->GetLocaleServer();
    const std::wstring* main = texts.Find(CSpyMain::kSaveFailedText, "");
    ASSERT_NE(main, nullptr);
    const std::wstring notFound = L"String 'save_failed' not found!";
    const std::vector<std::string> cases = play.GetInvestigationsList().GetLines();
    ASSERT_FALSE(cases.empty());
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        play.GetInvestigation().Load(SpyNames::kInvestigationsDataRoot, name);
        const std::wstring shown = DialogTexts::TextByKey(CSpyMain::kSaveFailedText, name);
        EXPECT_NE(shown, notFound);
        EXPECT_FALSE(shown.empty());
        // The case's own text, where it has one, stands before the main one.
        if (!texts.Find(name + ":" + CSpyMain::kSaveFailedText, "")) {
            EXPECT_EQ(shown, *main);
        }
        play.GetInvestigation().Unload();
        m_resources->ClearTasks();
        // A case that is gone takes its place in the lookups with it.
        EXPECT_EQ(texts.Find(CSpyMain::kSaveFailedText, name), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, CaseTexts, ::testing::Values(VEXO_DEMO_DIR, VEXO_STORY_DEMO_DIR),
    [](const ::testing::TestParamInfo<const char*>& param) {
        return std::string(param.index == 0 ? "PlayedCases" : "StoryCases");
    });

} // namespace
