/*
 * Keeps a Detour crowd and the scene objects of its agents in step with each other. Each step
 * places agents that have no crowd slot yet, feeds object moves and changed settings into the
 * crowd, runs its update, then writes positions and facing back to the transforms. An agent
 * carries _slot, its place in the list, and _crowdIndex, its slot in the Detour crowd, where -1
 * means none. _writtenStamp separates this code's own transform writes from everyone else's. A new
 * mesh, a larger radius or a full crowd all go through replaceAll, which builds a new crowd and
 * places the agents again.
 */
#include "engine/navigation/detail/NavCrowd.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/detail/NavCrowdMath.h"
#include "engine/navigation/detail/NavMeshState.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bt::detail
{
namespace
{
// A floor as well as a start: ensureCrowd, meshChanged and replaceAll do not ask for less than
// this.
constexpr int FIRST_CAPACITY = 64;
constexpr float FIRST_MAX_RADIUS = 1.0f;
constexpr float ARRIVE_DISTANCE = 0.1f;      // the crowd creeps the last centimetres; call it there
constexpr float FOLLOW_ALONG_SURFACE = 2.0f; // object moves shorter than this slide the agent along
// Largest ground-plane gap, in metres, between the object and the spot its slide reached for the
// slide to count.
constexpr float SLIDE_TOLERANCE = 0.3f;

// userData is not compared, so a change to that alone would not reach the crowd. Exact float
// comparison is enough here, as a needless difference costs one more update and nothing else.
bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b)
{
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.separationWeight == b.separationWeight &&
           a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType;
}

// NaN, infinity and negative values all give the fallback, so a bad setting on an agent does not
// reach Detour.
float nonNegative(float v, float fallback) { return std::isfinite(v) && v >= 0.0f ? v : fallback; }

} // namespace

NavCrowd::NavCrowd(NavMesh& owner) : _owner(owner) {}

// Touches the agent's side only. A caller whose agent still has a target in the crowd must also
// call resetMoveTarget, or the crowd keeps steering it.
void NavCrowd::clearPath(NavAgent& a)
{
    a._hasDestination = a._pending = a._arrived = a._failed = a._tailKnown = false;
    a._status = PathStatus::Invalid;
}

// The list does not own its agents, so each one is left marked as belonging to no list and no
// crowd.
NavCrowd::~NavCrowd()
{
    for (NavAgent* a : _agents)
    {
        a->_slot = -1;
        a->_crowdIndex = -1;
    }
}

// Null when there is no crowd, the agent has no slot or the slot is inactive; callers use this as
// the test for being placed.
const dtCrowdAgent* NavCrowd::crowdAgent(const NavAgent& agent) const
{
    if (!_crowd || agent._crowdIndex < 0)
    {
        return nullptr;
    }
    const dtCrowdAgent* ag = _crowd->getAgent(agent._crowdIndex);
    return ag && ag->active ? ag : nullptr;
}

