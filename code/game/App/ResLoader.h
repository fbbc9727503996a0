// CResLoader: the loading screen. While the resource manager loads its queued resources, one time
// slice per frame, it shows the layout "gui:LoadingScreen.agui" and a progress bar that grows
// from its middle; for the loading of a case it also shows the case's number. The game shell
// owns the one instance and uses it at start-up; the play controller reaches the same object
// through the singleton whenever a case loads.
//
// States: 0 not created -Create-> 1 ready -Show-> 2 shown -BeginLoading-> 3 loading
// -(loading complete)-> 4 finished -(next Update)-> 1. Show is taken in 1 and 4; calls out of
// that order do nothing. Main thread only.
#pragma once

#include "util/a_singleton.h"

#include <cstdint>
#include <string>

class aImage;
class CResManager;
namespace GUI {
class Server;
class Widget;
}

// Loads a layout file into the GUI server. One that cannot be read whole is named, with its
// line, in the log and on standard error: what it builds would be a black screen or lack what
// play needs. False then; the caller tells the player that media is missing.
bool LoadLayout(GUI::Server& gui, const std::string& path);

class CResLoader : public aSingleton<CResLoader> {
public:
    enum State : int {
        kNotCreated = 0,
        kReady = 1,
        kShown = 2,
        kLoading = 3,
        kFinished = 4,
    };

    // Where the bar stands in the back buffer: its left end and its top.
    static constexpr int kBarLeft = 169;
    static constexpr int kBarTop = 560;

    CResLoader();
    ~CResLoader();
    CResLoader(const CResLoader&) = delete;
    CResLoader& operator=(const CResLoader&) = delete;

    // Loads the screen's own pictures at once (so that it can show before anything else is
    // loaded) and its layout, finds its widgets and hides the window.
    void Create();
    // number: a case number, shown with its caption; -1 shows neither.
    void Show(int number);
    // Starts the time-sliced loading of what is queued in the resource manager.
    void BeginLoading();
    // One loading slice and the caption's fade; answers the state after the frame (4 in the
    // frame loading finished, 1 in the frame after).
    int Update(float dt);
    void Render();

    // Hides the screen's window (the shell does so once the loading is over). Nothing without
    // a window.
    void HideWindow();

    int GetState() const { return m_state; }
    // Create found the screen's layout unreadable (LoadLayout).
    bool LayoutFailed() const { return m_layoutFailed; }
    // The layout's window, or null when the layout has none.
    GUI::Widget* GetWindow() const { return m_window; }

    // ARGB word of colour components 0..1 (each times 255, alpha in the top byte); components
    // outside 0..1 count as the nearer end.
    static uint32_t GetProgressColor(float red, float green, float blue, float alpha);

private:
    // The widget of that name under the GUI root, or null with one log line.
    static GUI::Widget* FindWidget(const char* name);
    void DrawBar() const;

    int m_state = kNotCreated;
    bool m_layoutFailed = false;
    CResManager* m_resources = nullptr;
    GUI::Widget* m_window = nullptr;
    aImage* m_progressImage = nullptr; // owned by the image manager
    GUI::Widget* m_numberText = nullptr;
    GUI::Widget* m_captionText = nullptr;
    float m_fade = 0.f; // alpha of the caption and the number, 0..1
    int16_t m_barCenterX = 0;
    int16_t m_barY = 0;
    uint16_t m_barWidth = 0;
    uint16_t m_barHeight = 0;
};
