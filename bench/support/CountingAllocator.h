// A counting allocator for the whole-frame benchmarks: every heap allocation of the program goes
// through these replacements and adds one to a counter, so a benchmark can say how many a steady
// frame makes. Replacement allocation functions may not be inline: include this header in exactly
// one source file of a benchmark binary.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// Replacing the global allocation functions with malloc and free is what they are for; g++ 12 still
// takes each inlined pair for a mismatched new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bt::bench
{
inline std::atomic<long> g_allocations{0};

// Allocations made since the program started.
inline long allocationsSoFar() { return g_allocations.load(std::memory_order_relaxed); }
} // namespace bt::bench

void* operator new(std::size_t size)
{
    bt::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    bt::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
