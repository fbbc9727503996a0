// A whole game saved and continued through the play controller on a chain of two cases: the
// records a save holds and their order, save-and-exit continued by a new program, the file written
// between cases, damaged and refused files, a save killed half-way and one that cannot be written.
#include "gamesave_fixture.h"
#include "support/unwritable.h"

#include "Seekplay/Dialogs/DialogMessage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace gamesave_test;
using spymain_test::kDt;

// What differs between two save files, record by record.
std::string Differences(const std::string& a, const std::string& b)
{
    SaveFile left = ParseSave(a);
    SaveFile right = ParseSave(b);
    std::string out;
    if (left.Names() != right.Names())
        out += "record lists differ; ";
    for (const Record& record : left.records) {
        const Record* other = right.Find(record.name);
        if (other && other->payload != record.payload) {
            size_t at = 0;
            while (at < record.payload.size() && at < other->payload.size()
                && record.payload[at] == other->payload[at])
                ++at;
            out += "'" + record.name + "' differs at byte " + std::to_string(at) + "; ";
        }
    }
    return out;
}

// The position of the name in the list, or -1.
int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

class GameSaveTest : public TwoCaseTest {
protected:
    // Into play, then a course that leaves marks in several records: a close-up open over the
    // study, score and hints changed.
    void PlayACourse()
    {
        Play();
        CInvestigation& investigation = m_spy->GetInvestigation();
        ASSERT_TRUE(investigation.JumpToRoom("DemoPortrait", true));
        for (int i = 0; i < 20 && investigation.GetState() != CInvestigation::kPlayRoom; ++i)
            Frame();
        ASSERT_EQ(investigation.GetCurrentRoom()->GetName(), "DemoPortrait");
        m_spy->GetDialogs().GetPanel().SetScore(321);
        m_spy->GetDialogs().GetPanel().SetHintsCount(3);
    }
    // The course played from a new program and saved at save-and-exit; the file's bytes.
    std::string SaveACourse()
    {
        Boot();
        PlayACourse();
        EXPECT_EQ(SaveAndExit(), CSpyMain::kFlowBackToMenu);
        return SaveBytes();
    }
};

TEST_F(GameSaveTest, SaveAndExitHoldsTheWholeTreeAndANewProgramContinuesItToTheSameBytes)
{
    const std::string saved = SaveACourse();

    // The rows of a whole save, in order, with every room of the game.
    const SaveFile file = ParseSave(saved);
    EXPECT_EQ(file.kind, CSpyMain::kSaveKind);
    const std::vector<std::string> names = file.Names();
    std::vector<std::string> rows
        = { "<SpyMain>", "<TipEvents>", "<tip_manager>", "<SeekplayInterface>", "<DialogMessage>",
              "Inventory : Veska", "<Personage:Veska", "<PersonagesManager>" };
    for (const auto& [name, room] : m_spy->GetRoomsManager().GetRooms())
        rows.push_back(room->GetSaveName());
    rows.insert(
        rows.end(), { "RoomsManager : Demo", "CSpyEventsManager : Demo", "Investigation : Demo" });
    int last = -1;
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        const int at = IndexOf(names, row);
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_EQ(names.back(), "Investigation : Demo");
    EXPECT_GE(m_spy->GetRoomsManager().GetRooms().size(), 3u);

    Restart();
    Play();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kContinue);
    CInvestigation& investigation = m_spy->GetInvestigation();
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    ASSERT_NE(investigation.GetCurrentRoom(), nullptr);
    EXPECT_EQ(investigation.GetCurrentRoom()->GetName(), "DemoPortrait");
    EXPECT_EQ(investigation.GetBackHistory(), std::vector<std::string> { "DemoStudy" });
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetScore(), 321);
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetHintsCount(), 3);
    ASSERT_NE(m_spy->GetPersonagesManager().GetCurrentPersonage(), nullptr);
    EXPECT_EQ(m_spy->GetPersonagesManager().GetCurrentPersonage()->GetName(), "Veska");
    EXPECT_EQ(m_spy->GetSaveSystem().GetState(), SaveLoadSystem::kIdle);

    // Saved again before any frame has run: the same bytes, but for the state, which Resume has
    // taken back from the menu's 32 to the play state.
    ASSERT_TRUE(m_spy->Save());
    SaveFile again = ParseSave(SaveBytes());
    Record* record = again.Find("Investigation : Demo");
    ASSERT_NE(record, nullptr);
    ASSERT_GE(record->payload.size(), 8u);
    EXPECT_EQ(record->payload[0], CInvestigation::kPlayRoom);
    EXPECT_EQ(record->payload[4], CInvestigation::kPlayRoom); // the return state
    record->payload[0] = CInvestigation::kPaused;
    const std::string resaved = BuildSave(again);
    EXPECT_TRUE(resaved == saved) << Differences(saved, resaved);

    // And the continued game is played and left like any other.
    EXPECT_EQ(SaveAndExit(), CSpyMain::kFlowBackToMenu);
}

