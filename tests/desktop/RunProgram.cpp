/*
 * Starts a child process with stdout and stderr joined in one pipe. The caller blocks, first
 * reading that pipe to its end, then reaping the child for its status. Failures to start come back
 * as exitCode -1.
 */
#include "tests/desktop/RunProgram.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include "tests/harness/TestPaths.h"

extern char** environ;

namespace qv::test {

std::string quorvelPath() { return (buildDir() / "quorvel").string(); }

ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  ProgramResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The extra variables replace inherited ones of the same name.
  std::vector<std::string> envStrings(extraEnv.begin(), extraEnv.end());
  auto overridden = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    for (const auto& e : extraEnv) {
      if (e.substr(0, e.find('=')) == name) return true;
    }
    return false;
  };
  for (char** e = environ; *e; ++e) {
    if (!overridden(*e)) envStrings.emplace_back(*e);
  }
  std::vector<char*> env;
  // Taken only once envStrings is complete, since growing it could move the strings and leave
  // these pointers dangling.
  for (auto& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, the read loop below would never see end of file.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    result.output = std::string("spawn failed: ") + std::strerror(rc);
    return result;
  }
  // Reading comes before waitpid because a child that fills the pipe blocks until someone empties
  // it.
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal maps as in a shell: SIGKILL (9) gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace qv::test
