// The value parsers of a personage's ".ai" script files: task lists, use targets and the steps of
// item and state scripts. CPersonage::LoadRoomAiData walks the file and hands each value here.
#pragma once

#include "Seekplay/FindItemsGroup.h"
#include "Seekplay/SItemFullId.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One step of an item script: [@Personage:][#Room:][$Item:]Type:Value. Empty parts are filled in
// when the step runs (the owner, the focused item's room or item).
struct CItemScript {
    std::string personage;
    SItemFullId target;
    std::string type;
    std::string value;
};

// One step of a state script: [@Personage:]Type:Value. Kept with the item, never run.
struct CStateScript {
    std::string personage;
    std::string type;
    std::string value;
};

namespace PersonageScript {

// The longest list value the script's list splitter takes whole. A longer one would be cut at an
// arbitrary token, so it is refused instead.
constexpr size_t kMaxListValue = 1023;
// The most entries a numbered token may stand for: a group's remaining count is 16-bit.
constexpr int32_t kMaxNumberedItems = 32767;

// The tokens of a list value as SplitListViews cuts them (at ',' and ' ', empty tokens dropped).
// A value longer than kMaxListValue is logged with the file and key and gives no tokens.
std::vector<std::string> SplitValue(
    std::string_view value, const std::string& file, std::string_view key);
// The same tokens as views into the value, appended to `tokens` after it is cleared.
void SplitValueViews(std::string_view value, const std::string& file, std::string_view key,
    std::vector<std::string_view>& tokens);

// Appends the groups of a task-list value, each with the action. In room form a plain token is a
// named group without entries (resolved when the room task is built); otherwise it is an unnamed
// group of that one item. NAME[n] is the group NAME of NAME_1 .. NAME_n; a count of 0, a negative
// count or one above kMaxNumberedItems adds nothing (the last two logged with the file and token).
void ParseTaskList(std::string_view value, int32_t action, bool roomForm, const std::string& file,
    std::string_view key, FindItemsGroups& groups);

// The use targets of a UseTo value, in order. "ONESELF" and "NONE" mean something only alone; a
// list that mixes one of them with other tokens is logged and kept as read.
std::vector<SItemFullId> ParseUseTo(
    std::string_view value, const std::string& file, std::string_view key);
// The same, cutting the value into `tokens` (a buffer kept by the caller across values).
std::vector<SItemFullId> ParseUseTo(std::string_view value, const std::string& file,
    std::string_view key, std::vector<std::string_view>& tokens);

// One step of an item script; a step without a type is logged (the reading personage's name) and
// kept with an empty type, the rest of the step as its value.
CItemScript ParseItemScriptStep(std::string_view step, const std::string& personage);
// The same, read into a script made empty where it is kept, so that its texts are not moved there.
void ParseItemScriptStep(std::string_view step, const std::string& personage, CItemScript& script);
// One step of a state script, read the same way without the room and item parts.
CStateScript ParseStateScriptStep(std::string_view step, const std::string& personage);

// An unsigned decimal number as the scripts read it: a negative number wraps, a magnitude beyond
// 32 bits gives the largest value, no number reads 0.
uint32_t ParseUnsigned(std::string_view text);

} // namespace PersonageScript
