// The polygraph room built alone, its random draws fed by a fixed entropy window: a subject fades
// in, a question is picked in the dialog, the polygraph starts half a second later and the answer
// shows a second after the pick (later by a fidget); a right judgement removes the question, a
// wrong one or 15 s without one keeps it; the subjects follow each other to the win; Skip wins
// from anywhere; a new game after a won one; subjects without picture or questions; a stale
// question; the record, loaded whole or not at all, during the second subject too. The demo's
// room is played from the Workshop's map by its script.
#include "game/Seekplay/Rooms/room_class_fixture.h"
#include "game/Seekplay/Rooms/room_record_checks.h"

#include "Seekplay/Puzzles/AsksDialog.h"
#include "Seekplay/Puzzles/FidgetAnims.h"
#include "Seekplay/Puzzles/LieDetectorMachine.h"
#include "Seekplay/Rooms/LieDetector.h"
#include "Seekplay/Rooms/RoomRecord.h"
#include "Seekplay/SeededRand.h"
#include "Seekplay/SpyItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using room_class_test::RoomClassTest;
using room_record_test::Bytes;
using vexo_test::RoomFiles;

// A subject of the small room: its picture item (none when empty), answersKey, fidgetAsks, its
// questions and fidget animations.
struct SubjectSetup {
    std::string picture = "S1";
    std::string answers = "10";
    std::string fidgets;
    int questions = 2;
    std::vector<std::string> anims;
};

// A 400 x 300 room: the polygraph's two tracks at the top left, the subjects' pictures at the
// right, the answer and the two buttons in the middle, the dialog's two lines at the bottom.
RoomFiles SmallRoom(const std::vector<SubjectSetup>& subjects)
{
    RoomFiles files;
    files.roomIni = "[Room]\nRoomSize=400 300\n"
                    "[LieDetector]\ntrackNumber=2\nx=0\ny=0\nwidth=100\nheight=80\n";
    files.itemsIni = "[Background]\nObject=background\n"
                     "[S1]\nObject=subject1\nVisible=0\n"
                     "[S2]\nObject=subject2\nVisible=0\n"
                     "[F1]\nObject=fidget\nVisible=0\n"
                     "[#N_RESPONSE_ARROW]\nObject=arrow\nVisible=0\n"
                     "[#N_RESPONSE]\nObject=response\nVisible=0\n"
                     "[#N_BTN_LIE]\nObject=lie\nVisible=0\n"
                     "[#N_BTN_TRUTH]\nObject=truth\nVisible=0\n"
                     "[#N_ASKS_DIALOG]\nObject=dialog\nVisible=0\n"
                     "[#N_ASK_SELECTOR1]\nObject=selector1\nVisible=0\n"
                     "[#N_ASK1]\nObject=line1\nVisible=0\n"
                     "[#N_ASK_SELECTOR2]\nObject=selector2\nVisible=0\n"
                     "[#N_ASK2]\nObject=line2\nVisible=0\n"
                     "[WINPUZZLE]\nObject=plate\nVisible=0\n";
    const std::string line = "Class=strline\nWidth=300\nHeight=30\nColor=01FFFFFF\nFont=Demo\n"
                             "FontSize=0.6\nHorzFormat=left\nVertFormat=center\n"
                             "TextColor=FF000000\n";
    files.objectsIni = "[line1]\nX=10\nY=200\n" + line + "[line2]\nX=10\nY=240\n" + line
        + "[response]\nX=10\nY=100\n" + line;
    files.layoutsList = "background {X=0, Y=0, AlphaClick=255}\nsubject1 {X=250, Y=0}\n"
                        "subject2 {X=250, Y=0}\nfidget {X=250, Y=150}\narrow {X=5, Y=95}\n"
                        "lie {X=120, Y=140}\ntruth {X=200, Y=140}\ndialog {X=0, Y=190}\n"
                        "selector1 {X=10, Y=200}\nselector2 {X=10, Y=240}\nplate {X=320, Y=260}\n";
    files.pictures = { { "background", { 400, 300 } }, { "subject1", { 150, 140 } },
        { "subject2", { 150, 140 } }, { "fidget", { 20, 20 } }, { "arrow", { 310, 40 } },
        { "lie", { 60, 30 } }, { "truth", { 60, 30 } }, { "dialog", { 320, 90 } },
        { "selector1", { 300, 30 } }, { "selector2", { 300, 30 } }, { "plate", { 60, 30 } } };
    files.soundsList = "polygraph.wav\n";
    files.roomTexts = "Hint = \"Watch the tracks\"\nVeskaMessage1 = \"Next one\"\n"
                      "VeskaMessage2 = \"All done\"\nWrongJudgement = \"Not that\"\n";
    for (size_t n = 1; n <= subjects.size(); ++n) {
        const SubjectSetup& subject = subjects[n - 1];
        const std::string prefix = "s" + std::to_string(n);
        files.roomIni += "[subject" + std::to_string(n) + "]\nitem=" + subject.picture
            + "\nanswersKey=" + subject.answers + "\nfidgetAsks=" + subject.fidgets
            + "\nprefix=" + prefix + "\n";
        for (size_t k = 1; k <= subject.anims.size(); ++k)
            files.roomIni += "fidgetAnim" + std::to_string(k) + "=" + subject.anims[k - 1] + "\n";
        for (int i = 1; i <= subject.questions; ++i) {
            const std::string number = std::to_string(i);
            files.roomTexts += prefix + "_ask" + number + " = \"Question " + number + "\"\n"
                + prefix + "_answer" + number + " = \"Answer " + prefix + "." + number + "\"\n";
        }
    }
    files.personageAi = "[ROOM]\n";
    for (const char* item : { "#N_BTN_LIE", "#N_BTN_TRUTH", "#N_ASK1", "#N_ASK2",
             "#N_ASK_SELECTOR1", "#N_ASK_SELECTOR2" })
        files.personageAi += "[" + std::string(item) + "]\nUseTo = ONESELF\n";
    return files;
}

