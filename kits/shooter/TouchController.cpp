/*
 * Drives a living combat character from a stick and one fire button, using a ground direction
 * supplied through setForward instead of reading a camera. Each update walks first, then keeps the
 * weapon slot drawn, then aims and fires.
 */
#include "kits/shooter/TouchController.h"

#include "kits/input/InputKit.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/OnFootController.h"
#include "kits/shooter/detail/CharacterControls.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(TouchController)

void TouchController::describe(TypeBuilder<TouchController>& t)
{
    t.field("character", &TouchController::character)
        .field("horizontalAxis", &TouchController::horizontalAxis)
        .field("verticalAxis", &TouchController::verticalAxis)
        .field("fireButton", &TouchController::fireButton)
        .field("aimDistance", &TouchController::aimDistance)
        .field("weaponSlot", &TouchController::weaponSlot);
}

void TouchController::onCreate() { detail::findCharacter(*this, character); }

void TouchController::setForward(const Vec3& direction)
{
    // Dropping the height keeps walking speed independent of how steeply the camera looks down.
    _forward = math::normalized(Vec3(direction.x, 0.0f, direction.z));
}

Vec3 TouchController::right() const { return glm::cross(math::up(), _forward); }

void TouchController::onUpdate()
{
    CombatCharacter* c = character.get();
    if (!c || !c->isAlive())
    {
        return;
    }
    // Off with the on-foot controls beside it (the player sits in a car): no walking, no shots.
    if (const OnFootController* onFoot = getComponent<OnFootController>(); onFoot && !onFoot->enabled())
    {
        // Returning here also skips the weapon slot, so nothing is drawn while the other
        // controller is off.
        return;
    }
    const Vec2 stick(InputKit::getAxis(horizontalAxis), InputKit::getAxis(verticalAxis));
    const float strength = std::min(1.0f, glm::length(stick));
    const Vec3 walk = right() * stick.x + _forward * stick.y;
    // The second test covers a zero forward direction: the stick has strength then, but there is
    // no direction to walk in.
    if (strength > 0.05f && walk != Vec3(0.0f))
    {
        c->inputMovement(walk, strength);
    }
    detail::keepSlotDrawn(*c, weaponSlot);
    if (InputKit::getButton(fireButton))
    {
        // Straight ahead of the body, at chest height.
        const Vec3 ahead = c->position() + c->pivotRotation() * math::forward() * aimDistance +
                           math::up() * (c->currentHeight() * 0.7f);
        // Both targets get the same point, so the character looks where it shoots. With a height
        // of 1.8 the point lies 1.26 above its position.
        c->setLookTarget(ahead);
        c->setFireTarget(ahead);
        c->inputFire();
    }
}
} // namespace bt
