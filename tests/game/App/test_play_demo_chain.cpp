// The demo chain played to the credits through the whole program, headless, with the mouse alone
// (see play_script_fixture.h): the first case from a new game, its story started by the letter
// (a message, Orrin's call, the comparison, a bonus, the study finished, the case won and
// closed); the second case, saved and left through the in-game menu on the way, the program
// ended and started again and the game continued from the main menu, with its own story (a
// welcome, the comic pages, the cut-scene passed over, a talk with Orrin, the study finished, the
// end of the game); then the credits and the menu. Two shorter scripts leave the program while a
// story message is up and between the cases.
#include "play_script_fixture.h"

#include "Seekplay/SpyEventBase.h"
#include "Seekplay/SpyEventsManager.h"
#include "gfx/a_imagemanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kStudy = "DemoStudy";
constexpr const char* kCloseUp = "DemoPortrait";
constexpr const char* kPanel = "SeekplayInterface";

std::vector<std::string> DoneEvents(CInvestigation& investigation)
{
    std::vector<std::string> done;
    for (const auto& event : investigation.GetEvents().GetEvents())
        if (event->IsDone())
            done.push_back(event->GetName());
    return done;
}

std::string CurrentEvent(CInvestigation& investigation)
{
    return investigation.GetCurrentEvent() ? investigation.GetCurrentEvent()->GetName() : "";
}

class PlayDemoChain : public play_script_test::PlayScript {
protected:
    // Every search item drawn for the room, clicked and flown into the strip.
    void FindSearchItems(const std::string& room)
    {
        const CPersonage::CRoomInfo* info = Personage()->GetRoomInfo(room);
        ASSERT_NE(info, nullptr);
        for (const CFindItemsGroup& group : info->iSpyTask)
            for (const CFindItem& entry : group.GetItems()) {
                SCOPED_TRACE(entry.GetName());
                ClickItem(Item(room, entry.GetName()));
                RunOutFlights();
                EXPECT_TRUE(entry.IsFound());
            }
        EXPECT_TRUE(Personage()->IsISpyTaskDone(room));
    }

    // An item with a text picked from the room: its dialog, closed.
    void PickWithText(const std::string& room, const std::string& name)
    {
        ClickItem(Item(room, name));
        ASSERT_TRUE(RunUntilState(CInvestigation::kPickItem)) << Case().GetState();
        Click("Continue", "PickItem");
        EXPECT_TRUE(Strip().HasItem(name));
    }

    // Frames until the message has slid in.
    void WaitForMessage()
    {
        CDialogMessage& message = Play().GetDialogs().GetMessageDialog();
        for (int i = 0; i < 100 && message.GetFadeMode() != CDialogMessage::kStill; ++i)
            Frame();
        ASSERT_TRUE(message.IsVisible());
    }

    // The message once slid in, clicked; frames until it has slid out.
    void CloseMessage()
    {
        WaitForMessage();
        GUI::Widget* window = m_gui->GetRoot()->FindChild("Message", true);
        ASSERT_NE(window, nullptr);
        const aRect r = window->GetAbsoluteRect();
        ClickAt(r.x + r.width / 2, r.y + r.height / 2);
        CDialogMessage& message = Play().GetDialogs().GetMessageDialog();
        for (int i = 0; i < 100 && message.IsVisible(); ++i)
            Frame();
        EXPECT_FALSE(message.IsVisible());
    }

    std::vector<std::string> StripNames() const
    {
        std::vector<std::string> names;
        for (const CSpyItem* item : Strip().GetItems())
            names.push_back(item->GetName());
        return names;
    }

    // What the saved game's controller record says.
    struct Saved {
        std::string caseName;
        bool nextCasePending = false;
        int32_t listIndex = -1;
    };
    Saved SavedGame() const
    {
        Saved saved;
        SaveLoadSystem file;
        if (!file.Load(SaveFile(), CSpyMain::kSaveKind))
            return saved;
        CSpyMain record;
        file.LoadEntity(record);
        file.Finish();
        saved.caseName = record.GetInvestigationName();
        saved.nextCasePending = record.IsNextCasePending();
        saved.listIndex = record.GetListIndex();
        return saved;
    }
    std::string SavedCase() const { return SavedGame().caseName; }

