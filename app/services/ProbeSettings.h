// Whether and where the internet reachability probe may run, offered by the executable as a
// runtime service. Without it (tests, tools) the probe stays off, so no run reaches the
// network unless it was asked to. Main thread.
#pragma once

#include <string>

namespace qv::app {

struct ProbeSettings {
  bool enabled = false;
  std::string url;  // "" keeps the component's own Server
};

}  // namespace qv::app
