// Lets a traffic car riding its spline react to what comes in front of it: it stops for the player
// and for other traffic, turns into a physical car when the player's driven car reaches it, and
// goes back to its path once the player's car is more than 20 units away.
#pragma once

#include "engine/core/Core.h"

namespace bt
{
class SplineMover;
class VehicleController;
} // namespace bt

namespace game
{
class TrafficCarBehaviour : public bt::Component
{
    BT_COMPONENT(TrafficCarBehaviour, bt::Component)
public:
    static constexpr float OBSTACLE_PAUSE = 600.0f; // seconds a stopped car waits at most
    static constexpr float FAR_SQR = 400.0f;        // the player's car is far beyond 20 units
    static constexpr float RETURN_DELAY = 2.0f;

    bool braked = false; // stopped for something, or handed to physics
    float timeBetweenUpdates = 1.0f;
    bt::Ref<bt::SplineMover> sm;
    float time = 0.0f;
    bool checkForDistanceToPlayer = false;

    static void describe(bt::TypeBuilder<TrafficCarBehaviour>& t);

    bt::Routine GoFurther1();
    // Back to plain traffic: not braked, no distance check running (a car taken from the pool).
    void resetForTraffic();

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(bt::Collider& other) override;
    void onTriggerExit(bt::Collider& other) override;

private:
    void handToPhysics();
    // Nobody drives this car: its controller takes no driver input.
    bool undriven() const;
};
} // namespace game
