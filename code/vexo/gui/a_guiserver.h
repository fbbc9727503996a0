// GUI::Server: the one GUI object of the program. It owns the root of the widget tree and the
// named GUI resources (fonts, regions, styles, templates, mouse cursors), builds widget trees
// from ".agui" layout files (the preprocessing and section nesting belong to aScriptLoader), and
// once per frame turns the input server's polled key and button states into widget handler
// calls: hover, focus, hotkeys, auto-repeat and the mouse cursor shown over widgets.
// Created once after the resource managers, deleted before them. Main thread only.
#pragma once

#include "kernel/a_scriptloader.h"
#include "kernel/a_file.h"
#include "util/a_singleton.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class aFont;
class aImage;
class aImageManager;
class aInputServer;
class aSound;
class aSoundManager;

namespace GUI {

class MouseCursor;
class MouseEventArgs;
class PropertySet;
class Region;
class Style;
class Widget;

class Server : public aSingleton<Server>, public aScriptLoader {
public:
    // Section kinds of a layout file; 0 refuses the section.
    enum SectionKind : int {
        kRefused = 0,
        kFontList = 1,
        kRegionList = 2,
        kStyle = 3,
        kTemplate = 4,
        kWidget = 5,
        kCursor = 6,
    };

    // The pressed-button value when no mouse button is tracked.
    static constexpr int kNoButton = 3;

    // An ordered list of (key, value) lines, duplicates kept.
    using Template = std::vector<std::pair<std::string, std::string>>;

    // Becomes the singleton, takes the input server from the application and creates the root
    // ("__root__") covering the back buffer. The managers are not owned and may be null (images
    // and sounds are then never found).
    Server(aImageManager* images, aSoundManager* sounds);
    // Deletes the root, then every font, template, style, region and cursor.
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The instance, or null (logged) when there is none.
    static Server* Get() { return getSingleton(); }

    // Layout files load through aScriptLoader::Load(virtual path); they add to the same tree and
    // registries every time.

    // Sets every (key, value) of the named template on the set, in order.
    void ApplyTemplate(const std::string& name, PropertySet& set);

    // Registered resources by name (any letter case); null, logged, when absent. The server
    // keeps ownership.
    aFont* GetFont(const std::string& name) const;
    Region* GetRegion(const std::string& name) const;
    Style* GetStyle(const std::string& name) const;
    MouseCursor* GetMouseCursor(const std::string& name) const;
    const Template* GetTemplate(const std::string& name) const;
    // The image manager's image of that name (empty group); null, logged, when absent. The image
    // manager owns it.
    aImage* GetImage(const std::string& name) const;
    // A new sound copied from the sound manager's sound of that name (empty group); the caller
    // owns it. Null, logged, when absent.
    std::unique_ptr<aSound> NewSound(const std::string& name) const;

    Widget* GetRoot() const { return m_root.get(); }

    // --- Input dispatch -------------------------------------------------------------------

    // The frame's dispatch (seconds since the last frame), then the whole tree's Update.
    void Update(float dt);
    // Draws the whole tree.
    void Render();

    // Moves the keyboard focus (null: none). A widget that cannot take the focus is refused.
    void SetFocus(Widget* widget);
    // Moves the hover, sending MouseLeave / MouseEnter along the two ancestor chains.
    void SetMouseOverWidget(Widget* widget);
    Widget* GetFocus() const { return m_focus; }
    Widget* GetMouseOverWidget() const { return m_hover; }
    // Drops focus and hover without events; every widget's destructor calls it.
    void ForgetWidgets();
    // Initialize on every widget (parents before children), then resets the dispatch state.
    void InitWidgets();

    // Switches between the current GUI cursor and the system arrow.
    void ShowMouseCursor(bool show);
    bool IsMouseCursorShown() const { return m_cursorShown; }
    // Makes the named cursor current (an empty name is ignored).
    void SetCursor(const std::string& name);
    MouseCursor* GetCurrentCursor() const { return m_currentCursor; }

    // kModShift, kModCtrl and kModAlt (a_guievents.h) from the key states of this frame; the lock
    // flags are the keys' toggle states.
    int GetModifierFlags() const;
    // The printable ASCII character (32..126) a key gives on a US keyboard with these modifiers,
    // or 0.
    static char ScanCodeToChar(int key, int modifiers);
    // The character the key's press typed through the player's keyboard layout (the input
    // server's), or 0; without an input server, ScanCodeToChar with this frame's modifiers.
    wchar_t TypedChar(int key) const;

    // The pressed mouse button (0 left, 1 right, 2 middle) or kNoButton.
    int GetPressedButton() const { return m_pressedButton; }

protected:
    void OnBegin(const std::string& path) override;
    int OnEnd(const std::string& path) override;
    void* OnSectionBegin(void* parent, const Tokens& tokens) override;
    void OnSectionEnd(void* section) override;
    void OnKey(void* section, const Tokens& tokens) override;

private:
    template <class T>
    using Registry = std::map<std::string, std::unique_ptr<T>, aCaselessLess>;

    int BeginTopLevel(const Tokens& tokens);
    int BeginWidget(const Tokens& tokens);
    // The handle aScriptLoader carries for a section of this kind (null for kRefused).
    static void* KindHandle(int kind);
    static int KindOf(const void* handle);

    // Dispatch steps.
    void DispatchMouseButtons(int dx, int dy, float wheel);
    void DispatchKeys();
    void DispatchRepeat(float dt, int dx, int dy, float wheel);
    void DispatchHover(int dx, int dy, float wheel);
    void FillMouseArgs(MouseEventArgs& args, const Widget& target, int button, int dx,
        int dy, float wheel) const;
    // The widget and all its ancestors are enabled.
    static bool IsEnabledChain(const Widget* widget);

    // Layout registries, owned; names compare without case.
    Registry<Template> m_templates;
    Registry<Style> m_styles;
    Registry<Region> m_regions;
    Registry<aFont> m_fonts;
    Registry<MouseCursor> m_cursors;

    std::vector<Widget*> m_parents; // enclosing widgets of the widget section being read
    aImageManager* m_images = nullptr;
    aSoundManager* m_sounds = nullptr;
    aInputServer* m_input = nullptr;
    int m_autoName = 0; // never reset, so automatic names stay unique for the process
    std::unique_ptr<Widget> m_root;
    // The widgets made from layout sections, in creation order; the tree itself owns nothing.
    std::vector<std::unique_ptr<Widget>> m_layoutWidgets;
    Widget* m_currentWidget = nullptr;
    Style* m_currentStyle = nullptr;
    Template* m_currentTemplate = nullptr;
    MouseCursor* m_currentCursorSection = nullptr;

    // Dispatch state.
    int m_modifiers = 0;
    int m_repeatKey = -1; // -1: none
    float m_repeatTimer = 0.f; // seconds
    bool m_repeatStarted = false;
    std::array<bool, 256> m_keyDown{};
    int m_pressedButton = kNoButton;
    bool m_cursorShown = true;
    MouseCursor* m_currentCursor = nullptr;
    int m_mouseX = 0; // back-buffer pixels, the previous frame's position
    int m_mouseY = 0;
    Widget* m_hover = nullptr;
    Widget* m_focus = nullptr;
};

} // namespace GUI
