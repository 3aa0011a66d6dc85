#include "desktop/AppHost.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "desktop/AppObjects.h"
#include "desktop/Display.h"
#include "desktop/FramePacer.h"
#include "desktop/MixFile.h"
#include "desktop/ScriptDriver.h"
#include "desktop/SceneList.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/log/Log.h"

namespace qv::desktop {
namespace {
constexpr double kOfflineFrameSeconds = 1.0 / 60;
}

AppHost::AppHost(Options options) : options_(std::move(options)) {}

AppHost::~AppHost() {
  // Components let go of voices, settings and widgets in their destroy hooks: the runtime goes
  // before the display and the services it uses.
  runtime_.reset();
  script_.reset();
  display_.reset();
  services_.reset();
}

bool AppHost::setUp() {
  const bool offline = !options_.out.empty();
  if (offline && options_.seconds <= 0) {
    log::error("--out needs --seconds: how much of the session to render");
    return false;
  }
  services_ = std::make_unique<AppServices>(options_, offline);
  runtime_ = std::make_unique<Runtime>(offline ? static_cast<Clock&>(virtualClock_) : realClock_);
  runtime_->app().setPersistentDataPath(options_.dataDir);
  runtime_->app().setDataPath(options_.assetsDir);
  services_->attach(*runtime_);
  display_ = Display::open(options_, *runtime_, services_->resources());
  if (!options_.script.empty()) {
    script_ = std::make_unique<ScriptDriver>(options_.script, *runtime_);
    if (!script_->ok()) return false;
  }
  probe_ = probeSettingsFor(options_, display_ && display_->windowed());
  runtime_->services().set<ProbeSettings>(&probe_);
  addKeptObjects(*runtime_, options_);
  registerScenes(*runtime_);
  const std::string first = options_.scene.empty() ? firstSceneName() : options_.scene;
  if (!runtime_->loadSceneNow(first)) {
    log::error("cannot start: no scene named " + first);
    return false;
  }
  return true;
}

bool AppHost::finished() const {
  if (runtime_->app().quitRequested()) return true;
  if (script_ && script_->failed()) return true;
  return options_.seconds > 0 && runtime_->time().unscaledTime >= options_.seconds - 1e-9;
}

int AppHost::run() {
  if (!setUp()) return 1;
  int code = options_.out.empty() ? runRealtime() : runOffline();
  runtime_->quit();
  if (display_ && !options_.screenshot.empty()) display_->saveScreenshot(options_.screenshot);
  if (script_ && script_->failed()) code = 2;
  return code;
}

int AppHost::runRealtime() {
  FramePacer pacer;
  while (!finished()) {
    if (display_ && !display_->pollEvents()) break;
    runtime_->step();
    if (display_) display_->present();
    pacer.wait(runtime_->time().targetFrameRate);
  }
  return 0;
}

int AppHost::runOffline() {
  AudioEngine& audio = services_->audio();
  OfflineDevice* device = audio.offline();
  MixFile file(options_.out, audio.settings().sampleRate, options_.seconds);
  if (!device || !file.ok()) return 1;
  const int rate = audio.settings().sampleRate;
  const int block = audio.settings().blockFrames;
  std::vector<float> buffer(static_cast<size_t>(block) * 2);
  int64_t rendered = 0;
  auto started = std::chrono::steady_clock::now();
  while (!finished()) {
    virtualClock_.advance(kOfflineFrameSeconds);
    runtime_->step();
    // The device owes the audio of the time that passed, in whole blocks, as a real one would.
    auto owed = static_cast<int64_t>(runtime_->time().unscaledTime * rate) / block * block;
    for (; rendered < owed; rendered += block) {
      device->render(buffer.data(), block);
      if (!file.write(buffer)) return 1;
    }
  }
  double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  double audioSeconds = static_cast<double>(rendered) / rate;
  std::printf("rendered %.1f s of audio in %.2f s (%.1fx real time)\n", audioSeconds, spent,
              spent > 0 ? audioSeconds / spent : 0.0);
  std::fflush(stdout);
  return 0;
}

}  // namespace qv::desktop
