#include "platform/audio/FrequencyAnalyzer.h"

#include "platform/log/Log.h"

#include <kissfft/kiss_fftr.h>

#include <bit>
#include <cmath>
#include <numbers>

namespace qv::audio {

// Everything that depends on the size n: the FFT state, the window with its sum, and the work
// buffers.
struct FrequencyAnalyzer::Plan {
  int n = 0;
  kiss_fftr_cfg cfg = nullptr;
  std::vector<float> window;
  float windowSum = 0.0f;
  std::vector<float> windowed;
  std::vector<kiss_fft_cpx> bins;

  ~Plan() {
    if (cfg) kiss_fftr_free(cfg);
  }
};

FrequencyAnalyzer::FrequencyAnalyzer(const OutputHistory& history) : history_(history) {}

FrequencyAnalyzer::~FrequencyAnalyzer() = default;

// A linear search is enough, as the accepted sizes allow eight plans at most. Plans are held by
// pointer, so the returned address stays valid when plans_ grows.
FrequencyAnalyzer::Plan* FrequencyAnalyzer::planFor(int n) {
  for (auto& p : plans_)
    if (p->n == n) return p.get();
  auto plan = std::make_unique<Plan>();
  plan->n = n;
  const int size = 2 * n;
  plan->cfg = kiss_fftr_alloc(size, 0, nullptr, nullptr);
  plan->window.resize(size_t(size));
  // The 4-term Blackman-Harris window: sidelobes below -92 dB, so a loud bass line does not
  // leak into the high bins that the level meter averages.
  constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
  double sum = 0.0;
  for (int i = 0; i < size; ++i) {
    const double x = 2.0 * std::numbers::pi * i / (size - 1);
    const double w = a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x);
    plan->window[size_t(i)] = float(w);
    sum += w;
  }
  plan->windowSum = float(sum);
  plan->windowed.resize(size_t(size));
  // A real FFT of 2n samples yields n + 1 bins, for example 1025 for 2048 samples.
  plan->bins.resize(size_t(n + 1));
  plans_.push_back(std::move(plan));
  return plans_.back().get();
}

bool FrequencyAnalyzer::analyse(std::span<const float> samples, std::span<float> out) {
  const size_t n = out.size();
  if (n < 64 || n > 8192 || !std::has_single_bit(n) || samples.size() != 2 * n) {
    log::error("Spectrum: size " + std::to_string(n) +
               " is not a power of two in 64..8192 (or the sample count is not twice it)");
    return false;
  }
  Plan* plan = planFor(int(n));
  for (size_t i = 0; i < 2 * n; ++i) plan->windowed[i] = samples[i] * plan->window[i];
  kiss_fftr(plan->cfg, plan->windowed.data(), plan->bins.data());
  const float scale = 1.0f / plan->windowSum;
  // Copies bins 0 to n - 1; the last one, at half the sample rate, is left out.
  for (size_t k = 0; k < n; ++k) out[k] = std::hypot(plan->bins[k].r, plan->bins[k].i) * scale;
  return true;
}

bool FrequencyAnalyzer::compute(std::span<float> out, int channel) {
  const size_t n = out.size();
  if (n < 64 || n > 8192 || !std::has_single_bit(n)) {
    log::error("Spectrum: size " + std::to_string(n) + " is not a power of two in 64..8192");
    return false;
  }
  if (channel < 0 || channel >= history_.channels()) {
    log::error("Spectrum: the output has no channel " + std::to_string(channel));
    return false;
  }
  input_.resize(2 * n);
  // Overtaken by the audio thread on every try (this thread stalled in the middle of the copy):
  // out keeps the last spectrum, and the next frame reads again.
  if (!history_.readNewest(channel, input_)) return false;
  return analyse(input_, out);
}

}  // namespace qv::audio
