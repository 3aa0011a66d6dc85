#include "platform/audio/AudioEngine.h"

#include "platform/audio/Microphone.h"
#include "platform/audio/NullDevice.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/audio/SdlOutputDevice.h"
#include "platform/log/Log.h"

#include <cassert>
#include <algorithm>
#include <chrono>
#include <thread>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace qv {
namespace {

AudioSettings validated(AudioSettings s) {
  AudioSettings fixed = s;
  if (s.sampleRate < 8000 || s.sampleRate > 192000) {
    log::error("Audio: sample rate " + std::to_string(s.sampleRate) +
               " Hz is outside 8000..192000; using 44100");
    fixed.sampleRate = 44100;
  }
  if (s.blockFrames < 16 || s.blockFrames > 4096) {
    log::error("Audio: block of " + std::to_string(s.blockFrames) + " frames is outside 16..4096; using 256");
    fixed.blockFrames = 256;
  }
  if (s.channels != 2) {
    log::warning("Audio: the mix is stereo; " + std::to_string(s.channels) + " channels asked for, 2 used");
    fixed.channels = 2;
  }
  return fixed;
}

// Denormal floats in decaying reverb and filter state cost a hundred times a normal multiply.
// Flushing them to zero while rendering keeps the block time flat; the caller's mode is put
// back afterwards (the offline device renders on the caller's thread).
class FlushDenormals {
 public:
#if defined(__SSE__)
  FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040); }
  ~FlushDenormals() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};

}  // namespace

const char* audioDeviceKindName(AudioDeviceKind kind) {
  switch (kind) {
    case AudioDeviceKind::Auto:
      return "auto";
    case AudioDeviceKind::Sdl:
      return "sdl";
    case AudioDeviceKind::Null:
      return "null";
    case AudioDeviceKind::Offline:
      return "offline";
    case AudioDeviceKind::Jack:
      return "jack";
  }
  return "?";
}

AudioEngine::AudioEngine() : AudioEngine(Options{}) {}

AudioEngine::AudioEngine(Options options)
    : settings_(validated(options.settings)),
      requested_(options.device),
      history_(32768, 2),
      spectrum_(history_),
      mixer_(settings_, queue_, retire_),
      voices_(settings_, queue_, retire_),
      renderer_(settings_, ring_, mixer_.initialGraph(), history_, options.limiter),
      pinned_(&renderer_.snapshots().pinned()) {
  blockBuffer_.assign(size_t(settings_.blockFrames) * 2, 0.0f);
  freedSlots_.reserve(audio::kMaxVoices);
  if (requested_ == AudioDeviceKind::Offline) device_ = std::make_unique<OfflineDevice>(*this, settings_);
}

AudioEngine::~AudioEngine() {
  microphone_.reset();
  stop();
  device_.reset();
  retire_.clear();
}

bool AudioEngine::start() {
  if (device_ && device_->running()) return true;
  // After a stop that faded the output out, the next device fades it back in.
  fadeTarget_.store(1, std::memory_order_release);
  if (device_ && device_->kind() == AudioDeviceKind::Jack) {
    const bool ok = device_->start();
    if (ok) log::info("Audio: " + device_->description());
    return ok;
  }
  if (device_) return device_->start();
  if (requested_ == AudioDeviceKind::Null) {
    device_ = std::make_unique<NullDevice>(*this, settings_);
  } else {
    auto sdl = std::make_unique<SdlOutputDevice>(*this, settings_, requested_ == AudioDeviceKind::Auto);
    if (sdl->start()) {
      device_ = std::move(sdl);
    } else {
      log::info("Audio: " + sdl->lastError() + "; using the null device (" +
                std::to_string(settings_.sampleRate) + " Hz, " + std::to_string(settings_.blockFrames) +
                "-frame blocks, no sound)");
      device_ = std::make_unique<NullDevice>(*this, settings_);
    }
  }
  const bool ok = device_->start();
  if (ok && device_->kind() != AudioDeviceKind::Null) log::info("Audio: " + device_->description());
  return ok;
}

void AudioEngine::stop() {
  if (!device_) return;
  fadeOut();
  device_->stop();
}

void AudioEngine::fadeOut() {
  if (!device_->concurrent() || !device_->running()) return;
  faded_.store(false, std::memory_order_release);
  fadeTarget_.store(0, std::memory_order_release);
  // The device goes on pulling while the gain falls; cutting it off in mid-signal would click.
  // A device that stalls is given up on after a generous bound (many of its buffers).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  while (!faded_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void AudioEngine::applyFade_rt(float* out, int frames) {
  const float target = float(fadeTarget_.load(std::memory_order_acquire));
  if (fadeGain_ == target) {
    if (target == 0.f) std::fill_n(out, size_t(frames) * 2, 0.f);
    faded_.store(target == 0.f, std::memory_order_release);
    return;
  }
  const float step = 1.f / float(std::max(1, settings_.sampleRate / 200));  // 5 ms
  for (int f = 0; f < frames; ++f) {
    fadeGain_ = target > fadeGain_ ? std::min(target, fadeGain_ + step) : std::max(target, fadeGain_ - step);
    out[2 * f] *= fadeGain_;
    out[2 * f + 1] *= fadeGain_;
  }
  // Silent only once a whole buffer has gone out at 0: the device may still be playing the
  // one that ends the ramp when it is stopped.
  faded_.store(false, std::memory_order_release);
}

void AudioEngine::useDevice(std::unique_ptr<AudioDevice> device) {
  stop();
  device_ = std::move(device);
  requested_ = device_ ? device_->kind() : AudioDeviceKind::Auto;
}

