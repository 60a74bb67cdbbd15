// Opening a web address (the maker's pages, the game's store page) in the system's browser or
// store app. Addresses come from content; only web and store addresses are opened, anything else
// (files, scripts, other apps' schemes) is refused and logged. Without a display the address is
// only written to the log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bt
{
// True when the address was handed on (or logged, in a run without display); false when refused
// or when the system could not open it.
bool openUrl(std::string_view url);
// http://, https://, market:// and itms-apps:// addresses with no spaces or control characters.
bool isOpenableUrl(std::string_view url);

// What happens to an accepted address; tests and tools replace it. Returns the previous handler;
// an empty handler restores the default (SDL_OpenURL with a display, the log without).
using UrlHandler = std::function<bool(const std::string& url)>;
UrlHandler setUrlHandler(UrlHandler handler);
} // namespace bt
