// A car's hit points, mirrored here by the CharacterHealth on the car body's collider, which this
// component fits one second after the car first starts. Hard crashes (told by the car's
// VehicleCrash, once per impact) cost health too, by how fast the car closed on what it struck.
// Below half its health the car smokes, below a quarter it burns; at zero it burns fiercely for a
// few seconds (time to get out) and is then swapped for its wreck: a traffic car goes back to the
// spawner's pool; the player's own car and parked cars stay wrecks. A player still inside is
// thrown out and killed.
#pragma once

#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "kits/vehicle/VehicleCrash.h"

namespace game
{
class CarDamage : public bt::Component
{
    BT_COMPONENT(CarDamage, bt::Component)
public:
    static constexpr float START_DELAY = 1.0f;
    static constexpr float CAR_HEALTH = 1000.0f;
    // A crash closing faster than this (m/s along the contact normal; 18 km/h) costs the car health ...
    static constexpr float CRASH_SPEED = 5.0f;
    // ... this much for every m/s above it: a wall hit head-on at 50 km/h costs 222 of 1000, one at
    // 100 km/h 570; a wall grazed at a shallow angle costs little, however fast the car went.
    static constexpr float CRASH_DAMAGE_PER_SPEED = 25.0f;
    // One crash takes at most this much: even the hardest leaves the car running, if smoking.
    static constexpr float CRASH_DAMAGE_MAX = 600.0f;
    static constexpr float SMOKE_BELOW = 0.5f; // of CAR_HEALTH
    static constexpr float FIRE_BELOW = 0.25f;

    bt::TemplateRef explodedCarTemplate; // the wreck; without it the car never explodes
    float health = 0.0f;                 // 0 until the start routine, then mirrored from the collider
    bool init = false;                   // the start routine has finished
    bt::ObjectRef smoke;                 // switched on below half health
    bt::ObjectRef fire;                  // switched on below a quarter, and while the car burns out
    float burnTime = 4.0f;               // seconds from zero health to the explosion

    static void describe(bt::TypeBuilder<CarDamage>& t);

    // Replaces the car by its wreck now.
    void ExpodeCar();
    // The health damage of a crash at this closing speed (0 below the crash speed).
    static float crashDamage(float closingSpeed);
    void OnCrash(const bt::VehicleImpact& impact);
    // At zero health, waiting for the explosion; the seconds left.
    bool isBurning() const { return _burnLeft >= 0.0f; }
    float burnLeft() const { return _burnLeft; }

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

private:
    bt::Routine fitHealth();
    void showDamage();

    float _burnLeft = -1.0f;
};
} // namespace game
