// The crowd behind every NavAgent: a Detour crowd over the current mesh, the list of agents and
// the per-frame exchange between agents, their objects and the crowd. Agents join and leave at
// any time; none of this calls back into game code, so changes made from any hook are safe.
#pragma once

#include "engine/core/Math.h"
#include "engine/navigation/NavPath.h"
#include "engine/navigation/detail/DetourHandles.h"

#include <cstdint>
#include <vector>

namespace bt
{
class NavAgent;
class NavMesh;
} // namespace bt

namespace bt::detail
{
class NavCrowd
{
public:
    explicit NavCrowd(NavMesh& owner);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    void add(NavAgent& agent);
    void remove(NavAgent& agent);
    // The mesh was replaced or cleared: every agent is placed again where it stands.
    void meshChanged();
    // Area costs changed.
    void costsChanged();
    void step(float dt);

    bool setDestination(NavAgent& agent, const Vec3& target);
    bool warp(NavAgent& agent, const Vec3& position);
    void resetPath(NavAgent& agent);
    float remainingDistance(const NavAgent& agent);
    Vec3 desiredVelocity(const NavAgent& agent) const;
    Vec3 velocity(const NavAgent& agent) const;
    Vec3 position(const NavAgent& agent) const;
    bool onMesh(const NavAgent& agent) const;
    // Places an agent that has not been placed yet (mesh built late); true when on the mesh.
    bool ensurePlaced(NavAgent& agent);

    int agentCount() const { return static_cast<int>(_agents.size()); }
    dtCrowd* detourCrowd() { return _crowd.get(); }

private:
    const dtCrowdAgent* crowdAgent(const NavAgent& agent) const;
    bool create(int capacity, float maxRadius);
    bool ensureCrowd();
    bool place(NavAgent& agent, const Vec3& position);
    void unplace(NavAgent& agent);
    void replaceAll(int capacity, float maxRadius);
    bool request(NavAgent& agent);
    int filterFor(uint32_t mask);
    void pushParams(NavAgent& agent, const dtCrowdAgent& ag);
    void followObject(NavAgent& agent);
    void readBack(NavAgent& agent, float dt);
    float distanceToEnd(const dtCrowdAgent& ag) const;
    // The path's length from the crowd's last corner of the agent (`toCorner` metres away along
    // the crowd's corners) to the end.
    float pathPast(dtCrowdAgent& ag, const Vec3& corner, float toCorner);
    static void clearPath(NavAgent& agent);

    NavMesh& _owner;
    RecastPtr<dtCrowd> _crowd;
    int _capacity = 0;
    float _maxRadius = 0.0f;
    std::vector<NavAgent*> _agents;
    std::vector<uint32_t> _filterMasks;
    bool _warnedFilters = false;
};
} // namespace bt::detail
