// The play controller over the demo folder: the flows from the shell's calls through loading and
// playing the demo case, the in-game menu, save-and-exit and continuing; its record.
#include "gamesave_fixture.h"
#include "spymain_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace spymain_test;

TEST_F(SpyMainTest, PlayStartsTheDemoCaseAndSaveAndExitComesBackToTheMenu)
{
    Boot();
    m_spy->ContinuePlay();
    m_flows.push_back(m_spy->GetFlowState());
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kNewGame);
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    EXPECT_EQ(m_flows, (std::vector<int> { 0, 1, 3, 5, 6, 8, 2, 9, 10, 12 }));
    EXPECT_EQ(m_host.shownNumbers, std::vector<int> { 1 });
    EXPECT_GE(m_host.hides, 1);

    CInvestigation& investigation = m_spy->GetInvestigation();
    EXPECT_EQ(investigation.GetName(), "Demo");
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    ASSERT_NE(investigation.GetCurrentRoom(), nullptr);
    EXPECT_EQ(investigation.GetCurrentRoom()->GetName(), "DemoStudy");
    ASSERT_NE(m_spy->GetPersonagesManager().GetCurrentPersonage(), nullptr);
    EXPECT_EQ(m_spy->GetPersonagesManager().GetCurrentPersonage()->GetName(), "Veska");
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetHintsCount(), CInvestigation::kStartHints);
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetScore(), 0);

    // The panel's Menu pauses the case: the in-game menu.
    Click("SeekplayInterface", "Menu");
    EXPECT_EQ(RunUntil(CSpyMain::kFlowMenu, 5), CSpyMain::kFlowMenu);
    Frame();
    EXPECT_TRUE(m_spy->GetDialogs().GetInGameMenu().IsVisible());

    // "help" until the left button is let go: a press alone keeps the help screen.
    EXPECT_EQ(Click("InGameMenu", "help"), CSpyMain::kFlowHelp);
    m_input.buttons = 1;
    EXPECT_EQ(Frame(), CSpyMain::kFlowHelp);
    m_input.buttons = 0;
    EXPECT_EQ(Frame(), CSpyMain::kFlowMenu);
    EXPECT_TRUE(m_spy->GetDialogs().GetInGameMenu().IsVisible());

    // "options" over the menu, which stays; cancel or apply come back to the menu.
    for (const int32_t close : { 3, 4 }) {
        EXPECT_EQ(Click("InGameMenu", "options"), CSpyMain::kFlowOptions);
        Frame();
        EXPECT_TRUE(m_options.visible);
        EXPECT_TRUE(m_spy->GetDialogs().GetInGameMenu().IsVisible());
        m_options.code = close;
        EXPECT_EQ(Frame(), CSpyMain::kFlowMenu);
        EXPECT_FALSE(m_options.visible);
        EXPECT_TRUE(m_spy->GetDialogs().GetInGameMenu().IsVisible());
    }
    EXPECT_EQ(m_options.shows, 2);

    // "resume" plays on; Menu again, then "exit" and "no" come back to the menu.
    EXPECT_EQ(Click("InGameMenu", "resume"), CSpyMain::kFlowPlaying);
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    Click("SeekplayInterface", "Menu");
    RunUntil(CSpyMain::kFlowMenu, 5);
    Frame();
    EXPECT_EQ(Click("InGameMenu", "exit"), CSpyMain::kFlowConfirmExit);
    Frame();
    EXPECT_TRUE(m_spy->GetDialogs().GetConfirmSaveExit().IsVisible());
    EXPECT_EQ(Click("ConfirmSaveExit", "btn_no"), CSpyMain::kFlowMenu);
    EXPECT_FALSE(std::filesystem::exists(m_host.saveFile));

    // "exit", "yes": saved, back to the menu.
    Frame();
    Click("InGameMenu", "exit");
    Frame();
    EXPECT_EQ(Click("ConfirmSaveExit", "btn_yes"), CSpyMain::kFlowBackToMenu);
    EXPECT_FALSE(m_spy->GetDialogs().GetPanel().IsVisible());
    CSpyMain saved;
    ASSERT_TRUE(SavedRecord(saved));
    EXPECT_EQ(saved.GetInvestigationName(), "Demo");
    EXPECT_EQ(saved.GetListIndex(), 0);
    EXPECT_FALSE(saved.IsNextCasePending());

    // Play again: continued from the save without loading the case again.
    const int loads = m_host.loads;
    m_spy->ContinuePlay();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kContinue);
    EXPECT_EQ(Frame(), CSpyMain::kFlowStartCase);
    EXPECT_EQ(Frame(), CSpyMain::kFlowPlaying);
    EXPECT_EQ(m_host.loads, loads);
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(m_spy->GetSaveSystem().GetState(), SaveLoadSystem::kIdle);
}