TEST_F(GameSaveTest, BetweenCasesTheLastingRecordsAreKeptAndTheNextCaseStartsAsTheChainStartsIt)
{
    // The chain played without a break: case 1 finished, case 2 started and saved at its start.
    Boot();
    PlayACourse();
    m_spy->GetDialogs().GetPanel().SetScore(900);
    ASSERT_TRUE(m_spy->NextInvestigation());
    const SaveFile between = ParseSave(SaveBytes());
    // The demo has both global rooms: the map and the board go with their children.
    EXPECT_EQ(between.Names(),
        (std::vector<std::string> { "<SpyMain>", "<TipEvents>", "<tip_manager>",
            "<SeekplayInterface>", "<PersonagesManager>", "SpyObjManager : GlobalMap",
            "SpyItemManager : GlobalMap", "CSpyEventsManager : GlobalMap", "GlobalMap : GlobalMap",
            "SpyObjManager : InvCards", "SpyItemManager : InvCards", "CSpyEventsManager : InvCards",
            "InvCards : InvCards" }));
    const std::string betweenBytes = SaveBytes();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowStartCase), CSpyMain::kFlowStartCase);
    a_srand(7);
    ASSERT_EQ(Frame(), CSpyMain::kFlowPlaying);
    const std::string chained = SaveBytes();
    EXPECT_EQ(m_spy->GetInvestigation().GetName(), "Demo2");
    EXPECT_EQ(m_spy->GetCarriedScore(), 900);

    // The same, left between the cases and continued by a new program.
    m_dir.write("ann.save", betweenBytes);
    Restart();
    m_spy->ContinuePlay();
    EXPECT_EQ(m_spy->GetInvestigationName(), "Demo2");
    ASSERT_EQ(RunUntil(CSpyMain::kFlowStartCase), CSpyMain::kFlowStartCase);
    a_srand(7);
    ASSERT_EQ(Frame(), CSpyMain::kFlowPlaying);
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetScore(), 900);
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetHintsCount(), CInvestigation::kStartHints);
    EXPECT_EQ(m_spy->GetCarriedScore(), 900);
    EXPECT_FALSE(m_spy->IsNextCasePending());
    const std::string continued = SaveBytes();
    EXPECT_TRUE(continued == chained) << Differences(chained, continued);

    // The last case finished: the whole game under "EndGame", which starts the chain again.
    EXPECT_FALSE(m_spy->NextInvestigation());
    const SaveFile end = ParseSave(SaveBytes());
    EXPECT_EQ(end.Names().front(), "<SpyMain>");
    EXPECT_EQ(end.Names().back(), "Investigation : Demo2");
    Restart();
    m_spy->ContinuePlay();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kNewGame);
    EXPECT_EQ(m_spy->GetInvestigationName(), "Demo");

    // The save at the next case's start holds the whole tree, the case started and not entered;
    // continued, it is entered with what it carried.
    EXPECT_EQ(ParseSave(chained).Names().back(), "Investigation : Demo2");
    m_dir.write("ann.save", chained);
    Restart();
    Play();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kContinue);
    EXPECT_EQ(m_spy->GetInvestigation().GetName(), "Demo2");
    EXPECT_EQ(m_spy->GetInvestigation().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(m_spy->GetInvestigation().GetCurrentRoom()->GetName(), "DemoStudy");
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetScore(), 900);
    EXPECT_EQ(m_spy->GetCarriedScore(), 900);
}

// The file's bytes with the investigation's state put back from the play state, which Resume
// took it to, to the menu's pause it was saved in.
std::string AsSavedFromTheMenu(const std::string& bytes, const std::string& caseName)
{
    SaveFile file = ParseSave(bytes);
    Record* record = file.Find(std::string(CInvestigation::kRecordPrefix) + caseName);
    if (!record || record->payload.size() < 8)
        return bytes;
    EXPECT_EQ(record->payload[0], CInvestigation::kPlayRoom);
    record->payload[0] = CInvestigation::kPaused;
    return BuildSave(file);
}

