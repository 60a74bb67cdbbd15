// A path for SplineMover: the children of the path's object named "Waypoint 0", "Waypoint 1", ...
// are the waypoints, in the order of their numbers. The curve through them (Catmull-Rom) is sampled
// into points, POINTS_PER_WAYPOINT per waypoint step, so waypoint n is always point index 10 n:
// the population spawner places a car at a road node and starts its mover at that node's number
// times ten.
//
//   Road (SplinePath, closed)
//     Waypoint 0, Waypoint 1, Waypoint 2 ...   point indices 0, 10, 20 ...
//
// Numbering gaps keep the rule (a step of two numbers gets 20 points); a path whose first number is
// above 0 repeats its first waypoint up to that index. Children with other names are ignored.
// Points are in world space and are sampled again when a waypoint or the path object moves.
#pragma once

#include "engine/core/Core.h"

#include <optional>
#include <string_view>
#include <vector>

namespace bt
{
class SplinePath : public Component
{
    BT_COMPONENT(SplinePath, Component)
public:
    static constexpr int POINTS_PER_WAYPOINT = 10;
    static constexpr std::string_view WAYPOINT_PREFIX = "Waypoint ";

    // A closed path runs from its last waypoint back to its first.
    bool closed = false;

    static void describe(TypeBuilder<SplinePath>& t);

    // The number in a waypoint's name ("Waypoint 12" → 12, surrounding spaces allowed); none for
    // any other name or a negative number.
    static std::optional<int> waypointNumber(std::string_view name);
    static int pointIndexOfWaypoint(int number) { return number * POINTS_PER_WAYPOINT; }

    // Sampled points in world space (empty when the path has no waypoints).
    const std::vector<Vec3>& points() const;
    int pointCount() const { return static_cast<int>(points().size()); }
    // The highest valid point index, -1 for an empty path.
    int lastIndex() const { return pointCount() - 1; }
    // Segments a mover can travel: one per point on a closed path, one fewer on an open one.
    int segmentCount() const;
    // The index after i in the direction given (+1 or -1); -1 past an open path's ends.
    int nextIndex(int i, int direction) const { return stepIndex(i, direction, pointCount(), closed); }
    static int stepIndex(int i, int direction, int count, bool closed);
    int waypointCount() const;
    // Samples again now (tests and tools; movers notice moved waypoints by themselves).
    void rebuild() const;

private:
    uint64_t shapeStamp() const;
    void build() const;

    mutable std::vector<Vec3> _points;
    mutable int _waypoints = 0;
    mutable uint64_t _builtStamp = 0;
    mutable bool _closedWhenBuilt = false;
    mutable bool _built = false;
};
} // namespace bt
