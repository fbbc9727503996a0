// Play scripts: a headless play of the game written as text, one command a line, and the runner
// that feeds it to the program through the input server's devices and checks what it expects.
//
// The format. Words are separated by blanks; a word that starts with '#' begins a comment to the
// end of the line, but for a colour (#rrggbb). Blank lines and comments are ignored.
//   click at <x> <y>                 a left click at a screen point
//   click widget <Window>/<Widget>   ... in the middle of a widget of the loaded layout
//   click item <Room>:<Item>         ... on a point of a scene item that takes the click
//   click inventory <Item>           ... on the item's slot in the inventory strip
//   tap <target>                     a click as quick as a touchpad tap, at any target a click
//                                    takes (at <x> <y>, widget, item, inventory): its press and
//                                    release reach the program together, before one frame
//   key <NAME>                       a key pressed and let go (ESCAPE, RETURN, SPACE, BACKSPACE,
//                                    TAB, DELETE, SHIFT, LEFT, RIGHT, UP, DOWN, A-Z, 0-9)
//   type <text>                      each letter, digit or blank of the rest of the line as a
//                                    key, upper case with SHIFT held
//   frames <n>                       n frames without new input
//   expect <condition>               the condition holds now
//   until <condition> within <n>     frames until it holds, at most n
// Each input step is a frame of its own: a click is a move, a press and a release; a tap is a
// move, then the frame that reads the press and the one that reads the release, both delivered
// before the first of them; a key is a press and a release. A widget must be shown once the mouse
// is on it (a dialog opened by the last click shows on the move's frame). Conditions:
//   shell <op> <n|Name>              the game shell's state (MainMenu, InGame, Credits, ...)
//   flow <op> <n|Name>               the play controller's flow (Playing, Menu, ...)
//   state <op> <n|Name>              the investigation's state (PlayRoom, PickItem, Tip, ...)
//   profile <op> <Name>              the current player profile
//   room <op> <Room>                 the current room
//   inventory has|lacks <Item>       the current personage's inventory strip
//   score <op> <n>                   the panel's score
//   hints <op> <n>                   the panel's hints left
//   tasks <Room> <op> <n>            items still to find in the room's task
//   pixel <x> <y> <op> #rrggbb [±n]  the screen as drawn now, each channel within n
// <op> is one of = != < <= > >= (only = and != for profiles, rooms and pixels); it may be left
// out for '='.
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
    kPixel
};
enum class Op { kEq, kNe, kLt, kLe, kGt, kGe };

struct Condition {
    Subject subject = Subject::kShell;
    Op op = Op::kEq;
    int32_t value = 0; // number; for a pixel its 0xRRGGBB colour
    std::string name; // profile, room or item; the room of a task count
    int x = 0; // pixel
    int y = 0;
    int tolerance = 0; // pixel, per channel
    std::string text; // the condition as written, for messages
};

struct Command {
    enum Kind {
        kClickAt,
        kClickWidget,
        kClickItem,
        kClickInventory,
        kKey,
        kType,
        kFrames,
        kExpect,
        kUntil
    };
    Kind kind = kFrames;
    int line = 0; // in the script, from 1
    int x = 0; // click at
    int y = 0;
    int frames = 0; // frames; until: at most
    bool tap = false; // a click: press and release delivered together
    std::string first; // window, room or item
    std::string second; // widget or item
    std::vector<uint8_t> keys; // key: the key; type: the keys in order
    std::vector<bool> shifted; // type: SHIFT held for the key
    Condition condition; // expect, until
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

// What the runner needs of the running program. Input set here is read by the input server on
// the next frames.
class Driver {
public:
    virtual ~Driver() = default;

    virtual void SetMouse(int x, int y, bool leftDown) = 0;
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
    virtual int Score() = 0;
    virtual int Hints() = 0;
    // False when the room has no task for the current personage.
    virtual bool TasksLeft(const std::string& room, int& left) = 0;
    // The screen's pixel as 0xRRGGBB; false when it cannot be read.
    virtual bool Pixel(int x, int y, uint32_t& rgb) = 0;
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
