// The test peer (LinkTestPeer) as a child process spoken to line by line: a command on its
// stdin, one answer line from its stdout, waited for with a deadline. Stopped and reaped when
// it goes out of scope. Test thread.
#pragma once

#include <sys/types.h>

#include <string>

namespace link_test {

class PeerProcess {
 public:
  PeerProcess(const std::string& program, double bpm);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Sends `command` and returns the answer's words after its first ("" when none came in 5 s).
  std::string ask(const std::string& command);
  double askNumber(const std::string& command);

 private:
  std::string readLine();

  pid_t pid_ = -1;
  int in_ = -1;   // the peer's stdin
  int out_ = -1;  // the peer's stdout
  std::string pending_;
};

}  // namespace link_test
