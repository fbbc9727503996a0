// The game library's layering, read from its sources: it reaches neither the front end nor the
// platform layer, rooms and the puzzle kit are handed their input instead of asking the
// application's input server for it, the room framework does not include the kit, and the words rooms test
// items and panels by are spelled in one place. The program's own front end (code/game/App) is
// the one part of the game that uses the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& GameRoot()
{
    static const fs::path root = fs::path(VEXO_TESTS_DIR) / ".." / "code" / "game" / "Seekplay";
    return root;
}

struct Source {
    std::string path; // relative to the game library's folder
    std::vector<std::string> lines; // without their // comments
};

// The line without a trailing // comment (one outside a string literal).
std::string WithoutComment(const std::string& line)
{
    bool inString = false;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\'))
            inString = !inString;
        else if (!inString && line[i] == '/' && line[i + 1] == '/')
            return line.substr(0, i);
    }
    return line;
}

const std::vector<Source>& Sources()
{
    static const std::vector<Source> sources = [] {
        std::vector<Source> all;
        for (const auto& entry : fs::recursive_directory_iterator(GameRoot())) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            Source source;
            source.path = fs::relative(entry.path(), GameRoot()).generic_string();
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                source.lines.push_back(WithoutComment(line));
            all.push_back(std::move(source));
        }
        std::sort(all.begin(), all.end(),
            [](const Source& a, const Source& b) { return a.path < b.path; });
        return all;
    }();
    return sources;
}

// "path:line: text" of every line of the chosen files holding the text.
template <class Choose>
std::vector<std::string> Find(const std::string& text, Choose choose)
{
    std::vector<std::string> found;
    for (const Source& source : Sources()) {
        if (!choose(source.path))
            continue;
        for (size_t i = 0; i < source.lines.size(); ++i)
            if (source.lines[i].find(text) != std::string::npos)
                found.push_back(source.path + ":" + std::to_string(i + 1) + ": " + source.lines[i]);
    }
    return found;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(GameLayering, TheSourcesAreFound)
{
    ASSERT_FALSE(Sources().empty()) << GameRoot();
    EXPECT_TRUE(std::any_of(Sources().begin(), Sources().end(),
        [](const Source& s) { return s.path == "Rooms/RoomBase.h"; }));
}

TEST(GameLayering, NoFrontEndOrPlatformHeader)
{
    const auto all = [](const std::string&) { return true; };
    for (const char* include : { "#include \"App/", "#include \"platform/" })
        EXPECT_EQ(Find(include, all), std::vector<std::string>()) << include;
}

TEST(GameLayering, RoomsAndTheKitAreHandedTheirInput)
{
    const auto roomsOrKit = [](const std::string& path) {
        return StartsWith(path, "Rooms/") || StartsWith(path, "Puzzles/");
    };
    for (const char* call : { "GetInputServer(", "InputServer()" })
        EXPECT_EQ(Find(call, roomsOrKit), std::vector<std::string>()) << call;
}

TEST(GameLayering, TheRoomFrameworkDoesNotIncludeTheKit)
{
    const auto framework = [](const std::string& path) {
        return StartsWith(path, "Rooms/RoomBase") || path == "Rooms/RoomRecord.h"
            || StartsWith(path, "Rooms/RoomsManager.") || StartsWith(path, "Rooms/ItemRefs.");
    };
    EXPECT_EQ(Find("Seekplay/Puzzles/", framework), std::vector<std::string>());
}

TEST(GameLayering, TheWordsRoomsTestBySpelledOnce)
{
    const auto notNames = [](const std::string& path) { return path != "SpyNames.h"; };
    for (const char* word : { "\"Door\"", "\"ZoomRoom\"", "\"EVIDENCE\"", "\"EVIDENCE_WT\"",
             "\"INVCARD\"", "\"WINPUZZLE\"", "\"SolveBtnPanel\"", "\"BackBtnPanel\"" })
        EXPECT_EQ(Find(word, notNames), std::vector<std::string>()) << word;
}

} // namespace
