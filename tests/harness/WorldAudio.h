// The audio half of the test world: an engine on the offline device, wired into the frame loop.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/engine/Runtime.h"

namespace qv::test {

inline std::unique_ptr<AudioEngine> makeOfflineAudio(int rate, int block, bool limiter = true) {
  AudioEngine::Options o;
  o.limiter = limiter;
  o.settings.sampleRate = rate;
  o.settings.blockFrames = block;
  o.device = AudioDeviceKind::Offline;
  auto engine = std::make_unique<AudioEngine>(o);
  // The offline device cannot fail to start; a broken one stops the test here.
  if (!engine->start()) throw std::runtime_error("the offline audio device did not start");
  return engine;
}

inline void renderOfflineAudio(AudioEngine& engine, float* out, int frames) {
  engine.offline()->render(out, frames);
}

}  // namespace qv::test
