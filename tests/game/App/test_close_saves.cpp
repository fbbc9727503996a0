// However the program ends while a case is played (its window closed by the window manager, the
// desktop's quit, SIGTERM or SIGINT, its display gone), the game is saved as save-and-exit saves
// it, and the next start continues where the player was; where save-and-exit could not be chosen
// (outside a case, loading, a dialog, a fade, an item held, saves disabled) the last save stays.
//
// CloseSaves plays the demo's first case through the whole program in this process and asks the
// shell's shutdown step at each place. CloseSavesProgram runs the program in fresh processes of
// its own, as a user starts it, through its own main loop: the child plays into the case itself,
// frame by frame, and the end comes from outside (a signal, the display stopped) or from the
// desktop's events the window would get; a second process then shows where the player goes on.
#include "App/GameShell.h"
#include "frontend_fixture.h"
#include "game/Seekplay/gamesave_fixture.h"
#include "game/Seekplay/item_point.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_inputserver.h"
#include "play_script_fixture.h"
#include "program_process.h"
#include "support/scoped_env.h"
#include "support/test_support.h"
#include "support/unwritable.h"
#include "vexo/gfx/frame_harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The things still to find in the room's task, summed over its groups; -1 without a personage.
int TasksLeft(const CSpyMain& play, const std::string& room)
{
    const CPersonage* personage
        = const_cast<CSpyMain&>(play).GetPersonagesManager().GetCurrentPersonage();
    const CPersonage::CRoomInfo* info = personage ? personage->GetRoomInfo(room) : nullptr;
    if (!info)
        return -1;
    int left = 0;
    for (const CFindItemsGroup& group : info->roomTaskGroups)
        left += group.GetRemaining();
    return left;
}

// An item of the room's task the player has still to pick up, shown where a click takes it; null
// when there is none.
CSpyItem* ThingToFind(CSpyMain& play, CRoomBase& room)
{
    const CPersonage* personage = play.GetPersonagesManager().GetCurrentPersonage();
    const CPersonage::CRoomInfo* info = personage ? personage->GetRoomInfo(room.GetName()) : nullptr;
    if (!info)
        return nullptr;
    for (const CFindItemsGroup& group : info->roomTaskGroups)
        for (const CFindItem& entry : group.GetItems()) {
            if (entry.IsFound() || entry.GetType() != CFindItem::kPick
                || !room.GetItemManager().HasItem(entry.GetName()))
                continue;
            CSpyItem* item = room.GetItem(entry.GetName());
            int x = 0;
            int y = 0;
            if (item->IsVisible() && vexo_test::PointOnItem(*item, x, y))
                return item;
        }
    return nullptr;
}

// ---- In this process

class CloseSaves : public play_script_test::PlayScript {
protected:
    CloseSaves()
        : PlayScript(VEXO_DEMO_DIR)
    {
    }

    // The program ends now where the game is to be saved: true, and the file is written anew
    // (it is removed first, so that a save that was not written shows).
    void ExpectSavedOnClose()
    {
        fs::remove(SaveFile());
        EXPECT_TRUE(m_shell->SaveOnClose());
        EXPECT_TRUE(fs::exists(SaveFile()));
        CSpyMain record;
        EXPECT_TRUE(LoadSavedController(record));
        EXPECT_EQ(record.GetInvestigationName(), "Lodge");
    }

    // The program ends now where nothing may be written: false, and the file is as it was.
    void ExpectNothingWrittenOnClose()
    {
        const bool existed = fs::exists(SaveFile());
        const std::string before = existed ? vexo_test::readFile(SaveFile()) : std::string();
        EXPECT_FALSE(m_shell->SaveOnClose());
        ASSERT_EQ(fs::exists(SaveFile()), existed);
        if (existed) {
            EXPECT_TRUE(vexo_test::readFile(SaveFile()) == before);
        }
    }