// Two subjects with pictures: the first with a true and a false answer, the second with one lie.
std::vector<SubjectSetup> TwoSubjects()
{
    return { SubjectSetup {}, SubjectSetup { "S2", "0", "", 1, {} } };
}

class LieDetectorTest : public RoomClassTest {
protected:
    void SetUp() override
    {
        RoomClassTest::SetUp();
        // A window whose words all differ: the polygraph's draws are the same at every run.
        SetEntropySource([](aEntropyWindow& window) {
            for (size_t i = 0; i < window.size(); ++i)
                window[i] = static_cast<uint8_t>(i * 37 + 11);
        });
    }
    void TearDown() override
    {
        SetEntropySource({});
        RoomClassTest::TearDown();
    }

    CLieDetector& Small(const std::vector<SubjectSetup>& subjects = TwoSubjects())
    {
        m_room = dynamic_cast<CLieDetector*>(
            B().Build("LieDetector", "LieDetector", SmallRoom(subjects)));
        if (!m_room)
            throw std::runtime_error("no polygraph room");
        return *m_room;
    }
    CLieDetector& Demo()
    {
        m_room = dynamic_cast<CLieDetector*>(&FromGame("LieDetector"));
        if (!m_room)
            throw std::runtime_error("no polygraph room");
        return *m_room;
    }

