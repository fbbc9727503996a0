/*
 * Turns a text script into commands and plays them against a Driver, stopping at the first one
 * that fails. Parse cuts the comment off a line, splits the rest into words and has ParseCommand
 * fill a fresh Command; errors are gathered with their line numbers. Run refuses a script that has
 * errors, otherwise it hands the commands in order to one Runner, which sends mouse and key input,
 * advances frames and tests conditions through Holds. Held keys and the frame count live in that
 * Runner, so they carry over from one command to the next.
 */
#include "play_script_runner.h"

#include "App/GameShell.h"
#include "Seekplay/Investigation.h"
#include "Seekplay/SpyMain.h"
#include "gui/a_guiserver.h"
#include "kernel/a_keys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace play_script {

namespace {

// Ties a script's word to an enum value. The tables are read both ways: ParseCondition looks up
// the number for a word, Describe the word for a number.
struct Named {
    const char* name;
    int value;
};

// The words a script may use after 'shell'. A state left out of the table can still be tested by
// its number, and Describe then prints the bare number.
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

// The words for 'flow', matched exactly and with case. The same word may stand in several tables
// with different values, such as Options here and in ShellNames, so a lookup must go through
// NamesOf with the right subject.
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

// The words for 'state', the investigation's own state as Driver::CaseState answers it. A new
// enumerator needs a row here before scripts can name it.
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

// Picks the table for a subject. An empty table means the subject takes plain numbers only, and
// ParseCondition relies on that emptiness to choose its error message.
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
    // The first row with the value wins, so if two names shared a value the earlier one would be
    // printed.
    for (const Named& n : NamesOf(subject))
        if (n.value == value)
            return std::to_string(value) + " (" + n.name + ")";
    return std::to_string(value);
}

// The words of a line: runs of non-blanks, a word in double quotes kept whole with its quotes.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        const size_t start = i;
        // Inside quotes a backslash takes the next character with it, so an escaped quote does not
        // end the word. The quotes and backslashes stay in the word; Unquoted removes them later.
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i)
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
            // Steps over the closing quote if there is one. An unclosed quote has run to the end
            // of the line by now, and the word is left for Unquoted to reject.
            if (i < line.size())
                ++i;
        }
        // Characters glued to a closing quote join the same word: "a b"c stays one word, which
        // Unquoted refuses because it does not end in a quote. Splitting there would let the slip
        // pass as two words.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Exactly '#' and six hex digits, in either case. WithoutComment uses this to tell a colour from a
// comment, so a looser or stricter test here also changes where comments begin.
bool IsColour(const std::string& word)
{
    if (word.size() != 7 || word[0] != '#')
        return false;
    for (size_t i = 1; i < word.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// The line up to its comment: a word that starts with '#', is not a colour and stands outside
// quotes.
std::string WithoutComment(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // An escaped character is passed over whole, so an escaped quote does not flip the quoted
        // state and expose a later '#'.
        if (quoted && line[i] == '\\') {
            ++i;
            continue;
        }
        if (line[i] == '"')
            quoted = !quoted;
        // A '#' in the middle of a word is ordinary text: Room#2 is kept, while " #2" begins a
        // comment.
        if (quoted || line[i] != '#' || (i > 0 && line[i - 1] != ' ' && line[i - 1] != '\t'))
            continue;
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        // A colour does not end the scan, as a real comment may still follow it: in "expect pixel
        // 1 2 #ff8000 # orange" the first '#' is passed and the line is cut at the second.
        if (!IsColour(line.substr(i, end - i)))
            return line.substr(0, i);
    }
    return line;
}

// A quoted word's text, its escapes undone; false when the word is not one whole quoted text.
bool Unquoted(const std::string& word, std::string& text)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (word.size() < 2 || word.front() != '"' || word.back() != '"')
        return false;
    // From here a failure can leave part of the text in the output, so callers must report an
    // error or overwrite it when the answer is false.
    text.clear();
    for (size_t i = 1; i + 1 < word.size(); ++i) {
        if (word[i] == '\\') {
            // In "a\" the word has four characters and the backslash is at index 2; 2 + 2 reaches
            // the size, so what it escapes is the final quote and the text has no end.
            if (i + 2 >= word.size())
                return false; // the closing quote escaped
            ++i;
        } else if (word[i] == '"') {
            return false;
        }
        text.push_back(word[i]);
    }
    return true;
}