TEST_F(GameSaveTest, AStoryKeepsEveryMarkThroughSaveAndExitAndBetweenCases)
{
    Boot();
    PlayAStory();
    const std::string played = Marks();
    // The course left its marks: an event fired and its score, the letter taken, a card, the
    // tips counted, Veska's help shown, the close-up open.
    for (const char* mark :
        { "room DemoPortrait", "back DemoStudy", "score 50 hints 3", "LetterFound+ CallOrrin-",
            "inventory Letter", "cards Letter=Demo Signature= new", "markers new-card",
            "notepad:on/0/2", "use_hints:on/0/1", "help 1 0 0 0", "message msg_letter_found" }) {
        EXPECT_NE(played.find(mark), std::string::npos) << mark << " in\n" << played;
    }
    ASSERT_EQ(SaveAndExit(), CSpyMain::kFlowBackToMenu);
    const std::string saved = SaveBytes();

    // A new program continues it as it was left, and saves it to the same bytes.
    Restart();
    Play();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kContinue);
    EXPECT_EQ(Marks(), played);
    ASSERT_TRUE(m_spy->Save());
    const std::string resaved = AsSavedFromTheMenu(SaveBytes(), "Demo");
    EXPECT_TRUE(resaved == saved) << Differences(saved, resaved);

    // The case finished from there: the chain played on without a break, then the same left
    // between the cases and continued by a new program. The player has switched tips off, which
    // the profile keeps, not the save.
    m_tipsSetting = false;
    ASSERT_TRUE(m_spy->NextInvestigation());
    const std::string betweenBytes = SaveBytes();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowStartCase), CSpyMain::kFlowStartCase);
    a_srand(7);
    ASSERT_EQ(Frame(), CSpyMain::kFlowPlaying);
    const std::string chained = SaveBytes();
    const std::string chainedMarks = Marks();
    // What outlives a case: the score, the card, the help shown, the tips a level on; the
    // panel's new-card marker went with the finished case.
    for (const char* mark : { "case Demo2", "room DemoStudy", "score 50 hints 5",
             "cards Letter=Demo Signature=", "markers\n", "notepad:on/1/1", "use_hints:on/1/0",
             "help 1 0 0 0" }) {
        EXPECT_NE(chainedMarks.find(mark), std::string::npos) << mark << " in\n" << chainedMarks;
    }
    EXPECT_EQ(chainedMarks.find("LetterFound+"), std::string::npos);
    ASSERT_EQ(SaveAndExit(), CSpyMain::kFlowBackToMenu);
    const std::string chainedExit = SaveBytes();

    m_dir.write("ann.save", betweenBytes);
    Restart();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowStartCase), CSpyMain::kFlowStartCase);
    a_srand(7);
    ASSERT_EQ(Frame(), CSpyMain::kFlowPlaying);
    EXPECT_EQ(Marks(), chainedMarks);
    const std::string continued = SaveBytes();
    EXPECT_TRUE(continued == chained) << Differences(chained, continued);
    ASSERT_EQ(SaveAndExit(), CSpyMain::kFlowBackToMenu);
    EXPECT_TRUE(SaveBytes() == chainedExit) << Differences(chainedExit, SaveBytes());

    // The save at the next case's start, continued by a new program: the same game.
    m_dir.write("ann.save", chained);
    Restart();
    Play();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kContinue);
    EXPECT_EQ(Marks(), chainedMarks);
    ASSERT_EQ(SaveAndExit(), CSpyMain::kFlowBackToMenu);
    EXPECT_TRUE(SaveBytes() == chainedExit) << Differences(chainedExit, SaveBytes());
}

TEST_F(GameSaveTest, AFileOfSpyMainAloneStillContinuesTheNextCase)
{
    WriteSave("Demo", true, 1);
    Boot();
    Play();
    EXPECT_EQ(m_spy->GetInvestigation().GetName(), "Demo2");
    EXPECT_EQ(m_spy->GetInvestigation().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetHintsCount(), CInvestigation::kStartHints);
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetScore(), 0);
}

// Bytes of the investigation's record: the state, the return state, the map location, then the
// current room's name at the offset this finds.
size_t CurrentRoomAt(const std::vector<uint8_t>& payload)
{
    size_t at = 8;
    while (at < payload.size() && payload[at] != 0)
        ++at;
    return at + 1;
}

