// String utilities: printf-style formatting, number conversion, joining and splitting, lower-casing,
// and the engine's own code-page conversions (UTF-8 decoder, Windows-1251 table).
//
// Program strings (names, keys, paths) are narrow std::string; text shown to the player is
// std::wstring holding UTF-16 code units (every value <= 0xFFFF, even where wchar_t is 32-bit).
// Nothing here depends on the C library's locale: the process stays in the "C" locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// printf-style formatting into a new string. A formatting error or an empty result gives "".
std::string StrFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The same for wide text; the format uses wide printf conventions (%ls for a wide string).
std::wstring StrFormatW(const wchar_t* format, ...);

std::string StrFromInt(int32_t value);
std::string StrFromUInt(uint32_t value);

// Base-10, like strtoul: leading blanks and a sign accepted, stops at the first non-digit,
// a negative number wraps around modulo 2^32, 0 when the text holds no number.
uint32_t StrToULong(const std::string& text);
// Decimal conversion with '.' as the decimal point whatever the locale; 0 when no number.
float StrToFloat(const std::string& text);

// Elements in order with the separator between them; an empty list gives "".
std::string StrJoin(const std::vector<std::string>& list, const std::string& separator);

// Appends every maximal run of characters that are not in `delimiters`, in order; empty tokens
// never appear and `out` is not cleared first.
void StrSplit(const std::string& text, std::vector<std::string>& out, const char* delimiters);
void StrSplitW(const std::wstring& text, std::vector<std::wstring>& out, const wchar_t* delimiters);

// Only A-Z change.
std::string StrToLower(const std::string& text);
// Locale-independent: ASCII, Latin-1 and the Cyrillic block (U+0400-U+042F) are lower-cased.
std::wstring StrToLowerW(const std::wstring& text);

// Windows code page numbers understood by StrToWide / StrToNarrow.
constexpr uint32_t kCodePageAnsi = 0;  // the system ANSI code page: Windows-1251 here
constexpr uint32_t kCodePage1251 = 1251;
constexpr uint32_t kCodePageUtf8 = 65001;

// Conversion through a code page (0, 1251 or 65001); any other code page, or text that the code
// page cannot decode, gives "". `flags` is accepted for callers' sake and has no effect.
std::wstring StrToWide(const std::string& text, uint32_t codePage, uint32_t flags = 0);
// Characters that 1251 cannot map become '?'; UTF-8 encodes every UTF-16 unit (pairs joined).
std::string StrToNarrow(const std::wstring& text, uint32_t codePage, uint32_t flags = 0);

// The engine's UTF-8 decoder for text files: one- to three-byte sequences, 16 bits kept; decoding
// stops at the first missing or malformed continuation byte and what was decoded so far is returned.
std::wstring StrUtf8ToWide(const std::string& bytes);
std::wstring StrUtf8ToWide(const char* bytes, size_t length);
// The same decoder writing into the caller's buffer, which must hold `length` characters (never
// more characters than bytes); answers how many were written. For readers that decode many texts.
size_t StrUtf8Decode(const char* bytes, size_t length, wchar_t* out);

// Windows-1251: bytes 0x80-0xFF through the code page table (the undefined 0x98 gives U+FFFD).
std::wstring StrCp1251ToWide(const std::string& text);
// Reverse: characters not in the table become '?'.
std::string StrWideToCp1251(const std::wstring& text);
// Whether Windows-1251 holds the character: ASCII and the characters of its upper half.
bool StrCp1251Holds(wchar_t ch);
// How the code page's text writes a character: the character itself when Windows-1251 holds it
// (ASCII, Cyrillic, a few signs); for a Latin letter it lacks, the letter or letters a reader
// accepts in its place: the base letter of one with diacritics (ö -> o, é -> e, ł -> l, ø -> o)
// and the letters of a ligature or of one written with two (ß -> ss, æ -> ae, Æ -> Ae,
// œ -> oe, þ -> th); "" for anything else (other alphabets, signs it lacks, 0).
std::wstring StrCp1251Spelling(wchar_t ch);

// Whether a name read from data (a room, personage, item or file name) may be joined into a path
// as one component: not empty, no '/' or '\\', no "..". Anything else could reach another folder.
bool StrIsOnePathComponent(const std::string& name);