// A name as a script writes it: a bare word, or one word in double quotes (for a name with a
// blank, or one that starts with '#', which would begin a comment); its text without the quotes.
// False when the word holds a quote but is not one whole quoted text, or the name is empty.
bool NameOf(const std::string& word, std::string& name)
{
    // A bare word is taken as it stands, so a backslash in it is not an escape. The empty word and
    // "" are both refused by the last check.
    if (word.find('"') == std::string::npos)
        name = word;
    else if (!Unquoted(word, name))
        return false;
    return !name.empty();
}

// The shared error for a word that NameOf refused. The word is printed with its quotes, as the
// script has it.
std::string BadName(const std::string& word)
{
    return "bad name " + word + ": one word, or one in double quotes";
}

// Strips blanks, tabs and carriage returns from both ends and answers an empty string when nothing
// else is there. Blanks inside the text are kept, which 'type' depends on.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Accepts a word only if all of it is a decimal number that fits an int. "-5" passes; "+5", "12a",
// an empty word and an overflowing number do not. After a false answer the value must not be used,
// since "12a" has already stored 12.
bool ToInt(const std::string& word, int& value)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Leaves op untouched when the word is no operator, so a caller can try it on an optional operator
// and go on with the one already set.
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
    // On entry the position is already past the colour, at the word that may be a tolerance.
    if (!IsColour(value))
        return "bad colour '" + value + "': #rrggbb";
    // Skips the '#' and reads the rest as hex, so #ff8000 becomes 0xff8000 with red in the highest
    // of the three bytes. Holds takes the channels apart in the same layout.
    c.value = static_cast<int32_t>(std::strtoul(value.c_str() + 1, nullptr, 16));
    const std::string tol = at < w.size() ? w[at] : std::string();
    std::string digits;
    // Searching backwards from position 0 is a test for a prefix. The sign is more than one byte
    // long in UTF-8, so its length is measured rather than taken as 1.
    if (tol.rfind("±", 0) == 0)
        digits = tol.substr(std::string("±").size());
    else if (tol.rfind("+-", 0) == 0)
        digits = tol.substr(2);
    else
        return std::string(); // none; another word is reported as an extra word
    // A channel runs from 0 to 255, so 255 already accepts any colour. A sign with no number after
    // it fails in ToInt.
    if (!ToInt(digits, c.tolerance) || c.tolerance < 0 || c.tolerance > 255)
        return "bad tolerance '" + tol + "': ±n, n from 0 to 255";
    ++at;
    return std::string();
}

// "<first><sep><second>" (bare or quoted whole) split in two at its first `sep`; false when
// either side is empty.
bool SplitPair(const std::string& word, char sep, std::string& first, std::string& second)
{
    std::string pair;
    if (!NameOf(word, pair))
        return false;
    // Later separators belong to the second part: Hall:box:2 splits into Hall and box:2. The first
    // part therefore cannot contain the separator, even in quotes.
    const size_t cut = pair.find(sep);
    if (cut == std::string::npos || cut == 0 || cut + 1 == pair.size())
        return false;
    first = pair.substr(0, cut);
    second = pair.substr(cut + 1);
    return true;
}

