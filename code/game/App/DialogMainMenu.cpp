/*
 * Runs the main menu dialog: finds the layout's widgets, ties clicks to result codes, and plays a
 * video, particles and ambient sound behind the buttons. The order of calls is fixed by m_state
 * and m_created: LoadAmbience takes the state from 3 to 0, Init goes on only from 0, and Show and
 * Hide do nothing until Init has set m_created. Update then advances the video, particles and
 * sound, while the background's render handlers draw the video before its picture and the
 * particles after it.
 */
#include "App/DialogMainMenu.h"

#include "App/GameIni.h"
#include "App/PlayerProfile.h"
#include "gfx/a_particles.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_file.h"
#include "kernel/a_resmanager.h"
#include "util/a_string.h"

#include <string>

namespace {

constexpr const char* kDialogMainMenuOwner = "CDialogMainMenu::Init()";

} // namespace

// State 3 until the ambience is queued: Init must wait for the loading that LoadAmbience joins.
CDialogMainMenu::CDialogMainMenu()
{
    m_state = 3;
}

CDialogMainMenu::~CDialogMainMenu() = default;

void CDialogMainMenu::LoadAmbience()
{
    // Works once, before Init: after the first call the state is no longer 3, so the ambience is
    // not queued twice.
    if (m_state != 3 || m_created)
        return;
    const CGameIni* settings = CGameIni::getSingleton();
    CResManager* resources = CResManager::getSingleton();
    if (settings && settings->m_ambient && resources && file_canOpen(kAmbienceFile))
        m_ambience.CreateResLoadingLists(
            kAmbienceFile, kAmbienceSoundList, *resources->GetSoundManager());
    // Reached even when ambience is off in the settings or its file cannot be opened; otherwise
    // Init would return early for ever.
    m_state = 0;
}

void CDialogMainMenu::Init()
{
    if (m_state != 0 || m_created)
        return;
    m_window = FindWidget(nullptr, "MainMenu", true, kDialogMainMenuOwner);
    if (m_window) {
        // Render notification is turned on for the three widgets whose render events are bound
        // further down: the window, the background and MoreGames.
        m_window->SetNotifyRender(true);
        m_userName = FindWidget(m_window, "UserName", true, kDialogMainMenuOwner);
        m_background = FindWidget(m_window, "Background", true, kDialogMainMenuOwner);
        m_play = FindWidget(m_window, "Play", true, kDialogMainMenuOwner);
        m_options = FindWidget(m_window, "Options", true, kDialogMainMenuOwner);
        m_credits = FindWidget(m_window, "Credits", true, kDialogMainMenuOwner);
        m_moreGames = FindWidget(m_window, "MoreGames", true, kDialogMainMenuOwner);
        m_exit = FindWidget(m_window, "Exit", true, kDialogMainMenuOwner);
        m_changeProfile = FindWidget(m_window, "ChangeProfile", true, kDialogMainMenuOwner);
        // Shown and hidden with the buttons; looked up here so that a layout without them is
        // reported once and not at every switch.
        m_logo = FindWidget(m_window, "logo", true, kDialogMainMenuOwner);
        m_welcome = FindWidget(m_window, "Welcome", true, kDialogMainMenuOwner);
    }
    if (m_background)
        m_background->SetNotifyRender(true);
    if (m_moreGames)
        m_moreGames->SetNotifyRender(true);

    BindEvent(m_window, GUI::Widget::EventBeginRender, 2);
    BindEvent(m_background, GUI::Widget::EventBeginRender, 2);
    BindHandler(m_background, GUI::Widget::EventBeginRender,
        new GUI::_memberBinder<CDialogMainMenu>(&CDialogMainMenu::OnBackgroundBeginRender, this));
    BindHandler(m_background, GUI::Widget::EventEndRender,
        new GUI::_memberBinder<CDialogMainMenu>(&CDialogMainMenu::OnBackgroundEndRender, this));
    BindEvent(m_play, GUI::Widget::EventClick, kResultPlay);
    BindEvent(m_options, GUI::Widget::EventClick, kResultOptions);
    BindEvent(m_credits, GUI::Widget::EventClick, kResultCredits);
    BindEvent(m_moreGames, GUI::Widget::EventClick, kResultMoreGames);
    BindHandler(m_moreGames, GUI::Widget::EventEndRender,
        new GUI::_memberBinder<CDialogMainMenu>(&CDialogMainMenu::OnMoreGamesEndRender, this));
    BindEvent(m_exit, GUI::Widget::EventClick, kResultExit);
    BindEvent(m_changeProfile, GUI::Widget::EventClick, kResultChangeProfile);

    m_particles.clear();
    if (CResManager* resources = CResManager::getSingleton()) {
        for (int i = 0; i < kParticleCount; ++i) {
            // Names count from 1 but points from 0: "menu1" is fired at kParticlePoints[0]. A
            // system that is not found is skipped, so m_particles can be shorter than
            // kParticleCount and its indexes need not match the points.
            aParticleSystem* system = resources->GetParticleSystem("menu" + std::to_string(i + 1));
            if (!system)
                continue;
            system->fireAt(kParticlePoints[i][0], kParticlePoints[i][1]);
            m_particles.push_back(system);
        }
    }

    // Init clears this flag, so HideMoreGames has to be called after it to last.
    m_moreGamesHidden = false;
    m_ambience.CreateSounds();
    // Opens Show and Hide for use and turns any further Init or LoadAmbience into a no-op.
    m_created = true;
    CDialogBase::Init();
}

