#include "tests/platform/midi/JackServer.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

void quiet(const char*) {}

}  // namespace

JackServer::JackServer(int periodFrames, int rate) {
  static int count = 0;
  name_ = "quorvel-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  // Long cycles (46 ms) and a long client timeout: sanitizer builds in a busy test run may be
  // slow to answer a cycle, and a late client's events are lost.
  std::vector<std::string> args = {"jackd", "--no-realtime", "--silent", "-t", "20000", "-n", name_,
                                   "-d",    "dummy",         "-r",       std::to_string(rate), "-p", std::to_string(periodFrames)};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the test program, however that ends (a crash, ctest's timeout).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp("jackd", argv.data());
    _exit(127);
  }
}

JackServer& JackServer::shared() {
  static JackServer server;
  return server;
}

JackServer::~JackServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // jackd leaves on SIGTERM; one that hangs is killed after a while.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool JackServer::ready(double seconds) {
  if (pid_ <= 0) return false;
  return waitFor(
      [this] {
        jack_status_t status{};
        jack_client_t* c = jack_client_open("probe", JackNoStartServer, &status);
        if (!c) return false;
        jack_client_close(c);
        return true;
      },
      [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }, seconds);
}

bool JackServer::waitFor(const std::function<bool()>& done, const std::function<void()>& step, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
  }
  return true;
}

bool JackServer::retry(const std::function<bool()>& attempt, double seconds) {
  return waitFor(attempt, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, seconds);
}

}  // namespace qv::test

// libjack keeps its client metadata in a Berkeley DB whose buffers it never frees; the leak
// checker of the tests that talk to JACK leaves that library out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdb-5.3.so\n"; }