TEST_F(SpyMainTest, SavedGamesThatCannotBeContinuedStartANewGame)
{
    struct Case {
        const char* what;
        std::string name;
        bool pending;
        int32_t index;
        bool disableSaves;
        const char* logged;
    };
    const Case cases[] = {
        { "a name the list no longer holds", "Gone", false, 3, false,
            "CSpyMain::ContinuePlay(). Investigation 'Gone' not found!" },
        { "the chain ended", CSpyMain::kEndGame, false, 0, false, nullptr },
        { "saves disabled", "Demo", false, 0, true, nullptr },
        // The pending index past the list's end leaves the saved name to decide.
        { "a pending index past the list", "Gone", true, 7, false,
            "CSpyMain::ContinuePlay(). Investigation 'Gone' not found!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_flows.clear();
        WriteSave(c.name, c.pending, c.index);
        m_gameIni->m_disableSaves = c.disableSaves;
        Boot();
        const size_t before = c.logged ? m_log->count(c.logged) : 0;
        m_spy->ContinuePlay();
        EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowCaseChosen);
        EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kNewGame);
        EXPECT_EQ(m_spy->GetInvestigationName(), "Demo");
        EXPECT_EQ(m_spy->GetListIndex(), 0);
        EXPECT_EQ(m_spy->GetSaveSystem().GetState(), SaveLoadSystem::kIdle);
        if (c.logged) {
            EXPECT_EQ(m_log->count(c.logged), before + 1);
        }
        m_spy.reset();
        m_gui.reset();
    }
}

// A save that cannot be read would be replaced by the next save: it is renamed "<save>.bad"
// (".bad.2" beside an older one, which stays), logged once, and the player told before the new
// game starts. The next Play finds no save and starts anew without a word.
TEST_F(SpyMainTest, ADamagedSaveIsKeptAsideAndThePlayerToldBeforeANewGame)
{
    WriteSave("Demo", false, 0);
    const std::string whole = vexo_test::readFile(m_dir.file("ann.save"));
    std::string changed = whole;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
    aByteWriter cutRecord;
    cutRecord.writeString("Demo");
    cutRecord.writeI32(0);
    auto save = [](const std::string& record, const std::vector<uint8_t>& payload, int32_t kind) {
        const std::vector<uint8_t> file = vexo_test::OneRecordSave(record, payload, kind);
        return std::string(file.begin(), file.end());
    };
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        { "empty", "" },
        { "cut short", whole.substr(0, whole.size() - 5) },
        { "a byte changed", changed },
        { "of another kind", save("<SpyMain>", {}, 2) },
        { "without the controller's record", save("<Other>", {}, CSpyMain::kSaveKind) },
        { "with the record cut short",
            save("<SpyMain>", { cutRecord.data(), cutRecord.data() + cutRecord.size() },
                CSpyMain::kSaveKind) },
    };
    const std::string bad = m_dir.file("ann.save.bad.2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(bad);
        m_dir.write("ann.save", c.content);
        m_dir.write("ann.save.bad", "an older damaged save");
        const std::string line = "CSpyMain::ContinuePlay(). Save file \"" + m_dir.file("ann.save")
            + "\" cannot be read: kept as \"" + bad + "\", a new game starts";
        const size_t before = m_log->count(line);
        const int notices = m_host.damagedSaveNotices;
        Boot();
        m_spy->ContinuePlay();
        EXPECT_EQ(m_host.damagedSaveNotices, notices + 1);
        EXPECT_EQ(m_log->count(line), before + 1);
        EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowCaseChosen);
        EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kNewGame);
        EXPECT_EQ(m_spy->GetInvestigationName(), "Demo");
        EXPECT_EQ(m_spy->GetSaveSystem().GetState(), SaveLoadSystem::kIdle);
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("ann.save")));
        EXPECT_EQ(vexo_test::readFile(bad), c.content);
        EXPECT_EQ(vexo_test::readFile(m_dir.file("ann.save.bad")), "an older damaged save");

        m_spy.reset();
        m_gui.reset();
        Boot();
        m_spy->ContinuePlay();
        EXPECT_EQ(m_host.damagedSaveNotices, notices + 1);
        EXPECT_EQ(m_log->count(line), before + 1);
        EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kNewGame);
        m_spy.reset();
        m_gui.reset();
    }

    // A whole save of a case the list no longer holds is not damaged: it stays for the next save.
    WriteSave("Gone", false, 0);
    const std::string kept = vexo_test::readFile(m_dir.file("ann.save"));
    const int notices = m_host.damagedSaveNotices;
    Boot();
    m_spy->ContinuePlay();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kNewGame);
    EXPECT_EQ(m_host.damagedSaveNotices, notices);
    EXPECT_EQ(vexo_test::readFile(m_dir.file("ann.save")), kept);
}