// A widget's or an item's condition from its name on: "W/w text <op> <text>", "W/w shown", ...
std::string ParsePartCondition(const std::vector<std::string>& w, size_t& at, Condition& c)
{
    // Works for both subjects; the subject decides the separator, the allowed properties and the
    // usage text. ParseCondition has set it before calling.
    const bool widget = c.subject == Subject::kWidget;
    const std::string usage = widget
        ? "'widget' needs <Window>/<Widget> and text, shown, hidden, enabled or disabled"
        : "'item' needs <Room>:<Item> and shown, hidden, locked, unlocked, hinted or unhinted";
    if (at >= w.size() || !SplitPair(w[at], widget ? '/' : ':', c.name, c.part))
        return usage;
    ++at;
    const std::string what = at < w.size() ? w[at] : std::string();
    // This may step past the end of the line, which does no harm: the word is then empty, matches
    // no row, and the usage text is returned before the position is used again.
    ++at;
    struct Word {
        const char* text;
        Property property;
        Op op;
        bool forWidget;
        bool forItem;
    };
    // Opposites share a property and differ in the operator: 'hidden' is kShown with kNe. The two
    // flags tell which subject may use the word, so "item Hall:Key enabled" ends in the usage
    // text.
    static const Word words[] = { { "text", Property::kText, Op::kEq, true, false },
        { "shown", Property::kShown, Op::kEq, true, true },
        { "hidden", Property::kShown, Op::kNe, true, true },
        { "enabled", Property::kEnabled, Op::kEq, true, false },
        { "disabled", Property::kEnabled, Op::kNe, true, false },
        { "locked", Property::kLocked, Op::kEq, false, true },
        { "unlocked", Property::kLocked, Op::kNe, false, true },
        { "hinted", Property::kHinted, Op::kEq, false, true },
        { "unhinted", Property::kHinted, Op::kNe, false, true } };
    for (const Word& word : words)
        if (what == word.text && (widget ? word.forWidget : word.forItem)) {
            c.property = word.property;
            c.op = word.op;
        }
    // Depends on the condition arriving with kNone, as nothing here resets it. Parse makes a new
    // Command for a line, so a property cannot leak in from an earlier one.
    if (c.property == Property::kNone)
        return usage;
    if (c.property != Property::kText)
        return std::string();
    // The operator may be left out, as the table row has already set kEq: "text Hello" and "text =
    // Hello" mean the same. To compare with the text = itself, the script quotes it, since "=" in
    // quotes is no operator.
    if (at < w.size() && ToOp(w[at], c.op))
        ++at;
    if (c.op != Op::kEq && c.op != Op::kNe)
        return "'widget text' compares only with = or !=";
    if (at >= w.size())
        return "'widget text' needs a text";
    // A quoted text may be empty, which lets a script test for a widget without text. A word
    // without any quote is taken as it is; one with a stray quote is an error.
    if (!Unquoted(w[at], c.expected)) {
        if (w[at].find('"') != std::string::npos)
            return "bad text " + w[at] + ": one word, or one in double quotes";
        c.expected = w[at];
    }
    ++at;
    return std::string();
}

// Reads a mouse target from `at`: "at <x> <y>", "widget <W>/<w>", "item <R>:<I>",
// "inventory <I>"; answers the error, "" when it parsed.
std::string ParseTarget(
    const std::vector<std::string>& w, size_t& at, const std::string& verb, Target& target)
{
    // The position moves past the target only when it parsed, so 'drag' can read its 'to' and
    // second target from there. The verb is used in error messages alone.
    const std::string how = at < w.size() ? w[at] : "";
    if (how == "at") {
        target.kind = Target::kAt;
        if (at + 2 >= w.size() || !ToInt(w[at + 1], target.x) || !ToInt(w[at + 2], target.y))
            return "'" + verb + " at' needs a point: two whole numbers";
        at += 3;
    } else if (how == "widget" || how == "item") {
        const bool widget = how == "widget";
        // A missing word becomes an empty one, which SplitPair refuses, so no separate check for
        // the end of the line is needed.
        const std::string word = at + 1 < w.size() ? w[at + 1] : "";
        if (!SplitPair(word, widget ? '/' : ':', target.first, target.second))
            return "'" + verb + " " + how + "' needs "
                + (widget ? "<Window>/<Widget>" : "<Room>:<Item>");
        target.kind = widget ? Target::kWidget : Target::kItem;
        at += 2;
    } else if (how == "inventory") {
        if (at + 1 >= w.size())
            return "'" + verb + " inventory' needs an item";
        target.kind = Target::kInventory;
        if (!NameOf(w[at + 1], target.first))
            return BadName(w[at + 1]);
        at += 2;
    } else {
        return "'" + verb + "' needs 'at', 'widget', 'item' or 'inventory'";
    }
    return std::string();
}