    // Frames until the comic's page is fully shown.
    bool WaitForPage(int32_t page)
    {
        ScenePlayer& comics = Play().GetDialogs().GetComics();
        GUI::Widget* picture = Widget("picture", "Comics");
        for (int i = 0; i < 200; ++i) {
            if (comics.GetShownPage() == page && picture && picture->GetAlpha(true) == 1.f)
                return true;
            Frame();
        }
        return false;
    }

    // "Continue" of the window clicked until the exchange ends; the line shown before each click.
    std::vector<std::wstring> TalkThrough(
        CDialogSpeakBase& dialog, const char* window, const char* textWidget)
    {
        std::vector<std::wstring> lines;
        while (dialog.GetState() == 2 && lines.size() < 20) {
            lines.push_back(Text(window, textWidget));
            Click("Continue", window);
        }
        return lines;
    }

    // The frame after a win: the case-complete splash runs with that title.
    void ExpectSplash(const char* image)
    {
        Frame();
        const CInvestigationComplete& splash = Play().GetDialogs().GetInvestigationComplete();
        EXPECT_TRUE(splash.IsRunning());
        EXPECT_EQ(splash.GetImage(), m_resources->GetImageManager()->GetImage(image));
    }

    // Case "Demo" from a new game to its won splash: the study's search, the key, the lock, the
    // signature; then the letter, which starts the story: the message and the call, each with its
    // lines, and the scores of the message, the comparison and the bonus.
    void PlayFirstCaseToItsSplash()
    {
        ASSERT_TRUE(StartCase());
        EXPECT_EQ(Case().GetName(), "Demo");
        // Both hint tips have one showing a case; the notepad's is for two cases, the hints' for
        // one.
        EXPECT_EQ(m_tipsClosed, (std::vector<std::string> { "notepad", "use_hints" }));
        m_tipsClosed.clear();
        FindSearchItems(kStudy);
        ClickItem(Item(kStudy, "Drawer"));
        PickWithText(kStudy, "Key");
        ClickItem(Item(kStudy, "Portrait"));
        ASSERT_TRUE(RunUntilState(CInvestigation::kPlayRoom));
        ASSERT_EQ(RoomName(), kCloseUp);
        ClickInStrip(Strip().FindItem("Key"));
        ClickItem(Item(kCloseUp, "Lock"));
        ClickItem(Item(kCloseUp, "Signature"));
        ASSERT_TRUE(RunUntilState(CInvestigation::kPickEvidence));
        Click("Continue", "PickEvidence");
        Click("Back", kPanel);
        ASSERT_TRUE(RunUntilState(CInvestigation::kPlayRoom));
        ASSERT_EQ(RoomName(), kStudy);
        EXPECT_TRUE(DoneEvents(Case()).empty());

        const int32_t scoreBeforeLetter = Panel().GetScore();
        PickWithText(kStudy, "Letter");
        const int32_t letterScore = Personage()->GetAddScoreOnPick(Item(kStudy, "Letter")->GetId());
        Frame();
        EXPECT_EQ(CurrentEvent(Case()), "LetterFound");
        CloseMessage();
        ASSERT_TRUE(RunUntilState(CInvestigation::kPhoneConversation, 200)) << Case().GetState();
        EXPECT_EQ(CurrentEvent(Case()), "CallOrrin");
        EXPECT_EQ(TalkThrough(Play().GetDialogs().GetPhoneRing(), "PhoneRing", "PhoneDialogText"),
            (std::vector<std::wstring> { L"Veska? Orrin here. You found the letter?",
                L"I did. The signature matches the portrait's.",
                L"Then the writer painted it. Well done." }));
        ASSERT_TRUE(RunUntilState(CInvestigation::kSearchFinished, 200)) << Case().GetState();
        EXPECT_EQ(CurrentEvent(Case()), "StudyDone");
        Click("Ok", "SearchFinish");
        ASSERT_TRUE(RunUntilState(CInvestigation::kCaseWon, 400)) << Case().GetState();
        EXPECT_EQ(CurrentEvent(Case()), "Won");
        ExpectSplash("Investigation_complete");
        m_caseScore = Panel().GetScore();
        EXPECT_EQ(m_caseScore, scoreBeforeLetter + letterScore + 50 + 100 + 100);
        EXPECT_EQ(DoneEvents(Case()),
            (std::vector<std::string> {
                "LetterFound", "CallOrrin", "Compared", "Bonus", "StudyDone", "Won" }));
    }

    int32_t m_caseScore = 0;
};

