// Turns the visible wheels of a traffic car that its spline mover carries: with the vehicle
// controller switched off nothing else would. Wheels stand still while the car is stopped.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
class SplineMover;
}

namespace game
{
class TrafficCarBehaviour;

class SpinWheelsEffect : public bt::Component
{
    BT_COMPONENT(SpinWheelsEffect, bt::Component)
public:
    static constexpr float DEGREES_PER_UNIT = 50.0f; // per second, per unit of mover speed

    bt::Vec3 rotationVector{1.0f, 0.0f, 0.0f}; // per-axis factor, in the wheel's own axes
    bt::ObjectRef FrontLeftWheelTransform;
    bt::ObjectRef FrontRightWheelTransform;
    bt::ObjectRef RearLeftWheelTransform;
    bt::ObjectRef RearRightWheelTransform;
    bt::Ref<bt::SplineMover> sm;
    bt::Ref<TrafficCarBehaviour> carBehaviour;

    static void describe(bt::TypeBuilder<SpinWheelsEffect>& t);

    void onStart() override;
    void onUpdate() override;
};
} // namespace game
