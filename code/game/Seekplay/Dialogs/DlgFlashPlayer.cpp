/*
 * Plays a movie as a cut-scene and hands the music over and back around it. PlayFlash loads the
 * movie, remembers the current track, starts the cut-scene's own and shows the window;
 * OnRenderMovie then draws each frame when the render widget has been drawn. The buttons, the
 * movie's end and the dialog set all close it through Hide, which releases the player and restores
 * the music. A non-null m_player on a visible dialog is what marks a cut-scene to be wound up.
 */
#include "Seekplay/Dialogs/DlgFlashPlayer.h"

#include "gfx/a_flashplayer.h"
#include "gui/a_widget.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_options.h"
#include "kernel/a_resmanager.h"
#include "sound/a_musicmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

namespace {

constexpr const char* kDlgFlashPlayerOwner = "CDlgFlashPlayer::Init()";

// Null when there is no resource manager; the callers test for it and then leave the music alone.
aMusicManager* FlashMusic()
{
    const CResManager* resources = CResManager::getSingleton();
    return resources ? resources->GetMusicManager() : nullptr;
}

} // namespace

CDlgFlashPlayer::CDlgFlashPlayer() = default;

CDlgFlashPlayer::~CDlgFlashPlayer() = default;

void CDlgFlashPlayer::Init()
{
    // Past state 0 the widgets are already bound, and a second pass would attach each handler
    // again.
    if (m_state != 0)
        return;
    m_window = FindWidget(nullptr, "FlashPlayer", true, kDlgFlashPlayerOwner);
    if (m_window) {
        m_skip = FindWidget(m_window, "skip", true, kDlgFlashPlayerOwner);
        BindHandler(m_skip, GUI::Widget::EventClick,
            new GUI::_memberBinder<CDlgFlashPlayer>(&CDlgFlashPlayer::OnSkip, this));
        m_finish = FindWidget(m_window, "finish", true, kDlgFlashPlayerOwner);
        BindHandler(m_finish, GUI::Widget::EventClick,
            new GUI::_memberBinder<CDlgFlashPlayer>(&CDlgFlashPlayer::OnFinish, this));
        m_render = FindWidget(m_window, "FlashRender", true, kDlgFlashPlayerOwner);
        if (m_render) {
            // Goes together with the EventEndRender handler below, which is the place where the
            // movie gets drawn.
            m_render->SetNotifyRender(true);
            BindHandler(m_render, GUI::Widget::EventEndRender,
                new GUI::_memberBinder<CDlgFlashPlayer>(&CDlgFlashPlayer::OnRenderMovie, this));
        }
    }
    CDialogBase::Init();
}

std::vector<int32_t> CDlgFlashPlayer::ReadKeyFrames(
    const std::string& path, const std::string& movie)
{
    std::vector<int32_t> frames;
    const aFileServer* files = aFileServer::Get();
    if (!files || !files->exists(path, true))
        return frames;
    const aOptionsFile keys(path);
    if (keys.HasKey(kKeyFramesSection, movie))
        keys.GetIntList(kKeyFramesSection, movie, frames);
    return frames;
}

