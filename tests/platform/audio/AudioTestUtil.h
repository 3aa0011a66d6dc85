// Helpers for the audio tests: an offline engine stepped frame by frame, and test clips.
#pragma once

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OfflineDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace qv::test {

// An engine on the offline device. step() ends the frame (sends its commands), renders the
// given frames as the audio thread would meanwhile, and begins the next frame.
struct AudioRig {
  explicit AudioRig(int blockFrames = 256, int rate = 44100)
      : engine(AudioEngine::Options{AudioSettings{rate, blockFrames, 2}, AudioDeviceKind::Offline}),
        device(*engine.offline()) {
    engine.beginFrame();
  }

  std::vector<float> step(int frames) {
    engine.endFrame();
    std::vector<float> out = device.render(frames);
    engine.beginFrame();
    return out;
  }
  // step(), minus the first frames that the master's limiter still holds back from before: the
  // result lines up with the mix, frame 0 being the step's first rendered frame (the output
  // is outputLatencyFrames() shorter).
  std::vector<float> heard(int frames) {
    std::vector<float> out = step(frames);
    const size_t late = size_t(engine.outputLatencyFrames()) * 2;
    out.erase(out.begin(), out.begin() + long(std::min(late, out.size())));
    return out;
  }
  // Runs seconds of 60 Hz frames (735 output frames each at 44.1 kHz, not a whole number of
  // blocks, as on the desktop) and returns everything rendered.
  std::vector<float> run(double seconds) {
    std::vector<float> all;
    const int perFrame = engine.settings().sampleRate / 60;
    const int64_t total = int64_t(seconds * engine.settings().sampleRate);
    for (int64_t done = 0; done < total; done += perFrame) {
      std::vector<float> out = step(perFrame);
      all.insert(all.end(), out.begin(), out.end());
    }
    return all;
  }

  VoiceTable& voices() { return engine.voices(); }

  AudioEngine engine;
  OfflineDevice& device;
};

inline ClipPtr sineClip(double hz, double seconds, float amplitude = 0.8f, int rate = 44100, int channels = 1,
                        double phase = 0.0) {
  const int64_t frames = int64_t(seconds * rate);
  ClipPtr clip = Clip::create("sine", frames, channels, rate);
  float* s = clip->samples();
  for (int64_t i = 0; i < frames; ++i)
    for (int ch = 0; ch < channels; ++ch)
      s[i * channels + ch] =
          amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate + phase));
  return clip;
}

// Deterministic white noise in -0.5..0.5: every frame differs, so a one-frame shift shows.
inline ClipPtr noiseClip(double seconds, uint32_t seed = 1, int rate = 44100, int channels = 2) {
  const int64_t frames = int64_t(seconds * rate);
  ClipPtr clip = Clip::create("noise", frames, channels, rate);
  uint32_t x = seed;
  for (int64_t i = 0; i < frames * channels; ++i) {
    x = x * 1664525u + 1013904223u;
    clip->samples()[i] = float(x >> 8) / float(1 << 24) - 0.5f;
  }
  return clip;
}

inline std::vector<float> channelOf(const std::vector<float>& stereo, int ch) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[i * 2 + size_t(ch)];
  return out;
}

inline float largestStep(const std::vector<float>& x, size_t from = 1, size_t to = SIZE_MAX) {
  float m = 0.0f;
  for (size_t i = std::max<size_t>(from, 1); i < std::min(to, x.size()); ++i)
    m = std::max(m, std::fabs(x[i] - x[i - 1]));
  return m;
}

inline double rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = from; i < std::min(to, x.size()); ++i, ++n) sum += double(x[i]) * x[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

// A compact (16-bit) clip holding `clip`'s samples rounded to 16 bits.
inline ClipPtr compactTwin(const Clip& clip) {
  ClipPtr twin = Clip::createCompact(clip.name(), clip.frames(), clip.channels(), clip.rate());
  twin->setData(std::span<const float>(clip.samples(), size_t(clip.sampleCount())), 0);
  return twin;
}

// The float clip a compact clip reads as.
inline ClipPtr floatTwin(const Clip& clip) {
  ClipPtr twin = Clip::create(clip.name(), clip.frames(), clip.channels(), clip.rate());
  clip.getData(std::span<float>(twin->samples(), size_t(twin->sampleCount())), 0);
  return twin;
}

}  // namespace qv::test
