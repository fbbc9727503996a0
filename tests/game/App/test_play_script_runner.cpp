// Play scripts (play_script_runner.h): the parser on good and bad lines, the runner's input and
// failures on a recording driver, and scripts that play the first minutes of the demo through the
// whole program, save, and continue after the program started again.
#include "play_script_fixture.h"
#include "play_script_runner.h"

#include "Seekplay/SpyMain.h"
#include "kernel/a_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using play_script::Command;
using play_script::Op;
using play_script::Subject;

// ---- The parser.

// The one command a good line gives; a failure (and an empty command) when it gives another count.
Command OneCommand(const std::string& line)
{
    const play_script::Script script = play_script::Parse(line);
    EXPECT_TRUE(script.ok()) << (script.ok() ? std::string() : script.errors.front());
    EXPECT_EQ(script.commands.size(), 1u);
    return script.commands.size() == 1 ? script.commands.front() : Command();
}

TEST(PlayScriptParse, GoodLinesGiveTheirCommands)
{
    using play_script::Target;
    struct Case {
        const char* line;
        Command::Kind kind;
        Target::Kind target;
        std::string first, second;
        int x, y, frames;
    } cases[] = {
        { "click at 512 300", Command::kClick, Target::kAt, "", "", 512, 300, 0 },
        { "click widget SeekplayInterface/Menu", Command::kClick, Target::kWidget,
            "SeekplayInterface", "Menu", 0, 0, 0 },
        { "  click item DemoStudy:Drawer   # the desk", Command::kClick, Target::kItem, "DemoStudy",
            "Drawer", 0, 0, 0 },
        { "click inventory Key", Command::kClick, Target::kInventory, "Key", "", 0, 0, 0 },
        { "tap at 512 300", Command::kClick, Target::kAt, "", "", 512, 300, 0 },
        { "tap widget PersonagesHelp/Continue", Command::kClick, Target::kWidget, "PersonagesHelp",
            "Continue", 0, 0, 0 },
        { "tap item DemoStudy:Drawer", Command::kClick, Target::kItem, "DemoStudy", "Drawer", 0, 0,
            0 },
        { "tap inventory Key", Command::kClick, Target::kInventory, "Key", "", 0, 0, 0 },
        { "move item GlobalMap:ToGarden", Command::kMove, Target::kItem, "GlobalMap", "ToGarden", 0,
            0, 0 },
        { "move at -5 9000", Command::kMove, Target::kAt, "", "", -5, 9000, 0 },
        { "rightclick widget A/b", Command::kRightClick, Target::kWidget, "A", "b", 0, 0, 0 },
        { "doubleclick inventory Key", Command::kDoubleClick, Target::kInventory, "Key", "", 0, 0,
            0 },
        { "frames 10", Command::kFrames, Target::kAt, "", "", 0, 0, 10 },
        { "until state 7 within 200", Command::kUntil, Target::kAt, "", "", 0, 0, 200 },
        { "never room GlobalMap within 30", Command::kNever, Target::kAt, "", "", 0, 0, 30 },
        // Names in quotes: a '#' that would begin a comment, a blank, an escaped quote.
        { "click inventory \"#N_RAG\" # the rag", Command::kClick, Target::kInventory, "#N_RAG",
            "", 0, 0, 0 },
        { "tap item \"Lodge Hall:#N_RAG\"", Command::kClick, Target::kItem, "Lodge Hall",
            "#N_RAG", 0, 0, 0 },
        { "move widget \"Main Menu/\\\"Play\\\"\"", Command::kMove, Target::kWidget,
            "Main Menu", "\"Play\"", 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Command cmd = OneCommand(c.line);
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.line, 1);
        EXPECT_EQ(cmd.target.kind, c.target);
        EXPECT_EQ(cmd.target.first, c.first);
        EXPECT_EQ(cmd.target.second, c.second);
        EXPECT_EQ(cmd.target.x, c.x);
        EXPECT_EQ(cmd.target.y, c.y);
        EXPECT_EQ(cmd.frames, c.frames);
        EXPECT_EQ(cmd.tap, std::string(c.line).rfind("tap", 0) == 0);
    }

    // A drag has a target at each end.
    const Command cmd = OneCommand("drag item DemoPuzzle:Seal to at 300 400 # onto the form");
    EXPECT_EQ(cmd.kind, Command::kDrag);
    EXPECT_EQ(cmd.target.kind, Target::kItem);
    EXPECT_EQ(cmd.target.second, "Seal");
    EXPECT_EQ(cmd.to.kind, Target::kAt);
    EXPECT_EQ(cmd.to.x, 300);
    EXPECT_EQ(cmd.to.y, 400);
}