TEST_F(PlayDemoChain, TheDemoChainIsPlayedToTheCreditsWithASaveAndContinueOnTheWay)
{
    // ---- Case "Demo", a new game, to its won splash.
    PlayFirstCaseToItsSplash();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t caseScore = m_caseScore;

    // The splash, then the case closes and the next of the chain loads and starts.
    m_flows = { Play().GetFlowState() };
    for (int i = 0; i < 2000 && Case().GetName() == "Demo"; ++i)
        Frame();
    ASSERT_EQ(Case().GetName(), "Demo2");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    EXPECT_EQ(m_flows, (std::vector<int> { 12, 8, 2, 9, 10, 12 }));
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kNextCase);
    // The score goes on from the first case's; the game was saved as the case started.
    EXPECT_EQ(Panel().GetScore(), caseScore);
    EXPECT_EQ(SavedCase(), "Demo2");

    // ---- Case "Demo2": the welcome on entering the study, the comic, the cut-scene passed over.
    ASSERT_TRUE(CloseOpeningPanels()) << Case().GetState();
    EXPECT_EQ(m_tipsClosed, std::vector<std::string> { "notepad" });
    m_tipsClosed.clear();
    EXPECT_EQ(CurrentEvent(Case()), "Welcome");
    CloseMessage();
    ASSERT_TRUE(RunUntilState(CInvestigation::kComics)) << Case().GetState();
    EXPECT_EQ(CurrentEvent(Case()), "Comics");
    ScenePlayer& comics = Play().GetDialogs().GetComics();
    ASSERT_TRUE(comics.IsActive());
    EXPECT_EQ(comics.GetPageCount(), 2);
    ASSERT_TRUE(WaitForPage(0));
    Click("next", "Comics");
    EXPECT_EQ(comics.GetTargetPage(), 1);
    ASSERT_TRUE(WaitForPage(1));
    Click("finish", "Comics");
    EXPECT_FALSE(comics.IsActive());
    // The cut-scene has no movie to play here: its event passes and the next may fire.
    for (int i = 0; i < 50 && !Case().GetEvents().FindEvent("Flash")->IsDone(); ++i)
        Frame();
    EXPECT_TRUE(Case().GetEvents().FindEvent("Flash")->IsDone());
    EXPECT_TRUE(m_log->contains("CDlgFlashPlayer::PlayFlash(). Error play flash"));
    EXPECT_FALSE(Play().GetDialogs().GetFlashPlayer().IsVisible());
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_NE(Case().GetState(), CInvestigation::kFlash);
        EXPECT_NE(Case().GetState(), CInvestigation::kFlashSkipQuestion);
    }
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(DoneEvents(Case()), (std::vector<std::string> { "Welcome", "Comics", "Flash" }));

    // ---- The search, then save and exit, the program ended and started again, and Play
    // continues from the file alone.
    FindSearchItems(kStudy);
    const int32_t score = Panel().GetScore();
    const int32_t hints = Panel().GetHintsCount();
    const std::vector<std::string> strip = StripNames();
    SaveAndExit();
    EXPECT_EQ(SavedCase(), "Demo2");
    ASSERT_TRUE(RestartProgram());
    Click("Play", "MainMenu");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kContinue);
    EXPECT_EQ(m_log->count("Load investigation: Demo2"), 2u);
    ASSERT_TRUE(CloseOpeningPanels()) << Case().GetState();
    // The tips' counters were saved with the game: none comes again.
    EXPECT_TRUE(m_tipsClosed.empty());
    EXPECT_EQ(Case().GetName(), "Demo2");
    EXPECT_EQ(RoomName(), kStudy);
    EXPECT_EQ(Panel().GetScore(), score);
    EXPECT_EQ(Panel().GetHintsCount(), hints);
    EXPECT_EQ(StripNames(), strip);
    EXPECT_EQ(DoneEvents(Case()), (std::vector<std::string> { "Welcome", "Comics", "Flash" }));
    EXPECT_TRUE(Personage()->IsISpyTaskDone(kStudy));
    // The welcome is not given again.
    EXPECT_EQ(Play().GetDialogs().GetMessage().count, 0u);

    // ---- The letter: the talk with Orrin, the study finished, the end of the game.
    ClickItem(Item(kStudy, "Drawer"));
    PickWithText(kStudy, "Letter");
    ASSERT_TRUE(RunUntilState(CInvestigation::kConversation)) << Case().GetState();
    EXPECT_EQ(CurrentEvent(Case()), "TalkOrrin");
    EXPECT_EQ(TalkThrough(Play().GetDialogs().GetSpeakPersonages(), "PersDialog", "DialogText"),
        (std::vector<std::wstring> { L"Orrin, look: the letter and the portrait.",
            L"The same hand. The writer was the painter.", L"Then the case is closed." }));
    ASSERT_TRUE(RunUntilState(CInvestigation::kLocationFinished)) << Case().GetState();
    EXPECT_EQ(CurrentEvent(Case()), "StudyDone");
    Click("Ok", "LocFinish");
    ASSERT_TRUE(RunUntilState(CInvestigation::kCaseWon, 400)) << Case().GetState();
    EXPECT_EQ(CurrentEvent(Case()), "TheEnd");
    ExpectSplash("The_end");

    // The splash of the end, the game saved as over, then the credits and the menu.
    ASSERT_TRUE(RunUntil(CGameShell::kCredits));
    EXPECT_EQ(Play().GetFlowState(), CSpyMain::kFlowGameOver);
    EXPECT_EQ(SavedCase(), CSpyMain::kEndGame);
    ClickAt(500, 400);
    EXPECT_EQ(m_shell->GetState(), CGameShell::kMainMenu);
    EXPECT_EQ(DoneEvents(Case()),
        (std::vector<std::string> {
            "Welcome", "Comics", "Flash", "TalkOrrin", "StudyDone", "TheEnd", "" }));

    // Nothing the chain did found a file, picture, font, text or room missing; the cut-scene's
    // movie is the one thing that cannot play here.
    ExpectNoFaultLogged({ "Error play flash 'flash:study.swf'" });

    // The next Play starts the chain again with a new game.
    a_srand(play_script_test::kSeed);
    Click("Play", "MainMenu");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kNewGame);
    EXPECT_EQ(Case().GetName(), "Demo");
    EXPECT_EQ(Panel().GetScore(), 0);
    EXPECT_TRUE(DoneEvents(Case()).empty());
}

