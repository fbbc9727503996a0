// shell: opening a web page in the user's browser. Only well-formed http: and https: addresses
// are handed on; the opener is started with an argument vector, never through a command shell, so
// nothing in an address can become a command, an option or a file name. The address comes from
// installation data and is treated as outside input.
//
// The platform layer writes no log of its own: openUrl answers what happened, with a short reason
// for the caller's log. Tests put a recording launcher in place of the real one. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform::shell {

// The longest address handed on, in bytes.
constexpr size_t kMaxUrlLength = 2048;

// True for "http://" or "https://" (scheme in any letter case), a host (a name of letters,
// digits, '-', '.', '_', '~' and %-escapes, or a bracketed IPv6 literal), an optional port of at
// most five digits, and a path, query and fragment of the characters an address may carry
// unescaped (RFC 3986) or %-escaped. No blanks, control characters, quotes, backslashes or bytes
// above 0x7E anywhere; at most kMaxUrlLength bytes.
bool isWebUrl(const std::string& url);

enum class OpenResult {
    Opened, // the opener was started
    Refused, // not a well-formed http(s) address; nothing was started
    Failed, // the opener could not be started
};

struct OpenOutcome {
    OpenResult result = OpenResult::Refused;
    std::string reason; // for the log when not Opened
};

// Starts "xdg-open <url>" without waiting for it, when isWebUrl(url).
OpenOutcome openUrl(const std::string& url);

// Starts argv[0] (searched on PATH) with the arguments and the process environment, without
// waiting. False with a reason when it cannot be started. Children that have ended are reaped at
// the next call, so none lingers for long.
bool spawnDetached(const std::vector<std::string>& argv, std::string& reason);

// What openUrl uses to start the opener: the argument vector, and a reason to fill on failure.
using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& reason)>;
// Puts a launcher in place for every later openUrl; an empty one restores spawnDetached.
void setLauncher(Launcher launcher);

} // namespace platform::shell
