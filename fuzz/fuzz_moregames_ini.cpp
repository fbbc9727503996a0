// The more-games settings from arbitrary bytes: the file (up to the first zero byte) is read as
// "MoreGames.ini", and both addresses are offered to the browser through a recording launcher, as
// the menu's buttons do; the bytes after the zero byte are offered as one more address. Whatever
// reaches the launcher must be the opener and one well-formed http(s) address of printable
// characters without blanks, exactly as given; nothing else may ever reach it.
#include "App/DialogMoreGames.h"
#include "Seekplay/Dialogs/DialogBase.h"
#include "platform/shell.h"

#include "two_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<std::string>> g_launches;

bool lowerPrefix(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// Offers the address and checks what, if anything, the launcher was given.
void offer(const std::string& url)
{
    g_launches.clear();
    const bool opened = CDialogMoreGames::OpenWebPage(url);
    if (opened != platform::shell::isWebUrl(url))
        std::abort();
    if (!opened) {
        if (!g_launches.empty())
            std::abort();
        return;
    }
    if (g_launches.size() != 1 || g_launches[0].size() != 2 || g_launches[0][0] != "xdg-open"
        || g_launches[0][1] != url)
        std::abort();
    if (!lowerPrefix(url, "http://") && !lowerPrefix(url, "https://"))
        std::abort();
    if (url.size() > platform::shell::kMaxUrlLength)
        std::abort();
    for (const char c : url)
        if (c <= ' ' || c > '~' || c == '"' || c == '\\' || c == '`' || c == '<' || c == '>')
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::shell::setLauncher([](const std::vector<std::string>& argv, std::string&) {
        g_launches.push_back(argv);
        return true;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [ini, extra] = fuzzWriteTwoFiles(data, size, "vexo-fuzz-moregames", ".ini");
    (void)extra;

    CMoreGamesSettings settings;
    settings.Load(ini);
    if (!settings.HasUrl(1) && !settings.GetUrl(1).empty())
        std::abort();
    if (!settings.HasUrl(2) && !settings.GetUrl(2).empty())
        std::abort();
    offer(settings.GetUrl(1));
    offer(settings.GetUrl(2));

    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    if (split != std::string::npos)
        offer(input.substr(split + 1));
    return 0;
}