    // Frames until the condition holds (at most `most`); the frames it took, or -1.
    int FramesUntil(const std::function<bool()>& condition, int most = 1000)
    {
        for (int n = 0; n <= most; ++n) {
            if (condition())
                return n;
            B().Frame();
        }
        return -1;
    }
    bool Shown(const std::string& item) { return B().Item(item) && B().Item(item)->IsVisible(); }
    bool DialogOpen() { return m_room->GetAsksDialog() && m_room->GetAsksDialog()->IsShown(); }
    bool AnswerUp() { return Shown("#N_RESPONSE") && Shown("#N_BTN_LIE") && Shown("#N_BTN_TRUTH"); }
    std::vector<std::string> Pool() { return m_room->GetAsksDialog()->GetPool(); }
    // The dialog open, then the question on its line picked: answers the question's key.
    std::string Ask(size_t line = 0)
    {
        EXPECT_GE(FramesUntil([this] { return DialogOpen(); }), 0) << "the dialog never opened";
        const std::string key = m_room->GetAsksDialog()->GetSlots().at(line).key;
        EXPECT_TRUE(B().ClickItem("#N_ASK" + std::to_string(line + 1)));
        EXPECT_EQ(m_room->GetCurrentQuestion(), key);
        return key;
    }
    // Asked, answered, and judged rightly.
    void AskAndJudgeRight(size_t line = 0)
    {
        const std::string key = Ask(line);
        ASSERT_GE(FramesUntil([this] { return AnswerUp(); }), 0);
        const LieDetectorAnswer* answer = m_room->FindAnswer(key);
        ASSERT_NE(answer, nullptr);
        ASSERT_TRUE(B().ClickItem(answer->truth ? "#N_BTN_TRUTH" : "#N_BTN_LIE"));
    }
    void CloseMessage()
    {
        B().Frame(10);
        B().Dialogs().GetMessageDialog().Hide();
        B().Frame();
    }
    // A new game, as the game starts one: the personages and the room reset, the room placed in
    // the room area again and entered; the won game's Continue off the panel.
    void NewGame()
    {
        const aVector2 position = m_room->GetPosition();
        const aRect area = m_room->GetRoomRect();
        B().Personages().Reset(false);
        m_room->Reset();
        m_room->SetPosition(position, &area);
        m_room->Enter(nullptr);
        B().Dialogs().GetPanel().SetContinueVisible(false);
    }
    std::vector<std::string> Messages() const { return m_builder->MessagesShown(); }
    bool SolveVisible() { return B().Dialogs().GetPanel().IsSolveVisible(); }

    CLieDetector* m_room = nullptr;
};

TEST_F(LieDetectorTest, TheDemoRoomQuestionsBothSubjectsToTheWin)
{
    CLieDetector& room = Demo();
    ASSERT_EQ(room.GetSubjects().size(), 2u);
    for (const LieDetectorSubject& subject : room.GetSubjects()) {
        EXPECT_EQ(subject.questions.size(), 3u);
        EXPECT_NE(subject.item, nullptr);
    }
    ASSERT_NE(room.GetMachine(), nullptr);
    EXPECT_EQ(room.GetMachine()->GetTracks().size(), 4u);
    EXPECT_EQ(room.GetAsksDialog()->GetSlots().size(), 3u);
    EXPECT_EQ(room.GetFidgets()->GetAnimCount(), 2u);
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);

    // The first subject fades in over two seconds, then the questions begin.
    EXPECT_EQ(room.GetPhase(), CLieDetector::kFading);
    EXPECT_NEAR(
        FramesUntil([&room] { return room.GetPhase() == CLieDetector::kQuestioning; }), 50, 1);
    for (int judged = 0; judged < 3; ++judged)
        AskAndJudgeRight();
    EXPECT_EQ(Messages().back(), "VeskaMessage1");
    CloseMessage();
    EXPECT_EQ(room.GetSubjectIndex(), 1);
    EXPECT_EQ(room.GetFidgets()->GetAnimCount(), 1u);
    ASSERT_GE(FramesUntil([&room] { return room.GetPhase() == CLieDetector::kQuestioning; }), 0);
    EXPECT_FALSE(Shown("SUBJECT_GRUMM"));
    EXPECT_TRUE(Shown("SUBJECT_HALE"));
    for (int judged = 0; judged < 3; ++judged)
        AskAndJudgeRight();
    EXPECT_EQ(Messages().back(), "VeskaMessage2");
    CloseMessage();
    EXPECT_TRUE(room.IsWon());
    EXPECT_TRUE(Shown("WINPUZZLE"));
    EXPECT_FALSE(room.GetPropertys().m_puzzleRunning);
    EXPECT_FALSE(SolveVisible());
    EXPECT_FALSE(room.IsHintAvailable());
}

