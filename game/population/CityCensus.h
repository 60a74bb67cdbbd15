// Watches a running city for the faults a long play shows: traffic cars stuck far from the player,
// cars away from the player waiting out an obstacle for more than a minute, objects fallen through
// the ground, traffic cars inside one another. Sampled once a second by headless runs and
// benchmarks; it changes nothing.
#pragma once

#include "engine/core/Core.h"

#include <string>
#include <unordered_map>

namespace game
{
class CityCensus
{
public:
    static constexpr float NEAR_PLAYER = 30.0f; // closer than this a car may wait for the player
    static constexpr float STILL = 0.5f;        // moved less than this since the last sample
    static constexpr float OVERLAP = 1.5f;      // two car centres this close: one inside the other
    static constexpr float BELOW_GROUND = -2.0f;
    static constexpr float LONG_WAIT = 60.0f;

    // One observation; `seconds` is the time since the last one.
    void sample(bt::World& world, float seconds);

    float longestStuck() const { return _longestStuck; }       // seconds, traffic away from the player
    int stuckOverMinute() const { return _stuckOverMinute; }   // cars that were stuck longer than 60 s
    int waitedOverMinute() const { return _waitedOverMinute; } // ... whose obstacle pause passed 60 s
    int belowGround() const { return _belowGround; }           // most objects below the ground at once
    int overlapping() const { return _overlapping; }           // most traffic car pairs inside each other
    int activeTraffic() const { return _activeTraffic; }
    int activeHumans() const { return _activeHumans; }
    // "pedestrians=... traffic=... pools=..." and the fault counts, for the end of a run.
    std::string summary() const;

    // The soldiers' squads fight the player; runs that watch the population take them out first.
    static void removeSquads(bt::World& world);

private:
    struct Car
    {
        bt::Vec3 last{0.0f};
        float stuck = 0.0f;
        bool counted = false;
        bool waitCounted = false;
    };
    std::unordered_map<uint64_t, Car> _cars;
    float _longestStuck = 0.0f;
    int _stuckOverMinute = 0;
    int _waitedOverMinute = 0;
    int _belowGround = 0;
    int _overlapping = 0;
    int _activeTraffic = 0;
    int _activeHumans = 0;
    std::string _belowExample; // the first object seen below the ground
};
} // namespace game
