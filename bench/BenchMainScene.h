// The real main scene for benchmarks that measure its controls: a fresh stored-settings file in
// a temporary folder of its own, the build's assets, an offline audio engine and a virtual
// clock, stepped `warmFrames` frames at 60 Hz so the scene has settled. Main thread.
#pragma once

#include <filesystem>
#include <string>

#include "bench/BenchAssets.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Runtime.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"
#include "scenes/ios/IosScene.h"

namespace qv::bench {

struct BenchMainScene {
  BenchMainScene(const std::string& folder, int warmFrames)
      : data(std::filesystem::temp_directory_path() / folder),
        settings((std::filesystem::remove_all(data), Settings::fileIn(data))),
        resources(assetsFolder()),
        rt(clock) {
    rt.services().set<Settings>(&settings);
    rt.services().set<Resources>(&resources);
    bindAudioEngine(rt, audio);
    scenes::registerAppScenes(rt);
    rt.loadSceneNow("ios");
    for (int i = 0; i < warmFrames; ++i) {
      clock.advance(1.0 / 60);
      rt.step();
    }
  }
  std::filesystem::path data;
  Settings settings;
  AudioEngine audio;  // offline
  Resources resources;
  VirtualClock clock;
  Runtime rt;
};

}  // namespace qv::bench
