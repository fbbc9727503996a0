// Scripted play of the demo case through the whole program: the game shell brought up headless
// (shell_fixture.h; per-user files in a temporary XDG_DATA_HOME) on offscreen video and dummy
// audio, with no splash screens and a profile "Ann" already made, the random source seeded, every
// frame run as the application runs it, dt 0.04. The mouse goes through the input server's devices:
// a click is a move, a press and a release, each in a frame of its own, at the centre of a scene
// item or of a widget's absolute rectangle from the loaded layout. A scripted tap goes the way a
// quick click goes in the program: its press and release are queued as desktop events, taken by
// the window's event pump and read from the platform's input layer.
#pragma once

#include "Seekplay/Dialogs/DialogSeekplayPanel.h"
#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/Inventory.h"
#include "Seekplay/Personage.h"
#include "Seekplay/PersonagesManager.h"
#include "Seekplay/Puzzles/KitGeometry.h"
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SeededRand.h"
#include "Seekplay/SpyItem.h"
#include "Seekplay/SpyMain.h"
#include "game/Seekplay/item_point.h"
#include "kernel/a_file.h"
#include "kernel/a_saveload.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/window.h"
#include "play_script_runner.h"
#include "shell_fixture.h"
#include "support/scoped_env.h"
#include "support/test_support.h"
#include "util/a_random.h"
#include "util/a_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace play_script_test {

constexpr uint32_t kSeed = 1;

// The program's tick count under a script: each reading is two milliseconds after the last. The
// loader's time slices then take the same files in every run, and a room that reseeds the random
// source from the tick count draws the same, whatever else the machine is doing.
inline uint32_t g_scriptTick = 0;
inline uint32_t ScriptTick()
{
    return g_scriptTick += 2;
}

class PlayScript : public frontend_test::ShellTest {
protected:
    explicit PlayScript(const std::string& game = VEXO_STORY_DEMO_DIR)
        : ShellTest(game)
    {
    }

    void SetUp() override
    {
        ShellTest::SetUp();
        m_log = std::make_unique<vexo_test::LogCapture>();
        frontend_test::WriteProfilesFile({ "Ann" }, true);
        StartProgram();
    }

    void StartProgram()
    {
        // A program starts with the seeded random source's live state new, as a new process has
        // it: rooms reseed from it (the archives when a case starts), and a count of words left by
        // an earlier program of this test would deal the rooms of this one differently.
        SetEntropySource({});
        g_scriptTick = 0;
        m_tick = &ScriptTick;
        Start([splash = m_splashScreens](CGameIni& ini) {
            ini.m_splashScrEnabled = splash;
            ini.m_fastStart = false;
            ini.m_disableSaves = false;
        });
        m_flows = { Play().GetFlowState() };
    }

    // The program ended and started again over the same folders: a fresh shell, controller and
    // dialog set that know only the files the last one left. False when it never reaches the
    // main menu.
    bool RestartProgram()
    {
        StopProgram();
        CurrentProfile = PlayerProfile();
        StartProgram();
        return RunUntil(CGameShell::kMainMenu);
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        m_log.reset();
    }

    // The shell to its main menu, the random source seeded, then the menu's Play, and frames until
    // the case plays. False when either is never reached.
    bool StartCase()
    {
        if (!RunUntil(CGameShell::kMainMenu))
            return false;
        // The case's start draws the search tasks and shuffles its groups from this source.
        a_srand(kSeed);
        Click("Play");
        if (!RunUntilFlow(CSpyMain::kFlowPlaying))
            return false;
        return CloseOpeningPanels();
    }

