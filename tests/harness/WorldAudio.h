// The audio half of the test world: an engine on the offline device, wired into the frame loop.
#pragma once

#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"
#include "platform/engine/Runtime.h"

namespace qv::test {

inline std::unique_ptr<AudioEngine> makeOfflineAudio(int rate, int block) {
  AudioEngine::Options o;
  o.settings.sampleRate = rate;
  o.settings.blockFrames = block;
  o.device = AudioDeviceKind::Offline;
  auto engine = std::make_unique<AudioEngine>(o);
  engine->start();
  return engine;
}

// beginFrame at the start of each frame, endFrame (the one flush) at its end.
inline void attachAudio(Runtime& rt, AudioEngine& engine) {
  rt.services().set<AudioEngine>(&engine);
  rt.addStage(Runtime::Stage::FrameStart, [&engine] { engine.beginFrame(); });
  rt.addStage(Runtime::Stage::EndOfFrame, [&engine] { engine.endFrame(); });
}

inline void renderOfflineAudio(AudioEngine& engine, float* out, int frames) { engine.offline()->render(out, frames); }

}  // namespace qv::test
