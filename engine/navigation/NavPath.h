// A path over the navigation mesh: its corners and whether it reaches the goal.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace bt
{
enum class PathStatus
{
    Complete, // reaches the goal
    Partial,  // ends at the reachable point nearest to the goal
    Invalid   // no path: an end off the mesh, no mesh, or bad input
};

struct NavPath
{
    std::vector<Vec3> corners; // start, turning points, end
    PathStatus status = PathStatus::Invalid;

    void clear()
    {
        corners.clear();
        status = PathStatus::Invalid;
    }
    // Sum of the corner-to-corner segments.
    float length() const
    {
        float total = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i)
        {
            total += glm::length(corners[i] - corners[i - 1]);
        }
        return total;
    }
};
} // namespace bt
