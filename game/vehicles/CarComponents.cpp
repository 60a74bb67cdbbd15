#include "game/vehicles/CarComponents.h"

#include "game/data/BasicFunctions.h"
#include "game/flow/EnterExitCar.h"
#include "kits/walking/WalkAnimation.h"

namespace game
{
BT_REGISTER_COMPONENT(CarComponents)

void CarComponents::describe(bt::TypeBuilder<CarComponents>& t)
{
    t.field("sitPointDriver", &CarComponents::sitPointDriver)
        .field("handleTriggerDriver", &CarComponents::handleTriggerDriver)
        .field("driver", &CarComponents::driver)
        .field("driving", &CarComponents::driving)
        .field("init", &CarComponents::init)
        .method("DisableDriver", &CarComponents::DisableDriver);
}

void CarComponents::onStart() { startRoutine(seatDriver()); }

// Runs once in the component's life: switching the car off within the first second ends it for good.
bt::Routine CarComponents::seatDriver()
{
    co_await bt::wait(SEAT_DELAY);
    if (bt::SceneObject* figure = driver.get())
    {
        // A player who got in during that second sits in the driver's seat: the figure stays as
        // getting in left it (hidden), frozen and counted as seated, so it never falls out either.
        const EnterExitCar* entry = getComponent<EnterExitCar>();
        if (!entry || !entry->isPlayerIn)
        {
            figure->setActive(true);
        }
        BasicFunctions::DesactivateChildsRigidBody(figure->transform());
        driving = true;
    }
    init = true;
}

void CarComponents::onUpdate()
{
    bt::SceneObject* figure = driver.get();
    if (figure && init && !driving && figure->transform().parent())
    {
        ejectDriver(*figure);
    }
}

void CarComponents::ejectDriver(bt::SceneObject& figure)
{
    setDriverAnimated(figure, false);
    figure.transform().setParent(nullptr);
    if (const bt::SceneObject* exit = handleTriggerDriver.get())
    {
        figure.transform().setPositionAndRotation(exit->transform().position(), exit->transform().rotation());
    }
    BasicFunctions::ActivateChildsRigidBody(figure.transform());
    invoke("DisableDriver", RESEAT_DELAY);
}

void CarComponents::DisableDriver()
{
    bt::SceneObject* figure = driver.get();
    if (!figure)
    {
        return;
    }
    BasicFunctions::DesactivateChildsRigidBody(figure->transform());
    driving = true;
    if (bt::SceneObject* seat = sitPointDriver.get())
    {
        figure->transform().setPositionAndRotation(seat->transform().position(), seat->transform().rotation());
        setDriverAnimated(*figure, true);
        figure->transform().setParent(&seat->transform());
    }
    else
    {
        setDriverAnimated(*figure, true);
    }
    figure->setActive(false);
}

void CarComponents::setDriverAnimated(bt::SceneObject& figure, bool animated)
{
    if (bt::WalkAnimation* animation = figure.getComponentInChildren<bt::WalkAnimation>(true))
    {
        animation->setEnabled(animated);
    }
}
} // namespace game
