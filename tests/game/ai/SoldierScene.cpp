/*
 * Builds scene descriptions as JSON text, loads them, and answers geometric questions about shots
 * in the running scene. The object helpers each return one complete JSON object with no trailing
 * comma, so a caller joins several with commas and hands the text to loadFight, which appends it
 * to the fixed navigation, ground and player objects. The three predicates at the end only read
 * the scene.
 */
#include "SoldierScene.h"

#include "engine/physics/Queries.h"

#include <array>
#include <cmath>
#include <sstream>

namespace game::test
{
std::string vec(bt::Vec3 v)
{
    std::ostringstream s;
    s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return s.str();
}

void SoldierScene::loadFight(bt::Vec3 playerAt, const std::string& objects)
{
    // The ground is 1 high and centred at y -0.5, so its top lies at 0, the level the other
    // objects stand on.
    std::string scene = R"({"objects": [
        {"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
        {"name": "Ground", "position": [0, -0.5, 0], "scale": [120, 1, 120],
         "components": [{"type": "BoxCollider"}, {"type": "NavigationInput", "area": "Walkable"}]},
        {"name": "Player", "tag": "Player", "position": )" +
                        vec(playerAt) + R"(, "components": [
            {"type": "RigidBody", "mass": 80, "freezeRotation": true},
            {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "CombatCharacter", "startWeapon": 1},
            {"type": "CharacterHealth"}],
         "children": [{"name": "Gun", "position": [0.25, 1.3, 0.35], "components": [{"type": "KitGun"}]}]})";
    if (!objects.empty())
    {
        scene += ", " + objects;
    }
    load(scene + "]}");
}

std::string SoldierScene::soldier(const std::string& name, bt::Vec3 at, float yaw, const std::string& kind,
                                  const std::string& brain)
{
    std::ostringstream s;
    s << R"({"template": "soldiers/)" << kind << R"(", "name": ")" << name << R"(", "position": )" << vec(at)
      << R"(, "rotation": [0, )" << yaw << ", 0]";
    if (!brain.empty())
    {
        // The brain text goes in unquoted, so it must itself be a valid JSON object.
        s << R"(, "overrides": {":AIController": )" << brain << "}";
    }
    return s.str() + "}";
}

std::string SoldierScene::cover(const std::string& name, bt::Vec3 at, bt::Vec3 size, float yaw)
{
    std::ostringstream s;
    // The position is the box's centre, so it is raised by half the height: a 1 m cover placed at
    // y 0 spans 0 to 1.
    s << R"({"name": ")" << name << R"(", "layer": 12, "position": )" << vec(at + bt::Vec3(0, size.y * 0.5f, 0))
      << R"(, "rotation": [0, )" << yaw << R"(, 0], "scale": )" << vec(size)
      << R"(, "components": [{"type": "BoxCollider"}, {"type": "CoverObject"},
            {"type": "NavigationInput", "area": "NotWalkable"}]})";
    return s.str();
}

std::string SoldierScene::wall(const std::string& name, bt::Vec3 at, bt::Vec3 size, bool trigger)
{
    std::ostringstream s;
    s << R"({"name": ")" << name << R"(", "position": )" << vec(at + bt::Vec3(0, size.y * 0.5f, 0)) << R"(, "scale": )"
      << vec(size) << R"(, "components": [{"type": "BoxCollider", "isTrigger": )" << (trigger ? "true" : "false") << "}"
      << (trigger ? "" : R"(, {"type": "NavigationInput", "area": "NotWalkable"})") << "]}";
    return s.str();
}

bool isWhollyHidden(const bt::CombatCharacter& target, const bt::Vec3& from)
{
    using namespace bt;
    const Vec3 feet = target.position();
    Vec3 across = glm::cross(math::up(), feet - from);
    // With the viewpoint straight above or below the feet the cross product is zero and cannot be
    // normalised; all three rays then aim at the axis. Otherwise a radius of 0.35 puts the flanks
    // 0.28 out.
    across = glm::dot(across, across) > 0.0f ? math::normalized(across) * (target.move.radius * 0.8f) : Vec3(0.0f);
    std::array<RaycastHit, 16> hits;
    for (float h = 0.1f; h < target.currentHeight(); h += 0.1f)
    {
        for (const Vec3& side : {Vec3(0.0f), across, -across})
        {
            const Vec3 to = feet + side + math::up() * h;
            const int n =
                Physics::raycastNonAlloc(from, math::normalized(to - from), hits, glm::length(to - from) + 0.5f);
            // Relies on hits ordered nearest first: triggers are passed through, and the first
            // solid object that is not the target blocks this ray.
            for (int i = 0; i < n; ++i)
            {
                const RaycastHit& hit = hits[static_cast<size_t>(i)];
                if (hit.object() == &target.object())
                {
                    return false;
                }
                if (!hit.isTrigger)
                {
                    break;
                }
            }
        }
    }
    return true;
}

bool isRoundTheCover(const bt::CoverObject& cover, const bt::Vec3& threatSide, const bt::Vec3& from)
{
    const bt::Vec3 d = from - cover.transform().position();
    // The threat side must be a unit vector. With half width 1.5, a shot from 5 in front but 2 to
    // the side counts as round the cover.
    return glm::dot(d, threatSide) < cover.halfDepth() || std::abs(glm::dot(d, cover.right())) > cover.halfWidth();
}

bool isSoldier(const bt::SceneObject* o)
{
    // Climbs the parents, so a hit on a child object counts too; null gives false.
    for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
    {
        if (o->getComponent<AIController>())
        {
            return true;
        }
    }
    return false;
}
} // namespace game::test
