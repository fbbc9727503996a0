/*
 * Shows a scene as a series of page images with fades, paging buttons and optional music.
 * PlayScene counts the page files and sets a target page; the buttons only move that target, and
 * Update does the work: it fades the shown page out, loads the target and fades it in. Stop hides
 * the window and switches back to the remembered track. Init must have found the window first, or
 * PlayScene logs and gives up.
 */
#include "Seekplay/Dialogs/ScenePlayer.h"

#include "gfx/a_image.h"
#include "gui/a_guiformat.h"
#include "gui/a_guiserver.h"
#include "gui/a_staticimage.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "sound/a_musicmanager.h"
#include "util/a_log.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kScenePlayerOwner = "ScenePlayer::Init()";

GUI::Widget* Find(GUI::Widget* parent, const char* name)
{
    GUI::Widget* widget = parent ? parent->FindChild(name, true) : nullptr;
    if (!widget)
        a_log("%s: widget \"%s\" not found", kScenePlayerOwner, name);
    return widget;
}

void SetSceneWidgetVisible(GUI::Widget* widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

} // namespace

ScenePlayer::ScenePlayer() = default;

ScenePlayer::~ScenePlayer()
{
    // The handlers hold a pointer to this object, so widgets that outlive it would call into freed
    // memory if they stayed subscribed.
    for (GUI::EventConnection* connection : m_connections)
        if (connection && connection->event)
            connection->event->Unsubscribe(connection->subscriber);
}

void ScenePlayer::Subscribe(
    GUI::Widget* widget, bool (ScenePlayer::*handler)(const GUI::EventArgs&))
{
    if (widget)
        m_connections.push_back(widget->SubscribeEvent(
            GUI::Widget::EventClick, new GUI::_memberBinder<ScenePlayer>(handler, this)));
}

void ScenePlayer::Init(CResManager* resources)
{
    m_resources = resources;
    // Calling Init again refreshes the resource pointer and ends the active state, but returns
    // before subscribing twice. If the window was not found, the next call looks for it again.
    m_active = false;
    if (m_window)
        return;
    GUI::Server* server = GUI::Server::Get();
    m_window = Find(server ? server->GetRoot() : nullptr, "Comics");
    if (!m_window)
        return;
    m_window->SetVisible(false);
    // A "picture" of another widget type becomes null here. The player then still works, with
    // pages changing at once and no image drawn.
    m_picture = dynamic_cast<GUI::StaticImage*>(Find(m_window, "picture"));
    m_skip = Find(m_window, "skip");
    m_prev = Find(m_window, "prev");
    m_next = Find(m_window, "next");
    m_finish = Find(m_window, "finish");
    Subscribe(m_skip, &ScenePlayer::OnStopClick);
    Subscribe(m_finish, &ScenePlayer::OnStopClick);
    // Both paging buttons share one handler; the Tag of the clicked widget gives the direction and
    // distance.
    Subscribe(m_prev, &ScenePlayer::OnPageButton);
    Subscribe(m_next, &ScenePlayer::OnPageButton);
}

std::string ScenePlayer::PageFile(int32_t page) const
{
    // The scene's name comes from a case's files: it must stay inside the comics' folder.
    if (!StrIsOnePathComponent(m_sceneName))
        return std::string();
    // Pages count from 0 in code and from 1 on disk: folder "a/", scene "b", page 0 gives
    // "a/b_p1.jpg". The folder must bring its own separator. Widening before the addition avoids
    // overflow at the largest page number.
    std::string name = m_folder + m_sceneName + "_p" + std::to_string(int64_t(page) + 1) + ".jpg";
    if (name.size() > kMaxPageName)
        name.clear();
    return name;
}

void ScenePlayer::PlayScene(const std::string& folder, const std::string& sceneName, bool skippable,
    const std::string& musicTrack, const std::string& musicGroup)
{
    m_folder = folder;
    m_sceneName = sceneName;
    m_musicTrack = musicTrack;
    m_musicGroup = musicGroup;
    m_pageCount = 0;
    const aFileServer* files = aFileServer::Get();
    // Counting stops at the first gap: with _p1, _p2 and _p4 present the scene has 2 pages. An
    // empty name, from a rejected scene name or one that is too long, ends it as well.
    while (files) {
        const std::string file = PageFile(m_pageCount);
        if (file.empty() || !files->exists(file, true))
            break;
        ++m_pageCount;
    }
    if (m_pageCount == 0) {
        a_log("ScenePlayer::PlayScene - scene '%s' has 0 pages!", sceneName.c_str());
        return;
    }
    // Without a window nothing could show the pages or ever end the scene.
    if (!m_window) {
        a_log("ScenePlayer::PlayScene - no window for scene '%s'!", sceneName.c_str());
        return;
    }

    m_active = true;
    m_window->SetVisible(true);
    m_window->BringToFront();
    m_skippable = skippable;
    // -1 differs from the target 0, so the first Update takes the page-changing branch. With the
    // picture's alpha at 0 there is nothing to fade out, and page 0 loads in that same frame.
    m_shownPage = -1;
    m_targetPage = 0;
    if (m_picture)
        m_picture->SetAlpha(0.f);
    UpdateButtons();

    aMusicManager* music = m_resources ? m_resources->GetMusicManager() : nullptr;
    // A scene without its own track leaves the game's music running; Stop makes the same test, so
    // it switches back only after a scene that had one. The current track is read before the new
    // one replaces it.
    if (!m_musicTrack.empty() && music) {
        m_rememberedTrack = music->GetCurrentTrack(m_rememberedGroup);
        music->Pause(true);
        music->Play(m_musicTrack, m_musicGroup, true, true);
    }
}

