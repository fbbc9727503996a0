// CDlgFlashPlayer: a Flash movie as a cut-scene inside the window "FlashPlayer". The engine's
// Flash host renders it off screen at 800 x 600 and the dialog draws it, scaled, into the area
// "FlashRender". While it plays the game's music is paused and the cut-scene's own track plays;
// the paused track comes back when the dialog closes. "skip" jumps to the movie's next key frame
// (from "flash:key_frames.ini"), "finish" closes the dialog, and so does the end of the movie.
//
// This system has no Flash player: the host's load answers false, so PlayFlash logs the movie as
// unplayable and answers false, leaving the dialog hidden and the music as it was; callers pass
// over the cut-scene.
//
// The state reads 2 while shown and 1 once hidden; nothing is bound to a result code. Main
// thread only.
#pragma once

#include "Seekplay/Dialogs/DialogBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aFlashPlayer;

class CDlgFlashPlayer : public CDialogBase {
public:
    // The size the movie is rendered at.
    static constexpr int32_t kMovieWidth = 800;
    static constexpr int32_t kMovieHeight = 600;
    static constexpr const char* kKeyFramesFile = "flash:key_frames.ini";
    static constexpr const char* kKeyFramesSection = "KeyFrames";

    CDlgFlashPlayer();
    virtual ~CDlgFlashPlayer();

    // Once, after the layouts are loaded: the window "FlashPlayer" with "skip", "finish" and
    // "FlashRender".
    void Init() override;
    // When shown with a movie: the movie is released and the paused music comes back. Then
    // hidden as any dialog.
    void Hide() override;

    // Plays "flash:" + movie with the music track of the group (empty for none) in place of the
    // game's. False, logged, when the movie cannot be played: nothing else changes.
    bool PlayFlash(
        const std::string& movie, const std::string& musicTrack, const std::string& musicGroup);
    // Pauses nest in the movie: the first pause stops it, the matching last resume plays it.
    void Pause(bool paused);
    // The dialog set's frame: a movie that ended (and is not paused) closes the dialog.
    void Update(float dt);

    // The key frames of the movie in the key frame file (virtual path), in file order; none for
    // a missing file or movie.
    static std::vector<int32_t> ReadKeyFrames(const std::string& path, const std::string& movie);

    const std::vector<int32_t>& GetKeyFrames() const { return m_keyFrames; }
    bool IsPaused() const { return m_paused; }
    const aFlashPlayer* GetPlayer() const { return m_player.get(); }

    // "skip": to the first key frame after the current frame, or closes the dialog.
    bool OnSkip(const GUI::EventArgs& args);
    bool OnFinish(const GUI::EventArgs& args);
    // After "FlashRender" is drawn: the movie's frame scaled into it.
    bool OnRenderMovie(const GUI::EventArgs& args);

private:
    GUI::Widget* m_render = nullptr; // not owned
    GUI::Widget* m_skip = nullptr; // not owned
    GUI::Widget* m_finish = nullptr; // not owned
    std::shared_ptr<aFlashPlayer> m_player;
    std::vector<int32_t> m_keyFrames;
    std::string m_rememberedTrack;
    std::string m_rememberedGroup;
    // The cut-scene's own track and group, when one was started: it stops when the dialog closes.
    std::string m_ownTrack;
    std::string m_ownGroup;
    bool m_paused = false;
};
