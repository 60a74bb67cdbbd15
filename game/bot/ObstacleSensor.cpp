#include "game/bot/ObstacleSensor.h"

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/bot/RoadMap.h"

namespace game
{
namespace
{
uint32_t defaultMask()
{
    return bt::Layers::defaultRayMask() & ~bt::Layers::bit(bt::Layers::nameToLayer("Node")) &
           ~bt::Layers::bit(bt::Layers::nameToLayer("Ragdoll"));
}

struct Sweep
{
    bt::Vec3 origin;
    bt::Vec3 direction;
    float length;
    float skip; // hits nearer than this along the sweep are beside the car, not ahead of it
};

// The nearest hit of one sweep that is not part of the car, as a distance along the sweep.
float firstHit(const bt::SceneObject& car, const Sweep& sweep, float radius, uint32_t mask, bt::ObjectRef& object)
{
    for (const bt::RaycastHit& hit : bt::Physics::sphereCastAll(sweep.origin, radius, sweep.direction, sweep.length,
                                                                mask, bt::QueryTriggers::Ignore))
    {
        bt::SceneObject* o = hit.object();
        if (o && hit.distance >= sweep.skip && !o->transform().isChildOf(car.transform()))
        {
            object = o->ref();
            return hit.distance;
        }
    }
    return std::numeric_limits<float>::infinity();
}
} // namespace

ObstacleSensor::ObstacleSensor(SensorSettings settings) : _settings(settings)
{
    if (_settings.layerMask == 0)
    {
        _settings.layerMask = defaultMask();
    }
}

Sighting ObstacleSensor::look(const bt::SceneObject& car, const std::vector<bt::Vec3>& path, float from) const
{
    Sighting best;
    const float y = car.transform().position().y + _settings.height;
    float travelled = 0.0f;
    for (size_t i = 1; i < path.size() && !best.seen(); ++i)
    {
        const bt::Vec3 a(path[i - 1].x, y, path[i - 1].z);
        const bt::Vec3 b(path[i].x, y, path[i].z);
        const float length = groundDistance(a, b);
        if (length < 1e-3f)
        {
            continue;
        }
        const bt::Vec3 dir = (b - a) / length;
        const bt::Vec3 side = glm::cross(bt::math::up(), dir) * _settings.sideOffset;
        for (const float s : {-1.0f, 1.0f})
        {
            bt::ObjectRef object;
            const Sweep sweep{a + side * s, dir, length, from - travelled - _settings.radius};
            const float d = firstHit(car, sweep, _settings.radius, _settings.layerMask, object);
            // The sphere's front meets the obstacle: that is where it begins along the line.
            const float along = travelled + d + _settings.radius;
            if (d < std::numeric_limits<float>::infinity() && along < best.along)
            {
                best = {along, object};
            }
        }
        travelled += length;
    }
    return best;
}
} // namespace game
