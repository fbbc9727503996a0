// Play scripts: a headless play of the game written as text, one command a line, and the runner
// that feeds it to the program through the input server's devices and checks what it expects.
//
// The format. Words are separated by blanks; a word in double quotes is one word, blanks and '#'
// included (a backslash takes the next character as it is: \" a quote, \\ a backslash). A word
// that starts with '#' begins a comment to the end of the line, but for a colour (#rrggbb). Blank
// lines and comments are ignored. Wherever a command takes a name (a room, an item, a widget, a
// profile, a sound, or a pair such as <Room>:<Item>), the name may be written in double quotes, and
// must be for one with a blank or one that starts with '#': inventory has "#N_RAG",
// click item "Lodge:#N_RAG".
// Targets of the mouse:
//   at <x> <y>                       a screen point
//   widget <Window>/<Widget>         the middle of a widget of the loaded layout
//   item <Room>:<Item>               a point of a scene item that takes the click; the middle of
//                                    a hidden one that has no picture (a form's cell)
//   inventory <Item>                 the item's slot in the inventory strip
// Commands:
//   click <target>                   a left click
//   tap <target>                     a click as quick as a touchpad tap: its press and release
//                                    reach the program together, before one frame
//   rightclick <target>              a right click
//   doubleclick <target>             two left clicks in a row
//   move <target>                    the mouse moved there, no button (hover)
//   drag <target> to <target>        the left button pressed at the first, the mouse carried
//                                    over the middle to the second, let go there
//   key <KEY>[+<KEY>...]             a key, or a chord (ALT+RETURN), pressed and let go
//   hold <KEY>[+<KEY>...]            keys pressed and kept down through the commands after it
//   release <KEY>[+<KEY>...]         held keys let go
//   type <text>                      each printable character of the rest of the line (or of one
//                                    quoted word) as its key on a US keyboard, SHIFT held for
//                                    capitals and the shifted signs
//   frames <n>                       n frames without new input
//   expect <condition>               the condition holds now
//   until <condition> within <n>     frames until it holds, at most n
//   never <condition> within <n>     n frames, in none of which it holds
// Key names are the engine's (ESCAPE, RETURN, SPACE, SHIFT, CTRL, ALT, F1, LEFT, A, 7, ...).
// Each input step is a frame of its own: a click is a move, a press and a release; a tap is a
// move, then the frame that reads the press and the one that reads the release, both delivered
// before the first of them; a key is a press and a release, a chord its first keys, then all, then
// none; a drag a move, a press, two moves and a release. Held keys stay down under every later
// step. A widget must be shown once the mouse is on it (a dialog opened by the last click shows on
// the move's frame). Conditions:
//   shell <op> <n|Name>              the game shell's state (MainMenu, InGame, Credits, ...)
//   flow <op> <n|Name>               the play controller's flow (Playing, Menu, ...)
//   state <op> <n|Name>              the investigation's state (PlayRoom, PickItem, Tip, ...)
//   profile <op> <Name>              the current player profile
//   room <op> <Room>                 the current room
//   inventory has|lacks <Item>       the current personage's inventory strip
//   inventory order "<Item> <Item>..."  the strip's items, left to right
//   score <op> <n>                   the panel's score
//   hints <op> <n>                   the panel's hints left
//   tasks <Room> <op> <n>            items still to find in the room's task
//   pixel <x> <y> <op> #rrggbb [±n]  the screen as drawn now, each channel within n
//   widget <W>/<w> text <op> "<text>"  a widget's text
//   widget <W>/<w> shown|hidden|enabled|disabled   a widget, its window counted
//   item <Room>:<Item> shown|hidden|locked|unlocked  a scene item (a disabled one is locked)
//   sound <Room>:<Sound> playing|stopped  a sound as the room finds it by name (its own first,
//                                    then the global one); the sound device plays in real time,
//                                    so a script waits on this rather than on a count of frames
// <op> is one of = != < <= > >= (only = and != for profiles, rooms, pixels and texts); it may be
// left out for '='.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace play_script {

enum class Subject {
    kShell,
    kFlow,
    kState,
    kProfile,
    kRoom,
    kInventory,
    kScore,
    kHints,
    kTasks,
    kPixel,
    kWidget,
    kItem,
    kSound
};
enum class Op { kEq, kNe, kLt, kLe, kGt, kGe };
// What a widget or item condition reads; "hidden", "disabled", "unlocked" and "unhinted" are the
// property with !=.
enum class Property { kNone, kText, kShown, kEnabled, kLocked, kHinted };

struct Condition {
    Subject subject = Subject::kShell;
    Op op = Op::kEq;
    int32_t value = 0; // number; for a pixel its 0xRRGGBB colour
    std::string name; // profile, room or item; the room of a task count; a widget's window
    std::string part; // a widget's name, an item's in its room (name)
    Property property = Property::kNone; // widget and item
    std::string expected; // a widget's text
    int x = 0; // pixel
    int y = 0;
    int tolerance = 0; // pixel, per channel
    std::string text; // the condition as written, for messages
};

