#include "kits/vehicle/VehicleCamera.h"

#include "engine/physics/Queries.h"
#include "engine/physics/RigidBody.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace bt
{
BT_REGISTER_COMPONENT(VehicleCamera)

namespace
{
Ref<VehicleCamera>& current()
{
    static Ref<VehicleCamera> camera;
    return camera;
}

float headingOf(const Transform& t)
{
    const Vec3 f = t.drawnRotation() * math::forward();
    return std::atan2(f.x, f.z) * math::RAD2DEG;
}
} // namespace

void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t)
{
    t.field("target", &VehicleCamera::target)
        .field("views", &VehicleCamera::views)
        .field("followRate", &VehicleCamera::followRate)
        .field("turnRate", &VehicleCamera::turnRate)
        .field("lookRate", &VehicleCamera::lookRate)
        .field("maxShake", &VehicleCamera::maxShake)
        .field("clearance", &VehicleCamera::clearance)
        .field("pushedRise", &VehicleCamera::pushedRise)
        .field("maxRise", &VehicleCamera::maxRise)
        .field("dontClipTag", &VehicleCamera::dontClipTag)
        .method("NextView", &VehicleCamera::nextView)
        .method("Reset", &VehicleCamera::reset);
}

Ref<VehicleCamera> VehicleCamera::instance() { return current(); }

void VehicleCamera::onCreate() { current() = Ref<VehicleCamera>(this); }

void VehicleCamera::setTarget(Transform* t) { setTarget(t ? t->object().ref() : ObjectRef()); }

void VehicleCamera::setTarget(ObjectRef obj)
{
    if (!(obj == target))
    {
        _snap = true; // a new car: start behind it rather than sweeping across the city
    }
    target = obj;
}

void VehicleCamera::setCar(SceneObject& car)
{
    VehicleController* controller = car.getComponentInParent<VehicleController>(true);
    setTarget(controller ? controller->object().ref() : car.ref());
}

Transform* VehicleCamera::targetTransform() const
{
    SceneObject* o = target.get();
    return o ? &o->transform() : nullptr;
}

void VehicleCamera::reset()
{
    _view = 0;
    _snap = true;
    if (targetTransform())
    {
        place(true, 0.0f);
    }
}

void VehicleCamera::nextView()
{
    _view = views.empty() ? 0 : (_view + 1) % static_cast<int>(views.size());
}

const ChaseView& VehicleCamera::view() const
{
    static const ChaseView fallback;
    if (views.empty())
    {
        return fallback;
    }
    return views[static_cast<size_t>(std::clamp(_view, 0, static_cast<int>(views.size()) - 1))];
}

void VehicleCamera::onLateUpdate()
{
    if (targetTransform())
    {
        place(_snap, Time::deltaTime());
    }
}

float VehicleCamera::freeDistance(const Transform& car, const Vec3& from, const Vec3& to) const
{
    // A sphere the camera's size swept along the way: the first solid thing that is not the car
    // itself (nor the player riding in it) stops it.
    const Vec3 way = to - from;
    const float length = math::length(way);
    if (!(length > 1e-3f) || clearance <= 0.0f)
    {
        return length;
    }
    for (const RaycastHit& hit : Physics::sphereCastAll(from, clearance, way, length))
    {
        const SceneObject* o = hit.object();
        const RigidBody* body = hit.rigidBody.get();
        if (hit.isTrigger || !o || o->transform().isChildOf(car) || (body && body->compareTag(dontClipTag)))
        {
            continue;
        }
        return std::max(0.0f, hit.distance);
    }
    return length;
}

Vec3 VehicleCamera::keptOutOfWalls(const Transform& car, const Vec3& from, const Vec3& camera) const
{
    // Up first, as far as a ceiling lets it, then across toward the camera: pulled in at once, so
    // the view never shows a wall's inside; the follow smoothing eases it back out once clear.
    Vec3 start = from;
    if (_rise > 1e-3f)
    {
        start = from + Vec3(0, freeDistance(car, from, from + Vec3(0, _rise, 0)), 0);
    }
    const float length = math::length(camera - start);
    if (!(length > 1e-3f))
    {
        return camera;
    }
    return start + (camera - start) * (freeDistance(car, start, camera) / length);
}

void VehicleCamera::place(bool snap, float dt)
{
    const Transform& t = *targetTransform();
    const ChaseView& v = view();
    // Behind the car's heading on the ground plane, so a car on its side does not roll the view.
    const float heading = headingOf(t);
    _heading = snap ? heading : _heading + math::deltaAngle(_heading, heading) * math::clamp01(turnRate * dt);
    const Quat yaw = math::fromEuler(0.0f, _heading, 0.0f);
    const Vec3 back = yaw * Vec3(0, 0, -1);

    float speed = 0.0f;
    if (const RigidBody* body = t.object().getComponent<RigidBody>())
    {
        speed = math::length(body->velocity());
    }
    const Vec3 base = t.drawnPosition(); // where the car is drawn: the view moves with it
    const Vec3 wanted = base + back * v.distance + Vec3(0, v.height, 0);
    // It aims ahead of the car (more so at speed), and past the nose for views in front of it.
    const float ahead = std::max(0.0f, -v.distance) + v.lookAhead * (1.0f + speed * 3.6f / 100.0f);
    const Vec3 aim = base + Vec3(0, v.lookHeight, 0) - back * ahead;

    // Pushed in by a wall it climbs by as much as it is pushed: up and over the car.
    const Vec3 from = base + Vec3(0, v.lookHeight, 0);
    const float pushed = math::length(wanted - from) - freeDistance(t, from, wanted);
    const float rise = std::clamp(pushed * pushedRise, 0.0f, std::max(0.0f, maxRise));
    _rise = snap ? rise : math::lerp(_rise, rise, math::clamp01(followRate * dt));
    const Vec3 raised = wanted + Vec3(0, _rise, 0);
    const Vec3 followed = snap ? raised : math::lerp(_placed, raised, math::clamp01(followRate * dt));
    const Vec3 position = keptOutOfWalls(t, from, followed);
    _placed = position;
    _aim = snap ? aim : math::lerp(_aim, aim, math::clamp01(lookRate * dt));
    Vec3 look = _aim - position;
    if (math::sqrLength(look) < 1e-6f)
    {
        look = -back;
    }
    // A crash jolts the view: trauma squared, so small knocks barely show and big ones do.
    _trauma = std::max(0.0f, _trauma - dt);
    const float now = static_cast<float>(Time::time());
    const Vec3 jolt = Vec3(std::sin(now * 37.0f), std::sin(now * 43.0f + 1.3f), std::sin(now * 31.0f + 2.1f)) *
                      (_trauma * _trauma * maxShake);
    _shakeOffset = math::length(jolt);
    transform().setPositionAndRotation(position + jolt, math::lookRotation(look, Vec3(0, 1, 0)));
    _snap = false;
}

void VehicleCamera::shake(float strength) { _trauma = std::min(1.0f, _trauma + math::clamp01(strength)); }
} // namespace bt
