/*
 * Turns the text values of personage scripts into the records the personage keeps: task lists into
 * groups of items, use targets into item ids, steps into who, where, what type and value, and
 * digits into unsigned counts. List values pass through SplitValueViews, which limits their length
 * before they are cut into tokens, while steps are cut from left to right with a position handed
 * from one helper to the next. Nothing is remembered between calls. Malformed input is at most
 * logged, and the caller still gets a result, if an empty or partial one.
 */
#include "Seekplay/PersonageScript.h"

#include "kernel/a_options.h"
#include "util/a_log.h"

#include <string_view>

namespace PersonageScript {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsScriptBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The count of a numbered token, read after its last '[' as a signed decimal number that stops
// at the first non-digit. Magnitudes beyond the limit are not accumulated further, so any length
// of digits reads without overflow.
struct BracketCount {
    bool negative = false;
    bool tooLarge = false;
    int32_t value = 0;
};

BracketCount ReadBracketCount(std::string_view text)
{
    BracketCount count;
    size_t i = 0;
    while (i < text.size() && IsScriptBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        count.negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested after each digit, so the number multiplied next is never above the limit and
        // cannot overflow.
        if (magnitude > kMaxNumberedItems) {
            count.tooLarge = true;
            break;
        }
    }
    if (!count.tooLarge)
        count.value = static_cast<int32_t>(magnitude);
    // Turns "-0", or a sign with no digits, into a plain zero, which ParseTaskList skips without a
    // log line instead of reporting a negative count.
    if (count.value == 0 && !count.tooLarge)
        count.negative = false;
    return count;
}

} // namespace

// ---- values

void SplitValueViews(std::string_view value, const std::string& file, std::string_view key,
    std::vector<std::string_view>& tokens)
{
    // Cleared before the length test, so a buffer reused from another key does not pass on its old
    // tokens when the value is refused.
    tokens.clear();
    if (value.size() > kMaxListValue) {
        a_log("CPersonage::LoadRoomAiData(). File '%s', key '%.*s': value longer than %u "
              "characters, skipped",
            file.c_str(), static_cast<int>(key.size()), key.data(),
            static_cast<unsigned>(kMaxListValue));
        return;
    }
    SplitListViews(value, tokens);
}

std::vector<std::string> SplitValue(
    std::string_view value, const std::string& file, std::string_view key)
{
    std::vector<std::string_view> views;
    SplitValueViews(value, file, key, views);
    return std::vector<std::string>(views.begin(), views.end());
}

void ParseTaskList(std::string_view value, int32_t action, bool roomForm, const std::string& file,
    std::string_view key, FindItemsGroups& groups)
{
    // Each token is copied into a string because the '*' is erased from it below. Calling front()
    // relies on the splitter giving no empty tokens.
    for (std::string token : SplitValue(value, file, key)) {
        const bool visible = token.front() != '*';
        if (!visible)
            token.erase(0, 1);

        // The '*' is already gone here: "*box[3]" becomes a hidden group "box" with the items
        // box_1, box_2 and box_3. "box[0]" and "box[]" add nothing.
        const size_t open = token.rfind('[');
        if (!token.empty() && token.back() == ']' && open != std::string::npos) {
            const BracketCount count = ReadBracketCount(std::string_view(token).substr(open + 1));
            if (count.tooLarge) {
                a_log("CPersonage::LoadRoomAiData(). File '%s', task '%s': more than %d items, "
                      "nothing added",
                    file.c_str(), token.c_str(), static_cast<int>(kMaxNumberedItems));
                continue;
            }
            if (count.negative) {
                a_log("CPersonage::LoadRoomAiData(). File '%s', task '%s': negative count, "
                      "nothing added",
                    file.c_str(), token.c_str());
                continue;
            }
            if (count.value == 0)
                continue;
            const std::string base = token.substr(0, open);
            CFindItemsGroup group = CFindItemsGroup::Named(base, action, visible);
            for (int32_t i = 1; i <= count.value; ++i)
                group.AddItem(base + "_" + std::to_string(i), action);
            groups.push_back(std::move(group));
            continue;
        }

        if (roomForm)
            groups.push_back(CFindItemsGroup::Named(token, action, visible));
        else
            groups.emplace_back(token, action, visible).SetMask(action);
    }
}

std::vector<SItemFullId> ParseUseTo(
    std::string_view value, const std::string& file, std::string_view key)
{
    std::vector<std::string_view> tokens;
    return ParseUseTo(value, file, key, tokens);
}

