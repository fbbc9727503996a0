#include "platform/shell.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace platform::shell {

namespace {

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Searches only the text of `set`: a zero byte is never one of its characters.
bool isOneOf(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}
bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || isOneOf(c, "-._~");
}
bool isSubDelim(char c)
{
    return isOneOf(c, "!$&'()*+,;=");
}

// A %-escape at i: '%' and two hexadecimal digits.
bool isEscape(const std::string& s, size_t i)
{
    return s[i] == '%' && i + 2 < s.size() && isHex(s[i + 1]) && isHex(s[i + 2]);
}

// The scheme with its "://", in any letter case; the position after it, or 0.
size_t schemeEnd(const std::string& url)
{
    for (const char* scheme : { "http://", "https://" }) {
        const size_t n = std::strlen(scheme);
        if (url.size() < n)
            continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            same = c == scheme[i];
        }
        if (same)
            return n;
    }
    return 0;
}

// host [":" port] from begin to end (the authority without user information).
bool isAuthority(const std::string& s, size_t begin, size_t end)
{
    size_t i = begin;
    if (i < end && s[i] == '[') {
        // An IPv6 literal: hexadecimal digits, ':' and '.' up to the closing bracket.
        ++i;
        const size_t start = i;
        while (i < end && (isHex(s[i]) || s[i] == ':' || s[i] == '.'))
            ++i;
        if (i == start || i >= end || s[i] != ']')
            return false;
        ++i;
    } else {
        const size_t start = i;
        while (i < end && s[i] != ':') {
            if (isEscape(s, i))
                i += 3;
            else if (isUnreserved(s[i]))
                ++i;
            else
                return false;
        }
        if (i == start)
            return false;
    }
    if (i == end)
        return true;
    if (s[i] != ':')
        return false;
    ++i;
    const size_t digits = end - i;
    if (digits == 0 || digits > 5)
        return false;
    for (; i < end; ++i)
        if (!isDigit(s[i]))
            return false;
    return true;
}

// Children this layer started that may not have been reaped yet. Only these are waited for, so
// the exit status of a child started elsewhere in the process is never taken.
std::vector<pid_t>& startedChildren()
{
    static std::vector<pid_t> children;
    return children;
}

void reapEnded()
{
    std::vector<pid_t>& children = startedChildren();
    std::erase_if(children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

Launcher& launcher()
{
    static Launcher current;
    return current;
}

} // namespace

bool isWebUrl(const std::string& url)
{
    if (url.size() > kMaxUrlLength)
        return false;
    const size_t authority = schemeEnd(url);
    if (authority == 0)
        return false;
    size_t end = authority;
    while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#')
        ++end;
    if (!isAuthority(url, authority, end))
        return false;
    // Path, query and fragment: one more '#' after the fragment began is not allowed.
    bool fragment = false;
    for (size_t i = end; i < url.size();) {
        const char c = url[i];
        if (isEscape(url, i)) {
            i += 3;
            continue;
        }
        if (c == '#') {
            if (fragment)
                return false;
            fragment = true;
        } else if (!(isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/'
                       || c == '?')) {
            return false;
        }
        ++i;
    }
    return true;
}

bool spawnDetached(const std::vector<std::string>& argv, std::string& reason)
{
    reapEnded();
    if (argv.empty() || argv[0].empty()) {
        reason = "no program";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        reason = argv[0] + ": " + std::strerror(error);
        return false;
    }
    startedChildren().push_back(pid);
    return true;
}

void setLauncher(Launcher replacement)
{
    launcher() = std::move(replacement);
}

OpenOutcome openUrl(const std::string& url)
{
    OpenOutcome outcome;
    if (!isWebUrl(url)) {
        outcome.result = OpenResult::Refused;
        outcome.reason = "not a well-formed http or https address";
        return outcome;
    }
    const std::vector<std::string> argv { "xdg-open", url };
    const bool started
        = launcher() ? launcher()(argv, outcome.reason) : spawnDetached(argv, outcome.reason);
    outcome.result = started ? OpenResult::Opened : OpenResult::Failed;
    if (started)
        outcome.reason.clear();
    return outcome;
}

} // namespace platform::shell
