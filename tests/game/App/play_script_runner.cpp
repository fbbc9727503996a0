#include "play_script_runner.h"

#include "App/GameShell.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/SpyMain.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace play_script {

namespace {

struct Named {
    const char* name;
    int value;
};

const std::vector<Named>& ShellNames()
{
    static const std::vector<Named> names = {
        { "Constructed", CGameShell::kConstructed },
        { "Splash", CGameShell::kSplash },
        { "ShowLoading", CGameShell::kShowLoading },
        { "QueueLists", CGameShell::kQueueLists },
        { "Loading", CGameShell::kLoading },
        { "Loaded", CGameShell::kLoaded },
        { "InterfaceBuilt", CGameShell::kInterfaceBuilt },
        { "MainMenu", CGameShell::kMainMenu },
        { "Profiles", CGameShell::kProfiles },
        { "Options", CGameShell::kOptions },
        { "MoreGames", CGameShell::kMoreGames },
        { "Credits", CGameShell::kCredits },
        { "InGame", CGameShell::kInGame },
        { "Quit", CGameShell::kQuit },
    };
    return names;
}

const std::vector<Named>& FlowNames()
{
    static const std::vector<Named> names = {
        { "Constructed", CSpyMain::kFlowConstructed },
        { "Wired", CSpyMain::kFlowWired },
        { "LoadCase", CSpyMain::kFlowLoadCase },
        { "GlobalData", CSpyMain::kFlowGlobalData },
        { "Interface", CSpyMain::kFlowInterface },
        { "BackToMenu", CSpyMain::kFlowBackToMenu },
        { "GameOver", CSpyMain::kFlowGameOver },
        { "CaseChosen", CSpyMain::kFlowCaseChosen },
        { "Loading", CSpyMain::kFlowLoading },
        { "StartCase", CSpyMain::kFlowStartCase },
        { "Playing", CSpyMain::kFlowPlaying },
        { "Menu", CSpyMain::kFlowMenu },
        { "Options", CSpyMain::kFlowOptions },
        { "Help", CSpyMain::kFlowHelp },
        { "ConfirmExit", CSpyMain::kFlowConfirmExit },
    };
    return names;
}

const std::vector<Named>& StateNames()
{
    static const std::vector<Named> names = {
        { "Constructed", CInvestigation::kConstructed },
        { "Wired", CInvestigation::kWired },
        { "Loaded", CInvestigation::kLoaded },
        { "Linked", CInvestigation::kLinked },
        { "Started", CInvestigation::kStarted },
        { "Intro", CInvestigation::kIntro },
        { "IntroWait", CInvestigation::kIntroWait },
        { "PlayRoom", CInvestigation::kPlayRoom },
        { "CloseUpFadeIn", CInvestigation::kCloseUpFadeIn },
        { "CloseUpFadeOut", CInvestigation::kCloseUpFadeOut },
        { "PhoneBeforeChange", CInvestigation::kPhoneBeforeChange },
        { "PickItem", CInvestigation::kPickItem },
        { "PickEvidence", CInvestigation::kPickEvidence },
        { "InvCard", CInvestigation::kInvCard },
        { "PlayEvidenceBox", CInvestigation::kPlayEvidenceBox },
        { "PlayCards", CInvestigation::kPlayCards },
        { "ItemIdent", CInvestigation::kItemIdent },
        { "EventForItem", CInvestigation::kEventForItem },
        { "Conversation", CInvestigation::kConversation },
        { "PhoneConversation", CInvestigation::kPhoneConversation },
        { "Comics", CInvestigation::kComics },
        { "Flash", CInvestigation::kFlash },
        { "FlashSkipQuestion", CInvestigation::kFlashSkipQuestion },
        { "Tip", CInvestigation::kTip },
        { "TipPlayOn", CInvestigation::kTipPlayOn },
        { "PersonageHelp", CInvestigation::kPersonageHelp },
        { "SearchFinished", CInvestigation::kSearchFinished },
        { "LocationFinished", CInvestigation::kLocationFinished },
        { "SolveConfirm", CInvestigation::kSolveConfirm },
        { "CaseWon", CInvestigation::kCaseWon },
        { "CaseClosed", CInvestigation::kCaseClosed },
        { "PlayMap", CInvestigation::kPlayMap },
        { "Paused", CInvestigation::kPaused },
    };
    return names;
}

const std::vector<Named>& NamesOf(Subject subject)
{
    static const std::vector<Named> none;
    switch (subject) {
    case Subject::kShell:
        return ShellNames();
    case Subject::kFlow:
        return FlowNames();
    case Subject::kState:
        return StateNames();
    default:
        return none;
    }
}

// "7 (MainMenu)", or the number alone when it has no name.
std::string Describe(Subject subject, int value)
{
    for (const Named& n : NamesOf(subject))
        if (n.value == value)
            return std::to_string(value) + " (" + n.name + ")";
    return std::to_string(value);
}

// Engine key numbers by name. Letters and digits follow the keyboard's rows.
const std::vector<std::pair<std::string, uint8_t>>& KeyNames()
{
    static const std::vector<std::pair<std::string, uint8_t>> names = [] {
        std::vector<std::pair<std::string, uint8_t>> list = {
            { "ESCAPE", 1 },
            { "BACKSPACE", 14 },
            { "TAB", 15 },
            { "RETURN", 28 },
            { "SHIFT", 42 },
            { "SPACE", 57 },
            { "UP", 200 },
            { "LEFT", 203 },
            { "RIGHT", 205 },
            { "DOWN", 208 },
            { "DELETE", 211 },
        };
        static const char* const rows[] = { "1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM" };
        static const uint8_t firsts[] = { 2, 16, 30, 44 };
        for (int r = 0; r < 4; ++r)
            for (int i = 0; rows[r][i]; ++i)
                list.emplace_back(std::string(1, rows[r][i]), static_cast<uint8_t>(firsts[r] + i));
        return list;
    }();
    return names;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool IsColour(const std::string& word)
{
    if (word.size() != 7 || word[0] != '#')
        return false;
    for (size_t i = 1; i < word.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// The line up to its comment: a word that starts with '#' and is not a colour.
std::string WithoutComment(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '#' || (i > 0 && line[i - 1] != ' ' && line[i - 1] != '\t'))
            continue;
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (!IsColour(line.substr(i, end - i)))
            return line.substr(0, i);
    }
    return line;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ToInt(const std::string& word, int& value)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ToOp(const std::string& word, Op& op)
{
    static const std::pair<const char*, Op> ops[]
        = { { "=", Op::kEq }, { "==", Op::kEq }, { "!=", Op::kNe }, { "<", Op::kLt },
              { "<=", Op::kLe }, { ">", Op::kGt }, { ">=", Op::kGe } };
    for (const auto& [text, value] : ops)
        if (word == text) {
            op = value;
            return true;
        }
    return false;
}

// The colour of a pixel condition and its tolerance, if one follows.
std::string ParseColour(
    const std::vector<std::string>& w, size_t& at, const std::string& value, Condition& c)
{
    if (!IsColour(value))
        return "bad colour '" + value + "': #rrggbb";
    c.value = static_cast<int32_t>(std::strtoul(value.c_str() + 1, nullptr, 16));
    const std::string tol = at < w.size() ? w[at] : std::string();
    std::string digits;
    if (tol.rfind("±", 0) == 0)
        digits = tol.substr(std::string("±").size());
    else if (tol.rfind("+-", 0) == 0)
        digits = tol.substr(2);
    else
        return std::string(); // none; another word is reported as an extra word
    if (!ToInt(digits, c.tolerance) || c.tolerance < 0 || c.tolerance > 255)
        return "bad tolerance '" + tol + "': ±n, n from 0 to 255";
    ++at;
    return std::string();
}

// Reads the words of a condition from `at`; answers the error, "" when it parsed. `at` ends past
// the condition.
std::string ParseCondition(const std::vector<std::string>& w, size_t& at, Condition& c)
{
    if (at >= w.size())
        return "a condition is missing";
    static const std::pair<const char*, Subject> subjects[] = { { "shell", Subject::kShell },
        { "flow", Subject::kFlow }, { "state", Subject::kState }, { "profile", Subject::kProfile },
        { "room", Subject::kRoom }, { "inventory", Subject::kInventory },
        { "score", Subject::kScore }, { "hints", Subject::kHints }, { "tasks", Subject::kTasks },
        { "pixel", Subject::kPixel } };
    const std::string& what = w[at];
    bool known = false;
    for (const auto& [text, subject] : subjects)
        if (what == text) {
            c.subject = subject;
            known = true;
        }
    if (!known)
        return "unknown condition '" + what + "'";
    ++at;
    const auto next = [&]() -> std::string { return at < w.size() ? w[at] : std::string(); };

    if (c.subject == Subject::kInventory) {
        if (next() != "has" && next() != "lacks")
            return "'inventory' needs 'has' or 'lacks' and an item";
        c.op = next() == "has" ? Op::kEq : Op::kNe;
        ++at;
        if (next().empty())
            return "'inventory' needs 'has' or 'lacks' and an item";
        c.name = w[at++];
        return std::string();
    }
    if (c.subject == Subject::kPixel) {
        if (!ToInt(next(), c.x) || !ToInt(at + 1 < w.size() ? w[at + 1] : "", c.y))
            return "'pixel' needs a point: two whole numbers";
        at += 2;
    }
    if (c.subject == Subject::kTasks) {
        if (next().empty())
            return "'tasks' needs a room";
        c.name = w[at++];
    }
    if (ToOp(next(), c.op))
        ++at;
    const std::string value = next();
    if (value.empty())
        return "'" + what + "' needs a value";
    ++at;
    const bool named = c.subject == Subject::kProfile || c.subject == Subject::kRoom;
    if ((named || c.subject == Subject::kPixel) && c.op != Op::kEq && c.op != Op::kNe)
        return "'" + what + "' compares only with = or !=";

    if (named) {
        c.name = value;
        return std::string();
    }
    if (c.subject == Subject::kPixel)
        return ParseColour(w, at, value, c);
    if (ToInt(value, c.value))
        return std::string();
    for (const Named& n : NamesOf(c.subject))
        if (value == n.name) {
            c.value = n.value;
            return std::string();
        }
    if (NamesOf(c.subject).empty())
        return "'" + what + "' needs a whole number, not '" + value + "'";
    return "unknown " + what + " '" + value + "'";
}

// Parses one line's words into the command; answers the error, "" when it parsed.
std::string ParseCommand(const std::vector<std::string>& w, const std::string& raw, Command& cmd)
{
    const std::string& verb = w[0];
    size_t at = 1;
    if (verb == "click" || verb == "tap") {
        cmd.tap = verb == "tap";
        const std::string how = w.size() > 1 ? w[1] : "";
        if (how == "at") {
            cmd.kind = Command::kClickAt;
            if (w.size() < 4 || !ToInt(w[2], cmd.x) || !ToInt(w[3], cmd.y))
                return "'" + verb + " at' needs a point: two whole numbers";
            at = 4;
        } else if (how == "widget" || how == "item") {
            const char sep = how == "widget" ? '/' : ':';
            const std::string target = w.size() > 2 ? w[2] : "";
            const size_t cut = target.find(sep);
            if (cut == std::string::npos || cut == 0 || cut + 1 == target.size())
                return "'" + verb + " " + how + "' needs "
                    + (how == "widget" ? "<Window>/<Widget>" : "<Room>:<Item>");
            cmd.kind = how == "widget" ? Command::kClickWidget : Command::kClickItem;
            cmd.first = target.substr(0, cut);
            cmd.second = target.substr(cut + 1);
            at = 3;
        } else if (how == "inventory") {
            if (w.size() < 3)
                return "'" + verb + " inventory' needs an item";
            cmd.kind = Command::kClickInventory;
            cmd.first = w[2];
            at = 3;
        } else {
            return "'" + verb + "' needs 'at', 'widget', 'item' or 'inventory'";
        }
    } else if (verb == "key") {
        cmd.kind = Command::kKey;
        if (w.size() < 2)
            return "'key' needs a key name";
        const uint8_t key = KeyNamed(w[1]);
        if (!key)
            return "unknown key '" + w[1] + "'";
        cmd.keys = { key };
        at = 2;
    } else if (verb == "type") {
        cmd.kind = Command::kType;
        const std::string text = Trimmed(raw.substr(raw.find("type") + 4));
        if (text.empty())
            return "'type' needs text";
        for (char c : text) {
            const bool lower = c >= 'a' && c <= 'z';
            const char name = lower ? static_cast<char>(c - 'a' + 'A') : c;
            const uint8_t key = c == ' ' ? KeyNamed("SPACE") : KeyNamed(std::string(1, name));
            if (!key)
                return std::string("cannot type '") + c + "'";
            cmd.keys.push_back(key);
            cmd.shifted.push_back(c >= 'A' && c <= 'Z');
        }
        return std::string();
    } else if (verb == "frames") {
        cmd.kind = Command::kFrames;
        if (w.size() < 2 || !ToInt(w[1], cmd.frames) || cmd.frames < 1)
            return "'frames' needs a count from 1";
        at = 2;
    } else if (verb == "expect" || verb == "until") {
        cmd.kind = verb == "expect" ? Command::kExpect : Command::kUntil;
        const std::string error = ParseCondition(w, at, cmd.condition);
        if (!error.empty())
            return error;
        std::string text;
        for (size_t i = 1; i < at; ++i)
            text += (i > 1 ? " " : "") + w[i];
        cmd.condition.text = text;
        if (cmd.kind == Command::kUntil) {
            if (at + 1 >= w.size() || w[at] != "within" || !ToInt(w[at + 1], cmd.frames)
                || cmd.frames < 1)
                return "'until' needs 'within <frames>' after its condition";
            at += 2;
        }
    } else {
        return "unknown command '" + verb + "'";
    }
    if (at < w.size())
        return "extra words from '" + w[at] + "'";
    return std::string();
}

bool Compare(int actual, Op op, int expected)
{
    switch (op) {
    case Op::kEq:
        return actual == expected;
    case Op::kNe:
        return actual != expected;
    case Op::kLt:
        return actual < expected;
    case Op::kLe:
        return actual <= expected;
    case Op::kGt:
        return actual > expected;
    case Op::kGe:
        return actual >= expected;
    }
    return false;
}

std::string Colour(uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
    return text;
}

// Whether the condition holds now; `found` tells what was there.
bool Holds(const Condition& c, Driver& driver, std::string& found)
{
    switch (c.subject) {
    case Subject::kShell:
    case Subject::kFlow:
    case Subject::kState: {
        const int value = c.subject == Subject::kShell ? driver.ShellState()
            : c.subject == Subject::kFlow              ? driver.Flow()
                                                       : driver.CaseState();
        found = Describe(c.subject, value);
        return Compare(value, c.op, c.value);
    }
    case Subject::kProfile:
    case Subject::kRoom: {
        const bool room = c.subject == Subject::kRoom;
        const std::string name = room ? driver.CurrentRoom() : driver.ProfileName();
        found = !name.empty() ? name : room ? "no room" : "no profile";
        return (name == c.name) == (c.op == Op::kEq);
    }
    case Subject::kInventory: {
        const bool has = driver.InInventory(c.name);
        found = has ? "it has " + c.name : "it lacks " + c.name;
        return has == (c.op == Op::kEq);
    }
    case Subject::kScore:
    case Subject::kHints: {
        const int value = c.subject == Subject::kScore ? driver.Score() : driver.Hints();
        found = std::to_string(value);
        return Compare(value, c.op, c.value);
    }
    case Subject::kTasks: {
        int left = 0;
        if (!driver.TasksLeft(c.name, left)) {
            found = "no task for " + c.name;
            return false;
        }
        found = std::to_string(left);
        return Compare(left, c.op, c.value);
    }
    case Subject::kPixel: {
        uint32_t rgb = 0;
        if (!driver.Pixel(c.x, c.y, rgb)) {
            found = "no pixel read";
            return false;
        }
        found = Colour(rgb);
        bool near = true;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((rgb >> shift) & 0xFF);
            const int b = static_cast<int>((static_cast<uint32_t>(c.value) >> shift) & 0xFF);
            near = near && std::abs(a - b) <= c.tolerance;
        }
        return near == (c.op == Op::kEq);
    }
    }
    return false;
}

class Runner {
public:
    explicit Runner(Driver& driver)
        : m_driver(driver)
    {
    }

    // Answers the failure, "" when the command did what it says.
    std::string Step(const Command& cmd)
    {
        int x = 0;
        int y = 0;
        std::string why;
        switch (cmd.kind) {
        case Command::kClickAt:
            Click(cmd.x, cmd.y, cmd.tap);
            return std::string();
        case Command::kClickWidget:
            if (!m_driver.WidgetPoint(cmd.first, cmd.second, x, y, why))
                return why;
            m_driver.SetMouse(x, y, false);
            Frame();
            if (!m_driver.WidgetShown(cmd.first, cmd.second))
                return "widget " + cmd.first + "/" + cmd.second + " is hidden";
            Press(x, y, cmd.tap);
            return std::string();
        case Command::kClickItem:
            if (!m_driver.ItemPoint(cmd.first, cmd.second, x, y, why))
                return why;
            Click(x, y, cmd.tap);
            return std::string();
        case Command::kClickInventory:
            if (!m_driver.InventoryPoint(cmd.first, x, y, why))
                return why;
            Click(x, y, cmd.tap);
            return std::string();
        case Command::kKey:
        case Command::kType:
            for (size_t i = 0; i < cmd.keys.size(); ++i) {
                const bool shift = i < cmd.shifted.size() && cmd.shifted[i];
                if (shift)
                    Keys({ KeyNamed("SHIFT") });
                Keys(shift ? std::vector<uint8_t> { KeyNamed("SHIFT"), cmd.keys[i] }
                           : std::vector<uint8_t> { cmd.keys[i] });
                Keys({});
            }
            return std::string();
        case Command::kFrames:
            for (int i = 0; i < cmd.frames; ++i)
                Frame();
            return std::string();
        case Command::kExpect:
            if (!Holds(cmd.condition, m_driver, why))
                return "expected " + cmd.condition.text + ", found " + why;
            return std::string();
        case Command::kUntil:
            for (int i = 0; i < cmd.frames; ++i) {
                if (Holds(cmd.condition, m_driver, why))
                    return std::string();
                Frame();
            }
            if (Holds(cmd.condition, m_driver, why))
                return std::string();
            return cmd.condition.text + " not reached within " + std::to_string(cmd.frames)
                + " frames, found " + why;
        }
        return "unknown command";
    }

    int frames() const { return m_frames; }

private:
    void Frame()
    {
        m_driver.RunFrame();
        ++m_frames;
    }
    void Click(int x, int y, bool tap)
    {
        m_driver.SetMouse(x, y, false);
        Frame();
        Press(x, y, tap);
    }
    // The left button pressed and let go where the mouse is: a frame each, or both handed over
    // before the first of the two frames.
    void Press(int x, int y, bool tap)
    {
        if (tap) {
            m_driver.Tap(x, y);
            Frame();
            Frame();
            return;
        }
        m_driver.SetMouse(x, y, true);
        Frame();
        m_driver.SetMouse(x, y, false);
        Frame();
    }
    void Keys(const std::vector<uint8_t>& keys)
    {
        m_driver.SetKeys(keys);
        Frame();
    }

    Driver& m_driver;
    int m_frames = 0;
};

} // namespace

uint8_t KeyNamed(const std::string& name)
{
    for (const auto& [known, key] : KeyNames())
        if (name == known)
            return key;
    return 0;
}

Script Parse(const std::string& text)
{
    Script script;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        const std::string line = WithoutComment(raw);
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        Command cmd;
        cmd.line = number;
        const std::string error = ParseCommand(words, line, cmd);
        if (!error.empty())
            script.errors.push_back("line " + std::to_string(number) + ": " + error);
        else
            script.commands.push_back(std::move(cmd));
    }
    return script;
}

Script ParseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Script script;
        script.errors.push_back("cannot read the script " + path);
        return script;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

RunResult Run(const Script& script, Driver& driver)
{
    RunResult result;
    if (!script.ok()) {
        result.ok = false;
        result.message = script.errors.front();
        return result;
    }
    Runner runner(driver);
    for (const Command& cmd : script.commands) {
        const std::string failure = runner.Step(cmd);
        if (!failure.empty()) {
            result.ok = false;
            result.failedLine = cmd.line;
            result.message = "line " + std::to_string(cmd.line) + ": " + failure;
            break;
        }
    }
    result.frames = runner.frames();
    return result;
}

} // namespace play_script