    void FindAThing()
    {
        CSpyItem* thing = ThingToFind(Play(), *Room());
        ASSERT_NE(thing, nullptr);
        const int left = TasksLeft(Play(), RoomName());
        ClickItem(thing);
        for (int i = 0; i < 100 && TasksLeft(Play(), RoomName()) == left; ++i)
            Frame();
        ASSERT_EQ(TasksLeft(Play(), RoomName()), left - 1);
        RunOutFlights();
    }
};

TEST_F(CloseSaves, OutsideACaseAndWhereTheMenuCannotBeChosenTheLastSaveStays)
{
    ASSERT_TRUE(RunUntil(CGameShell::kMainMenu));
    ExpectNothingWrittenOnClose();
    // The credits after the last case: the chain's end is saved already.
    Play().SetFlowState(CSpyMain::kFlowGameOver);
    ExpectNothingWrittenOnClose();
    Play().SetFlowState(CSpyMain::kFlowBackToMenu);

    a_srand(play_script_test::kSeed);
    Click("Play");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowLoading));
    ExpectNothingWrittenOnClose();
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    ASSERT_EQ(Case().GetState(), CInvestigation::kIntro);
    ExpectNothingWrittenOnClose();
    ASSERT_TRUE(RunUntilState(CInvestigation::kPersonageHelp));
    ExpectNothingWrittenOnClose();
    EXPECT_TRUE(m_log->contains("The program ends while case 'Lodge' cannot be left (state 25)"));
    ASSERT_TRUE(CloseOpeningPanels());

    // A save to keep, then back to play.
    ExpectSavedOnClose();
    Click("resume", "InGameMenu");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    ASSERT_EQ(Case().GetState(), CInvestigation::kPlayRoom);

    // The cabinet's close-up fading in.
    ClickItem(Item("LodgeHall", "Cabinet"));
    ASSERT_EQ(Case().GetState(), CInvestigation::kCloseUpFadeIn);
    ExpectNothingWrittenOnClose();
    ASSERT_TRUE(RunUntilState(CInvestigation::kPlayRoom));
    ASSERT_EQ(RoomName(), "LodgeCabinet");

    // The key's dialog waits for the player.
    ClickItem(Item("LodgeCabinet", "Key"));
    ASSERT_TRUE(RunUntilState(CInvestigation::kPickItem));
    ExpectNothingWrittenOnClose();
    Click("Continue", "PickItem");
    ASSERT_EQ(Case().GetState(), CInvestigation::kPlayRoom);

    // The key taken from the strip is held: the panel takes no click, its Menu neither.
    ClickInStrip(Strip().FindItem("Key"));
    ASSERT_NE(Room()->GetItemOnCursor(), nullptr);
    ExpectNothingWrittenOnClose();
    ClickAt(Strip().GetArea().x + 20, Strip().GetArea().y + Strip().GetArea().height / 2);
    ASSERT_EQ(Room()->GetItemOnCursor(), nullptr);
    ASSERT_TRUE(Strip().HasItem("Key"));

    // Saves switched off in Game.ini: neither save-and-exit nor the end writes one.
    SGameSettings settings = *Play().GetSettings();
    settings.disableSaves = true;
    Play().SetSettings(settings);
    ExpectNothingWrittenOnClose();
    EXPECT_EQ(Play().GetFlowState(), CSpyMain::kFlowPlaying);
    settings.disableSaves = false;
    Play().SetSettings(settings);

    // Left through save-and-exit: the main menu holds nothing more to save.
    SaveAndExit();
    ExpectNothingWrittenOnClose();
}

