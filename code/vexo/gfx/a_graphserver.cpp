/*
 * Builds the window, then the renderer on it, then the fonts that draw through that renderer, and
 * tears them down in the reverse order. A frame runs from beginScene, which paints the background
 * and puts the shared colour, blend and filter state back to known values, to endScene, which adds
 * the cursor and fps text, presents and then does the timing. Mode changes pass through
 * setFullscreen into resetDevice, where fonts are rebuilt and, after a colour-depth change, images
 * are reloaded. Font users follow these rebuilds through their slots, which are nulled on release
 * and filled again on restore.
 */
#include "gfx/a_graphserver.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

#include "gfx/a_anim.h"
#include "gfx/a_image.h"
#include "kernel/a_application.h"
#include "kernel/a_file.h"
#include "kernel/a_fileserver.h"
#include "kernel/a_inputserver.h"
#include "platform/debug_font.h"
#include "platform/image_codec.h"
#include "util/a_log.h"

namespace {

const char* const kGraphserverDashLine
    = "-----------------------------------------------------------------";
// The constructor registers the system font under this key and the destructor removes it by the
// same key. While the record exists, createFont refuses the name to other callers.
const char* const kSystemFontName = "__system__";
// The format number the log gives a 32-bit desktop (X8R8G8B8).
constexpr int kDesktopFormat = 22;

const char* yesNo(bool value) { return value ? "yes" : "no"; }

// Truncates instead of rounding: 0.5 gives 127.5 and so 127, while 1.2 gives 306 and is cut to
// 255. The negated comparison also sends NaN to 0, because NaN > 0 is false.
int32_t toByte(float value)
{
    // Out-of-range components would spill into the neighbouring bytes of the modulation word.
    if (!(value > 0.f))
        return 0;
    return std::min(static_cast<int32_t>(value * 255.f), 255);
}

// The driver's own version: the last run of dotted numbers in the version text ("4.5 (Core
// Profile) Mesa 23.2.1" gives 23.2.1), up to four numbers, missing ones 0.
void parseDriverVersion(const std::string& text, unsigned (&out)[4])
{
    std::fill(std::begin(out), std::end(out), 0u);
    // Each run found overwrites the result of the one before, so the last wins: in the example
    // above 4.5 is stored first and then replaced by 23.2.1.0. Text without digits leaves the four
    // zeros.
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        unsigned numbers[4] = {};
        int count = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            unsigned value = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                // Capping after every digit keeps the next step at 999999 or less, so a long
                // string of digits cannot overflow.
                value = std::min(value * 10 + static_cast<unsigned>(text[i] - '0'), 99999u);
                ++i;
            }
            // A fifth number is read past but not kept; leaving it unread would make it start a
            // run of its own and replace the result.
            if (count < 4)
                numbers[count++] = value;
            // The dot is consumed only when a digit follows, so a full stop after a version ends
            // the run.
            if (i + 1 < text.size() && text[i] == '.'
                && std::isdigit(static_cast<unsigned char>(text[i + 1])))
                ++i;
            else
                break;
        }
        std::copy(std::begin(numbers), std::end(numbers), std::begin(out));
    }
}

platform::PixelRect toPixelRect(const aRect& rect)
{
    return platform::PixelRect{rect.x, rect.y, rect.width, rect.height};
}

} // namespace

// --- aDebugFont

void aDebugFont::drawText(
    const std::string& text, const aRect& rect, bool centered, uint32_t argb) const
{
    platform::debug_font::drawInRect(m_renderer, toPixelRect(rect), text, argb, centered);
}

platform::Size aDebugFont::measure(const std::string& text) const
{
    return platform::debug_font::measure(text);
}

// --- construction and destruction

