/*
 * Replaces the program's global operator new and delete so that benchmarks can count heap
 * allocations and see where they come from. Every form of new passes through Allocate or
 * AllocateAligned, which add to a shared counter, offer the allocation to Trace and then take
 * memory from the C heap. A benchmark reads the counter before and after its work and uses the
 * difference.
 */
#include "support/Allocations.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace
{
// Constant-initialized, so the counter is ready even for allocations made while other globals are
// being constructed.
std::atomic<uint64_t> allocations{0};
std::atomic<bool> tracing{false};
std::atomic<long> tracesLeft{-1}; ///< -1 until the environment has been read

/// Writes where this allocation comes from to stderr while tracing is on, for the first
/// EH_BENCH_TRACE_ALLOCS allocations; the trace itself must not count or recurse.
void Trace(std::size_t size)
{
    thread_local bool inside = false;
    if (!tracing.load(std::memory_order_relaxed) || inside)
        return;
    inside = true;
    if (tracesLeft.load() < 0)
    {
        const char* limit = std::getenv("EH_BENCH_TRACE_ALLOCS");
        // Read once, at the first traced allocation; an unset or non-numeric value gives 0, which
        // prints nothing.
        tracesLeft = limit ? std::atol(limit) : 0;
    }
    if (tracesLeft.load() > 0)
    {
        --tracesLeft;
        void* frames[32];
        const int depth = backtrace(frames, 32);
        std::fprintf(stderr, "allocation of %zu bytes:\n", size);
        backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    }
    inside = false;
}

void* Allocate(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    Trace(size);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    Trace(size);
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc traditionally requires: 100 bytes
    // at 64 become 163 / 64 * 64 = 128. Size 0 stays 0 and is replaced by one full alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded))
        return memory;
    throw std::bad_alloc();
}
} // namespace

uint64_t eh::bench::Allocations()
{
    return allocations.load(std::memory_order_relaxed);
}

void eh::bench::TraceAllocations(bool on)
{
    tracing.store(on, std::memory_order_relaxed);
}

// The replaceable allocation functions, counted; the rest of the family forwards to these.
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
// Memory from aligned_alloc is released with plain free, so the aligned forms need no separate
// path.
void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
