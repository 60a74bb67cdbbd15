/*
 * Ties the windowed loop to its page or window. Window events set the hidden flag and pause the
 * audio, back requests become queued Escape key events, and the status is gathered afresh from the
 * engine's global state on each call. The save notice is a system that draws its text over the
 * frame.
 */
#include "engine/app/detail/PageLife.h"

#include "engine/app/Platform.h"
#include "engine/audio/Audio.h"
#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Screen.h"

#include <algorithm>

namespace bt::detail
{
namespace
{
// Goes through SDL's event queue, so whatever reads key events sees it like a real Escape key.
void pushEscape(Uint32 type)
{
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
}
} // namespace

// The text is read once here, so a notice that arises later in this world's life is not drawn.
SaveNotice::SaveNotice(World&) : _text(SavedSettings::notice()) {}

void SaveNotice::overlay(World&)
{
    if (_text.empty() || !Draw2D::active())
    {
        return;
    }
    // Scales with the screen but never below 18 pixels: a height of 720 gives 32.4, a height of
    // 300 gives 18.
    const float h = std::max(18.0f, static_cast<float>(Screen::height()) * 0.045f);
    const Rect band{0.0f, 0.0f, static_cast<float>(Screen::width()), h * 1.4f};
    Draw2D::rect(band, Color{0.55f, 0.1f, 0.05f, 0.85f});
    TextStyle style;
    style.fontSize = h * 0.8f;
    style.alignment = TextAlign::MiddleCenter;
    Draw2D::text(band, _text, style);
}

void Visibility::handle(const SDL_Event& e)
{
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_SHOWN))
    {
        hidden = e.window.event == SDL_WINDOWEVENT_HIDDEN;
        Audio::setPaused(hidden);
    }
}

void BackGesture::beforeFrame()
{
    // The release goes first and alone, so press and release fall in different calls. A request
    // arriving meanwhile isn't taken until the next call.
    if (_releaseDue)
    {
        pushEscape(SDL_KEYUP);
        _releaseDue = false;
    }
    else if (platform::takeBackRequest())
    {
        pushEscape(SDL_KEYDOWN);
        _releaseDue = true;
    }
}

void publishStatus(const Display& display, const Visibility& visibility)
{
    if (!platform::inBrowserPage())
    {
        return; // no one reads it: the desktop's frame does not pay for it
    }
    platform::Status s;
    s.scene = SceneManager::currentSceneName();
    s.frame = Time::frameCount();
    s.hidden = visibility.hidden;
    s.silent = visibility.hidden || Audio::paused() || Audio::silent();
    s.width = display.width();
    s.height = display.height();
    s.saveShared = !SavedSettings::notice().empty();
    s.touchFirst = Input::touchFirst();
    // A small threshold instead of an exact zero, so a nearly stopped clock counts as paused.
    s.paused = Time::timeScale() < 1e-3f;
    platform::publishStatus(s);
}
} // namespace bt::detail
