// Runs the calling test again inside a private network namespace, so Link's multicast stays on
// a loopback of its own: nothing leaves the machine, and tests running side by side do not
// hear each other. The parent forks; the child makes the namespace (unshare(CLONE_NEWNET), or
// inside a new user namespace where it may not make one directly),
// and execs this test binary with a filter for the one test and a marker in its environment;
// in there, insideNetNamespace() is true and bringUpLoopback() turns lo on with multicast and
// a multicast route. Test thread only.
#pragma once

#include <string>

namespace link_test {

// True in the re-run child.
bool insideNetNamespace();

struct NamespaceRun {
  bool made = false;      // false: namespaces cannot be made here (the reason in `output`)
  int exitCode = -1;
  std::string output;     // the child's stdout and stderr
};

// Re-runs the test `suite.name` in a fresh namespace and waits for it (at most `limitSeconds`).
NamespaceRun runInNetNamespace(const std::string& suiteAndName, int limitSeconds);

// Inside: lo up with multicast, and 224.0.0.0/4 routed to it. An error text, or "".
std::string bringUpLoopback();

}  // namespace link_test
