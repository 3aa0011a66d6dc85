#include "app/loops/LaunchQuantize.h"

#include <cassert>
#include <algorithm>
#include <cmath>

#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"

namespace qv::app {

LaunchQuantize* LaunchQuantize::instance = nullptr;
int LaunchQuantize::runMode = -1;

namespace {

using qv::audio::kPosOne;
using qv::audio::Pos;

// The groups whose loops keep time with the master (not the hold, import or microphone rows).
bool inTimeWithMaster(const qv::Object& o) {
  const std::string& n = o.name();
  return !n.empty() && n[0] != 'M' && n != "E" && n != "I";
}

// The indicator blinks at 4 Hz while its pad waits.
constexpr double kBlinkHz = 4.0;

}  // namespace

void LaunchQuantize::onCreate() { instance = this; }

void LaunchQuantize::onDestroy() {
  if (instance == this) instance = nullptr;
  pending_.clear();
}

int LaunchQuantize::mode() const {
  if (runMode >= kOff && runMode <= kBar) return runMode;
  auto* settings = runtime().service<qv::Settings>();
  const int stored = settings ? settings->getInt("quantize", kOff) : kOff;
  return stored >= kOff && stored <= kBar ? stored : kOff;
}

void LaunchQuantize::setMode(int m) {
  m = std::clamp(m, int(kOff), int(kBar));
  runMode = -1;
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt("quantize", m);
  // Turned off: whatever waits happens now, as it would have without quantize.
  if (m == kOff) {
    std::vector<Pending> now;
    now.swap(pending_);
    for (Pending& p : now) send(p, 0);
  }
}

int LaunchQuantize::cycleMode() {
  setMode((mode() + 1) % 3);
  return mode();
}

uint64_t LaunchQuantize::nextFrame(Grid grid) const {
  qv::AudioSource* master = PresetScr::loop;
  if (!master || !master->clip() || !master->isPlaying() || master->voice() == qv::kNoVoice) return 0;
  bool inTime = false;
  for (qv::Object* o : runtime().findWithTag("ABC")) {
    auto* src = o->getComponent<qv::AudioSource>();
    if (src && inTimeWithMaster(*o) && src->isPlaying()) inTime = true;
  }
  if (!inTime) return 0;

  qv::AudioEngine* engine = master->engine();
  qv::VoiceTable& voices = engine->voices();
  const Pos step = voices.stepPerFrame(master->voice());
  const Pos length = Pos(master->clip()->frames()) << qv::audio::kFracBits;
  if (step <= 0 || length <= 0) return 0;

  const auto* manager = object().getComponent<PresetScr>();
  const Preset* preset = manager ? manager->currentPreset : nullptr;
  Pos beat = 0;
  if (preset && preset->bpm > 0) {
    beat = Pos(std::llround(60.0 / preset->bpm * double(master->clip()->rate()) * double(kPosOne)));
  } else {
    beat = length / (4 * std::max(1, preset ? preset->bars : 1));
  }
  Pos unit = grid == Grid::Bar ? beat * 4 : beat;
  if (unit <= 0 || unit > length) unit = length;

  // The grid starts again with every turn of the master loop, whose end is always a bar line.
  const Pos pos = std::clamp<Pos>(voices.exactPosition(master->voice()), 0, length - 1);
  const Pos target = std::min(length, (pos / unit + 1) * unit);
  // The first output frame on which the master has reached the line: it moves by `step` a frame.
  const uint64_t ahead = uint64_t((target - pos + step - 1) / step);
  return engine->clock() + std::max<uint64_t>(ahead, 1);
}

bool LaunchQuantize::defer(const void* key, bool alwaysBar, std::function<void()> action, qv::Object* blink) {
  assert(key != nullptr && action);
  if (sending_) return false;
  const int m = mode();
  if (m == kOff) return false;
  const bool bar = alwaysBar || m == kBar;
  if (nextFrame(bar ? Grid::Bar : Grid::Beat) == 0) return false;
  const bool lit = blink && blink->activeSelf();
  for (Pending& p : pending_) {
    if (p.key != key) continue;
    p.action = std::move(action);
    p.bar = bar;
    return true;
  }
  pending_.push_back({key, bar, std::move(action), blink, lit});
  onFrame();  // a line closer than the lead goes out in this frame
  return true;
}

bool LaunchQuantize::cancel(const void* key) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.key == key; });
  if (it == pending_.end()) return false;
  if (it->blink) it->blink->setActive(it->wasLit);
  pending_.erase(it);
  return true;
}

void LaunchQuantize::cancelAll() {
  for (Pending& p : pending_)
    if (p.blink) p.blink->setActive(p.wasLit);
  pending_.clear();
}

bool LaunchQuantize::waiting(const void* key) const {
  return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.key == key; });
}

void LaunchQuantize::send(Pending& p, uint64_t frame) {
  if (p.blink) p.blink->setActive(p.wasLit);
  auto* engine = runtime().service<qv::AudioEngine>();
  sending_ = true;
  if (engine && frame > 0) engine->setStartFrame(frame);
  p.action();
  if (engine) engine->setStartFrame(0);
  sending_ = false;
}

void LaunchQuantize::onFrame() {
  if (pending_.empty()) return;
  // The action goes out kLeadSeconds before its frame: the loop must not sleep past that.
  runtime().requestFrame();
  auto* engine = runtime().service<qv::AudioEngine>();
  const uint64_t lead = engine ? uint64_t(kLeadSeconds * engine->settings().sampleRate) : 0;
  const bool blinkOn = std::fmod(time().time * kBlinkHz, 1.0) < 0.5;
  // Sent in the order they were asked for, so a stop and a start on one line apply as pressed.
  // Each frame is worked out before any is sent: a sent action may restart the master (the
  // last loop stopped, a preset change), which would move the line under the ones after it.
  std::vector<std::pair<Pending, uint64_t>> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    const uint64_t frame = nextFrame(it->bar ? Grid::Bar : Grid::Beat);
    if (!engine || frame == 0 || frame <= engine->clock() + lead) {
      due.emplace_back(std::move(*it), frame);
      it = pending_.erase(it);
      continue;
    }
    if (it->blink) it->blink->setActive(blinkOn != it->wasLit);
    ++it;
  }
  for (auto& [p, frame] : due) send(p, frame);
}

}  // namespace qv::app
