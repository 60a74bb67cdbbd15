// A car's hit points, mirrored here by the CharacterHealth on the car body's collider, which this
// component fits one second after the car first starts. At zero the car is swapped for its wreck:
// a traffic car goes back to the spawner's pool; the player's own car and parked cars stay wrecks.
// A player inside is taken out of the car and killed. Hard crashes cost the car health too.
#pragma once

#include "engine/content/Template.h"
#include "engine/core/Core.h"

namespace bt
{
struct Collision;
}

namespace game
{
class CarDamage : public bt::Component
{
    BT_COMPONENT(CarDamage, bt::Component)
public:
    static constexpr float START_DELAY = 1.0f;
    static constexpr float CAR_HEALTH = 1000.0f;
    // A crash faster than this (relative speed, m/s; about 43 km/h) costs the car health ...
    static constexpr float CRASH_SPEED = 12.0f;
    // ... this much for every m/s above it: a 72 km/h crash into a wall costs 320 of 1000, one at
    // 100 km/h 640; bumps in town traffic cost nothing.
    static constexpr float CRASH_DAMAGE_PER_SPEED = 40.0f;
    // One crash takes at most half the car: it takes two hard ones to wreck it.
    static constexpr float CRASH_DAMAGE_MAX = 500.0f;

    bt::TemplateRef explodedCarTemplate; // the wreck; without it the car never explodes
    float health = 0.0f;                 // 0 until the start routine, then mirrored from the collider
    bool init = false;                   // the start routine has finished

    static void describe(bt::TypeBuilder<CarDamage>& t);

    // Replaces the car by its wreck now.
    void ExpodeCar();
    // The health damage of a crash at this relative speed (0 below the crash speed).
    static float crashDamage(float relativeSpeed);

    void onStart() override;
    void onUpdate() override;
    void onCollisionEnter(const bt::Collision& collision) override;

private:
    bt::Routine fitHealth();
};
} // namespace game
