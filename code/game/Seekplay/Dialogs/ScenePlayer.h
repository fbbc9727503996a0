// ScenePlayer: a comic strip as a cut-scene: numbered JPEG pages shown one at a time in the full
// window "Comics", cross-fading through the picture's own FadeOutTime and FadeInTime, with
// buttons to page back ("prev") and forth ("next"), to leave ("skip", when the scene allows it)
// and to close after the last page ("finish"). The buttons fade away after two seconds without
// mouse or keyboard input and come back with the next. The scene may play a music track of its
// own, and the track it replaced comes back when it stops.
//
// Pages are "<folder><scene>_p<n>.jpg", n counted from 1; each is loaded only when it is about to
// be shown, in the 16-bit R5G6B5 format. Not a dialog of the state protocol: the owner starts it
// and waits until IsActive turns false. Main thread only; it must die before the GUI server.
#pragma once

#include "gui/a_guievents.h"

#include <cstdint>
#include <string>
#include <vector>

class CResManager;

namespace GUI {
class StaticImage;
class Widget;
} // namespace GUI

class ScenePlayer {
public:
    // Seconds without input before the buttons fade out.
    static constexpr float kButtonsIdleSeconds = 2.f;
    // Of the buttons' whole fade per second.
    static constexpr float kButtonsFadeSpeed = 2.f;
    // Page file names longer than this are refused.
    static constexpr size_t kMaxPageName = 259;

    ScenePlayer();
    ~ScenePlayer();
    ScenePlayer(const ScenePlayer&) = delete;
    ScenePlayer& operator=(const ScenePlayer&) = delete;

    // Once, after the layouts are loaded: the window "Comics" (hidden) with "picture", "skip",
    // "prev", "next" and "finish"; the resource manager for its music. Missing widgets are logged
    // and left out.
    void Init(CResManager* resources);

    // The pages of the scene under the folder; with none (logged) nothing starts. With a music
    // track it plays in place of the current music until the scene stops.
    void PlayScene(const std::string& folder, const std::string& sceneName, bool skippable,
        const std::string& musicTrack, const std::string& musicGroup);
    bool IsActive() const { return m_active; }
    // Ends the scene: the window hidden and the replaced music back.
    void Stop();
    // "skip" and "finish".
    bool OnStopClick(const GUI::EventArgs& args);
    // "prev" / "next": by the button's Tag once the page is fully shown.
    bool OnPageButton(const GUI::EventArgs& args);
    // The dialog set's frame: page changes, fades and the buttons' idle fade.
    void Update(float dt);

    // The file of the page (0 = the first), or "" when the name would be too long.
    std::string PageFile(int32_t page) const;

    int32_t GetPageCount() const { return m_pageCount; }
    int32_t GetShownPage() const { return m_shownPage; }
    int32_t GetTargetPage() const { return m_targetPage; }
    float GetIdleTime() const { return m_idleTime; }

private:
    void UpdateButtons();
    // True when the mouse moved, a mouse button or a key was pressed this frame.
    bool InputThisFrame();
    // A picture fade time; a negative one would never end a page change and counts as none.
    float FadeTime(const char* property) const;
    void Subscribe(GUI::Widget* widget, bool (ScenePlayer::*handler)(const GUI::EventArgs&));

    CResManager* m_resources = nullptr; // not owned
    GUI::Widget* m_window = nullptr; // not owned
    GUI::Widget* m_skip = nullptr;
    GUI::Widget* m_prev = nullptr;
    GUI::Widget* m_next = nullptr;
    GUI::Widget* m_finish = nullptr;
    GUI::StaticImage* m_picture = nullptr;
    std::vector<GUI::EventConnection*> m_connections;
    std::string m_rememberedTrack;
    std::string m_rememberedGroup;
    std::string m_folder;
    std::string m_sceneName;
    std::string m_musicTrack;
    std::string m_musicGroup;
    bool m_active = false;
    bool m_skippable = false;
    int32_t m_pageCount = 0;
    int32_t m_shownPage = -1;
    int32_t m_targetPage = 0;
    float m_idleTime = -1.f;
    int32_t m_lastMouseX = 0;
    int32_t m_lastMouseY = 0;
};