aGraphServer::aGraphServer(uint16_t width, uint16_t height, bool fullscreen, bool hiColor,
    const char* title, uint16_t /*iconId*/, bool vsync, bool /*multithreaded*/,
    RendererFactory rendererFactory)
    : m_clipRect(0, 0, width, height), m_backBufferWidth(width), m_backBufferHeight(height),
      m_fullscreen(fullscreen), m_hiColor(hiColor), m_vsync(vsync)
{
    // Registration comes before the window and renderer are made; failConstruction takes it back
    // when either of them cannot be created.
    if (aApplication* app = aApplication::Get())
        app->SetGraphServer(this);
    else
        a_log("aGraphServer. Error, aApplication object not created!");

    createWindowAndRenderer(title, rendererFactory);

    m_refreshRate = m_window->refreshRate();
    restoreResources();

    aFontDesc system;
    system.height = -15;
    system.weight = 700;
    system.charSet = 1; // the default character set
    system.face = "Arial";
    // The member itself is the slot, so a device reset nulls and refills m_systemFont just as it
    // does the slot of any other caller.
    createFont(kSystemFontName, system, &m_systemFont);

    // Image data registered before there was a device is forgotten.
    aImage::imageList().clear();
}

void aGraphServer::createWindowAndRenderer(const char* title, const RendererFactory& factory)
{
    platform::WindowConfig config;
    // With neither a title nor an application object, the default title of WindowConfig stays.
    if (title)
        config.title = title;
    else if (const aApplication* app = aApplication::Get())
        config.title = app->GetName();
    config.fullscreen = m_fullscreen;
    config.vsync = m_vsync;
    if (m_fullscreen) {
        m_clientWidth = m_backBufferWidth;
        m_clientHeight = m_backBufferHeight;
    } else {
        // Called for its side effect of storing the client size, which is smaller than the back
        // buffer when the desktop has too little room. The back buffer itself keeps the requested
        // size.
        calcWindowRect(m_backBufferWidth, m_backBufferHeight);
    }
    config.width = m_clientWidth;
    config.height = m_clientHeight;

    m_window = platform::Window::create(config);
    if (!m_window) {
        a_log("aGraphServer. Error create D3D object");
        failConstruction(A_ERR_D3D_INIT);
    }
    if (m_fullscreen && !m_window->isFullscreen()) {
        // The desktop refused full screen: the game goes on in a window that fits it.
        a_log("aGraphServer. %s", platform::lastError().c_str());
        // Cleared before the rest of the set-up, because applyPresentParams at the end chooses the
        // vertical-blank wait by this flag.
        m_fullscreen = false;
        calcWindowRect(m_backBufferWidth, m_backBufferHeight);
        m_window->setWindowedSize(m_clientWidth, m_clientHeight);
    }
    m_window->show();

    m_renderer = factory ? factory(*m_window, m_backBufferWidth, m_backBufferHeight)
                         : platform::Renderer::createGL(*m_window, m_backBufferWidth,
                               m_backBufferHeight);
    if (!m_renderer) {
        a_log("aGraphServer. Error create device object (%s)", "no renderer for this context");
        failConstruction(A_ERR_D3D_DEVICE);
    }

    logAdapter();
    logDisplayModes();
    a_log("aGraphServer. Getting %s device capabilities", "HAL");
    logCaps();
    a_log("aGraphServer: HARDWARE_VERTEXPROCESSING");
    // Must come after logCaps, which tries both swap intervals on the real window and does not put
    // the earlier setting back.
    applyPresentParams();
}

void aGraphServer::failConstruction(uint32_t code)
{
    // The order matters: fonts hold a reference to the renderer, and the renderer must not outlive
    // its window.
    releaseDevice();
    m_renderer.reset();
    m_window.reset();
    // The destructor will not run: the application must not keep a pointer to this object.
    if (aApplication* app = aApplication::Get(); app && app->GetGraphServer() == this)
        app->SetGraphServer(nullptr);
    throw code;
}

aGraphServer::~aGraphServer()
{
    // Nulls every registered slot while the renderer still exists, so the slots of callers who
    // have not called deleteFont must still be valid memory here.
    releaseDevice();
    deleteFont(kSystemFontName);
    if (aApplication* app = aApplication::Get(); app && app->GetGraphServer() == this)
        app->SetGraphServer(nullptr);
    // The average is taken over the measurements, not over time: readings of 60 and 30 give 45
    // even if one covered a longer stretch. The lower bound of 1 avoids dividing by zero when
    // nothing was measured.
    a_log("aGraphServer. Average fps %4.1f", m_fpsSum / static_cast<float>(std::max(m_fpsCount, 1)));
    m_renderer.reset();
    m_window.reset();
}

