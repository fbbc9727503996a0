#include "platform/clipboard.h"

#include <SDL.h>

namespace platform::clipboard {

namespace {
// SDL keeps clipboard text only while its video subsystem runs; without it the text lives here.
std::string& processCopy()
{
    static std::string text;
    return text;
}

bool desktopAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

bool setText(const std::string& utf8)
{
    if (desktopAvailable())
        return SDL_SetClipboardText(utf8.c_str()) == 0;
    processCopy() = utf8;
    return true;
}

std::string getText()
{
    if (!desktopAvailable())
        return processCopy();
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::string();
    std::string result(text);
    SDL_free(text);
    return result;
}

} // namespace platform::clipboard
