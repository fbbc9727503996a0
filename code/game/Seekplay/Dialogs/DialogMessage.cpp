/*
 * Slides a message window up from the bottom edge of the screen and back, with m_fade setting both
 * its alpha and its height. Init notes the place and alpha the layout gave the window, for the
 * slide to aim at and the destructor to restore. Show just prepares the slide; Update has to run
 * each frame to move it, and also counts down the closing timer, which starts the slide out.
 * SaveSelf and LoadSelf handle the same fields in the same order, so a change to one needs the
 * same change in the other.
 */
#include "Seekplay/Dialogs/DialogMessage.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_staticimage.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"
#include "util/a_bytestream.h"
#include "util/a_log.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr const char* kDialogMessageOwner = "CDialogMessage::Init()";

// A coordinate beyond 16 bits would wrap when stored in an area: 40000 would turn into -25536.
bool FitsLayout(int32_t coordinate)
{
    return coordinate >= std::numeric_limits<int16_t>::min()
        && coordinate <= std::numeric_limits<int16_t>::max();
}

} // namespace

CDialogMessage::CDialogMessage()
    : SaveLoadEntity("<DialogMessage>")
{
}

CDialogMessage::~CDialogMessage()
{
    // The layout outlives the dialog: it gets its own place and alpha back.
    if (m_state != 0 && m_window) {
        m_window->SetPosition(m_layoutX, m_layoutY);
        m_window->SetAlpha(m_layoutAlpha);
    }
}

void CDialogMessage::Init()
{
    if (m_state != 0)
        return;
    m_window = FindWidget(nullptr, "Message", true, kDialogMessageOwner);
    if (m_window) {
        m_text = FindWidget(m_window, "text", true, kDialogMessageOwner);
        m_icon = FindWidget(m_window, "PersIcon", true, kDialogMessageOwner);
        m_window->SetNotifyRender(true);
        // Taken before any slide has moved the window. The state check above keeps a second call
        // from recording a place halfway through a slide as the layout's own.
        m_layoutX = m_window->GetArea().x;
        m_layoutY = m_window->GetArea().y;
        m_layoutAlpha = m_window->GetAlpha(true);
        BindEvent(m_window, GUI::Widget::EventBeginRender, 2);
        // A click anywhere on the message closes it: its own button would only be in the way.
        if (GUI::Widget* close = FindWidget(m_window, "Close", true, kDialogMessageOwner))
            close->SetVisible(false);
        BindHandler(m_window, GUI::Widget::EventClick,
            new GUI::_memberBinder<CDialogMessage>(&CDialogMessage::OnClick, this));
    }
    const aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    // Read once, so each slide starts from the height the back buffer had at Init.
    m_screenHeight = graph ? graph->getBackBufferHeight() : 0;
    CResManager* resources = CResManager::getSingleton();
    aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
    m_appearSound = sounds ? sounds->GetSound("message_appear") : nullptr;
    CDialogBase::Init();
}

bool CDialogMessage::OnClick(const GUI::EventArgs& args)
{
    (void)args;
    // Hide leaves the fade alone. After a click during the slide in, Update still brings m_fade up
    // to 1, and IsVisible stays true until then.
    Hide();
    return true;
}

void CDialogMessage::Show()
{
    if (m_state == 0)
        return;
    if (!m_window) {
        // Nothing to slide in: no fade may keep the message counting as visible.
        CDialogBase::Show();
        return;
    }
    // The same height ApplyFade gives for a fade of 0, so the first Update carries on from here
    // without a jump.
    m_window->SetPosition(m_window->GetArea().x, m_screenHeight);
    m_fade = 0.f;
    m_fadeMode = kFadingIn;
    if (m_appearSound)
        m_appearSound->Play(false, false);
    CDialogBase::Show();
}

bool CDialogMessage::IsVisible()
{
    return CDialogBase::IsVisible() || m_fadeMode == kFadingIn;
}

void CDialogMessage::SetTextByKey(const std::string& key, const std::string& section)
{
    m_key = key;
    if (m_text)
        m_text->SetText(TextByKey(key, section));
}

void CDialogMessage::ShowText(const std::string& key, const std::string& section)
{
    // Without this test, a caller repeating its request would restart the slide and the sound each
    // time.
    if (IsVisible() && m_key == key)
        return;
    SetTextByKey(key, section);
    Show();
}

void CDialogMessage::ShowTimed(const std::string& key, const std::string& section, float seconds)
{
    if (IsVisible() && m_key == key) {
        m_autoCloseTime = seconds;
        m_autoCloseArmed = true;
        return;
    }
    SetTextByKey(key, section);
    m_autoCloseTime = seconds;
    m_autoCloseArmed = true;
    Show();
}

