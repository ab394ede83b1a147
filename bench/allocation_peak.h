#pragma once
// The bytes a stretch of code holds allocated at its worst, counted by the C allocator of
// the benchmark that links allocation_peak.cpp: every malloc, calloc, realloc and aligned
// allocation of the process (Qt's texts and lists, operator new) passes through it. In an
// address-sanitizer build, whose runtime owns the allocator, the runtime's allocation hooks
// count instead; in other sanitizer builds nothing is counted (Counting() is false). The
// tag tests count with it too.

#include <cstddef>

namespace allocation_peak {

// True when the allocations of this process are counted.
bool Counting();

// Starts a measurement: the peak is reset to what is allocated now.
void Reset();
// The most bytes allocated at once since Reset(), beyond what was allocated at Reset().
std::size_t PeakSinceReset();

}  // namespace allocation_peak
