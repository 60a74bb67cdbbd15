/*
 * Gives game code its handle on one agent while the crowd owned by NavMesh does the planning and
 * moving. onEnable() and onDisable() register the component and take it out again. Calls that need
 * the simulation look the crowd up each time and fall back to a neutral answer when there is none,
 * while the destination and path status are read from fields kept here.
 */
#include "engine/navigation/NavAgent.h"

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/detail/NavCrowd.h"

#include <limits>

namespace bt
{
BT_REGISTER_COMPONENT(NavAgent)

void NavAgent::describe(TypeBuilder<NavAgent>& t)
{
    t.field("speed", &NavAgent::speed)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("acceleration", &NavAgent::acceleration)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("autoBraking", &NavAgent::autoBraking)
        .field("autoRepath", &NavAgent::autoRepath)
        .field("areaMask", &NavAgent::areaMask)
        .field("updatePosition", &NavAgent::updatePosition)
        .field("updateRotation", &NavAgent::updateRotation)
        .field("updateUpAxis", &NavAgent::updateUpAxis)
        .field("avoidanceQuality", &NavAgent::avoidanceQuality);
}

namespace
{
// The crowd of the agent's world, when the agent is registered with it.
detail::NavCrowd* crowdOf(const NavAgent& a, bool registered)
{
    // The slot is checked first, so an unregistered agent never asks its world for anything.
    if (!registered)
    {
        return nullptr;
    }
    NavMesh* mesh = a.world().findSystem<NavMesh>();
    return mesh ? &mesh->crowd() : nullptr;
}
} // namespace

bool NavAgent::setDestination(Vec3 target)
{
    detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0);
    if (!crowd)
    {
        return false;
    }
    // The crowd pointer stays good across this bake, because NavMesh creates its crowd once in its
    // constructor and a bake only notifies it.
    world().system<NavMesh>().ready(); // a bake waiting for the inputs happens now
    return crowd->setDestination(*this, target);
}

// Without a destination the agent's own position is returned, so the distance to it comes out as
// zero.
Vec3 NavAgent::destination() const { return _hasDestination ? _destination : nextPosition(); }

bool NavAgent::hasPath() const { return _hasDestination && !_pending; }

bool NavAgent::pathPending() const { return _hasDestination && _pending; }

// Reads Invalid while the path is pending too, so pathPending() is what tells a path still being
// planned from one that failed.
PathStatus NavAgent::pathStatus() const { return _hasDestination && !_pending ? _status : PathStatus::Invalid; }

float NavAgent::remainingDistance() const
{
    detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0);
    return crowd ? crowd->remainingDistance(*this) : 0.0f;
}

Vec3 NavAgent::desiredVelocity() const
{
    detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0);
    return crowd ? crowd->desiredVelocity(*this) : Vec3(0.0f);
}

Vec3 NavAgent::velocity() const
{
    detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0);
    return crowd ? crowd->velocity(*this) : Vec3(0.0f);
}

// Outside the crowd there is no simulated position to ask for, so the object's transform stands
// in.
Vec3 NavAgent::nextPosition() const
{
    detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0);
    return crowd ? crowd->position(*this) : transform().position();
}

bool NavAgent::warp(Vec3 position)
{
    detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0);
    if (!crowd)
    {
        return false;
    }
    world().system<NavMesh>().ready();
    return crowd->warp(*this, position);
}

void NavAgent::resetPath()
{
    if (detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0))
    {
        crowd->resetPath(*this);
    }
}

bool NavAgent::isOnNavMesh() const
{
    detail::NavCrowd* crowd = crowdOf(*this, _slot >= 0);
    return crowd && crowd->onMesh(*this);
}

bool NavAgent::calculatePath(Vec3 target, NavPath& path) const
{
    // Cleared before the check, so a failed call doesn't leave an older path in the caller's
    // hands.
    path.clear();
    if (!isOnNavMesh())
    {
        return false;
    }
    // Starts from the simulated position, which can differ from the object's when updatePosition
    // is off. The agent's own destination and path are left alone.
    return world().system<NavMesh>().calculatePath(nextPosition(), target, areaMaskBits(), path) != PathStatus::Invalid;
}

void NavAgent::setUpdatePosition(bool on)
{
    // Only a change from off to on takes the stamp. Calling this with true while updates are
    // already on must not hide a move of the object that the crowd has yet to notice.
    if (on && !updatePosition)
    {
        _writtenStamp = transform().worldChangeStamp(); // the object goes to the agent, not back
    }
    updatePosition = on;
}

void NavAgent::onEnable() { world().system<NavMesh>().addAgent(*this); }

void NavAgent::onDisable()
{
    // The world may have no NavMesh at this point, and then there is no list to leave.
    if (NavMesh* mesh = world().findSystem<NavMesh>())
    {
        mesh->removeAgent(*this);
    }
}
} // namespace bt