// Only the font objects go; their records stay in m_fonts with description and slot.
void aGraphServer::releaseDevice()
{
    m_backgroundImage.reset();
    releaseFonts();
}

// --- the log at start-up

void aGraphServer::logAdapter() const
{
    a_logText(kGraphserverDashLine);
    a_log("Adapter: %s %d MB", m_renderer->rendererName().c_str(), getVideoMemory());
    unsigned version[4];
    parseDriverVersion(m_renderer->versionString(), version);
    a_log("Driver:  %s, version %u.%u.%u.%u", m_renderer->vendorName().c_str(), version[0],
        version[1], version[2], version[3]);
    a_logText(kGraphserverDashLine);
}

void aGraphServer::logDisplayModes() const
{
    const platform::DesktopRect desktop = platform::desktopWorkArea();
    const int rate = platform::desktopRefreshRate();
    a_log("aGraphServer. %s %4ix%4i %3iHz %i", "Detected  windowed  mode:", desktop.width,
        desktop.height, rate, kDesktopFormat);
    // Full screen covers the desktop in its own mode; no other mode is ever set.
    a_log("aGraphServer. %s %4ix%4i %3iHz %i", "Selected fullscreen 32 bit mode:", desktop.width,
        desktop.height, rate, kDesktopFormat);
    a_log("aGraphServer. Fullscreen uses the desktop mode");
}

// Only the presentation intervals and the texture size limit are looked up; the other values
// printed are fixed.
void aGraphServer::logCaps()
{
    // Which presentation intervals the driver accepts: immediate and every blank.
    std::string intervals;
    if (m_window->setVsync(false))
        intervals += "imm ";
    if (m_window->setVsync(true))
        intervals += "1 ";

    a_log("%s", "");
    a_log("----------------- Adapter capabilities --------------------------");
    a_log("        Can render windowed: %s", yesNo(true));
    a_log("        Can manage resource: %s", yesNo(true));
    a_log("           Dynamic textures: %s", yesNo(true));
    a_log("      No 2D During 3D Scene: %s", yesNo(false));
    a_log("     Presentation intervals: %s", intervals.c_str());
    a_log("  Separate texture memories: %s", yesNo(false));
    a_log("  Texture non local vid mem: %s", yesNo(false));
    a_log("      Texture system memory: %s", yesNo(false));
    a_log("       Texture video memory: %s", yesNo(true));
    a_log("      Source blend SRCALPHA: %s", yesNo(true));
    a_log("     Dest blend INVSRCALPHA: %s", yesNo(true));
    a_log("             Dest blend ONE: %s", yesNo(true));
    // Pictures larger than the codec's limit are refused before they reach the driver.
    const int driverMax = m_renderer ? m_renderer->maxTextureSize() : 0;
    const int codecMax = static_cast<int>(platform::image_codec::kMaxSide);
    // A driver answer of 0 or less counts as unknown and leaves the codec's limit alone to decide;
    // otherwise the smaller of the two holds.
    const int maxSize = driverMax > 0 ? std::min(driverMax, codecMax) : codecMax;
    a_log("           Max texture size: %ix%i", maxSize, maxSize);
    a_log("   Max texture aspect ratio: %i", maxSize);
    a_log("                 Power of 2: %s", yesNo(false));
    a_log("                Square only: %s", yesNo(false));
    a_log("               Alpha pixels: %s", yesNo(true));
    a_log("        Max primitive count: %i", INT_MAX);
    a_logText(kGraphserverDashLine);
    a_log("%s", "");
}

// --- the frame

bool aGraphServer::beginScene()
{
    if (m_sceneStarted) {
        a_log("aGraphServer::beginScene() - previous scene not finished");
        return false;
    }

    // The clear and the background get the whole back buffer, then the caller's rectangle returns.
    // A clip rectangle set between two scenes therefore still applies to the drawing of the next
    // one.
    const aRect kept = m_clipRect;
    applyClipRect(aRect(0, 0, m_backBufferWidth, m_backBufferHeight));
    if (m_backgroundColor != 0)
        m_renderer->clear(m_backgroundColor);
    if (m_backgroundImage)
        m_backgroundImage->draw(int16_t(0), int16_t(0), 0xFFFFFFFF);
    applyClipRect(kept);

    setColor(1.f, 1.f, 1.f, 1.f);
    // Every frame starts from normal blending with the modulate operation, sent even when the
    // cached word already says so, so the cache and the device cannot drift apart.
    m_blendWord = 1;
    // The 1 stored above serves only to differ from 0, so that the equality test in setBlendMode
    // lets this call through to the renderer.
    setBlendMode(0);
    // The same trick for the filter: the cache is made to disagree, so linear sampling is sent
    // again on every frame.
    m_linearFilter = false;
    setTextureFilter(true);

    m_sceneStarted = true;
    return true;
}