TEST_F(SpyMainTest, APendingNextCaseContinuesAtTheSavedIndex)
{
    WriteSave("Gone", true, 0);
    Boot();
    m_spy->ContinuePlay();
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kContinue);
    EXPECT_EQ(m_spy->GetInvestigationName(), "Demo");
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    // Entered afresh, with the hints of a new case.
    EXPECT_EQ(m_spy->GetInvestigation().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(m_spy->GetDialogs().GetPanel().GetHintsCount(), CInvestigation::kStartHints);
    EXPECT_FALSE(m_spy->IsNextCasePending());
}

TEST_F(SpyMainTest, TheLastCaseEndsTheChainAndSavesEndGame)
{
    for (const bool disableSaves : { false, true }) {
        SCOPED_TRACE(disableSaves ? "saves disabled" : "saves on");
        std::filesystem::remove(m_host.saveFile);
        m_gameIni->m_disableSaves = disableSaves;
        Boot();
        m_spy->ContinuePlay();
        ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
        // The demo chains two cases: the first leads on to the second, which ends the chain.
        ASSERT_TRUE(m_spy->NextInvestigation());
        ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
        EXPECT_EQ(m_spy->GetInvestigationName(), "Demo2");
        // Finishing a case writes its between-cases file even with saves disabled: only what the
        // end of the chain writes is looked at.
        std::filesystem::remove(m_host.saveFile);
        EXPECT_FALSE(m_spy->NextInvestigation());
        EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowGameOver);
        EXPECT_EQ(m_spy->GetInvestigationName(), CSpyMain::kEndGame);
        CSpyMain saved;
        EXPECT_EQ(SavedRecord(saved), !disableSaves);
        if (!disableSaves) {
            EXPECT_EQ(saved.GetInvestigationName(), CSpyMain::kEndGame);
        }
        // Play from the credits starts the chain again.
        m_spy->ContinuePlay();
        EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowCaseChosen);
        EXPECT_EQ(m_spy->GetInvestigationName(), "Demo");
        m_spy.reset();
        m_gui.reset();
    }
}

// A tip's counters as "enabled/times left/levels left".
std::string Counters(CTipManager& tips, const std::string& name)
{
    const CTipBalloons::Tip* tip = tips.FindTip(name);
    if (!tip)
        return "none";
    return std::string(tip->enabled ? "on" : "off") + "/" + std::to_string(tip->timesLeft) + "/"
        + std::to_string(tip->levelsLeft);
}

TEST_F(SpyMainTest, FinishingACaseMovesTheTipsOnALevelBeforeTheBetweenCasesSave)
{
    Boot();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    CTipManager& tips = m_spy->GetDialogs().GetTipManager();
    // Asked with tips off: each request still uses up its time. One more is asked with tips on
    // and stays on screen.
    EXPECT_FALSE(tips.ShowTip("notepad"));
    EXPECT_FALSE(tips.ShowTip("uv_lighter"));
    m_tipsSetting = true;
    ASSERT_TRUE(tips.ShowTip("inv_cards"));
    m_tipsSetting = false;
    const std::map<std::string, std::string> asked = { { "notepad", "on/0/2" },
        { "uv_lighter", "on/0/-1" }, { "inv_cards", "on/0/1" }, { "use_hints", "on/1/1" } };
    for (const auto& [name, counters] : asked)
        ASSERT_EQ(Counters(tips, name), counters) << name;

    ASSERT_TRUE(m_spy->NextInvestigation());
    EXPECT_FALSE(tips.IsTipShown());
    // A tip asked in the case has its times back and one level less (an unlimited one counts on
    // below -1 and never reaches 0); one never asked keeps both.
    const std::map<std::string, std::string> next = { { "notepad", "on/1/1" },
        { "uv_lighter", "on/1/-2" }, { "inv_cards", "on/1/0" }, { "use_hints", "on/1/1" } };
    for (const auto& [name, counters] : next)
        EXPECT_EQ(Counters(tips, name), counters) << name;

    // The between-cases file already counts the new level: per tip in name order, u8 enabled,
    // i32 times left, i32 levels left.
    gamesave_test::SaveFile file = gamesave_test::ParseSave(vexo_test::readFile(m_host.saveFile));
    const gamesave_test::Record* record = file.Find(CTipManager::kRecordName);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->payload.size(), 4 + 9 * tips.GetTips().size());
    size_t at = 4;
    for (const auto& [name, tip] : tips.GetTips()) {
        SCOPED_TRACE(name);
        int32_t times = 0;
        int32_t levels = 0;
        std::memcpy(&times, record->payload.data() + at + 1, 4);
        std::memcpy(&levels, record->payload.data() + at + 5, 4);
        EXPECT_EQ(record->payload[at], tip.enabled ? 1 : 0);
        EXPECT_EQ(times, tip.timesLeft);
        EXPECT_EQ(levels, tip.levelsLeft);
        at += 9;
    }

    // The next case starts with the counters as they were carried.
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    for (const auto& [name, counters] : next)
        EXPECT_EQ(Counters(tips, name), counters) << name;
}

