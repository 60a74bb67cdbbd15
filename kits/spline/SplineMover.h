// Moves and turns its object along a SplinePath at a speed. Traffic cars ride on it with their
// vehicle physics off and a kinematic rigid body, which follows the transform.
//
//   mover.setEnabled(true);            // on/off: a disabled mover does not move at all
//   mover.setPath(node.parent's SplinePath, number * 10);  // waypoint n is point index 10 n
//   mover.startMove();                 // snaps to the start point and goes; no path: warning, no move
//   mover.pause(600);                  // stands still, resumes by itself after 600 s of game time
//   mover.resume();                    // goes on now; cancels the pending automatic resume
//   mover.stop();                      // stands still until startMove()
//
// The start index is clamped to the path's last point. A new pause replaces the pending one.
// Speed is in units per second of scaled game time and may change at any time. The object faces
// along the path (its +Z toward the next point).
#pragma once

#include "engine/core/Core.h"
#include "kits/spline/SplinePath.h"

#include <cstddef>
#include <limits>

namespace bt
{
// What a mover does at the end of an open path (a closed path has no end).
enum class SplineEnd
{
    Stop,     // stands at the last point; isMoving() turns false
    Loop,     // jumps back to the first point and goes on
    PingPong  // turns round and travels back
};

class SplineMover : public Component
{
    BT_COMPONENT(SplineMover, Component)
public:
    // ---- designer settings
    Ref<SplinePath> path;
    float speed = 10.0f;       // units per second along the path; negative counts as 0
    int32_t startIndex = 0;    // point index startMove() begins at
    bool moveOnStart = false;  // starts by itself at onStart (a designer-placed mover)
    bool faceAlongPath = true; // turns the object toward its direction of travel
    float turnRate = 10.0f;    // clamped lerp rate of the turn per second; 0 snaps at once
    SplineEnd atEnd = SplineEnd::Stop;

    static void describe(TypeBuilder<SplineMover>& t);

    // ---- operations
    // A new path ends a movement along the old one; startMove() sets off on the new one.
    void setPath(Ref<SplinePath> newPath);
    void setPath(Ref<SplinePath> newPath, int index);
    // The SplinePath on a path object (none when the object has none).
    void setPath(ObjectRef pathObject, int index);
    void setPath(std::nullptr_t) { setPath(Ref<SplinePath>()); }
    SplinePath* getPath() const { return path.get(); }
    // Clamped to [0, last point] of the current path (again when moving starts).
    void setStartIndex(int index);
    // Places the object at the start index and sets off. Without a usable path: a warning, no move.
    void startMove();
    // Stands still for the given seconds of game time, then resumes by itself. Infinity (or a
    // pause with no end) waits for resume().
    void pause(float seconds = std::numeric_limits<float>::infinity());
    void resume();
    void stop();

    // ---- state
    bool isMoving() const { return _moving; }  // started and not stopped (also while paused)
    bool isPaused() const { return _paused; }
    bool isTravelling() const { return _moving && !_paused; }
    // Scaled time left of a pause (infinity for a pause without end, 0 when not paused).
    float pauseTimeLeft() const;
    // The point index of the segment the object is on (the point it passed last).
    int currentIndex() const { return _index; }
    // +1 forward along the path, -1 on the way back of a ping-pong.
    int direction() const { return _direction; }

    void onStart() override;
    void onUpdate() override;

private:
    void place(const std::vector<Vec3>& pts, bool snapRotation, float dt);
    void advance(const std::vector<Vec3>& pts, float distance);
    // Moves on to the next segment; false when the mover has come to rest at an open end.
    bool stepToNext(const std::vector<Vec3>& pts);
    int nextOf(int index, int count) const;
    int clampIndex(int index) const;

    int _index = 0;
    int _direction = 1;
    float _along = 0.0f; // distance travelled along the current segment
    double _resumeAt = 0.0;
    bool _moving = false;
    bool _paused = false;
};
} // namespace bt

template <>
struct bt::EnumNames<bt::SplineEnd>
{
    static constexpr std::pair<const char*, bt::SplineEnd> values[] = {
        {"Stop", bt::SplineEnd::Stop}, {"Loop", bt::SplineEnd::Loop}, {"PingPong", bt::SplineEnd::PingPong}};
};
