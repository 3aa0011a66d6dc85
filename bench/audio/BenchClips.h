// Clips for the audio benchmarks: four seconds of stereo, a chord of sines with a little
// noise, different for each index. Main thread (built before the timed loop).
#pragma once

#include "platform/audio/Clip.h"
#include "platform/audio/VoiceTable.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>
#include <numbers>
#include <string>

namespace qv {

inline ClipPtr benchClip(int index) {
  const int rate = 44100;
  const int frames = 4 * rate;
  ClipPtr clip = Clip::create("loop" + std::to_string(index), frames, 2, rate);
  uint32_t x = 99u + uint32_t(index);
  for (int i = 0; i < frames; ++i) {
    x = x * 1664525u + 1013904223u;
    const double t = double(i) / rate;
    const double f = 110.0 * (1 + index % 5);
    const float s = float(0.2 * std::sin(2 * std::numbers::pi * f * t) +
                          0.1 * std::sin(2 * std::numbers::pi * f * 1.5 * t)) +
                    (float(x >> 8) / float(1 << 24) - 0.5f) * 0.02f;
    clip->samples()[i * 2] = s;
    clip->samples()[i * 2 + 1] = s * 0.9f;
  }
  return clip;
}

// `count` looping, playing voices over `clips` (voice i plays clip i % clips.size()) at
// `volume`, voice i on group groupOf(i) and, when `rates` is given, at rate rates[i % size].
inline void addBenchVoices(VoiceTable& vt, const std::vector<ClipPtr>& clips, int count, float volume,
                           const std::function<int(int)>& groupOf, std::span<const float> rates = {}) {
  for (int i = 0; i < count; ++i) {
    VoiceId v = vt.create();
    vt.setClip(v, clips[size_t(i) % clips.size()]);
    vt.setLoop(v, true);
    if (!rates.empty()) vt.setPitch(v, rates[size_t(i) % rates.size()]);
    vt.setVolume(v, volume);
    vt.setOutputGroup(v, groupOf(i));
    vt.play(v);
  }
}

}  // namespace qv