TEST_F(SpyMainTest, AnUnloadedCaseTakesItsMessageWithIt)
{
    Boot();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    CInvestigation& investigation = m_spy->GetInvestigation();
    investigation.ShowMessage("msg_letter_found");
    Frame();
    CDialogMessage& message = m_spy->GetDialogs().GetMessageDialog();
    ASSERT_TRUE(message.IsVisible());
    ASSERT_EQ(message.GetKey(), "msg_letter_found");

    investigation.Unload();
    EXPECT_FALSE(message.IsVisible());
    EXPECT_EQ(message.GetKey(), "");
    EXPECT_FALSE(message.IsAutoCloseArmed());
    EXPECT_EQ(message.GetAutoCloseTime(), 0.f);
    EXPECT_EQ(message.GetFade(), 0.f);
    EXPECT_EQ(message.GetFadeMode(), CDialogMessage::kStill);
}

TEST_F(SpyMainTest, ACaseThatCannotBePlayedGoesBackToTheMenuUnsaved)
{
    // Layouts without the game panel: the case does not link.
    Boot("gui:Showcase.agui");
    m_spy->ContinuePlay();
    EXPECT_EQ(RunUntil(CSpyMain::kFlowBackToMenu), CSpyMain::kFlowBackToMenu);
    EXPECT_EQ(std::count(m_flows.begin(), m_flows.end(), CSpyMain::kFlowPlaying), 0);
    EXPECT_GE(m_log->count("cannot be played"), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_host.saveFile));
    EXPECT_GE(m_host.hides, 1);
}

TEST_F(SpyMainTest, WithoutAListOfCasesPlayStaysAtTheMenu)
{
    vexo_test::TempDir empty;
    m_files->setAssign("gamedata", empty.path());
    Boot();
    EXPECT_GE(m_log->count("No case listed"), 1u);
    m_spy->ContinuePlay();
    EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowBackToMenu);
    EXPECT_EQ(Frame(), CSpyMain::kFlowBackToMenu);
}

TEST_F(SpyMainTest, AFinishedCaseWithANextOneSavesTheChainAloneEvenWithSavesDisabled)
{
    vexo_test::TempDir chain;
    chain.write("_Investigations/_investigations.list", "First\nSecond\n");
    m_files->setAssign("gamedata", chain.path());
    m_gameIni->m_disableSaves = true;
    Boot();
    m_spy->ContinuePlay();
    ASSERT_EQ(m_spy->GetInvestigationName(), "First");

    EXPECT_TRUE(m_spy->NextInvestigation());
    EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowCaseChosen);
    EXPECT_EQ(m_spy->GetStartMode(), CSpyMain::kNextCase);
    EXPECT_EQ(m_spy->GetInvestigationName(), "Second");
    CSpyMain saved;
    ASSERT_TRUE(SavedRecord(saved));
    // Written before the name moved on: the index decides when the game is continued.
    EXPECT_EQ(saved.GetInvestigationName(), "First");
    EXPECT_TRUE(saved.IsNextCasePending());
    EXPECT_EQ(saved.GetListIndex(), 1);

    // The second case was the last.
    EXPECT_FALSE(m_spy->NextInvestigation());
    EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowGameOver);
}

