/*
 * Puts together scene descriptions as JSON text and hands them to the fixture's loader. soldier(),
 * cover() and wall() each return one object definition without a comma around it; the caller joins
 * them with commas and passes the result to loadFight(), which adds the navigation, the ground and
 * the player. Names and overrides are pasted in unescaped, so they must already be valid inside
 * JSON.
 */
#include "SoldierScene.h"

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
    // The ground box is 1 m thick and centred at y = -0.5, which puts its top at y = 0, the height
    // at which players and covers are placed.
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
    // The comma is added only when something follows it, since a trailing comma would break the
    // JSON.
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
    // The text is a whole JSON object of AIController settings, such as {"Behaviour": {"CanFire":
    // false}}. When it is empty the template's own settings stay.
    if (!brain.empty())
    {
        s << R"(, "overrides": {":AIController": )" << brain << "}";
    }
    return s.str() + "}";
}

std::string SoldierScene::cover(const std::string& name, bt::Vec3 at, bt::Vec3 size, float yaw)
{
    std::ostringstream s;
    // The given point is the middle of the base, so the box is raised by half its height: a cover
    // 1 m tall at y = 0 gets its centre at 0.5.
    s << R"({"name": ")" << name << R"(", "layer": 12, "position": )" << vec(at + bt::Vec3(0, size.y * 0.5f, 0))
      << R"(, "rotation": [0, )" << yaw << R"(, 0], "scale": )" << vec(size)
      << R"(, "components": [{"type": "BoxCollider"}, {"type": "CoverObject"},
            {"type": "NavigationInput", "area": "NotWalkable"}]})";
    return s.str();
}

std::string SoldierScene::wall(const std::string& name, bt::Vec3 at, bt::Vec3 size, bool trigger)
{
    std::ostringstream s;
    // A trigger gets no navigation input, so it does not mark the ground under it as not walkable.
    s << R"({"name": ")" << name << R"(", "position": )" << vec(at + bt::Vec3(0, size.y * 0.5f, 0)) << R"(, "scale": )"
      << vec(size) << R"(, "components": [{"type": "BoxCollider", "isTrigger": )" << (trigger ? "true" : "false") << "}"
      << (trigger ? "" : R"(, {"type": "NavigationInput", "area": "NotWalkable"})") << "]}";
    return s.str();
}
} // namespace game::test
