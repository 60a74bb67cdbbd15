// The combat character's body: ground contact, crouching, walking and turning.
#include "kits/shooter/CombatCharacter.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace bt
{
void CombatCharacter::setupBody() {}

bool CombatCharacter::bodyIsKinematic() const { return false; }

void CombatCharacter::updateGround() { _grounded = true; }

void CombatCharacter::applyVelocity(const Vec3& v, float dt)
{
    _velocity = v;
    transform().translate(v * dt, Space::World);
}

void CombatCharacter::buildFigure() {}

void CombatCharacter::updateHeight(float dt)
{
    // Behind a low wall the character ducks, and stands up only to aim over it.
    const bool aimingOver = _aiming && !_cornerAiming && !_aimingBack;
    const bool ducking = isInLowCover() && !aimingOver;
    const bool sprinting = _in.sprint && _in.strength > 0.0f && !_intendingToAim;
    _crouching = ducking || (_in.crouch && !sprinting);
    const float wanted = _crouching ? move.crouchHeight : move.standingHeight;
    const float stepSize = move.heightChangeSpeed * dt;
    _height = _height < wanted ? std::min(wanted, _height + stepSize) : std::max(wanted, _height - stepSize);
}

void CombatCharacter::updateMovement(float dt)
{
    Vec3 v(0.0f);
    if (isInCover())
    {
        v = coverVelocity(dt);
    }
    else if (_in.strength > 0.0f)
    {
        float speed = move.walkSpeed;
        if (_crouching)
        {
            speed = move.crouchSpeed;
        }
        else if (_in.sprint && !_intendingToAim)
        {
            speed = move.runSpeed;
        }
        v = _in.move * (speed * _in.strength);
    }
    _moving = math::sqrLength(v) > 0.01f;
    applyVelocity(v, dt);
}

void CombatCharacter::updateFacing(float dt)
{
    Vec3 facing(0.0f);
    const bool aimsFree = !isInCover() || _cornerAiming || _aimingBack || isInLowCover();
    if (_intendingToAim && _hasLookTarget && aimsFree)
    {
        facing = _lookTarget - position();
    }
    else if (const CoverObject* c = cover())
    {
        facing = c->right() * static_cast<float>(_coverDirection);
    }
    else if (_moving)
    {
        facing = _velocity;
    }
    facing.y = 0.0f;
    if (math::sqrLength(facing) < 1e-6f)
    {
        return;
    }
    const float wanted = std::atan2(facing.x, facing.z) * math::RAD2DEG;
    const float delta = math::deltaAngle(_yaw, wanted);
    const float maxTurn = move.turnSpeed * dt;
    _yaw += std::clamp(delta, -maxTurn, maxTurn);
    transform().setRotation(pivotRotation());
}
} // namespace bt