// Where the mouse goes.
struct Target {
    enum Kind { kAt, kWidget, kItem, kInventory };
    Kind kind = kAt;
    int x = 0; // at
    int y = 0;
    std::string first; // window, room or item
    std::string second; // widget or item
};

// The buttons of Driver::SetButtons.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

struct Command {
    enum Kind {
        kClick,
        kRightClick,
        kDoubleClick,
        kMove,
        kDrag,
        kKey,
        kHold,
        kRelease,
        kType,
        kFrames,
        kExpect,
        kUntil,
        kNever
    };
    Kind kind = kFrames;
    int line = 0; // in the script, from 1
    Target target; // the mouse commands
    Target to; // drag: where the button is let go
    int frames = 0; // frames; until, never: at most
    bool tap = false; // a click: press and release delivered together
    // key, hold, release: one chord; type: a chord a character, SHIFT first when shifted.
    std::vector<std::vector<uint8_t>> chords;
    Condition condition; // expect, until, never
};

struct Script {
    std::vector<Command> commands;
    std::vector<std::string> errors; // "line <n>: <what is wrong>", in line order
    bool ok() const { return errors.empty(); }
};

Script Parse(const std::string& text);
// The file's text parsed; an unreadable file gives one error.
Script ParseFile(const std::string& path);

// The engine's number of a key name ("ESCAPE", "A", "7"); 0 for names it does not know.
uint8_t KeyNamed(const std::string& name);
// The keys that type the character on a US keyboard (SHIFT first when shifted); empty for a
// character no key types.
std::vector<uint8_t> KeysTyping(char c);

// What the runner needs of the running program. Input set here is read by the input server on
// the next frames.
class Driver {
public:
    virtual ~Driver() = default;

    virtual void SetMouse(int x, int y, bool leftDown) = 0;
    // The buttons held where the mouse is (kLeftButton, kRightButton bits).
    virtual void SetButtons(int mask) = 0;
    virtual void SetKeys(const std::vector<uint8_t>& keys) = 0;
    // A left press and release at the point, handed to the program together as the desktop hands
    // a quick click over; the frames after it read them.
    virtual void Tap(int x, int y) = 0;
    // One frame as the application runs it.
    virtual void RunFrame() = 0;

    // Points to click; false with the reason when there is none.
    virtual bool WidgetPoint(
        const std::string& window, const std::string& widget, int& x, int& y, std::string& why)
        = 0;
    // Whether the widget is shown, its window too.
    virtual bool WidgetShown(const std::string& window, const std::string& widget) = 0;
    // The widget's text (UTF-8); false when there is no such widget.
    virtual bool WidgetText(const std::string& window, const std::string& widget, std::string& text)
        = 0;
    // Whether the widget takes input, its window too.
    virtual bool WidgetEnabled(const std::string& window, const std::string& widget) = 0;
    // Whether the room's item is shown, and whether it is locked (or disabled); false when there
    // is no such item.
    virtual bool ItemShown(const std::string& room, const std::string& item, bool& shown) = 0;
    virtual bool ItemLocked(const std::string& room, const std::string& item, bool& locked) = 0;
    // Whether a hint (the flash and its ring of stars) runs on the room's item; false when there
    // is no such item.
    virtual bool ItemHinted(const std::string& room, const std::string& item, bool& hinted) = 0;
    virtual bool ItemPoint(
        const std::string& room, const std::string& item, int& x, int& y, std::string& why)
        = 0;
    virtual bool InventoryPoint(const std::string& item, int& x, int& y, std::string& why) = 0;

    virtual int ShellState() = 0;
    virtual int Flow() = 0;
    virtual int CaseState() = 0;
    virtual std::string ProfileName() = 0;
    virtual std::string CurrentRoom() = 0;
    virtual bool InInventory(const std::string& item) = 0;
    // The strip's item names in order, separated by blanks.
    virtual std::string InventoryOrder() = 0;
    virtual int Score() = 0;
    virtual int Hints() = 0;
    // False when the room has no task for the current personage.
    virtual bool TasksLeft(const std::string& room, int& left) = 0;
    // The screen's pixel as 0xRRGGBB; false when it cannot be read.
    virtual bool Pixel(int x, int y, uint32_t& rgb) = 0;
    // False when the room or its sound of that name is not there.
    virtual bool SoundPlaying(const std::string& room, const std::string& sound, bool& playing) = 0;
};

struct RunResult {
    bool ok = true;
    int failedLine = 0; // 0 when ok
    std::string message; // "line <n>: ..." for the first command that failed
    int frames = 0; // frames run in all
};

// Runs the commands in order and stops at the first that fails. A script with parse errors runs
// nothing.
RunResult Run(const Script& script, Driver& driver);

} // namespace play_script
