// CSpyMain: the play controller. The game shell holds it, hands it the frames while the player is
// in a case and reads its flow state after each update to learn when the player has left.
//
// Until the investigation, the in-game windows and the cases are built, this controller has
// nothing to play: each call that would need them writes one log line and returns, and
// ContinuePlay hands the player straight back to the menu (flow state 6). Main thread only.
#pragma once

#include "platform/window.h"

class CDialogOptions;

class CSpyMain {
public:
    // The flow state the shell reads after each update.
    static constexpr int kFlowPlaying = 0;
    static constexpr int kFlowBackToMenu = 6; // the player has left to the menu
    static constexpr int kFlowGameOver = 7; // the last case is over

    CSpyMain() = default;
    CSpyMain(const CSpyMain&) = delete;
    CSpyMain& operator=(const CSpyMain&) = delete;

    // The options dialog the in-game menu opens (the shell's own); not owned.
    void OneTimeInit(CDialogOptions* options);
    // Queues the global rooms and the list of cases with their resource lists.
    void LoadGlobalData();
    // Creates the in-game windows; the GUI layouts are loaded by then.
    void InitInterface();
    void ResetGlobalRooms();
    // Continues the current profile's game, or starts a new one.
    void ContinuePlay();
    void Update(float dt);
    void Render();
    // The developer command channel of window messages; the answer is ignored by the shell.
    int OnWindowMessage(const platform::WindowEvent& event);
    // Unloads the case being played.
    void Unload();

    int GetFlowState() const { return m_flowState; }
    // Where play stands; the case sets it while it runs.
    void SetFlowState(int state) { m_flowState = state; }

    CDialogOptions* GetOptionsDialog() const { return m_options; }

private:
    CDialogOptions* m_options = nullptr;
    int m_flowState = kFlowPlaying;
};
