// Counts heap allocations and frees made on the audio thread (while AudioThread::isCurrent()).
// Every path to the heap is seen: malloc, calloc, realloc, aligned_alloc, posix_memalign,
// memalign, free, and operator new/delete (which go through them). Under AddressSanitizer the
// sanitizer's allocator hooks count; otherwise the binary replaces the C allocation functions
// and forwards them to the C library's own. Link AllocationCounter.cpp into a test binary of
// its own: it changes allocation for the whole process.
// Threads: the counts are atomics; any thread may read them.
#pragma once

namespace qv::test {

class AllocationCounter {
 public:
  // Allocations (a realloc counts as one) and frees seen on the audio thread so far.
  static long allocations();
  static long frees();
  // Both together: what must stay 0 in real-time code.
  static long total() { return allocations() + frees(); }
};

}  // namespace qv::test
