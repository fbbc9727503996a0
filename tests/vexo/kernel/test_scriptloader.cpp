#include "kernel/a_scriptloader.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Strings = std::vector<std::string>;

std::string join(const std::vector<std::string>& tokens)
{
    std::string text;
    for (const std::string& t : tokens)
        text += (text.empty() ? "" : "|") + t;
    return text;
}

// Records every callback as a line. Sections get handles 1, 2, ... in order; a header whose first
// token is "Ignored" answers null.
class RecordingLoader : public aScriptLoader {
public:
    Strings events;
    int endResult = 0;

protected:
    void OnBegin(const std::string& path) override { events.push_back("begin " + path); }
    int OnEnd(const std::string& path) override
    {
        events.push_back("end " + path);
        return endResult;
    }
    void* OnSectionBegin(void* parent, const Tokens& tokens) override
    {
        events.push_back("section " + name(parent) + " " + join(tokens));
        if (!tokens.empty() && tokens[0] == "Ignored")
            return nullptr;
        return reinterpret_cast<void*>(++m_next);
    }
    void OnSectionEnd(void* section) override { events.push_back("close " + name(section)); }
    void OnKey(void* section, const Tokens& tokens) override
    {
        events.push_back("key " + name(section) + " " + join(tokens));
    }

private:
    static std::string name(void* handle)
    {
        return handle ? std::to_string(reinterpret_cast<uintptr_t>(handle)) : "null";
    }
    uintptr_t m_next = 0;
};

// The events between begin and end of a script made of the text.
Strings run(const std::string& text, vexo_test::TempDir& dir)
{
    RecordingLoader loader;
    const std::string path = dir.write("script.agui", text);
    loader.Load(path);
    EXPECT_EQ(loader.events.front(), "begin " + path);
    EXPECT_EQ(loader.events.back(), "end " + path);
    return Strings(loader.events.begin() + 1, loader.events.end() - 1);
}

// The text loaded as a file of its own, with the log lines the load left.
struct LoadedScript {
    explicit LoadedScript(const std::string& text) : path(dir.write("s.agui", text))
    {
        RecordingLoader loader;
        loader.Load(path);
    }
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    std::string path;
};

TEST(ScriptLoader, ReportsTheTree)
{
    vexo_test::TempDir dir;
    const Strings events = run("; comment\n"
                               "Window main\n"
                               "{\n"
                               "  \tsize 10 20  \t\n"
                               "  Button ok\n"
                               "  {\n"
                               "    text \"O K\"\n"
                               "  }\n"
                               "  after 1\n"
                               "}\n"
                               "outside 1\n"
                               "Second\n"
                               "{\n"
                               "}\n"
                               "pending at end\n",
        dir);
    EXPECT_EQ(events,
        (Strings {
            "section null Window|main",
            "key 1 size|10|20",
            "section 1 Button|ok",
            // A key line before "}" reaches its section before it closes.
            "key 2 text|O K",
            "close 2",
            "key 1 after|1",
            "close 1",
            // Key lines outside any section and a line pending at the end are dropped.
            "section null Second",
            "close 3",
        }));
}

TEST(ScriptLoader, NullSectionIsSkippedWhole)
{
    vexo_test::TempDir dir;
    const Strings events
        = run("Ignored x\n{\nk 1\nInner\n{\nk 2\n}\nk 3\n}\nNext\n{\nk 4\n}\n", dir);
    EXPECT_EQ(events,
        (Strings {
            "section null Ignored|x",
            "section null Next",
            "key 1 k|4",
            "close 1",
        }));
}

TEST(ScriptLoader, Tokenizer)
{
    const struct {
        std::string line;
        std::string tokens;
    } cases[] = {
        { "key value", "key|value" },
        { "key\t \tvalue", "key|value" },
        { "key \"a b c\"", "key|a b c" },
        // Without a closing quote the line gives no more tokens.
        { "key \"open text", "key" },
        // The closing quote opens the next quoted token: the blank between becomes a token.
        { "key \"a\" \"b\"", "key|a| |b" },
        // A plain word after a quoted token runs from the closing quote to the next quote.
        { "key \"a\" word", "key|a" },
        { "key \"a\" word \"b\"", "key|a| word |b" },
        { "key \"\"", "key|" },
    };
    for (const auto& c : cases) {
        vexo_test::TempDir dir;
        const Strings events = run("S\n{\n" + c.line + "\n}\n", dir);
        ASSERT_EQ(events.size(), 3u) << c.line;
        EXPECT_EQ(events[1], "key 1 " + c.tokens) << "line: " << c.line;
    }
}