// Drops the old crowd and its filters before anything can fail, so after false there is no crowd
// at all, while _capacity and _maxRadius keep their last values for a later try. Crowd indices
// held by agents mean nothing afterwards, which is why replaceAll clears them first.
bool NavCrowd::create(int capacity, float maxRadius)
{
    _crowd.reset();
    _filterMasks.clear();
    dtNavMesh* mesh = _owner.state().mesh.get();
    if (!mesh)
    {
        return false;
    }
    RecastPtr<dtCrowd> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, maxRadius, mesh))
    {
        Log::error("navigation: the agent crowd could not be created");
        return false;
    }
    // Avoidance qualities low, medium, good, high (sampling divisions, rings, depth).
    const unsigned char quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i)
    {
        // Starting from slot 0 keeps Detour's defaults for the remaining fields. Slot 0 is itself
        // changed in the first round, but only in the four fields that each round sets again.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = quality[i][0];
        p.adaptiveRings = quality[i][1];
        p.adaptiveDepth = quality[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    _crowd = std::move(crowd);
    _capacity = capacity;
    _maxRadius = maxRadius;
    // The mask list is empty here, so this takes index 0. filterFor relies on that when it falls
    // back to 0 for a mask that no longer fits. It needs _crowd to be set already.
    filterFor(NavAreas::ALL);
    return true;
}

bool NavCrowd::ensureCrowd()
{
    return _crowd ||
           (_owner.state().mesh && create(std::max(_capacity, FIRST_CAPACITY), std::max(_maxRadius, FIRST_MAX_RADIUS)));
}

// Finds or creates the crowd filter for an area mask. An index in _filterMasks is also the
// filter's index in the crowd, so entries must not be reordered or removed while the crowd lives.
int NavCrowd::filterFor(uint32_t mask)
{
    // Detour polygon flags are 16 bits wide, so masks that differ only above them share a filter:
    // 0x10003 and 0x3 both become 0x3.
    const uint32_t bits = mask & 0xffffu;
    for (size_t i = 0; i < _filterMasks.size(); ++i)
    {
        if (_filterMasks[i] == bits)
        {
            return static_cast<int>(i);
        }
    }
    // Detour has a fixed number of filters per crowd. The error is logged once, because pushParams
    // comes through here for placed agents on every step.
    if (_filterMasks.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE))
    {
        if (!_warnedFilters)
        {
            _warnedFilters = true;
            Log::error("navigation: more than 16 different agent area masks; extra masks walk every area");
        }
        return 0;
    }
    _filterMasks.push_back(bits);
    const int index = static_cast<int>(_filterMasks.size()) - 1;
    dtQueryFilter* f = _crowd->getEditableFilter(index);
    f->setIncludeFlags(static_cast<unsigned short>(bits));
    for (int a = 0; a < NavAreas::MAX; ++a)
    {
        // The filter holds its own copy of the costs, so later changes arrive only through
        // costsChanged.
        f->setAreaCost(NavAreaTable::recastId(a), _owner.areaCost(a));
    }
    return index;
}

void NavCrowd::costsChanged()
{
    // Nothing to refresh without a crowd: filterFor reads the current costs when it sets up a
    // filter.
    if (!_crowd)
    {
        return;
    }
    for (size_t i = 0; i < _filterMasks.size(); ++i)
    {
        dtQueryFilter* f = _crowd->getEditableFilter(static_cast<int>(i));
        for (int a = 0; a < NavAreas::MAX; ++a)
        {
            f->setAreaCost(NavAreaTable::recastId(a), _owner.areaCost(a));
        }
    }
}

