// A private JACK server for one test program: jackd with its dummy driver (no sound card),
// under a name of its own so that parallel test runs never meet, made the default server of
// this process (JACK_DEFAULT_SERVER) so that RtMidi's JACK backend finds it. Also waits for
// things that happen on JACK's threads, against a deadline. Main thread of the test.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace qv::test {

class JackServer {
 public:
  // The dummy driver's cycle and rate (the MIDI tests keep long cycles, see the source).
  explicit JackServer(int periodFrames = 2048, int rate = 44100);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // The test program's one server, started on first use and stopped when the program ends.
  // One a program: libjack does not take to a second server in a process whose first one
  // went away (its clients then see no cycles).
  static JackServer& shared();

  // Waits until a client can connect; false when the server did not come up in time.
  bool ready(double seconds = 20);
  const std::string& name() const { return name_; }

  // Calls `step` until `done` holds or `seconds` of wall time pass (JACK works in real time).
  static bool waitFor(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 20);
  // Tries `attempt` until it succeeds, a little apart: opening a client can fail for a moment
  // while a loaded machine runs several servers (parallel test programs).
  static bool retry(const std::function<bool()>& attempt, double seconds = 20);

 private:
  std::string name_;
  pid_t pid_ = -1;
};

}  // namespace qv::test