std::vector<SItemFullId> ParseUseTo(std::string_view value, const std::string& file,
    std::string_view key, std::vector<std::string_view>& tokens)
{
    SplitValueViews(value, file, key, tokens);
    std::vector<SItemFullId> targets;
    targets.reserve(tokens.size());
    bool keyword = false;
    for (const std::string_view token : tokens) {
        // Either keyword is expected to stand alone. A mixed list is only logged, and all its
        // targets are still returned.
        keyword = keyword || token == "ONESELF" || token == "NONE";
        targets.emplace_back(token);
    }
    if (keyword && targets.size() > 1)
        a_log("CPersonage::LoadRoomAiData(). Error in expression: %s", std::string(value).c_str());
    return targets;
}

namespace {

// Rules shared by the prefixed parts: the part runs from after the prefix to the next ':', and
// the search goes on after that ':'; without a ':' it runs to the end and the search starts again
// at the beginning of the step.
bool ReadPrefixedPart(
    std::string_view step, char prefix, size_t searchFrom, std::string& part, size_t& next)
{
    // When the prefix is missing, part and next stay untouched, so an optional part can be left
    // out and the caller's position still holds.
    const size_t at = step.find(prefix, searchFrom);
    if (at == std::string_view::npos)
        return false;
    const size_t colon = step.find(':', at + 1);
    if (colon == std::string_view::npos) {
        part = step.substr(at + 1);
        next = 0;
    } else {
        part = step.substr(at + 1, colon - at - 1);
        next = colon + 1;
    }
    return true;
}

// The type up to the next ':' and the value after it; false when no ':' is left (the rest of the
// step is then the value).
bool ReadTypeAndValue(std::string_view step, size_t pos, std::string& type, std::string& value)
{
    const size_t colon = step.find(':', pos);
    if (colon == std::string_view::npos) {
        type.clear();
        value = step.substr(pos);
        return false;
    }
    type = step.substr(pos, colon - pos);
    // Only the first ':' separates, so "about:a:b" gives the type "about" and the value "a:b".
    value = step.substr(colon + 1);
    return true;
}

} // namespace

CItemScript ParseItemScriptStep(std::string_view step, const std::string& personage)
{
    CItemScript script;
    ParseItemScriptStep(step, personage, script);
    return script;
}

// Parts missing from the step keep what the script already held, so pass a fresh one.
void ParseItemScriptStep(std::string_view step, const std::string& personage, CItemScript& script)
{
    size_t pos = 0;
    // The order of the three reads matters, as each searches from where the last one ended.
    // "@P:#hall:$key:about:text" moves pos to 3, 9 and 14, leaving "about" as type and "text" as
    // value. In "$key:#hall:about:text" the item is not found, because the search for '$' starts
    // after the room.
    ReadPrefixedPart(step, '@', 0, script.personage, pos);
    ReadPrefixedPart(step, '#', pos, script.target.room, pos);
    ReadPrefixedPart(step, '$', pos, script.target.item, pos);
    if (!ReadTypeAndValue(step, pos, script.type, script.value))
        a_log("CPersonage::ParseKey_ChangeItemInfo(). [%s] Not found type in script '%s'",
            personage.c_str(), std::string(step).c_str());
    // Must match the whole value, case included; state steps keep the word as it is.
    if (script.value == "CLS")
        script.value.clear();
}

CStateScript ParseStateScriptStep(std::string_view step, const std::string& personage)
{
    CStateScript script;
    size_t pos = 0;
    // Only '@' is split off here, so a '#' or '$' part stays in the type or value.
    ReadPrefixedPart(step, '@', 0, script.personage, pos);
    if (!ReadTypeAndValue(step, pos, script.type, script.value))
        a_log("CPersonage::ChangeState(). [%s] Not found type in script '%s'", personage.c_str(),
            std::string(step).c_str());
    return script;
}

uint32_t ParseUnsigned(std::string_view text)
{
    size_t i = 0;
    // A view has no terminator to stop at. The '\0' given past the end is no blank, sign or digit,
    // so it ends each loop.
    const auto at = [&text](size_t pos) { return pos < text.size() ? text[pos] : '\0'; };
    while (IsScriptBlank(at(i)))
        ++i;
    bool negative = false;
    if (at(i) == '+' || at(i) == '-')
        negative = at(i++) == '-';
    if (!IsDigit(at(i)))
        return 0;
    uint64_t magnitude = 0;
    for (; IsDigit(at(i)); ++i) {
        magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
        // Returns before the sign is applied, so a magnitude beyond 32 bits gives UINT32_MAX even
        // after a '-'.
        if (magnitude > UINT32_MAX)
            return UINT32_MAX;
    }
    const uint32_t value = static_cast<uint32_t>(magnitude);
    // A negative number wraps modulo 2^32: "-1" gives 4294967295.
    return negative ? 0u - value : value;
}

} // namespace PersonageScript
