#include "app/loops/ClipMemory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ClipMemory::mapLargeBlocks() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    // Setting the threshold by hand also turns off glibc's raising it after each free of a
    // mapped block, which is what moved clips into the arenas.
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    // The heap's top is given back from a few megabytes free, not glibc's default of 128 KiB
    // after every free: freeing small blocks during a frame then costs no system call.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
  });
#endif
}

void ClipMemory::returnFreed() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
