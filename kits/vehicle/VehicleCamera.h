// The chase camera behind the car the player drives: it follows a transform (set directly, or by
// handing it a car object), trails behind the car's heading, smooths its motion, and looks a little
// ahead when the car is fast. A wall between the car and the camera pulls it in front of the wall,
// and the more it pulls it in, the higher the camera climbs, up and over the car, looking down at
// it (reversed against a wall, the view shows the car from above, not its roof across the screen);
// a crash shakes it. It has a few views (chase, far chase, bumper) that nextView() cycles;
// reset() returns to the first one, the chase view, and snaps to it. One per game scene: the last
// one created is instance(), whether or not its object is switched on.
#pragma once

#include "engine/core/Core.h"

#include <string>
#include <vector>

namespace bt
{
class VehicleController;

// One way of looking at the car, in the car's heading frame.
struct ChaseView
{
    float distance = 6.0f;   // behind the target, metres
    float height = 2.2f;     // above the target
    float lookHeight = 1.0f; // the point looked at, above the target
    float lookAhead = 2.0f;  // metres ahead of the target the camera looks at, doubled at 100 km/h

    template <class B>
    static void describe(B& t)
    {
        t.field("distance", &ChaseView::distance)
            .field("height", &ChaseView::height)
            .field("lookHeight", &ChaseView::lookHeight)
            .field("lookAhead", &ChaseView::lookAhead);
    }
};

class VehicleCamera : public Component
{
    BT_COMPONENT(VehicleCamera, Component)
public:
    ObjectRef target;                // the followed object (a car root, or any transform)
    std::vector<ChaseView> views{{6.0f, 2.2f, 1.0f, 2.0f}, {10.0f, 3.6f, 1.0f, 3.0f}, {-2.2f, 1.2f, 1.1f, 10.0f}};
    float followRate = 8.0f;         // clamped lerp rate of the position per second
    float turnRate = 4.0f;           // how fast the camera swings round behind a turning car
    float lookRate = 12.0f;          // how fast its aim follows
    float maxShake = 0.35f;          // metres the camera jolts at the strongest shake
    float clearance = 0.3f;          // the camera keeps this far from walls (0: it does not)
    float pushedRise = 0.8f;         // metres it climbs for each metre a wall pushes it in
    float maxRise = 4.0f;            // the highest it climbs so
    std::string dontClipTag = "Player"; // rigid bodies with this tag never pull the camera in

    static void describe(TypeBuilder<VehicleCamera>& t);

    static Ref<VehicleCamera> instance();

    void setTarget(Transform* t);
    void setTarget(ObjectRef obj);
    // Follows the car's root (the object with the VehicleController, this object or a parent).
    void setCar(SceneObject& car);
    Transform* targetTransform() const;
    // Back to the first (chase) view, placed behind the target at once.
    void reset();
    void nextView();
    int viewIndex() const { return _view; }
    // Shakes the view (a crash): 0..1, adding up to at most 1, dying away in about a second.
    void shake(float strength);
    // How far the shake moves the camera now, metres.
    float shakeOffset() const { return _shakeOffset; }

    void onCreate() override;
    void onLateUpdate() override;

private:
    const ChaseView& view() const;
    void place(bool snap, float dt);
    // How far from `from` toward `to` the camera's sphere gets before something stops it.
    float freeDistance(const Transform& car, const Vec3& from, const Vec3& to) const;
    Vec3 keptOutOfWalls(const Transform& car, const Vec3& from, const Vec3& camera) const;

    int _view = 0;
    bool _snap = true;
    float _heading = 0.0f; // degrees, smoothed yaw the camera sits behind
    Vec3 _aim{0.0f};
    Vec3 _placed{0.0f}; // where it stands, before the shake
    float _rise = 0.0f; // metres it climbs now because a wall pushes it in
    float _trauma = 0.0f;
    float _shakeOffset = 0.0f;
};
} // namespace bt
