/*
 * Remembers which fingers are down and when the last finger event came, then judges mouse events
 * by that.
 */
#include "engine/input/detail/TouchEcho.h"

#include <algorithm>

namespace bt::detail
{
void TouchEcho::finger(TouchEvent::Type type, const TouchSource& source, uint32_t timeMs)
{
    _fingerSeen = true;
    _lastFingerMs = timeMs;
    const auto it = std::find(_down.begin(), _down.end(), source);
    if (type == TouchEvent::Type::Down && it == _down.end())
    {
        _down.push_back(source);
    }
    else if (type == TouchEvent::Type::Up && it != _down.end())
    {
        _down.erase(it);
    }
}

bool TouchEcho::nearTouch(uint32_t timeMs) const
{
    // SDL stamps events in the order they are queued; the unsigned difference stays right across
    // the timer's wrap.
    return !_down.empty() || (_fingerSeen && timeMs - _lastFingerMs <= WINDOW_MS);
}

bool TouchEcho::dropButton(int button, bool pressed, uint32_t timeMs)
{
    // The mask has 32 bits, and a shift outside 0 to 31 is undefined.
    if (button < 0 || button >= 32)
    {
        return false;
    }
    const uint32_t bit = 1u << button;
    if (pressed)
    {
        const bool drop = nearTouch(timeMs);
        _droppedPresses = drop ? (_droppedPresses | bit) : (_droppedPresses & ~bit);
        return drop;
    }
    // The press alone decides: dropped 700 ms after the lift, its release at 900 ms is dropped
    // too.
    const bool drop = (_droppedPresses & bit) != 0;
    _droppedPresses &= ~bit;
    return drop;
}

// Dropped presses and the last finger time stay, so late copies are still caught.
void TouchEcho::liftAll() { _down.clear(); }
} // namespace bt::detail
