/*
 * Draws all values from one shared Mersenne Twister, which starts from a fixed seed until seed()
 * replaces it. Floats use a mapping of their own, and the sphere and circle functions build on the
 * float range().
 */
#include "engine/core/Random.h"

#include <random>

namespace bt::Random
{
namespace
{
std::mt19937& engine()
{
    static std::mt19937 e(12345u);
    return e;
}

// Our own mapping from raw bits, so results do not depend on the standard library's distributions.
float unit()
{
    // Keeps the top 24 bits, which a float holds exactly; the largest, 16777215, maps to 1.
    return static_cast<float>(engine()() >> 8) * (1.0f / 16777215.0f);
}
} // namespace

void seed(uint32_t s) { engine().seed(s); }

float value() { return unit(); }

float range(float min, float max) { return min + (max - min) * unit(); }

int range(int min, int max)
{
    if (max <= min)
    {
        return min;
    }
    // Widened first because max - min can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t r = (static_cast<uint64_t>(engine()()) << 32 | engine()()) % span;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

Vec3 insideUnitSphere()
{
    for (;;)
    {
        const Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        // Points in the cube's corners are drawn again, which keeps the density even; the number
        // of draws therefore varies.
        if (glm::dot(p, p) <= 1.0f)
        {
            return p;
        }
    }
}

Vec2 insideUnitCircle()
{
    for (;;)
    {
        const Vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
        {
            return p;
        }
    }
}
} // namespace bt::Random
