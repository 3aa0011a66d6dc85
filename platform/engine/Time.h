// The frame loop's view of time, read by components. Main thread.
#pragma once

#include <cstdint>

namespace qv {

struct Time {
  double time = 0;                  // scaled seconds since start (the fixed tick's time inside one)
  float deltaTime = 0;              // scaled seconds of this frame (fixedDeltaTime inside a tick)
  float unscaledDeltaTime = 0;      // real seconds of this frame
  double unscaledTime = 0;          // real seconds since start, as of this frame
  double realtimeSinceStartup = 0;  // real seconds since start, read from the clock now
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is cut to this (scaled time)
  int64_t frameCount = 0;
  int64_t fixedTickCount = 0;
  int targetFrameRate = 60;  // the desktop loop paces itself to this; -1 = unpaced
  bool inFixedTick = false;
};

}  // namespace qv