// "A+B+C": the keys in order; answers the error, "" when each is a key.
std::string ParseChord(const std::string& word, std::vector<uint8_t>& keys)
{
    size_t start = 0;
    while (true) {
        // For the last key no plus is found and the count passed to substr is huge; substr cuts it
        // at the end of the word. "A+" leaves an empty last name to look up.
        const size_t plus = word.find('+', start);
        const std::string name = word.substr(start, plus - start);
        const uint8_t key = KeyNamed(name);
        if (!key)
            return "unknown key '" + name + "'";
        // Step checks a 'hold' against the keys held before it, not against the chord itself. A
        // repeated key let through here would enter the held list twice and need two releases.
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            return "key '" + name + "' twice in '" + word + "'";
        keys.push_back(key);
        if (plus == std::string::npos)
            return std::string();
        start = plus + 1;
    }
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
        { "pixel", Subject::kPixel }, { "widget", Subject::kWidget }, { "item", Subject::kItem },
        { "sound", Subject::kSound } };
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
    // Reads the word at the current position each time it is called, and gives an empty string
    // past the end, so the checks below need no bounds test of their own.
    const auto next = [&]() -> std::string { return at < w.size() ? w[at] : std::string(); };

    // Must come before the has/lacks branch, which would reject 'order'. The kText property is
    // what later tells Holds to compare the whole order instead of looking for one item.
    if (c.subject == Subject::kInventory && next() == "order") {
        ++at;
        if (next().empty())
            return "'inventory order' needs the items in a quoted word";
        c.property = Property::kText;
        // A word that is not wholly quoted is used as written, overwriting anything Unquoted left
        // behind.
        if (!Unquoted(w[at], c.expected))
            c.expected = w[at];
        ++at;
        return std::string();
    }
    if (c.subject == Subject::kInventory) {
        if (next() != "has" && next() != "lacks")
            return "'inventory' needs 'has', 'lacks' or 'order'";
        // 'lacks' is stored as 'has' with kNe, so Holds asks the driver a single question for
        // both.
        c.op = next() == "has" ? Op::kEq : Op::kNe;
        ++at;
        if (next().empty())
            return "'inventory' needs 'has' or 'lacks' and an item";
        if (!NameOf(w[at], c.name))
            return BadName(w[at]);
        ++at;
        return std::string();
    }
    if (c.subject == Subject::kWidget || c.subject == Subject::kItem)
        return ParsePartCondition(w, at, c);
    if (c.subject == Subject::kSound) {
        static const char* const usage = "'sound' needs <Room>:<Sound> and 'playing' or 'stopped'";
        if (!SplitPair(next(), ':', c.name, c.part))
            return usage;
        ++at;
        if (next() != "playing" && next() != "stopped")
            return usage;
        c.op = next() == "playing" ? Op::kEq : Op::kNe;
        ++at;
        return std::string();
    }
    if (c.subject == Subject::kPixel) {
        // Only the point is read here. The operator, the colour and the tolerance follow through
        // the common code below, as in "pixel 10 20 != #ff8000 +-8".
        if (!ToInt(next(), c.x) || !ToInt(at + 1 < w.size() ? w[at + 1] : "", c.y))
            return "'pixel' needs a point: two whole numbers";
        at += 2;
    }
    if (c.subject == Subject::kTasks) {
        if (next().empty())
            return "'tasks' needs a room";
        if (!NameOf(w[at], c.name))
            return BadName(w[at]);
        ++at;
    }
    // The operator is optional here too: with none, the op the condition came with stays.
    if (ToOp(next(), c.op))
        ++at;
    const std::string value = next();
    if (value.empty())
        return "'" + what + "' needs a value";
    ++at;
    const bool named = c.subject == Subject::kProfile || c.subject == Subject::kRoom;
    // Names and colours have no order, so <, <=, > and >= are refused here rather than failing
    // quietly when the script plays.
    if ((named || c.subject == Subject::kPixel) && c.op != Op::kEq && c.op != Op::kNe)
        return "'" + what + "' compares only with = or !=";

    // For a profile or room the name to compare with goes into the name field; the numeric value
    // is not used.
    if (named)
        return NameOf(value, c.name) ? std::string() : BadName(value);
    if (c.subject == Subject::kPixel)
        return ParseColour(w, at, value, c);
    // A number is tried before the tables, so a state can be given either way, by name or by
    // number.
    if (ToInt(value, c.value))
        return std::string();
    for (const Named& n : NamesOf(c.subject))
        if (value == n.name) {
            c.value = n.value;
            return std::string();
        }
    // An empty table means the subject never takes a word, so the message asks for a number
    // instead of calling the word unknown.
    if (NamesOf(c.subject).empty())
        return "'" + what + "' needs a whole number, not '" + value + "'";
    return "unknown " + what + " '" + value + "'";
}

