// The crowd's per-agent operations: destinations, warps and what an agent reports.
#include "engine/navigation/detail/NavCrowd.h"

#include "engine/core/Transform.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/detail/NavCrowdMath.h"
#include "engine/navigation/detail/NavMeshState.h"

#include <algorithm>

namespace bt::detail
{
// Path length left along the crowd's corners, or infinity when the end is not among them.
// pushParams and remainingDistance both test for that infinity.
float NavCrowd::distanceToEnd(const dtCrowdAgent& ag) const
{
    const Vec3 pos = toVec(ag.npos);
    // Without corners the straight line to the corridor's target is used.
    if (ag.ncorners == 0)
    {
        return glm::length(toVec(ag.corridor.getTarget()) - pos);
    }
    // The crowd keeps only the next few corners; unless the last one is flagged as the end, more
    // path follows.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    {
        return INF;
    }
    float total = 0.0f;
    Vec3 from = pos;
    for (int i = 0; i < ag.ncorners; ++i)
    {
        const Vec3 c = toVec(&ag.cornerVerts[i * 3]);
        // From (0,0,0) by way of (3,0,0) to (3,0,4) this adds up to 3 + 4 = 7.
        total += glm::length(c - from);
        from = c;
    }
    return total;
}

// Asks again for the stored destination after the agent got a new slot. Unlike setDestination it
// leaves _pending and the status as they are, and on failure the caller clears the path.
bool NavCrowd::request(NavAgent& a)
{
    NavMeshState& mesh = _owner.state();
    mesh.useMask(a.areaMaskBits());
    Vec3 snapped{0.0f};
    const dtPolyRef ref = mesh.nearest(a._destination, NavMesh::snapExtents(), snapped);
    if (!ref || !_crowd->requestMoveTarget(a._crowdIndex, ref, &snapped.x))
    {
        return false;
    }
    a._destination = snapped;
    return true;
}

bool NavCrowd::setDestination(NavAgent& a, const Vec3& target)
{
    // A refused target also ends the current journey, so the agent does not go on to its old
    // destination.
    if (!finite(target) || !ensurePlaced(a))
    {
        resetPath(a);
        return false;
    }
    NavMeshState& mesh = _owner.state();
    mesh.useMask(a.areaMaskBits());
    Vec3 snapped{0.0f};
    const dtPolyRef ref = mesh.nearest(target, NavMesh::snapExtents(), snapped);
    if (!ref || !_crowd->requestMoveTarget(a._crowdIndex, ref, &snapped.x))
    {
        resetPath(a); // off the mesh: quietly stand
        return false;
    }
    a._hasDestination = true;
    a._destination = snapped;
    // The request only starts a search. The crowd finds the path during its update, and readBack
    // then clears this flag and sets the status.
    a._pending = true;
    a._tailKnown = false;
    a._arrived = a._failed = false;
    a._status = PathStatus::Invalid;
    return true;
}

bool NavCrowd::warp(NavAgent& a, const Vec3& position)
{
    if (!finite(position))
    {
        return false;
    }
    if (!ensureCrowd())
    {
        return false;
    }
    NavMeshState& mesh = _owner.state();
    mesh.useMask(a.areaMaskBits());
    Vec3 snapped{0.0f};
    // Looked up before the slot is given up, so a warp to a place off the mesh leaves the agent
    // and its path untouched.
    if (mesh.nearest(position, NavMesh::snapExtents(), snapped) == 0)
    {
        return false;
    }
    unplace(a);
    clearPath(a);
    if (!place(a, position))
    {
        return false;
    }
    if (a.updatePosition)
    {
        // Written here because place already moved _position and the stamp forward, so readBack
        // would see no change to write.
        a.transform().setPosition(a._position);
    }
    a._writtenStamp = a.transform().worldChangeStamp();
    return true;
}

void NavCrowd::resetPath(NavAgent& a)
{
    if (crowdAgent(a))
    {
        _crowd->resetMoveTarget(a._crowdIndex);
    }
    clearPath(a);
}