    // The first play frames of a case open the personage's help panel and the hint tips; the
    // player closes each, the tips by their close button. True once the room plays for three
    // frames in a row.
    bool CloseOpeningPanels()
    {
        for (int quiet = 0, i = 0; quiet < 3 && i < 200; ++i) {
            const int32_t state = Case().GetState();
            if (state == CInvestigation::kPersonageHelp) {
                Click("Continue", "PersonagesHelp");
                quiet = 0;
            } else if (state == CInvestigation::kTip && Tips().IsTipShown()
                && Tips().GetTimer() > 0.f) {
                // The balloon fades out over the next frames.
                m_tipsClosed.push_back(Tips().GetShownTip()->name);
                Click("close", "ToolTip");
                quiet = 0;
            } else {
                Frame();
                quiet = Case().GetState() == CInvestigation::kPlayRoom ? quiet + 1 : 0;
            }
        }
        return Case().GetState() == CInvestigation::kPlayRoom;
    }

    // Menu, exit, yes: the game saved and the player back in the main menu.
    void SaveAndExit()
    {
        Click("Menu", "SeekplayInterface");
        ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowMenu);
        Click("exit", "InGameMenu");
        ASSERT_EQ(Play().GetFlowState(), CSpyMain::kFlowConfirmExit);
        Click("btn_yes", "ConfirmSaveExit");
        EXPECT_EQ(Play().GetFlowState(), CSpyMain::kFlowBackToMenu);
        EXPECT_EQ(m_shell->GetState(), CGameShell::kMainMenu);
    }

    // No log line tells of a fault, but those holding one of the allowed texts. The GUI's default
    // widget cursor is the one thing the demo's layouts do not define.
    void ExpectNoFaultLogged(const std::vector<std::string>& allowed) const
    {
        for (const std::string& line : m_log->lines()) {
            bool skip = false;
            for (const std::string& text : allowed)
                skip = skip || line.find(text) != std::string::npos;
            if (skip)
                continue;
            for (const char* fault : { "Cannot", "cannot", "Not find", "not find", "Not found",
                     "not found", "not exist", "Error", "error", "Warning", "failed", "Damaged" })
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
        }
    }

    // The flow after each frame is kept when it changed.
    void AfterFrame() override
    {
        const int flow = Play().GetFlowState();
        if (flow != m_flows.back())
            m_flows.push_back(flow);
        // A notepad line the texts lack shows its key behind "@": a demo room missing a text.
        if (m_shell->GetState() == CGameShell::kInGame)
            for (const CDialogSeekplayPanel::TaskLine& line : Panel().GetTaskLines())
                if (!line.text.empty() && line.text[0] == L'@'
                    && m_untexted.insert(line.key).second)
                    ADD_FAILURE() << "the notepad has no text for " << line.key;
    }

    bool RunUntilFlow(int flow)
    {
        for (int i = 0; i < frontend_test::kMaxFrames && Play().GetFlowState() != flow; ++i)
            Frame();
        return Play().GetFlowState() == flow;
    }

    bool RunUntilState(int32_t state, int maxFrames = 200)
    {
        for (int i = 0; i < maxFrames && Case().GetState() != state; ++i)
            Frame();
        return Case().GetState() == state;
    }

    void ClickItem(CSpyItem* item)
    {
        ASSERT_NE(item, nullptr);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(vexo_test::PointOnItem(*item, x, y)) << item->GetName();
        ClickAt(x, y);
    }

    // The item's screen point in the strip: the middle of its slot.
    void ClickInStrip(CSpyItem* item)
    {
        ASSERT_NE(item, nullptr);
        const aRect r = item->GetRect();
        const aRect area = Strip().GetArea();
        ClickAt(r.x + r.width / 2, area.y + area.height / 2);
    }

    // Frames while the investigation stays in the state (at most 2 s); their number.
    int FramesWhile(int32_t state)
    {
        int frames = 0;
        while (Case().GetState() == state && frames < 50) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // Frames until the room has no item in flight (at most 4 s).
    void RunOutFlights()
    {
        for (int i = 0; i < 100 && Room() && !Room()->GetFlyingItems().empty(); ++i)
            Frame();
        ASSERT_TRUE(Room()->GetFlyingItems().empty());
    }

    bool HasTaskLine(const std::string& key) const
    {
        for (const CDialogSeekplayPanel::TaskLine& line : Panel().GetTaskLines())
            if (line.key == key)
                return true;
        return false;
    }

    std::wstring Text(const std::string& window, const std::string& widget) const
    {
        const GUI::Widget* found = Widget(widget, window.c_str());
        return found ? found->GetText() : std::wstring();
    }

    // The controller's record in the current profile's save file; false when it does not load.
    bool LoadSavedController(CSpyMain& record) const
    {
        SaveLoadSystem file;
        if (!file.Load(SaveFile(), CSpyMain::kSaveKind))
            return false;
        const bool loaded = file.LoadEntity(record);
        file.Finish();
        return loaded;
    }

    CSpyMain& Play() const { return m_shell->GetPlayController(); }
    CInvestigation& Case() const { return Play().GetInvestigation(); }
    CDialogSeekplayPanel& Panel() const { return Play().GetDialogs().GetPanel(); }
    CTipManager& Tips() const { return Play().GetDialogs().GetTipManager(); }
    CPersonage* Personage() const { return Play().GetPersonagesManager().GetCurrentPersonage(); }
    CRoomBase* Room() const { return Case().GetCurrentRoom(); }
    std::string RoomName() const { return Room() ? Room()->GetName() : std::string(); }
    CRoomBase& RoomNamed(const std::string& name) const
    {
        return *Play().GetRoomsManager().GetRoom(name);
    }
    CSpyItem* Item(const std::string& room, const std::string& name) const
    {
        return RoomNamed(room).GetItem(name);
    }
    CInventory& Strip() const { return Personage()->GetInventory(); }
    std::string SaveFile() const { return file_mangle(CurrentProfile.GetSaveFileName()); }

    vexo_test::ScopedEnv m_video { "SDL_VIDEODRIVER", "offscreen" };
    vexo_test::ScopedEnv m_audio { "SDL_AUDIODRIVER", "dummy" };
    // The splash screens are shown (and may be skipped by the script) only when set before SetUp.
    bool m_splashScreens = false;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    std::vector<int> m_flows; // the controller's flow after Init and whenever a frame changed it
    std::set<std::string> m_untexted; // notepad keys already reported without a text
    std::vector<std::string> m_tipsClosed; // the tips CloseOpeningPanels closed, in order
};

