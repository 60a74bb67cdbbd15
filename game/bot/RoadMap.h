// The roads a bot can drive: each lane a line of points in driving order (the scene's lane paths,
// as the traffic rides them), and the branches where one lane carries straight on into another, so
// a bot can cross a crossroads instead of turning with its lane. Built once; it reads nothing of
// the scene afterwards.
#pragma once

#include "engine/core/Core.h"

#include <vector>

namespace game
{
struct RoadPoint
{
    int lane = -1;
    int index = -1;

    bool valid() const { return lane >= 0 && index >= 0; }
    bool operator==(const RoadPoint&) const = default;
};

class RoadMap
{
public:
    // A branch leaves a lane point toward a point of another lane this far ahead ...
    static constexpr float BRANCH_MIN = 4.0f;
    static constexpr float BRANCH_MAX = 25.0f;
    // ... within this many degrees of the lane's heading, and that lane heads the same way (both
    // headings taken from node to node).
    static constexpr float BRANCH_AIM = 6.0f;
    static constexpr float BRANCH_HEADING = 10.0f;

    struct Lane
    {
        std::vector<bt::Vec3> points;
        bool closed = false;
        int nodeStep = 1; // every nodeStep-th point may start or end a branch
    };

    // Every lane path (SplinePath) of the world, its waypoints as the branch points.
    static RoadMap fromScene(bt::World& world);

    // Adds a lane, then finds the branches between all lanes so far.
    void addLane(std::vector<bt::Vec3> points, bool closed, int nodeStep = 1);
    void addLanes(std::vector<Lane> lanes);

    int laneCount() const { return static_cast<int>(_lanes.size()); }
    const Lane& lane(int i) const { return _lanes[static_cast<size_t>(i)]; }
    bt::Vec3 at(RoadPoint p) const;
    // The following point of the same lane; invalid past the end of an open lane.
    RoadPoint next(RoadPoint p) const;
    // The lane's flat heading at the point (toward the next point; at an open end, from the last).
    bt::Vec3 heading(RoadPoint p) const;
    // Points of other lanes that carry straight on from this one, nearest lane first.
    const std::vector<RoadPoint>& branches(RoadPoint p) const;
    int branchCount() const;

    // The lane point nearest to `at` within maxDistance whose lane heads within maxAngle degrees
    // of `heading`; invalid when there is none.
    RoadPoint nearest(const bt::Vec3& at, const bt::Vec3& heading, float maxDistance, float maxAngle = 60.0f) const;

private:
    struct Branch
    {
        int from = 0; // point index on the lane
        std::vector<RoadPoint> to;
    };
    void findBranches();
    std::vector<RoadPoint> branchesFrom(RoadPoint from) const;
    // The point `by` points on along the lane (round a closed one); invalid off an open one.
    RoadPoint stepped(RoadPoint p, int by) const;
    bt::Vec3 nodeHeading(RoadPoint from, RoadPoint to) const;

    std::vector<Lane> _lanes;
    std::vector<std::vector<Branch>> _branches; // per lane, by point index
};

// Flat (XZ) helpers shared by the bot's parts.
inline bt::Vec3 onGround(const bt::Vec3& v) { return {v.x, 0.0f, v.z}; }
inline float groundDistance(const bt::Vec3& a, const bt::Vec3& b) { return bt::math::length(onGround(b - a)); }
} // namespace game
