#pragma once
// parallelFor: runs fn(i) for i in [0, n) on up to `threads` threads. Each index is one
// independent job writing only its own result slot, so the output does not depend on
// which thread ran what or in which order. Called from the generator's main thread.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace qv::soundgen {

template <class Fn>
void parallelFor(int n, int threads, Fn&& fn) {
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
      fn(i);
    }
  };
  const int count = std::max(1, std::min(threads, n));
  std::vector<std::thread> pool;
  for (int t = 1; t < count; ++t) {
    pool.emplace_back(worker);
  }
  worker();
  for (auto& t : pool) {
    t.join();
  }
}

}  // namespace qv::soundgen
