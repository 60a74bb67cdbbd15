#include "game/flow/EnterExitCar.h"

#include "engine/physics/Physics.h"
#include "game/cameras/ThirdPersonCamera.h"
#include "game/common/GameEvents.h"
#include "game/flow/EnterExitInput.h"
#include "game/flow/EnterExitPlayer.h"
#include "game/flow/GameController.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/shooter/OnFootController.h"
#include "kits/spline/SplineMover.h"
#include "kits/vehicle/VehicleCamera.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleDashboard.h"
#include "kits/vehicle/VehicleKitSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game
{
namespace
{
constexpr const char* GET_OUT_NAME = "Get Out Position";
const bt::Vec3 GET_OUT_OFFSET{-1.5f, 0.0f, 0.0f}; // 1.5 m to the car's left
constexpr float BAIL_OUT_KMH = 20.0f;             // getting out faster than this throws the player down
constexpr float BAIL_DAMAGE_PER_KMH = 1.0f;       // hit points lost per km/h above that
constexpr float ROOF_ABOVE = 0.8f;                // feet this far above the car's own are on its roof
constexpr float WRECK_THROW = 3.0f;               // m/s out and up the blast throws whoever was inside

bt::VehicleDashboard* sceneDashboard(bt::World& world)
{
    // Inactive dashboards count: the panel is hidden whenever nobody drives, and a car that appears
    // later (a traffic car from the spawner) must still be able to show it.
    for (bt::VehicleDashboard* dashboard : world.eachInactiveToo<bt::VehicleDashboard>())
    {
        return dashboard;
    }
    return nullptr;
}
// The third-person camera that comes back with the player's body looks the way the car faces.
void lookAlongCar(const bt::SceneObject& body, const bt::Transform& car)
{
    const EnterExitPlayer* onFoot = body.getComponentInChildren<EnterExitPlayer>(true);
    const bt::SceneObject* cameraObject = onFoot ? onFoot->TPSCamera.get() : nullptr;
    if (ThirdPersonCamera* camera = cameraObject ? cameraObject->getComponent<ThirdPersonCamera>() : nullptr)
    {
        const bt::Vec3 f = car.forward();
        camera->snapBehind(std::atan2(f.x, f.z) * bt::math::RAD2DEG);
    }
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
    GameEvents::of(world()).listen<CarWrecked>(*this,
                                               [this](CarWrecked& e)
                                               {
                                                   if (&e.car == &object())
                                                   {
                                                       leaveWreck();
                                                   }
                                               });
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

// Switching the car off (into the pool, or wrecked) ends the refusal window's routine for good;
// flags left set by it would keep the car from ever being entered again, so the entry starts afresh.
void EnterExitCar::onDisable()
{
    isPlayerIn = false;
    opened = false;
    temp = false;
    if (bt::VehicleController* controller = carController.get())
    {
        controller->canControl = false;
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
    // The press that just let the player out (facing the car from behind it) does not take them back in.
    if (opened || temp || bt::Time::frameCount() == _leftOnFrame)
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
    bt::SceneObject* body = mesh.get();
    if (body)
    {
        body->setActive(false);
    }
    // The player's own EnterExitPlayer hands the panels over to driving.
    GameEvents::of(world()).publish(PlayerEnteredCar{object(), body});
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
        // A refused get-out (no room beside the car) leaves the entry as it was, so a later press
        // can still let the player out.
        if (!isPlayerIn)
        {
            opened = false;
            temp = false;
        }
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
    bt::Vec3 feet{0.0f};
    if (player && !findGetOutPoint(feet))
    {
        return; // nowhere to stand: the player stays in, and nothing changes
    }
    isPlayerIn = false;
    _leftOnFrame = bt::Time::frameCount();
    if (bt::SceneObject* p = player.get())
    {
        p->transform().setParent(nullptr);
        const bt::SceneObject* exit = getOutPosition.get();
        p->transform().setPositionAndRotation(feet, exit ? exit->transform().rotation() : transform().rotation());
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
    bt::SceneObject* body = mesh.get();
    if (body)
    {
        body->setActive(true);
    }
    // The player's EnterExitPlayer brings back the on-foot camera and panel.
    GameEvents::of(world()).publish(PlayerLeftCar{object(), body});
    if (body)
    {
        lookAlongCar(*body, transform());
    }
    if (bt::SceneObject* p = player.get())
    {
        setPlayerOnFoot(*p, true);
        bailOut(*p);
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

void EnterExitCar::leaveWreck()
{
    if (!isPlayerIn)
    {
        return;
    }
    bt::ObjectRef playerRef = player;
    const bt::RigidBody* carBody = getComponent<bt::RigidBody>();
    const bt::Vec3 carVelocity = carBody && !carBody->isKinematic() ? carBody->velocity() : bt::Vec3(0.0f);
    GetOut();
    if (isPlayerIn)
    {
        // Boxed in on every side: the blast throws the player out where the car stood.
        player = {};
        GetOut();
        if (bt::SceneObject* p = playerRef.get())
        {
            p->transform().setParent(nullptr);
            setPlayerOnFoot(*p, true);
        }
        player = playerRef;
    }
    opened = false;
    temp = false;
    bt::SceneObject* p = playerRef.get();
    if (!p)
    {
        return;
    }
    // Put out on the roof (both sides blocked), the blast would leave the body on the wreck: it is
    // thrown from the side instead, wherever that is.
    if (p->transform().position().y > transform().position().y + ROOF_ABOVE)
    {
        const bt::SceneObject* exit = getOutPosition.get();
        p->transform().setPosition(exit ? exit->transform().position() : transform().transformPoint(GET_OUT_OFFSET));
    }
    // Switched off inside the car the player would simply vanish; the blast throws the body clear
    // of the car, on with the car's own speed, and kills. It lies where it falls.
    if (bt::CombatCharacter* character = p->getComponentInChildren<bt::CombatCharacter>())
    {
        bt::Vec3 away = p->transform().position() - transform().position();
        away = bt::math::normalized(bt::Vec3(away.x, 0.0f, away.z));
        character->knockDown(carVelocity + away * WRECK_THROW + bt::math::up() * WRECK_THROW, 2.0f);
    }
    if (CharacterHealth* h = p->getComponent<CharacterHealth>(); h && !h->isCar())
    {
        h->Deal(h->Health);
    }
}

bool EnterExitCar::roomForPlayerAt(const bt::Vec3& feet, const bt::SceneObject& playerObject) const
{
    float radius = 0.35f;
    float height = 1.8f;
    if (const bt::CapsuleCollider* capsule = playerObject.getComponentInChildren<bt::CapsuleCollider>(true))
    {
        radius = capsule->radius;
        height = std::max(capsule->height, 2.0f * capsule->radius);
    }
    // The body as a stack of spheres a little slimmer than the capsule, clear of the ground.
    const float r = radius * 0.9f;
    std::vector<bt::Ref<bt::Collider>> touching;
    for (float y = r + 0.1f; y <= height - r + 1e-3f; y += r)
    {
        bt::Physics::overlapSphere(feet + bt::Vec3(0, y, 0), r, touching, bt::Layers::defaultRayMask(),
                                   bt::QueryTriggers::Ignore);
        for (const bt::Ref<bt::Collider>& c : touching)
        {
            const bt::Transform& t = c->transform();
            if (!t.isChildOf(transform()) && !t.isChildOf(playerObject.transform()))
            {
                return false;
            }
        }
    }
    // And reachable from the seat: no wall between the car and the spot.
    const bt::Vec3 chest = feet + bt::Vec3(0, height * 0.6f, 0);
    const bt::Vec3 from = transform().position() + bt::Vec3(0, height * 0.6f, 0);
    for (const bt::RaycastHit& hit : bt::Physics::raycastAll(from, chest - from, glm::distance(chest, from),
                                                             bt::Layers::defaultRayMask(), bt::QueryTriggers::Ignore))
    {
        const bt::SceneObject* o = hit.object();
        if (o && !o->transform().isChildOf(transform()) && !o->transform().isChildOf(playerObject.transform()))
        {
            return false;
        }
    }
    return true;
}

bool EnterExitCar::findGetOutPoint(bt::Vec3& feet) const
{
    const bt::SceneObject* p = player.get();
    const bt::Transform& car = transform();
    const bt::SceneObject* exit = getOutPosition.get();
    const bt::Vec3 first = exit ? exit->transform().position() : car.transformPoint(GET_OUT_OFFSET);
    if (!p)
    {
        feet = first;
        return true;
    }
    // The car's solid extent: its roof, and how far its tail reaches behind its centre.
    const bt::Vec3 centre = car.position();
    const bt::Vec3 ahead = bt::math::normalized(bt::Vec3(car.forward().x, 0.0f, car.forward().z));
    float roof = centre.y + 1.5f;
    float tail = 2.5f;
    bool measured = false;
    for (const bt::Collider* c : object().getComponentsInChildren<bt::Collider>())
    {
        if (c->isTrigger() || c->transform().isChildOf(p->transform()))
        {
            continue;
        }
        bt::Vec3 mn, mx;
        c->worldBounds(mn, mx);
        const bt::Vec3 mid = (mn + mx) * 0.5f;
        const bt::Vec3 half = (mx - mn) * 0.5f;
        const float behind = -glm::dot(mid - centre, ahead) + std::abs(ahead.x) * half.x + std::abs(ahead.z) * half.z;
        roof = measured ? std::max(roof, mx.y) : mx.y;
        tail = measured ? std::max(tail, behind) : behind;
        measured = true;
    }
    // The same spot on the other side: mirrored across the car's length.
    const bt::Vec3 side = bt::math::normalized(glm::cross(bt::math::up(), ahead));
    const bt::Vec3 across = side * (2.0f * glm::dot(first - centre, side));
    const bt::Vec3 candidates[] = {first, first - across, bt::Vec3(centre.x, roof + 0.02f, centre.z),
                                   bt::Vec3(centre.x, first.y, centre.z) - ahead * (tail + 0.6f)};
    for (const bt::Vec3& c : candidates)
    {
        if (roomForPlayerAt(c, *p))
        {
            feet = c;
            return true;
        }
    }
    return false;
}

void EnterExitCar::bailOut(bt::SceneObject& playerObject)
{
    const bt::VehicleController* controller = carController.get();
    const float kmh = controller ? controller->speedKmh() : 0.0f;
    if (kmh <= BAIL_OUT_KMH)
    {
        return;
    }
    // Out of a moving car: the body flies on at the car's speed, tumbling and sliding to a stop
    // away from where it left the car, hurt the more the faster it went, and gets up once it has
    // come to rest (unless that was the end of it: then it lies where it fell). Thrown before the
    // harm is dealt, so a fatal bail-out still carries the body along.
    bt::CombatCharacter* character = playerObject.getComponentInChildren<bt::CombatCharacter>();
    const bt::RigidBody* body = getComponent<bt::RigidBody>();
    if (character && character->isAlive())
    {
        const bt::Vec3 velocity = body ? body->velocity() : transform().forward() * (kmh / 3.6f);
        character->knockDown(velocity, 1.2f + kmh / 100.0f);
    }
    if (CharacterHealth* health = playerObject.getComponentInChildren<CharacterHealth>())
    {
        health->Deal((kmh - BAIL_OUT_KMH) * BAIL_DAMAGE_PER_KMH);
    }
}
} // namespace game
