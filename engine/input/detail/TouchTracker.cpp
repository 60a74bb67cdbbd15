/*
 * Applies finger events to a list of touches and derives each touch's phase and movement once per
 * frame. _touches and _slots are parallel, so both are always added to and erased from at the same
 * index. advance() drops the touches that finished last frame, feeds queued and then synthetic
 * events through apply(), and keeps those that apply() turns down for the next frame. A finished
 * touch stays listed for the frame that shows its end.
 */
#include "engine/input/detail/TouchTracker.h"

#include <algorithm>

namespace bt::detail
{
int TouchTracker::liveSlot(const TouchSource& source) const
{
    for (size_t i = 0; i < _slots.size(); ++i)
    {
        if (_slots[i].live && _slots[i].source == source)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TouchTracker::isDown(const TouchSource& source) const { return liveSlot(source) >= 0; }

// Takes the lowest id not in the list: with 0 and 2 in use it returns 1. A touch that ended in
// this frame still occupies its id.
int TouchTracker::freeFingerId() const
{
    for (int id = 0;; ++id)
    {
        const bool used =
            std::any_of(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (!used)
        {
            return id;
        }
    }
}

bool TouchTracker::apply(const TouchEvent& e)
{
    using Type = TouchEvent::Type;
    if (e.type == Type::CancelAll)
    {
        for (size_t i = 0; i < _slots.size(); ++i)
        {
            Slot& s = _slots[i];
            if (!s.live)
            {
                continue;
            }
            if (s.changed)
            {
                s.cancelNext = true; // let its Began frame be seen first
            }
            else
            {
                s.live = false;
                s.changed = true;
                _touches[i].phase = TouchPhase::Cancelled;
            }
        }
        return true;
    }
    // Once one event of a source has been deferred, its later ones have to wait too, or a move
    // could overtake the lift before it.
    if (std::find(_blocked.begin(), _blocked.end(), e.source) != _blocked.end())
    {
        return false;
    }
    const int index = liveSlot(e.source);
    if (index < 0)
    {
        if (e.type != Type::Down)
        {
            return true; // movement or a lift of a finger we never saw come down
        }
        // The ended touch must stay visible this frame, so a new press from the same source waits
        // until advance() has removed it.
        const bool endedThisFrame = std::any_of(_slots.begin(), _slots.end(), [&](const Slot& s) {
            return !s.live && s.changed && s.source == e.source;
        });
        if (endedThisFrame)
        {
            _blocked.push_back(e.source);
            return false;
        }
        Touch t;
        t.fingerId = freeFingerId();
        t.phase = TouchPhase::Began;
        t.position = e.position;
        _touches.push_back(t);
        Slot s;
        s.source = e.source;
        s.previous = e.position;
        s.changed = true;
        _slots.push_back(s);
        return true;
    }
    Slot& s = _slots[static_cast<size_t>(index)];
    Touch& t = _touches[static_cast<size_t>(index)];
    if (e.type == Type::Up && s.changed)
    {
        _blocked.push_back(e.source); // lifted in the frame it came down: end it next frame
        return false;
    }
    // A lift also carries a position, so the last stretch of movement counts in the Ended frame.
    t.position = e.position;
    if (e.type == Type::Up)
    {
        t.phase = TouchPhase::Ended;
        s.live = false;
        s.changed = true;
    }
    return true;
}

void TouchTracker::advance(const std::vector<TouchEvent>& synthetic)
{
    // Runs backwards because erasing shifts the later entries, which have been visited already.
    for (size_t i = _slots.size(); i-- > 0;)
    {
        if (!_slots[i].live)
        {
            _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(i));
            _touches.erase(_touches.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = 0; i < _slots.size(); ++i)
    {
        Slot& s = _slots[i];
        // Has to happen before events are applied, as it fixes the point from which this frame's
        // movement is measured.
        s.previous = _touches[i].position;
        s.changed = false;
        if (s.cancelNext)
        {
            s.cancelNext = false;
            s.live = false;
            s.changed = true;
            _touches[i].phase = TouchPhase::Cancelled;
        }
    }
    _blocked.clear();
    std::vector<TouchEvent> later;
    for (const TouchEvent& e : _pending)
    {
        if (!apply(e))
        {
            later.push_back(e);
        }
    }
    for (const TouchEvent& e : synthetic)
    {
        if (!apply(e))
        {
            later.push_back(e);
        }
    }
    _pending = std::move(later);

    for (size_t i = 0; i < _slots.size(); ++i)
    {
        Touch& t = _touches[i];
        // A finger that comes down at x 10 and moves to 14 in the same frame reports Began at 14
        // with no movement. The changed flag is tested too because Began is still stored from the
        // last frame until the phase is set below.
        t.deltaPosition = t.phase == TouchPhase::Began && _slots[i].changed ? Vec2(0.0f) : t.position - _slots[i].previous;
        if (!_slots[i].changed)
        {
            t.phase = t.deltaPosition != Vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
    }
}

void TouchTracker::reset()
{
    _touches.clear();
    _slots.clear();
    _pending.clear();
    _blocked.clear();
}
} // namespace bt::detail
