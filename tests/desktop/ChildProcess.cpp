/*
 * Starts a program with its stdout and stderr on one pipe, collects the output on a reader thread
 * and reaps the program once. The constructor spawns and then starts the reader; wait polls for an
 * end, while stop forces one and then joins the reader. The exit code is kept after the first
 * successful reap, so later calls answer from it. The chunk list is the state shared with the
 * reader, and the mutex guards it.
 */
#include "tests/desktop/ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace qv::test {

// A failed start does not throw: pid_ stays at -1, startError_ says why and no reader is started.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool ownGroup)
    : ownGroup_(ownGroup) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& o : env) replaced = replaced || o.substr(0, o.find('=')) == name;
    if (!replaced) envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  // The pointers are taken only once envStrings is complete, since further growth could move the
  // strings they point into.
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) {
    startError_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (ownGroup_) {
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered after the child's own pid, which is what lets stop signal
    // the group as -pid_.
    posix_spawnattr_setpgroup(&attr, 0);
  }
  int rc = posix_spawnp(&pid_, args[0], &actions, &attr, args.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or the reader would never see the end of the output and
  // joining it would hang.
  close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    close(fds[0]);
    startError_ = argv[0] + ": " + std::strerror(rc);
    return;
  }
  reader_ = std::thread([this, fd = fds[0]] { readLoop(fd); });
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exitCode_) stop();
  if (reader_.joinable()) reader_.join();
}

void ChildProcess::readLoop(int fd) {
  char buf[8192];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    // The time is taken as soon as read returns, before waiting for the lock.
    Chunk c{Clock::now(), std::string(buf, static_cast<size_t>(n))};
    std::lock_guard lock(mutex_);
    chunks_.push_back(std::move(c));
  }
  close(fd);
}

// Returns -1 while the program is still running. A child can be collected only once, hence the
// stored code. An end by SIGTERM (15) gives 128 + 15 = 143.
int ChildProcess::reap(bool block) {
  if (exitCode_) return *exitCode_;
  int status = 0;
  pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r != pid_) return -1;
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return *exitCode_;
}

std::optional<int> ChildProcess::wait(Clock::duration timeout) {
  // A program that never started gives -1, not the empty result that means still running.
  if (pid_ <= 0) return -1;
  const auto until = Clock::now() + timeout;
  // Polled: waitpid has no timeout, and a test must never hang on a program that does not end.
  while (reap(false) < 0) {
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exitCode_;
}

int ChildProcess::stop(Clock::duration grace) {
  if (pid_ <= 0) return -1;
  const pid_t target = ownGroup_ ? -pid_ : pid_;
  if (!exitCode_) {
    kill(target, SIGTERM);
    if (!wait(grace)) {
      kill(target, SIGKILL);
      reap(true);
    }
  }
  // Helpers of the program still in its group (Xvfb under xvfb-run) go with it.
  if (ownGroup_) kill(-pid_, SIGKILL);
  // The join comes after the group is killed: a helper holding the pipe open would keep the reader
  // waiting.
  if (reader_.joinable()) reader_.join();
  return *exitCode_;
}

std::vector<ChildProcess::Chunk> ChildProcess::chunks() const {
  // The caller gets a copy, so it can walk the list without the lock while the reader appends.
  std::lock_guard lock(mutex_);
  return chunks_;
}

std::string ChildProcess::output() const {
  std::string all;
  for (const Chunk& c : chunks()) all += c.bytes;
  return all;
}

std::optional<ChildProcess::Clock::time_point> ChildProcess::arrivalOf(const std::string& text) const {
  // Searched in the text so far, so a line split across two reads is still found; it arrived
  // with the chunk that completed it.
  std::string all;
  for (const Chunk& c : chunks()) {
    all += c.bytes;
    if (all.find(text) != std::string::npos) return c.arrived;
  }
  return std::nullopt;
}

}  // namespace qv::test
