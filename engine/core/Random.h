// Seedable uniform random numbers for game code. One generator for the whole game, so a run with
// the same seed and the same input repeats exactly.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace bt::Random
{
void seed(uint32_t seed);
// Uniform float in [min, max]; min > max is allowed and swaps nothing (the result lies between).
float range(float min, float max);
// Uniform integer in [min, max); returns min when max <= min.
int range(int min, int max);
// Uniform float in [0, 1].
float value();
// Uniform point inside the unit ball.
Vec3 insideUnitSphere();
// Uniform point inside the unit disc.
Vec2 insideUnitCircle();
} // namespace bt::Random