// Parses one line's words into the command; answers the error, "" when it parsed.
std::string ParseCommand(const std::vector<std::string>& w, const std::string& raw, Command& cmd)
{
    static const std::pair<const char*, Command::Kind> pointers[]
        = { { "click", Command::kClick }, { "tap", Command::kClick },
              { "rightclick", Command::kRightClick }, { "doubleclick", Command::kDoubleClick },
              { "move", Command::kMove }, { "drag", Command::kDrag } };
    static const std::pair<const char*, Command::Kind> chords[] = { { "key", Command::kKey },
        { "hold", Command::kHold }, { "release", Command::kRelease } };
    // The caller must pass at least one word; Parse skips lines that have none. The other string
    // is the line with its comment already removed.
    const std::string& verb = w[0];
    size_t at = 1;
    for (const auto& [text, kind] : pointers)
        if (verb == text) {
            cmd.kind = kind;
            // 'tap' and 'click' share a kind and differ only in this flag, which Step passes on to
            // Press.
            cmd.tap = verb == "tap";
            std::string error = ParseTarget(w, at, verb, cmd.target);
            if (error.empty() && kind == Command::kDrag) {
                if (at >= w.size() || w[at] != "to")
                    return "'drag' needs 'to' and a second target";
                ++at;
                error = ParseTarget(w, at, "drag ... to", cmd.to);
            }
            if (!error.empty())
                return error;
            return at < w.size() ? "extra words from '" + w[at] + "'" : std::string();
        }
    for (const auto& [text, kind] : chords)
        if (verb == text) {
            cmd.kind = kind;
            if (w.size() < 2)
                return "'" + verb + "' needs a key name";
            cmd.chords.emplace_back();
            const std::string error = ParseChord(w[1], cmd.chords.back());
            if (!error.empty())
                return error;
            return w.size() > 2 ? "extra words from '" + w[2] + "'" : std::string();
        }
    if (verb == "type") {
        cmd.kind = Command::kType;
        // Taken from the line and not from the words, so runs of blanks inside the text survive.
        // The first "type" found is the verb itself, as only blanks can stand before the first
        // word.
        const std::string rest = Trimmed(raw.substr(raw.find("type") + 4));
        if (rest.empty())
            return "'type' needs text";
        std::string text = rest;
        // Only a text that begins with a quote is unquoted. In: type say "hi", the quotes are
        // typed as characters.
        if (rest.front() == '"' && !Unquoted(rest, text))
            return "bad text " + rest + ": the rest of the line, or one text in double quotes";
        for (char c : text) {
            // A chord is stored for each character, so an untypeable one is reported at parse
            // time, before any part of the script has played.
            std::vector<uint8_t> keys = KeysTyping(c);
            if (keys.empty())
                return std::string("cannot type '") + c + "'";
            cmd.chords.push_back(std::move(keys));
        }
        return std::string();
    }
    if (verb == "frames") {
        cmd.kind = Command::kFrames;
        if (w.size() < 2 || !ToInt(w[1], cmd.frames) || cmd.frames < 1)
            return "'frames' needs a count from 1";
        at = 2;
    } else if (verb == "expect" || verb == "until" || verb == "never") {
        cmd.kind = verb == "expect" ? Command::kExpect
            : verb == "until"       ? Command::kUntil
                                    : Command::kNever;
        const std::string error = ParseCondition(w, at, cmd.condition);
        if (!error.empty())
            return error;
        // Rebuilds the condition for failure messages from the words it used, joined by single
        // blanks and without the verb or the 'within' part: "until score  > 3 within 60" gives
        // "score > 3".
        std::string text;
        for (size_t i = 1; i < at; ++i)
            text += (i > 1 ? " " : "") + w[i];
        cmd.condition.text = text;
        if (cmd.kind != Command::kExpect) {
            // Both 'until' and 'never' must have a frame limit of at least 1, so neither can wait
            // without end. 'expect' takes none, and a 'within' after it is reported as extra
            // words.
            if (at + 1 >= w.size() || w[at] != "within" || !ToInt(w[at + 1], cmd.frames)
                || cmd.frames < 1)
                return "'" + verb + "' needs 'within <frames>' after its condition";
            at += 2;
        }
    } else {
        return "unknown command '" + verb + "'";
    }
    if (at < w.size())
        return "extra words from '" + w[at] + "'";
    return std::string();
}

// The value read from the game is on the left, as in the script: with a score of 5, "score >= 3"
// asks whether 5 >= 3.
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

