// The allocator of a clip's samples: a block of at least kMappedFrom bytes is a memory mapping
// of its own, given back to the system the moment the clip is freed; a smaller one comes
// from the heap. Through the heap, a freed clip of a few megabytes would either stay
// resident in the arena of the thread that decoded it or, once glibc had raised its own
// mapping threshold after a freed mapping, push later clips into those arenas.
//
// Under AddressSanitizer every block comes from the heap, so reads past a clip's end are
// still caught.
//
// Threads: any but the audio thread (a mapping is a system call).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace qv {

#if defined(__SANITIZE_ADDRESS__)
#define QV_SAMPLES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_SAMPLES_FROM_HEAP 1
#endif
#endif

template <class T>
struct SampleAllocator {
  using value_type = T;
  // A quarter of a second of 16-bit stereo audio; the decoders' buffers stay below it.
  static constexpr size_t kMappedFrom = 64 * 1024;

  SampleAllocator() noexcept = default;
  template <class U>
  SampleAllocator(const SampleAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (!mapped(bytes)) return static_cast<T*>(::operator new(bytes));
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (!mapped(bytes)) {
      ::operator delete(p);
      return;
    }
    munmap(p, bytes);
  }

  friend bool operator==(const SampleAllocator&, const SampleAllocator&) noexcept { return true; }

 private:
  static bool mapped(size_t bytes) {
#ifdef QV_SAMPLES_FROM_HEAP
    static_cast<void>(bytes);
    return false;
#else
    return bytes >= kMappedFrom;
#endif
  }
};

}  // namespace qv
