/*
 * Turns each frame's axes and buttons into input calls on a living combat character. The stick
 * becomes a ground direction, taken from the heading last handed to setViewForward while that is
 * recent, and from the main camera otherwise. The character receives requests only. Between frames
 * this component keeps the crouch state and that heading with its frame number.
 */
#include "kits/shooter/OnFootController.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/detail/CharacterControls.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(OnFootController)

void OnFootController::describe(TypeBuilder<OnFootController>& t)
{
    t.field("character", &OnFootController::character)
        .field("horizontalAxis", &OnFootController::horizontalAxis)
        .field("verticalAxis", &OnFootController::verticalAxis)
        .field("sprintButton", &OnFootController::sprintButton)
        .field("crouchButton", &OnFootController::crouchButton)
        .field("coverButton", &OnFootController::coverButton)
        .field("jumpButton", &OnFootController::jumpButton)
        .field("zoomButton", &OnFootController::zoomButton)
        .field("fireButton", &OnFootController::fireButton)
        .field("reloadButton", &OnFootController::reloadButton)
        .field("weaponSlot", &OnFootController::weaponSlot)
        .field("crouchToggles", &OnFootController::crouchToggles)
        .field("backsUp", &OnFootController::backsUp);
}

void OnFootController::onCreate() { detail::findCharacter(*this, character); }

CombatCharacter* OnFootController::target() { return character.get(); }

Vec3 OnFootController::viewRelative(Vec2 input)
{
    Vec3 forward = math::forward();
    if (const Camera* cam = Camera::main().get())
    {
        // Flattened so that a camera pitched up or down doesn't shorten the walk. One looking
        // straight down leaves no ground heading, and the world's forward stands in.
        const Vec3 f = math::normalized(Vec3(cam->forward().x, 0.0f, cam->forward().z));
        forward = f == Vec3(0.0f) ? forward : f;
    }
    const Vec3 right = glm::cross(math::up(), forward);
    return right * input.x + forward * input.y;
}

void OnFootController::setViewForward(const Vec3& forward)
{
    // A vertical or zero vector keeps the old heading and its old frame number, so the heading
    // still expires.
    const Vec3 flat = math::normalized(Vec3(forward.x, 0.0f, forward.z));
    if (flat != Vec3(0.0f))
    {
        _viewForward = flat;
        _viewFrame = Time::frameCount();
    }
}

// A heading given in frame 100 serves frames 100 and 101; from 102 the main camera decides. A
// _viewFrame of 0 means none was ever given.
Vec3 OnFootController::walkDirection(Vec2 input) const
{
    // Given last frame (cameras place themselves after the updates) or this one.
    if (_viewFrame > 0 && _viewFrame + 1 >= Time::frameCount())
    {
        return glm::cross(math::up(), _viewForward) * input.x + _viewForward * input.y;
    }
    return viewRelative(input);
}

void OnFootController::onUpdate()
{
    CombatCharacter* c = target();
    if (!c || !c->isAlive())
    {
        return;
    }
    const Vec2 stick(InputKit::getAxis(horizontalAxis), InputKit::getAxis(verticalAxis));
    const float strength = std::min(1.0f, glm::length(stick));
    // Small stick drift is ignored. The cap above matters on diagonals, where (1, 1) has length
    // 1.41.
    if (strength > 0.05f)
    {
        c->inputMovement(walkDirection(stick), strength);
        // Compares the cosine of the angle from straight back: (0.8, -0.6) has length 1 and backs
        // up, while (0.9, -0.4) walks normally.
        if (backsUp && stick.y < -0.5f * glm::length(stick))
        {
            c->inputBackUp();
        }
    }
    if (InputKit::getButton(sprintButton))
    {
        c->inputSprint();
    }
    if (crouchToggles)
    {
        // Flips only in the frame of the press, whereas the crouch request below is repeated every
        // frame the state is on.
        _crouchOn = InputKit::getButtonDown(crouchButton) ? !_crouchOn : _crouchOn;
    }
    else
    {
        _crouchOn = InputKit::getButton(crouchButton);
    }
    if (_crouchOn)
    {
        c->inputCrouch();
    }
    if (InputKit::getButtonDown(jumpButton))
    {
        c->inputJump();
    }
    if (InputKit::getButtonDown(coverButton))
    {
        c->isInCover() ? c->inputLeaveCover() : c->inputTakeCover();
    }
    detail::keepSlotDrawn(*c, weaponSlot);
    if (InputKit::getButton(zoomButton))
    {
        c->inputZoom();
    }
    if (InputKit::getButton(fireButton))
    {
        c->inputFire();
    }
    if (InputKit::getButtonDown(reloadButton))
    {
        c->startReloading();
    }
}
} // namespace bt
