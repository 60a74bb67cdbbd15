// Tells the mouse events that only repeat a touch from those of a real mouse. SDL marks the mouse
// events it makes from a finger with its touch-mouse id, and input drops those; but a browser (and
// some drivers) follow a tap with mouse events of their own, with an ordinary id, that would press
// a second time through the mouse-acts-as-a-finger rule. Mouse events that arrive while a real
// finger is down, or soon after one was lifted, belong to that touch and are dropped as well.
#pragma once

#include "engine/input/detail/TouchTracker.h"

#include <cstdint>
#include <vector>

namespace bt::detail
{
class TouchEcho
{
public:
    // A browser's copies of a tap follow its lift within a few hundred milliseconds; a person does
    // not lift a finger and click a mouse faster than this.
    static constexpr uint32_t WINDOW_MS = 800;

    // Every real finger event, with the event's time in milliseconds (SDL's timestamp).
    void finger(TouchEvent::Type type, const TouchSource& source, uint32_t timeMs);
    // True when this mouse event repeats a touch and must be dropped. A release is dropped when
    // its press was.
    bool dropButton(int button, bool pressed, uint32_t timeMs);
    bool dropMotion(uint32_t timeMs) const { return nearTouch(timeMs); }
    // Focus lost or input reset: no finger is down any more.
    void liftAll();

private:
    bool nearTouch(uint32_t timeMs) const;

    std::vector<TouchSource> _down;
    bool _fingerSeen = false;
    uint32_t _lastFingerMs = 0;
    uint32_t _droppedPresses = 0; // one bit per mouse button whose press was a touch's copy
};
} // namespace bt::detail
