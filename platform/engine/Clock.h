// Where the frame loop gets its time: the real steady clock, or a virtual one that tests and the
// headless render advance by hand. Main thread.
#pragma once

#include <chrono>

namespace qv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since some fixed start.
  virtual double now() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
 public:
  double now() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }
  void set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0;
};

}  // namespace qv
