/*
 * Adds a turn scaled by frame time to the local rotation, so 12 degrees per second completes a
 * circle in 30 seconds at any frame rate.
 */
#include "game/garage/Turntable.h"

namespace game
{
BT_REGISTER_COMPONENT(Turntable)

void Turntable::describe(bt::TypeBuilder<Turntable>& t) { t.field("degreesPerSecond", &Turntable::degreesPerSecond); }

void Turntable::onUpdate()
{
    const bt::Quat turn = bt::math::angleAxis(degreesPerSecond * bt::Time::deltaTime(), bt::Vec3(0, 1, 0));
    // Multiplying from the left turns about the parent's Y axis, even if the stand itself is
    // tilted.
    transform().setLocalRotation(turn * transform().localRotation());
}
} // namespace game
