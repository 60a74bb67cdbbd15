// The windowed loop's part in a phone's (and a browser tab's) life: a hidden page or window runs
// no frames and is silent, the browser's back gesture arrives as Escape, the page's status
// read-out is refreshed each frame, and a notice says when this session's progress is not kept.
#pragma once

#include "engine/core/World.h"

#include <SDL.h>

#include <string>

namespace bt
{
class Display;
}

namespace bt::detail
{
// Tells the player, across the top of the screen, when this session's progress will not be kept.
class SaveNotice : public System
{
public:
    explicit SaveNotice(World&);
    int order() const override { return 1150; } // over the menus (UiSystem), under an advert
    void overlay(World&) override;

private:
    std::string _text;
};

// The page or window being hidden: no frames run and nothing is heard until it shows again.
class Visibility
{
public:
    void handle(const SDL_Event& e);
    bool hidden = false;
};

// The browser's back gesture opens the pause menu as Escape does: a press now, the release a
// frame later.
class BackGesture
{
public:
    void beforeFrame();

private:
    bool _releaseDue = false;
};

void publishStatus(const Display& display, const Visibility& visibility);
} // namespace bt::detail
