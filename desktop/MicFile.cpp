/*
 * Plays an audio file into the microphone in place of real input. The whole file is decoded up
 * front, mixed to mono and resampled to the take rate, then handed to the microphone as test
 * input. A stage at the start of each frame releases as many samples as the frame's time covers.
 */
#include "desktop/MicFile.h"

#include <cmath>
#include <memory>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"

namespace qv::desktop {

namespace {
constexpr int kTakeRate = 44100;
}

// An empty result always comes with error filled in; a decoded file with sound gives at least one
// sample.
std::vector<float> monoSamples(const std::filesystem::path& file, int rate, std::string& error) {
  // Ten minutes at most: a microphone stand-in, not a library.
  DecodeLimits limits;
  limits.maxSamples = int64_t(10) * 60 * 192000 * 2;
  DecodeResult decoded = AudioDecoder::decodeFile(file.string(), AudioFileType::Unknown, false, limits);
  if (!decoded.clip) {
    error = "--mic-file " + file.string() + ": " + decoded.error;
    return {};
  }
  const Clip& clip = *decoded.clip;
  const int channels = clip.channels();
  const int64_t frames = clip.frames();
  if (frames <= 0 || channels <= 0) {
    error = "--mic-file " + file.string() + ": the file holds no sound";
    return {};
  }
  std::vector<float> mono(static_cast<size_t>(frames));
  const float* s = clip.samples();
  for (int64_t f = 0; f < frames; ++f) {
    float sum = 0;
    // Samples are interleaved, so the mix is the channels' mean: 0.5 and -0.1 give 0.2.
    for (int c = 0; c < channels; ++c) sum += s[f * channels + c];
    mono[size_t(f)] = sum / float(channels);
  }
  if (clip.rate() == rate) return mono;
  // Linear interpolation is plenty for a stand-in microphone.
  const double step = double(clip.rate()) / double(rate);
  // Keeps the last read position within the file: 48000 frames at 48000 Hz give floor(47999 /
  // 1.0884) + 1 = 44100 samples at 44100 Hz.
  const auto n = static_cast<size_t>(std::floor(double(frames - 1) / step)) + 1;
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double at = double(i) * step;
    const auto k = static_cast<size_t>(at);
    const double t = at - double(k);
    // The last frame has no successor, so it stands in for its own.
    const float next = k + 1 < mono.size() ? mono[k + 1] : mono[k];
    out[i] = static_cast<float>(mono[k] * (1 - t) + next * t);
  }
  return out;
}

bool feedMicrophoneFrom(const std::filesystem::path& file, AudioEngine& audio, Runtime& runtime) {
  std::string error;
  std::vector<float> samples = monoSamples(file, kTakeRate, error);
  if (samples.empty()) {
    log::error(error);
    return false;
  }
  log::info("microphone: " + file.string() + " (" + std::to_string(samples.size()) + " frames at 44100 Hz)");
  audio.microphone().setTestInput(std::move(samples));
  Microphone* mic = &audio.microphone();
  // Shared so that the remainder outlives this call and the stage can change it from frame to
  // frame.
  auto owed = std::make_shared<double>(0.0);
  runtime.addStage(Runtime::Stage::FrameStart, [mic, owed, &runtime] {
    // Whole frames of the frame's time; the fraction waits for the next frame.
    *owed += double(runtime.time().unscaledDeltaTime) * kTakeRate;
    // A frame of 1/64 s owes 689.0625: 689 go out and 0.0625 stays, so every sixteenth such frame
    // gives 690.
    const auto frames = static_cast<int64_t>(*owed);
    *owed -= double(frames);
    if (frames > 0) mic->pumpTestInput(frames);
  });
  return true;
}

}  // namespace qv::desktop