TEST_F(SpyMainTest, UnloadRemovesEveryRoomTheGlobalOnesToo)
{
    Boot();
    // A room that is not the case's, kept across cases as the map and the cards board are.
    auto kept = std::make_shared<CRoomBase>();
    kept->Init(&m_spy->GetRoomsManager(), nullptr, nullptr);
    kept->Create("Kept", "", m_dir.path(), m_dir.path(), m_dir.path(), aOptionsFile());
    ASSERT_TRUE(m_spy->GetRoomsManager().AddRoom(kept));
    const std::weak_ptr<CRoomBase> keptAlive = kept;
    kept.reset();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    EXPECT_TRUE(m_spy->GetRoomsManager().HasRoom("DemoStudy"));

    m_spy->Unload();
    EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowWired);
    EXPECT_TRUE(m_spy->GetRoomsManager().GetRooms().empty());
    EXPECT_TRUE(keptAlive.expired());
    // Wired again: the global data is read afresh.
    m_spy->LoadGlobalData();
    EXPECT_EQ(m_spy->GetFlowState(), CSpyMain::kFlowGlobalData);
}

TEST_F(SpyMainTest, TheDeveloperChannelReachesTheCaseOnlyWithCheatKeys)
{
    Boot();
    m_spy->ContinuePlay();
    ASSERT_EQ(RunUntil(CSpyMain::kFlowPlaying), CSpyMain::kFlowPlaying);
    CInvestigation& investigation = m_spy->GetInvestigation();

    // What a developer's tool sends: the text cleared, its characters one by one, then the run;
    // a frame after it.
    const auto send = [&](const std::string& text, uint32_t message = 1024) {
        EXPECT_EQ(m_spy->OnWindowMessage(message, 0, 0), 0);
        for (const char c : text)
            EXPECT_EQ(m_spy->OnWindowMessage(message, 1, static_cast<uint8_t>(c)), 0);
        EXPECT_EQ(m_spy->OnWindowMessage(message, 2, 0), 0);
        Frame();
    };
    const auto current = [&] {
        return investigation.GetCurrentRoom() ? investigation.GetCurrentRoom()->GetName() : "";
    };

    m_gameIni->m_enableCheatKeys = false;
    HandSettings();
    send("DemoPortrait");
    EXPECT_EQ(current(), "DemoStudy");
    EXPECT_TRUE(investigation.GetCommandText().empty());

    // The settings handed again reach the running case.
    m_gameIni->m_enableCheatKeys = true;
    HandSettings();
    send("DemoPortrait", 1025); // another application's number
    EXPECT_EQ(current(), "DemoStudy");

    send("DemoPortrait.ini");
    EXPECT_EQ(current(), "DemoPortrait");
    EXPECT_EQ(investigation.GetBackHistory(), std::vector<std::string> { "DemoStudy" });
    EXPECT_EQ(investigation.GetState(), CInvestigation::kPlayRoom);

    // A text past 255 characters stops growing there and names no room.
    send(std::string(300, 'x'));
    EXPECT_EQ(investigation.GetCommandText(), std::string(255, 'x'));
    EXPECT_EQ(current(), "DemoPortrait");
}

TEST(SpyMainRecord, RoundTripsAndRefusesADamagedPayloadWhole)
{
    CSpyMain source;
    aByteWriter out;
    out.writeString("Demo");
    out.writeI32(1234);
    out.writeI32(-3);
    out.writeU8(1);
    out.writeI32(2);
    const std::vector<uint8_t> bytes(out.data(), out.data() + out.size());
    ASSERT_TRUE(vexo_test::LoadPayload(source, bytes));
    // The name's length plus 14 bytes, written back as read.
    EXPECT_EQ(vexo_test::SavePayload(source), bytes);
    EXPECT_EQ(bytes.size(), 4u + 14u);

    struct Damage {
        const char* what;
        std::vector<uint8_t> payload;
    };
    std::vector<uint8_t> badFlag = bytes;
    badFlag[5 + 8] = 7;
    const Damage damages[] = {
        { "cut in the numbers", { bytes.begin(), bytes.end() - 3 } },
        { "a name without its end", { bytes.begin(), bytes.begin() + 3 } },
        { "a flag that is no bool", badFlag },
        { "empty", {} },
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        CSpyMain target;
        vexo_test::LoadPayload(source, bytes);
        vexo_test::LoadPayload(target, bytes);
        vexo_test::LoadPayload(target, d.payload);
        EXPECT_EQ(target.GetInvestigationName(), "Demo");
        EXPECT_EQ(target.GetCarriedScore(), 1234);
        EXPECT_EQ(target.GetCarriedHints(), -3);
        EXPECT_TRUE(target.IsNextCasePending());
        EXPECT_EQ(target.GetListIndex(), 2);
    }
}

} // namespace
