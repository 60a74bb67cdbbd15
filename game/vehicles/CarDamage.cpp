#include "game/vehicles/CarDamage.h"

#include <algorithm>

#include "engine/core/Profiler.h"
#include "game/common/GameEvents.h"
#include "game/data/BasicFunctions.h"
#include "game/vehicles/CharacterHealth.h"

namespace game
{
BT_REGISTER_COMPONENT(CarDamage)

void CarDamage::describe(bt::TypeBuilder<CarDamage>& t)
{
    t.field("explodedCarTemplate", &CarDamage::explodedCarTemplate)
        .onePerObject()
        .field("health", &CarDamage::health)
        .field("init", &CarDamage::init)
        .field("smoke", &CarDamage::smoke)
        .field("fire", &CarDamage::fire)
        .field("burnTime", &CarDamage::burnTime)
        .method("ExpodeCar", &CarDamage::ExpodeCar)
        .method(bt::ON_CRASH_MESSAGE, &CarDamage::OnCrash);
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

void CarDamage::onEnable()
{
    // Taken back from the pool: repaired (its CharacterHealth sees to the health), not burning.
    _burnLeft = -1.0f;
    showDamage();
}

void CarDamage::onUpdate()
{
    BT_PROFILE_SCOPE("car damage");
    if (!init)
    {
        return;
    }
    if (health <= 0.0f)
    {
        health = 0.0f;
        // The fire gives whoever is inside a few seconds to get out before the car goes up.
        _burnLeft = isBurning() ? _burnLeft - bt::Time::deltaTime() : burnTime;
        if (_burnLeft <= 0.0f)
        {
            _burnLeft = 0.0f;
            ExpodeCar();
        }
    }
    showDamage();
}

void CarDamage::showDamage()
{
    const bool started = init && health < CAR_HEALTH;
    const auto show = [](const bt::ObjectRef& part, bool on)
    {
        if (bt::SceneObject* o = part.get(); o && o->activeSelf() != on)
        {
            o->setActive(on);
        }
    };
    show(smoke, started && health < CAR_HEALTH * SMOKE_BELOW);
    show(fire, started && (health < CAR_HEALTH * FIRE_BELOW || isBurning()));
}

float CarDamage::crashDamage(float closingSpeed)
{
    const float damage = closingSpeed > CRASH_SPEED ? (closingSpeed - CRASH_SPEED) * CRASH_DAMAGE_PER_SPEED : 0.0f;
    return std::min(damage, CRASH_DAMAGE_MAX);
}

void CarDamage::OnCrash(const bt::VehicleImpact& impact)
{
    // A harder contact within the same crash costs only what it adds to it.
    const float damage = crashDamage(impact.speed) - crashDamage(impact.previousSpeed);
    if (damage > 0.0f)
    {
        if (bt::Transform* body = BasicFunctions::GetTransformInChildsByTag(transform(), "VehicleCollider"))
        {
            if (CharacterHealth* h = body->object().getComponent<CharacterHealth>(); h && h->isCar())
            {
                h->Deal(damage);
            }
        }
    }
    GameEvents::of(world()).publish(CarCrashed{object(), impact.speed, impact.addedStrength, impact.point});
}

void CarDamage::ExpodeCar()
{
    if (!explodedCarTemplate)
    {
        return;
    }
    // Whoever is inside gets out first, while the car still stands there and no wreck fills its
    // place; a traffic car goes back to the spawner.
    const bt::Vec3 at = transform().position();
    const bt::Quat turn = transform().rotation();
    GameEvents::of(world()).publish(CarWrecked{object()});
    bt::instantiate(explodedCarTemplate, at, turn);
    object().setActive(false);
}
} // namespace game
