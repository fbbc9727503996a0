// aGraphServer: the game window and its drawing device, and the only way anything is drawn.
// It frames every picture between beginScene and endScene, keeps the render state all 2D drawing
// shares (colour modulation, blend word, texture filter, clip rectangle), switches between the
// window and desktop full screen, keeps named debug fonts alive across device resets, counts
// frames per second and saves screenshots. One instance: the game's application makes it at
// start-up and deletes it at shutdown; it registers itself in the application object.
//
// Coordinates are back-buffer pixels with y downward; colours are ARGB words. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kernel/a_types.h"
#include "platform/render.h"
#include "platform/window.h"
#include "util/a_timer.h"

class aImage;
class aGraphServer;

// What a caller asks of a named font. The built-in face has one size and weight, so these are
// kept (and restored) as given but do not change the drawing.
struct aFontDesc {
    int32_t height = 0; // negative: character height in pixels
    int32_t weight = 0; // 700 = bold
    uint8_t charSet = 0;
    std::string face;
};

// A font kept by the graphics server: text in the built-in face, drawn through the server's
// renderer. Owned by the server; callers hold it through the slot they gave to createFont.
class aDebugFont {
public:
    aDebugFont(platform::Renderer& renderer, const aFontDesc& desc)
        : m_renderer(renderer), m_desc(desc)
    {
    }

    const aFontDesc& desc() const { return m_desc; }
    // Text from the top of the rectangle, left-aligned or centred horizontally; '\n' breaks lines.
    void drawText(const std::string& text, const aRect& rect, bool centered, uint32_t argb) const;
    // Width of the widest line and height of all lines, in pixels.
    platform::Size measure(const std::string& text) const;

private:
    platform::Renderer& m_renderer;
    aFontDesc m_desc;
};

// Where the window goes when windowed: its outer rectangle on the desktop (edges inclusive, as
// the window is made right - left + 1 wide) and the client area the back buffer is shown in.
struct aWindowPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    uint16_t clientWidth = 0;
    uint16_t clientHeight = 0;
};

// The room the desktop's window frame takes around the client area, in pixels per side.
struct aWindowFrame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class aGraphServer {
public:
    // Makes the renderer for the window; tests put a recording one in. The default is the
    // OpenGL renderer.
    using RendererFactory = std::function<std::unique_ptr<platform::Renderer>(
        platform::Window& window, int backBufferWidth, int backBufferHeight)>;

    // The frame the window system is expected to add around a windowed client area: it cannot
    // be asked before the window is shown, and the fit must be decided before.
    static constexpr aWindowFrame kWindowFrame{4, 30, 4, 4};

    // Creates the window and the renderer with a back buffer of width x height. title null: the
    // application's name. The icon id and the multithreaded flag have no meaning here and are
    // ignored. Throws the result code A_ERR_D3D_INIT (uint32_t) when the window cannot be made,
    // A_ERR_D3D_DEVICE when the renderer cannot.
    aGraphServer(uint16_t width, uint16_t height, bool fullscreen, bool hiColor, const char* title,
        uint16_t iconId, bool vsync, bool multithreaded, RendererFactory rendererFactory = {});
    ~aGraphServer();
    aGraphServer(const aGraphServer&) = delete;
    aGraphServer& operator=(const aGraphServer&) = delete;

    // --- The frame.
    // False (logged) when a scene is already started; the caller then skips drawing and endScene.
    bool beginScene();
    // Draws the cursor and the fps text, presents, and does the frame accounting and cap.
    void endScene();
    bool isSceneStarted() const { return m_sceneStarted; }

    // --- Render state shared by all drawing.
    // Modulates every image draw; each component 0..1 is stored as trunc(value * 255), cut to
    // 0..255. Reset to opaque white at every scene start and end.
    void setColor(float red, float green, float blue, float alpha);
    int32_t getColorRed() const { return m_colorR; }
    int32_t getColorGreen() const { return m_colorG; }
    int32_t getColorBlue() const { return m_colorB; }
    int32_t getColorAlpha() const { return m_colorA; }
    // The modulation as one ARGB word.
    uint32_t getColorModulation() const;
    // The blend word (bits 0-3 alpha blending, bits 8-11 colour operation); an unchanged word
    // reaches nothing, a changed one is stored whole even where a field has no meaning.
    void setBlendMode(uint32_t word);
    uint32_t getBlendMode() const { return m_blendWord; }
    // Linear (true) or point (false) texture sampling; cached like the blend word.
    void setTextureFilter(bool linear);
    bool getTextureFilter() const { return m_linearFilter; }
    // Drawing outside the rectangle is discarded. Callers that narrow it restore it afterwards.
    void setClipRect(const aRect& rect);
    const aRect& getClipRect() const { return m_clipRect; }

    // --- Display.
    // Switches between the window and desktop full screen, which covers the whole display with
    // the picture scaled to fit; nothing when unchanged. A refused switch is logged and leaves
    // the mode as it was.
    void setFullscreen(bool on);
    // Stores the flags and always redoes the window, presentation and reset; nothing when all
    // three are unchanged. A colour-depth change reloads the file-backed images.
    void setDisplayMode(bool fullscreen, bool hiColor, bool vsync);
    // Recreates the fonts, clears the back buffer and, after a colour-depth change, reloads images.
    void resetDevice();
    // The windowed placement of a width x height client in the work area with the frame around
    // it, scaled down with the aspect kept when it does not fit, centred. An empty work area
    // (unknown desktop) keeps the requested size.
    static aWindowPlacement calcWindowRect(uint16_t width, uint16_t height,
        const platform::DesktopRect& workArea, const aWindowFrame& frame);
    // The same on the desktop's work area; stores the client size.
    aWindowPlacement calcWindowRect(uint16_t width, uint16_t height);

