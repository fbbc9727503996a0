/*
 * Drives a loading screen from a per-frame loop: pictures and a layout are loaded up front, then
 * each Update asks the resource manager for one loading step and Render draws the window with a
 * bar over it. The bar's length is read from the manager at draw time, so Update passes Render
 * nothing but the state and the text alpha. Widgets are looked up once and kept as plain pointers
 * into the GUI tree, which must therefore outlive their use here. A missing widget, picture or
 * manager is skipped, and the states still advance.
 */
#include "ResLoader.h"

#include "gfx/a_graphserver.h"
#include "gfx/a_image.h"
#include "gfx/a_imagemanager.h"
#include "gui/a_guiserver.h"
#include "gui/a_widget.h"
#include "kernel/a_application.h"
#include "kernel/a_inputserver.h"
#include "kernel/a_resmanager.h"
#include "util/a_log.h"

#include <algorithm>
#include <string>

#include <malloc.h>

namespace {

constexpr const char* kGroup = "LoadingScreen";
constexpr const char* kImagesList = "images:LoadingScreen/_images.list";
constexpr const char* kLanguageImagesList = "language:Images/LoadingScreen/_images.list";
constexpr const char* kLayout = "gui:LoadingScreen.agui";
constexpr const char* kWindowName = "LoadingScreen";
constexpr const char* kCaptionName = "LoadInvText";
constexpr const char* kNumberName = "InvNumber";
constexpr const char* kProgressImage = "progress_bar";
constexpr const char* kNumberFont = "kokila26";
// The caption and the number fade in within a quarter of a second.
constexpr float kFadeRate = 4.f;

} // namespace

bool LoadLayout(GUI::Server& gui, const std::string& path)
{
    if (gui.Load(path) == 0)
        return true;
    if (const aApplication* app = aApplication::Get())
        app->TellFailure("Error: the layout " + gui.GetFirstError() + " cannot be read");
    else
        a_log("Error: the layout %s cannot be read", gui.GetFirstError().c_str());
    return false;
}

namespace {

GUI::Server* Gui()
{
    return GUI::Server::getSingleton();
}

aInputServer* LoaderInput()
{
    aApplication* app = aApplication::Get();
    return app ? app->GetInputServer() : nullptr;
}

bool IsWindowed()
{
    aApplication* app = aApplication::Get();
    const aGraphServer* graph = app ? app->GetGraphServer() : nullptr;
    return graph && !graph->isFullscreen();
}

void ShowGuiCursor(bool show)
{
    if (GUI::Server* gui = Gui())
        gui->ShowMouseCursor(show);
}

void SetShown(GUI::Widget* widget, bool visible)
{
    if (widget)
        widget->SetVisible(visible);
}

void SetAlpha(GUI::Widget* widget, float alpha)
{
    if (widget)
        widget->SetAlpha(alpha);
}

// Scales a 0..1 component to a byte, dropping the fraction: 0.5 gives 127.5 and so 127, while 1
// and above give 255.
uint32_t Channel(float value)
{
    // Also keeps NaN out of the conversion.
    if (!(value > 0.f))
        return 0;
    return static_cast<uint32_t>(std::min(value, 1.f) * 255.f);
}

} // namespace

CResLoader::CResLoader() = default;
CResLoader::~CResLoader() = default;

void CResLoader::Create()
{
    if (m_state != kNotCreated)
        return;
    m_resources = CResManager::getSingleton();
    if (m_resources) {
        aImageManager* images = m_resources->GetImageManager();
        // Clearing first keeps the flush to the two lists below, and clearing again afterwards
        // keeps them out of the later time-sliced loading. Image tasks queued before Create are
        // dropped, so other lists must be queued after it.
        images->ClearTasks();
        images->AddListToTask(kImagesList, kGroup, std::string());
        images->AddListToTask(kLanguageImagesList, kGroup, std::string());
        images->FlushTasks();
        images->ClearTasks();
    }

    if (GUI::Server* gui = Gui()) {
        // A failed layout does not stop Create: the state still becomes ready, and the failure is
        // only remembered for LayoutFailed.
        m_layoutFailed = !LoadLayout(*gui, kLayout);
        gui->InitWidgets();
    }
    m_window = FindWidget(kWindowName);
    m_captionText = FindWidget(kCaptionName);
    m_numberText = FindWidget(kNumberName);

    // The image manager logs a missing bar; the screen then goes without one.
    m_progressImage
        = m_resources ? m_resources->GetImageManager()->GetImage(kProgressImage, kGroup) : nullptr;
    if (m_progressImage) {
        m_barWidth = m_progressImage->getWidth();
        m_barHeight = m_progressImage->getHeight();
        // Integer division drops a half pixel: a bar 401 wide gets its centre at 169 + 200 = 369.
        m_barCenterX = static_cast<int16_t>(kBarLeft + m_barWidth / 2);
        m_barY = kBarTop;
    }

    SetShown(m_window, false);
    m_state = kReady;
}

