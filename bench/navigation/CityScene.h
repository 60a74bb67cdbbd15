// A city-like field for the navigation benchmarks: walkable ground, a grid of roads and blocks of
// buildings that paths must go round, built as navigation inputs in a world.
#pragma once

#include "engine/core/World.h"
#include "engine/navigation/Navigation.h"

#include <random>
#include <vector>

namespace bt::bench
{
// Ground of size x size metres centred on the origin; roads every 50 m; four buildings a block.
inline void buildCity(World& world, float size)
{
    auto box = [&](const char* name, Vec3 centre, Vec3 extent, const char* area)
    {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(centre);
        o.transform().setLocalScale(extent);
        o.addComponent<NavigationInput>().setArea(area);
    };
    box("Ground", {0, -0.5f, 0}, {size, 1, size}, "Walkable");
    const float half = size * 0.5f;
    const int blocks = static_cast<int>(size / 50.0f);
    for (int i = 0; i <= blocks; ++i)
    {
        const float at = -half + 50.0f * static_cast<float>(i);
        box("RoadX", {0, -0.45f, at}, {size, 1, 8}, "Road");
        box("RoadZ", {at, -0.45f, 0}, {8, 1, size}, "Road");
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(6.0f, 30.0f);
    for (int bx = 0; bx < blocks; ++bx)
    {
        for (int bz = 0; bz < blocks; ++bz)
        {
            const float x0 = -half + 50.0f * static_cast<float>(bx) + 25.0f;
            const float z0 = -half + 50.0f * static_cast<float>(bz) + 25.0f;
            for (int k = 0; k < 4; ++k)
            {
                const float h = height(rng);
                const Vec3 c(x0 + (k & 1 ? 8.5f : -8.5f), h * 0.5f, z0 + (k & 2 ? 8.5f : -8.5f));
                box("Building", c, {13, h, 13}, "NotWalkable");
            }
        }
    }
}

// Points on the walkable ground (sidewalks and roads) with a fixed seed.
inline std::vector<Vec3> cityPoints(NavMesh& mesh, float size, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-size * 0.5f + 2.0f, size * 0.5f - 2.0f);
    std::vector<Vec3> out;
    while (static_cast<int>(out.size()) < count)
    {
        Vec3 p(coord(rng), 0.0f, coord(rng)), on(0.0f);
        if (mesh.samplePosition(p, on, 0.5f, NavAreas::ALL))
        {
            out.push_back(on);
        }
    }
    return out;
}
} // namespace bt::bench