void PutI32(std::vector<uint8_t>& payload, size_t at, int32_t value)
{
    std::memcpy(payload.data() + at, &value, 4); // the test runs on little-endian machines
}

TEST_F(GameSaveTest, DamagedOrUnplayableFilesAreLoggedAndKeptAsideOrLeftUntouched)
{
    const std::string good = SaveACourse();
    const SaveFile goodFile = ParseSave(good);
    const std::string kInvestigation = "Investigation : Demo";

    // kNoHistory: continued in place, Back's history without its room that no longer exists.
    enum Outcome { kSame, kNoHistory, kFresh, kNewGame };
    struct Case {
        const char* what;
        std::function<std::string()> file;
        Outcome outcome;
        const char* logged;
        // A record was refused or damaged: progress would go with the next save, so the file
        // is kept aside and the player told, even where play goes on.
        bool lost = false;
    };
    const auto withRecord
        = [&](const std::string& name, const std::function<void(std::vector<uint8_t>&)>& change) {
              SaveFile file = goodFile;
              change(file.Find(name)->payload);
              return BuildSave(file);
          };
    const Case cases[] = {
        { "the good file", [&] { return good; }, kSame, nullptr },
        { "truncated", [&] { return good.substr(0, good.size() / 2); }, kNewGame, "load failed" },
        { "a flipped byte",
            [&] {
                std::string bad = good;
                bad[bad.size() / 3] ^= 0x10;
                return bad;
            },
            kNewGame, "load failed" },
        { "another kind",
            [&] {
                SaveFile file = goodFile;
                file.kind = 2;
                return BuildSave(file);
            },
            kNewGame, "load failed" },
        { "a back-history count of 0xFFFFFFFF",
            [&] {
                return withRecord(kInvestigation, [](std::vector<uint8_t>& payload) {
                    const size_t room = CurrentRoomAt(payload);
                    size_t at = room;
                    while (payload[at] != 0)
                        ++at;
                    PutI32(payload, at + 1 + 4 + 1, -1);
                });
            },
            kFresh, "record \"Investigation : Demo\" is damaged", true },
        { "a short \"<TipEvents>\"",
            [&] {
                return withRecord("<TipEvents>",
                    [](std::vector<uint8_t>& payload) { payload.resize(payload.size() - 2); });
            },
            kSame, "CTipEvents::LoadSelf(). Record '<TipEvents>' refused", true },
        { "an event count of 0xFFFFFFFF",
            [&] {
                return withRecord("CSpyEventsManager : Demo",
                    [](std::vector<uint8_t>& payload) { PutI32(payload, 0, -1); });
            },
            kSame, "record \"CSpyEventsManager : Demo\" is damaged", true },
        { "state 99",
            [&] {
                return withRecord(
                    kInvestigation, [](std::vector<uint8_t>& payload) { PutI32(payload, 0, 99); });
            },
            kFresh, "a state play cannot go on from", true },
        { "paused over a dialog state",
            [&] {
                return withRecord(
                    kInvestigation, [](std::vector<uint8_t>& payload) { PutI32(payload, 4, 18); });
            },
            kFresh, "a paused game over no play state", true },
        { "a current room naming no room",
            [&] {
                return withRecord(kInvestigation, [](std::vector<uint8_t>& payload) {
                    const size_t room = CurrentRoomAt(payload);
                    payload[room] = 'X';
                });
            },
            kFresh, "a current room that does not exist", true },
        { "a history name naming no room",
            [&] {
                return withRecord(kInvestigation, [](std::vector<uint8_t>& payload) {
                    size_t at = CurrentRoomAt(payload);
                    while (payload[at] != 0)
                        ++at;
                    payload[at + 1 + 4 + 1 + 4] = 'X';
                });
            },
            kNoHistory, "Cannot find room 'XemoStudy' of the back history" },
        // A room whose data can no longer be read is not made: its record has no taker, and
        // the next save would go without it.
        { "the record of a room the case no longer has",
            [&] {
                SaveFile file = goodFile;
                file.Find("CSpyEventsManager : DemoEvidence")->name = "CSpyEventsManager : DemoGone";
                return BuildSave(file);
            },
            kSame, "Record \"CSpyEventsManager : DemoGone\" of the save is not applied", true },
        { "a return state of 24 plays on in the room",
            [&] {
                return withRecord(
                    kInvestigation, [](std::vector<uint8_t>& payload) { PutI32(payload, 4, 24); });
            },
            kSame, nullptr },
        { "list index -5 with the next case pending",
            [&] {
                return withRecord("<SpyMain>", [](std::vector<uint8_t>& payload) {
                    payload[payload.size() - 5] = 1;
                    PutI32(payload, payload.size() - 4, -5);
                });
            },
            kNewGame, "CSpyMain::LoadSelf(). Damaged record" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.file();
        m_dir.write("ann.save", bytes);
        std::filesystem::remove(m_dir.file("ann.save.bad"));
        Restart();
        const int notices = m_host.damagedSaveNotices;
        const size_t before = c.logged ? m_log->count(c.logged) : 0;
        Play();
        if (c.logged) {
            EXPECT_EQ(m_log->count(c.logged), before + 1);
        }
        CInvestigation& investigation = m_spy->GetInvestigation();
        EXPECT_EQ(m_spy->GetStartMode(),
            c.outcome == kNewGame ? CSpyMain::kNewGame : CSpyMain::kContinue);
        EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
        ASSERT_NE(investigation.GetCurrentRoom(), nullptr);
        EXPECT_EQ(investigation.GetCurrentRoom()->GetName(),
            c.outcome == kSame || c.outcome == kNoHistory ? "DemoPortrait" : "DemoStudy");
        EXPECT_EQ(investigation.GetBackHistory().empty(), c.outcome != kSame);
        EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetScore(), c.outcome == kNewGame ? 0 : 321);
        // A file that cannot be continued whole is kept aside, where the next save does not
        // replace it, and the player hears of it; one that plays on whole stays as it was.
        if (c.outcome == kNewGame || c.lost) {
            EXPECT_FALSE(std::filesystem::exists(m_dir.file("ann.save")));
            EXPECT_TRUE(vexo_test::readFile(m_dir.file("ann.save.bad")) == bytes);
            EXPECT_EQ(m_host.damagedSaveNotices, notices + 1);
        } else {
            EXPECT_TRUE(SaveBytes() == bytes);
            EXPECT_EQ(m_host.damagedSaveNotices, notices);
        }
    }
}

