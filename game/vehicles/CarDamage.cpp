/*
 * Turns crashes and lost health into the destruction of a car. The working hit points live in a
 * CharacterHealth on the body collider, and each hit dealt there is copied into health, which
 * onUpdate watches. When it reaches zero, ExpodeCar spawns the wreck, gets the player out,
 * switches the car off and may hand it to the spawner's list. Other components can call ExpodeCar
 * directly, whatever health is left.
 */
#include "game/vehicles/CarDamage.h"

#include "engine/physics/Physics.h"
#include "game/data/BasicFunctions.h"
#include "game/flow/EnterExitCar.h"
#include "game/flow/GameController.h"
#include "game/population/CreateAI.h"
#include "game/population/DistanceClearing.h"
#include "game/vehicles/CharacterHealth.h"
#include "kits/shooter/OnFootController.h"

namespace game
{
BT_REGISTER_COMPONENT(CarDamage)

void CarDamage::describe(bt::TypeBuilder<CarDamage>& t)
{
    t.field("explodedCarTemplate", &CarDamage::explodedCarTemplate)
        .field("health", &CarDamage::health)
        .field("init", &CarDamage::init)
        .method("ExpodeCar", &CarDamage::ExpodeCar);
}

void CarDamage::onStart() { startRoutine(fitHealth()); }

// Runs once in the component's life: a car switched off within its first second never gets health.
bt::Routine CarDamage::fitHealth()
{
    co_await bt::wait(START_DELAY);
    bt::Transform* collider = BasicFunctions::GetTransformInChildsByTag(transform(), "VehicleCollider");
    if (collider && !collider->object().getComponent<CharacterHealth>())
    {
        // Its enable step runs inside addComponent, before it knows it belongs to a car.
        CharacterHealth& h = collider->object().addComponent<CharacterHealth>();
        // The link is set after addComponent, so the new component's onEnable finds no car and
        // fills nothing in. That is why all three health values are written by hand here.
        h.carDamage = bt::Ref<CarDamage>(this);
        h.MaxHealth = CAR_HEALTH;
        h.Health = CAR_HEALTH;
        health = CAR_HEALTH;
    }
    init = true;
}

void CarDamage::onUpdate()
{
    // health is 0 until fitHealth has run, so without the init test every car would explode on its
    // first update.
    if (init && health <= 0.0f)
    {
        health = 0.0f;
        ExpodeCar();
    }
}

float CarDamage::crashDamage(float relativeSpeed)
{
    // At exactly 8 m/s the result is 0; at 10 m/s it is (10 - 8) * 50 = 100.
    return relativeSpeed > CRASH_SPEED ? (relativeSpeed - CRASH_SPEED) * CRASH_DAMAGE_PER_SPEED : 0.0f;
}

void CarDamage::onCollisionEnter(const bt::Collision& collision)
{
    const bt::Collider* other = collision.collider.get();
    // People are soft: running one over costs the car nothing.
    if (!other || other->compareTag("Human") || other->compareTag("Player"))
    {
        return;
    }
    const float damage = crashDamage(bt::math::length(collision.relativeVelocity));
    if (damage <= 0.0f)
    {
        return;
    }
    if (bt::Transform* body = BasicFunctions::GetTransformInChildsByTag(transform(), "VehicleCollider"))
    {
        if (CharacterHealth* h = body->object().getComponent<CharacterHealth>(); h && h->isCar())
        {
            // The damage goes through the collider's component because its next Deal would
            // overwrite anything subtracted from health here.
            h->Deal(damage);
        }
    }
}

bool CarDamage::pooled() const
{
    const GameController* game = GameController::Instance.get();
    // The player's own car is excluded even if it carries AIVehicle, so the spawner can't reuse
    // it.
    const bool playersOwn = game && game->player.get() == &object();
    return !playersOwn && getComponent<AIVehicle>() != nullptr;
}

void CarDamage::takePlayerOut()
{
    EnterExitCar* entry = getComponent<EnterExitCar>();
    if (!entry || !entry->isPlayerIn)
    {
        return;
    }
    // Kept separately because entry->player is emptied below, while the player still has to be
    // detached and killed.
    bt::ObjectRef playerRef = entry->player;
    entry->GetOut();
    if (entry->isPlayerIn)
    {
        // Boxed in on every side: the blast throws the player out where the car stood.
        entry->player = {};
        entry->GetOut();
        if (bt::SceneObject* p = playerRef.get())
        {
            // A player still parented to the car would be switched off along with it.
            p->transform().setParent(nullptr);
            standOnFoot(*p);
        }
        entry->player = playerRef;
    }
    entry->opened = false;
    entry->temp = false;
    // Switched off inside the car the player would simply vanish; the blast kills instead.
    if (bt::SceneObject* p = playerRef.get())
    {
        if (CharacterHealth* h = p->getComponent<CharacterHealth>(); h && !h->isCar())
        {
            // Dealing exactly the remaining Health brings it to 0 and sends the death message; a
            // player already at 0 gets no second one.
            h->Deal(h->Health);
        }
    }
}

void CarDamage::standOnFoot(bt::SceneObject& playerObject)
{
    if (bt::CapsuleCollider* capsule = playerObject.getComponentInChildren<bt::CapsuleCollider>(true))
    {
        capsule->setTrigger(false);
    }
    if (bt::RigidBody* body = playerObject.getComponentInChildren<bt::RigidBody>(true))
    {
        body->setKinematic(false);
    }
    if (bt::OnFootController* input = playerObject.getComponentInChildren<bt::OnFootController>(true))
    {
        input->setEnabled(true);
    }
}

void CarDamage::ExpodeCar()
{
    if (!explodedCarTemplate)
    {
        return;
    }
    bt::instantiate(explodedCarTemplate, transform().position(), transform().rotation());
    // Must come before setActive(false), while the player may still be a child of the car.
    takePlayerOut();
    const bool reuse = pooled();
    object().setActive(false);
    if (reuse)
    {
        if (CreateAI* spawner = CreateAI::CREATE_AI.get())
        {
            // The car is listed only after it has been switched off, so the spawner's list doesn't
            // receive a car still in play.
            spawner->availableVehicleList.push_back(object().ref());
        }
    }
}
} // namespace game
