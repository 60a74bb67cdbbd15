// Small helpers for the input tests: SDL events made up by hand, and a world with its Input.
#pragma once

#include "engine/input/Input.h"
#include "tests/support/SceneFixture.h"

#include <SDL.h>

namespace bt::test
{
inline SDL_Event keyEvent(SDL_Scancode sc, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event mouseButtonEvent(Uint8 button, bool down, int x = 0, int y = 0)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event mouseMotionEvent(int x, int y, int dx, int dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// Finger at a normalised window position (0..1, y down as SDL gives it).
inline SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

class InputFixture : public SceneFixture
{
protected:
    InputFixture() : input(world->system<Input>()) { input.setScreenSize(1000, 500); }
    void send(const SDL_Event& e) { input.handleEvent(e); }
    Input& input;
};
} // namespace bt::test