void AudioEngine::pollDevice() {
  if (!device_) return;
  device_->poll();
  if (!device_->lost()) return;
  // Without a device nobody takes the commands or moves the clock; the null device keeps the
  // app going (silently) as on a machine without sound.
  device_->stop();
  device_ = std::make_unique<NullDevice>(*this, settings_);
  if (!device_->start()) log::error("Audio: the null device did not start either; the clock stands still");
  log::info("Audio: using the null device (" + std::to_string(settings_.sampleRate) + " Hz, " +
            std::to_string(settings_.blockFrames) + "-frame blocks, no sound)");
}

AudioDeviceKind AudioEngine::deviceKind() const { return device_ ? device_->kind() : requested_; }

OfflineDevice* AudioEngine::offline() {
  return device_ && device_->kind() == AudioDeviceKind::Offline ? static_cast<OfflineDevice*>(device_.get())
                                                                : nullptr;
}

void AudioEngine::beginFrame() {
  pollDevice();
  renderer_.snapshots().pin();
  pinned_ = &renderer_.snapshots().pinned();
  freedSlots_.clear();
  retire_.collect(*pinned_, renderer_.fadeFrames() + uint64_t(settings_.blockFrames), freedSlots_);
  voices_.pinFrame(pinned_, freedSlots_);
}

void AudioEngine::endFrame() {
  mixer_.publishStructure();
  if (queue_.flush(ring_)) {
    ringFullFrames_ = 0;
    return;
  }
  // The audio thread is not taking commands (a stalled device, or an offline engine nobody
  // renders). The batch waits; say so once rather than every frame.
  if (ringFullFrames_++ == 0)
    log::warning("Audio: command ring full (" + std::to_string(queue_.size()) +
                 " commands waiting); changes are held until the audio thread catches up");
}

bool AudioEngine::addOutputListener(OutputListener* listener) {
  if (!listener) return false;
  auto* slots = renderer_.listenerSlots();
  for (int i = 0; i < audio::kMaxOutputListeners; ++i)
    if (slots[i].load() == listener) return true;
  for (int i = 0; i < audio::kMaxOutputListeners; ++i) {
    if (slots[i].load() == nullptr) {
      slots[i].store(listener, std::memory_order_release);
      return true;
    }
  }
  log::error("Audio: the output tap already has 16 listeners");
  return false;
}

void AudioEngine::removeOutputListener(OutputListener* listener) {
  if (!listener) return;
  auto* slots = renderer_.listenerSlots();
  bool found = false;
  for (int i = 0; i < audio::kMaxOutputListeners; ++i) {
    if (slots[i].load() == listener) {
      // Sequentially consistent, with the edge load below and the audio thread's edge
      // increment and slot load: a release store followed by an acquire load may be reordered,
      // and the wait below could then miss a block that still holds the old pointer.
      slots[i].store(nullptr, std::memory_order_seq_cst);
      found = true;
    }
  }
  if (found) waitForBlockInProgress();
}

void AudioEngine::setOutputClockListener(OutputClockListener* listener) {
  clockListener_.store(listener, std::memory_order_seq_cst);
  if (!device_ || !device_->concurrent() || !device_->running()) return;
  // The same wait as for a block, on the edges of the call to the clock (outside the block).
  const uint64_t edges = clockEdges_.load(std::memory_order_seq_cst);
  if ((edges & 1) == 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (clockEdges_.load(std::memory_order_acquire) == edges && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
}

void AudioEngine::waitForBlockInProgress() {
  if (!device_ || !device_->concurrent() || !device_->running()) return;
  // A block that started before the store may still call the listener; wait for that block
  // to end (at most one block, bounded in case the device died).
  const uint64_t edges = renderer_.blockEdges().load(std::memory_order_seq_cst);
  if ((edges & 1) == 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (renderer_.blockEdges().load(std::memory_order_acquire) == edges &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
}

Microphone& AudioEngine::microphone() {
  if (!microphone_) microphone_ = std::make_unique<Microphone>();
  return *microphone_;
}

void AudioEngine::render_rt(float* out, int frames) {
  assert(frames >= 0 && (out != nullptr || frames == 0));
  FlushDenormals flush;
  const int block = settings_.blockFrames;
  // The frames left over from the last block go out first, so the first frame handed over is
  // that far behind the renderer's clock.
  clockEdges_.fetch_add(1, std::memory_order_seq_cst);
  if (OutputClockListener* clock = clockListener_.load(std::memory_order_seq_cst))
    clock->onOutput_rt(renderer_.clock_rt() - uint64_t(leftoverFrames_), frames, lateMicros_);
  lateMicros_ = 0;
  clockEdges_.fetch_add(1, std::memory_order_release);
  float* const first = out;
  const int asked = frames;
  while (frames > 0) {
    if (leftoverFrames_ > 0) {
      const int n = std::min(frames, leftoverFrames_);
      const float* from = blockBuffer_.data() + size_t(block - leftoverFrames_) * 2;
      std::copy_n(from, n * 2, out);
      leftoverFrames_ -= n;
      out += n * 2;
      frames -= n;
    } else if (frames >= block) {
      renderer_.renderBlock_rt(out);
      out += block * 2;
      frames -= block;
    } else {
      renderer_.renderBlock_rt(blockBuffer_.data());
      leftoverFrames_ = block;
    }
  }
  // After the output tap: a recording keeps the full signal across a change of device.
  applyFade_rt(first, asked);
}

}  // namespace qv