void CDialogMainMenu::Show()
{
    if (!m_created)
        return;
    if (m_video.open(kVideoFile, true))
        m_video.update(0.f);
    // The cursor stays hidden while the menu is up; Hide turns it back on, so the two calls must
    // stay paired.
    if (GUI::Server* server = GUI::Server::Get())
        server->ShowMouseCursor(false);
    m_ambience.Play();
    CDialogBase::Show();
}

void CDialogMainMenu::Hide()
{
    if (!m_created)
        return;
    m_ambience.Stop();
    // Show opens it again from its start; its decoder is no use to a case in play.
    m_video.close();
    if (GUI::Server* server = GUI::Server::Get())
        server->ShowMouseCursor(true);
    CDialogBase::Hide();
}

void CDialogMainMenu::Update(float dt)
{
    // There is no m_created check here: a video that is closed or failed to open is passed over,
    // and an empty particle list costs nothing.
    if (m_video.isOpen())
        m_video.update(dt);
    for (aParticleSystem* system : m_particles)
        system->update(dt);
    m_ambience.Update(dt);
}

void CDialogMainMenu::SetUserName(const PlayerProfile& profile)
{
    // The profile's name is held in code page 1251 and widened for the label. Without the label
    // the name is dropped, not kept for later.
    if (m_userName)
        m_userName->SetText(StrCp1251ToWide(profile.m_name));
}

void CDialogMainMenu::HideMoreGames(bool hide)
{
    // One way only: false does not bring the button back or return Exit to its old place.
    if (!hide)
        return;
    if (m_moreGames) {
        m_moreGames->SetVisible(false);
        // Exit moves into the hidden button's spot, so no gap is left in the menu.
        if (m_exit)
            m_exit->SetPosition(m_moreGames->GetArea().x, m_moreGames->GetArea().y);
    }
    // Set even when the widget is missing. SetButtonsVisible reads it, so showing the buttons
    // again leaves MoreGames hidden.
    m_moreGamesHidden = true;
}

void CDialogMainMenu::SetButtonsVisible(bool visible)
{
    SetWidgetVisible(m_logo, visible);
    SetWidgetVisible(m_play, visible);
    SetWidgetVisible(m_options, visible);
    SetWidgetVisible(m_credits, visible);
    SetWidgetVisible(m_changeProfile, visible);
    SetWidgetVisible(m_exit, visible);
    SetWidgetVisible(m_moreGames, visible && !m_moreGamesHidden);
    SetWelcomeVisible(visible);
}

void CDialogMainMenu::SetWelcomeVisible(bool visible)
{
    SetWidgetVisible(m_welcome, visible);
}

void CDialogMainMenu::SetWidgetVisible(GUI::Widget* widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

bool CDialogMainMenu::OnBackgroundBeginRender(const GUI::EventArgs&)
{
    // Before the background's own picture: the video shows through a clear window in it.
    if (m_video.isOpen())
        m_video.draw(kVideoX, kVideoY);
    return true;
}

bool CDialogMainMenu::OnBackgroundEndRender(const GUI::EventArgs&)
{
    // Drawn at the end of the background's render, so the particles lie over its picture, and over
    // the video drawn before it.
    for (aParticleSystem* system : m_particles)
        system->render();
    m_state = 2;
    return true;
}

bool CDialogMainMenu::OnMoreGamesEndRender(const GUI::EventArgs&)
{
    // The same value the background's handler sets, so the state reaches 2 with MoreGames hidden
    // too, as long as the background is rendered.
    m_state = 2;
    return true;
}
