// The real main scene for benchmarks: a fresh stored-settings file in a temporary folder of its
// own, the build's assets, an offline audio engine and a virtual clock, stepped `warmFrames`
// frames at 60 Hz so the scene has settled; the folder goes with it. `drawn` sets it up as a
// window of the default size (540 x 960) has it: the sprite atlas as a service, the screen size,
// and an off-screen target with SDL's software renderer, whose text measurer the interface
// uses. Main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/BenchAssets.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Runtime.h"
#include "platform/render/AtlasCatalog.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/IosScene.h"

namespace qv::bench {

// A folder that is emptied when made and removed when the scene is gone (it is destroyed last).
struct BenchFolder {
  explicit BenchFolder(std::filesystem::path p) : path(std::move(p)) { std::filesystem::remove_all(path); }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

struct BenchMainScene {
  // `drawn`: with an off-screen target of width x height (the window's size) to draw on.
  BenchMainScene(const std::string& folder, int warmFrames, bool drawn = false, int width = 540, int height = 960)
      : data(std::filesystem::temp_directory_path() / folder),
        settings(Settings::fileIn(data.path)),
        resources(assetsFolder()),
        rt(clock) {
    rt.services().set<Settings>(&settings);
    rt.services().set<Resources>(&resources);
    if (drawn) rt.services().set<ui::SpriteCatalog>(&atlas.emplace(assetsFolder()));
    bindAudioEngine(rt, audio);
    scenes::registerAppScenes(rt);
    rt.loadSceneNow("ios");
    if (drawn) {
      target = render::OffscreenTarget::create(width, height);
      renderer.emplace(target->renderer(), assetsFolder());
      rt.input().setScreenSize(width, height);
      if (ui::UiRoot* r = root()) r->setTextMeasurer(&renderer->textMeasurer());
    }
    for (int i = 0; i < warmFrames; ++i) frame(false);
  }

  ui::UiRoot* root() const { return rt.service<ui::UiRoot>(); }

  // One frame at 60 Hz. With `pullAudio` the audio the frame owes is rendered first, as a device
  // would, outside the time measured. Returns the seconds the step took.
  double frame(bool pullAudio) {
    clock.advance(1.0 / 60);
    if (pullAudio) {
      for (int i = 0; i < 3; ++i) audio.offline()->render(block.data(), 256);
    }
    const auto start = std::chrono::steady_clock::now();
    rt.step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // A touch on the named object's widget: down in one frame, up in the next.
  void tap(const char* name, bool pullAudio) {
    Object* o = rt.find(name);
    ui::UiRoot* r = root();
    if (!o || !r) return;
    const Vec2 at = r->virtualToScreen(r->worldToVirtual(o->getComponent<ui::Widget>()->worldRect().center()));
    rt.input().pushPointer({PointerEvent::Kind::Down, at});
    frame(pullAudio);
    rt.input().pushPointer({PointerEvent::Kind::Up, at});
    frame(pullAudio);
  }

  BenchFolder data;
  Settings settings;
  AudioEngine audio;  // offline
  Resources resources;
  std::optional<render::AtlasCatalog> atlas;
  VirtualClock clock;
  Runtime rt;
  std::unique_ptr<render::OffscreenTarget> target;
  std::optional<render::Renderer> renderer;
  std::vector<float> block = std::vector<float>(256 * 2);
};

}  // namespace qv::bench
