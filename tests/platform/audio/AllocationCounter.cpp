#include "tests/platform/audio/AllocationCounter.h"

#include "platform/audio/AudioThread.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QV_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

#ifdef QV_COUNT_WITH_SANITIZER_HOOKS
// From the sanitizer runtime's allocator interface (GCC does not install its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

std::atomic<long> allocationCount{0};
std::atomic<long> freeCount{0};

inline void countAllocation() {
  if (qv::audio::AudioThread::isCurrent()) allocationCount.fetch_add(1, std::memory_order_relaxed);
}
inline void countFree(const volatile void* p) {
  if (p && qv::audio::AudioThread::isCurrent()) freeCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

#ifdef QV_COUNT_WITH_SANITIZER_HOOKS

// The sanitizer owns malloc; its hooks see every allocation and free, new and delete included.
// A realloc shows as an allocation and a free.
namespace {

void onMalloc(const volatile void*, std::size_t) { countAllocation(); }
void onFree(const volatile void* p) { countFree(p); }

const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;

}  // namespace

#else

// glibc lets a program replace its allocator by defining these; ours count and hand the work
// to glibc's own implementation under its internal names.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  countAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  countAllocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  countAllocation();
  return __libc_realloc(p, size);
}
void free(void* p) {
  countFree(p);
  __libc_free(p);
}
void* memalign(std::size_t align, std::size_t size) {
  countAllocation();
  return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  countAllocation();
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  countAllocation();
  void* p = __libc_memalign(align, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

#endif

namespace qv::test {

long AllocationCounter::allocations() {
#ifdef QV_COUNT_WITH_SANITIZER_HOOKS
  (void)hooksInstalled;
#endif
  return allocationCount.load();
}

long AllocationCounter::frees() { return freeCount.load(); }

}  // namespace qv::test
