/*
 * Builds the JSON text of the test scenes. Each builder returns one object definition without a
 * trailing comma, so callers join several with commas or pass guns as the children of a character,
 * and loadWith wraps the result together with the ground. Strings are inserted as they are, so
 * names must not contain quotes, and extras must be valid members without a leading comma.
 */
#include "ShooterTestScene.h"

#include <sstream>

namespace bt::test
{
BT_REGISTER_COMPONENT(HitCounter)

namespace
{
std::string vec(Vec3 v)
{
    std::ostringstream s;
    s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return s.str();
}
} // namespace

void ShooterScene::loadWith(const std::string& objects)
{
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, so heights in the tests
    // can be read directly.
    load(R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]}, )" +
         objects + "]}");
}

std::string ShooterScene::character(const std::string& name, Vec3 at, const std::string& extra,
                                    const std::string& children)
{
    std::string s = R"({"name": ")" + name + R"(", "position": )" + vec(at) +
                    R"(, "components": [{"type": "CombatCharacter")" + (extra.empty() ? "" : ", " + extra) +
                    R"(}, {"type": "HitCounter"}])";
    if (!children.empty())
    {
        s += R"(, "children": [)" + children + "]";
    }
    return s + "}";
}

std::string ShooterScene::gun(const std::string& name, const std::string& extra)
{
    // Zero spread sends every shot exactly at its target, so the tests can count hits and compare
    // positions.
    return R"({"name": ")" + name + R"(", "components": [{"type": "KitGun", "spread": 0, "preciseSpread": 0)" +
           (extra.empty() ? "" : ", " + extra) + "}]}";
}

std::string ShooterScene::wall(const std::string& name, Vec3 at, float width, float height, float yaw)
{
    std::ostringstream s;
    // The box is raised by half its height so that the wall stands on `at`: a height of 2.5 puts
    // the centre at 1.25.
    s << R"({"name": ")" << name << R"(", "position": )" << vec(at) << R"(, "rotation": [0, )" << yaw
      << R"(, 0], "components": [{"type": "BoxCollider", "center": [0, )" << height * 0.5f << R"(, 0], "size": [)"
      << width << ", " << height << R"(, 0.5]}, {"type": "CoverObject"}]})";
    return s.str();
}

std::string ShooterScene::target(const std::string& name, Vec3 at, bool trigger)
{
    return R"({"name": ")" + name + R"(", "position": )" + vec(at) +
           R"(, "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 1], "isTrigger": )" +
           (trigger ? "true" : "false") + R"(}, {"type": "HitCounter"}]})";
}
} // namespace bt::test
