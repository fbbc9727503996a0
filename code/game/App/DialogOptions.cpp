/*
 * Edits the current profile's volumes, display mode and tips through the layout's controls. Show
 * copies the profile into the controls, and moving a slider changes only what is heard.
 * CurrentProfile thus stays the reference until OnApply copies the controls back and calls
 * ApplySettings, while OnCancel restores the volumes from it. Both leave their result in m_state
 * for the owner, which then hides the dialog. Show needs Init to have run; ApplySettings does not
 * use the controls and also serves when another profile becomes current.
 */
#include "App/DialogOptions.h"

#include "App/PlayerProfile.h"
#include "Seekplay/SpyNames.h"
#include "gfx/a_graphserver.h"
#include "gui/a_checkbox.h"
#include "gui/a_slider.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "sound/a_ambient.h"
#include "sound/a_musicmanager.h"
#include "sound/a_sound.h"
#include "sound/a_soundmanager.h"
#include "util/a_log.h"

namespace {

constexpr const char* kDialogOptionsOwner = "CDialogOptions::Init()";

// The control of that name and class under the window; a widget of another class counts as
// missing (logged).
template <class T>
T* FindControl(GUI::Widget* window, const std::string& name,
    GUI::Widget* (*find)(GUI::Widget*, const std::string&, bool, const char*))
{
    // The lookup arrives as a pointer because FindWidget belongs to the dialog class and this is a
    // free function. A null widget casts to null, so the line logged below is only for a widget of
    // the wrong class.
    GUI::Widget* widget = find(window, name, true, kDialogOptionsOwner);
    T* control = dynamic_cast<T*>(widget);
    if (widget && !control)
        a_log("%s: widget \"%s\" is not a %s", kDialogOptionsOwner, name.c_str(),
            T::GetClassStaticName());
    return control;
}

} // namespace

CDialogOptions::CDialogOptions()
{
    // Without its window the dialog answers as if cancelled, so no owner waits on it.
    m_closeCode = kResultCancel;
}
CDialogOptions::~CDialogOptions() = default;

void CDialogOptions::Init()
{
    if (m_state != 0)
        return;
    m_resources = CResManager::getSingleton();
    // Asked for only here: a sound the manager does not have at this point stays null, and letting
    // the slider go is then silent.
    if (m_resources && m_resources->GetSoundManager())
        m_testSound = m_resources->GetSoundManager()->GetSound(kTestSound);

    m_window = FindWidget(nullptr, "OptionsMenu", true, kDialogOptionsOwner);
    if (m_window) {
        m_window->SetNotifyRender(true);
        m_soundVolume = FindControl<GUI::Slider>(m_window, "sound_vol", &FindWidget);
        m_ambientVolume = FindControl<GUI::Slider>(m_window, "ambient_vol", &FindWidget);
        m_musicVolume = FindControl<GUI::Slider>(m_window, "music_vol", &FindWidget);
        m_fullscreen = FindControl<GUI::Checkbox>(m_window, "fullscreen", &FindWidget);
        m_showTips = FindControl<GUI::Checkbox>(m_window, "show_tips", &FindWidget);
    }
    // Drawing the window sets the state to 2, which is why it was told above to notify its
    // rendering. A result of 3 or 4 therefore has to be read before the next draw.
    BindEvent(m_window, GUI::Widget::EventBeginRender, 2);

    GUI::Widget* apply
        = m_window ? FindWidget(m_window, "btn_apply", true, kDialogOptionsOwner) : nullptr;
    GUI::Widget* cancel
        = m_window ? FindWidget(m_window, "btn_cancel", true, kDialogOptionsOwner) : nullptr;
    using Binder = GUI::_memberBinder<CDialogOptions>;
    // Apply and cancel get handlers instead of a plain BindEvent because each has work to do
    // before its result is set.
    BindHandler(apply, GUI::Widget::EventClick, new Binder(&CDialogOptions::OnApply, this));
    BindHandler(m_musicVolume, GUI::Slider::EventPositionChanged,
        new Binder(&CDialogOptions::OnMusicPosition, this));
    BindHandler(m_soundVolume, GUI::Slider::EventPositionChanged,
        new Binder(&CDialogOptions::OnSoundPosition, this));
    BindHandler(m_soundVolume, GUI::Slider::EventThumbTrackFinished,
        new Binder(&CDialogOptions::OnSoundTrackFinished, this));
    BindHandler(m_ambientVolume, GUI::Slider::EventPositionChanged,
        new Binder(&CDialogOptions::OnAmbientPosition, this));
    BindHandler(cancel, GUI::Widget::EventClick, new Binder(&CDialogOptions::OnCancel, this));

    CDialogBase::Init();
}

void CDialogOptions::Show()
{
    if (m_state == 0)
        return;
    // Setting a slider raises its preview, which plays the profile's own value: nothing changes.
    if (m_soundVolume)
        m_soundVolume->SetPosition(CurrentProfile.m_soundVolume);
    if (m_musicVolume)
        m_musicVolume->SetPosition(CurrentProfile.m_musicVolume);
    if (m_ambientVolume)
        m_ambientVolume->SetPosition(CurrentProfile.m_ambientVolume);
    if (m_fullscreen)
        m_fullscreen->SetChecked(DisplayIsFullscreen());
    if (m_showTips)
        m_showTips->SetChecked(CurrentProfile.m_showTips);
    CDialogBase::Show();
    UpdateFullscreenCheckbox();
}

