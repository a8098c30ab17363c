#pragma once

#include <cstdint>

namespace eh::bench
{

/// Heap allocations made by the whole program so far (every operator new), for benchmarks that
/// report how many a frame makes.
uint64_t Allocations();

/// While on, the allocations made print their call stacks to stderr, the first
/// EH_BENCH_TRACE_ALLOCS of them (none when it is unset): where a frame's allocations come from.
void TraceAllocations(bool on);

} // namespace eh::bench