TEST_F(LieDetectorTest, AQuestionStartsThePolygraphAtHalfASecondAndIsAnsweredAfterOne)
{
    CLieDetector& room = Small();
    // The picture fades in, then the dialog opens a second after the reset.
    EXPECT_EQ(room.GetSubjects()[0].item->GetAlpha(), 0.f);
    ASSERT_GE(FramesUntil([this] { return DialogOpen(); }), 0);
    EXPECT_EQ(room.GetPhase(), CLieDetector::kQuestioning);
    EXPECT_EQ(B().Item("#N_ASK1")->GetText(), L"Question 1");
    EXPECT_EQ(Pool(), (std::vector<std::string> { "s1_ask1", "s1_ask2" }));

    const std::string key = Ask();
    EXPECT_EQ(key, "s1_ask1");
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(room.GetMachine()->GetMode(), CLieDetectorMachine::kModeNone);
    // The pick was in the press frame, one frame ago.
    const int started = FramesUntil([&room] { return room.IsMachineStarted(); });
    EXPECT_NEAR(started + 1, 13, 1); // 0.5 s of 0.04 s frames
    EXPECT_EQ(room.GetMachine()->GetMode(), CLieDetectorMachine::kModeTruth);
    const int answered = FramesUntil([this] { return AnswerUp(); });
    EXPECT_NEAR(started + answered + 1, 25, 1);
    EXPECT_EQ(B().Item("#N_RESPONSE")->GetText(), L"Answer s1.1");
    EXPECT_FLOAT_EQ(room.GetResponseTimer(), CLieDetector::kResponseTime);

    // Left unjudged for 15 s: the answer goes, nothing is judged, the dialog is back a second
    // later.
    const int gone = FramesUntil([this] { return !AnswerUp(); });
    EXPECT_NEAR(gone, 375, 1);
    const int back = FramesUntil([this] { return DialogOpen(); });
    EXPECT_NEAR(back, 25, 1);
    EXPECT_EQ(Pool().size(), 2u);
    // The rotation goes on where it stopped: the second question is on the first line now.
    EXPECT_EQ(room.GetAsksDialog()->GetSlots()[0].key, "s1_ask1");
}

// A wrong judgement is said, and the list comes back once the remark is closed.
TEST_F(LieDetectorTest, ARightJudgementRemovesTheQuestionAndAWrongOneKeepsItAndIsSaid)
{
    struct Case {
        size_t line; // s1_ask1 is true, s1_ask2 a lie
        const char* button;
        bool removed;
    };
    const Case cases[] = {
        { 0, "#N_BTN_TRUTH", true },
        { 0, "#N_BTN_LIE", false },
        { 1, "#N_BTN_LIE", true },
        { 1, "#N_BTN_TRUTH", false },
    };
    for (const Case& c : cases) {
        CLieDetector& room = Small();
        const std::string key = Ask(c.line);
        ASSERT_GE(FramesUntil([this] { return AnswerUp(); }), 0);
        EXPECT_EQ(room.GetMachine()->GetMode(),
            room.FindAnswer(key)->truth ? CLieDetectorMachine::kModeTruth
                                        : CLieDetectorMachine::kModeLie);
        ASSERT_TRUE(B().ClickItem(c.button));
        EXPECT_FALSE(AnswerUp()) << key << " " << c.button;
        EXPECT_EQ(Pool().size(), c.removed ? 1u : 2u) << key << " " << c.button;
        const std::vector<std::string> said = Messages();
        if (c.removed) {
            EXPECT_TRUE(said.empty()) << key << " " << c.button;
        } else {
            EXPECT_EQ(said, std::vector<std::string> { "WrongJudgement" }) << key;
            // The list waits while the remark is up.
            B().Frame(40);
            EXPECT_FALSE(DialogOpen()) << key << " " << c.button;
            CloseMessage();
        }
        EXPECT_NEAR(FramesUntil([this] { return DialogOpen(); }), 24, 2) << key << " " << c.button;
    }
}