// The keyboard and mouse the test sets, with the presses and releases the window's event pump
// took since the last frame on top, as the program reads the platform's devices.
class PumpedLiveDevices final : public aInputServer::Devices {
public:
    explicit PumpedLiveDevices(const vexo_test::InputState& state)
        : m_live(state)
    {
    }
    bool readKeyboard(platform::input::KeyBytes& keys) override
    {
        m_live.readKeyboard(keys);
        platform::input::consumePending(keys);
        return true;
    }
    bool readMouse(platform::input::MouseState& mouse) override
    {
        m_live.readMouse(mouse);
        platform::input::consumePending(mouse);
        return true;
    }

private:
    vexo_test::LiveDevices m_live;
};

// The same program played by a play script (play_script_runner.h) instead of code: the script
// starts from the first frame, the random source seeded, and the screen is drawn by OpenGL on the
// offscreen driver, so that the script can read pixels back.
class ScriptedPlay : public PlayScript, public play_script::Driver {
protected:
    explicit ScriptedPlay(const std::string& game = VEXO_STORY_DEMO_DIR)
        : PlayScript(game)
    {
        m_realRenderer = true;
    }

    void SetUp() override
    {
        PlayScript::SetUp();
        platform::input::clearPending();
        m_frame->input->SetDevices(std::make_unique<PumpedLiveDevices>(m_input));
        a_srand(kSeed);
    }

