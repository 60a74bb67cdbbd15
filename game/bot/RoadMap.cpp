/*
 * Stores driving lanes as point lists and links the places where a car can carry straight on from
 * one lane into another. Adding lanes keeps the usable ones and then rebuilds the branch table, so
 * stepping along a lane, looking up branches and finding a near point read finished data.
 * Directions and distances are compared on the ground plane. An invalid RoadPoint means no result,
 * and a zero vector means no heading.
 */
#include "game/bot/RoadMap.h"

#include "kits/spline/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game
{
namespace
{
float cosOf(float degrees) { return std::cos(degrees * bt::math::DEG2RAD); }

// Vectors with almost no flat length give zero instead of a division by nearly nothing; callers
// test for that zero.
bt::Vec3 flatDirection(const bt::Vec3& v)
{
    const bt::Vec3 f = onGround(v);
    const float n = bt::math::length(f);
    return n > 1e-5f ? f / n : bt::Vec3(0.0f);
}
} // namespace

RoadMap RoadMap::fromScene(bt::World& world)
{
    std::vector<Lane> lanes;
    for (bt::SplinePath* path : world.each<bt::SplinePath>())
    {
        // Shorter paths are dropped here, since addLanes asserts on them.
        if (path->pointCount() >= 2)
        {
            lanes.push_back({path->points(), path->closed, bt::SplinePath::POINTS_PER_WAYPOINT});
        }
    }
    RoadMap map;
    // Handing over the lanes together runs the branch search once, not once per lane.
    map.addLanes(std::move(lanes));
    return map;
}

void RoadMap::addLane(std::vector<bt::Vec3> points, bool closed, int nodeStep)
{
    addLanes({Lane{std::move(points), closed, nodeStep}});
}

void RoadMap::addLanes(std::vector<Lane> lanes)
{
    for (Lane& lane : lanes)
    {
        const bool usable = lane.points.size() >= 2 && lane.nodeStep >= 1;
        BT_ASSERT(usable, "a lane needs two points and a node step of at least 1");
        if (usable)
        {
            _lanes.push_back(std::move(lane));
        }
    }
    // Rebuilt for old lanes too, because a new lane may be the target of a branch from one of
    // them.
    findBranches();
}

bt::Vec3 RoadMap::at(RoadPoint p) const
{
    BT_ASSERT(p.valid() && p.lane < laneCount(), "a road point of this map");
    return lane(p.lane).points[static_cast<size_t>(p.index)];
}

RoadPoint RoadMap::next(RoadPoint p) const
{
    const Lane& l = lane(p.lane);
    const int count = static_cast<int>(l.points.size());
    if (p.index + 1 < count)
    {
        return {p.lane, p.index + 1};
    }
    return l.closed ? RoadPoint{p.lane, 0} : RoadPoint{};
}

bt::Vec3 RoadMap::heading(RoadPoint p) const
{
    const RoadPoint n = next(p);
    if (n.valid())
    {
        return flatDirection(at(n) - at(p));
    }
    // Stored lanes have at least two points, so the last point of an open lane has one before it.
    return flatDirection(at(p) - at({p.lane, p.index - 1}));
}

const std::vector<RoadPoint>& RoadMap::branches(RoadPoint p) const
{
    static const std::vector<RoadPoint> none;
    const std::vector<Branch>& list = _branches[static_cast<size_t>(p.lane)];
    // The binary search relies on findBranches filling each list in rising point index.
    const auto it =
        std::lower_bound(list.begin(), list.end(), p.index, [](const Branch& b, int index) { return b.from < index; });
    return it != list.end() && it->from == p.index ? it->to : none;
}

int RoadMap::branchCount() const
{
    int n = 0;
    for (const std::vector<Branch>& list : _branches)
    {
        for (const Branch& b : list)
        {
            n += static_cast<int>(b.to.size());
        }
    }
    return n;
}

void RoadMap::findBranches()
{
    _branches.assign(_lanes.size(), {});
    for (int l = 0; l < laneCount(); ++l)
    {
        const Lane& own = lane(l);
        for (int i = 0; i < static_cast<int>(own.points.size()); i += own.nodeStep)
        {
            std::vector<RoadPoint> to = branchesFrom({l, i});
            if (!to.empty())
            {
                _branches[static_cast<size_t>(l)].push_back({i, std::move(to)});
            }
        }
    }
}

RoadPoint RoadMap::stepped(RoadPoint p, int by) const
{
    const Lane& l = lane(p.lane);
    const int count = static_cast<int>(l.points.size());
    int i = p.index + by;
    if (l.closed)
    {
        // The remainder of a negative number is negative in C++, hence the second wrap: index 0
        // stepped by -5 on 20 points gives -5, then 15.
        i = ((i % count) + count) % count;
    }
    return i >= 0 && i < count ? RoadPoint{p.lane, i} : RoadPoint{};
}

bt::Vec3 RoadMap::nodeHeading(RoadPoint from, RoadPoint to) const
{
    return from.valid() && to.valid() ? flatDirection(at(to) - at(from)) : bt::Vec3(0.0f);
}

std::vector<RoadPoint> RoadMap::branchesFrom(RoadPoint from) const
{
    // Headings from node to node: a lane's curve bends its points near a corner, not its nodes.
    const int step = lane(from.lane).nodeStep;
    const bt::Vec3 a = at(from);
    // The heading with which the lane arrives at this node. An open lane's first node has no node
    // before it, gets a zero heading and so no branches.
    const bt::Vec3 d = nodeHeading(stepped(from, -step), from);
    if (d == bt::Vec3(0.0f))
    {
        return {};
    }
    std::vector<std::pair<float, RoadPoint>> found;
    for (int m = 0; m < laneCount(); ++m)
    {
        if (m == from.lane)
        {
            continue;
        }
        const Lane& other = lane(m);
        // Starts afresh for each other lane, so a lane contributes at most its nearest matching
        // node.
        std::pair<float, RoadPoint> best{std::numeric_limits<float>::infinity(), {}};
        for (int j = 0; j < static_cast<int>(other.points.size()); j += other.nodeStep)
        {
            const bt::Vec3 v = onGround(other.points[static_cast<size_t>(j)] - a);
            const float dist = bt::math::length(v);
            // Scaling the cosine by dist tests the angle without normalising v; at 20 m, 6 degrees
            // allows about 2.1 m sideways. A target without a following node has a zero heading,
            // whose dot product of 0 fails the last test.
            if (dist < BRANCH_MIN || dist > BRANCH_MAX || dist >= best.first ||
                glm::dot(v, d) < dist * cosOf(BRANCH_AIM) ||
                glm::dot(nodeHeading({m, j}, stepped({m, j}, other.nodeStep)), d) < cosOf(BRANCH_HEADING))
            {
                continue;
            }
            best = {dist, {m, j}};
        }
        if (best.second.valid())
        {
            found.push_back(best);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<RoadPoint> out;
    for (const auto& f : found)
    {
        out.push_back(f.second);
    }
    return out;
}

RoadPoint RoadMap::nearest(const bt::Vec3& at, const bt::Vec3& heading, float maxDistance, float maxAngle) const
{
    // A zero heading switches the angle test off, leaving distance alone to decide.
    const bt::Vec3 wanted = flatDirection(heading);
    RoadPoint best;
    float bestDistance = maxDistance;
    for (int l = 0; l < laneCount(); ++l)
    {
        for (int i = 0; i < static_cast<int>(lane(l).points.size()); ++i)
        {
            const float dist = groundDistance(at, lane(l).points[static_cast<size_t>(i)]);
            // A point exactly at maxDistance still counts, and of equally near points the later
            // one wins.
            if (dist > bestDistance ||
                (wanted != bt::Vec3(0.0f) && glm::dot(this->heading({l, i}), wanted) < cosOf(maxAngle)))
            {
                continue;
            }
            bestDistance = dist;
            best = {l, i};
        }
    }
    return best;
}
} // namespace game
