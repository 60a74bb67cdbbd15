// Turns and moves a humanoid body toward a move vector, the way a person walks: it turns on the
// spot toward a target behind it and walks forward only as much as it faces the way to go. The
// walk animation (WalkAnimation) reads the amounts it derives each frame.
//
//   character.move(desiredVelocity / 2, false, false);   // once a frame, world-space vector
//
// A move longer than 1 is normalised, taken into the body's frame and projected on the ground;
// its sideways part gives the turn, its forward part the walking speed. When a navigation agent on
// the same object updates the position (a pedestrian), the agent moves the body and this component
// only turns it, so the two never translate the body twice.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
class WalkingCharacter : public Component
{
    BT_COMPONENT(WalkingCharacter, Component)
public:
    // ---- designer settings
    float walkSpeed = 1.5f;            // metres per second at a full forward amount
    float movingTurnSpeed = 360.0f;    // degrees per second while walking at full forward amount
    float stationaryTurnSpeed = 180.0f;// degrees per second when turning on the spot
    float crouchSpeedFactor = 0.5f;    // walking speed while crouched
    float jumpPower = 5.0f;            // metres per second upwards at take-off
    float gravity = 9.81f;             // pulls a jump back down to the take-off height
    bool translateBody = true;         // off: only turns (something else moves the body)

    static void describe(TypeBuilder<WalkingCharacter>& t);

    // Applies one frame's move (world space), crouch and jump inputs.
    void move(Vec3 moveVector, bool crouch, bool jump);

    // ---- state read by the walk animation and by game code
    // Forward part of the last move in the body's frame, -1..1.
    float forwardAmount() const { return _forward; }
    // Heading change asked for by the last move, radians, positive to the right (-pi..pi).
    float turnAmount() const { return _turn; }
    bool isCrouching() const { return _crouching; }
    bool isGrounded() const { return _grounded; }
    float verticalSpeed() const { return _verticalSpeed; }
    // Whether move() translates the body now (off while a navigation agent places it).
    bool translates() const;
    // The frame of the last move() call; the animation eases to rest when moves stop coming.
    uint64_t lastMoveFrame() const { return _lastMoveFrame; }

    void onUpdate() override;
    void onDisable() override;

private:
    bool agentPlacesBody() const;

    float _forward = 0.0f;
    float _turn = 0.0f;
    float _verticalSpeed = 0.0f;
    float _groundHeight = 0.0f;
    bool _crouching = false;
    bool _grounded = true;
    uint64_t _lastMoveFrame = 0;
};
} // namespace bt
