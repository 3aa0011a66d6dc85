/*
 * Records mono audio into clips, either from SDL's capture callback or from test samples pumped by
 * hand. Both routes end in write, which copies samples into the clip and then publishes the counts
 * that position and written read. Captures are keyed by the string given to start, so "" and a
 * device's own name are separate entries, and later calls must use the same string.
 */
#include "platform/audio/Microphone.h"

#include "platform/log/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace qv {

Microphone::Microphone() = default;

// Devices are closed before the subsystem they belong to is released.
Microphone::~Microphone() {
  endAll();
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL counts subsystem starts, so the flag keeps this object to one start, matched by one quit in
// the destructor. A failed start is tried again on the next call.
bool Microphone::ensureSdl() {
  if (sdlStarted_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdlStarted_ = true;
  return true;
}

std::vector<std::string> Microphone::devices() {
  std::vector<std::string> names;
  if (hasTestInput()) return {kTestDevice};
  if (!ensureSdl()) return names;
  const int count = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < count; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
  return names;
}

const Microphone::Capture* Microphone::find(std::string_view device) const {
  for (const auto& c : captures_)
    if (c->device == device) return c.get();
  return nullptr;
}

std::unique_ptr<Microphone::Capture> Microphone::newCapture(std::string_view device, bool loop, int seconds,
                                                            int rate) {
  auto capture = std::make_unique<Capture>();
  capture->device = std::string(device);
  capture->loop = loop;
  capture->clip = Clip::create("Microphone", int64_t(seconds) * rate, 1, rate);
  return capture;
}

ClipPtr Microphone::start(std::string_view device, bool loop, int seconds, int rate) {
  if (seconds < 1 || seconds > 3600 || rate < 8000 || rate > 192000) {
    log::error("Microphone: cannot record " + std::to_string(seconds) + " s at " + std::to_string(rate) +
               " Hz (need 1..3600 s, 8000..192000 Hz)");
    return nullptr;
  }
  if (hasTestInput()) {
    if (!device.empty() && device != kTestDevice) {
      log::error("Microphone: no device \"" + std::string(device) + "\" (test input only)");
      return nullptr;
    }
    end(device);
    auto capture = newCapture(device, loop, seconds, rate);
    capture->recording.store(true);
    ClipPtr clip = capture->clip;
    captures_.push_back(std::move(capture));
    return clip;
  }
  if (!ensureSdl()) {
    log::error(std::string("Microphone: SDL audio did not start: ") + SDL_GetError());
    return nullptr;
  }
  // The old capture is closed before the new one opens, so it is gone even if opening then fails.
  end(device);
  auto capture = newCapture(device, loop, seconds, rate);
  if (!capture->clip) return nullptr;

  SDL_AudioSpec want;
  std::memset(&want, 0, sizeof want);
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Microphone::callback;
  // SDL keeps this raw pointer. The Capture lives on the heap, so moving its unique_ptr into
  // captures_ does not change the address.
  want.userdata = capture.get();
  SDL_AudioSpec have;
  const std::string name(device);
  // Set before the device runs, because write drops samples while this is false.
  capture->recording.store(true);
  // The final 0 allows no format changes, so SDL converts and the callback receives mono floats at
  // the requested rate.
  capture->id = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
  if (capture->id == 0) {
    log::error("Microphone: cannot open \"" + name + "\": " + SDL_GetError());
    return nullptr;
  }
  // SDL opens devices paused; capture begins here.
  SDL_PauseAudioDevice(capture->id, 0);
  ClipPtr clip = capture->clip;
  captures_.push_back(std::move(capture));
  return clip;
}

void Microphone::callback(void* userdata, uint8_t* stream, int bytes) {
  write(*static_cast<Capture*>(userdata), reinterpret_cast<const float*>(stream), bytes / int(sizeof(float)));
}

// Copies in pieces that end at the clip's end. With 48000 frames, position 47900 and 256 new
// samples, a looping capture copies 100, wraps and copies 156, leaving writePos at 156 and total
// up by 256. A one-shot capture keeps the first 100, clears recording and drops the rest.
void Microphone::write(Capture& c, const float* in, int n) {
  if (!c.recording.load(std::memory_order_relaxed)) return;
  float* samples = c.clip->samples();
  const int64_t frames = c.clip->frames();
  int64_t pos = c.writePos.load(std::memory_order_relaxed);
  const int64_t before = c.total.load(std::memory_order_relaxed);
  int64_t wrote = 0;
  while (n > 0) {
    const int chunk = int(std::min<int64_t>(n, frames - pos));
    std::memcpy(samples + pos, in, size_t(chunk) * sizeof(float));
    in += chunk;
    n -= chunk;
    pos += chunk;
    wrote += chunk;
    if (pos == frames) {
      if (!c.loop) {
        c.total.store(before + wrote, std::memory_order_release);
        c.writePos.store(pos, std::memory_order_release);
        c.recording.store(false, std::memory_order_release);
        return;
      }
      pos = 0;
    }
  }
  // The samples first, then the counts that let a reader at them.
  c.total.store(before + wrote, std::memory_order_release);
  c.writePos.store(pos, std::memory_order_release);
}

void Microphone::setTestInput(std::vector<float> samples) {
  // Running captures end first, so none is left on the input being replaced.
  endAll();
  testInput_ = std::move(samples);
  testPos_ = 0;
}

void Microphone::clearTestInput() { setTestInput({}); }

// Each piece stops at the end of the input, and all captures get the same piece before testPos_
// moves. With 100 samples, position 90 and 30 frames, it writes 10, wraps and writes 20.
void Microphone::pumpTestInput(int64_t frames) {
  if (testInput_.empty()) return;
  while (frames > 0) {
    const int n = int(std::min<int64_t>(frames, int64_t(testInput_.size() - testPos_)));
    for (auto& c : captures_) write(*c, testInput_.data() + testPos_, n);
    testPos_ = (testPos_ + size_t(n)) % testInput_.size();
    frames -= n;
  }
}

int64_t Microphone::position(std::string_view device) const {
  const Capture* c = find(device);
  if (!c) return 0;
  const int64_t pos = c->writePos.load(std::memory_order_acquire);
  // A finished one-shot take reports its end as 0, like a device that is not recording.
  return c->recording.load(std::memory_order_acquire) ? pos : 0;
}

int64_t Microphone::written(std::string_view device) const {
  const Capture* c = find(device);
  if (!c) return 0;
  const int64_t total = c->total.load(std::memory_order_acquire);
  return c->loop ? total : std::min(total, c->clip ? c->clip->frames() : 0);
}

bool Microphone::isRecording(std::string_view device) const {
  const Capture* c = find(device);
  return c && c->recording.load(std::memory_order_acquire);
}

// Closing comes before erasing because the callback uses the Capture through a raw pointer. Test
// captures have id 0 and no device to close. The caller's ClipPtr keeps the recorded clip alive,
// but position and written return 0 from here on.
void Microphone::end(std::string_view device) {
  auto it =
      std::find_if(captures_.begin(), captures_.end(), [&](const auto& c) { return c->device == device; });
  if (it == captures_.end()) return;
  (*it)->recording.store(false);
  if ((*it)->id != 0) SDL_CloseAudioDevice((*it)->id);  // waits for a callback in progress
  captures_.erase(it);
}

void Microphone::endAll() {
  while (!captures_.empty()) end(captures_.back()->device);
}

}  // namespace qv