// The timer runs before the fades, so when it ends on a still message the slide out takes its
// first step in the same call: with dt 0.1, m_fade goes from 1 to 0.7.
void CDialogMessage::Update(float dt)
{
    // Time counts only while the message is visible; a hidden one keeps what is left of its timer.
    if (IsVisible() && m_autoCloseArmed) {
        m_autoCloseTime -= dt;
        if (m_autoCloseTime <= 0.f) {
            m_autoCloseArmed = false;
            if (IsVisible() && m_fadeMode == kStill) {
                m_fadeMode = kFadingOut;
                m_fade = 1.f;
            }
        }
    }
    if (m_fadeMode == kStill)
        return;
    if (m_fadeMode == kFadingIn) {
        m_fade += kFadeSpeed * dt;
        // Cut off at 1, or a long frame would lift the window above its layout place: 0.9 + 3 *
        // 0.1 would give 1.2.
        if (m_fade >= 1.f) {
            m_fade = 1.f;
            m_fadeMode = kStill;
        }
    } else {
        m_fade -= kFadeSpeed * dt;
        if (m_fade <= 0.f) {
            m_fade = 0.f;
            m_fadeMode = kStill;
            // ApplyFade still runs after this and leaves the hidden window transparent and below
            // the screen edge.
            Hide();
        }
    }
    ApplyFade();
}

void CDialogMessage::ApplyFade()
{
    if (!m_window)
        return;
    m_window->SetAlpha(m_fade);
    // Linear between the screen's bottom edge at fade 0 and the layout's y at fade 1. With a
    // screen height of 768 and a layout y of 600, a fade of 0.5 gives 768 - 168 * 0.5 = 684.
    const float y = static_cast<float>(m_screenHeight)
        - static_cast<float>(m_screenHeight - m_layoutY) * m_fade;
    m_window->SetPosition(m_window->GetArea().x, static_cast<int32_t>(y));
}

void CDialogMessage::SetPersonageIcon(const std::string& personage)
{
    // Kept even when no icon is found, since the save record holds this name and LoadSelf finds
    // the picture again from it.
    m_iconPersonage = personage;
    auto* icon = dynamic_cast<GUI::StaticImage*>(m_icon);
    if (!icon)
        return;
    CResManager* resources = CResManager::getSingleton();
    aImageManager* images = resources ? resources->GetImageManager() : nullptr;
    const std::string name = personage + "_icon";
    // Asked first: a personage without an icon is no fault worth a log line.
    icon->SetImage(images && images->Exists(name) ? images->GetImage(name) : nullptr);
}

void CDialogMessage::SaveSelf(SaveLoadSystem& system, aByteWriter& out)
{
    (void)system;
    out.writeI32(m_state);
    out.writeF32(m_autoCloseTime);
    out.writeU8(m_autoCloseArmed ? 1 : 0);
    out.writeF32(m_fade);
    out.writeI32(m_fadeMode);
    // The text itself is saved, because the key alone would not find it again: its section is not
    // kept.
    out.writeUtf16String(m_text ? m_text->GetText() : std::wstring());
    out.writeString(m_key);
    out.writeString(m_iconPersonage);
    out.writeI32(m_text ? m_text->GetArea().x : 0);
    out.writeI32(m_text ? m_text->GetArea().y : 0);
}

void CDialogMessage::Forget()
{
    if (m_state == 0)
        return;
    // The window is not moved back here; the next Show or LoadSelf places it anew.
    CDialogBase::Hide();
    m_autoCloseTime = 0.f;
    m_autoCloseArmed = false;
    m_fade = 0.f;
    m_fadeMode = kStill;
    m_key.clear();
    if (m_text)
        m_text->SetText(std::wstring());
}

void CDialogMessage::LoadSelf(SaveLoadSystem& system, aByteReader& in)
{
    (void)system;
    // Everything is read into locals first, so a refused record leaves the current message as it
    // was.
    const int32_t state = in.readI32();
    const float autoCloseTime = in.readF32();
    const uint8_t armed = in.readU8();
    const float fade = in.readF32();
    const int32_t fadeMode = in.readI32();
    const std::wstring text = in.readUtf16String();
    const std::string key = in.readString();
    const std::string iconPersonage = in.readString();
    const int32_t textX = in.readI32();
    const int32_t textY = in.readI32();
    // One check after all the reads is enough, as no value has been used yet.
    if (in.failed()) {
        a_log("CDialogMessage::LoadSelf(): the record is cut short");
        return;
    }
    // The fade drives the window's alpha and place, and the time the closing: values no save
    // could hold would leave a message that cannot be seen or never closes.
    const bool valid = std::isfinite(autoCloseTime) && a_isFlagByte(armed) && fade >= 0.f && fade <= 1.f
        && fadeMode >= kStill && fadeMode <= kFadingOut && FitsLayout(textX) && FitsLayout(textY);
    // A fade that is not a number is refused too, because its comparisons with 0 and 1 are false.
    if (!valid) {
        a_log("CDialogMessage::LoadSelf(): damaged record refused");
        // Marks the reader as failed, so this refusal shows there just as a record cut short does.
        in.fail();
        return;
    }

    m_autoCloseTime = autoCloseTime;
    m_autoCloseArmed = armed == 1;
    m_fade = fade;
    m_fadeMode = fadeMode;
    if (m_text) {
        m_text->SetText(text);
        m_text->SetPosition(textX, textY);
    }
    m_key = key;
    SetPersonageIcon(iconPersonage);
    // The window may still stand where an earlier message left it, below the screen and
    // transparent: it takes the place and alpha of the loaded fade, and slides on from there.
    ApplyFade();
    // No slide and no sound: the message is where the save left it.
    if (state == 2)
        CDialogBase::Show();
    else
        CDialogBase::Hide();
}

aRect CDialogMessage::GetScreenArea() const
{
    return m_window ? m_window->GetAbsoluteRect() : aRect();
}
