#include "desktop/AppHost.h"
#include "desktop/MicFile.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "desktop/AppObjects.h"
#include "desktop/DesktopShortcuts.h"
#include "desktop/Display.h"
#include "desktop/FramePacer.h"
#include "desktop/MixFile.h"
#include "desktop/QuitSignals.h"
#include "desktop/ScriptDriver.h"
#include "desktop/SceneList.h"
#include "desktop/StartChecks.h"
#include "desktop/SystemClipboard.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/log/Log.h"
#include "platform/midi/MidiPorts.h"
#include "platform/ui/UiTreeDump.h"

namespace qv::desktop {
namespace {
// The offline render's frame rate: frames land on whole multiples of this step.
constexpr double kOfflineFramesPerSecond = 60;
}  // namespace

AppHost::AppHost(Options options) : options_(std::move(options)) {}

AppHost::~AppHost() {
  // Components let go of voices, settings and widgets in their destroy hooks: the runtime goes
  // before the display and the services it uses.
  runtime_.reset();
  script_.reset();
  display_.reset();
  services_.reset();
  removeTemporaryDataDir();
}

void AppHost::removeTemporaryDataDir() {
  if (temporaryDataDir_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(temporaryDataDir_, ec);
  temporaryDataDir_.clear();
}

bool AppHost::mayLeaveWithoutTeardown() const {
#if defined(__SANITIZE_ADDRESS__)
  // The leak checker runs at exit and needs the teardown to tell leaks from what is in use.
  return false;
#else
  return !options_.out.empty() && !temporaryDataDir_.empty() && runtime_ && runtime_->app().quitRequested();
#endif
}

double AppHost::nextOfflineFrameTime(double now, double nextAction) {
  // Frame k sits at exactly k / 60 s (no sum of steps drifts), unless an action comes first.
  const double gridStep = std::floor(now * kOfflineFramesPerSecond + 1e-6) + 1;
  const double onGrid = gridStep / kOfflineFramesPerSecond;
  return nextAction > now + 1e-9 && nextAction < onGrid ? nextAction : onGrid;
}

// A render that was not given a data folder must not read or change the user's stored
// settings (the preset they left would decide what the render plays, and the render would
// move it on): it gets a folder of its own for the run.
// The folder goes into memory where the system has a memory file system for it (the user's
// runtime folder, /dev/shm): it is removed at exit anyway, and there the settings store's and
// the other files' flushes to disk cost nothing. The temporary folder is the fallback.
bool AppHost::makeTemporaryDataDir() {
  std::vector<std::filesystem::path> places;
  if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) places.emplace_back(runtimeDir);
  places.emplace_back("/dev/shm");
  std::error_code ec;
  if (std::filesystem::path tmp = std::filesystem::temp_directory_path(ec); !ec) places.push_back(tmp);
  for (const std::filesystem::path& place : places) {
    if (!place.is_absolute() || !std::filesystem::is_directory(place, ec)) continue;
    std::string pattern = (place / "quorvel-render-XXXXXX").string();
    if (!mkdtemp(pattern.data())) continue;
    temporaryDataDir_ = pattern;
    options_.dataDir = temporaryDataDir_;
    return true;
  }
  log::error("cannot make a temporary data folder for the render; give one with --data-dir");
  return false;
}

bool AppHost::setUp() {
  const bool offline = !options_.out.empty();
  if (offline && options_.seconds <= 0) {
    log::error("--out needs --seconds: how much of the session to render");
    return false;
  }
  StartChecks::makeAbsolute(options_);
  for (const std::string& problem : {StartChecks::assetsProblem(options_.assetsDir), StartChecks::outputProblem(options_)}) {
    if (!problem.empty()) {
      log::error(problem);
      return false;
    }
  }
  if (options_.dataDir.empty() && !makeTemporaryDataDir()) return false;
  services_ = std::make_unique<AppServices>(options_, offline);
  runtime_ = std::make_unique<Runtime>(offline ? static_cast<Clock&>(virtualClock_) : realClock_);
  runtime_->app().setPersistentDataPath(options_.dataDir);
  runtime_->app().setDataPath(options_.assetsDir);
  if (!options_.musicDir.empty()) runtime_->app().setMusicFolder(options_.musicDir);
  services_->attach(*runtime_);
  if (!options_.micFile.empty() && !feedMicrophoneFrom(options_.micFile, services_->audio(), *runtime_)) return false;
  display_ = Display::open(options_, *runtime_, services_->resources());
  if (display_ && display_->windowed()) installSystemClipboard();
  if (!options_.script.empty()) {
    script_ = std::make_unique<ScriptDriver>(options_.script, *runtime_);
    if (!script_->ok()) return false;
  }
  probe_ = probeSettingsFor(options_, display_ && display_->windowed());
  runtime_->services().set<app::ProbeSettings>(&probe_);
  addKeptObjects(*runtime_, options_);
  registerScenes(*runtime_);
  const std::string first = options_.scene.empty() ? firstSceneName() : options_.scene;
  // The runtime says which scene it could not find.
  if (!runtime_->loadSceneNow(first)) return false;
  return true;
}

bool AppHost::finished() const {
  if (runtime_->app().quitRequested()) return true;
  if (QuitSignals::requested()) {
    if (!signalLogged_) log::info("quitting on signal " + std::to_string(QuitSignals::signal()));
    signalLogged_ = true;
    return true;
  }
  if (script_ && script_->failed()) return true;
  // A slow frame can carry the clock past the end in the frame that plays an action: the run
  // goes on for a frame after the last action played, and until a tap's release and click
  // have been delivered, so what the script did shows in the last picture.
  if (script_ && (script_->hasQueuedEvents() || script_->lastPlayedFrame() == int64_t(runtime_->time().frameCount)))
    return false;
  // The scene's clock, as the script's: --seconds is the same time line as the script's times.
  return options_.seconds > 0 && runtime_->time().time >= options_.seconds - 1e-9;
}

int AppHost::run() {
  QuitSignals::install();
  if (!setUp()) return 1;
  int code = options_.out.empty() ? runRealtime() : runOffline();
  runtime_->quit();
  if (writeOutputsAtQuit() != 0 && code == 0) code = 1;
  if (script_ && script_->failed()) code = 2;
  return code;
}

// Files asked for at quit; a file that cannot be written makes the run fail (the reason is
// logged where it is found).
int AppHost::writeOutputsAtQuit() {
  int code = 0;
  if (!options_.screenshot.empty()) {
    if (!display_ || !display_->saveScreenshot(options_.screenshot)) {
      if (!display_) log::error("no screenshot: there is no picture to take it from");
      code = 1;
    }
  }
  if (!options_.dumpUi.empty()) {
    std::string error;
    if (!ui::UiTreeDump::write(*runtime_, options_.dumpUi, &error)) {
      log::error(error);
      code = 1;
    }
  }
  return code;
}

int AppHost::runRealtime() {
  FramePacer pacer;
  const bool window = display_ && display_->windowed();
  while (!finished()) {
    if (display_ && !display_->pollEvents()) break;
    runtime_->step();
    DesktopShortcuts::take(*runtime_, display_.get());
    const bool shown = display_ && display_->present();
    if (window && !shown && sleepWhileIdle()) {
      pacer.restart();
      continue;
    }
    pacer.wait(runtime_->time().targetFrameRate);
  }
  if (window) {
    log::info("window: " + std::to_string(runtime_->time().frameCount) + " frames, " +
              std::to_string(display_->presents()) + " pictures shown (" +
              std::to_string(display_->presentsAfterFirstSecond()) + " after the first second)");
  }
  return 0;
}

bool AppHost::sleepWhileIdle() {
  // A frame that showed nothing new was idle: the next one waits for input, for what the
  // runtime has due (an ambient animation's next step among it) and for the script's next
  // line, and at most kIdleFrameSeconds. Awake, the loop runs at the full frame rate.
  const Time& t = runtime_->time();
  double wait = std::min(kIdleFrameSeconds, runtime_->secondsUntilDue());
  if (script_) wait = std::min(wait, script_->nextActionTime() - t.time);
  if (options_.seconds > 0) wait = std::min(wait, options_.seconds - t.time);
  // Less than a frame's worth is not worth a sleep of its own.
  if (t.targetFrameRate > 0 && wait < 1.0 / t.targetFrameRate) return false;
  midi::MidiPorts* midi = runtime_->service<midi::MidiPorts>();
  display_->waitForEvent(wait, midi ? std::function<bool()>([midi] { return midi->hasInput(); })
                                    : std::function<bool()>());
  return true;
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
    double next = nextOfflineFrameTime(virtualClock_.now(), script_ ? script_->nextActionTime() : HUGE_VAL);
    if (options_.seconds > 0) next = std::min(next, options_.seconds);
    virtualClock_.set(next);
    // A real device plays on while the main thread works: by the time a frame runs, the block
    // that sounds at the frame's time has been rendered, and what the frame changes starts
    // with the next block. Rendering after the frame instead put every change a whole frame
    // (and up to a block more) before its time.
    const double owedFrames = std::ceil(next * rate - 1e-6);
    const auto owed = (static_cast<int64_t>(owedFrames) + block - 1) / block * block;
    for (; rendered < owed; rendered += block) {
      device->render(buffer.data(), block);
      if (!file.write(buffer)) return 1;
    }
    runtime_->step();
    DesktopShortcuts::take(*runtime_, display_.get());
  }
  if (!file.finish()) return 1;
  double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  double audioSeconds = static_cast<double>(rendered) / rate;
  std::printf("rendered %.1f s of audio in %.2f s (%.1fx real time)\n", audioSeconds, spent,
              spent > 0 ? audioSeconds / spent : 0.0);
  std::fflush(stdout);
  return 0;
}

}  // namespace qv::desktop