TEST_F(CloseSaves, InPlayAndUnderTheInGameMenuTheGameIsSavedAsSaveAndExitSavesIt)
{
    ASSERT_TRUE(StartCase());
    FindAThing();
    const int left = TasksLeft(Play(), "LodgeHall");

    // In play the end pauses the case as the panel's Menu does.
    ExpectSavedOnClose();
    EXPECT_EQ(Play().GetFlowState(), CSpyMain::kFlowMenu);
    EXPECT_EQ(Case().GetState(), CInvestigation::kPaused);
    EXPECT_EQ(Case().GetReturnState(), CInvestigation::kPlayRoom);
    const std::string atClose = vexo_test::readFile(SaveFile());

    // The in-game menu and each screen over it.
    Frame();
    ExpectSavedOnClose();
    Click("options", "InGameMenu");
    ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowOptions);
    ExpectSavedOnClose();
    Click("btn_cancel", "OptionsMenu");
    ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowMenu);
    Click("help", "InGameMenu");
    ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowHelp);
    ExpectSavedOnClose();
    // Let go over no button of the menu below.
    ClickAt(4, 4);
    ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowMenu);
    Click("exit", "InGameMenu");
    ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowConfirmExit);
    ExpectSavedOnClose();

    // Save-and-exit itself writes the same records, the controller's, the case's and the
    // panel's alike; only the panel's clue pulse (its first field) went on under the menu.
    Click("btn_yes", "ConfirmSaveExit");
    ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowBackToMenu);
    gamesave_test::SaveFile closed = gamesave_test::ParseSave(atClose);
    gamesave_test::SaveFile exited = gamesave_test::ParseSave(vexo_test::readFile(SaveFile()));
    ASSERT_EQ(closed.Names(), exited.Names());
    for (const char* name : { "<SpyMain>", "Investigation : Lodge" }) {
        SCOPED_TRACE(name);
        ASSERT_NE(closed.Find(name), nullptr);
        EXPECT_EQ(closed.Find(name)->payload, exited.Find(name)->payload);
    }
    const std::vector<uint8_t>& panelClosed = closed.Find("<SeekplayInterface>")->payload;
    const std::vector<uint8_t>& panelExited = exited.Find("<SeekplayInterface>")->payload;
    ASSERT_EQ(panelClosed.size(), panelExited.size());
    EXPECT_TRUE(std::equal(panelClosed.begin() + 4, panelClosed.end(), panelExited.begin() + 4));

    // The file the end wrote is the one the next start goes on from.
    std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << atClose;
    ASSERT_TRUE(RestartProgram());
    Click("Play");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    EXPECT_EQ(Case().GetState(), CInvestigation::kPlayRoom);
    EXPECT_EQ(RoomName(), "LodgeHall");
    EXPECT_EQ(TasksLeft(Play(), "LodgeHall"), left);
}

TEST_F(CloseSaves, ASaveThatCannotBeWrittenAtTheEndLeavesTheOldOneWhole)
{
    // As the superuser the saves folder is locked by a mount of the process's own.
    if (vexo_test::RunInAFreshProcess())
        return;
    ASSERT_TRUE(StartCase());
    ExpectSavedOnClose();
    const std::string old = vexo_test::readFile(SaveFile());
    Click("resume", "InGameMenu");
    ASSERT_TRUE(RunUntilFlow(CSpyMain::kFlowPlaying));
    FindAThing();

    const fs::path saves = fs::path(SaveFile()).parent_path();
    vexo_test::Unwritable locked(saves.string());
    ASSERT_TRUE(locked.ok()) << vexo_test::kCannotLock;
    EXPECT_FALSE(m_shell->SaveOnClose());
    EXPECT_TRUE(vexo_test::readFile(SaveFile()) == old);
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);
    EXPECT_TRUE(m_log->contains("The game could not be saved as the program ends: the last save stays"));
}

// ---- In processes of their own

constexpr const char* kChildTest = "CloseSavesProgram.ChildPlaysTheProgram";
// Set in the child's environment: what the player does ("play": into the case, one thing found
// and a close-up entered; "look": into the case as it continues; "menu": up to the main menu),
// how the program is then ended ("wait": from outside; "close": the window's close, as the
// window manager asks for it; "quit": the desktop's quit), and the file where the child tells
// where the player is once there.
constexpr const char* kPlayVariable = "VEXO_TEST_CLOSE_PLAY";
constexpr const char* kEndVariable = "VEXO_TEST_CLOSE_END";
constexpr const char* kReportVariable = "VEXO_TEST_CLOSE_REPORT";