TEST(ScriptLoader, Macros)
{
    vexo_test::TempDir dir;
    const std::string inc
        = dir.write("defs.agui", "#define COLOR \"ff0000\"\n#define  SIZE\t\"1 \"2\" 3\"\n");
    const Strings events = run("S\n{\n"
                               "#define NAME \"a$COLOR$b\"\n"
                               "early $COLOR$\n"
                               "#include \""
            + inc
            + "\"\n"
              "c $COLOR$ $UNDEF$ $SIZE$\n"
              "d $NAME$\n"
              "e $UNDEF$COLOR$X\n"
              "f $COLOR$$COLOR$\n"
              "}\n",
        dir);
    EXPECT_EQ(events,
        (Strings {
            "section null S",
            // Used before its defining include: left as it stands.
            "key 1 early|$COLOR$",
            // One undefined reference leaves its text; the defined one expands.
            "key 1 c|ff0000|$UNDEF$|1|2",
            // Values are not expanded again.
            "key 1 d|a$COLOR$b",
            // The closing '$' of an undefined name may open the next one.
            "key 1 e|$UNDEFff0000X",
            "key 1 f|ff0000ff0000",
            "close 1",
        }));
}

TEST(ScriptLoader, IncludeAndDefineDoNotDeliverThePendingLine)
{
    vexo_test::TempDir dir;
    const std::string inc = dir.write("inc.agui", "fromInc 1\n");
    RecordingLoader loader;
    const std::string path
        = dir.write("s.agui", "S\n{\nfirst\n#define X \"1\"\n#include \"" + inc + "\"\nlast\n}\n");
    loader.Load(path);
    EXPECT_EQ(loader.events,
        (Strings { "begin " + path, "section null S", "key 1 first", "key 1 fromInc|1",
            "key 1 last", "close 1", "end " + path }));
}

TEST(ScriptLoader, ErrorsAreLoggedWithTheirLineAndParsingGoesOn)
{
    const struct {
        std::string text;
        int line;
    } cases[] = {
        { "{\nS\n{\nk\n}\n", 1 },
        { "S\n{\n}\n}\n", 4 },
        { "S\n{\n}\n{\n", 4 },
        { "#define\n", 1 },
        { "#define NAME\n", 1 },
        { "#define NAME \"only one\n", 1 },
        { "S\n{\n#include\n}\n", 3 },
        { "stray\nS\n{\n}\n", 1 },
        { "S\n{\n}\nstray at the end\n", 4 },
        { "#include \"one\n", 1 },
        { "#include\"a.agui\"\n", 1 },
    };
    for (const auto& c : cases) {
        const LoadedScript script(c.text);
        EXPECT_TRUE(script.log.contains(
            "Error in script \"" + script.path + "\", line " + std::to_string(c.line)))
            << c.text;
        EXPECT_EQ(script.log.count("Error in script"), 1u) << c.text;
    }

    // "{" as the first line opens nothing; the rest parses.
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    EXPECT_EQ(run("{\nS\n{\nk\n}\n", dir), (Strings { "section null S", "key 1 k", "close 1" }));
}

TEST(ScriptLoader, SectionsLeftOpenAtTheEndAreLoggedWithTheFile)
{
    const struct {
        std::string text;
        int open; // 0: the file is complete
    } cases[] = {
        { "A\n{\n  B\n  {\n    k\n  }\n}\n", 0 },
        { "A\n{\n  B\n  {\n    k\n  }\n", 1 },
        { "A\n{\n  B\n  {\n    k\n", 2 },
        { "Ignored\n{\n  k\n", 1 },
    };
    for (const auto& c : cases) {
        const LoadedScript script(c.text);
        const std::string line = "Error in script \"" + script.path + "\", line "
            + std::to_string(std::count(c.text.begin(), c.text.end(), '\n')) + ": "
            + std::to_string(c.open) + " section(s) not closed at the end of the file";
        EXPECT_EQ(script.log.count(line), c.open ? 1u : 0u) << c.text;
        EXPECT_EQ(script.log.count("not closed"), c.open ? 1u : 0u) << c.text;
    }
}