void aGraphServer::endScene()
{
    if (!m_sceneStarted) {
        a_log("aGraphServer::endScene() - scene not started");
        return;
    }

    // The scene may have left a narrowed clip rectangle or a tint behind; both are undone so that
    // the cursor and fps text are drawn whole and in their own colours.
    setClipRect(aRect(0, 0, m_backBufferWidth, m_backBufferHeight));
    m_colorA = m_colorR = m_colorG = m_colorB = 255;

    drawCursor();

    if (m_systemFont && m_showFps) {
        m_systemFont->drawText(getFpsText(), aRect(m_fpsX, m_fpsY, 120, 20), false, 0xFFFFFFFF);
    }

    // The pixel value is thrown away; only the wait for the read matters.
    if (m_flushAfterPresent) {
        uint32_t pixel = 0;
        m_renderer->readPixels(platform::PixelRect{0, 0, 1, 1}, &pixel);
    }

    // Quads still waiting in the batch have to reach the device before the present, or they would
    // be absent from this picture.
    m_renderer->flush();
    m_renderer->present();

    // Timed after the present, so that a wait for the vertical blank counts as part of the frame.
    frameTiming();
    m_sceneStarted = false;
}

void aGraphServer::drawCursor()
{
    const aApplication* app = aApplication::Get();
    aAnim* cursor = app ? app->GetCursorAnim() : nullptr;
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    if (!cursor || !input || !input->IsSystemCursorShown())
        return;
    int32_t x = 0;
    int32_t y = 0;
    input->GetMousePos(x, y);
    // Shifts the picture so that its hot spot lies on the mouse position: a mouse at (100, 80)
    // with hot spot (4, 2) draws at (96, 78).
    cursor->drawAt(static_cast<int16_t>(x - input->GetHotSpotX()),
        static_cast<int16_t>(y - input->GetHotSpotY()), 0xFFFFFFFF);
}

void aGraphServer::frameTiming()
{
    float now = 0.f;
    // The first call only starts the clock. It leaves now at 0 and counts no frame, since there is
    // no earlier frame to measure from.
    if (m_firstFrame) {
        m_firstFrame = false;
        m_frameTimer.Reset();
    } else {
        now = m_frameTimer.GetElapsed();
        ++m_frameCount;
        m_accumulatedTime += now - m_lastFrameTime;
    }

    // Measures over more than 0.3 s to steady the reading. Without a cap, frames of 0.04 s close
    // the window at the eighth one, at 0.32 s, and 8 / 0.32 gives 25 fps.
    if (now - m_lastFpsTime > 0.3f) {
        m_fps = m_accumulatedTime > 0.f ? static_cast<float>(m_frameCount) / m_accumulatedTime : 0.f;
        m_fpsSum += m_fps;
        ++m_fpsCount;
        m_frameCount = 0;
        m_accumulatedTime = 0.f;
        m_lastFpsTime = now;
    }

    // Zero and negative limits both mean no cap, which also keeps the division below away from
    // zero.
    if (m_maxFrameRate > 0) {
        const float frame = 1.f / static_cast<float>(m_maxFrameRate);
        const float took = now - m_lastFrameTime;
        if (took < frame) {
            m_frameTimer.Wait(static_cast<uint32_t>((frame - took) * 1000.f));
            // Advances by the exact remainder, not by the whole milliseconds waited. At 60 fps a
            // frame that took 10 ms has 6.67 ms left and waits 6; the missing 0.67 ms makes the
            // next frame look shorter, so it is waited then.
            now += frame - took;
        }
    }

    const aApplication* app = aApplication::Get();
    aAnim* cursor = app ? app->GetCursorAnim() : nullptr;
    const aInputServer* input = app ? app->GetInputServer() : nullptr;
    // Comes after the cap, so the cursor animation moves on by the full frame including the wait.
    if (cursor && input && input->IsSystemCursorShown())
        cursor->update(now - m_lastFrameTime);

    m_lastFrameTime = now;
}

