// The dialog set as the play controller and the investigation use it: every member initialised
// hidden, the GUI's dispatch at the start of its update so a click is polled in its own frame,
// hiding the dialogs with or without the panel, and members without windows that never hold up
// their owners.
#include "Seekplay/Dialogs/DialogsManager.h"
#include "dialogs_fixture.h"
#include "game/Seekplay/inventory_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using dialogs_test::DialogsTest;

namespace {

// The members of the set that come from the small in-game dialogs' layout.
struct Member {
    const char* owner; // the class, as its log lines name it
    std::function<CDialogBase&(CDialogsManager&)> get;
    int32_t closeCode;
};

const std::vector<Member>& SimpleMembers()
{
    static const std::vector<Member> members = {
        { "CDialogItemIdent", [](CDialogsManager& s) -> CDialogBase& { return s.GetItemIdent(); },
            3 },
        { "CDialogPickItem", [](CDialogsManager& s) -> CDialogBase& { return s.GetPickItem(); },
            3 },
        { "CDialogPickEvidence",
            [](CDialogsManager& s) -> CDialogBase& { return s.GetPickEvidence(); }, 3 },
        { "CDialogInvCard", [](CDialogsManager& s) -> CDialogBase& { return s.GetInvCard(); }, 3 },
        { "CDialogEventForItem",
            [](CDialogsManager& s) -> CDialogBase& { return s.GetEventForItem(); }, 3 },
        { "CDialogInGameMenu", [](CDialogsManager& s) -> CDialogBase& { return s.GetInGameMenu(); },
            3 },
        { "CDialogConfirmSaveExit",
            [](CDialogsManager& s) -> CDialogBase& { return s.GetConfirmSaveExit(); }, 4 },
        { "CDialogSearchFinish",
            [](CDialogsManager& s) -> CDialogBase& { return s.GetSearchFinish(); }, 3 },
        { "CDialogLocFinish", [](CDialogsManager& s) -> CDialogBase& { return s.GetLocFinish(); },
            3 },
        { "CDialogSolveConfirm",
            [](CDialogsManager& s) -> CDialogBase& { return s.GetSolveConfirm(); }, 4 },
        { "CDialogHelpPers", [](CDialogsManager& s) -> CDialogBase& { return s.GetHelpPers(); },
            3 },
        { "CDialogYesNo", [](CDialogsManager& s) -> CDialogBase& { return s.GetYesNo(); }, 4 },
    };
    return members;
}

// The panel and message of the room tests, and a hint balloon.
std::string PanelMessageHint()
{
    return inventory_test::PanelLayout()
        + "window Hint\n{\n AreaRect 0 0 200 40\n statictext text\n {\n  AreaRect 4 4 192 32\n "
          "}\n}\n";
}

class DialogSetTest : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        m_beforeGui = [this] { m_set.reset(); };
        m_update = [this](float dt) { m_set->Update(dt); };
    }
    // The set initialised on the demo's dialogs with the test's panel, message and hint.
    void Build(bool withDialogs = true)
    {
        m_set.reset();
        if (withDialogs)
            LoadDemoLayouts({ "Dialogs.agui" }, PanelMessageHint());
        else
            LoadLayout(PanelMessageHint());
        m_set = std::make_unique<CDialogsManager>();
        m_set->InitAll();
    }
    void Render()
    {
        ASSERT_TRUE(m_frame->graph->beginScene());
        m_set->Render();
        m_frame->graph->endScene();
    }

    std::unique_ptr<CDialogsManager> m_set;
};

TEST_F(DialogSetTest, InitAllLeavesEveryMemberHiddenOnce)
{
    vexo_test::LogCapture log;
    Build();
    for (const Member& member : SimpleMembers()) {
        EXPECT_EQ(log.count(member.owner), 0u) << member.owner; // every name is in the layout
        EXPECT_EQ(member.get(*m_set).GetState(), 1) << member.owner;
        EXPECT_FALSE(member.get(*m_set).IsVisible()) << member.owner;
    }
    EXPECT_EQ(m_set->GetPanel().GetState(), 1);
    EXPECT_EQ(m_set->GetMessageDialog().GetState(), 1);
    EXPECT_EQ(m_set->GetHint().GetState(), 1);

    m_set->GetYesNo().Show();
    m_set->InitAll();
    EXPECT_EQ(m_set->GetYesNo().GetState(), 2);
    EXPECT_TRUE(m_set->GetYesNo().IsVisible());
}

