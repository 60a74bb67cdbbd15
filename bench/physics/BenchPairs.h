// One comparison of the physics benchmarks: our layer and raw Bullet doing the same work, each a
// timed batch returning its duration in seconds.
#pragma once

#include <functional>
#include <vector>

namespace bt::bench
{
struct Pair
{
    const char* ratioName;
    const char* label;
    std::function<double()> wrapper;
    std::function<double()> raw;
};

// Queries in a city whose cars move between them (MovingWorldBench.cpp).
std::vector<Pair> movingWorldPairs();
} // namespace bt::bench