TEST(ScriptLoader, AFileThatCannotBeReadWholeFailsTheLoadAndNamesTheFirstPlace)
{
    // Each case: the files (the first is loaded) and where the load first went wrong; "" for a
    // load that succeeds.
    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        std::string firstError;
    } cases[] = {
        { { { "top.agui", "S\n{\n  k\n}\n#include \"$DIR$inc.agui\"\n" },
              { "inc.agui", "T\n{\n}\n" } },
            "" },
        // A file of garbage: lines that belong to no section.
        { { { "top.agui", "\x01\x7fgarbage\nmore garbage\n" } }, "top.agui\", line 1" },
        // An include cut short: its sections would swallow the next file's.
        { { { "top.agui", "#include \"$DIR$cut.agui\"\n#include \"$DIR$next.agui\"\n" },
              { "cut.agui", "A\n{\n  B\n  {\n" }, { "next.agui", "C\n{\n}\n" } },
            "cut.agui\", line 4" },
        { { { "top.agui", "S\n{\n}\n#include \"$DIR$missing.agui\"\n" } }, "missing.agui\"" },
        { { { "top.agui", "}\n" } }, "top.agui\", line 1" },
    };
    for (const auto& c : cases) {
        vexo_test::TempDir dir;
        for (const auto& [name, text] : c.files) {
            std::string body = text;
            for (size_t at; (at = body.find("$DIR$")) != std::string::npos;)
                body.replace(at, 5, dir.path());
            dir.write(name, body);
        }
        const std::string top = dir.file(c.files.front().first);
        SCOPED_TRACE(c.files.front().second);
        vexo_test::LogCapture log;
        RecordingLoader loader;
        const int result = loader.Load(top);
        if (c.firstError.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(loader.GetFirstError(), "");
            EXPECT_FALSE(log.contains("Error in script"));
            continue;
        }
        EXPECT_EQ(result, aScriptLoader::kLoadErrors);
        EXPECT_EQ(loader.GetFirstError(), "\"" + dir.path() + c.firstError);
        EXPECT_TRUE(log.contains("Error in script \"" + dir.path() + c.firstError)) << c.firstError;
        // The next load starts clean.
        EXPECT_EQ(loader.Load(dir.write("good.agui", "S\n{\n}\n")), 0);
        EXPECT_EQ(loader.GetFirstError(), "");
    }
}

TEST(ScriptLoader, LoadResetsStateAndAnswersOnEnd)
{
    vexo_test::TempDir dir;
    RecordingLoader loader;
    loader.endResult = 7;
    // Leaves a section open, a line pending and a macro defined.
    EXPECT_EQ(loader.Load(dir.write("a.agui", "#define M \"m\"\nOpen\n{\nk\n")), 7);
    loader.events.clear();
    const std::string b = dir.write("b.agui", "}\nS\n{\nk $M$\n}\n");
    vexo_test::LogCapture log;
    loader.Load(b);
    EXPECT_TRUE(log.contains("Error in script \"" + b + "\", line 1"));
    EXPECT_EQ(loader.events,
        (Strings { "begin " + b, "section null S", "key 2 k|$M$", "close 2", "end " + b }));
}

TEST(ScriptLoader, IncludeRecursionIsRefused)
{
    vexo_test::TempDir dir;
    const std::string self = dir.file("self.agui");
    dir.write("self.agui",
        "#include \"" + self + "\"\nS\n{\n#include \"" + dir.path() + "./self.agui\"\n}\n");
    vexo_test::LogCapture log;
    RecordingLoader loader;
    loader.Load(self);
    EXPECT_EQ(
        loader.events, (Strings { "begin " + self, "section null S", "close 1", "end " + self }));
    EXPECT_TRUE(log.contains("Error in script \"" + self + "\", line 1"));
    EXPECT_TRUE(log.contains("Error in script \"" + self + "\", line 4"));
}

TEST(ScriptLoader, RunawayExpansionIsCut)
{
    // Each definition doubles the one before: without a cap the last would take gigabytes.
    std::string text = "#define M0 \"" + std::string(64, 'x') + "\"\n";
    for (int i = 1; i <= 40; ++i)
        text += "#define M" + std::to_string(i) + " \"$M" + std::to_string(i - 1) + "$$M"
            + std::to_string(i - 1) + "$\"\n";
    text += "S\n{\nk $M40$\n}\n";
    vexo_test::TempDir dir;
    vexo_test::LogCapture log;
    const Strings events = run(text, dir);
    EXPECT_TRUE(log.contains("Error in script"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_LE(events[1].size(), aScriptLoader::kMaxExpandedLine + 16);
}

} // namespace
