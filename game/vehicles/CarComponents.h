// The driver figure of a car: seated, shown and frozen one second after the car first starts, so it
// sits still and moves with the car. The car entry and the spawner hide it again through `driver`.
// An ejected driver (seated flag cleared while still in the car) falls out as a ragdoll and is put
// back on the seat, hidden, ten seconds later.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class CarComponents : public bt::Component
{
    BT_COMPONENT(CarComponents, bt::Component)
public:
    static constexpr float SEAT_DELAY = 1.0f;    // seconds from the car's first start to a seated driver
    static constexpr float RESEAT_DELAY = 10.0f; // seconds an ejected driver lies before going back

    bt::ObjectRef sitPointDriver;      // the driver's seat
    bt::ObjectRef handleTriggerDriver; // where an ejected driver is placed
    bt::ObjectRef driver;              // the driver figure; may be unset
    bool driving = false;              // the driver is seated and shown
    bool init = false;                 // the start routine has finished

    static void describe(bt::TypeBuilder<CarComponents>& t);

    // Freezes the figure, puts it back on the seat as its child and hides it.
    void DisableDriver();

    void onCreate() override;
    void onStart() override;
    void onDisable() override;
    void onUpdate() override;

private:
    bt::Routine seatDriver();
    void ejectDriver(bt::SceneObject& figure);
    void setDriverAnimated(bt::SceneObject& figure, bool animated);

    bool _playerIn = false; // the player sits in this car (told by the getting-in code)
};
} // namespace game