// Zero without a destination and infinite while the path is still being searched. Not const, as
// measuring the far part needs the editable crowd agent.
float NavCrowd::remainingDistance(const NavAgent& a)
{
    if (!a._hasDestination)
    {
        return 0.0f;
    }
    if (a._pending)
    {
        return INF;
    }
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag)
    {
        return 0.0f;
    }
    if (a._arrived)
    {
        return glm::length(a._pathEnd - toVec(ag->npos));
    }
    const float nearEnd = distanceToEnd(*ag);
    if (std::isfinite(nearEnd))
    {
        return nearEnd;
    }
    // Far from the end: the crowd's own corners, then the rest of the path past the last of them,
    // which stays the same until the crowd steers by another last corner or another path.
    float total = 0.0f;
    Vec3 from = toVec(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i)
    {
        total += glm::length(toVec(&ag->cornerVerts[i * 3]) - from);
        from = toVec(&ag->cornerVerts[i * 3]);
    }
    const Vec3 target = toVec(ag->corridor.getTarget());
    const uint32_t lastPoly = ag->corridor.getLastPoly();
    // The far part is measured again only when the last corner, the target or the last polygon
    // changes, which spares a corridor walk on most calls along a straight stretch.
    if (!a._tailKnown || a._tailFrom != from || a._tailTarget != target || a._tailPoly != lastPoly)
    {
        a._tail = pathPast(*_crowd->getEditableAgent(a._crowdIndex), from, total);
        a._tailFrom = from;
        a._tailTarget = target;
        a._tailPoly = lastPoly;
        a._tailKnown = true;
    }
    return total + a._tail;
}

// Uses a longer corner list than the crowd's own. If `corner` is found at index 3, the sum runs
// from there to index 4 and onwards.
float NavCrowd::pathPast(dtCrowdAgent& ag, const Vec3& corner, float toCorner)
{
    // Walk the corridor's corners (more than the crowd keeps) and measure from `corner` on.
    constexpr int MAX = 64;
    float verts[MAX * 3];
    unsigned char flags[MAX];
    dtPolyRef polys[MAX];
    const int n = ag.corridor.findCorners(verts, flags, polys, MAX, _owner.state().query.get(),
                                          _crowd->getFilter(ag.params.queryFilterType));
    constexpr float SAME_POINT = 1e-3f; // metres: the crowd's corners come from the same portals
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
    {
        first = glm::length(toVec(&verts[i * 3]) - corner) < SAME_POINT ? i : -1;
    }
    const Vec3 target = toVec(ag.corridor.getTarget());
    // With no corner in common (the corridor moved on), the whole walk less the way to the corner.
    const int start = first < 0 ? 0 : first + 1;
    float length = 0.0f;
    Vec3 from = first < 0 ? toVec(ag.npos) : corner;
    for (int i = start; i < n; ++i)
    {
        length += glm::length(toVec(&verts[i * 3]) - from);
        from = toVec(&verts[i * 3]);
    }
    // The list came back empty or stopped short of the end, so the rest is counted as a straight
    // line.
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END))
    {
        length += glm::length(target - from);
    }
    // Without a shared corner, a walk of 30 m less 12 m to the corner leaves 18, but never less
    // than the straight line from the corner to the target.
    return first < 0 ? std::max(length - toCorner, glm::length(target - corner)) : length;
}

Vec3 NavCrowd::desiredVelocity(const NavAgent& a) const
{
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag || !a._hasDestination || a._arrived || a._pending)
    {
        return Vec3(0.0f);
    }
    // Detour's nvel is the wanted velocity after obstacle avoidance, before the acceleration limit
    // that shapes vel.
    return toVec(ag->nvel);
}

Vec3 NavCrowd::velocity(const NavAgent& a) const
{
    const dtCrowdAgent* ag = crowdAgent(a);
    return ag ? toVec(ag->vel) : Vec3(0.0f);
}

Vec3 NavCrowd::position(const NavAgent& a) const
{
    const dtCrowdAgent* ag = crowdAgent(a);
    // An agent without a slot reports its last known position.
    return ag ? toVec(ag->npos) : a._position;
}

// Holding an active slot is enough, since place gives back slots that Detour marks invalid.
bool NavCrowd::onMesh(const NavAgent& a) const { return crowdAgent(a) != nullptr; }
} // namespace bt::detail
