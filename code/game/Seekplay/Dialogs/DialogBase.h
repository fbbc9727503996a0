// CDialogBase: the protocol of every dialog, in play and in the front end's menus. A dialog wraps
// one window of the loaded GUI layouts; the GUI server draws and animates it. The dialog finds its
// widgets by name, ties widget events to result codes and exposes one integer state that its owner
// polls once a frame:
//   0 not created (before Init: Show and Hide do nothing), 1 hidden, 2 shown (set again each time
//   the window is drawn), 3 and up the code of the bound event that fired last.
// A code is therefore seen only in the frame in which it was set.
//
// Dialogs are members of an owning set and die with it, before the GUI server: the destructor
// unsubscribes from the widgets' events. Not deleted through a base pointer. Main thread only.
#pragma once

#include "gui/a_guievents.h"
#include "kernel/a_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GUI {
class Widget;
}

class CDialogBase {
public:
    CDialogBase();
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    // State 0 only: state 1 and the (overridable) Hide. Subclasses find their window and widgets,
    // bind them, then call this last.
    virtual void Init();
    // Not in state 0: the window visible and in front of its siblings, no widget hovered, state 2.
    // Without a window (missing from the layouts) nothing shows and the state becomes the closing
    // code at once, when the dialog has one, so that no owner waits on it.
    virtual void Show();
    // The window's own visible flag (its parents are not asked); false without a window.
    virtual bool IsVisible();
    // Not in state 0: the window hidden, state 1.
    virtual void Hide();
    virtual int32_t GetState();
    // The window's area as the layout keeps it (relative to its parent); zero without a window.
    virtual aRect GetArea();

    // The GUI server's root, under which dialogs search their windows; null without a server.
    static GUI::Widget* GetRoot();

protected:
    // Not virtual: the owning set destroys its dialogs as members.
    ~CDialogBase();

    // The event of the widget sets the state to the code. One code per widget name: a second
    // call for a name that has one answers false and subscribes nothing. A null widget answers
    // false.
    bool BindEvent(GUI::Widget* widget, const std::string& event, int32_t code);
    // A handler of the subclass's own on the widget's event; takes the subscriber (which the event
    // then owns, or frees when the widget is null).
    void BindHandler(GUI::Widget* widget, const std::string& event, GUI::Subscriber* subscriber);
    // The target of every BindEvent.
    bool OnBoundEvent(const GUI::EventArgs& args);

    // The usual start of an Init: the window of that name found under the root, its drawing
    // notified and its BeginRender bound to 2. Null, with one log line, when the layouts lack it.
    GUI::Widget* InitWindow(const char* name, const char* owner);
    // The button of that name under the window, its Click bound to the code; null (logged) when
    // missing, and nothing to do without a window.
    GUI::Widget* BindButton(const char* name, int32_t code, const char* owner);

    // The text of the key in the section; a missing one reads "String '<key>' not found!" so
    // that the player sees which text the data lacks.
    static std::wstring TextByKey(const std::string& key, const std::string& section);
    // The text into the widget, laid out at once (one update without time) so that its size can
    // be read in the same frame. A null widget is skipped.
    static void SetTextNow(GUI::Widget* widget, const std::wstring& text);

    // The widget of that name under the parent (null parent: under the root), or null with one
    // log line "<owner>: widget "<name>" not found" (a layout is data and may lack it).
    static GUI::Widget* FindWidget(
        GUI::Widget* parent, const std::string& name, bool recursive, const char* owner);

    GUI::Widget* m_window = nullptr; // not owned
    int32_t m_state = 0;
    // What Show reports without a window: the code of the dialog's closing (cancelling) button;
    // 0 for none (the window-less dialog then only counts as shown).
    int32_t m_closeCode = 0;

private:
    struct Binding {
        int32_t code = -1; // -1: none
        GUI::Widget* widget = nullptr;
        std::vector<GUI::EventConnection*> connections;
    };

    std::map<std::string, Binding> m_bindings; // by widget name, exact
};
