#include "game/flow/EnterExitCar.h"

#include "engine/physics/Physics.h"
#include "game/flow/EnterExitInput.h"
#include "game/flow/GameController.h"
#include "game/vehicles/CarComponents.h"
#include "kits/shooter/OnFootController.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleDashboard.h"
#include "kits/vehicle/VehicleKitSettings.h"

namespace game
{
namespace
{
constexpr const char* GET_OUT_NAME = "Get Out Position";
const bt::Vec3 GET_OUT_OFFSET{-1.5f, 0.0f, 0.0f}; // 1.5 m to the car's left

bt::VehicleDashboard* sceneDashboard(bt::World& world)
{
    // Inactive dashboards count: the panel is hidden whenever nobody drives, and a car that appears
    // later (a traffic car from the spawner) must still be able to show it.
    for (bt::Component* c : world.allComponents())
    {
        if (auto* dashboard = dynamic_cast<bt::VehicleDashboard*>(c); dashboard && !dashboard->pendingDestroy())
        {
            return dashboard;
        }
    }
    return nullptr;
}
// The panel is bound to a car with the player inside.
bool isDriven(const bt::SceneObject& panel)
{
    const bt::VehicleDashboard* shown = panel.getComponent<bt::VehicleDashboard>();
    const bt::VehicleController* car = shown ? shown->controller.get() : nullptr;
    const EnterExitCar* entry = car ? car->getComponent<EnterExitCar>() : nullptr;
    return entry && entry->isPlayerIn;
}
} // namespace

BT_REGISTER_COMPONENT(EnterExitCar)

void EnterExitCar::describe(bt::TypeBuilder<EnterExitCar>& t)
{
    t.field("carController", &EnterExitCar::carController)
        .field("player", &EnterExitCar::player)
        .field("mesh", &EnterExitCar::mesh)
        .field("dashboard", &EnterExitCar::dashboard)
        .field("getOutPosition", &EnterExitCar::getOutPosition)
        .field("isPlayerIn", &EnterExitCar::isPlayerIn)
        .field("opened", &EnterExitCar::opened)
        .field("waitTime", &EnterExitCar::waitTime)
        .field("temp", &EnterExitCar::temp)
        .method("Act", &EnterExitCar::Act)
        .method("Act2", &EnterExitCar::Act2)
        .method("GetIn", &EnterExitCar::GetIn)
        .method("GetOut", &EnterExitCar::GetOut)
        .method("DisableDashboard", &EnterExitCar::DisableDashboard);
}

void EnterExitCar::onCreate()
{
    carController = bt::Ref<bt::VehicleController>(getComponent<bt::VehicleController>());
    if (bt::VehicleDashboard* found = sceneDashboard(world()))
    {
        dashboard = found->object().ref();
    }
    if (!getOutPosition)
    {
        bt::SceneObject& point = world().createObject(GET_OUT_NAME, &object());
        point.transform().setLocalPosition(GET_OUT_OFFSET);
        point.transform().setLocalRotation(bt::Quat(1, 0, 0, 0));
        getOutPosition = point.ref();
    }
}

void EnterExitCar::onStart()
{
    if (dashboard)
    {
        startRoutine(DisableDashboard());
    }
}

bt::Routine EnterExitCar::DisableDashboard()
{
    co_await bt::endOfFrame();
    bt::SceneObject* panel = dashboard.get();
    // Cars keep starting during play (traffic from the spawner); the panel of a car being driven stays.
    if (panel && !isDriven(*panel))
    {
        panel->setActive(false);
    }
}

void EnterExitCar::Act2(bt::ObjectRef bodyOfPlayer) { mesh = bodyOfPlayer; }

bt::Routine EnterExitCar::Act(bt::ObjectRef fpsplayer)
{
    player = fpsplayer;
    if (opened || temp)
    {
        co_return;
    }
    GetIn();
    opened = true;
    temp = true;
    // The press that got the player in is seen by this car too; leaving waits a moment.
    co_await bt::wait(waitTime);
    temp = false;
}

void EnterExitCar::GetIn()
{
    isPlayerIn = true;
    bt::VehicleController* controller = carController.get();
    if (GameController* game = GameController::current(world()))
    {
        if (bt::SceneObject* cameraObject = game->carCamera.get())
        {
            cameraObject->setActive(true);
            bt::VehicleCamera* camera = cameraObject->getComponent<bt::VehicleCamera>();
            if (camera)
            {
                camera->reset();
            }
            else
            {
                camera = bt::VehicleCamera::instance().get();
            }
            if (camera)
            {
                camera->setCar(object());
            }
        }
    }
    if (bt::SceneObject* p = player.get())
    {
        p->transform().setParent(&transform(), false);
        p->transform().setLocalPosition(bt::Vec3(0.0f));
        p->transform().setLocalRotation(bt::Quat(1, 0, 0, 0));
    }
    if (bt::SceneObject* body = mesh.get())
    {
        body->setActive(false); // its EnterExitPlayer hands the panels over to driving
    }
    if (controller)
    {
        controller->setEnabled(true);
    }
    leaveTraffic();
    if (CarComponents* parts = getComponent<CarComponents>())
    {
        if (bt::SceneObject* driver = parts->driver.get())
        {
            driver->setActive(false);
        }
    }
    if (bt::SceneObject* p = player.get())
    {
        setPlayerOnFoot(*p, false);
    }
    if (!controller)
    {
        return;
    }
    controller->canControl = true;
    if (bt::SceneObject* panel = dashboard.get())
    {
        panel->setActive(true);
        if (bt::VehicleDashboard* d = panel->getComponent<bt::VehicleDashboard>())
        {
            d->bind(carController);
        }
    }
    if (!controller->engineRunning)
    {
        bt::sendMessage(object(), "StartEngine", {}, bt::Receiver::Required);
    }
}

// The car leaves its path for good and is driven by physics from now on.
void EnterExitCar::leaveTraffic()
{
    if (bt::SplineMover* mover = getComponent<bt::SplineMover>())
    {
        mover->stop();
        mover->setEnabled(false);
    }
    // Traffic behaviour is found by kind name: cars work with or without it.
    if (const bt::TypeInfo* traffic = bt::TypeRegistry::find("TrafficCarBehaviour"))
    {
        if (bt::Component* behaviour = object().getComponent(*traffic))
        {
            behaviour->setEnabled(false);
        }
    }
    if (bt::BoxCollider* box = getComponent<bt::BoxCollider>())
    {
        box->setEnabled(false);
    }
    if (bt::RigidBody* body = getComponent<bt::RigidBody>())
    {
        body->setKinematic(false);
    }
}

void EnterExitCar::setPlayerOnFoot(bt::SceneObject& playerObject, bool onFoot)
{
    if (bt::CapsuleCollider* capsule = playerObject.getComponentInChildren<bt::CapsuleCollider>(true))
    {
        capsule->setTrigger(!onFoot);
    }
    if (bt::RigidBody* body = playerObject.getComponentInChildren<bt::RigidBody>(true))
    {
        body->setKinematic(!onFoot);
    }
    if (bt::OnFootController* input = playerObject.getComponentInChildren<bt::OnFootController>(true))
    {
        input->setEnabled(onFoot);
    }
}

void EnterExitCar::onUpdate()
{
    if (opened && !temp && enterExitPressed())
    {
        GetOut();
        opened = false;
        temp = false;
    }
    // Every frame, so a car without the player never takes driving input.
    if (!isPlayerIn)
    {
        if (bt::VehicleController* controller = carController.get())
        {
            controller->canControl = false;
        }
    }
}

void EnterExitCar::GetOut()
{
    isPlayerIn = false;
    if (bt::SceneObject* p = player.get())
    {
        p->transform().setParent(nullptr);
        if (const bt::SceneObject* exit = getOutPosition.get())
        {
            p->transform().setPositionAndRotation(exit->transform().position(), exit->transform().rotation());
        }
        // Standing upright even when the car lies on its side: keep only the turn about the vertical.
        const float yaw = bt::math::toEuler(p->transform().rotation()).y;
        p->transform().setRotation(bt::math::fromEuler(0.0f, yaw, 0.0f));
    }
    if (GameController* game = GameController::current(world()))
    {
        if (bt::SceneObject* cameraObject = game->carCamera.get())
        {
            cameraObject->setActive(false);
        }
    }
    if (bt::SceneObject* body = mesh.get())
    {
        body->setActive(true); // its EnterExitPlayer brings back the on-foot camera and panel
    }
    if (bt::SceneObject* p = player.get())
    {
        setPlayerOnFoot(*p, true);
    }
    if (bt::VehicleController* controller = carController.get())
    {
        controller->canControl = false;
        if (!bt::VehicleKitSettings::get().keepEnginesRunning)
        {
            controller->engineRunning = false;
        }
    }
    if (bt::SceneObject* panel = dashboard.get())
    {
        panel->setActive(false);
    }
}
} // namespace game