// Turns the agent's public settings into crowd parameters. Runs on placement and on every step, so
// game code can change the fields at any time without telling the crowd.
void NavCrowd::pushParams(NavAgent& a, const dtCrowdAgent& ag)
{
    dtCrowdAgentParams p{};
    p.radius = std::max(0.05f, nonNegative(a.radius, 0.5f));
    p.height = std::max(0.1f, nonNegative(a.height, 2.0f));
    p.maxAcceleration = nonNegative(a.acceleration, 8.0f);
    // A stopped agent keeps its path and merely gets a top speed of zero, so it can carry on
    // later.
    float speed = a._stopped ? 0.0f : nonNegative(a.speed, 0.0f);
    // While a request is pending, the corners may still belong to the previous path, so no braking
    // distance is taken from them.
    if (a.autoBraking && a._hasDestination && !a._arrived && !a._pending && a.stoppingDistance > 0.0f)
    {
        // Brake so that the agent comes to rest at the stopping distance, not past it.
        const float toStop = distanceToEnd(ag) - a.stoppingDistance;
        // distanceToEnd is infinite while the end is not yet among the crowd's corners; the agent
        // is then too far off to brake.
        if (std::isfinite(toStop))
        {
            // The highest speed that can still be shed in the distance left, v = sqrt(2ad). With
            // acceleration 8 and 1 m to go this is 4, plus 0.05. The small extra keeps the agent
            // creeping, so it does reach the stopping distance.
            speed = std::min(speed, std::sqrt(2.0f * p.maxAcceleration * std::max(0.0f, toStop)) + 0.05f);
        }
    }
    p.maxSpeed = speed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    const int quality = std::clamp(a.avoidanceQuality, 0, 4);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    (quality > 0 ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    // Quality 0 turns avoidance off through the flags above; 1 to 4 select the profiles 0 to 3 set
    // up in create.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, quality - 1));
    p.queryFilterType = static_cast<unsigned char>(filterFor(a.areaMaskBits()));
    p.userData = &a;
    if (!sameParams(p, ag.params))
    {
        _crowd->updateAgentParameters(a._crowdIndex, &p);
    }
}

// Snaps the position to the mesh and takes a crowd slot there. Expects the agent to hold no slot,
// since _crowdIndex is overwritten. On false the agent stays in the list without a slot. The path
// flags are left to the caller, and a new slot has no move target.
bool NavCrowd::place(NavAgent& a, const Vec3& position)
{
    // Cleared before trying, so that a failure is not repeated every step. Together with the stamp
    // taken below, step tries again only once the object has changed or someone sets the flag.
    a._needsPlacement = false;
    a._tailKnown = false; // polygon ids mean nothing across placements
    a._writtenStamp = a.transform().worldChangeStamp();
    if (!_crowd || !finite(position))
    {
        return false;
    }
    if (a.radius > _maxRadius)
    {
        replaceAll(_capacity, a.radius); // the crowd's neighbour grid must fit the largest agent
        // If the agent is in the list, replaceAll has just placed it at its old position; that
        // slot is given back so it can go to the requested one.
        unplace(a);
        if (!_crowd)
        {
            return false;
        }
    }
    NavMeshState& mesh = _owner.state();
    mesh.useMask(a.areaMaskBits());
    Vec3 snapped{0.0f};
    if (mesh.nearest(position, NavMesh::snapExtents(), snapped) == 0)
    {
        return false;
    }
    // updateFlags stays zero here, so the pushParams call at the end finds a difference and sends
    // the complete set, userData included.
    dtCrowdAgentParams p{};
    p.radius = std::max(0.05f, nonNegative(a.radius, 0.5f));
    p.height = std::max(0.1f, nonNegative(a.height, 2.0f));
    p.maxSpeed = nonNegative(a.speed, 0.0f);
    p.maxAcceleration = nonNegative(a.acceleration, 8.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.queryFilterType = static_cast<unsigned char>(filterFor(a.areaMaskBits()));
    int index = _crowd->addAgent(&snapped.x, &p);
    if (index < 0)
    {
        // A negative index means no free slot. Doubling, from 64 to 128 for example, keeps these
        // rebuilds rare.
        replaceAll(_capacity * 2, _maxRadius); // full: grow, keeping everyone where they are
        unplace(a);
        index = _crowd ? _crowd->addAgent(&snapped.x, &p) : -1;
    }
    if (index < 0)
    {
        return false;
    }
    a._crowdIndex = index;
    const dtCrowdAgent* ag = _crowd->getAgent(index);
    // Detour can hand out a slot without finding a polygon for it and marks it invalid; the slot
    // is returned so that it does not stay occupied.
    if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID)
    {
        _crowd->removeAgent(index);
        a._crowdIndex = -1;
        return false;
    }
    a._position = toVec(ag->npos);
    pushParams(a, *ag);
    return true;
}

// Harmless for an agent without a slot. The agent stays in the list and keeps its path flags, but
// the crowd's move target goes with the slot.
void NavCrowd::unplace(NavAgent& a)
{
    if (_crowd && a._crowdIndex >= 0)
    {
        _crowd->removeAgent(a._crowdIndex);
    }
    a._crowdIndex = -1;
}

void NavCrowd::replaceAll(int capacity, float maxRadius)
{
    struct Saved
    {
        Vec3 position;
    };
    std::vector<Saved> saved;
    saved.reserve(_agents.size());
    for (NavAgent* a : _agents)
    {
        // Positions are collected before create frees the old crowd. Agents without a slot are
        // tried where their object stands.
        const dtCrowdAgent* ag = crowdAgent(*a);
        saved.push_back({ag ? toVec(ag->npos) : a->transform().position()});
        a->_crowdIndex = -1;
    }
    // Room for the whole list plus one: with a capacity of 64 and 70 agents this gives 71.
    const int needed = std::max({capacity, FIRST_CAPACITY, static_cast<int>(_agents.size()) + 1});
    if (!create(needed, std::max(maxRadius, FIRST_MAX_RADIUS)))
    {
        for (NavAgent* a : _agents)
        {
            // No crowd could be made, so the next step tries to create one and place everybody.
            a->_needsPlacement = true;
        }
        return;
    }
    for (size_t i = 0; i < _agents.size(); ++i)
    {
        NavAgent& a = *_agents[i];
        if (!place(a, saved[i].position))
        {
            a._needsPlacement = true;
            clearPath(a);
            continue;
        }
        // The new slot has no target, so an unfinished journey is requested again; agents that
        // have arrived just stand.
        if (a._hasDestination && !a._arrived && !request(a))
        {
            clearPath(a);
        }
    }
}

void NavCrowd::add(NavAgent& a)
{
    // Already listed, so a second add changes nothing.
    if (a._slot >= 0)
    {
        return;
    }
    a._slot = static_cast<int>(_agents.size());
    _agents.push_back(&a);
    a._crowdIndex = -1;
    a._position = a.transform().position();
    a._needsPlacement = true;
    clearPath(a);
    // Without a mesh the agent simply waits in the list, flagged for placement, until there is
    // one.
    if (_owner.state().mesh)
    {
        ensurePlaced(a);
    }
}

void NavCrowd::remove(NavAgent& a)
{
    // The pointer comparison also turns away an agent whose slot number belongs to another crowd's
    // list.
    if (a._slot < 0 || a._slot >= static_cast<int>(_agents.size()) || _agents[static_cast<size_t>(a._slot)] != &a)
    {
        return;
    }
    unplace(a);
    const size_t slot = static_cast<size_t>(a._slot);
    // The last agent fills the gap, so removal is cheap but the order changes: removing A from A,
    // B, C leaves C, B, with C now at slot 0.
    _agents[slot] = _agents.back();
    _agents[slot]->_slot = static_cast<int>(slot);
    _agents.pop_back();
    // Must come after the swap: when the agent is itself the last one, the swap writes its old
    // slot number back.
    a._slot = -1;
    clearPath(a);
}

void NavCrowd::meshChanged()
{
    if (!_owner.state().mesh)
    {
        for (NavAgent* a : _agents)
        {
            a->_crowdIndex = -1;
            a->_needsPlacement = true;
            clearPath(*a);
        }
        // The crowd was initialised with the old mesh and cannot outlast it. Its size stays
        // remembered for ensureCrowd.
        _crowd.reset();
        return;
    }
    replaceAll(std::max(_capacity, FIRST_CAPACITY), std::max(_maxRadius, FIRST_MAX_RADIUS));
}

bool NavCrowd::ensurePlaced(NavAgent& a)
{
    if (crowdAgent(a))
    {
        return true;
    }
    if (!ensureCrowd())
    {
        return false;
    }
    // The slot is taken at the object's position, not at the agent's last known one.
    return place(a, a.transform().position());
}

// Carries moves made by other code into the crowd. The agent must have a slot on entry, but may
// have lost it on return, so step checks again.
void NavCrowd::followObject(NavAgent& a)
{
    if (!a.updatePosition)
    {
        return;
    }
    const uint64_t stamp = a.transform().worldChangeStamp();
    if (stamp == a._writtenStamp)
    {
        return;
    }
    a._writtenStamp = stamp;
    const Vec3 p = a.transform().position();
    dtCrowdAgent* ag = _crowd->getEditableAgent(a._crowdIndex);
    const Vec3 npos = toVec(ag->npos);
    if (glm::length(p - npos) <= 1e-3f || !finite(p))
    {
        return; // turned, not moved
    }
    // Moved by other code: slide along the surface for short moves, place again for jumps.
    NavMeshState& mesh = _owner.state();
    // The order matters: movePosition changes the corridor, so it runs only for short moves. If a
    // wall stops the slide 0.5 m from the object, that exceeds the 0.3 m tolerance and the agent
    // is placed anew.
    if (horizontal(p, npos) <= FOLLOW_ALONG_SURFACE &&
        ag->corridor.movePosition(&p.x, mesh.query.get(), _crowd->getFilter(ag->params.queryFilterType)) &&
        horizontal(toVec(ag->corridor.getPos()), p) <= SLIDE_TOLERANCE)
    {
        // The crowd steers from npos, so it has to match the corridor's new start. The path
        // survives this way.
        dtVcopy(ag->npos, ag->corridor.getPos());
        return;
    }
    // Giving up the slot loses the crowd's target, so an unfinished destination has to be
    // requested again after placing.
    const bool keepGoing = a._hasDestination && !a._arrived;
    unplace(a);
    if (!place(a, p))
    {
        clearPath(a);
        return;
    }
    if (keepGoing && !request(a))
    {
        clearPath(a);
    }
}

// Takes the crowd's result over into the agent's state and its object. The agent must have a slot.
void NavCrowd::readBack(NavAgent& a, float dt)
{
    const dtCrowdAgent* ag = _crowd->getAgent(a._crowdIndex);
    const Vec3 previous = a._position;
    a._position = toVec(ag->npos);
    const unsigned char target = ag->targetState;
    const bool searching = target == DT_CROWDAGENT_TARGET_REQUESTING ||
                           target == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           target == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (a._hasDestination && !a._arrived)
    {
        if (target == DT_CROWDAGENT_TARGET_VALID)
        {
            a._pending = false;
            a._status = ag->partial ? PathStatus::Partial : PathStatus::Complete;
            // With a stopping distance of 0 the agent arrives within 0.1 m; with 1.5 it arrives at
            // 1.5 m.
            if (distanceToEnd(*ag) <= std::max(a.stoppingDistance, ARRIVE_DISTANCE))
            {
                a._arrived = true;
                // Kept because the crowd's target is dropped next, while remainingDistance still
                // measures to this point after arrival.
                a._pathEnd = toVec(ag->corridor.getTarget());
                _crowd->resetMoveTarget(a._crowdIndex);
            }
        }
        else if (target == DT_CROWDAGENT_TARGET_FAILED || target == DT_CROWDAGENT_TARGET_NONE ||
                 (searching && !a._pending && !a.autoRepath))
        {
            // No way there (or a broken path while re-planning is off): the agent stands.
            const bool failed = target == DT_CROWDAGENT_TARGET_FAILED;
            _crowd->resetMoveTarget(a._crowdIndex);
            clearPath(a);
            // clearPath resets _failed, so it is set afterwards.
            a._failed = failed;
        }
    }
    Transform& t = a.transform();
    // The object is where the agent was unless other code touched it since the last write.
    if (a.updatePosition && (a._position != previous || t.worldChangeStamp() != a._writtenStamp))
    {
        t.setPosition(a._position);
    }
    if (a.updateRotation && dt > 0.0f)
    {
        const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
        // Below about 0.01 m/s the direction is mostly noise, so the object keeps its facing.
        if (glm::dot(flat, flat) > 1e-4f)
        {
            t.setRotation(math::rotateTowards(t.rotation(), math::lookRotation(flat), a.angularSpeed * dt));
        }
    }
    // Taken after both writes, so followObject does not mistake them for a move by other code.
    a._writtenStamp = t.worldChangeStamp();
}

void NavCrowd::step(float dt)
{
    if (_agents.empty())
    {
        return;
    }
    if (!ensureCrowd())
    {
        return;
    }
    for (NavAgent* a : _agents)
    {
        if (a->_crowdIndex < 0)
        {
            if (a->_needsPlacement || a->transform().worldChangeStamp() != a->_writtenStamp)
            {
                // This may rebuild the whole crowd in the middle of the loop, but it leaves the
                // agent list itself alone, so the iteration stays valid.
                place(*a, a->transform().position());
            }
            continue;
        }
        followObject(*a);
        if (a->_crowdIndex >= 0)
        {
            pushParams(*a, *_crowd->getAgent(a->_crowdIndex));
        }
    }
    // With a dt of zero nothing is simulated, yet object moves and settings are still exchanged.
    if (dt > 0.0f)
    {
        _crowd->update(dt, nullptr);
    }
    for (NavAgent* a : _agents)
    {
        if (a->_crowdIndex >= 0)
        {
            readBack(*a, dt);
        }
    }
}

} // namespace bt::detail