GUI::Widget* CResLoader::FindWidget(const char* name)
{
    GUI::Server* gui = Gui();
    GUI::Widget* widget = gui ? gui->GetRoot()->FindChild(name, true) : nullptr;
    if (!widget)
        a_log("CResLoader. Cannot find widget: %s", name);
    return widget;
}

void CResLoader::Show(int number)
{
    if (m_state != kReady && m_state != kFinished)
        return;
    const bool numbered = number != -1;
    SetShown(m_captionText, numbered);
    SetShown(m_numberText, numbered);
    if (numbered && m_numberText) {
        GUI::Server* gui = Gui();
        m_numberText->SetFont(gui ? gui->GetFont(kNumberFont) : nullptr);
        m_numberText->SetText(std::to_wstring(number));
    }
    // Texts lay themselves out in their update, and nothing updates the GUI while loading: both
    // are laid out now, so that the first frame shows them in place.
    if (numbered && m_numberText)
        m_numberText->Update(0.f);
    if (numbered && m_captionText)
        m_captionText->Update(0.f);

    SetShown(m_window, true);
    // With no GUI updates during loading, a widget hovered before the screen appeared would
    // otherwise stay recorded as the one under the mouse.
    if (GUI::Server* gui = Gui())
        gui->SetMouseOverWidget(nullptr);
    // The texts stay transparent until BeginLoading, because Update advances the fade only in the
    // loading state.
    m_fade = 0.f;
    SetAlpha(m_captionText, 0.f);
    SetAlpha(m_numberText, 0.f);
    m_state = kShown;
}

void CResLoader::BeginLoading()
{
    if (m_state != kShown)
        return;
    ShowGuiCursor(false);
    if (m_resources)
        m_resources->BeginLoading();
    m_state = kLoading;
}

int CResLoader::Update(float dt)
{
    // The finished state lasts until the next Update, which leaves a Render in between to draw the
    // full bar.
    if (m_state == kFinished) {
        m_state = kReady;
        return m_state;
    }
    if (m_state != kLoading)
        return m_state;

    aInputServer* input = LoaderInput();
    const bool windowed = IsWindowed();
    // Checked on every loading frame, so the system cursor follows a switch between window and
    // full screen; without a graph server it counts as full screen and is hidden.
    if (input && input->IsSystemCursorShown() != windowed)
        input->ShowSystemCursor(windowed, false);

    if (m_resources)
        m_resources->LoadStep();

    // Steps of 0.1 s take the alpha through 0.4 and 0.8 to 1, where the cap holds it.
    m_fade = std::min(m_fade + dt * kFadeRate, 1.f);
    SetAlpha(m_captionText, m_fade);
    SetAlpha(m_numberText, m_fade);

    // Without a resource manager the first Update in the loading state already finishes. Both
    // cursors are shown again here, even in full screen.
    if (!m_resources || m_resources->IsLoadingDone()) {
        ShowGuiCursor(true);
        if (input && !input->IsSystemCursorShown())
            input->ShowSystemCursor(true, false);
        m_state = kFinished;
    }
    return m_state;
}

void CResLoader::Render()
{
    if (m_state != kShown && m_state != kLoading && m_state != kFinished)
        return;
    if (m_window)
        m_window->Render();
    if (m_state == kShown)
        return;
    // Without its window the screen still shows how far loading has come.
    if (m_progressImage && (!m_window || m_window->IsVisible(false)))
        DrawBar();
}

// Cuts the middle part out of the bar's picture and centres it on the fixed middle, so the bar
// grows both ways. With a picture 400 wide and a quarter loaded, 100 pixels are taken from column
// 150 and drawn from 369 - 50 = 319.
void CResLoader::DrawBar() const
{
    // A finished screen gets the full bar whatever progress the manager reports.
    float fraction = 1.f;
    if (m_state != kFinished && m_resources)
        fraction = std::clamp(m_resources->GetProgress(), 0.f, 1.f);
    const float visible = static_cast<float>(m_barWidth) * fraction;
    const uint16_t visibleWidth = static_cast<uint16_t>(visible);
    if (visibleWidth == 0)
        return;
    const aRect source { static_cast<int16_t>((static_cast<float>(m_barWidth) - visible) / 2.f), 0,
        visibleWidth, m_barHeight };
    const int16_t x = static_cast<int16_t>(static_cast<float>(m_barCenterX) - visible * 0.5f);
    m_progressImage->draw(x, m_barY, source, 0xFFFFFFFF);
}

void CResLoader::HideWindow()
{
    // The state is left alone; Render skips the bar as well once the window is invisible.
    SetShown(m_window, false);
    // What the screen waited for is in: every picture was decoded into a buffer that was freed
    // once uploaded, and the holes those left between the textures would stay resident while the
    // player plays; the system takes their pages back.
    malloc_trim(0);
}

uint32_t CResLoader::GetProgressColor(float red, float green, float blue, float alpha)
{
    // Red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
    return Channel(alpha) << 24 | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
}