// Hints while an answer waits for its judgement: the answer, the question and its time stay while
// the hint's balloon is open, the click that closes the balloon judges nothing, and the answer is
// judged afterwards as usual.
TEST_F(LieDetectorTest, AHintLeavesThePendingAnswerToBeJudged)
{
    CLieDetector& room = Small();
    const std::string key = Ask(1);
    ASSERT_GE(FramesUntil([this] { return AnswerUp(); }), 0);
    B().Frame(5);
    const float left = room.GetResponseTimer();
    ASSERT_TRUE(room.IsHintAvailable());
    room.ShowHint();
    CTipManager& tips = B().Dialogs().GetTipManager();
    ASSERT_TRUE(tips.IsTipShown());
    // Longer than the answer stays up on its own.
    B().Frame(400);
    EXPECT_TRUE(AnswerUp());
    EXPECT_EQ(room.GetResponseTimer(), left);
    EXPECT_EQ(room.GetCurrentQuestion(), key);
    // The closing click lands on LIE, the right judgement: it is the balloon's.
    ASSERT_TRUE(B().ClickItem("#N_BTN_LIE"));
    for (int frame = 0; frame < 50 && tips.IsTipShown(); ++frame)
        B().Frame();
    ASSERT_FALSE(tips.IsTipShown());
    EXPECT_TRUE(AnswerUp());
    EXPECT_EQ(Pool().size(), 2u);
    ASSERT_TRUE(B().ClickItem("#N_BTN_LIE"));
    EXPECT_FALSE(AnswerUp());
    EXPECT_EQ(Pool(), std::vector<std::string> { "s1_ask1" });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LieDetectorTest, AFidgetDelaysTheAnswerByItsLengthButNotThePolygraph)
{
    SubjectSetup fidgety { "S1", "1", "1", 1, { "F1, 0.4, F1, 0.4" } };
    CLieDetector& room = Small({ fidgety });
    Ask();
    const int started = FramesUntil([&room] { return room.IsMachineStarted(); });
    EXPECT_NEAR(started + 1, 13, 1);
    EXPECT_EQ(room.GetFidgets()->GetCurrent(), 0);
    B().Frame();
    EXPECT_TRUE(Shown("F1"));
    const int answered = FramesUntil([this] { return AnswerUp(); });
    EXPECT_NEAR(started + answered + 2, 25 + 20, 2); // the answer 0.8 s later
    EXPECT_FALSE(Shown("F1"));
}

TEST_F(LieDetectorTest, QuestionsEndAtTheFirstEmptyTextAndAMissingAnswerCharacterIsALie)
{
    RoomFiles files = SmallRoom({ SubjectSetup { "S1", "1", "", 4, {} } });
    // Question 3 is empty: questions 1 and 2 only, though question 4 exists.
    files.roomTexts += "s1_ask3 = \"\"\n";
    m_room = dynamic_cast<CLieDetector*>(B().Build("LieDetector", "LieDetector", files));
    ASSERT_NE(m_room, nullptr);
    ASSERT_EQ(m_room->GetSubjects().size(), 1u);
    const auto& questions = m_room->GetSubjects()[0].questions;
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions.at("s1_ask1").truth);
    EXPECT_FALSE(questions.at("s1_ask2").truth);
    EXPECT_EQ(questions.at("s1_ask2").answerKey, "s1_answer2");
}

TEST_F(LieDetectorTest, SkipWinsFromAnyPointWithAnyNumberOfSubjects)
{
    const std::vector<std::vector<SubjectSetup>> rooms = { TwoSubjects(), { SubjectSetup {} }, {} };
    for (const auto& subjects : rooms) {
        CLieDetector& room = Small(subjects);
        B().Dialogs().GetPanel().SetSolveVisible(true);
        B().Frame(3); // mid-fade
        room.Skip();
        B().Frame();
        ASSERT_FALSE(Messages().empty()) << subjects.size();
        EXPECT_EQ(Messages().back(), "VeskaMessage2") << subjects.size();
        CloseMessage();
        EXPECT_TRUE(room.IsWon()) << subjects.size();
        EXPECT_TRUE(Shown("WINPUZZLE")) << subjects.size();
        EXPECT_FALSE(SolveVisible()) << subjects.size();
        EXPECT_EQ(room.GetSkipCount(), 1) << subjects.size();
        EXPECT_FALSE(DialogOpen());
        for (const LieDetectorSubject& subject : room.GetSubjects())
            EXPECT_FALSE(subject.fadingIn || subject.fadingOut);
    }
}