// Saved and left while the letter's message is up, before Orrin's call, and the program ended:
// the game continued from the file shows the message again, and the call follows once it is
// closed.
TEST_F(PlayDemoChain, AGameLeftWhileTheStorysMessageIsUpGoesOnWithTheCall)
{
    ASSERT_TRUE(StartCase());
    ClickItem(Item(kStudy, "Drawer"));
    PickWithText(kStudy, "Letter");
    Frame();
    ASSERT_EQ(CurrentEvent(Case()), "LetterFound");
    WaitForMessage();
    const int32_t score = Panel().GetScore();

    SaveAndExit();
    ASSERT_TRUE(RestartProgram());
    Click("Play", "MainMenu");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kContinue);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Panel().GetScore(), score);
    EXPECT_EQ(DoneEvents(Case()), std::vector<std::string> { "LetterFound" });
    EXPECT_TRUE(Play().GetDialogs().GetMessageDialog().IsVisible());
    EXPECT_EQ(Text("Message", "text"), L"The letter is signed with the same hand as the portrait.");
    CloseMessage();
    ASSERT_TRUE(RunUntilState(CInvestigation::kPhoneConversation, 200)) << Case().GetState();
    EXPECT_EQ(CurrentEvent(Case()), "CallOrrin");
}

// The program ended between the cases, while the second one loads: Play continues into it as the
// uninterrupted chain would have, with the first case's score and the tips' counters.
TEST_F(PlayDemoChain, AProgramEndedBetweenTheCasesContinuesIntoTheNextWithWhatTheFirstGave)
{
    PlayFirstCaseToItsSplash();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowLoading));
    // The file written between the cases: the finished case with the next one pending.
    const Saved saved = SavedGame();
    EXPECT_EQ(saved.caseName, "Demo");
    EXPECT_TRUE(saved.nextCasePending);
    EXPECT_EQ(saved.listIndex, 1);

    ASSERT_TRUE(RestartProgram());
    Click("Play", "MainMenu");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    ASSERT_TRUE(CloseOpeningPanels()) << Case().GetState();
    EXPECT_EQ(Case().GetName(), "Demo2");
    EXPECT_EQ(Panel().GetScore(), m_caseScore);
    EXPECT_EQ(m_tipsClosed, std::vector<std::string> { "notepad" });
    EXPECT_EQ(CurrentEvent(Case()), "Welcome");
    EXPECT_EQ(RoomName(), kStudy);
    EXPECT_EQ(DoneEvents(Case()), std::vector<std::string> { "Welcome" });
}

} // namespace
