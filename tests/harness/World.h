// The headless world of the tests: the real runtime on a virtual clock, a temporary data
// folder with real stored settings, the offline audio device and the assets folder (the
// runtime's Resources service). It builds scenes, steps frames or seconds, sends interface
// events to objects by name or path ("bpm/plus", as input scripts name them: see
// platform/ui/ObjectPath.h), pulls the audio rendered for the time that passed and reads the
// log. Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/RandomSource.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"
#include "tests/harness/TempDir.h"

namespace qv {
class AudioEngine;
}

namespace qv::test {

struct WorldOptions {
  std::filesystem::path assets;   // default: the build's assets (TestPaths)
  std::filesystem::path dataDir;  // default: a fresh temporary folder
  bool audio = true;              // an AudioEngine on the offline device
  int sampleRate = 44100;
  int blockFrames = 256;
  double frameSeconds = 1.0 / 60;
  // The engine's safety limiter; tests that compare the output with their clips sample for
  // sample turn it off (it delays the output and bends loud sums).
  bool limiter = true;
  // Blocks the device renders inside each frame, after the snapshot is pinned and before the
  // frame's changes are flushed, as a real device does while the main thread works (0: all of
  // a frame's audio is rendered after its flush).
  int blocksInsideFrame = 0;
  // The seed of the random source the world offers as a service (random starts repeat).
  uint32_t seed = 1;
  // Registers scenes on the runtime (e.g. the app's "start" and "ios").
  std::function<void(Runtime&)> registerScenes;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Runtime& runtime() { return *runtime_; }
  Settings& settings() { return *settings_; }
  Resources& resources() { return *resources_; }
  AudioEngine* audio() { return audio_.get(); }
  RandomSource& random() { return *random_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& assets() const { return options_.assets; }
  const WorldOptions& options() const { return options_; }

  // Builds objects now, inside a build scope (creation and enable run when it returns).
  void build(const std::function<void(Runtime&)>& builder);
  bool loadScene(const std::string& name) { return runtime_->loadSceneNow(name); }
  // An active object by name or path.
  Object* find(const std::string& nameOrPath) const;

  // Blocks the device renders inside each following frame (see WorldOptions).
  void setBlocksInsideFrame(int blocks) { options_.blocksInsideFrame = blocks; }

  // Time.
  void frame();
  void frame(double dt);
  void frames(int n);
  void seconds(double s);
  // Steps until `done` holds or `limit` seconds pass; returns whether it held.
  bool runUntil(const std::function<bool()>& done, double limit);

  // Interface events for the object `name`, delivered to every component on it during the
  // input stage of the next frame, which these calls run.
  void press(const std::string& name);
  void release(const std::string& name);
  void tap(const std::string& name);  // press and release in one frame, then a click
  void click(const std::string& name);
  void doubleClick(const std::string& name);
  void drag(const std::string& name, Vec2 delta);
  // Queued without stepping (several events in one frame); step with frame().
  void queuePress(const std::string& name, bool pressed);
  // A hardware key edge, seen by the next frame.
  void key(Key k, bool down);
  // A raw pointer event at fractions (fx, fy), each -1..1, of the object's rectangle (-1 -1
  // top left, y down), through the interface kit's hit tests as a touch would go; runs a frame.
  void pointerOn(const std::string& name, Vec2 fractions, PointerEvent::Kind kind);

  // Audio rendered since the last take, interleaved stereo float.
  std::vector<float> takeAudio();
  int64_t framesRendered() const { return framesRendered_; }

  const std::vector<std::string>& logLines() const { return logLines_; }
  bool logged(const std::string& fragment) const;
  void clearLog() { logLines_.clear(); }

 private:
  void deliverQueuedEvents();
  void renderOwedAudio(int maxBlocks = -1);

  WorldOptions options_;
  std::unique_ptr<TempDir> temp_;
  std::filesystem::path dataDir_;
  VirtualClock clock_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<RandomSource> random_;
  std::unique_ptr<AudioEngine> audio_;
  std::unique_ptr<Runtime> runtime_;
  std::vector<std::function<void()>> queuedEvents_;
  std::vector<std::string> logLines_;
  int logListener_ = 0;
  std::vector<float> audioOut_;
  std::vector<float> blockBuffer_;
  int64_t framesRendered_ = 0;
  double elapsed_ = 0;
};

}  // namespace qv::test
