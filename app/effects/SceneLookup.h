// Finds the scene objects and components the effects rely on by name, and says once (a
// warning naming the object and who asked) when one is missing, so a scene without it keeps
// running without a crash and without a log line every frame. Main thread.
#pragma once

#include <set>
#include <string>

namespace qv {
class Object;
class Runtime;
}  // namespace qv

class Mixer;

namespace qv::app {

class SceneLookup {
 public:
  explicit SceneLookup(const char* who) : who_(who) {}

  qv::Object* find(qv::Runtime& rt, const std::string& name);
  // The `Mixer` on "Main Camera".
  Mixer* mixer(qv::Runtime& rt);
  void warn(const std::string& what);

 private:
  const char* who_;
  std::set<std::string> warned_;
};

}  // namespace qv::app
