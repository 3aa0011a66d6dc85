// Sleeps the main loop to the target frame rate when running in real time.
#pragma once

#include <chrono>
#include <thread>

namespace qv::desktop {

class FramePacer {
 public:
  // The next frame is paced from now (after the loop slept on its own).
  void restart() { next_ = std::chrono::steady_clock::now(); }
  void wait(int targetFrameRate) {
    if (targetFrameRate <= 0) return;
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / targetFrameRate));
    next_ += period;
    auto now = std::chrono::steady_clock::now();
    if (next_ < now - period) next_ = now;  // fell far behind: do not try to catch up
    std::this_thread::sleep_until(next_);
  }

 private:
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

}  // namespace qv::desktop