TEST_F(GameSaveTest, ASaveThatCannotBeWrittenKeepsTheOldFileAndThePlayerInTheGame)
{
    // As the superuser the folder is locked by a mount of the process's own.
    if (vexo_test::RunInAFreshProcess())
        return;
    const std::string old = SaveACourse();
    Play();
    m_spy->GetDialogs().GetPanel().SetScore(5555);

    vexo_test::Unwritable folder(m_dir.path());
    ASSERT_TRUE(folder.ok()) << vexo_test::kCannotLock;
    EXPECT_FALSE(m_spy->Save());
    EXPECT_EQ(SaveAndExit(), CSpyMain::kFlowMenu);
    EXPECT_TRUE(m_spy->GetDialogs().GetInGameMenu().IsVisible());
    EXPECT_FALSE(m_spy->GetDialogs().GetConfirmSaveExit().IsVisible());
    EXPECT_EQ(m_spy->GetDialogs().GetMessage().key, CSpyMain::kSaveFailedText);
    EXPECT_EQ(m_spy->GetInvestigation().GetState(), CInvestigation::kPaused);
    EXPECT_TRUE(SaveBytes() == old);
    EXPECT_GE(m_log->count("save failed"), 1u);
    // The game goes on from the menu.
    EXPECT_EQ(Click("InGameMenu", "resume"), CSpyMain::kFlowPlaying);
}

TEST_F(GameSaveTest, ASaveKilledAtAnyMomentLeavesAWholeFile)
{
    Boot();
    PlayACourse();
    Click("SeekplayInterface", "Menu");
    RunUntil(CSpyMain::kFlowMenu, 5);
    ASSERT_TRUE(m_spy->Save());
    const std::string complete = SaveBytes();
    ASSERT_FALSE(complete.empty());

    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                m_spy->Save();
        }
        // Moments spread over several saves, some early in the first one.
        std::this_thread::sleep_for(std::chrono::microseconds(300 + round * 1700));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));

        const std::string after = SaveBytes();
        EXPECT_TRUE(after == complete) << Differences(complete, after);
        SaveLoadSystem saves;
        EXPECT_TRUE(saves.Load(m_host.saveFile, CSpyMain::kSaveKind));
        saves.Finish();
    }
}

} // namespace
