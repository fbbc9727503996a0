/*
 * Shows a hint balloon near a point once the mouse has rested, and takes it away on a move, a
 * button press or a timeout. Update measures the rest time, also while the balloon is hidden;
 * IsReadyToShow reads it, and ShowHint then sizes, places and starts the balloon transparent.
 * Later Update calls fade it in. Hide clears the rest time, so a new rest must pass before the
 * next hint.
 */
#include "Seekplay/Dialogs/DialogHint.h"

#include "gfx/a_graphserver.h"
#include "gui/a_statictext.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "sound/a_sound.h"
#include "sound/a_soundmanager.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kDialogHintOwner = "CDialogHint::Init()";

// No balloon has been shown yet: no mouse position equals it.
constexpr int32_t kNoPoint = INT32_MIN;

} // namespace

CDialogHint::CDialogHint()
    : m_lastShownX(kNoPoint)
    , m_lastShownY(kNoPoint)
{
}

CDialogHint::~CDialogHint()
{
    // The layout outlives the dialog: ShowHint resized the window to its texts.
    if (m_state != 0 && m_window)
        m_window->SetSize(m_layoutWidth, m_layoutHeight);
}

void CDialogHint::Init()
{
    if (m_state != 0)
        return;
    m_window = FindWidget(nullptr, "Hint", true, kDialogHintOwner);
    if (m_window) {
        m_text = FindWidget(m_window, "text", true, kDialogHintOwner);
        m_window->SetNotifyRender(true);
        BindEvent(m_window, GUI::Widget::EventBeginRender, 2);
        m_layoutWidth = m_window->GetWidth();
        m_layoutHeight = m_window->GetHeight();
    }
    CResManager* resources = CResManager::getSingleton();
    aSoundManager* sounds = resources ? resources->GetSoundManager() : nullptr;
    m_showSound = sounds ? sounds->GetSound("show_hint") : nullptr;
    CDialogBase::Init();
}

void CDialogHint::Hide()
{
    CDialogBase::Hide();
    m_restTime = 0.f;
}

bool CDialogHint::IsReadyToShow(int32_t x, int32_t y) const
{
    if (m_window && m_window->IsVisible(true))
        return false;
    if (m_restTime < kRestSeconds)
        return false;
    // The last point stays refused until a hint has been shown elsewhere, so a hint that timed out
    // does not return under a resting mouse.
    return x != m_lastShownX || y != m_lastShownY;
}

void CDialogHint::ShowHint(int32_t x, int32_t y, int32_t width, const std::string& key,
    const std::string& section, const aRect* within)
{
    if (m_state == 0)
        return;
    // Recorded even without a window, so that IsReadyToShow turns the same point down next time.
    m_lastShownX = x;
    m_lastShownY = y;
    if (!m_window) {
        CDialogBase::Show();
        return;
    }

    // The layout's width is the minimum; a smaller request is widened to it.
    const int32_t windowWidth = std::max(width, m_layoutWidth);
    m_window->SetWidth(windowWidth);

    int32_t margin = 0;
    int32_t textHeight = 0;
    if (m_text) {
        // The text's left offset serves as the margin on all four sides. With a window 300 wide
        // and a margin of 10 the text gets 280; a measured height of 40.4 rounds to 40 and the
        // window becomes 60 high. The height of 1000 only holds until the text is measured.
        margin = m_text->GetArea().x;
        m_text->SetSize(windowWidth - 2 * margin, 1000);
        m_text->SetText(TextByKey(key, section));
        if (auto* staticText = dynamic_cast<GUI::StaticText*>(m_text))
            textHeight = static_cast<int32_t>(staticText->GetTextHeight() + 0.5f);
        m_text->SetHeight(textHeight);
    }
    const int32_t windowHeight = textHeight + 2 * margin;
    m_window->SetHeight(windowHeight);

    const aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    const int32_t screenWidth = graph ? graph->getBackBufferWidth() : 0;
    const int32_t screenHeight = graph ? graph->getBackBufferHeight() : 0;

    // Above the point by preference, below it when that would cross the top edge, and last pushed
    // up to end at the screen's bottom.
    int32_t top = y - windowHeight - kAboveGap;
    if (top < 0)
        top = y + kBelowOffset;
    if (top + windowHeight > screenHeight)
        top = screenHeight - windowHeight;
    int32_t low = 0;
    int32_t high = screenWidth;
    // A range narrower than the balloon is ignored and the whole screen's width applies.
    if (within && within->width >= windowWidth) {
        low = std::max<int32_t>(low, within->x);
        high = std::min<int32_t>(high, within->x + within->width);
    }
    // Centred on x, then kept within low and high: 300 wide on a 1024 screen, x = 100 gives -50,
    // raised to 0, and x = 1000 gives 850, moved back to 724.
    int32_t left = std::max(x - windowWidth / 2, low);
    if (left + windowWidth > high)
        left = high - windowWidth;
    m_window->SetPosition(left, top);

    m_fade = 0.f;
    m_shownTime = 0.f;
    m_window->SetAlpha(0.f);
    if (m_showSound)
        m_showSound->Play(false, false);
    CDialogBase::Show();
}

void CDialogHint::Update(float dt)
{
    const aApplication* app = aApplication::Get();
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    int32_t mouseX = m_lastMouseX;
    int32_t mouseY = m_lastMouseY;
    if (input)
        input->GetMousePos(mouseX, mouseY);
    const bool moved = mouseX != m_lastMouseX || mouseY != m_lastMouseY;
    // Must run before the visibility test below, since the rest has to build up while no balloon
    // shows.
    m_restTime = moved ? 0.f : m_restTime + dt;
    m_lastMouseX = mouseX;
    m_lastMouseY = mouseY;

    if (!m_window || !m_window->IsVisible(true))
        return;
    const auto pressed = [input](int button) {
        const int32_t state = input ? input->GetMouseButtonState(button) : INPUT_UP;
        return state == INPUT_PRESSED || state == INPUT_HELD;
    };
    // A frame of no time leaves the rest time at 0 too; only a move counts.
    if (moved || pressed(0) || pressed(1)) {
        Hide();
        return;
    }
    // Reaches full opacity after 1 / kFadeSpeed seconds and is held at 1.
    m_fade = std::min(m_fade + kFadeSpeed * dt, 1.f);
    m_window->SetAlpha(m_fade);
    m_shownTime += dt;
    if (m_shownTime >= kMaxShownSeconds)
        Hide();
}