std::string aGraphServer::getFpsText() const
{
    char text[32];
    std::snprintf(text, sizeof text, "fps: %4.1f", static_cast<double>(m_fps));
    return text;
}

// --- render state

void aGraphServer::setColor(float red, float green, float blue, float alpha)
{
    // Nothing is sent to the renderer here; the components are only kept for getColorModulation to
    // pack. For example (1, 0.5, 0, 1) becomes 0xFFFF7F00.
    m_colorR = toByte(red);
    m_colorG = toByte(green);
    m_colorB = toByte(blue);
    m_colorA = toByte(alpha);
}

uint32_t aGraphServer::getColorModulation() const
{
    return static_cast<uint32_t>(m_colorA) << 24 | static_cast<uint32_t>(m_colorR) << 16
        | static_cast<uint32_t>(m_colorG) << 8 | static_cast<uint32_t>(m_colorB);
}

void aGraphServer::setBlendMode(uint32_t word)
{
    if (word == m_blendWord)
        return;
    // The renderer applies each field on its own and leaves a field of no meaning as it is.
    m_renderer->setBlendWord(word);
    m_blendWord = word;
}

void aGraphServer::setTextureFilter(bool linear)
{
    if (linear == m_linearFilter)
        return;
    m_renderer->setLinearFilter(linear);
    m_linearFilter = linear;
}

void aGraphServer::setClipRect(const aRect& rect) { applyClipRect(rect); }

void aGraphServer::applyClipRect(const aRect& rect)
{
    // Unlike the blend word and filter, the rectangle is sent even when unchanged. The stored copy
    // is what getClipRect hands to callers that narrow it and restore it later.
    m_clipRect = rect;
    m_renderer->setClipRect(toPixelRect(rect));
}

// --- display

aWindowPlacement aGraphServer::calcWindowRect(uint16_t width, uint16_t height,
    const platform::DesktopRect& workArea, const aWindowFrame& frame)
{
    // The frame rectangle grown from (0, 0, -1, -1): its size is what the frame adds.
    int32_t left = -frame.left;
    int32_t top = -frame.top;
    int32_t right = -1 + frame.right;
    int32_t bottom = -1 + frame.bottom;
    // With kWindowFrame the edges are -4, -30, 3 and 3, so the frame adds 8 pixels to the width
    // and 34 to the height.
    const int32_t extraWidth = right - left + 1;
    const int32_t extraHeight = bottom - top + 1;

    aWindowPlacement placement;
    placement.clientWidth = width;
    placement.clientHeight = height;
    if (workArea.width > 0 && workArea.height > 0 && width > 0 && height > 0) {
        // One scale for both sides keeps the aspect, and the tighter side decides. An 800x600
        // client in a 1008x334 work area gets min(1000 / 800, 300 / 600) = 0.5 and becomes
        // 400x300. A scale of 1 or more is ignored, so the client is not enlarged.
        const float scale = std::min(
            static_cast<float>(workArea.width - extraWidth) / static_cast<float>(width),
            static_cast<float>(workArea.height - extraHeight) / static_cast<float>(height));
        if (scale < 1.f) {
            // A work area smaller than the frame itself leaves no room: keep one pixel.
            const float s = std::max(scale, 0.f);
            placement.clientWidth = static_cast<uint16_t>(std::max(1, static_cast<int>(s * width)));
            placement.clientHeight
                = static_cast<uint16_t>(std::max(1, static_cast<int>(s * height)));
        }
    }

    right += placement.clientWidth;
    bottom += placement.clientHeight;
    const int32_t outerWidth = right - left + 1;
    const int32_t outerHeight = bottom - top + 1;
    // Centres the outer rectangle, not the client area. For 800x600 in a 1920x1040 work area at
    // (0, 0) the outer size is 808x634, which gives left 556, top 203, right 1363 and bottom 836.
    placement.left = workArea.x + (workArea.width - outerWidth) / 2;
    placement.top = workArea.y + (workArea.height - outerHeight) / 2;
    placement.right = placement.left + outerWidth - 1;
    placement.bottom = placement.top + outerHeight - 1;
    return placement;
}

