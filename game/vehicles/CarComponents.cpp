#include "game/vehicles/CarComponents.h"

#include "engine/core/Profiler.h"
#include "game/common/GameEvents.h"
#include "game/data/BasicFunctions.h"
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

void CarComponents::onCreate()
{
    GameEvents& events = GameEvents::of(world());
    events.listen<PlayerEnteredCar>(*this,
                                    [this](PlayerEnteredCar& e) { _playerIn = _playerIn || &e.car == &object(); });
    events.listen<PlayerLeftCar>(*this, [this](PlayerLeftCar& e) { _playerIn = _playerIn && &e.car != &object(); });
}

void CarComponents::onStart() { startRoutine(seatDriver()); }

// A car switched off has nobody in it (the getting-in code lets go of it too).
void CarComponents::onDisable() { _playerIn = false; }

// Runs once in the component's life: switching the car off within the first second ends it for good.
bt::Routine CarComponents::seatDriver()
{
    co_await bt::wait(SEAT_DELAY);
    if (bt::SceneObject* figure = driver.get())
    {
        // A player who got in during that second sits in the driver's seat: the figure stays as
        // getting in left it (hidden), frozen and counted as seated, so it never falls out either.
        if (!_playerIn)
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
    BT_PROFILE_SCOPE("car parts");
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
