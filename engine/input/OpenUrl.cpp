/*
 * Checks an address, then passes it to a replaceable handler or, when none is set, to SDL. The
 * check comes before both, so an installed handler receives accepted addresses only. The display
 * test belongs to the default path, so a handler is called with or without a display.
 */
#include "engine/input/OpenUrl.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace bt
{
namespace
{
UrlHandler& handler()
{
    static UrlHandler h;
    return h;
}

bool hasDisplay()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool openDefault(const std::string& url)
{
    if (!hasDisplay())
    {
        Log::info("open url (no display, not opened): " + url);
        return true;
    }
    Log::info("open url: " + url);
    if (SDL_OpenURL(url.c_str()) != 0)
    {
        Log::error("cannot open url " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}
} // namespace

bool isOpenableUrl(std::string_view url)
{
    static constexpr std::array<std::string_view, 4> SCHEMES{"http://", "https://", "market://", "itms-apps://"};
    if (url.size() > 2048)
    {
        return false;
    }
    const auto lowerStartsWith = [url](std::string_view prefix) {
        // A scheme with nothing after it is refused, and the size test also keeps std::equal
        // within url.
        return url.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char p, char c) { return p == std::tolower(static_cast<unsigned char>(c)); });
    };
    if (std::none_of(SCHEMES.begin(), SCHEMES.end(), lowerStartsWith))
    {
        return false;
    }
    // A space or control character could end the address early in whatever program opens it.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool openUrl(std::string_view url)
{
    const std::string text(url);
    if (!isOpenableUrl(url))
    {
        Log::error("refusing to open \"" + text + "\": not a web or store address");
        return false;
    }
    return handler() ? handler()(text) : openDefault(text);
}

UrlHandler setUrlHandler(UrlHandler h)
{
    // The old handler is moved out before the new one goes in, so the caller can put it back
    // later.
    UrlHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}
} // namespace bt
