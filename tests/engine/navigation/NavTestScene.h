// Small navigation scenes written as scene text: a ground slab, walls and strips of other areas.
#pragma once

#include "tests/support/SceneFixture.h"

#include "engine/navigation/Navigation.h"

#include <sstream>
#include <string>
#include <vector>

namespace bt::test
{
// A box object with a navigation input: centre, full size and area.
inline std::string navBox(const std::string& name, Vec3 centre, Vec3 size, const std::string& area = "Walkable")
{
    std::ostringstream s;
    s << R"({"name": ")" << name << R"(", "position": [)" << centre.x << ", " << centre.y << ", " << centre.z
      << R"(], "scale": [)" << size.x << ", " << size.y << ", " << size.z
      << R"(], "components": [{"type": "NavigationInput", "area": ")" << area << R"("}]})";
    return s.str();
}

// Ground whose top is at y = 0, centred on the origin.
inline std::string navGround(float sizeX, float sizeZ, const std::string& area = "Walkable")
{
    return navBox("Ground", {0, -0.5f, 0}, {sizeX, 1, sizeZ}, area);
}

inline std::string navScene(const std::vector<std::string>& objects)
{
    std::string out = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i)
    {
        out += (i ? ", " : "") + objects[i];
    }
    return out + "]}";
}

// An object carrying an agent with extra fields ("\"stoppingDistance\": 1").
inline std::string navAgentObject(const std::string& name, Vec3 at, const std::string& fields = "")
{
    std::ostringstream s;
    s << R"({"name": ")" << name << R"(", "position": [)" << at.x << ", " << at.y << ", " << at.z
      << R"(], "components": [{"type": "NavAgent")" << (fields.empty() ? "" : ", " + fields) << "}]}";
    return s.str();
}

class NavScene : public SceneFixture
{
protected:
    NavMesh& mesh() { return world->system<NavMesh>(); }
    NavAgent& agent(const std::string& path) { return component<NavAgent>(path); }
    // Steps frames until the predicate holds or the limit runs out; true when it held.
    template <class P> bool stepUntil(P done, int maxFrames, float dt = 1.0f / 30.0f)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (done())
            {
                return true;
            }
            step(1, dt);
        }
        return done();
    }
};

inline float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
} // namespace bt::test
