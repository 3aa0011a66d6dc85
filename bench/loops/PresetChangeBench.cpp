// A preset change on the real main scene with the built-in sound library while two loops
// play: the main thread's time in each frame from the arrow press until the new preset is in
// the groups. The window needs every frame under 16 ms; the counters give the longest frame
// (wall time, and the main thread's own processor time),
// the frames the change took and the sum of their main-thread time; for the longest frame also
// how often the main thread waited in it (voluntary switches: a lock, a page, the disk) and
// how often another thread took its core (involuntary ones). Argument 0: the arrow is
// pressed once the decoder is idle, the presets beside the current one read (or decoded)
// ahead (a listener's pace);
// 1: pressed again as soon as the last change is in (the decode of the next one is then
// under way or not begun).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include <sys/resource.h>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "app/loops/Preset.h"
#include "app/loops/PresetDecoder.h"
#include "app/loops/PresetScr.h"
#include "bench/BenchAssets.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/DecodeBudget.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/resources/Resources.h"
#include "platform/storage/Settings.h"
#include "scenes/ios/IosScene.h"

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The calling thread's voluntary and involuntary context switches so far.
std::pair<long, long> threadSwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {u.ru_nvcsw, u.ru_nivcsw};
}

void BM_PresetChangeMainThreadPerFrame(benchmark::State& state) {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvel-preset-bench";
  std::filesystem::remove_all(data);
  Settings settings(Settings::fileIn(data));
  AudioEngine audio;  // offline
  Resources resources(bench::assetsFolder());
  VirtualClock clock;
  Runtime rt(clock);
  rt.services().set<Settings>(&settings);
  rt.services().set<Resources>(&resources);
  bindAudioEngine(rt, audio);
  scenes::registerAppScenes(rt);
  rt.loadSceneNow("ios");
  std::vector<float> out(2 * 768);
  // Paced like the window at 60 frames a second: the rest of each frame is slept, which is
  // when a window's decoding workers get the cores the main thread leaves.
  // The main thread's own processor time as well: on a busy machine the wall time of a frame
  // also holds the time other programs had the core.
  double cpuMs = 0;
  std::pair<long, long> switches;
  auto frame = [&] {
    clock.advance(1.0 / 60);
    auto t0 = Clock::now();
    const double c0 = threadCpuMs();
    const auto s0 = threadSwitches();
    rt.step();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    cpuMs = threadCpuMs() - c0;
    const auto s1 = threadSwitches();
    switches = {s1.first - s0.first, s1.second - s0.second};
    audio.offline()->render(out.data(), 768);
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
    return ms;
  };
  for (int i = 0; i < 10; ++i) frame();
  auto* manager = rt.findComponent<PresetScr>();
  if (!manager || manager->maxPresets < 2) {
    state.SkipWithError("the sound library's manifest is missing");
    return;
  }
  manager->waitForDecodes = false;  // as in the window
  const bool settle = state.range(0) == 0;
  for (const char* pad : {"Beat1", "Bass1"}) {
    if (Object* o = rt.find(pad)) {
      for (const auto& c : o->components()) c->onPress(true);
    }
  }
  frame();

  double longest = 0, longestCpu = 0, total = 0, frames = 0, changes = 0;
  std::pair<long, long> longestSwitches;
  auto note = [&](double ms) {
    if (ms <= longest) return;
    longest = ms;
    longestSwitches = switches;
  };
  for (auto _ : state) {
    // Frames until the decoding ahead is done, not counted.
    while (settle && manager->decoder().pending() > 0) frame();
    const Preset* before = manager->currentPreset;
    // The arrow's press runs inside a frame: its time counts for that frame.
    auto t0 = Clock::now();
    const double c0 = threadCpuMs();
    manager->Next();
    double pressMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const double pressCpuMs = threadCpuMs() - c0;
    // The change is over when the groups hold the new preset; give up after 5 s of frames.
    double spent = 0;
    int n = 0;
    do {
      double ms = frame() + (n == 0 ? pressMs : 0.0);
      note(ms);
      longestCpu = std::max(longestCpu, cpuMs + (n == 0 ? pressCpuMs : 0.0));
      spent += ms;
      ++n;
    } while (manager->currentPreset == before && n < 300);
    // A few more frames, as the arrows are not pressed every frame.
    for (int i = 0; i < 10; ++i) {
      note(frame());
      longestCpu = std::max(longestCpu, cpuMs);
    }
    total += spent;
    frames += n;
    ++changes;
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["longest_frame_cpu_ms"] = longestCpu;
  state.counters["longest_frame_waits"] = static_cast<double>(longestSwitches.first);
  state.counters["longest_frame_preempted"] = static_cast<double>(longestSwitches.second);
  state.counters["preset_MiB"] = static_cast<double>(manager->currentPreset->decodedBytes()) / (1 << 20);
  state.counters["frames_per_change"] = frames / std::max(1.0, changes);
  state.counters["main_ms_per_change"] = total / std::max(1.0, changes);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_PresetChangeMainThreadPerFrame)->Unit(benchmark::kMillisecond)->Iterations(12)->Arg(0)->Arg(1);

// The decoding work of one preset of the built-in library (House: 54 FLAC files), on one
// thread, within the limits the preset manager uses: into float clips (argument 0) or into
// compact ones as the app decodes them (1), in the same run. preset_MiB = the decoded clips'
// memory.
void BM_DecodePreset(benchmark::State& state) {
  const std::filesystem::path folder = bench::assetsFolder() / "Audio" / "House";
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".flac") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    state.SkipWithError("the sound library is missing");
    return;
  }
  DecodeLimits limits;
  limits.maxSamples = Preset::kClipSamples;
  limits.compact = state.range(0) != 0;
  size_t bytes = 0;
  for (auto _ : state) {
    DecodeBudget budget(Preset::kPresetSamples);
    limits.budget = &budget;
    bytes = 0;
    for (const std::string& file : files) {
      DecodeResult r = AudioDecoder::decodeFile(file, AudioFileType::Unknown, false, limits);
      if (!r.ok()) {
        state.SkipWithError(r.error.c_str());
        return;
      }
      bytes += r.clip->storageBytes();
    }
  }
  state.counters["preset_MiB"] = double(bytes) / (1 << 20);
  state.counters["files"] = double(files.size());
}
BENCHMARK(BM_DecodePreset)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

}  // namespace