TEST_F(LieDetectorTest, ANewGameAfterAWonOneStartsFromNothingOfIt)
{
    CLieDetector& room = Small();
    Ask();
    B().Frame(3);
    room.Skip();
    CloseMessage();
    ASSERT_TRUE(room.IsWon());

    NewGame();
    EXPECT_FALSE(room.IsWon());
    EXPECT_FALSE(room.IsMachineStarted());
    EXPECT_TRUE(room.GetCurrentQuestion().empty());
    EXPECT_EQ(room.GetAnswerTimer(), 0.f);
    EXPECT_EQ(room.GetResponseTimer(), 0.f);
    EXPECT_EQ(room.GetSubjectIndex(), 0);
    EXPECT_TRUE(room.GetPropertys().m_puzzleRunning);
    // The room plays again.
    AskAndJudgeRight();
    EXPECT_EQ(Pool().size(), 1u);
}

TEST_F(LieDetectorTest, SubjectsWithoutPictureOrQuestionsDoNotStall)
{
    // No picture: questioned at once.
    {
        CLieDetector& room = Small({ SubjectSetup { "", "1", "", 1, {} } });
        EXPECT_EQ(room.GetPhase(), CLieDetector::kQuestioning);
        AskAndJudgeRight();
        // The last subject leads to the win.
        EXPECT_EQ(Messages().back(), "VeskaMessage2");
        CloseMessage();
        EXPECT_TRUE(room.IsWon());
    }
    // The first without questions is done at once, the second (without picture) follows at once
    // after the first has faded out.
    {
        CLieDetector& room
            = Small({ SubjectSetup { "S1", "", "", 0, {} }, SubjectSetup { "", "0", "", 1, {} } });
        ASSERT_GE(FramesUntil([this] { return !Messages().empty(); }, 100), 0);
        EXPECT_EQ(Messages().back(), "VeskaMessage1");
        CloseMessage();
        EXPECT_EQ(room.GetSubjectIndex(), 1);
        ASSERT_GE(
            FramesUntil([&room] { return room.GetPhase() == CLieDetector::kQuestioning; }, 100), 0);
        EXPECT_FALSE(Shown("S1"));
        AskAndJudgeRight();
        EXPECT_EQ(Messages().back(), "VeskaMessage2");
        CloseMessage();
        EXPECT_TRUE(room.IsWon());
    }
}

TEST_F(LieDetectorTest, WhileAMessageIsUpNothingMoves)
{
    CLieDetector& room = Small();
    Ask();
    B().Frame(5);
    const float timer = room.GetAnswerTimer();
    room.ShowMessage("Hint");
    B().Frame(20);
    EXPECT_EQ(room.GetAnswerTimer(), timer);
    B().Dialogs().GetMessageDialog().Hide();
    B().Frame();
    EXPECT_LT(room.GetAnswerTimer(), timer);
}

// Where the room's own part starts in a record.
size_t OwnPart(const Bytes& record)
{
    SaveLoadSystem system;
    aByteReader in(record.data(), record.size());
    SRoomRecord base;
    EXPECT_TRUE(base.Read(system, in));
    return record.size() - in.remaining();
}