void CDialogOptions::OnDisplayModeChanged()
{
    if (m_state == 0 || !m_fullscreen)
        return;
    // Only the check box moves here. The profile keeps its own value until Apply, so cancelling
    // does not store the switch.
    m_fullscreen->SetChecked(DisplayIsFullscreen());
    UpdateFullscreenCheckbox();
}

bool CDialogOptions::DisplayIsFullscreen()
{
    const aApplication* application = aApplication::Get();
    const aGraphServer* graph = application ? application->GetGraphServer() : nullptr;
    return graph ? graph->isFullscreen() : CurrentProfile.m_fullScreen;
}

void CDialogOptions::UpdateFullscreenCheckbox()
{
    if (m_state == 0 || !m_fullscreen)
        return;
    aApplication* application = aApplication::Get();
    // This enables or disables the box but leaves its check alone. OnApply reads the check even
    // when the box is disabled, so the profile then takes the mode shown there.
    m_fullscreen->SetEnabled(application && application->AllowFullscreenToggle());
}

void CDialogOptions::ApplySettings()
{
    // These calls read the profile and never the controls, so a caller has to store new values in
    // it first.
    SetSoundEffectsVolume(CurrentProfile.m_soundVolume);
    aAmbientSoundSystem::SetVolume(CurrentProfile.m_ambientVolume);
    SetMusicVolume(CurrentProfile.m_musicVolume);
    const aApplication* application = aApplication::Get();
    aGraphServer* graph = application ? application->GetGraphServer() : nullptr;
    // The display is asked again because its mode can change outside this dialog. With the profile
    // at true and the display in a window the values differ and the switch is made; with both at
    // true the display is left alone.
    if (graph && graph->isFullscreen() != CurrentProfile.m_fullScreen)
        graph->setFullscreen(CurrentProfile.m_fullScreen);
}

bool CDialogOptions::OnApply(const GUI::EventArgs&)
{
    // A control the layout lacks leaves its profile field as it was.
    if (m_soundVolume)
        CurrentProfile.m_soundVolume = m_soundVolume->GetPosition();
    if (m_musicVolume)
        CurrentProfile.m_musicVolume = m_musicVolume->GetPosition();
    if (m_ambientVolume)
        CurrentProfile.m_ambientVolume = m_ambientVolume->GetPosition();
    if (m_fullscreen)
        CurrentProfile.m_fullScreen = m_fullscreen->IsChecked();
    if (m_showTips)
        CurrentProfile.m_showTips = m_showTips->IsChecked();
    ApplySettings();
    m_state = kResultApply;
    return true;
}

// A slider's position is also the volume last previewed, so comparing it with the profile shows
// what to undo: with 0.8 in the profile and the slider dragged to 0.3, 0.8 is set again. The exact
// float comparison does no harm if a slider rounds its position, since the worst case is setting
// the profile's value once more. The sliders themselves stay where they are until the next Show.
bool CDialogOptions::OnCancel(const GUI::EventArgs&)
{
    // Only what a preview may have changed is put back.
    if (m_musicVolume && m_musicVolume->GetPosition() != CurrentProfile.m_musicVolume)
        SetMusicVolume(CurrentProfile.m_musicVolume);
    if (m_ambientVolume && m_ambientVolume->GetPosition() != CurrentProfile.m_ambientVolume)
        aAmbientSoundSystem::SetVolume(CurrentProfile.m_ambientVolume);
    if (m_soundVolume && m_soundVolume->GetPosition() != CurrentProfile.m_soundVolume)
        SetSoundEffectsVolume(CurrentProfile.m_soundVolume);
    m_state = kResultCancel;
    return true;
}

bool CDialogOptions::OnMusicPosition(const GUI::EventArgs&)
{
    if (m_musicVolume)
        SetMusicVolume(m_musicVolume->GetPosition());
    return true;
}

bool CDialogOptions::OnSoundPosition(const GUI::EventArgs&)
{
    if (m_soundVolume)
        SetSoundEffectsVolume(m_soundVolume->GetPosition());
    return true;
}

// The sample starts once, when the thumb is let go; started from OnSoundPosition it would begin
// again at each step of a drag. That handler has already set the volume.
bool CDialogOptions::OnSoundTrackFinished(const GUI::EventArgs&)
{
    if (m_testSound)
        m_testSound->Play(false, false);
    return true;
}

bool CDialogOptions::OnAmbientPosition(const GUI::EventArgs&)
{
    if (m_ambientVolume)
        aAmbientSoundSystem::SetVolume(m_ambientVolume->GetPosition());
    return true;
}

void CDialogOptions::SetSoundEffectsVolume(float volume)
{
    // Without the channel group the volume is dropped here, but the profile is untouched, so a
    // later ApplySettings can set it.
    if (aSound::aFmodMainChannelsGroup* group = aSound::GetChannelsGroup(SpyNames::kSfxGroup))
        group->SetVolume(volume);
}

void CDialogOptions::SetMusicVolume(float volume) const
{
    // ApplySettings has no state check and can be called before Init has filled m_resources, hence
    // the fallback to the singleton.
    CResManager* resources = m_resources ? m_resources : CResManager::getSingleton();
    if (resources && resources->GetMusicManager())
        resources->GetMusicManager()->SetVolume(volume);
}
