/*
 * Plays a phone conversation through CDialogSpeakBase and darkens the screen behind it.
 * OnBeginRender, hooked to the window in Init, draws the dark rectangle before the window and sets
 * state 2. Update deepens m_dimming only in that state, and Show takes it back to 0.
 */
#include "Seekplay/Dialogs/DialogPhoneRing.h"

#include "gfx/a_graphserver.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_resmanager.h"

#include <algorithm>

namespace {

constexpr const char* kDialogPhoneRingOwner = "CDialogPhoneRing::Init()";

} // namespace

CDialogPhoneRing::CDialogPhoneRing() = default;

CDialogPhoneRing::~CDialogPhoneRing() = default;

void CDialogPhoneRing::Init()
{
    if (m_state != 0)
        return;
    m_window = FindWidget(nullptr, "PhoneRing", true, kDialogPhoneRingOwner);
    if (m_window) {
        m_window->SetNotifyRender(true);
        BindCommon("PhoneDialogText", kDialogPhoneRingOwner);
        BindHandler(m_window, GUI::Widget::EventBeginRender,
            new GUI::_memberBinder<CDialogPhoneRing>(&CDialogPhoneRing::OnBeginRender, this));
    }
    CDialogBase::Init();
}

void CDialogPhoneRing::Show()
{
    m_dimming = 0.f;
    CDialogBase::Show();
}

bool CDialogPhoneRing::StartPhoneSpeak(const std::string& dialogId, const std::string& section,
    const std::string& ownPersonage, const std::vector<std::string>& dialogWithPersonages)
{
    return Start(
        dialogId, section, ownPersonage, dialogWithPersonages, "CDialogPhoneRing::StartPhoneSpeak");
}

void CDialogPhoneRing::Update(float dt)
{
    // At dt 0.1 each step adds 0.2, so five steps reach 1, where the minimum holds it.
    if (m_state == 2)
        m_dimming = std::min(m_dimming + kDimSpeed * dt, 1.f);
    CDialogSpeakBase::Update(dt);
}

bool CDialogPhoneRing::OnBeginRender(const GUI::EventArgs&)
{
    m_state = 2;
    const CResManager* resources = CResManager::getSingleton();
    const aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    if (!resources || !graph)
        return false;
    // The alpha goes into the colour's top byte, with black below it. Full dimming gives 1 * 0.5 *
    // 255 = 127.5, cut to 127, so the colour is 0x7F000000.
    const auto alpha = static_cast<uint32_t>(m_dimming * kDimAlpha * 255.f);
    resources->DrawRect(
        0.f, 0.f, graph->getBackBufferWidth(), graph->getBackBufferHeight(), alpha << 24);
    return false;
}