bool CDlgFlashPlayer::PlayFlash(
    const std::string& movie, const std::string& musicTrack, const std::string& musicGroup)
{
    const std::string path = "flash:" + movie;
    // Without a window nothing would show the movie or ever close it. The name comes from a
    // case's files and must stay inside the movies' folder.
    if (m_state != 0 && m_window && StrIsOnePathComponent(movie)) {
        // Created on demand, because Hide drops the player. A failed load keeps the object for the
        // next attempt.
        if (!m_player)
            m_player = std::make_shared<aFlashPlayer>();
        if (m_player->load(path, kMovieWidth, kMovieHeight)) {
            m_keyFrames = ReadKeyFrames(kKeyFramesFile, movie);
            // Without key frames there is nothing to jump to, so the button is hidden.
            if (m_skip)
                m_skip->SetVisible(!m_keyFrames.empty());

            // Cleared first because Hide reads an empty name as "nothing to stop" or "nothing to
            // resume"; names left from an earlier movie would act on the wrong track.
            m_rememberedTrack.clear();
            m_rememberedGroup.clear();
            m_ownTrack.clear();
            m_ownGroup.clear();
            if (aMusicManager* music = FlashMusic()) {
                // The track has to be read before the new one starts, or the cut-scene's own would
                // be remembered. The own names are set only if Play succeeds, so Hide never tries
                // to stop a track that did not start.
                m_rememberedTrack = music->GetCurrentTrack(m_rememberedGroup);
                music->Pause(true);
                if (!musicTrack.empty() && music->Play(musicTrack, musicGroup, true, true)) {
                    m_ownTrack = musicTrack;
                    m_ownGroup = musicGroup;
                }
            }

            m_player->setLoop(false);
            m_player->play();
            m_paused = false;
            Show();
            return true;
        }
    }
    a_log("CDlgFlashPlayer::PlayFlash(). Error play flash '%s'!", path.c_str());
    return false;
}

void CDlgFlashPlayer::Pause(bool paused)
{
    m_paused = paused;
    if (m_player)
        m_player->setPause(paused);
}

void CDlgFlashPlayer::Update(float)
{
    // The pause test keeps a paused movie from being taken for a finished one.
    if (IsVisible() && m_player && !m_paused && !m_player->isPlaying())
        Hide();
}

void CDlgFlashPlayer::Hide()
{
    // Hide may be called at any time, also by the dialog set on a hidden dialog. Once the player
    // is gone a repeated call skips this block, so the music is not restarted twice.
    if (IsVisible() && m_player) {
        m_player.reset();
        if (aMusicManager* music = FlashMusic()) {
            // The cut-scene's own track would otherwise play on beside the resumed one.
            std::string group;
            // Track and group must both match: if something else has become the current track
            // meanwhile, it is not stopped here.
            if (!m_ownTrack.empty() && music->GetCurrentTrack(group) == m_ownTrack
                && group == m_ownGroup)
                music->Stop(true);
            if (!m_rememberedTrack.empty())
                music->Play(m_rememberedTrack, m_rememberedGroup, true, true);
        }
        m_ownTrack.clear();
        m_ownGroup.clear();
    }
    CDialogBase::Hide();
}

bool CDlgFlashPlayer::OnSkip(const GUI::EventArgs&)
{
    if (!m_player)
        return true;
    const int32_t current = m_player->getCurrentFrame();
    // Takes the first listed frame beyond the current one, so the list should ascend. With 100,
    // 250 and 400 at frame 250, the jump goes to 400; at frame 400 no entry is left and the dialog
    // closes. A frame at or past the movie's total is logged and the movie plays on.
    for (const int32_t frame : m_keyFrames) {
        if (frame <= current)
            continue;
        if (frame < m_player->getTotalFrames())
            m_player->playFrom(frame);
        else
            a_log("Error jump to non-existent frame %i in flash!", frame);
        return true;
    }
    Hide();
    return true;
}

bool CDlgFlashPlayer::OnFinish(const GUI::EventArgs&)
{
    Hide();
    return true;
}

bool CDlgFlashPlayer::OnRenderMovie(const GUI::EventArgs&)
{
    if (!m_player || !m_render)
        return false;
    const aRect area = m_render->GetArea();
    // Each axis scales on its own: an area of 400 x 300 gives 0.5 and 0.5, while 800 x 300 gives 1
    // and 0.5 and squashes the picture.
    const float scale[2] = { static_cast<float>(area.width) / static_cast<float>(kMovieWidth),
        static_cast<float>(area.height) / static_cast<float>(kMovieHeight) };
    m_player->draw(static_cast<float>(m_render->GetAbsoluteX()),
        static_cast<float>(m_render->GetAbsoluteY()),
        aRect(0, 0, static_cast<uint16_t>(kMovieWidth), static_cast<uint16_t>(kMovieHeight)),
        0xFFFFFFFF, scale, 0.f, nullptr);
    return false;
}