TEST_F(DialogSetTest, AClickIsPolledAfterTheUpdateOfItsFrameAndDrawingEndsIt)
{
    Build();
    CDialogInGameMenu& menu = m_set->GetInGameMenu();
    menu.Show();
    Render();
    EXPECT_EQ(menu.GetState(), 2);
    // The release frame's update dispatches the click before the owner polls.
    ClickOn(Find("InGameMenu")->FindChild("options", true));
    EXPECT_EQ(menu.GetState(), 4);
    Render();
    EXPECT_EQ(menu.GetState(), 2);
    // The menu stays up under the options; the exit opens the confirmation over it.
    ClickOn(Find("InGameMenu")->FindChild("exit", true));
    EXPECT_EQ(menu.GetState(), 5);
    m_set->GetConfirmSaveExit().Show();
    Render();
    ClickOn(Find("ConfirmSaveExit")->FindChild("btn_no", true));
    EXPECT_EQ(m_set->GetConfirmSaveExit().GetState(), 4);
    EXPECT_EQ(menu.GetState(), 2); // the modal confirmation took the click
}

TEST_F(DialogSetTest, HidingTheDialogsEndsEveryWaitAndHideAllTakesThePanelToo)
{
    Build();
    m_set->GetPanel().Show();
    for (const Member& member : SimpleMembers())
        member.get(*m_set).Show();
    m_set->GetMessageDialog().Show();
    Render();

    m_set->HideDialogs();
    for (const Member& member : SimpleMembers()) {
        // An owner waiting on it finds it hidden without a code.
        EXPECT_EQ(member.get(*m_set).GetState(), 1) << member.owner;
        EXPECT_FALSE(member.get(*m_set).IsVisible()) << member.owner;
    }
    EXPECT_EQ(m_set->GetMessageDialog().GetState(), 1);
    EXPECT_EQ(m_set->GetPanel().GetState(), 2);
    EXPECT_TRUE(m_set->GetPanel().IsVisible());
    Render();
    EXPECT_EQ(m_set->GetYesNo().GetState(), 1);

    m_set->HideAll();
    EXPECT_EQ(m_set->GetPanel().GetState(), 1);
    EXPECT_FALSE(m_set->GetPanel().IsVisible());
}

TEST_F(DialogSetTest, MembersWithoutWindowsAnswerTheirOwnersAtOnce)
{
    vexo_test::LogCapture log;
    Build(false);
    for (const Member& member : SimpleMembers()) {
        EXPECT_EQ(log.count(member.owner), 1u) << member.owner; // the window, once
        CDialogBase& dialog = member.get(*m_set);
        if (&dialog == &m_set->GetHelpPers())
            m_set->GetHelpPers().Show("Veska");
        else
            dialog.Show();
        EXPECT_EQ(dialog.GetState(), member.closeCode) << member.owner;
    }
    // The frame goes on around them.
    Step();
    Render();
    m_set->HideAll();
    for (const Member& member : SimpleMembers())
        EXPECT_EQ(member.get(*m_set).GetState(), 1) << member.owner;
}

TEST_F(DialogSetTest, TheUpdateRunsTheMessagesTimer)
{
    Texts("note = \"A note\"\n");
    Build();
    m_set->ShowMessage("note", "", true);
    EXPECT_TRUE(m_set->GetMessageDialog().IsAutoCloseArmed());
    EXPECT_EQ(m_set->GetMessage().key, "note");
    const float before = m_set->GetMessageDialog().GetAutoCloseTime();
    m_set->Update(0.5f);
    EXPECT_FLOAT_EQ(m_set->GetMessageDialog().GetAutoCloseTime(), before - 0.5f);
}

} // namespace
