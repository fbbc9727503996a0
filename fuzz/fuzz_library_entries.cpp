// The library terminal's entry lookup over arbitrary entry texts and typed names. Byte 0 is the
// number of entries (0..31); the rest are lines: up to a line "--" the texts, each "<number>
// <text>" giving the text of key "e<number>" (UTF-8), after it the typed names (8-bit). What the
// lookup finds must be an entry of the table with its main text; an entry whose main text the
// name matches is found before any other's alternative, the lowest such first; capitals typed
// and the words' order change nothing.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_library_entries writes tables with alternatives,
// ten and more entries, empty and missing texts, separators only and repeated words, and exits.
#include "Seekplay/Rooms/LibraryDatabase.h"
#include "fuzz_seeds.h"
#include "util/a_string.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Longer names would put words past what the splitter reads, so the order would matter.
constexpr size_t kMaxTyped = 200;

Bytes seed(uint8_t count, const std::string& lines)
{
    Bytes bytes { count };
    bytes.insert(bytes.end(), lines.begin(), lines.end());
    return bytes;
}

void writeSeeds(const char* target)
{
    const vexo_fuzz::Seeds seeds = {
        { "alternative", seed(2, "1 Old Map\n10 Chart\n2 Red, Book\n--\nmap old\nCHART\nmap\n") },
        { "ten",
            seed(11,
                "1 one\n2 two\n3 three\n4 four\n5 five\n6 six\n7 seven\n8 eight\n"
                "9 nine\n10 ten words\n11 eleven\n--\nwords ten\neleven\none\n") },
        { "missing", seed(3, "1 Old Map\n--\nanything\nold map\n") },
        { "empty", seed(2, "1 Old Map\n2 \n--\nzz\n\n") },
        { "separators", seed(1, "1 , ,,\n--\n,\nx\n") },
        { "repeated", seed(1, "1 map map old\n--\nmap old\nold map map\n") },
        { "cyrillic",
            seed(1,
                "1 \xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0 Book\n--\n\xca\xed\xe8\xe3"
                "\xe0 book\n") },
    };
    vexo_fuzz::writeSeedFiles(target, seeds);
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A-Z made capitals; nothing else changes.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The pieces in reverse order, blanks between.
std::string Reversed(const std::string& text)
{
    std::vector<std::string> pieces;
    StrSplit(text, pieces, ", ");
    std::reverse(pieces.begin(), pieces.end());
    return StrJoin(pieces, " ");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t count = data[0] & 31;
    std::map<std::string, std::wstring> texts;
    std::vector<std::string> typed;
    bool typing = false;
    std::string line;
    const auto take = [&] {
        if (!typing && line == "--") {
            typing = true;
        } else if (typing) {
            // An edit box never holds a zero byte, and the matcher reads a name only up to one.
            const std::string name = line.substr(0, line.find('\0'));
            if (name.size() <= kMaxTyped)
                typed.push_back(name);
        } else {
            const size_t blank = line.find(' ');
            const std::string number = line.substr(0, blank);
            if (!number.empty() && number.size() <= 4
                && number.find_first_not_of("0123456789") == std::string::npos)
                texts["e" + number] = StrUtf8ToWide(
                    blank == std::string::npos ? std::string() : line.substr(blank + 1));
        }
        line.clear();
    };
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == '\n')
            take();
        else
            line.push_back(static_cast<char>(data[i]));
    }
    take();

    const library_entries::TextLookup lookup = [&texts](const std::string& key) {
        const auto found = texts.find(key);
        return found == texts.end() ? nullptr : &found->second;
    };
    for (const std::string& name : typed) {
        const int32_t found = library_entries::Find(name, count, "e", lookup);
        check(found >= 0 && found <= count);
        if (found > 0)
            check(lookup("e" + std::to_string(found)) != nullptr);
        for (int32_t i = 1; i <= count; ++i) {
            const std::wstring* text = lookup("e" + std::to_string(i));
            if (text && library_entries::Matches(name, *text)) {
                check(found == i);
                break;
            }
        }
        check(library_entries::Find(Upper(name), count, "e", lookup) == found);
        check(library_entries::Find(Reversed(name), count, "e", lookup) == found);
    }
    return 0;
}