// The program as a player plays it, through its own main loop: after each frame the player looks
// at the screen and moves or clicks for the next ones.
class PlayingMain final : public program_process::ProgramMain {
public:
    PlayingMain(std::string play, std::string end, std::string report)
        : m_play(std::move(play))
        , m_end(std::move(end))
        , m_report(std::move(report))
    {
    }

    int Init(const std::string& name, const std::string& commandLine,
        const std::string& company) override
    {
        const int result = ProgramMain::Init(name, commandLine, company);
        if (aInputServer* input = GetInputServer())
            input->SetDevices(std::make_unique<vexo_test::LiveDevices>(m_input));
        return result;
    }

    int FrameMove() override
    {
        const int result = cMain::FrameMove();
        if (result == 0)
            Step();
        return result;
    }

private:
    using Mouse = vexo_test::ScriptedDevices::Frame;

    void Step()
    {
        if (!m_mouse.empty()) {
            static_cast<Mouse&>(m_input) = m_mouse.front();
            m_mouse.pop_front();
            return;
        }
        CGameShell* shell = GetShell();
        if (m_told || !shell)
            return;
        if (shell->GetState() == CGameShell::kMainMenu) {
            if (m_play == "menu")
                Tell("main menu");
            else
                ClickWidget("MainMenu", "Play");
            return;
        }
        CSpyMain& play = shell->GetPlayController();
        if (shell->GetState() != CGameShell::kInGame || play.GetFlowState() != CSpyMain::kFlowPlaying)
            return;
        CInvestigation& game = play.GetInvestigation();
        if (game.GetState() == CInvestigation::kPersonageHelp) {
            ClickWidget("PersonagesHelp", "Continue");
            return;
        }
        const CTipManager& tips = play.GetDialogs().GetTipManager();
        if (game.GetState() == CInvestigation::kTip && tips.IsTipShown() && tips.GetTimer() > 0.f) {
            ClickWidget("ToolTip", "close");
            return;
        }
        CRoomBase* room = game.GetCurrentRoom();
        // The room plays for a few frames in a row, nothing in flight: the player looks.
        m_quiet = game.GetState() == CInvestigation::kPlayRoom && room && room->GetFlyingItems().empty()
            ? m_quiet + 1
            : 0;
        if (m_quiet < 3)
            return;
        if (m_play == "play" && room->GetName() == "LodgeHall") {
            const int left = TasksLeft(play, "LodgeHall");
            if (m_hallLeft < 0) {
                m_hallLeft = left;
                ClickItem(ThingToFind(play, *room));
            } else if (left < m_hallLeft) {
                ClickItem(room->GetItem("Cabinet"));
            }
            return;
        }
        Tell(Where(play));
    }

    static std::string Where(CSpyMain& play)
    {
        CInvestigation& game = play.GetInvestigation();
        return "case " + game.GetName() + ", room " + game.GetCurrentRoom()->GetName()
            + ", things left in the hall " + std::to_string(TasksLeft(play, "LodgeHall"))
            + ", score " + std::to_string(play.GetDialogs().GetPanel().GetScore());
    }

    // Where the player is, told once whole; then the end the parent asked for.
    void Tell(const std::string& where)
    {
        m_told = true;
        std::ofstream(m_report + ".part") << where;
        fs::rename(m_report + ".part", m_report);
        platform::Window* window = GetGraphServer() ? GetGraphServer()->getWindow() : nullptr;
        if (m_end == "close" && window)
            platform::test_hooks::pushWindowEvent(*window, platform::WindowMessage::Close);
        else if (m_end == "quit")
            platform::test_hooks::pushQuit();
    }

