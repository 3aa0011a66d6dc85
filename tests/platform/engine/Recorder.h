// A component that writes every hook it receives into a shared journal, for order checks.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::test {

struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
  // Index of the first line equal to s, or -1.
  int indexOf(const std::string& s) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == s) return static_cast<int>(i);
    }
    return -1;
  }
  int count(const std::string& s) const {
    int n = 0;
    for (const auto& l : lines) n += (l == s);
    return n;
  }
};

class Recorder : public Component {
 public:
  Recorder(Journal& j, std::string label) : j_(j), label_(std::move(label)) {}
  void onCreate() override { j_.add(label_ + ".create"); }
  void onStart() override { j_.add(label_ + ".start"); }
  void onFrame() override { j_.add(label_ + ".frame"); }
  void onFixedTick() override { j_.add(label_ + ".tick"); }
  void onEnable() override { j_.add(label_ + ".enable"); }
  void onDisable() override { j_.add(label_ + ".disable"); }
  void onDestroy() override { j_.add(label_ + ".destroy"); }

 private:
  Journal& j_;
  std::string label_;
};

// A runtime on a virtual clock, stepped at a fixed frame rate.
struct Stepper {
  VirtualClock clock;
  Runtime rt{clock};
  void frame(double dt = 1.0 / 60) {
    clock.advance(dt);
    rt.step();
  }
  void seconds(double s, double dt = 1.0 / 60) {
    int n = static_cast<int>(s / dt + 0.5);
    for (int i = 0; i < n; ++i) frame(dt);
  }
};

}  // namespace qv::test
