// A program started in the background for an end-to-end test (a sound server, a recorder, the
// app itself), with its output read on a thread of its own and every chunk stamped with the
// steady clock as it arrives, so a test can tell when a line was printed or a sample came out.
// Stopped (SIGTERM, then SIGKILL) and reaped when it goes out of scope.
//
// Test thread; the reader thread only appends to the chunk list under its lock.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;
  struct Chunk {
    Clock::time_point arrived;
    std::string bytes;
  };

  // Starts argv[0] (looked up in PATH) with the test's environment, where `env` entries
  // ("NAME=value") replace variables of the same name. stdout and stderr go to one pipe.
  // With `ownGroup` it leads a process group of its own, and stopping it ends the whole group
  // (for programs that start helpers: xvfb-run starts Xvfb); otherwise it stays in the test's
  // group, so whoever stops the test (ctest on a timeout) stops it too.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool ownGroup = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& startError() const { return startError_; }

  // The exit code once the program has ended by itself within `timeout` (128 + signal when a
  // signal ended it); nothing when it is still running. Output may still be on its way: stop()
  // reads it to the end.
  std::optional<int> wait(Clock::duration timeout);
  // Asks the program to end (SIGTERM; SIGKILL after `grace`) and reaps it, ends what is left
  // of its process group and reads its output to the end. Returns its code.
  int stop(Clock::duration grace = std::chrono::seconds(2));

  // Everything read so far, in order, and the same as one text.
  std::vector<Chunk> chunks() const;
  std::string output() const;
  // When the first output containing `text` arrived; nothing when none has yet.
  std::optional<Clock::time_point> arrivalOf(const std::string& text) const;

 private:
  void readLoop(int fd);
  int reap(bool block);

  pid_t pid_ = -1;
  bool ownGroup_ = false;
  std::optional<int> exitCode_;
  std::string startError_;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<Chunk> chunks_;
};

}  // namespace qv::test