    // A click as the player makes it: moved there, pressed, let go, a frame each.
    void ClickAt(int x, int y)
    {
        m_mouse.push_back(Mouse { {}, x, y, 0 });
        m_mouse.push_back(Mouse { {}, x, y, 1 });
        m_mouse.push_back(Mouse { {}, x, y, 0 });
    }
    void ClickItem(CSpyItem* item)
    {
        int x = 0;
        int y = 0;
        if (item && vexo_test::PointOnItem(*item, x, y))
            ClickAt(x, y);
    }
    void ClickWidget(const std::string& window, const std::string& name)
    {
        const GUI::Server* gui = GUI::Server::Get();
        const GUI::Widget* parent = gui ? gui->GetRoot()->FindChild(window, true) : nullptr;
        const GUI::Widget* widget = parent ? parent->FindChild(name, true) : nullptr;
        if (!widget)
            return;
        const aRect r = widget->GetAbsoluteRect();
        ClickAt(r.x + r.width / 2, r.y + r.height / 2);
    }

    const std::string m_play;
    const std::string m_end;
    const std::string m_report;
    vexo_test::InputState m_input;
    std::deque<Mouse> m_mouse;
    int m_quiet = 0;
    int m_hallLeft = -1;
    bool m_told = false;
};

TEST(CloseSavesProgram, ChildPlaysTheProgram)
{
    const char* folder = program_process::ChildProgramFolder();
    const char* play = std::getenv(kPlayVariable);
    if (!folder || !play)
        GTEST_SKIP() << "runs in the process the other tests of this group start";
    alarm(program_process::kGiveUpSeconds);
    const int result = [&] {
        PlayingMain app(play, std::getenv(kEndVariable), std::getenv(kReportVariable));
        return program_process::RunProgram(app, folder);
    }();
    std::exit(result);
}

// The demo's program folder and one player's files, over the runs of the program one after the
// other.
class PlayerFiles {
public:
    PlayerFiles()
    {
        fs::create_directories(m_dir.path() + "run");
        m_folder.SetGameIni("SplashScrEnabled", "0");
        frontend_test::WriteProfilesFile(m_userData + "QELM3_profiles.dat", { "Ann" }, false);
    }

    // One run, until the child has told where the player is: what it told; empty when it never
    // did (the run is then ended).
    std::string StartAndWaitUntilThere(const std::string& play, const std::string& end,
        std::vector<std::pair<std::string, std::string>> environment = {})
    {
        const std::string report = m_dir.file("where-" + std::to_string(++m_runs));
        environment.emplace_back("XDG_DATA_HOME", m_dir.path() + "data");
        environment.emplace_back("XDG_RUNTIME_DIR", m_dir.path() + "run");
        environment.emplace_back(kPlayVariable, play);
        environment.emplace_back(kEndVariable, end);
        environment.emplace_back(kReportVariable, report);
        m_child = program_process::Start(kChildTest, m_folder.path(), environment,
            m_dir.file("stderr-" + std::to_string(m_runs)));
        for (int i = 0; i < program_process::kGiveUpSeconds * 10 && !fs::exists(report); ++i) {
            int status = 0;
            if (waitpid(m_child, &status, WNOHANG) == m_child) {
                m_child = -1;
                break;
            }
            platform::clock::sleepMs(100);
        }
        if (!fs::exists(report)) {
            EndRun();
            return std::string();
        }
        return vexo_test::readFile(report);
    }