    // Whether presentation waits for the display's vertical blank. Full screen: when vsync is
    // on. Windowed: when vsync is off, because with vsync on the main loop paces windowed frames
    // itself and a waiting present would pace them twice.
    bool presentWaitsForVsync() const;

    // --- Fonts. The slot belongs to the caller and must live until deleteFont; the server
    // fills it on creation and every restore, and clears it on release.
    void createFont(const std::string& name, const aFontDesc& desc, aDebugFont** slot);
    void deleteFont(const std::string& name);
    aDebugFont* getSystemFont() const { return m_systemFont; }

    // Saves the back buffer as "folder/prefixNNN.bmp" with the first free number from 000.
    // folder is a virtual path, created when missing.
    void saveScreenshot(const std::string& folder, const std::string& prefix);
    // Video memory in MB; 0 when unknown.
    int32_t getVideoMemory() const;
    // Forwards a window message to the application's handler (0 without an application).
    int windowProc(const platform::WindowEvent& event);

    // --- Settings written by the game.
    void setFpsPosition(int16_t x, int16_t y)
    {
        m_fpsX = x;
        m_fpsY = y;
    }
    void setShowFps(bool show) { m_showFps = show; }
    bool getShowFps() const { return m_showFps; }
    // Frames per second above this are held back by busy-waiting; 0 = no cap.
    void setMaxFrameRate(int16_t fps) { m_maxFrameRate = fps; }
    int16_t getMaxFrameRate() const { return m_maxFrameRate; }
    // Cleared to at every scene start; 0 = no clearing.
    void setBackgroundColor(uint32_t argb) { m_backgroundColor = argb; }
    uint32_t getBackgroundColor() const { return m_backgroundColor; }
    // Drawn whole at (0, 0) at the start of every scene; owned. Null removes it.
    void setBackgroundImage(std::unique_ptr<aImage> image);
    aImage* getBackgroundImage() const { return m_backgroundImage.get(); }
    // When set, endScene reads one back-buffer pixel so the CPU waits for the GPU.
    void setFlushAfterPresent(bool flush) { m_flushAfterPresent = flush; }

    // --- Read by the rest of the engine.
    platform::Window* getWindow() const { return m_window.get(); }
    // All drawing goes through it; textured quads are batched until a state change or endScene.
    platform::Renderer* getRenderer() const { return m_renderer.get(); }
    uint16_t getBackBufferWidth() const { return m_backBufferWidth; }
    uint16_t getBackBufferHeight() const { return m_backBufferHeight; }
    uint16_t getClientWidth() const { return m_clientWidth; }
    uint16_t getClientHeight() const { return m_clientHeight; }
    bool isFullscreen() const { return m_fullscreen; }
    // True: images keep 32-bit texture formats; false: 16-bit.
    bool isHiColor() const { return m_hiColor; }
    bool isVSync() const { return m_vsync; }
    // The display's refresh rate in Hz; 0 when unknown.
    int32_t getRefreshRate() const { return m_refreshRate; }
    // Frames per second of the last measurement (every 0.3 s or more); 0 before the first.
    float getFps() const { return m_fps; }
    // The fps text as drawn: "fps: %4.1f".
    std::string getFpsText() const;

private:
    void createWindowAndRenderer(const char* title, const RendererFactory& factory);
    // Releases what was made, unregisters and throws the result code.
    [[noreturn]] void failConstruction(uint32_t code);
    void logAdapter() const;
    void logDisplayModes() const;
    void logCaps();
    // Applies the presentation settings (swap interval) for the current mode and vsync flag.
    void applyPresentParams();
    void restoreResources();
    void releaseFonts();
    void releaseDevice();
    void applyClipRect(const aRect& rect);
    void drawLoadingOnce(bool& shown, uint32_t startMs);
    void drawCursor();
    void frameTiming();

    int16_t m_fpsX = 0;
    int16_t m_fpsY = 0;
    int16_t m_maxFrameRate = 0;
    bool m_showFps = false;
    bool m_sceneStarted = false;

    std::unique_ptr<platform::Window> m_window;
    // Declared after the window so that it goes first: the window must outlive it.
    std::unique_ptr<platform::Renderer> m_renderer;

    uint32_t m_blendWord = 0;
    aDebugFont* m_systemFont = nullptr;
    uint32_t m_backgroundColor = 0xFF000000;
    int32_t m_refreshRate = 0;

    struct FontRecord {
        aFontDesc desc;
        aDebugFont** slot = nullptr;
        std::unique_ptr<aDebugFont> font; // null while released
    };
    std::map<std::string, FontRecord> m_fonts;

    std::unique_ptr<aImage> m_backgroundImage;
    aRect m_clipRect;
    uint16_t m_backBufferWidth = 0;
    uint16_t m_backBufferHeight = 0;
    uint16_t m_clientWidth = 0;
    uint16_t m_clientHeight = 0;
    bool m_fullscreen = false;
    bool m_hiColor = true;
    bool m_vsync = true;
    bool m_flushAfterPresent = false;
    bool m_reloadImages = false;
    bool m_linearFilter = true;

    int32_t m_colorA = 255;
    int32_t m_colorR = 255;
    int32_t m_colorG = 255;
    int32_t m_colorB = 255;

    aTimer m_frameTimer;
    float m_fps = 0.f;
    float m_fpsSum = 0.f;
    int32_t m_fpsCount = 0;

    // Frame accounting across endScene calls (seconds on the frame timer).
    bool m_firstFrame = true;
    int32_t m_frameCount = 0;
    float m_accumulatedTime = 0.f;
    float m_lastFpsTime = 0.f;
    float m_lastFrameTime = 0.f;
};
