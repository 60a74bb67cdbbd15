// Per-frame times of one scope over a whole run, in a fixed number of buckets: exact microseconds
// below a millisecond, then 128 buckets per doubling (each under 1 % wide), so a run of any length
// keeps its percentiles in the same memory.
#pragma once

#include <cstdint>

namespace bt::detail
{
class ProfileHistogram
{
public:
    static constexpr uint32_t LINEAR = 1024; // exact microseconds below this
    static constexpr uint32_t PER_DOUBLING = 128;
    static constexpr int BUCKETS = static_cast<int>(LINEAR + 22 * PER_DOUBLING); // up to 2^32 µs

    static int bucketOf(uint32_t us)
    {
        if (us < LINEAR)
        {
            return static_cast<int>(us);
        }
        int top = 31;
        while (!(us >> top))
        {
            --top;
        }
        const int shift = top - 7; // keeps (us >> shift) in [128, 256)
        return static_cast<int>(LINEAR + static_cast<uint32_t>(top - 10) * PER_DOUBLING + (us >> shift) - PER_DOUBLING);
    }

    static uint32_t lowerEdge(int bucket)
    {
        if (bucket < static_cast<int>(LINEAR))
        {
            return static_cast<uint32_t>(bucket);
        }
        const uint32_t k = static_cast<uint32_t>(bucket) - LINEAR;
        const uint32_t top = k / PER_DOUBLING + 10;
        return (k % PER_DOUBLING + PER_DOUBLING) << (top - 7);
    }
};

// One scope's record over the run so far (the frame's own with id Profiler::MAX_SCOPES), for the
// report's writer. False when nothing is recording or the id is unknown.
struct ProfileRecordView
{
    const uint32_t* counts;
    uint64_t frames; // frames with a time above zero
    uint64_t totalUs;
    uint32_t minUs;
    uint32_t maxUs;
    uint64_t calls;
};
bool profileRecord(int id, ProfileRecordView& out);
} // namespace bt::detail
