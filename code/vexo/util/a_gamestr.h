// Game string and list helpers shared by the puzzle rooms and terminals: comparing answers typed by
// the player, splitting key values of room files into words, taking a numeric suffix off an item
// name, and dealing indices (puzzle pieces) in a balanced random order. They behave exactly as the
// rooms' data and rules expect, which is not always what the general string utilities do.
// Wide texts hold UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class aOptionsFile;

// Equal unit by unit (case matters).
bool StrEqualW(const std::wstring& a, const std::wstring& b);
// Equal when the case of the letters A-Z is ignored.
bool StrEqualNoCase(const std::string& a, const std::string& b);
// Clears bit 0x20 of every character that is not a space: letters become upper case, but other
// characters change too ('1' becomes 0x11). Answers the same text.
std::string& StrToUpperInPlace(std::string& text);
// Moves the trailing decimal digits off the text, never its first character, and answers their
// value (0 when there were none): "item12" becomes "item" and gives 12, "7" stays and gives 0.
int StrSplitTrailingNumber(std::string& text);

// Append the pieces of the text cut at every ',' and ' ', empty pieces dropped; the list is not
// cleared first. Only the first 1,023 units are split.
void StrSplitCommaList(const std::string& text, std::vector<std::string>& out);
void StrSplitCommaListW(const std::wstring& text, std::vector<std::wstring>& out);
// Append the maximal runs of characters other than ' ' and tab; the vector is not cleared first.
void StrSplitWhitespace(const std::string& text, std::vector<std::string>& out);
void StrSplitWhitespaceW(const std::wstring& text, std::vector<std::wstring>& out);

// Empties `words`, then splits the key's value in the file's current section at blanks and tabs.
// False when the key is absent or its value is empty (or is "not found").
bool GetIniKeyWords(
    const aOptionsFile& ini, const std::string& key, std::vector<std::string>& words);

// Whether every term of every group (a comma list) is one of the words, matched exactly, and every
// word was used. A term without a word answers false at once. `matchedCount`, when given, follows
// the number of distinct words matched so far; `firstWordUsed`, when given, is set (never cleared)
// when the first word of the list matches. With repeated words the answer is false; with no words
// it is true.
bool MatchAnswerGroups(const std::vector<std::wstring>& groups,
    const std::vector<std::wstring>& words, uint16_t* matchedCount = nullptr,
    bool* firstWordUsed = nullptr);

// Fills `out` with `count` indices below `range`, none of them in `excluded`: every allowed index
// is used once per period (range minus the number of excluded entries) in random order, no
// candidate is drawn twice in a row, and during the first `range` positions no index lands on its
// own position except at the last one. Draws from a_rand. Arguments that cannot be satisfied (no
// allowed index, a range of 0, of 1 with more than one position, not above the number of
// exclusions) and a position that finds no acceptable index are logged; `out` then holds what was
// drawn before.
void RandomIndexSequence(uint16_t count, uint16_t range, std::vector<uint16_t>& out,
    const std::vector<uint16_t>& excluded = {});
