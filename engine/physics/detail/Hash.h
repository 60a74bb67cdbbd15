// A small hash over numbers, for noticing when a collider's settings change.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace bt::detail
{
inline uint64_t mixHash(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

inline uint64_t hashFloats(std::initializer_list<float> values, uint64_t seed = 1469598103934665603ull)
{
    uint64_t h = seed;
    for (float f : values)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        h = mixHash(h, bits);
    }
    return h;
}
} // namespace bt::detail