void ScenePlayer::Stop()
{
    // Only the first Stop of a running scene acts, so repeated calls cannot switch the music
    // again.
    if (!m_active)
        return;
    m_active = false;
    SetSceneWidgetVisible(m_window, false);
    aMusicManager* music = m_resources ? m_resources->GetMusicManager() : nullptr;
    if (m_musicTrack.empty() || !music)
        return;
    // Every track carries the profile's music volume (the options set it on all of them).
    aMusicManager::TrackStatus status;
    const float volume
        = music->GetTrackStatus(m_rememberedTrack, m_rememberedGroup, status) ? status.volume : 1.f;
    music->SwitchTrack(m_rememberedTrack, volume, false, true, m_rememberedGroup);
}

bool ScenePlayer::OnStopClick(const GUI::EventArgs&)
{
    Stop();
    return true;
}

bool ScenePlayer::OnPageButton(const GUI::EventArgs& args)
{
    // Clicks are swallowed until the page is fully shown. The exact comparison with 1 works
    // because Update caps the fade-in at exactly 1.
    const auto* widgetArgs = dynamic_cast<const GUI::WidgetEventArgs*>(&args);
    if (!m_active || !m_picture || !widgetArgs || !widgetArgs->window
        || m_picture->GetAlpha(true) != 1.f)
        return true;
    // A layout's Tag may point anywhere; the pages that exist are the only ones to go to.
    const int64_t target = int64_t(m_shownPage) + widgetArgs->window->GetTag();
    // On the last of 5 pages (index 4) a Tag of 1 gives 5, clamped to 4; that equals the shown
    // page, so nothing changes.
    m_targetPage = static_cast<int32_t>(std::clamp<int64_t>(target, 0, m_pageCount - 1));
    return true;
}

// Gives 0 for a missing picture and for negative, infinite or NaN values. Update takes 0 as "no
// fade", which also keeps it from dividing by zero.
float ScenePlayer::FadeTime(const char* property) const
{
    const float seconds = m_picture ? GUI::ParseFloat(m_picture->Get(property)) : 0.f;
    return std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
}

void ScenePlayer::UpdateButtons()
{
    // Goes by the target page, not the shown one. Of 3 pages, the first has next, the middle one
    // prev and next, the last prev and finish; skip joins on the first two if allowed. A single
    // page has finish alone.
    const int32_t last = m_pageCount - 1;
    SetSceneWidgetVisible(m_finish, m_targetPage == last);
    SetSceneWidgetVisible(m_skip, m_skippable && m_targetPage != last);
    SetSceneWidgetVisible(m_prev, m_targetPage > 0);
    SetSceneWidgetVisible(m_next, m_targetPage < last);
}

bool ScenePlayer::InputThisFrame()
{
    const aApplication* app = aApplication::Get();
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    if (!input)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    input->GetMousePos(x, y);
    // Movement is measured against the previous call, so Update calls this before any branch to
    // keep the stored position current during fades too.
    const bool moved = x != m_lastMouseX || y != m_lastMouseY;
    m_lastMouseX = x;
    m_lastMouseY = y;
    return moved || input->AnyMouseButtonPressed() || input->AnyKeyPressed();
}

void ScenePlayer::Update(float dt)
{
    if (!m_active)
        return;
    const bool input = InputThisFrame();
    const float a = m_picture ? m_picture->GetAlpha(true) : 1.f;

    if (m_targetPage != m_shownPage) {
        const float fadeOut = FadeTime("FadeOutTime");
        // From alpha 1 with a fade of 0.5 seconds, a frame of 0.1 leaves 0.8.
        const float faded = fadeOut != 0.f ? a - dt / fadeOut : 0.f;
        if (faded > 0.f) {
            // m_picture needs no test: a result above 0 requires a non-zero fade time, and
            // FadeTime gives that only with a picture. The early return also leaves the buttons'
            // alpha alone during the fade-out.
            m_picture->SetAlpha(faded);
            m_idleTime = -1.f;
            return;
        }
        if (m_picture)
            m_picture->SetAlpha(0.f);
        m_shownPage = m_targetPage;
        if (m_shownPage < 0) {
            Stop();
            return;
        }
        UpdateButtons();
        if (m_picture) {
            const std::string file = PageFile(m_shownPage);
            const aImage page(file, aImage::Format::R5G6B5, aImage::Format::R5G6B5);
            m_picture->SetImage(&page);
        }
        // The value -1 marks a page change and makes the loop below bring the buttons to full
        // alpha in one step.
        m_idleTime = -1.f;
    } else {
        const float fadeIn = FadeTime("FadeInTime");
        const float shown = fadeIn == 0.f ? 1.f : std::min(a + dt / fadeIn, 1.f);
        if (m_picture)
            m_picture->SetAlpha(shown);
        // Idle time starts counting only once the page is fully shown, and any input sets it back
        // to 0.
        if (shown < 1.f)
            m_idleTime = 0.f;
        else if (input)
            m_idleTime = 0.f;
        else
            m_idleTime += dt;
    }

    for (GUI::Widget* button : { m_skip, m_prev, m_next, m_finish }) {
        if (!button)
            continue;
        float alpha = button->GetAlpha(true);
        // Three cases: a new page shows the buttons at once, recent input fades them in, and long
        // idleness fades them out. The clamp holds the result within 0 to 1.
        if (m_idleTime == -1.f)
            alpha += 1.f;
        else if (m_idleTime < kButtonsIdleSeconds)
            alpha += kButtonsFadeSpeed * dt;
        else
            alpha -= kButtonsFadeSpeed * dt;
        button->SetAlpha(std::clamp(alpha, 0.f, 1.f));
    }
}