TEST_F(LieDetectorTest, ASaveDuringTheSecondSubjectLoadsWithItsFidgets)
{
    // The first subject has one fidget, the second two: the second's set must be made to read it.
    std::vector<SubjectSetup> subjects = TwoSubjects();
    subjects[0].anims = { "F1, 0.5" };
    subjects[1] = SubjectSetup { "S2", "00", "11", 2, { "F1, 0.3", "F1, 0.6" } };
    CLieDetector& room = Small(subjects);
    AskAndJudgeRight(0);
    AskAndJudgeRight(0);
    CloseMessage();
    ASSERT_EQ(room.GetSubjectIndex(), 1);
    ASSERT_GE(FramesUntil([&room] { return room.GetPhase() == CLieDetector::kQuestioning; }), 0);
    // Ask until the second animation runs, mid-answer.
    for (int tries = 0; tries < 20 && room.GetFidgets()->GetCurrent() != 1; ++tries) {
        Ask();
        ASSERT_GE(FramesUntil([&room] { return room.IsMachineStarted(); }), 0);
        B().Frame();
        if (room.GetFidgets()->GetCurrent() != 1) {
            ASSERT_GE(FramesUntil([this] { return AnswerUp(); }), 0);
            ASSERT_TRUE(B().ClickItem("#N_BTN_TRUTH")); // wrong: the question stays
        }
    }
    ASSERT_EQ(room.GetFidgets()->GetCurrent(), 1);
    const Bytes record = B().Save();
    room_record_test::ExpectRoundTrip(room);

    // A new game is back at the first subject, whose set has one animation.
    NewGame();
    ASSERT_EQ(room.GetFidgets()->GetAnimCount(), 1u);
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(room.GetSubjectIndex(), 1);
    EXPECT_EQ(room.GetFidgets()->GetAnimCount(), 2u);
    EXPECT_EQ(room.GetFidgets()->GetCurrent(), 1);
    EXPECT_EQ(B().Save(), record);
    // It plays on: the answer shows.
    EXPECT_GE(FramesUntil([this] { return AnswerUp(); }), 0);

    room_record_test::ExpectEveryCutRefused(room, record, "CLieDetector", m_log.get());
    const size_t own = OwnPart(record);
    const size_t afterQuestion = own + 12 + room.GetCurrentQuestion().size() + 1;
    // The fidget record is the last: i32 current, i32 step, f32 timer.
    const size_t fidgetCurrent = record.size() - 12;
    room_record_test::ExpectFlipsRefused(room, record,
        { { own + 3, uint8_t(record[own + 3] | 0x80) }, // a negative answer timer
            { afterQuestion, 2 }, // machine started
            { afterQuestion + 1, 2 }, // won
            { afterQuestion + 2, 5 }, // a subject index past the subjects
            { afterQuestion + 6, 5 }, // phase
            { afterQuestion + 10, 3 }, // a subject count other than the room's
            { afterQuestion + 14, 2 }, // a fade flag
            { fidgetCurrent, 2 } }, // an animation the second subject does not have
        "CLieDetector", m_log.get());
}

TEST_F(LieDetectorTest, AQuestionTheSubjectDoesNotHaveIsPassedOver)
{
    CLieDetector& room = Small();
    const std::string key = Ask();
    B().Frame(2);
    Bytes record = B().Save();
    // The same record asking the second subject's question of the first.
    const size_t at = OwnPart(record) + 12;
    ASSERT_EQ(std::string(record.begin() + std::ptrdiff_t(at),
                  record.begin() + std::ptrdiff_t(at + key.size())),
        key);
    record[at + 1] = '2';
    ASSERT_TRUE(B().Load(record));
    EXPECT_EQ(room.GetCurrentQuestion(), "s2_ask1");
    EXPECT_EQ(room.FindAnswer("s2_ask1"), nullptr);
    // No answer shows; the dialog comes back.
    EXPECT_GE(FramesUntil([this] { return DialogOpen(); }, 100), 0);
    EXPECT_FALSE(AnswerUp());
    EXPECT_EQ(Pool().size(), 2u);
}

TEST_F(LieDetectorTest, TheHintShowsTheRoomsText)
{
    CLieDetector& room = Small();
    room.ShowHint();
    EXPECT_EQ(B().Dialogs().GetTipManager().GetText()->GetText(), L"Watch the tracks");
}

// The golden record: one question judged, the next asked and the polygraph running.
TEST_F(LieDetectorTest, AGoldenRecordOfAQuestionUnderWayReloads)
{
    CLieDetector& room = Demo();
    room_record_test::ExpectGoldenReloads(room, "LieDetector.rec");
    EXPECT_TRUE(room.IsMachineStarted());
    EXPECT_FALSE(room.GetCurrentQuestion().empty());
}

} // namespace
