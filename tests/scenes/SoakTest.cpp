// Random playing on the real main scene, as a user at the keyboard would: pads, fx pads held,
// preset arrows (often twice in quick succession), one-shots, tempo, transpose, effect switches
// and XY-pad sweeps, reverse mode, random starts and resets, with launch quantize switched on
// and off along the way or on throughout. Each run comes from a fixed seed, so a failure
// repeats. Under the sanitizers a clip freed while the audio thread still reads it ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/loops/LaunchQuantize.h"
#include "platform/audio/AudioEngine.h"
#include "platform/ui/InputScript.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"

using namespace qv::app;

namespace {

// splitmix64: the same numbers on every platform and library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % uint64_t(n)); }
  double between(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) / double(1ull << 53); }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[size_t(below(int(v.size())))];
  }

 private:
  uint64_t s_;
};

class Session {
 public:
  void at(double t, const std::string& action) { lines_.push_back({t, order_++, action}); }
  void key(double t, const std::string& name, double hold = 0.05) {
    at(t, "key " + name + " down");
    at(t + hold, "key " + name + " up");
  }
  std::string text() {
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
      return a.t != b.t ? a.t < b.t : a.order < b.order;
    });
    std::ostringstream out;
    out.precision(3);
    out << std::fixed;
    for (const Line& l : lines_) out << l.t << ' ' << l.action << '\n';
    return out.str();
  }

 private:
  struct Line {
    double t;
    int order;
    std::string action;
  };
  std::vector<Line> lines_;
  int order_ = 0;
};

// A session of `seconds` from 1 s on (the main scene is up by then).
std::string randomSession(uint64_t seed, double seconds, bool quantizeThroughout) {
  static const std::vector<std::string> pads = {"1", "2", "3", "4", "5", "6", "Q", "W", "E", "R", "T", "Y",
                                                "A", "S", "D", "F", "G", "H", "Z", "X", "C", "V", "B", "N",
                                                "U", "I", "O", "P", "[", "]", "J", "K", "L", ";", "'", "\\"};
  static const std::vector<std::string> fxPads = {"7", "8", "9", "0", "-", "="};
  static const std::vector<std::string> effects = {"M", ",", ".", "/"};
  Rng rng(seed);
  Session s;
  bool effectsOpen = false;
  double t = 1.0;
  while (t < seconds) {
    const int roll = rng.below(100);
    if (roll < 34) {
      s.key(t, rng.pick(pads));
    } else if (roll < 40) {
      s.key(t, rng.pick(fxPads), rng.between(0.1, 1.2));
    } else if (roll < 52) {
      // Preset arrows, the second press often while the first change still waits for its bar.
      const std::string arrow = rng.below(4) == 0 ? "Left" : "Right";
      s.key(t, arrow);
      if (rng.below(3) != 0) s.key(t + rng.between(0.2, 1.5), rng.below(4) == 0 ? "Left" : "Right");
    } else if (roll < 62) {
      s.key(t, "F" + std::to_string(1 + rng.below(12)));
    } else if (roll < 68) {
      s.key(t, rng.below(2) ? "Up" : "Down");
    } else if (roll < 71) {
      s.key(t, rng.below(2) ? "PageUp" : "PageDown");
    } else if (roll < 75) {
      s.key(t, rng.pick(effects));
    } else if (roll < 80) {
      if (!effectsOpen) s.key(t - 0.02, "Return");
      effectsOpen = true;
      const double x0 = rng.between(-0.9, 0.9), y0 = rng.between(-0.9, 0.9);
      const double x1 = rng.between(-0.9, 0.9), y1 = rng.between(-0.9, 0.9);
      const double length = rng.between(0.2, 1.0);
      auto point = [](double x, double y) {
        std::ostringstream p;
        p.precision(2);
        p << std::fixed << x << ' ' << y;
        return p.str();
      };
      s.at(t, "pointer-on FXController " + point(x0, y0) + " down");
      for (int i = 1; i <= 5; ++i) {
        const double f = i / 5.0;
        s.at(t + length * f, "pointer-on FXController " + point(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f) + " move");
      }
      s.at(t + length + 0.02, "pointer-on FXController " + point(x1, y1) + " up");
      t += length + 0.05;
    } else if (roll < 83) {
      s.key(t, "Return");
      effectsOpen = !effectsOpen;
    } else if (roll < 89) {
      // Off, beat, bar, off: on for part of the run.
      if (!quantizeThroughout) s.key(t, "RightShift");
    } else if (roll < 93) {
      s.key(t, "Space");
    } else if (roll < 95) {
      s.key(t, "End");
    } else if (roll < 97) {
      s.key(t, "Backspace");
    } else {
      s.key(t, "Delete");
    }
    t += rng.between(0.05, 0.6);
  }
  return s.text();
}

struct Run {
  std::string script;
  uint32_t seed;
  int quantize;  // the stored setting at the start
  double seconds;
};

// Plays the script on the main scene, pulling the audio every half second, and checks what
// holds whatever was played: the script ran to its end, the output is finite and bounded, and
// once everything is stopped the engine frees all that it held for the audio thread.
void play(const Run& run) {
  qv::ui::InputScript script;
  ASSERT_TRUE(script.parse(run.script)) << script.error();
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  o.seed = run.seed;
  qv::test::World w(o);
  w.settings().setInt("quantize", run.quantize);
  script.install(w.runtime());
  ASSERT_TRUE(w.loadScene("start"));
  float peak = 0;
  bool finite = true;
  for (double t = 0; t < run.seconds; t += 0.5) {
    w.seconds(0.5);
    for (float x : w.takeAudio()) {
      finite = finite && std::isfinite(x);
      peak = std::max(peak, std::fabs(x));
    }
  }
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(script.failed()) << script.error();
  EXPECT_TRUE(finite);
  EXPECT_LE(peak, 1.0f);
  // Stop (Delete) and let the fades and the frees run out.
  w.key(qv::Key::Delete, true);
  w.key(qv::Key::Delete, false);
  w.seconds(1.0);
  EXPECT_EQ(w.audio()->retiredCount(), 0u) << "the engine still holds what the audio thread let go of";
}

TEST(Soak, AQuantizedPresetChangeTwiceInQuickSuccession) {
  // One pad, then the next-preset arrow twice within a second, with quantize on the beat: the
  // second change lands while the first one's clips wait to be let go.
  const std::string script =
      "1.0 tap QuantizeButton\n"
      "2.0 key 1 down\n2.05 key 1 up\n"
      "2.1 key Right down\n2.15 key Right up\n"
      "2.9 key Right down\n2.95 key Right up\n";
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    play({script, seed, LaunchQuantize::kOff, 7.0});
  }
}

TEST(Soak, RandomSessionsWithQuantizeOnForPartOfTheTimeOrThroughout) {
  struct Case {
    uint64_t seed;
    int quantize;
  };
  for (Case c : {Case{11, LaunchQuantize::kOff}, Case{12, LaunchQuantize::kOff}, Case{13, LaunchQuantize::kBar},
                 Case{14, LaunchQuantize::kOff}, Case{15, LaunchQuantize::kBeat}, Case{16, LaunchQuantize::kBeat}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", quantize " + std::to_string(c.quantize));
    const double seconds = 14.0;
    play({randomSession(c.seed, seconds - 1.5, c.quantize != LaunchQuantize::kOff), uint32_t(c.seed), c.quantize,
          seconds});
  }
}

}  // namespace