// The text in double quotes as a script writes it.
std::string Quoted(const std::string& text)
{
    // Escapes quotes and backslashes, the two characters Unquoted treats specially, so a text
    // printed in a failure can be copied back into a script.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

std::string Colour(uint32_t rgb)
{
    // Eight characters are just enough for '#', six digits and the final zero. The mask keeps the
    // number to six digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
    return text;
}

// A widget's text, shown or enabled state.
bool WidgetHolds(const Condition& c, Driver& driver, std::string& found, bool& known)
{
    // The text is read whatever the property, because this call is the one that tells whether the
    // widget exists.
    std::string text;
    if (!driver.WidgetText(c.name, c.part, text)) {
        found = "no widget " + c.name + "/" + c.part;
        known = false;
        return false;
    }
    bool on = false;
    switch (c.property) {
    case Property::kText:
        found = Quoted(text);
        // Comparing the two truths applies the operator: with 'Yes' found and 'No' expected,
        // equality is false, and under != the right side is false too, so the condition holds.
        return (text == c.expected) == (c.op == Op::kEq);
    case Property::kShown:
        on = driver.WidgetShown(c.name, c.part);
        found = on ? "shown" : "hidden";
        break;
    // Only the enabled property is left here, as ParsePartCondition gives a widget no others.
    default:
        on = driver.WidgetEnabled(c.name, c.part);
        found = on ? "enabled" : "disabled";
        break;
    }
    return on == (c.op == Op::kEq);
}

// Whether the condition holds now; `found` tells what was there, `known` whether its subject
// could be read at all (a task, pixel, widget or item may be missing).
bool Holds(const Condition& c, Driver& driver, std::string& found, bool& known)
{
    // When the subject cannot be read, the answer is false whatever the operator, so "item
    // Hall:Key hidden" does not hold for an item that does not exist.
    known = true;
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
        // An empty name takes part in the comparison, so "room != Hall" holds while there is no
        // room. The words 'no room' and 'no profile' are for the message only.
        return (name == c.name) == (c.op == Op::kEq);
    }
    case Subject::kInventory: {
        if (c.property == Property::kText) {
            const std::string order = driver.InventoryOrder();
            found = Quoted(order);
            // The order is compared for equality alone; the script syntax offers no operator for
            // it.
            return order == c.expected;
        }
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
            known = false;
            return false;
        }
        found = std::to_string(left);
        return Compare(left, c.op, c.value);
    }
    case Subject::kPixel: {
        uint32_t rgb = 0;
        if (!driver.Pixel(c.x, c.y, rgb)) {
            found = "no pixel read";
            known = false;
            return false;
        }
        found = Colour(rgb);
        bool near = true;
        // The tolerance applies to each channel on its own, not to their sum. #f87a05 against
        // #ff8000 differs by 7, 6 and 5, so it matches with a tolerance of 8 and fails with 6.
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((rgb >> shift) & 0xFF);
            const int b = static_cast<int>((static_cast<uint32_t>(c.value) >> shift) & 0xFF);
            near = near && std::abs(a - b) <= c.tolerance;
        }
        // With != the condition holds as soon as one channel is further off than the tolerance.
        return near == (c.op == Op::kEq);
    }
    case Subject::kWidget:
        return WidgetHolds(c, driver, found, known);
    case Subject::kItem: {
        bool on = false;
        bool there = false;
        const char* words[2] = {};
        switch (c.property) {
        case Property::kShown:
            there = driver.ItemShown(c.name, c.part, on);
            words[0] = "hidden";
            words[1] = "shown";
            break;
        case Property::kHinted:
            there = driver.ItemHinted(c.name, c.part, on);
            words[0] = "unhinted";
            words[1] = "hinted";
            break;
        // Only the locked property is left here, as an item can have no others from the parser.
        default:
            there = driver.ItemLocked(c.name, c.part, on);
            words[0] = "unlocked";
            words[1] = "locked";
            break;
        }
        if (!there) {
            found = "no item " + c.name + ":" + c.part;
            known = false;
            return false;
        }
        found = words[on ? 1 : 0];
        return on == (c.op == Op::kEq);
    }
    case Subject::kSound: {
        bool playing = false;
        if (!driver.SoundPlaying(c.name, c.part, playing)) {
            found = "no sound " + c.name + ":" + c.part;
            known = false;
            return false;
        }
        found = playing ? "playing" : "stopped";
        return playing == (c.op == Op::kEq);
    }
    }
    return false;
}

