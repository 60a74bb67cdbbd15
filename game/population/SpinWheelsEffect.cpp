/*
 * Rotates up to four wheel objects each frame by an angle proportional to the spline mover's
 * speed. onStart looks up the mover, the traffic behaviour and the wheels, and onUpdate reads
 * them. The spin follows TrafficCarBehaviour's state: stopping sets `braked`, handing the car to
 * physics also disables the mover, and either one holds the wheels until GoFurther1 releases the
 * car.
 */
#include "game/population/SpinWheelsEffect.h"

#include "engine/core/Profiler.h"
#include "game/population/TrafficCarBehaviour.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleController.h"

namespace game
{
BT_REGISTER_COMPONENT(SpinWheelsEffect)

void SpinWheelsEffect::describe(bt::TypeBuilder<SpinWheelsEffect>& t)
{
    t.field("rotationVector", &SpinWheelsEffect::rotationVector)
        .field("FrontLeftWheelTransform", &SpinWheelsEffect::FrontLeftWheelTransform)
        .field("FrontRightWheelTransform", &SpinWheelsEffect::FrontRightWheelTransform)
        .field("RearLeftWheelTransform", &SpinWheelsEffect::RearLeftWheelTransform)
        .field("RearRightWheelTransform", &SpinWheelsEffect::RearRightWheelTransform)
        .field("sm", &SpinWheelsEffect::sm)
        .field("carBehaviour", &SpinWheelsEffect::carBehaviour);
}

void SpinWheelsEffect::onStart()
{
    if (const bt::VehicleController* controller = getComponent<bt::VehicleController>())
    {
        const auto wheels = controller->wheelTransforms();
        // The order must match the controller's wheel list, which is copied by index. A wheel it
        // lacks clears its slot; without a controller the references already set stay.
        bt::ObjectRef* slots[4] = {&FrontLeftWheelTransform, &FrontRightWheelTransform, &RearLeftWheelTransform,
                                   &RearRightWheelTransform};
        for (size_t i = 0; i < wheels.size(); ++i)
        {
            *slots[i] = wheels[i] ? wheels[i]->object().ref() : bt::ObjectRef();
        }
    }
    sm = bt::Ref<bt::SplineMover>(getComponent<bt::SplineMover>());
    carBehaviour = bt::Ref<TrafficCarBehaviour>(getComponent<TrafficCarBehaviour>());
}

void SpinWheelsEffect::onUpdate()
{
    BT_PROFILE_SCOPE("wheel spin");
    const bt::SplineMover* mover = sm.get();
    const TrafficCarBehaviour* traffic = carBehaviour.get();
    if (!mover || !mover->enabled() || !traffic || traffic->braked)
    {
        return;
    }
    const float rate = mover->speed * DEGREES_PER_UNIT;
    // At speed 10 the rate is 500 degrees per second, so a 0.02 s frame turns the wheel 10 degrees
    // about x with the default rotationVector.
    const bt::Quat turn = bt::math::fromEuler(rotationVector * rate * bt::Time::deltaTime());
    for (bt::ObjectRef* wheel :
         {&FrontLeftWheelTransform, &FrontRightWheelTransform, &RearLeftWheelTransform, &RearRightWheelTransform})
    {
        if (bt::SceneObject* w = wheel->get())
        {
            // Multiplying on the right applies the turn in the wheel's own axes, on top of its
            // current rotation.
            w->transform().setLocalRotation(w->transform().localRotation() * turn);
        }
    }
}
} // namespace game