aWindowPlacement aGraphServer::calcWindowRect(uint16_t width, uint16_t height)
{
    // The application reads the work area once at start-up; before that, ask the desktop.
    platform::DesktopRect workArea = aApplication::GetDesktopWorkArea();
    if (workArea.width <= 0 || workArea.height <= 0)
        workArea = platform::desktopWorkArea();
    const aWindowPlacement placement = calcWindowRect(width, height, workArea, kWindowFrame);
    m_clientWidth = placement.clientWidth;
    m_clientHeight = placement.clientHeight;
    return placement;
}

bool aGraphServer::presentWaitsForVsync() const { return m_fullscreen ? m_vsync : !m_vsync; }

void aGraphServer::applyPresentParams() { m_window->setVsync(presentWaitsForVsync()); }

void aGraphServer::setFullscreen(bool on)
{
    if (on == m_fullscreen)
        return;
    if (!on) {
        // The windowed size is fitted and handed over before the switch, so the window has it when
        // it leaves full screen.
        calcWindowRect(m_backBufferWidth, m_backBufferHeight);
        m_window->setWindowedSize(m_clientWidth, m_clientHeight);
    }
    // A refused switch leaves the window as it was; the flag follows the window.
    if (!m_window->setFullscreen(on))
        a_log("aGraphServer. %s", platform::lastError().c_str());
    m_fullscreen = m_window->isFullscreen();
    // Also repairs the client size when leaving full screen was refused, since the windowed size
    // was already stored above.
    if (m_fullscreen) {
        m_clientWidth = m_backBufferWidth;
        m_clientHeight = m_backBufferHeight;
    }
    applyPresentParams();
    resetDevice();
    m_window->show();
}

void aGraphServer::setDisplayMode(bool fullscreen, bool hiColor, bool vsync)
{
    if (fullscreen == m_fullscreen && hiColor == m_hiColor && vsync == m_vsync)
        return;
    // Stored before setFullscreen, which reads it through applyPresentParams; the reload flag
    // below must likewise be set before resetDevice runs.
    m_vsync = vsync;
    if (hiColor != m_hiColor)
        m_reloadImages = true;
    m_hiColor = hiColor;
    // Stored negated so that setFullscreen always redoes the window, presentation and reset.
    m_fullscreen = !fullscreen;
    setFullscreen(fullscreen);
}

void aGraphServer::resetDevice()
{
    if (m_reloadImages)
        for (aImage::ImageData* data : aImage::imageList())
            data->releaseTextures(aImage::ImageData::ReleaseMode::DeviceReset);
    // Every font object is replaced during a reset, so a font pointer copied out of its slot
    // earlier is no longer valid; callers have to read the slot again.
    releaseFonts();

    // The full rectangle stays in force after the reset; a narrower one set before is not brought
    // back.
    setClipRect(aRect(0, 0, m_backBufferWidth, m_backBufferHeight));
    m_renderer->clear(0xFF000000);
    restoreResources();

    if (m_reloadImages) {
        const uint32_t start = m_frameTimer.GetElapsedMs();
        bool loadingShown = false;
        // Reloading may add or drop list entries; walk a copy.
        const std::vector<aImage::ImageData*> images(
            aImage::imageList().begin(), aImage::imageList().end());
        for (aImage::ImageData* data : images) {
            // An idle picture is made in the new format when it is next used.
            if (data->idle())
                continue;
            drawLoadingOnce(loadingShown, start);
            data->reload();
        }
    }
    // Lowered only after the reload, so that later resets leave the images alone until the colour
    // depth changes again.
    m_reloadImages = false;
    m_refreshRate = m_window->refreshRate();
}

