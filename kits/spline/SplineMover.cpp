/*
 * Moves its object along a path's points at a steady speed. The place on the path is a point
 * index, the distance covered towards the next point, and a direction of 1 or -1. startMove sets
 * these and snaps the object to its start; each update then spends speed times frame time in
 * advance, and place turns the result into a position and rotation. What happens at the end of the
 * path is decided in stepToNext.
 */
#include "kits/spline/SplineMover.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bt
{
BT_REGISTER_COMPONENT(SplineMover)

void SplineMover::describe(TypeBuilder<SplineMover>& t)
{
    t.field("path", &SplineMover::path)
        .onePerObject()
        .field("speed", &SplineMover::speed)
        .field("startIndex", &SplineMover::startIndex)
        .field("moveOnStart", &SplineMover::moveOnStart)
        .field("faceAlongPath", &SplineMover::faceAlongPath)
        .field("turnRate", &SplineMover::turnRate)
        .field("atEnd", &SplineMover::atEnd);
}

namespace
{
constexpr float MIN_SEGMENT = 1e-5f;
} // namespace

void SplineMover::setPath(Ref<SplinePath> newPath)
{
    // Changing the path ends any movement and pause, so startMove must be called again. The start
    // index is clamped to the new path, which is why the path is assigned first.
    path = newPath;
    _moving = false;
    _paused = false;
    _direction = 1;
    startIndex = clampIndex(startIndex);
}

void SplineMover::setPath(Ref<SplinePath> newPath, int index)
{
    setPath(newPath);
    setStartIndex(index);
}

void SplineMover::setPath(ObjectRef pathObject, int index)
{
    SceneObject* obj = pathObject.get();
    setPath(Ref<SplinePath>(obj ? obj->getComponent<SplinePath>() : nullptr), index);
}

void SplineMover::setStartIndex(int index) { startIndex = clampIndex(index); }

int SplineMover::clampIndex(int index) const
{
    const SplinePath* p = path.get();
    const int last = p ? p->lastIndex() : -1;
    // Without a path only the lower bound is known; startMove() clamps again.
    return last < 0 ? std::max(index, 0) : std::clamp(index, 0, last);
}

// A negative result means there is no next point in the current direction; callers take that as
// the end of the path.
int SplineMover::nextOf(int index, int count) const
{
    return SplinePath::stepIndex(index, _direction, count, path.get() && path->closed);
}

void SplineMover::startMove()
{
    SplinePath* p = path.get();
    if (!p || p->pointCount() == 0)
    {
        Log::info("warning: SplineMover on '" + name() + "' has " + (p ? "an empty path" : "no path") +
                  "; it does not move");
        _moving = false;
        _paused = false;
        return;
    }
    startIndex = clampIndex(startIndex);
    _index = startIndex;
    _along = 0.0f;
    _direction = 1;
    _paused = false;
    _moving = true;
    const std::vector<Vec3>& pts = p->points();
    if (nextOf(_index, static_cast<int>(pts.size())) < 0 && atEnd == SplineEnd::PingPong && pts.size() > 1)
    {
        _direction = -1; // starting at the far end of a ping-pong path heads back at once
    }
    // Runs before the check below, so even a path with one point puts the object in place.
    place(pts, true, 0.0f);
    if (pts.size() < 2 || (nextOf(_index, static_cast<int>(pts.size())) < 0 && atEnd == SplineEnd::Stop))
    {
        _moving = false; // a single point, or already at the end of an open path
    }
}

void SplineMover::pause(float seconds)
{
    _paused = true;
    // NaN or a negative time resumes at the next update; infinity waits for resume().
    const double wait = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    _resumeAt = world().time().time + wait;
}

void SplineMover::resume() { _paused = false; }

void SplineMover::stop()
{
    _moving = false;
    _paused = false;
}

float SplineMover::pauseTimeLeft() const
{
    if (!_paused)
    {
        return 0.0f;
    }
    return static_cast<float>(std::max(0.0, _resumeAt - world().time().time));
}

void SplineMover::onStart()
{
    if (moveOnStart)
    {
        startMove();
    }
}

void SplineMover::onUpdate()
{
    // Checked before moving, so the update that ends a pause also moves the object.
    if (_paused && world().time().time >= _resumeAt)
    {
        _paused = false;
    }
    SplinePath* p = path.get();
    if (!_moving || _paused || !p)
    {
        return;
    }
    const std::vector<Vec3>& pts = p->points();
    if (pts.size() < 2)
    {
        // A path cut down to fewer than two points ends the movement for good; adding points later
        // doesn't restart it.
        _moving = false;
        return;
    }
    // Waypoints may have been moved or removed since the last frame.
    _index = std::clamp(_index, 0, static_cast<int>(pts.size()) - 1);
    const float dt = Time::deltaTime();
    advance(pts, std::max(speed, 0.0f) * dt);
    place(pts, false, dt);
}

// Arrives at the next point and applies the end rule at once if nothing follows. On an open path
// of 4 points, going from 2 to 3 stops there, jumps to 0 for Loop, or stays at 3 facing back for
// PingPong. False means the movement is over.
bool SplineMover::stepToNext(const std::vector<Vec3>& pts)
{
    const int count = static_cast<int>(pts.size());
    const int next = nextOf(_index, count);
    if (next >= 0)
    {
        _index = next;
        _along = 0.0f;
    }
    if (nextOf(_index, count) >= 0)
    {
        return true;
    }
    switch (atEnd)
    {
    case SplineEnd::Stop:
        _moving = false;
        return false;
    case SplineEnd::Loop:
        _index = _direction > 0 ? 0 : count - 1;
        return true;
    case SplineEnd::PingPong:
        _direction = -_direction;
        return true;
    }
    return false;
}

void SplineMover::advance(const std::vector<Vec3>& pts, float distance)
{
    const int count = static_cast<int>(pts.size());
    int emptySteps = 0; // guards against a path whose points all coincide
    while (distance > 0.0f && _moving && emptySteps <= count)
    {
        const int next = nextOf(_index, count);
        if (next < 0)
        {
            stepToNext(pts);
            continue;
        }
        const float length = math::length(pts[static_cast<size_t>(next)] - pts[static_cast<size_t>(_index)]);
        const float remaining = length - _along;
        if (distance < remaining)
        {
            _along += distance;
            return;
        }
        // A waypoint moved closer can make the remainder negative; without the floor, the
        // subtraction would add distance.
        distance -= std::max(remaining, 0.0f);
        // Only an unbroken run of near-zero segments counts, so a fast mover may still lap a short
        // path several times.
        emptySteps = length < MIN_SEGMENT ? emptySteps + 1 : 0;
        if (!stepToNext(pts))
        {
            return;
        }
    }
}

void SplineMover::place(const std::vector<Vec3>& pts, bool snapRotation, float dt)
{
    const int count = static_cast<int>(pts.size());
    const Vec3& from = pts[static_cast<size_t>(_index)];
    const int next = nextOf(_index, count);
    Vec3 position = from;
    Vec3 heading(0.0f);
    if (next >= 0)
    {
        const Vec3 delta = pts[static_cast<size_t>(next)] - from;
        const float length = math::length(delta);
        if (length >= MIN_SEGMENT)
        {
            // The cap holds the object at the next point if the segment has shrunk below the
            // distance already covered.
            position = from + delta * std::min(_along / length, 1.0f);
            heading = delta;
        }
    }
    // On a run of repeated points, face the first real segment ahead.
    for (int i = _index, steps = 0; math::sqrLength(heading) == 0.0f && steps < count; ++steps)
    {
        const int j = nextOf(i, count);
        if (j < 0)
        {
            break;
        }
        heading = pts[static_cast<size_t>(j)] - pts[static_cast<size_t>(i)];
        if (math::length(heading) < MIN_SEGMENT)
        {
            heading = Vec3(0.0f);
        }
        i = j;
    }
    transform().setPosition(position);
    // With no heading, as after stopping at the end of an open path, the last rotation is kept.
    if (!faceAlongPath || math::sqrLength(heading) == 0.0f)
    {
        return;
    }
    const Quat target = math::lookRotation(heading, math::up());
    if (snapRotation || turnRate <= 0.0f)
    {
        transform().setRotation(target);
        return;
    }
    // Turns by a share of the remaining angle: a rate of 5 over 0.02 seconds covers a tenth. The
    // clamp keeps a long frame from overshooting.
    transform().setRotation(math::slerp(transform().rotation(), target, math::clamp01(turnRate * dt)));
}
} // namespace bt