    // The script file under tests/game/App/scripts/, parsed and run; its failure, with the
    // script's line, fails the test.
    play_script::RunResult RunScript(const std::string& file)
    {
        const play_script::Script script
            = play_script::ParseFile(std::string(VEXO_TESTS_DIR) + "/game/App/scripts/" + file);
        for (const std::string& error : script.errors)
            ADD_FAILURE() << file << ": " << error;
        const play_script::RunResult result = play_script::Run(script, *this);
        EXPECT_TRUE(result.ok) << file << ": " << result.message;
        return result;
    }

    void SetMouse(int x, int y, bool leftDown) override
    {
        m_input.x = x;
        m_input.y = y;
        m_input.buttons = leftDown ? 1 : 0;
    }
    void SetButtons(int mask) override { m_input.buttons = mask; }
    void SetKeys(const std::vector<uint8_t>& keys) override { m_input.keys = keys; }
    void Tap(int x, int y) override
    {
        platform::Window& window = *m_frame->graph->getWindow();
        EXPECT_TRUE(platform::test_hooks::pushMouseButton(window, 0, true, x, y));
        EXPECT_TRUE(platform::test_hooks::pushMouseButton(window, 0, false, x, y));
        // The main loop's pump before a frame. The frames here are run without the loop, so the
        // window's own messages it hands out are left unhandled, as they always are here. SDL ends
        // a poll at a marker that an earlier poll left in its queue (a program of an earlier test
        // that stopped reading there), which the main loop passes on its next frame: the queue
        // is read twice, as two frames of the loop would.
        platform::WindowEvent event;
        for (int pass = 0; pass < 2; ++pass)
            while (window.pollEvent(event)) { }
    }
    void RunFrame() override { Frame(); }

    bool WidgetPoint(const std::string& window, const std::string& name, int& x, int& y,
        std::string& why) override
    {
        GUI::Widget* widget = FindWidget(window, name);
        if (!widget) {
            why = "no widget " + window + "/" + name;
            return false;
        }
        const aRect r = widget->GetAbsoluteRect();
        x = r.x + r.width / 2;
        y = r.y + r.height / 2;
        return true;
    }
    bool WidgetShown(const std::string& window, const std::string& name) override
    {
        GUI::Widget* widget = FindWidget(window, name);
        return widget && widget->IsVisible();
    }
    bool WidgetText(const std::string& window, const std::string& name, std::string& text) override
    {
        const GUI::Widget* widget = FindWidget(window, name);
        if (widget)
            text = StrToNarrow(widget->GetText(), kCodePageUtf8);
        return widget != nullptr;
    }
    bool WidgetEnabled(const std::string& window, const std::string& name) override
    {
        const GUI::Widget* widget = FindWidget(window, name);
        return widget && widget->IsEnabled();
    }
    bool ItemShown(const std::string& room, const std::string& name, bool& shown) override
    {
        const CSpyItem* item = FindItem(room, name);
        if (item)
            shown = item->IsVisible();
        return item != nullptr;
    }
    bool SoundPlaying(const std::string& room, const std::string& name, bool& playing) override
    {
        CRoomBase* found = m_shell ? Play().GetRoomsManager().GetRoom(room) : nullptr;
        aSoundBase* sound = found ? found->GetSound(name) : nullptr;
        if (sound)
            playing = sound->IsPlaying();
        return sound != nullptr;
    }
    bool ItemLocked(const std::string& room, const std::string& name, bool& locked) override
    {
        const CSpyItem* item = FindItem(room, name);
        if (item)
            locked = item->IsLocked();
        return item != nullptr;
    }
    bool ItemHinted(const std::string& room, const std::string& name, bool& hinted) override
    {
        CSpyItem* item = FindItem(room, name);
        if (item)
            hinted = Play().GetRoomsManager().GetRoom(room)->GetRunningHints().count(item) != 0;
        return item != nullptr;
    }
    // The room's item, null without a failure when either is not there.
    CSpyItem* FindItem(const std::string& room, const std::string& name) const
    {
        CRoomBase* found = m_shell ? Play().GetRoomsManager().GetRoom(room) : nullptr;
        return found && found->GetItemManager().HasItem(name) ? found->GetItem(name) : nullptr;
    }
    // As Widget() finds it, without failing the test when it is not there.
    GUI::Widget* FindWidget(const std::string& window, const std::string& name) const
    {
        GUI::Widget* parent = m_gui->GetRoot()->FindChild(window, false);
        if (!parent)
            parent = m_gui->GetRoot()->FindChild(window, true);
        return parent ? parent->FindChild(name, true) : nullptr;
    }
    bool ItemPoint(
        const std::string& room, const std::string& name, int& x, int& y, std::string& why) override
    {
        CRoomBase* found = m_shell ? Play().GetRoomsManager().GetRoom(room) : nullptr;
        CSpyItem* item = FindItem(room, name);
        if (!item) {
            why = found ? "no item " + room + ":" + name : "no room " + room;
            return false;
        }
        if (vexo_test::PointOnItem(*item, x, y))
            return true;
        // A hidden item without a picture (a form's cell) is hit anywhere in its place.
        if (!item->IsVisible()) {
            const aVector2 centre = GetItemCenter(*item);
            x = static_cast<int>(centre.x);
            y = static_cast<int>(centre.y);
            return true;
        }
        why = "no point of " + room + ":" + name + " takes a click";
        return false;
    }
    bool InventoryPoint(const std::string& name, int& x, int& y, std::string& why) override
    {
        CSpyItem* item = Personage() ? Strip().FindItem(name) : nullptr;
        if (!item) {
            why = "no " + name + " in the inventory";
            return false;
        }
        // Only the drawn stretch of the strip takes a click: an item scrolled out of it keeps the
        // place it last had, where another item now stands.
        const std::vector<CSpyItem*>& held = Strip().GetItems();
        const size_t index = size_t(std::find(held.begin(), held.end(), item) - held.begin());
        if (index < Strip().GetFirstDrawn() || index >= Strip().GetEndDrawn()) {
            why = name + " is scrolled out of the inventory's view";
            return false;
        }
        const aRect r = item->GetRect();
        const aRect area = Strip().GetArea();
        x = r.x + r.width / 2;
        y = area.y + area.height / 2;
        return true;
    }

