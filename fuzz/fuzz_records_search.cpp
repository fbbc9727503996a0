// The records search's two matchers over arbitrary keyword texts and typed words. The first byte
// chooses the rule (its low two bits: none, every text, at least N, the first N), the second is
// N (signed); the rest are lines, the keyword texts up to a line "--", the typed texts after it.
// Both ways of marking words must agree where they must: marking every equal word finds
// whatever marking the first unfound one finds and counts at least as many texts, no count
// exceeds the texts, and upper-case letters typed in lower case change nothing.
//
// Seeds: VEXO_FUZZ_WRITE_SEEDS=<folder> fuzz_records_search writes the rules over shared words,
// names of two words, texts of separators only, empty boxes and unknown words, and exits.
#include "Seekplay/Puzzles/RecordsSearch.h"
#include "fuzz_seeds.h"
#include "util/a_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using records_search::MatchRecords;
using records_search::Rule;
using records_search::WordMatch;
using Bytes = std::vector<uint8_t>;

Bytes seed(uint8_t rule, int8_t count, const std::string& lines)
{
    Bytes bytes { rule, static_cast<uint8_t>(count) };
    bytes.insert(bytes.end(), lines.begin(), lines.end());
    return bytes;
}

void writeSeeds(const char* target)
{
    const vexo_fuzz::Seeds seeds = {
        { "all_shared", seed(1, 0, "john smith\nsmith house\n--\nSmith John\nhouse\n\n") },
        { "all_twice", seed(1, 0, "john smith\nsmith house\n--\njohn smith\nsmith house\n") },
        { "any_one", seed(2, 1, "john smith\nsmith house\n--\njohn smith\n") },
        { "first_two", seed(3, 2, "alpha\nbravo\ncharlie\n--\nalpha charlie\n") },
        { "harbor", seed(1, 0, "Blue Harbor\nHarbor 1887\n--\nblue harbor 1887\n") },
        { "separators", seed(1, 0, ", ,,\n--\nwhatever\n") },
        { "empty_boxes", seed(1, 0, "john\n--\n\n\n\n\n") },
        { "unknown", seed(2, -3, "john smith\n--\njohn smyth\n") },
        { "no_rule", seed(0, 5, "a,b\n--\na b\n") },
    };
    vexo_fuzz::writeSeedFiles(target, seeds);
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return vexo_fuzz::initialize(writeSeeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    Rule rule;
    switch (data[0] & 3) {
    case 1:
        rule.all = true;
        break;
    case 2:
        rule.anyCount = true;
        break;
    case 3:
        rule.firstCount = true;
        break;
    default:
        break;
    }
    rule.count = static_cast<int8_t>(data[1]);
    std::vector<std::string> keywords;
    std::vector<std::string> typed;
    bool typing = false;
    std::string line;
    const auto take = [&] {
        if (!typing && line == "--")
            typing = true;
        else
            (typing ? typed : keywords).push_back(line);
        line.clear();
    };
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == '\n')
            take();
        else
            line += static_cast<char>(data[i]);
    }
    take();

    uint16_t firstCount = 0;
    uint16_t everyCount = 0;
    const bool first = MatchRecords(typed, keywords, rule, WordMatch::FirstUnfound, firstCount);
    const bool every = MatchRecords(typed, keywords, rule, WordMatch::Every, everyCount);
    check(firstCount <= keywords.size() && everyCount <= keywords.size());
    check(!first || every);
    check(firstCount <= everyCount);

    std::vector<std::string> lower;
    for (const std::string& text : typed)
        lower.push_back(StrToLower(text));
    uint16_t lowerCount = 0;
    check(MatchRecords(lower, keywords, rule, WordMatch::FirstUnfound, lowerCount) == first);
    check(lowerCount == firstCount);
    return 0;
}
