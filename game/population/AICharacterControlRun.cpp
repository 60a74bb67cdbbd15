// A pedestrian's run from gunfire or a blast: faster, legs quicker, to points of the walkable mesh
// farther from the danger, until a few seconds pass without a new scare; then it wanders again.
#include "game/population/AICharacterControl.h"

#include "engine/navigation/NavMesh.h"
#include "kits/walking/WalkAnimation.h"

#include <array>

namespace game
{
namespace
{
constexpr uint32_t WALKABLE_MASK = 1; // the "Walkable" area is area 0
// Straight away first, then ever wider turns off it (a wall or a street end may lie straight ahead).
constexpr std::array<float, 7> ESCAPE_TURNS = {0.0f, 40.0f, -40.0f, 80.0f, -80.0f, 120.0f, -120.0f};
constexpr float FARTHER_BY = 5.0f; // an escape point is at least this much farther from the danger

float flatDistance(const bt::Vec3& a, const bt::Vec3& b) { return glm::length(bt::Vec2(a.x - b.x, a.z - b.z)); }
} // namespace

bt::WalkAnimation* AICharacterControl::walkAnimation() const { return getComponentInChildren<bt::WalkAnimation>(true); }

void AICharacterControl::RunFrom(const bt::Vec3& danger)
{
    bt::NavAgent* a = _agent.get();
    if (pendingDestroy() || !a || !a->isActiveAndEnabled())
    {
        return;
    }
    _danger = danger;
    const bool fresh = !isRunning();
    _runLeft = RUN_TIME;
    if (fresh)
    {
        startRun();
    }
    if (fresh || _sincePlan >= REPLAN_INTERVAL)
    {
        planEscape(*a);
        _sincePlan = 0.0f;
    }
}

void AICharacterControl::startRun()
{
    bt::NavAgent* a = _agent.get();
    _walkSpeed = a->speed;
    _walkAcceleration = a->acceleration;
    a->setSpeed(RUN_SPEED);
    a->acceleration = RUN_ACCELERATION;
    if (bt::WalkAnimation* animation = walkAnimation())
    {
        _walkStrideRate = animation->strideRate;
        animation->strideRate = _walkStrideRate * RUN_STRIDE;
    }
}

void AICharacterControl::keepRunning(bt::NavAgent& agent, float dt)
{
    _sincePlan += dt;
    _runLeft -= dt;
    if (_runLeft <= 0.0f)
    {
        stopRun();
        agent.setDestination(GetRandomTargetPoint()); // and off it wanders
        return;
    }
    // Reached the escape point with time still to run: on to the next one, away again.
    if (!agent.pathPending() && bt::math::length(agent.desiredVelocity()) < STOPPED_SPEED &&
        _sincePlan >= REPLAN_INTERVAL)
    {
        planEscape(agent);
        _sincePlan = 0.0f;
    }
}

void AICharacterControl::stopRun()
{
    if (!isRunning() && _walkSpeed <= 0.0f)
    {
        return;
    }
    _runLeft = 0.0f;
    if (bt::NavAgent* a = _agent.get())
    {
        a->setSpeed(_walkSpeed);
        a->acceleration = _walkAcceleration;
    }
    if (bt::WalkAnimation* animation = walkAnimation(); animation && _walkStrideRate > 0.0f)
    {
        animation->strideRate = _walkStrideRate;
    }
    _walkSpeed = 0.0f;
}

bool AICharacterControl::planEscape(bt::NavAgent& agent)
{
    const bt::Vec3 at = transform().position();
    bt::Vec3 away(at.x - _danger.x, 0.0f, at.z - _danger.z);
    // Right at the danger there is no "away": it runs the way it faces.
    away = bt::math::length(away) > 0.5f ? bt::math::normalized(away) : transform().forward();
    const float now = flatDistance(at, _danger);
    bt::NavMesh& mesh = bt::NavMesh::get();
    for (const float turn : ESCAPE_TURNS)
    {
        const bt::Vec3 dir = bt::math::angleAxis(turn, bt::math::up()) * away;
        bt::Vec3 found;
        if (mesh.samplePosition(at + dir * RUN_AHEAD, found, RUN_SNAP, WALKABLE_MASK) &&
            flatDistance(found, _danger) > now + FARTHER_BY && agent.setDestination(found))
        {
            return true;
        }
    }
    return false; // hemmed in: it keeps running where it was going
}

void AICharacterControl::onDisable()
{
    // Taken back to the pool mid-run: it comes back walking.
    stopRun();
}
} // namespace game
