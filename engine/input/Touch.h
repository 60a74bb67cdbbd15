// A finger on the screen, as game code reads it once per frame.
#pragma once

#include "engine/core/Math.h"

namespace bt
{
// Began: first frame of the finger. Moved / Stationary: it moved since the previous frame, or not.
// Ended: the finger was lifted (its last frame). Cancelled: the system took the touch away (the
// window lost focus, a call came in); treat it like Ended without acting on it.
enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Cancelled
};

struct Touch
{
    // Small and stable while the finger stays down: the lowest number no other current touch uses.
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Cancelled;
    Vec2 position{0.0f};      // screen pixels, y up
    Vec2 deltaPosition{0.0f}; // movement since the previous frame (zero in the Began frame)

    bool isDown() const { return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary; }
};
} // namespace bt
