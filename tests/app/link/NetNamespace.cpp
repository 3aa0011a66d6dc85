#include "tests/app/link/NetNamespace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace link_test {
namespace {

constexpr const char* kMarker = "QUORVEL_LINK_NETNS";
constexpr int kCannot = 77;

std::string why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  return ok;
}

// Maps the caller's ids to root in a fresh user namespace; an error text, or "".
std::string mapIds(uid_t uid, gid_t gid) {
  if (!writeFile("/proc/self/setgroups", "deny")) return why("/proc/self/setgroups") + "\n";
  if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")) return why("/proc/self/uid_map") + "\n";
  if (!writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) return why("/proc/self/gid_map") + "\n";
  return "";
}

}  // namespace

bool insideNetNamespace() {
  const char* v = std::getenv(kMarker);
  return v && std::strcmp(v, "1") == 0;
}

NamespaceRun runInNetNamespace(const std::string& suiteAndName, int limitSeconds) {
  NamespaceRun run;
  int fds[2];
  if (pipe(fds) != 0) {
    run.output = why("pipe");
    return run;
  }
  const std::string filter = "--gtest_filter=" + suiteAndName;
  const pid_t pid = fork();
  if (pid < 0) {
    run.output = why("fork");
    return run;
  }
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    // Root makes a network namespace directly; anyone else may where user namespaces are
    // allowed, as the owner of a user namespace of their own (which gives the rights to set
    // up that network's loopback, and no others).
    if (unshare(CLONE_NEWNET) != 0) {
      const uid_t uid = getuid();
      const gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        const std::string text = why("unshare(CLONE_NEWNET), and with CLONE_NEWUSER") + "\n";
        (void)!write(2, text.data(), text.size());
        _exit(kCannot);
      }
      // Root inside the user namespace, so the rights survive the exec below.
      const std::string text = mapIds(uid, gid);
      if (!text.empty()) {
        (void)!write(2, text.data(), text.size());
        _exit(kCannot);
      }
    }
    setenv(kMarker, "1", 1);
    execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // Read until the child closes its end or the limit passes; then reap it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  char buffer[4096];
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, size_t(n));
  }
  close(fds[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  run.made = run.exitCode != kCannot;
  if (timedOut) run.output += "\n(the run in the namespace passed its " + std::to_string(limitSeconds) + " s)";
  return run;
}

std::string bringUpLoopback() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return why("socket");
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  std::string error;
  if (ioctl(fd, SIOCGIFFLAGS, &ifr) != 0) {
    error = why("SIOCGIFFLAGS lo");
  } else {
    ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP | IFF_RUNNING | IFF_MULTICAST);
    if (ioctl(fd, SIOCSIFFLAGS, &ifr) != 0) error = why("SIOCSIFFLAGS lo");
  }
  if (error.empty()) {
    // Link sends its discovery to 224.76.78.75: without a route there is no multicast at all.
    rtentry route{};
    auto* dst = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
    dst->sin_family = AF_INET;
    dst->sin_addr.s_addr = htonl(0xE0000000u);
    auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
    mask->sin_family = AF_INET;
    mask->sin_addr.s_addr = htonl(0xF0000000u);
    route.rt_flags = RTF_UP;
    char dev[] = "lo";
    route.rt_dev = dev;
    if (ioctl(fd, SIOCADDRT, &route) != 0 && errno != EEXIST) error = why("SIOCADDRT 224.0.0.0/4 dev lo");
  }
  close(fd);
  return error;
}

}  // namespace link_test