void aGraphServer::drawLoadingOnce(bool& shown, uint32_t startMs)
{
    // Shows the notice once, and only when more than a second has passed since the reload began.
    // The check runs between pictures, so one slow picture can delay it. The unsigned difference
    // stays right if the millisecond counter wraps.
    if (!m_systemFont || shown || m_frameTimer.GetElapsedMs() - startMs <= 1000)
        return;
    shown = true;
    const int16_t middle = static_cast<int16_t>(m_backBufferHeight / 2);
    m_systemFont->drawText("LOADING",
        aRect(0, middle, static_cast<uint16_t>(m_backBufferWidth - 1), 20), true, 0xFFFFFFFF);
    // Presented at once, because the reload loop carries on without going through endScene.
    m_renderer->flush();
    m_renderer->present();
}

void aGraphServer::restoreResources()
{
    for (auto& [name, record] : m_fonts) {
        record.font = std::make_unique<aDebugFont>(*m_renderer, record.desc);
        if (record.slot)
            *record.slot = record.font.get();
    }
}

void aGraphServer::releaseFonts()
{
    // The slot is nulled before the font is destroyed, so it does not point at a dead object.
    for (auto& [name, record] : m_fonts) {
        if (record.slot)
            *record.slot = nullptr;
        record.font.reset();
    }
}

// --- fonts

void aGraphServer::createFont(const std::string& name, const aFontDesc& desc, aDebugFont** slot)
{
    // For a name already in use the new slot is neither filled nor remembered, so it keeps
    // whatever value the caller gave it.
    if (m_fonts.count(name)) {
        a_log("aGraphServer. Font with name '%s' already exists", name.c_str());
        return;
    }
    FontRecord& record = m_fonts[name];
    record.desc = desc;
    // Kept for later: every reset writes through this pointer again, not just this call.
    record.slot = slot;
    record.font = std::make_unique<aDebugFont>(*m_renderer, desc);
    if (slot)
        *slot = record.font.get();
}

void aGraphServer::deleteFont(const std::string& name)
{
    const auto it = m_fonts.find(name);
    if (it == m_fonts.end()) {
        a_log("aGraphServer::deleteFont. Font '%s' not exists", name.c_str());
        return;
    }
    if (it->second.slot)
        *it->second.slot = nullptr;
    m_fonts.erase(it);
}

// --- screenshots and the rest

void aGraphServer::saveScreenshot(const std::string& folder, const std::string& prefix)
{
    if (aFileServer* files = aFileServer::Get(); files && !files->dirExists(folder, false))
        files->makeDir(folder);

    std::string realFolder = file_mangle(folder);
    // The name format puts its own separator after the folder.
    if (!realFolder.empty() && (realFolder.back() == '/' || realFolder.back() == '\\'))
        realFolder.pop_back();

    std::string fileName;
    // Takes the first name that cannot be opened, so a gap left by a deleted picture is filled
    // before higher numbers are used. Three digits are a minimum: after 999 comes 1000.
    for (uint32_t n = 0;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03u", n);
        fileName = realFolder + "/" + prefix + number + ".bmp";
        if (!file_canOpen(fileName))
            break;
    }

    const uint32_t width = m_backBufferWidth;
    const uint32_t height = m_backBufferHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    bool saved = m_renderer->readPixels(
        platform::PixelRect{0, 0, static_cast<int>(width), static_cast<int>(height)}, pixels.data());
    if (saved) {
        const std::vector<uint8_t> bmp
            = platform::image_codec::encodeBmp(pixels.data(), width, height, width);
        // An empty encoding counts as a failure, so no empty file is written; a failed read,
        // encoding or write all end in the same log line.
        saved = !bmp.empty() && file_write(fileName, bmp.data(), bmp.size());
    }
    if (saved)
        a_log("Screenshot saved: %s", fileName.c_str());
    else
        a_log("Screenshot save failed: %s", fileName.c_str());
}

int32_t aGraphServer::getVideoMemory() const
{
    return m_renderer ? m_renderer->videoMemoryMB() : 0;
}

int aGraphServer::windowProc(const platform::WindowEvent& event)
{
    aApplication* app = aApplication::Get();
    return app ? app->WindowProc(event) : 0;
}

void aGraphServer::setBackgroundImage(std::unique_ptr<aImage> image)
{
    // The previous image is destroyed here, so a pointer obtained earlier from getBackgroundImage
    // becomes invalid.
    m_backgroundImage = std::move(image);
}
