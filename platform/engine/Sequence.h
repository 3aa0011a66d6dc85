// Timed sequences: C++20 coroutines that a component starts and the frame loop resumes.
//
//   qv::Sequence DelayStart() {
//     co_await qv::waitForSeconds(0.5f);
//     runtime().loadScene("ios");
//   }
//   ... startSequence(DelayStart());
//
// A sequence runs at once up to its first wait, then resumes after the frame hooks of the frame
// in which its wait is over. It stops when its component's object is destroyed or deactivated,
// or when stopped by hand. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace qv {

class Runtime;

struct SequenceWait {
  enum class Kind { None, ScaledSeconds, RealSeconds, NextFrame, Condition };
  Kind kind = Kind::None;
  double until = 0;                 // scaled or real time at which the wait ends
  int64_t afterFrame = 0;           // the frame the wait began in: it ends in a later one
  std::function<bool()> condition;  // Condition: resume once it returns true
};

class Sequence {
 public:
  struct promise_type {
    Runtime* runtime = nullptr;
    SequenceWait wait;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Awaitables. Each records what the sequence waits for; the runtime checks it once per frame.
struct WaitForSeconds {
  double seconds;
  bool real;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitForSeconds waitForSeconds(double seconds) { return {seconds, false}; }
inline WaitForSeconds waitForRealSeconds(double seconds) { return {seconds, true}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

using SequenceId = uint64_t;

}  // namespace qv
