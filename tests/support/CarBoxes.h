// Car bodies as oriented boxes, for runs that check that no two cars end up inside one another: the
// box collider of every active car body ("VehicleCollider"), posed as the simulation has it, and
// how deep two such boxes reach into each other (the separating-axis test of two boxes). Centres
// alone miss a car driven across another's bonnet. Header-only: only binaries that link the
// physics use it.
#pragma once

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace game::test
{
struct CarBox
{
    bt::Vec3 centre{0.0f};
    std::array<bt::Vec3, 3> axis{}; // unit axes
    bt::Vec3 half{0.0f};            // half the edge along each axis
    bt::ObjectRef body;             // the collider's object
};

inline CarBox boxOf(const bt::BoxCollider& box)
{
    const bt::Mat4& m = box.transform().localToWorld();
    CarBox out;
    out.centre = bt::Vec3(m * bt::Vec4(box.center, 1.0f));
    for (int k = 0; k < 3; ++k)
    {
        const bt::Vec3 column(m[k]);
        const float scale = bt::math::length(column);
        out.axis[static_cast<size_t>(k)] = scale > 0.0f ? column / scale : bt::Vec3(0.0f);
        out.half[k] = std::abs(box.size[k]) * scale * 0.5f;
    }
    out.body = box.object().ref();
    return out;
}

// Every active, solid car body of the world.
inline std::vector<CarBox> carBoxes(bt::World& world)
{
    std::vector<CarBox> out;
    for (bt::BoxCollider* box : world.each<bt::BoxCollider>())
    {
        if (box->isActiveAndEnabled() && !box->isTrigger() && box->compareTag("VehicleCollider"))
        {
            out.push_back(boxOf(*box));
        }
    }
    return out;
}

// How deep the boxes reach into each other: the least overlap of their shadows on the fifteen
// separating axes (three faces each, nine edge pairs). Zero or less: they are apart.
inline float overlapDepth(const CarBox& a, const CarBox& b)
{
    const bt::Vec3 between = b.centre - a.centre;
    const auto reach = [](const CarBox& box, const bt::Vec3& axis)
    {
        float r = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            r += box.half[k] * std::abs(glm::dot(box.axis[static_cast<size_t>(k)], axis));
        }
        return r;
    };
    float depth = std::numeric_limits<float>::infinity();
    const auto test = [&](bt::Vec3 axis)
    {
        const float length = bt::math::length(axis);
        if (length < 1e-4f)
        {
            return; // parallel edges: their faces' axes decide
        }
        axis /= length;
        depth = std::min(depth, reach(a, axis) + reach(b, axis) - std::abs(glm::dot(between, axis)));
    };
    for (size_t i = 0; i < 3; ++i)
    {
        test(a.axis[i]);
        test(b.axis[i]);
        for (size_t j = 0; j < 3; ++j)
        {
            test(glm::cross(a.axis[i], b.axis[j]));
        }
    }
    return depth;
}

struct CarsInside
{
    int pairs = 0;        // pairs of car bodies deeper inside each other than the tolerance
    float deepest = 0.0f; // metres
    std::string example;  // the deepest pair's objects
};

inline CarsInside carsInsideEachOther(bt::World& world, float tolerance)
{
    const std::vector<CarBox> boxes = carBoxes(world);
    CarsInside out;
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        for (size_t j = i + 1; j < boxes.size(); ++j)
        {
            const float depth = overlapDepth(boxes[i], boxes[j]);
            if (depth <= tolerance)
            {
                continue;
            }
            ++out.pairs;
            if (depth > out.deepest)
            {
                out.deepest = depth;
                out.example = bt::objectPathOf(boxes[i].body.get()) + " and " + bt::objectPathOf(boxes[j].body.get());
            }
        }
    }
    return out;
}
} // namespace game::test
