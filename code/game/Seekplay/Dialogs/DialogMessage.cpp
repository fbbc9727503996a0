#include "Seekplay/Dialogs/DialogMessage.h"

#include "gfx/a_graphserver.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"
#include "sound/a_soundbase.h"
#include "sound/a_soundmanager.h"

namespace {

constexpr const char* kOwner = "CDialogMessage::Init()";

} // namespace

CDialogMessage::CDialogMessage() = default;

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
    m_window = FindWidget(nullptr, "Message", true, kOwner);
    if (m_window) {
        m_text = FindWidget(m_window, "text", true, kOwner);
        m_window->SetNotifyRender(true);
        m_layoutX = m_window->GetArea().x;
        m_layoutY = m_window->GetArea().y;
        m_layoutAlpha = m_window->GetAlpha(true);
        BindEvent(m_window, GUI::Widget::EventBeginRender, 2);
        if (GUI::Widget* close = m_window->FindChild("Close", true))
            close->SetVisible(false);
        BindHandler(m_window, GUI::Widget::EventClick,
            new GUI::_memberBinder<CDialogMessage>(&CDialogMessage::OnClick, this));
    }
    const aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    m_screenHeight = graph ? graph->getBackBufferHeight() : 0;
    CResManager* resources = CResManager::getSingleton();
    aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
    m_appearSound = sounds ? sounds->GetSound("message_appear") : nullptr;
    CDialogBase::Init();
}

bool CDialogMessage::OnClick(const GUI::EventArgs& args)
{
    (void)args;
    Hide();
    return true;
}

void CDialogMessage::Show()
{
    if (m_state == 0)
        return;
    if (m_window)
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
    if (!m_text)
        return;
    CResManager* resources = CResManager::getSingleton();
    std::wstring text = resources ? resources->GetString(key, section) : std::wstring();
    if (text.empty()) {
        const std::string missing = "String '" + key + "' not found!";
        text.assign(missing.begin(), missing.end());
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    m_text->SetText(text);
}

void CDialogMessage::ShowText(const std::string& key, const std::string& section)
{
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

void CDialogMessage::Update(float dt)
{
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
        if (m_fade >= 1.f) {
            m_fade = 1.f;
            m_fadeMode = kStill;
        }
    } else {
        m_fade -= kFadeSpeed * dt;
        if (m_fade <= 0.f) {
            m_fade = 0.f;
            m_fadeMode = kStill;
            Hide();
        }
    }
    if (m_window) {
        m_window->SetAlpha(m_fade);
        const float y = static_cast<float>(m_screenHeight)
            - static_cast<float>(m_screenHeight - m_layoutY) * m_fade;
        m_window->SetPosition(m_window->GetArea().x, static_cast<int32_t>(y));
    }
}

aRect CDialogMessage::GetScreenArea() const
{
    return m_window ? m_window->GetAbsoluteRect() : aRect();
}
