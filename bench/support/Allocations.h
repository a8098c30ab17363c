#pragma once

#include <cstdint>

namespace eh::bench
{

/// Heap allocations made by the whole program so far (every operator new), for benchmarks that
/// report how many a frame makes.
uint64_t Allocations();

} // namespace eh::bench
