#include "game/vehicles/CarDamage.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "game/common/GameEvents.h"
#include "game/data/BasicFunctions.h"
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
        h.carDamage = bt::Ref<CarDamage>(this);
        h.MaxHealth = CAR_HEALTH;
        h.Health = CAR_HEALTH;
        health = CAR_HEALTH;
    }
    init = true;
}

void CarDamage::onUpdate()
{
    if (init && health <= 0.0f)
    {
        health = 0.0f;
        ExpodeCar();
    }
}

float CarDamage::crashDamage(float relativeSpeed)
{
    const float damage = relativeSpeed > CRASH_SPEED ? (relativeSpeed - CRASH_SPEED) * CRASH_DAMAGE_PER_SPEED : 0.0f;
    return std::min(damage, CRASH_DAMAGE_MAX);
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
            h->Deal(damage);
        }
    }
}

void CarDamage::ExpodeCar()
{
    if (!explodedCarTemplate)
    {
        return;
    }
    bt::instantiate(explodedCarTemplate, transform().position(), transform().rotation());
    // Whoever is inside gets out, and a traffic car goes back to the spawner.
    GameEvents::of(world()).publish(CarWrecked{object()});
    object().setActive(false);
}
} // namespace game
