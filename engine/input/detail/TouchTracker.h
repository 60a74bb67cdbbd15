// Turns finger events (from the touch screen, the mouse acting as a finger, an input script) into
// the touches of each frame with their phases. Like buttons, a finger begins or ends at most once
// per frame: a tap shorter than a frame still shows one Began frame and one Ended frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <vector>

namespace bt::detail
{
// Where a finger comes from: a device finger (touch device id, finger id), the mouse or a script
// finger. Events of one source refer to the same touch while it is down.
struct TouchSource
{
    int64_t device = 0;
    int64_t finger = 0;
    bool operator==(const TouchSource&) const = default;

    static TouchSource mouse() { return {INT64_MIN, 0}; }
    static TouchSource script(int finger) { return {INT64_MIN + 1, finger}; }
};

struct TouchEvent
{
    enum class Type
    {
        Down,
        Move,
        Up,
        CancelAll
    };
    Type type = Type::Down;
    TouchSource source;
    Vec2 position{0.0f};
};

class TouchTracker
{
public:
    // Device events, queued in arrival order until the next advance().
    void push(const TouchEvent& e) { _pending.push_back(e); }
    // Starts a frame: applies queued events, then `synthetic` (the mouse's and the script's events
    // of this frame), and sets every touch's phase and movement.
    void advance(const std::vector<TouchEvent>& synthetic);
    void reset();

    const std::vector<Touch>& touches() const { return _touches; }
    // Whether a source has a finger down (after the last advance).
    bool isDown(const TouchSource& source) const;

private:
    struct Slot
    {
        TouchSource source;
        Vec2 previous{0.0f};
        bool live = true;         // still down (not Ended or Cancelled)
        bool changed = false;     // began, ended or was cancelled in this frame
        bool cancelNext = false;  // cancelled right after beginning: shown as Cancelled next frame
    };
    // Returns false when the event has to wait for the next frame.
    bool apply(const TouchEvent& e);
    int freeFingerId() const;
    int liveSlot(const TouchSource& source) const;

    std::vector<Touch> _touches; // parallel to _slots, in the order the fingers came down
    std::vector<Slot> _slots;
    std::vector<TouchEvent> _pending;
    std::vector<TouchSource> _blocked; // sources whose later events wait for the next frame
};
} // namespace bt::detail
