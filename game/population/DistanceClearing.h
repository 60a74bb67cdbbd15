// Removes objects that have fallen far behind the player, measured from where the player is (on
// foot or in the car they drive, SceneLinks::whereabouts), once per interval: pedestrians
// (AiHuman) and traffic cars (AIVehicle) are switched off and handed back to the spawner's pools,
// anything else (ClearByDistance, a wreck) is destroyed.
#pragma once

#include "engine/core/Core.h"

namespace game
{
class DistanceClearing : public bt::Component
{
    BT_COMPONENT(DistanceClearing, bt::Component)
public:
    float clearDistance = 150.0f;
    float timeBetweenUpdates = 1.0f;
    bt::ObjectRef myTransform; // the object's own, taken at start
    float time = 0.0f;

    static void describe(bt::TypeBuilder<DistanceClearing>& t);

    void onStart() override;
    void onUpdate() override;

    // Clears the object now, near or far, when it may go; false when it may not.
    bool clearNow();

protected:
    // Whether the object may go now that it is too far (a dead pedestrian or a driven car may not).
    virtual bool mayClear() const { return true; }
    virtual void clear() = 0;
};

// A pedestrian: switched off and pooled for reuse.
class AiHuman : public DistanceClearing
{
    BT_COMPONENT(AiHuman, DistanceClearing)
protected:
    bool mayClear() const override;
    void clear() override;
};

// A traffic car: switched off and pooled for reuse.
class AIVehicle : public DistanceClearing
{
    BT_COMPONENT(AIVehicle, DistanceClearing)
protected:
    bool mayClear() const override;
    void clear() override;
};

// Anything else: destroyed for good.
class ClearByDistance : public DistanceClearing
{
    BT_COMPONENT(ClearByDistance, DistanceClearing)
public:
    ClearByDistance() { clearDistance = 90.0f; }

protected:
    void clear() override;
};
} // namespace game
