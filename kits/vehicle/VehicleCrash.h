// On a car's root: a hard knock (the car striking a wall, a post or another car) is a crash. One
// impact is one crash however many colliders touch in it (a wall of two boxes, a kerb and the house
// behind it): contacts within a short window of the first add to that crash only where they close
// faster than it did so far. A crash costs the car speed along what it struck, throws sparks from
// the contact, plays a crash sound as loud as the knock was hard and shakes the chase camera that
// follows this car. Soft or light things (people by tag, a cone or a bone by mass) are no crash.
// Each crash, and each harder contact within one, is told to the car's own object as the message
// "OnCrash" with a VehicleImpact; the harm a crash does is the listener's business.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"

#include <string>
#include <vector>

namespace bt
{
struct VehicleImpact
{
    float speed = 0.0f;         // the crash's closing speed along the contact normal so far, m/s
    float previousSpeed = 0.0f; // what earlier contacts of the same crash had reached (0: a new crash)
    float strength = 0.0f;      // 0..1 of the crash so far (sound, shake)
    float addedStrength = 0.0f; // what this report adds to it: the whole of it for a new crash
    Vec3 point{0.0f};
    Vec3 normal{0.0f}; // from what was struck toward the car
    ObjectRef other;
    bool isNew() const { return previousSpeed <= 0.0f; }
};

constexpr const char* ON_CRASH_MESSAGE = "OnCrash";

class VehicleCrash : public Component
{
    BT_COMPONENT(VehicleCrash, Component)
public:
    static void describe(TypeBuilder<VehicleCrash>& t);

    Asset<AudioClip> crashSound;
    float minImpact = 3.0f;   // m/s of closing speed below which a touch is no crash
    float fullImpact = 25.0f; // m/s at which the sound and the shake are at their strongest
    float crashWindow = 0.5f; // seconds after a crash's first contact in which contacts join it
    // Speed lost along the struck surface per m/s of closing speed: a wall scraped at a shallow
    // angle slows the car as a real scrape does, instead of letting it slide on at full speed.
    float speedLoss = 1.2f;
    float minMass = 150.0f;            // kg: a moving body lighter than this (a bin, a bone) is no crash
    std::vector<std::string> softTags; // what carries one of these tags is no crash (people)
    bool sparks = true;

    // 0..1 of the latest crash (0 before any), for the camera and tests.
    float lastStrength() const { return _lastStrength; }
    int crashCount() const { return _crashes; }

    void onCollisionEnter(const Collision& c) override;

private:
    bool isCrash(const Collision& c) const;
    float strengthOf(float speed) const;
    void throwSparks(const Vec3& point, const Vec3& normal, float strength, float added);
    void slow(const Vec3& normal, float closing);
    void sound(float strength);

    float _lastStrength = 0.0f;
    float _peak = 0.0f;        // closing speed of the crash under way
    double _crashStart = -1e9; // its first contact, seconds since start
    int _crashes = 0;
};
} // namespace bt
