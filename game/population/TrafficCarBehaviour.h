// Lets a traffic car riding its spline react to what comes in front of it: it stops for the player,
// for other traffic and for what lies in its lane (a wreck, a loose prop, a car nobody drives) until
// that is out of the way, turns into a physical car when the player's driven car reaches it, and
// goes back to its path once the player (on foot or in the car they drive) is more than 20 units away.
#pragma once

#include "engine/core/Core.h"

#include <string_view>
#include <vector>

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
    static constexpr float FAR_SQR = 400.0f;        // the player is far beyond 20 units
    static constexpr float RETURN_DELAY = 2.0f;
    // The tag of what traffic stops for that is no car and not the player: wrecks, loose props.
    static constexpr std::string_view OBSTACLE_TAG = "Obstacle";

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
    // What the car stopped for and that is still in front of it: its sensor's contacts, less those
    // that left it or went (switched off or destroyed, which ends a contact without a word).
    void noteAhead(bt::Collider& other);
    void forgetAhead(const bt::Collider& other);
    bool somethingAhead();
    // The car waits for something that has gone without leaving its sensor.
    bool aheadWentQuietly();

    void handToPhysics();
    // Nobody drives this car: its controller takes no driver input.
    bool undriven() const;

    std::vector<bt::Ref<bt::Collider>> _ahead;
};
} // namespace game