TEST(PlayScriptParse, KeysChordsAndTypedTextBecomeEngineKeys)
{
    using Chords = std::vector<std::vector<uint8_t>>;
    const struct {
        const char* line;
        Command::Kind kind;
        Chords chords;
    } cases[] = {
        { "key ESCAPE", Command::kKey, { { aKey::kEscape } } },
        { "key ALT+RETURN", Command::kKey, { { aKey::kLeftAlt, aKey::kReturn } } },
        { "key CTRL+SHIFT+F12", Command::kKey,
            { { aKey::kLeftCtrl, aKey::kLeftShift, aKey::kF12 } } },
        { "hold SHIFT", Command::kHold, { { aKey::kLeftShift } } },
        { "release RSHIFT+RCTRL", Command::kRelease, { { aKey::kRightShift, aKey::kRightCtrl } } },
        // A, n, n, blank, 2: the capital with SHIFT; the comment is not typed.
        { "type Ann 2  # a name", Command::kType,
            { { aKey::kLeftShift, aKey::kA }, { aKey::kN }, { aKey::kN }, { aKey::kSpace },
                { aKey::k2 } } },
        // Every printable sign of a US keyboard, shifted ones with SHIFT.
        { "type !@-_=+[{]};:'\",./<>?`~|\\", Command::kType,
            { { aKey::kLeftShift, aKey::k1 }, { aKey::kLeftShift, aKey::k2 }, { aKey::kMinus },
                { aKey::kLeftShift, aKey::kMinus }, { aKey::kEquals },
                { aKey::kLeftShift, aKey::kEquals }, { aKey::kLeftBracket },
                { aKey::kLeftShift, aKey::kLeftBracket }, { aKey::kRightBracket },
                { aKey::kLeftShift, aKey::kRightBracket }, { aKey::kSemicolon },
                { aKey::kLeftShift, aKey::kSemicolon }, { aKey::kApostrophe },
                { aKey::kLeftShift, aKey::kApostrophe }, { aKey::kComma }, { aKey::kPeriod },
                { aKey::kSlash }, { aKey::kLeftShift, aKey::kComma },
                { aKey::kLeftShift, aKey::kPeriod }, { aKey::kLeftShift, aKey::kSlash },
                { aKey::kGrave }, { aKey::kLeftShift, aKey::kGrave },
                { aKey::kLeftShift, aKey::kBackslash }, { aKey::kBackslash } } },
        // Quoted, the text keeps its outer blanks and a '#' after a blank; \" is a quote.
        { "type \" a #1 \\\"\"", Command::kType,
            { { aKey::kSpace }, { aKey::kA }, { aKey::kSpace }, { aKey::kLeftShift, aKey::k3 },
                { aKey::k1 }, { aKey::kSpace }, { aKey::kLeftShift, aKey::kApostrophe } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Command cmd = OneCommand(c.line);
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.chords, c.chords);
    }
    EXPECT_EQ(play_script::KeyNamed("RETURN"), aKey::kReturn);
    EXPECT_EQ(play_script::KeyNamed("escape"), 0) << "key names are upper case";
}

TEST(PlayScriptParse, ConditionsReadTheirSubjectOperatorAndValue)
{
    struct Case {
        const char* line;
        Subject subject;
        Op op;
        int32_t value;
        std::string name;
        int tolerance;
    } cases[] = {
        { "expect shell Credits", Subject::kShell, Op::kEq, 12, "", 0 },
        { "expect flow != Playing", Subject::kFlow, Op::kNe, 12, "", 0 },
        { "expect state = PlayRoom", Subject::kState, Op::kEq, 7, "", 0 },
        { "expect state 25", Subject::kState, Op::kEq, 25, "", 0 },
        { "expect profile Ann", Subject::kProfile, Op::kEq, 0, "Ann", 0 },
        { "expect room DemoStudy", Subject::kRoom, Op::kEq, 0, "DemoStudy", 0 },
        { "expect room != DemoPortrait", Subject::kRoom, Op::kNe, 0, "DemoPortrait", 0 },
        { "expect inventory has Key", Subject::kInventory, Op::kEq, 0, "Key", 0 },
        { "expect inventory lacks Key", Subject::kInventory, Op::kNe, 0, "Key", 0 },
        { "expect score >= 50", Subject::kScore, Op::kGe, 50, "", 0 },
        { "expect hints < 5", Subject::kHints, Op::kLt, 5, "", 0 },
        { "expect tasks DemoStudy <= 3", Subject::kTasks, Op::kLe, 3, "DemoStudy", 0 },
        { "expect tasks DemoStudy 0", Subject::kTasks, Op::kEq, 0, "DemoStudy", 0 },
        { "expect pixel 10 20 = #a0B0c0 ±8", Subject::kPixel, Op::kEq, 0xA0B0C0, "", 8 },
        { "expect pixel 10 20 != #000000 +-3", Subject::kPixel, Op::kNe, 0, "", 3 },
        { "expect pixel 10 20 #ffffff # white", Subject::kPixel, Op::kEq, 0xFFFFFF, "", 0 },
        { "expect inventory has \"#N_RAG\"", Subject::kInventory, Op::kEq, 0, "#N_RAG", 0 },
        { "expect inventory lacks \"Key\"", Subject::kInventory, Op::kNe, 0, "Key", 0 },
        { "expect profile \"Ann Bo\"", Subject::kProfile, Op::kEq, 0, "Ann Bo", 0 },
        { "expect room != \"#Demo Study\"", Subject::kRoom, Op::kNe, 0, "#Demo Study", 0 },
        { "expect tasks \"DemoStudy\" 2", Subject::kTasks, Op::kEq, 2, "DemoStudy", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const play_script::Condition cond = OneCommand(c.line).condition;
        EXPECT_EQ(cond.subject, c.subject);
        EXPECT_EQ(cond.op, c.op);
        EXPECT_EQ(cond.value, c.value);
        EXPECT_EQ(cond.name, c.name);
        EXPECT_EQ(cond.tolerance, c.tolerance);
        if (c.subject == Subject::kPixel) {
            EXPECT_EQ(cond.x, 10);
            EXPECT_EQ(cond.y, 20);
        }
    }
}

TEST(PlayScriptParse, WidgetAndItemConditionsReadWhatTheyCheck)
{
    using play_script::Property;
    const struct {
        const char* line;
        Subject subject;
        std::string name, part;
        Property property;
        Op op;
        std::string expected;
    } cases[] = {
        { "expect widget MainMenu/Play shown", Subject::kWidget, "MainMenu", "Play",
            Property::kShown, Op::kEq, "" },
        { "expect widget MainMenu/Play hidden", Subject::kWidget, "MainMenu", "Play",
            Property::kShown, Op::kNe, "" },
        { "expect widget A/b enabled", Subject::kWidget, "A", "b", Property::kEnabled, Op::kEq,
            "" },
        { "expect widget A/b disabled", Subject::kWidget, "A", "b", Property::kEnabled, Op::kNe,
            "" },
        { "expect widget A/b text = \"Case complete\"", Subject::kWidget, "A", "b", Property::kText,
            Op::kEq, "Case complete" },
        { "expect widget A/b text != Bo", Subject::kWidget, "A", "b", Property::kText, Op::kNe,
            "Bo" },
        { "expect widget A/b text \"\"", Subject::kWidget, "A", "b", Property::kText, Op::kEq, "" },
        // A '#' in quotes is text, and \" a quote in it.
        { "expect widget A/b text \"#1 \\\"x\\\"\" # a comment", Subject::kWidget, "A", "b",
            Property::kText, Op::kEq, "#1 \"x\"" },
        { "expect item GlobalMap:ToGarden shown", Subject::kItem, "GlobalMap", "ToGarden",
            Property::kShown, Op::kEq, "" },
        { "expect item GlobalMap:ToGarden hidden", Subject::kItem, "GlobalMap", "ToGarden",
            Property::kShown, Op::kNe, "" },
        { "until item LodgeHall:Chest locked within 3", Subject::kItem, "LodgeHall", "Chest",
            Property::kLocked, Op::kEq, "" },
        { "never item LodgeHall:Chest unlocked within 3", Subject::kItem, "LodgeHall", "Chest",
            Property::kLocked, Op::kNe, "" },
        { "expect item LodgeHall:Cabinet hinted", Subject::kItem, "LodgeHall", "Cabinet",
            Property::kHinted, Op::kEq, "" },
        { "until item LodgeHall:Chest unhinted within 200", Subject::kItem, "LodgeHall", "Chest",
            Property::kHinted, Op::kNe, "" },
        { "until sound RepairLamp:alley_light_fix stopped within 9", Subject::kSound, "RepairLamp",
            "alley_light_fix", Property::kNone, Op::kNe, "" },
        { "expect sound Motel:hiss playing", Subject::kSound, "Motel", "hiss", Property::kNone,
            Op::kEq, "" },
        { "expect item \"Lodge:#N_RAG\" hidden", Subject::kItem, "Lodge", "#N_RAG",
            Property::kShown, Op::kNe, "" },
        { "expect widget \"Ask Box/#1\" text \"#1\"", Subject::kWidget, "Ask Box", "#1",
            Property::kText, Op::kEq, "#1" },
        { "until sound \"Motel:#hiss\" stopped within 2", Subject::kSound, "Motel", "#hiss",
            Property::kNone, Op::kNe, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const play_script::Condition cond = OneCommand(c.line).condition;
        EXPECT_EQ(cond.subject, c.subject);
        EXPECT_EQ(cond.name, c.name);
        EXPECT_EQ(cond.part, c.part);
        EXPECT_EQ(cond.property, c.property);
        EXPECT_EQ(cond.op, c.op);
        EXPECT_EQ(cond.expected, c.expected);
    }
}

TEST(PlayScriptParse, BadLinesAreReportedWithTheirLineAndTheRestStillParsed)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        { "clik at 1 2", "unknown command 'clik'" },
        { "click 1 2", "'click' needs 'at', 'widget', 'item' or 'inventory'" },
        { "click at 1", "'click at' needs a point: two whole numbers" },
        { "click at 1 x", "'click at' needs a point: two whole numbers" },
        { "click widget Menu", "'click widget' needs <Window>/<Widget>" },
        { "click widget /Menu", "'click widget' needs <Window>/<Widget>" },
        { "click item Drawer", "'click item' needs <Room>:<Item>" },
        { "click inventory", "'click inventory' needs an item" },
        { "tap Play", "'tap' needs 'at', 'widget', 'item' or 'inventory'" },
        { "tap at 1", "'tap at' needs a point: two whole numbers" },
        { "tap widget Menu", "'tap widget' needs <Window>/<Widget>" },
        { "tap item Drawer", "'tap item' needs <Room>:<Item>" },
        { "tap inventory", "'tap inventory' needs an item" },
        { "tap at 1 2 3", "extra words from '3'" },
        { "expect sound RepairLamp playing",
            "'sound' needs <Room>:<Sound> and 'playing' or 'stopped'" },
        { "expect sound RepairLamp:fix loud",
            "'sound' needs <Room>:<Sound> and 'playing' or 'stopped'" },
        { "expect sound :fix stopped", "'sound' needs <Room>:<Sound> and 'playing' or 'stopped'" },
        { "key ESCAP", "unknown key 'ESCAP'" },
        { "key", "'key' needs a key name" },
        { "key ALT+", "unknown key ''" },
        { "key ALT+RETURN+ALT", "key 'ALT' twice in 'ALT+RETURN+ALT'" },
        { "key A B", "extra words from 'B'" },
        { "hold", "'hold' needs a key name" },
        { "release shift", "unknown key 'shift'" },
        { "type Ann\xc3\xa9", "cannot type '\xc3'" },
        { "type \"Ann", "bad text \"Ann: the rest of the line, or one text in double quotes" },
        { "type \"Ann\" Bo\"",
            "bad text \"Ann\" Bo\": the rest of the line, or one text in "
            "double quotes" },
        { "move", "'move' needs 'at', 'widget', 'item' or 'inventory'" },
        { "rightclick at 1", "'rightclick at' needs a point: two whole numbers" },
        { "doubleclick item Drawer", "'doubleclick item' needs <Room>:<Item>" },
        { "drag at 1 2", "'drag' needs 'to' and a second target" },
        { "drag at 1 2 at 3 4", "'drag' needs 'to' and a second target" },
        { "drag at 1 2 to widget A", "'drag ... to widget' needs <Window>/<Widget>" },
        { "drag at 1 2 to at 3 4 5", "extra words from '5'" },
        { "expect widget MainMenu shown",
            "'widget' needs <Window>/<Widget> and text, shown, hidden, enabled or disabled" },
        { "expect widget A/b locked",
            "'widget' needs <Window>/<Widget> and text, shown, hidden, enabled or disabled" },
        { "expect widget A/b text", "'widget text' needs a text" },
        { "expect widget A/b text < x", "'widget text' compares only with = or !=" },
        { "expect widget A/b text \"x", "bad text \"x: one word, or one in double quotes" },
        { "expect widget A/b text x y", "extra words from 'y'" },
        { "expect item Room:Key enabled",
            "'item' needs <Room>:<Item> and shown, hidden, locked, unlocked, hinted or unhinted" },
        { "expect item Key shown",
            "'item' needs <Room>:<Item> and shown, hidden, locked, unlocked, hinted or unhinted" },
        { "never room A", "'never' needs 'within <frames>' after its condition" },
        { "never room A within -1", "'never' needs 'within <frames>' after its condition" },
        { "type   # nothing", "'type' needs text" },
        { "frames 0", "'frames' needs a count from 1" },
        { "frames 3 4", "extra words from '4'" },
        { "until state 7", "'until' needs 'within <frames>' after its condition" },
        { "until state 7 within 0", "'until' needs 'within <frames>' after its condition" },
        { "expect", "a condition is missing" },
        { "expect scroe 5", "unknown condition 'scroe'" },
        { "expect state Playing", "unknown state 'Playing'" },
        { "expect score >= lots", "'score' needs a whole number, not 'lots'" },
        { "expect score >=", "'score' needs a value" },
        { "expect room < DemoStudy", "'room' compares only with = or !=" },
        { "expect profile >= Ann", "'profile' compares only with = or !=" },
        { "expect inventory Key", "'inventory' needs 'has', 'lacks' or 'order'" },
        { "expect inventory order", "'inventory order' needs the items in a quoted word" },
        { "expect pixel 1 = #ffffff", "'pixel' needs a point: two whole numbers" },
        { "expect pixel 1 2 = red", "bad colour 'red': #rrggbb" },
        { "expect pixel 1 2 > #ffffff", "'pixel' compares only with = or !=" },
        { "expect pixel 1 2 = #ffffff ±300", "bad tolerance '±300': ±n, n from 0 to 255" },
        { "expect pixel 1 2 = #ffffff 8", "extra words from '8'" },
        { "expect inventory has \"#N_RAG", "bad name \"#N_RAG: one word, or one in double quotes" },
        { "click inventory \"\"", "bad name \"\": one word, or one in double quotes" },
        { "expect room \"A\"B", "bad name \"A\"B: one word, or one in double quotes" },
        { "click item \"Lodge\":Rag", "'click item' needs <Room>:<Item>" },
        { "expect item \"Lodge:\" shown",
            "'item' needs <Room>:<Item> and shown, hidden, locked, unlocked, hinted or unhinted" },
    };
    // Each bad line between two good ones: the error names its line, both good ones parse.
    std::string text = "frames 1\n";
    std::vector<std::string> expected;
    int line = 1;
    for (const auto& c : cases) {
        text += std::string(c.line) + "\n# a comment\nframes 2\n";
        expected.push_back("line " + std::to_string(line + 1) + ": " + c.error);
        line += 3;
    }
    const play_script::Script script = play_script::Parse(text);
    EXPECT_EQ(script.errors, expected);
    ASSERT_EQ(script.commands.size(), std::size(cases) + 1);
    EXPECT_EQ(script.commands.back().line, line);
}

// ---- The runner, on a driver that records what it is given.

class RecordingDriver : public play_script::Driver {
public:
    // "frame", "mouse x y up|down", "buttons <mask>", "keys k...", "tap x y"
    std::vector<std::string> input;
    int frames = 0;
    int stateFrom = 3; // the case state is 7 from this frame on, 0 before
    int doorFrom = 1000; // the map's door is shown and unlocked from this frame on

    void SetMouse(int x, int y, bool down) override
    {
        input.push_back(
            "mouse " + std::to_string(x) + " " + std::to_string(y) + (down ? " down" : " up"));
    }
    void SetButtons(int mask) override { input.push_back("buttons " + std::to_string(mask)); }
    void SetKeys(const std::vector<uint8_t>& keys) override
    {
        std::string text = "keys";
        for (uint8_t k : keys)
            text += " " + std::to_string(k);
        input.push_back(text);
    }
    void Tap(int x, int y) override
    {
        input.push_back("tap " + std::to_string(x) + " " + std::to_string(y));
    }
    void RunFrame() override
    {
        input.push_back("frame");
        ++frames;
    }
    bool WidgetPoint(const std::string& window, const std::string& widget, int& x, int& y,
        std::string& why) override
    {
        if (window != "MainMenu" || (widget != "Play" && widget != "Exit")) {
            why = "no widget " + window + "/" + widget;
            return false;
        }
        x = 500;
        y = 400;
        return true;
    }
    bool WidgetShown(const std::string&, const std::string& widget) override
    {
        return widget == "Play" && frames > 0;
    }
    bool WidgetText(
        const std::string& window, const std::string& widget, std::string& text) override
    {
        text = widget == "Play" ? "Play \"now\"" : "";
        return window == "MainMenu" && (widget == "Play" || widget == "Exit");
    }
    bool WidgetEnabled(const std::string&, const std::string& widget) override
    {
        return widget == "Play";
    }
    bool ItemShown(const std::string& room, const std::string& item, bool& shown) override
    {
        shown = frames >= doorFrom;
        return room == "GlobalMap" && item == "Door";
    }
    bool ItemLocked(const std::string& room, const std::string& item, bool& locked) override
    {
        locked = frames < doorFrom;
        return room == "GlobalMap" && item == "Door";
    }
    // The map's door flashes as a hint from the frame it shows.
    bool ItemHinted(const std::string& room, const std::string& item, bool& hinted) override
    {
        hinted = frames == doorFrom;
        return room == "GlobalMap" && item == "Door";
    }
    bool ItemPoint(
        const std::string& room, const std::string& item, int& x, int& y, std::string& why) override
    {
        if (room != "GlobalMap" || item != "Door") {
            why = "no room";
            return false;
        }
        x = 100;
        y = 200;
        return true;
    }
    bool InventoryPoint(const std::string&, int&, int&, std::string& why) override
    {
        why = "no inventory";
        return false;
    }
    int ShellState() override { return 13; }
    int Flow() override { return 12; }
    int CaseState() override { return frames >= stateFrom ? 7 : 0; }
    std::string ProfileName() override { return "Ann"; }
    std::string CurrentRoom() override { return "DemoStudy"; }
    bool InInventory(const std::string& item) override { return item == "Key"; }
    std::string InventoryOrder() override { return "Key Coin"; }
    int Score() override { return 50; }
    int Hints() override { return 5; }
    bool TasksLeft(const std::string& room, int& left) override
    {
        left = 9;
        return room == "DemoStudy";
    }
    bool Pixel(int x, int y, uint32_t& rgb) override
    {
        rgb = 0x102030;
        return x >= 0 && y >= 0;
    }
    // The lamp's fix sound plays for the first two frames.
    bool SoundPlaying(const std::string& room, const std::string& sound, bool& playing) override
    {
        playing = frames < 2;
        return room == "RepairLamp" && sound == "fix";
    }
};

TEST(PlayScriptRun, ClicksAndKeysAreFramesOfTheirOwnAndACapitalHoldsShiftFirst)
{
    RecordingDriver driver;
    const play_script::RunResult result = play_script::Run(
        play_script::Parse("click widget MainMenu/Play\ntype Ab\nframes 2\n"), driver);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(driver.input,
        (std::vector<std::string> { "mouse 500 400 up", "frame", "mouse 500 400 down", "frame",
            "mouse 500 400 up", "frame", "keys 42", "frame", "keys 42 30", "frame", "keys", "frame",
            "keys 48", "frame", "keys", "frame", "frame", "frame" }));
    EXPECT_EQ(result.frames, 10);
}

TEST(PlayScriptRun, EveryMouseAndKeyCommandGivesItsInputFrameByFrame)
{
    const struct {
        const char* script;
        std::vector<std::string> input;
    } cases[] = {
        { "move item GlobalMap:Door", { "mouse 100 200 up", "frame" } },
        { "rightclick at 7 8",
            { "mouse 7 8 up", "frame", "buttons 2", "frame", "buttons 0", "frame" } },
        { "doubleclick at 7 8",
            { "mouse 7 8 up", "frame", "mouse 7 8 down", "frame", "mouse 7 8 up", "frame",
                "mouse 7 8 down", "frame", "mouse 7 8 up", "frame" } },
        // Pressed at the first target, carried over the middle, let go at the second.
        { "drag item GlobalMap:Door to at 300 400",
            { "mouse 100 200 up", "frame", "buttons 1", "frame", "mouse 200 300 down", "frame",
                "mouse 300 400 down", "frame", "mouse 300 400 up", "frame" } },
        // A chord: its first keys, then all, then none.
        { "key ALT+RETURN", { "keys 56", "frame", "keys 56 28", "frame", "keys", "frame" } },
        // Held keys stay down under the keys, chords and clicks after them, until let go.
        { "hold CTRL\nkey A\nclick at 1 2\nhold SHIFT\ntype b!\nrelease CTRL+SHIFT\nkey B",
            { "keys 29", "frame", "keys 29 30", "frame", "keys 29", "frame", "mouse 1 2 up",
                "frame", "mouse 1 2 down", "frame", "mouse 1 2 up", "frame", "keys 29 42", "frame",
                "keys 29 42 48", "frame", "keys 29 42", "frame", "keys 29 42", "frame",
                "keys 29 42 2", "frame", "keys 29 42", "frame", "keys", "frame", "keys 48", "frame",
                "keys", "frame" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RecordingDriver driver;
        const play_script::RunResult result
            = play_script::Run(play_script::Parse(c.script), driver);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(driver.input, c.input);
        EXPECT_EQ(result.frames, driver.frames);
    }
}

TEST(PlayScriptRun, NeverWatchesEveryFrameOfItsSpan)
{
    const struct {
        const char* script;
        int doorFrom;
        const char* message;
        int frames;
    } cases[] = {
        { "never item GlobalMap:Door shown within 5", 6, "", 5 },
        { "never item GlobalMap:Door shown within 5", 5,
            "line 1: item GlobalMap:Door shown after 5 of 5 frames", 5 },
        { "frames 2\nnever item GlobalMap:Door unlocked within 5", 3,
            "line 2: item GlobalMap:Door unlocked after 1 of 5 frames", 3 },
        { "never item GlobalMap:Door hinted within 5", 3,
            "line 1: item GlobalMap:Door hinted after 3 of 5 frames", 3 },
        { "never item GlobalMap:Gate shown within 5", 0,
            "line 1: cannot watch item GlobalMap:Gate shown: no item GlobalMap:Gate", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RecordingDriver driver;
        driver.doorFrom = c.doorFrom;
        const play_script::RunResult result
            = play_script::Run(play_script::Parse(c.script), driver);
        EXPECT_EQ(result.ok, *c.message == 0);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.frames, c.frames);
    }
}

TEST(PlayScriptRun, ATapHandsPressAndReleaseOverTogetherBeforeTheFramesThatReadThem)
{
    const struct {
        const char* script;
        std::vector<std::string> input;
    } cases[] = {
        { "tap at 7 8", { "mouse 7 8 up", "frame", "tap 7 8", "frame", "frame" } },
        // A widget is moved to first and must be shown before the tap.
        { "tap widget MainMenu/Play",
            { "mouse 500 400 up", "frame", "tap 500 400", "frame", "frame" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RecordingDriver driver;
        const play_script::RunResult result
            = play_script::Run(play_script::Parse(c.script), driver);
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_EQ(driver.input, c.input);
        EXPECT_EQ(result.frames, 3);
    }
    RecordingDriver hidden;
    const play_script::RunResult result
        = play_script::Run(play_script::Parse("tap widget MainMenu/Exit"), hidden);
    EXPECT_EQ(result.message, "line 1: widget MainMenu/Exit is hidden");
    EXPECT_EQ(hidden.input, (std::vector<std::string> { "mouse 500 400 up", "frame" }));
}

TEST(PlayScriptRun, TheFirstFailingCommandStopsTheRunWithItsLineAndWhatWasFound)
{
    const struct {
        const char* script;
        int line;
        const char* message;
        int frames;
    } cases[] = {
        { "until state PlayRoom within 5\nexpect state 7\nexpect score = 50\nexpect hints 5\n"
          "expect room DemoStudy\nexpect inventory has Key\nexpect inventory lacks Letter\n"
          "expect tasks DemoStudy < 10\nexpect pixel 1 1 = #132333 ±3\nexpect shell InGame\n"
          "expect flow Playing\nexpect profile != Bo\n",
            0, "", 3 },
        { "until state PlayRoom within 2\nframes 5\n", 1,
            "line 1: state PlayRoom not reached within 2 frames, found 0 (Constructed)", 2 },
        { "frames 1\n\nexpect score > 50\nframes 5\n", 3, "line 3: expected score > 50, found 50",
            1 },
        { "expect inventory has Letter", 1,
            "line 1: expected inventory has Letter, found it "
            "lacks Letter",
            0 },
        // A quoted name is the name without its quotes.
        { "expect inventory has \"Key\"\nexpect inventory lacks \"Letter\"\n", 0, "", 0 },
        { "expect inventory lacks \"Key\"", 1,
            "line 1: expected inventory lacks \"Key\", found it has Key", 0 },
        { "expect inventory order \"Key Coin\"", 0, "", 0 },
        { "expect inventory order \"Coin Key\"", 1,
            "line 1: expected inventory order \"Coin Key\", found \"Key Coin\"", 0 },
        { "expect tasks DemoHall = 0", 1,
            "line 1: expected tasks DemoHall = 0, found no task "
            "for DemoHall",
            0 },
        { "expect pixel 1 1 = #132333 ±2", 1,
            "line 1: expected pixel 1 1 = #132333 ±2, found #102030", 0 },
        { "expect pixel -1 1 != #000000", 1,
            "line 1: expected pixel -1 1 != #000000, found no pixel read", 0 },
        { "expect room != DemoStudy", 1, "line 1: expected room != DemoStudy, found DemoStudy", 0 },
        { "expect profile Bo", 1, "line 1: expected profile Bo, found Ann", 0 },
        { "frames 2\nclick widget MainMenu/Options\n", 2, "line 2: no widget MainMenu/Options", 2 },
        { "expect widget MainMenu/Play text = \"Play \\\"now\\\"\"\nexpect widget MainMenu/Exit "
          "text \"\"\nexpect widget MainMenu/Play enabled\nexpect widget MainMenu/Exit "
          "disabled\nexpect item GlobalMap:Door locked\nexpect item GlobalMap:Door hidden\n",
            0, "", 0 },
        { "expect widget MainMenu/Play text Play", 1,
            "line 1: expected widget MainMenu/Play text Play, found \"Play \\\"now\\\"\"", 0 },
        { "expect widget MainMenu/Play disabled", 1,
            "line 1: expected widget MainMenu/Play disabled, found enabled", 0 },
        { "expect widget MainMenu/Exit shown", 1,
            "line 1: expected widget MainMenu/Exit shown, found hidden", 0 },
        { "expect widget MainMenu/Options shown", 1,
            "line 1: expected widget MainMenu/Options shown, found no widget MainMenu/Options", 0 },
        { "expect item GlobalMap:Door unlocked", 1,
            "line 1: expected item GlobalMap:Door unlocked, found locked", 0 },
        { "expect item GlobalMap:Gate hidden", 1,
            "line 1: expected item GlobalMap:Gate hidden, found no item GlobalMap:Gate", 0 },
        { "expect sound RepairLamp:fix playing\nuntil sound RepairLamp:fix stopped within 5\n", 0,
            "", 2 },
        { "until sound RepairLamp:fix stopped within 1", 1,
            "line 1: sound RepairLamp:fix stopped not reached within 1 frames, found playing", 1 },
        { "expect sound RepairLamp:hiss playing", 1,
            "line 1: expected sound RepairLamp:hiss playing, found no sound RepairLamp:hiss", 0 },
        { "hold A\nhold B+A\n", 2, "line 2: A is held already", 1 },
        { "release A", 1, "line 1: A is not held", 0 },
        { "click item DemoStudy:Drawer", 1, "line 1: no room", 0 },
        { "drag at 1 2 to item DemoStudy:Drawer", 1, "line 1: no room", 1 },
        // The mouse goes to the widget before it must be shown.
        { "click widget MainMenu/Exit", 1, "line 1: widget MainMenu/Exit is hidden", 1 },
        // Nothing runs when a line does not parse.
        { "frames 2\nclik\n", 0, "line 2: unknown command 'clik'", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RecordingDriver driver;
        const play_script::RunResult result
            = play_script::Run(play_script::Parse(c.script), driver);
        EXPECT_EQ(result.ok, *c.message == 0);
        EXPECT_EQ(result.failedLine, c.line);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.frames, c.frames);
        EXPECT_EQ(driver.frames, c.frames);
    }
}

// ---- The demo, played by script through the whole program.

using play_script_test::ScriptedPlay;

TEST_F(ScriptedPlay, TheDemosFirstMinutesAreSavedAndContinuedAfterARestart)
{
    ASSERT_TRUE(RunScript("demo_first_steps.play").ok);
    // The save names the case.
    {
        CSpyMain record;
        ASSERT_TRUE(LoadSavedController(record));
        EXPECT_EQ(record.GetInvestigationName(), "Demo");
    }

    ASSERT_TRUE(RestartProgram());
    ASSERT_TRUE(RunScript("demo_continue.play").ok);
    EXPECT_EQ(Play().GetStartMode(), CSpyMain::kContinue);
    ExpectNoFaultLogged({});
}

} // namespace
