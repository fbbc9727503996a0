// The engine log: one text file for the whole process, vexo.log in the user data folder.
// Every line is stamped with the time since process start as "hh:mm:ss.mmm", a tab, the message,
// and flushed at once so the last lines survive a crash; a line that cannot be written (a full
// disk) is told once on standard error. While the log is closed (before the
// application opens it, after it closes it) every call writes nothing.
//
// Log texts are the system's own format strings; text that comes from data or from the user is
// always passed as an argument ("%s"), never as the format.
#pragma once

#include <cstdarg>
#include <string>

#if defined(__GNUC__)
#define A_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define A_PRINTF_FORMAT(fmt, first)
#endif

// Writes one formatted line. A message longer than the 2,000-byte line buffer is cut.
void a_log(const char* format, ...) A_PRINTF_FORMAT(1, 2);
void a_logV(const char* format, va_list args);
// Writes the text as one line, unformatted: a percent sign in it comes out unchanged.
void a_logText(const char* text);
inline void a_logText(const std::string& text) { a_logText(text.c_str()); }

// "(%s, line %u)" with the part of the path after its last backslash. The text lives in a
// per-thread 300-byte buffer overwritten by the next call; a longer path is cut.
const char* a_sourceLocation(const char* filePath, unsigned line);

// Opening and closing belong to the application frame. Opens the real path for appending; a file
// found larger than 50,000 bytes is started afresh. Returns false when it cannot be opened.
bool a_logOpen(const std::string& realPath);
void a_logClose();
bool a_logIsOpen();
// Writes text straight into the open file, without a time stamp (the blank lines between runs).
void a_logWriteRaw(const char* text);

// The stamp of a line written the given seconds after the log timer started: "hh:mm:ss.mmm".
std::string a_logTimeStamp(double seconds);