// Plays commands one at a time and keeps what must last between them: the held keys and the number
// of frames run. It stores a reference to the driver, which must outlive it.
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
        bool known = true;
        switch (cmd.kind) {
        case Command::kClick:
        case Command::kRightClick:
        case Command::kDoubleClick:
        case Command::kMove:
            // Pointer commands first spend a frame moving, so a click takes three frames in all:
            // move, press, release. The point found is handed back for the press.
            why = MoveTo(cmd.target, x, y);
            if (!why.empty())
                return why;
            if (cmd.kind == Command::kRightClick) {
                Buttons(kRightButton);
                Buttons(0);
            } else if (cmd.kind != Command::kMove) {
                Press(x, y, cmd.tap);
                // A double click is two full presses at the same point, five frames with the move.
                // The second is never a tap.
                if (cmd.kind == Command::kDoubleClick)
                    Press(x, y, false);
            }
            return std::string();
        case Command::kDrag: {
            why = MoveTo(cmd.target, x, y);
            if (!why.empty())
                return why;
            int toX = 0;
            int toY = 0;
            // The second point is found before the button goes down, so a missing target ends the
            // command with no button left pressed.
            why = PointOf(cmd.to, toX, toY);
            if (!why.empty())
                return why;
            Buttons(kLeftButton);
            // Goes through the halfway point so the drag is seen as movement: from 100,50 to
            // 300,90 the mouse passes 200,70. The button is released a frame after arriving, at
            // the same place.
            m_driver.SetMouse((x + toX) / 2, (y + toY) / 2, true);
            Frame();
            m_driver.SetMouse(toX, toY, true);
            Frame();
            m_driver.SetMouse(toX, toY, false);
            Frame();
            return std::string();
        }
        case Command::kKey:
        case Command::kType:
            for (const std::vector<uint8_t>& chord : cmd.chords) {
                // All keys but the last go down a frame early, so a modifier is already down when
                // the main key arrives. A chord of two keys or more takes three frames, a single
                // key two.
                if (chord.size() > 1)
                    Keys(std::vector<uint8_t>(chord.begin(), chord.end() - 1));
                Keys(chord);
                Keys({});
            }
            return std::string();
        case Command::kHold:
            // All keys are checked before any is added, so a refused 'hold' leaves the held list
            // unchanged.
            for (uint8_t key : cmd.chords.front())
                if (std::find(m_held.begin(), m_held.end(), key) != m_held.end())
                    return std::string(aKey::Name(key)) + " is held already";
            m_held.insert(m_held.end(), cmd.chords.front().begin(), cmd.chords.front().end());
            // With no extra keys this sends just the held list, which now includes the new keys,
            // and runs one frame.
            Keys({});
            return std::string();
        case Command::kRelease:
            for (uint8_t key : cmd.chords.front()) {
                const auto held = std::find(m_held.begin(), m_held.end(), key);
                if (held == m_held.end())
                    return std::string(aKey::Name(key)) + " is not held";
                m_held.erase(held);
            }
            Keys({});
            return std::string();
        case Command::kFrames:
            for (int i = 0; i < cmd.frames; ++i)
                Frame();
            return std::string();
        case Command::kExpect:
            if (!Holds(cmd.condition, m_driver, why, known))
                return "expected " + cmd.condition.text + ", found " + why;
            return std::string();
        case Command::kUntil:
            // The condition is tested before each frame, so one that already holds costs none. A
            // subject that cannot be read is not an error here, as it may appear while waiting.
            for (int i = 0; i < cmd.frames; ++i) {
                if (Holds(cmd.condition, m_driver, why, known))
                    return std::string();
                Frame();
            }
            // Tests the result of the last frame: "within 3" gives up to four tests around three
            // frames.
            if (Holds(cmd.condition, m_driver, why, known))
                return std::string();
            return cmd.condition.text + " not reached within " + std::to_string(cmd.frames)
                + " frames, found " + why;
        case Command::kNever:
            // The limit is inclusive, so the state after the last frame is tested too. The number
            // in the failure is the frames run before the condition held, 0 meaning it held at
            // once.
            for (int i = 0; i <= cmd.frames; ++i) {
                if (Holds(cmd.condition, m_driver, why, known))
                    return cmd.condition.text + " after " + std::to_string(i) + " of "
                        + std::to_string(cmd.frames) + " frames";
                // A subject that is not there would never hold: a misspelt name passing unseen.
                if (!known)
                    return "cannot watch " + cmd.condition.text + ": " + why;
                if (i < cmd.frames)
                    Frame();
            }
            return std::string();
        }
        return "unknown command";
    }

    int frames() const { return m_frames; }