    int ShellState() override { return m_shell->GetState(); }
    int Flow() override { return Play().GetFlowState(); }
    int CaseState() override { return Case().GetState(); }
    std::string ProfileName() override { return CurrentProfile.m_name; }
    std::string CurrentRoom() override { return RoomName(); }
    bool InInventory(const std::string& name) override
    {
        return Personage() && Strip().HasItem(name);
    }
    std::string InventoryOrder() override
    {
        std::string names;
        if (Personage())
            for (const CSpyItem* item : Strip().GetItems())
                names += (names.empty() ? "" : " ") + item->GetName();
        return names;
    }
    int Score() override { return Panel().GetScore(); }
    int Hints() override { return Panel().GetHintsCount(); }
    bool TasksLeft(const std::string& room, int& left) override
    {
        const CPersonage::CRoomInfo* info = Personage() ? Personage()->GetRoomInfo(room) : nullptr;
        if (!info)
            return false;
        left = 0;
        for (const CFindItemsGroup& group : info->roomTaskGroups)
            left += group.GetRemaining();
        return true;
    }
    // The screen as the next frame draws it, without the cursor.
    bool Pixel(int x, int y, uint32_t& rgb) override
    {
        aGraphServer& graph = *m_frame->graph;
        if (!graph.beginScene())
            return false;
        m_shell->Render();
        uint32_t argb = 0;
        const bool read
            = graph.getRenderer()->readPixels(platform::PixelRect { x, y, 1, 1 }, &argb);
        graph.endScene();
        rgb = argb & 0xFFFFFFu;
        return read;
    }
};

} // namespace play_script_test
