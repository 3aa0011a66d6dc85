#include "platform/bridge/ExternalOpener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/log/Log.h"

namespace qv {
ExternalOpener::ExternalOpener(std::string program) : program_(std::move(program)) {}

std::string ExternalOpener::refusal(const std::string& target) {
  if (target.empty()) return "it is empty";
  for (unsigned char c : target) {
    if (c < 0x20 || c == 0x7f) return "it holds control characters";
  }
  if (target.front() == '-') return "it starts with '-' and would be read as an option";
  return "";
}

std::string ExternalOpener::findProgram() const {
  if (program_.empty()) return "";
  if (program_.find('/') != std::string::npos) {
    return ::access(program_.c_str(), X_OK) == 0 ? program_ : "";
  }
  // The PATH search happens here, before fork(): the child may only make calls that are safe
  // between fork and exec, and execvp's search is not among them.
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + program_;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool ExternalOpener::open(const std::string& target) {
  std::string why = refusal(target);
  if (!why.empty()) {
    log::error("bridge: refusing to open \"" + log::printable(target) + "\": " + why);
    return false;
  }
  std::string program = findProgram();
  if (program.empty()) {
    log::error("bridge: cannot open " + target + ": the program \"" + program_ +
               "\" was not found or cannot be run");
    return false;
  }

  // Everything the child needs is made now; after fork() it only calls dup2, close_range,
  // sigaction, setsid, execv, write and _exit.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()), nullptr};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    log::error(std::string("bridge: cannot open ") + target + ": " + std::strerror(errno));
    return false;
  }
  int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);

  pid_t child = ::fork();
  if (child == 0) {
    // Fork twice so the opener is adopted by init: the app never has to reap it and it
    // outlives the app if the user quits at once.
    pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    ::setsid();
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    // The app's own descriptors (settings database, sockets, audio device) are none of the
    // opener's business: mark them all close-on-exec.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    ::sigaction(SIGCHLD, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(program.c_str(), argv.data());
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  if (devNull >= 0) ::close(devNull);
  if (child < 0) {
    int err = errno;
    ::close(report[0]);
    log::error(std::string("bridge: cannot open ") + target + ": " + std::strerror(err));
    return false;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes on a successful exec (O_CLOEXEC) or carries errno when exec failed; the
  // read returns as soon as either happens.
  int execError = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &execError, sizeof execError);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    log::error("bridge: cannot open " + target + ": the opener process could not be started");
    return false;
  }
  if (n == static_cast<ssize_t>(sizeof execError)) {
    log::error("bridge: cannot open " + target + " with " + program + ": " + std::strerror(execError));
    return false;
  }
  return true;
}

}  // namespace qv
