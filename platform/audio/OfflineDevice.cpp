/*
 * Renders on the caller's thread inside an audio-thread scope; the vector overload allocates
 * before that scope opens, then uses the pointer overload.
 */
#include "platform/audio/OfflineDevice.h"

#include <cassert>

#include "platform/audio/AudioThread.h"

namespace qv {

std::string OfflineDevice::description() const {
  return "offline device, " + std::to_string(settings_.sampleRate) + " Hz, " +
         std::to_string(settings_.blockFrames) + "-frame blocks";
}

void OfflineDevice::render(float* out, int frames) {
  assert(frames <= 0 || out != nullptr);
  if (frames <= 0) return;
  audio::AudioThread::Scope scope;
  renderer_.render_rt(out, frames);
  framesRendered_ += uint64_t(frames);
}

std::vector<float> OfflineDevice::render(int frames) {
  // A negative count must become 0 before the cast, which would make it huge.
  std::vector<float> out(size_t(frames > 0 ? frames : 0) * 2, 0.0f);
  render(out.data(), frames);
  return out;
}

}  // namespace qv