private:
    void Frame()
    {
        // Commands advance the game through this one place; calling RunFrame elsewhere would leave
        // the reported frame count short.
        m_driver.RunFrame();
        ++m_frames;
    }
    // The target's screen point; the failure, "" when there is one.
    std::string PointOf(const Target& target, int& x, int& y)
    {
        // Targets other than a plain point are looked up in the driver at this moment, and the
        // point is not followed if they move afterwards. The driver's reason is passed on when it
        // finds no point.
        std::string why;
        bool found = true;
        switch (target.kind) {
        case Target::kAt:
            x = target.x;
            y = target.y;
            break;
        case Target::kWidget:
            found = m_driver.WidgetPoint(target.first, target.second, x, y, why);
            break;
        case Target::kItem:
            found = m_driver.ItemPoint(target.first, target.second, x, y, why);
            break;
        case Target::kInventory:
            found = m_driver.InventoryPoint(target.first, x, y, why);
            break;
        }
        return found ? std::string() : why;
    }
    // The mouse moved to the target, no button down, a frame; a widget must be shown then.
    std::string MoveTo(const Target& target, int& x, int& y)
    {
        std::string why = PointOf(target, x, y);
        if (!why.empty())
            return why;
        m_driver.SetMouse(x, y, false);
        Frame();
        // Checked after the frame, so it reflects what the game did once the mouse arrived. The
        // move has already happened when this fails.
        if (target.kind == Target::kWidget && !m_driver.WidgetShown(target.first, target.second))
            return "widget " + target.first + "/" + target.second + " is hidden";
        return std::string();
    }
    // The left button pressed and let go where the mouse is: a frame each, or both handed over
    // before the first of the two frames.
    void Press(int x, int y, bool tap)
    {
        if (tap) {
            // The driver gets press and release in one call, with no frame between them. Two
            // frames follow, the same number as for an ordinary press.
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
    void Buttons(int mask)
    {
        m_driver.SetButtons(mask);
        Frame();
    }
    // The keys down for a frame, over those held.
    void Keys(const std::vector<uint8_t>& keys)
    {
        // Starts from a copy of the held keys, so a chord never lets them go: a key that is both
        // held and in the chord is listed once and stays down afterwards.
        std::vector<uint8_t> down = m_held;
        for (uint8_t key : keys)
            if (std::find(down.begin(), down.end(), key) == down.end())
                down.push_back(key);
        m_driver.SetKeys(down);
        Frame();
    }

    Driver& m_driver;
    int m_frames = 0;
    std::vector<uint8_t> m_held; // in the order they were held
};

} // namespace

// Looks a key up by name and narrows the result to a byte. ParseChord takes 0 to mean that there
// is no such key.
uint8_t KeyNamed(const std::string& name)
{
    return static_cast<uint8_t>(aKey::Named(name));
}

std::vector<uint8_t> KeysTyping(char c)
{
    // Zero is ruled out first, since any key that gives no character by answering 0 would match
    // it.
    if (c == 0)
        return {};
    // The plain keys first: the blank is the space bar's, not a shifted one's.
    for (int key = 1; key < 256; ++key)
        if (GUI::Server::ScanCodeToChar(key, 0) == c)
            return { static_cast<uint8_t>(key) };
    // Shift is put first because Step presses all keys but the last a frame early. An empty answer
    // after both searches means no key types the character.
    for (int key = 1; key < 256; ++key)
        if (GUI::Server::ScanCodeToChar(key, GUI::kModShift) == c)
            return { static_cast<uint8_t>(aKey::kLeftShift), static_cast<uint8_t>(key) };
    return {};
}

// Reads the whole text even after an error, so all faulty lines are reported together. A line ends
// up in errors or in commands, or in neither when it is blank or just a comment.
Script Parse(const std::string& text)
{
    Script script;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before blank lines are skipped, so the numbers in messages match the lines of
        // the text.
        ++number;
        const std::string line = WithoutComment(raw);
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        Command cmd;
        cmd.line = number;
        // Passes the line without its comment, so 'type' does not type the comment as well.
        const std::string error = ParseCommand(words, line, cmd);
        if (!error.empty())
            script.errors.push_back("line " + std::to_string(number) + ": " + error);
        else
            script.commands.push_back(std::move(cmd));
    }
    return script;
}

// A file that cannot be opened comes back as a script with one error, so callers deal with it as
// they do with a syntax error. An empty file gives a script with no commands.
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

// Plays nothing at all if any line failed to parse, and then reports only the first error, with no
// line set in the result's own field; the message carries it.
RunResult Run(const Script& script, Driver& driver)
{
    RunResult result;
    if (!script.ok()) {
        result.ok = false;
        result.message = script.errors.front();
        return result;
    }
    // One Runner serves the whole script, so a key taken by 'hold' stays down through later
    // commands until a 'release'.
    Runner runner(driver);
    for (const Command& cmd : script.commands) {
        const std::string failure = runner.Step(cmd);
        if (!failure.empty()) {
            result.ok = false;
            result.failedLine = cmd.line;
            result.message = "line " + std::to_string(cmd.line) + ": " + failure;
            // Later commands count on the state the earlier ones reached, so playing stops here.
            break;
        }
    }
    // Set after a failure too, and then includes the frames the failing command had already run.
    result.frames = runner.frames();
    return result;
}

} // namespace play_script