    // Waits for the run to end; its exit code, -1 when it did not exit by itself in time.
    int EndRun()
    {
        if (m_child <= 0)
            return -1;
        const int status = program_process::WaitForEnd(m_child);
        m_child = -1;
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t Child() const { return m_child; }
    std::string SaveFile() const { return m_userData + "Saves/QELM3_Ann.save"; }
    std::string Log() const { return vexo_test::readFile(m_userData + "vexo.log"); }

private:
    vexo_test::TempDir m_dir;
    frontend_test::ProgramFolder m_folder { VEXO_DEMO_DIR };
    std::string m_userData = m_dir.path() + "data/Velmora/QELM3/";
    pid_t m_child = -1;
    int m_runs = 0;
};

// How the end comes to a program that plays; the exit code it ends with.
struct Ending {
    const char* childEnd; // what the child does itself once there ("wait": nothing)
    int signal; // sent from outside, 0 for none
    bool display; // the program plays on a virtual screen, which is stopped
    int exitCode;
};

// The player plays into the case, one thing found and a close-up entered; the end comes; the next
// start continues there.
void ExpectTheNextStartContinues(const Ending& ending)
{
    PlayerFiles files;
    std::unique_ptr<program_process::VirtualScreen> screen;
    std::vector<std::pair<std::string, std::string>> environment;
    if (ending.display) {
        if (!program_process::VirtualScreen::Available())
            GTEST_SKIP() << "no Xvfb";
        screen = std::make_unique<program_process::VirtualScreen>();
        ASSERT_FALSE(screen->Display().empty());
        environment = { { "DISPLAY", screen->Display() }, { "SDL_VIDEODRIVER", "x11" } };
    }
    const std::string there = files.StartAndWaitUntilThere("play", ending.childEnd, environment);
    ASSERT_EQ(there.find("case Lodge, room LodgeCabinet, "), 0u) << there << files.Log();
    if (ending.signal != 0) {
        ASSERT_EQ(kill(files.Child(), ending.signal), 0);
    }
    if (screen)
        screen->Stop();
    EXPECT_EQ(files.EndRun(), ending.exitCode);
    const std::string log = files.Log();
    const size_t saved = log.find("The game is saved as the program ends");
    ASSERT_NE(saved, std::string::npos) << log;
    // Before the usual shutdown, which then ran to its end.
    EXPECT_NE(log.find("vexo Engine stopped", saved), std::string::npos) << log;

    EXPECT_EQ(files.StartAndWaitUntilThere("look", "close"), there) << files.Log();
    EXPECT_EQ(files.EndRun(), 0);
}

TEST(CloseSavesProgram, SigtermSavesTheCase)
{
    ExpectTheNextStartContinues({ "wait", SIGTERM, false, 1 });
}

TEST(CloseSavesProgram, SigintSavesTheCase)
{
    ExpectTheNextStartContinues({ "wait", SIGINT, false, 1 });
}

// The terminal the game was started from closed, or the session it belonged to hung up.
TEST(CloseSavesProgram, SighupSavesTheCase)
{
    ExpectTheNextStartContinues({ "wait", SIGHUP, false, 1 });
}

TEST(CloseSavesProgram, TheWindowsCloseSavesTheCase)
{
    ExpectTheNextStartContinues({ "close", 0, false, 0 });
}

TEST(CloseSavesProgram, TheDesktopsQuitSavesTheCase)
{
    ExpectTheNextStartContinues({ "quit", 0, false, 0 });
}

TEST(CloseSavesProgram, TheDisplayGoingAwaySavesTheCase)
{
    ExpectTheNextStartContinues({ "wait", 0, true, 1 });
}

TEST(CloseSavesProgram, EndedInTheMainMenuItWritesNoSave)
{
    for (const char* end : { "close", "wait" }) {
        SCOPED_TRACE(end);
        PlayerFiles files;
        // An earlier game, which nothing but Play reads.
        fs::create_directories(fs::path(files.SaveFile()).parent_path());
        std::ofstream(files.SaveFile(), std::ios::binary) << "an earlier game";
        ASSERT_EQ(files.StartAndWaitUntilThere("menu", end), "main menu") << files.Log();
        if (std::string(end) == "wait") {
            ASSERT_EQ(kill(files.Child(), SIGTERM), 0);
        }
        EXPECT_EQ(files.EndRun(), std::string(end) == "wait" ? 1 : 0);
        EXPECT_EQ(vexo_test::readFile(files.SaveFile()), "an earlier game");
        std::vector<std::string> saves;
        for (const fs::directory_entry& entry :
            fs::directory_iterator(fs::path(files.SaveFile()).parent_path()))
            saves.push_back(entry.path().filename().string());
        EXPECT_EQ(saves, std::vector<std::string> { "QELM3_Ann.save" });
        EXPECT_NE(files.Log().find("vexo Engine stopped"), std::string::npos) << files.Log();
    }
}

} // namespace
