// Launch quantize: with the stored setting "quantize" at 1 (beat) or 2 (bar), pad starts and
// stops, preset changes and the random start wait for the next beat or bar of the master loop
// and then happen on that exact output frame. 0 (off, the default) leaves them immediate.
//
// A beat is 60 / bpm of the current preset's tempo (its manifest's "bpm"); a bar is 4 beats.
// A preset without a tempo counts its master loop as one bar of four beats (or as "bars" bars
// when the manifest gives them). The grid is in master-loop positions, so the tempo stepper's
// rate scales it with the loop. Nothing waits while no loop plays in time with the master:
// there is no beat to wait for, and the first start restarts the master anyway.
//
// A waiting action is held here and sent shortly before its frame (kLeadSeconds), stamped with
// it (AudioEngine::setStartFrame); until then a second press on the same pad cancels it, and
// the pad's indicator blinks. The hold group, the import group and one-shots never wait.
//
// A component on the preset manager's object (PresetScr adds it). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace qv::app {

class LaunchQuantize : public qv::Component {
 public:
  enum class Grid { Beat, Bar };
  enum Mode { kOff = 0, kBeat = 1, kBar = 2 };

  static LaunchQuantize* instance;
  // Set by the command line (--quantize) for one run; -1 reads the stored setting.
  static int runMode;
  // An action is sent this long before its frame: a frame and a device buffer fit in it.
  static constexpr double kLeadSeconds = 0.1;

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;

  // The mode in force (runMode, else the stored "quantize"), 0..2.
  int mode() const;
  // Stores the mode (0..2) and ends any override of this run.
  void setMode(int mode);
  // Steps off -> beat -> bar -> off; the new mode.
  int cycleMode();

  // The output-clock frame of the next beat or bar of the master loop after the pinned clock,
  // or 0 when nothing plays in time with the master.
  uint64_t nextFrame(Grid grid) const;
  // Holds `action` until the next beat (mode beat) or bar (mode bar; preset changes always
  // wait for a bar); false when nothing waits (mode off, nothing in time plays, or called from
  // an action being sent), and the caller acts at once. A `key` already waiting is replaced.
  [[nodiscard]] bool defer(const void* key, bool alwaysBar, std::function<void()> action, qv::Object* blink = nullptr);
  // Drops what waits under `key`; true when there was something.
  bool cancel(const void* key);
  bool waiting(const void* key) const;
  // Drops everything that waits (the transport's reset and stop: nothing starts after them).
  void cancelAll();
  size_t waitingCount() const { return pending_.size(); }

 private:
  struct Pending {
    const void* key;
    bool bar;
    std::function<void()> action;
    qv::Object* blink;
    bool wasLit;
  };
  void send(Pending& p, uint64_t frame);

  std::vector<Pending> pending_;
  bool sending_ = false;
};

}  // namespace qv::app
