#include "kits/walking/WalkingCharacter.h"

#include "engine/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(WalkingCharacter)

void WalkingCharacter::describe(TypeBuilder<WalkingCharacter>& t)
{
    t.field("walkSpeed", &WalkingCharacter::walkSpeed)
        .field("movingTurnSpeed", &WalkingCharacter::movingTurnSpeed)
        .field("stationaryTurnSpeed", &WalkingCharacter::stationaryTurnSpeed)
        .field("crouchSpeedFactor", &WalkingCharacter::crouchSpeedFactor)
        .field("jumpPower", &WalkingCharacter::jumpPower)
        .field("gravity", &WalkingCharacter::gravity)
        .field("translateBody", &WalkingCharacter::translateBody);
}

bool WalkingCharacter::agentPlacesBody() const
{
    // An enabled agent that writes the position owns the translation.
    const NavAgent* agent = getComponent<NavAgent>();
    return agent && agent->enabled() && agent->updatePosition;
}

bool WalkingCharacter::translates() const { return translateBody && !agentPlacesBody(); }

void WalkingCharacter::move(Vec3 moveVector, bool crouch, bool jump)
{
    _lastMoveFrame = world().time().frameCount;
    if (!math::isFinite(moveVector))
    {
        moveVector = Vec3(0.0f);
    }
    if (math::sqrLength(moveVector) > 1.0f)
    {
        moveVector = math::normalized(moveVector);
    }
    // Into the body's frame, then flat on the ground the body stands on.
    Vec3 local = transform().inverseTransformDirection(moveVector);
    local = math::projectOnPlane(local, Vec3(0, 1, 0));
    _turn = math::sqrLength(local) > 0.0f ? std::atan2(local.x, local.z) : 0.0f;
    _forward = local.z;

    const float dt = Time::deltaTime();
    const float turnSpeed = math::lerp(stationaryTurnSpeed, movingTurnSpeed, math::clamp01(_forward));
    // Turning eases in as the heading closes in, but never swings past it on a long frame.
    const float turnDegrees = _turn * math::RAD2DEG;
    const float turnStep = std::clamp(_turn * turnSpeed * dt, -std::abs(turnDegrees), std::abs(turnDegrees));
    transform().rotate(Vec3(0, 1, 0), turnStep, Space::World);

    _crouching = crouch && _grounded;
    if (jump && _grounded && !_crouching)
    {
        _grounded = false;
        _verticalSpeed = jumpPower;
        _groundHeight = transform().position().y;
    }
    if (translates() && _forward != 0.0f)
    {
        const float speed = walkSpeed * (_crouching ? crouchSpeedFactor : 1.0f);
        Vec3 ahead = transform().forward();
        ahead.y = 0.0f;
        transform().translate(math::normalized(ahead) * (_forward * speed * dt), Space::World);
    }
}

void WalkingCharacter::onUpdate()
{
    if (_grounded)
    {
        return;
    }
    const float dt = Time::deltaTime();
    _verticalSpeed -= gravity * dt;
    Vec3 p = transform().position();
    p.y += _verticalSpeed * dt;
    if (p.y <= _groundHeight && _verticalSpeed <= 0.0f)
    {
        p.y = _groundHeight;
        _verticalSpeed = 0.0f;
        _grounded = true;
    }
    transform().setPosition(p);
}

void WalkingCharacter::onDisable()
{
    // A body that stops walking (a ragdoll, a seated driver) stops asking for a walk.
    _forward = 0.0f;
    _turn = 0.0f;
}
} // namespace bt
