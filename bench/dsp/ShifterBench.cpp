// The pitch shifter's candidates side by side, at 44.1 kHz in 256-frame stereo blocks.
//
// BM_ShifterQuality/<candidate>/<ratio>: one pass (the figures are measures, not times):
//   sine_db   THD+N of a 440 Hz sine at 0.5 (residual beside the shifted tone, 46 ms frames,
//             at the pitch it came out at)
//   triad_db  the same for an A-major triad (440, 554, 659 Hz)
//   cents     where the strongest line of a 3 kHz tone lands, against 3 kHz x ratio
//   lost, doubled  of 28 clicks (3 ms pings at uneven spacing): none where it should be, or
//             two peaks 3 ms apart / more than 10 ms above half its peak (SignalMeasures.h)
//   delay_ms  input onset to half level at the output, the worst of 12 tone bursts, as heard
//             live: a stream-in/stream-out candidate is read as little behind as never leaves
//             it short, which is what a real-time reader would have to keep
// BM_ShifterSweep/<candidate>: the worst of each figure over 0.75..1.25 in steps of 0.01 (a
// unit that is clean at the four ratios above can waver between them), and the reported delay
// (latencyFrames(), where a burst's onset starts) at its longest: latency_ms.
// BM_ShifterBlock/<candidate>: the cost of one 256-frame block of a 440 Hz tone at x1.12
// (block_us), and budget_pct, its share of the block's 5805 us.
//
// Candidates: the first unit the mix had (SoundTouch 10/5/2 ms, quick seek, our resampler),
// SoundTouch through its own pitch control at its default settings and two longer ones (its
// pitch control recomputes a filter with allocations, so it could not run live as it is),
// Rubber Band's R2 and R3 engines in real-time mode with and without the short window, the
// Rubber Band unit as it was before (R3 short, the reader steered by the stretcher's bursts)
// and the unit the mix has now (R3 short, the input read 1.5 times as dense before it, the
// reader at a fixed delay on the input's clock).
#include "bench/dsp/BurstSteeredShifter.h"
#include "bench/dsp/SoundTouchShifter.h"
#include "platform/dsp/PitchShiftUnit.h"
#include "tests/platform/dsp/SignalMeasures.h"

#include <benchmark/benchmark.h>
#include <rubberband/RubberBandStretcher.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace qv {
namespace {

constexpr int kBlock = 256;
constexpr double kRate = 44100.0;
const double kRatios[] = {0.75, 0.9, 1.11, 1.12246, 1.22, 1.25};

// A shifter as a block-in, block-out box on interleaved stereo.
struct Shifter {
  virtual ~Shifter() = default;
  virtual void process(float* stereo, int frames) = 0;
};

template <class Unit>
struct UnitShifter final : Shifter {
  explicit UnitShifter(double ratio) : unit(44100, kBlock) { unit.setParameter_rt(0, float(ratio)); }
  void process(float* stereo, int frames) override { unit.process_rt(stereo, frames); }
  Unit unit;
};

// A library that takes input and hands out output when it has some: read live at the least
// delay that never runs short (found afterwards, over the whole run past the first 0.5 s).
struct Streamer {
  virtual ~Streamer() = default;
  virtual void put(const float* stereo, int frames) = 0;
  virtual int available() = 0;
  virtual void take(float* stereo, int frames) = 0;  // frames <= available(), <= 4096
  int trim = 0;                                      // leading output frames to drop
};

struct SoundTouchStreamer final : Streamer {
  SoundTouchStreamer(double ratio, int seq, int seek, int overlap) {
    st.setSampleRate(44100);
    st.setChannels(2);
    if (seq > 0) {
      st.setSetting(SETTING_SEQUENCE_MS, seq);
      st.setSetting(SETTING_SEEKWINDOW_MS, seek);
      st.setSetting(SETTING_OVERLAP_MS, overlap);
    }
    st.setSetting(SETTING_USE_AA_FILTER, 1);
    st.setPitch(ratio);
  }
  void put(const float* stereo, int frames) override { st.putSamples(stereo, uint(frames)); }
  int available() override { return int(st.numSamples()); }
  void take(float* stereo, int frames) override { st.receiveSamples(stereo, uint(frames)); }
  soundtouch::SoundTouch st;
};

struct RubberBandStreamer final : Streamer {
  using RB = RubberBand::RubberBandStretcher;
  RubberBandStreamer(double ratio, RB::Options options)
      : rb(44100, 2, options | RB::OptionProcessRealTime | RB::OptionThreadingNever | RB::OptionChannelsTogether, 1.0,
           ratio),
        l(4096),
        r(4096) {
    rb.setMaxProcessSize(kBlock);
    // The library's own start-up: silence ahead of the input, its delay trimmed from the output.
    std::vector<float> zero(size_t(kBlock) * 2, 0.0f);
    for (int pad = int(rb.getPreferredStartPad()); pad > 0; pad -= kBlock) put(zero.data(), std::min(pad, kBlock));
    trim = int(rb.getStartDelay());
  }
  void put(const float* stereo, int frames) override {
    for (int i = 0; i < frames; ++i) l[size_t(i)] = stereo[i * 2], r[size_t(i)] = stereo[i * 2 + 1];
    const float* in[2] = {l.data(), r.data()};
    rb.process(in, size_t(frames), false);
  }
  int available() override { return std::max(0, rb.available()); }
  void take(float* stereo, int frames) override {
    float* out[2] = {l.data(), r.data()};
    rb.retrieve(out, size_t(frames));
    for (int i = 0; i < frames; ++i) stereo[i * 2] = l[size_t(i)], stereo[i * 2 + 1] = r[size_t(i)];
  }
  RB rb;
  std::vector<float> l, r;
};

// Mono in, mono (left) out, through a block shifter.
std::vector<float> runShifter(Shifter& s, const std::vector<float>& x) {
  std::vector<float> y(x.size(), 0.0f), buf(size_t(kBlock) * 2);
  for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) {
    for (int i = 0; i < kBlock; ++i) buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] = x[at + size_t(i)];
    s.process(buf.data(), kBlock);
    for (int i = 0; i < kBlock; ++i) y[at + size_t(i)] = buf[size_t(i) * 2];
  }
  return y;
}

std::vector<float> runStreamer(Streamer& s, const std::vector<float>& x) {
  std::vector<float> aligned, buf(size_t(kBlock) * 2), out(4096 * 2);
  long long fed = 0, lag = 0;
  int trim = s.trim;
  for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) {
    for (int i = 0; i < kBlock; ++i) buf[size_t(i) * 2] = buf[size_t(i) * 2 + 1] = x[at + size_t(i)];
    s.put(buf.data(), kBlock);
    for (int n = std::min(s.available(), 4096); n > 0; n = std::min(s.available(), 4096)) {
      s.take(out.data(), n);
      for (int i = 0; i < n; ++i)
        if (trim > 0)
          --trim;
        else
          aligned.push_back(out[size_t(i) * 2]);
    }
    fed += kBlock;
    if (at > size_t(kRate / 2)) lag = std::max(lag, fed - (long long)(aligned.size()));
  }
  std::vector<float> y(x.size(), 0.0f);
  for (size_t n = size_t(lag); n < y.size() && n - size_t(lag) < aligned.size(); ++n) y[n] = aligned[n - size_t(lag)];
  return y;
}

struct Candidate {
  const char* name;
  std::function<std::unique_ptr<Shifter>(double)> shifter;
  std::function<std::unique_ptr<Streamer>(double)> streamer;
};

using RB = RubberBand::RubberBandStretcher;
const Candidate kCandidates[] = {
    {"SoundTouch 10/5/2 quick (before)", [](double r) { return std::make_unique<UnitShifter<SoundTouchShifter>>(r); }, {}},
    {"SoundTouch default", {}, [](double r) { return std::make_unique<SoundTouchStreamer>(r, 0, 0, 0); }},
    {"SoundTouch 40/15/8", {}, [](double r) { return std::make_unique<SoundTouchStreamer>(r, 40, 15, 8); }},
    {"SoundTouch 82/28/12", {}, [](double r) { return std::make_unique<SoundTouchStreamer>(r, 82, 28, 12); }},
    {"Rubber Band R2", {},
     [](double r) { return std::make_unique<RubberBandStreamer>(r, RB::OptionEngineFaster | RB::OptionTransientsSmooth); }},
    {"Rubber Band R2 short", {},
     [](double r) {
       return std::make_unique<RubberBandStreamer>(
           r, RB::OptionEngineFaster | RB::OptionTransientsSmooth | RB::OptionWindowShort);
     }},
    {"Rubber Band R3", {}, [](double r) { return std::make_unique<RubberBandStreamer>(r, RB::OptionEngineFiner); }},
    {"Rubber Band R3 short", {},
     [](double r) { return std::make_unique<RubberBandStreamer>(r, RB::OptionEngineFiner | RB::OptionWindowShort); }},
    {"R3 short, own reader steered by the bursts (before)",
     [](double r) { return std::make_unique<UnitShifter<BurstSteeredShifter>>(r); }, {}},
    {"PitchShiftUnit: R3 short, input 1.5x dense, reader at a fixed delay (now)",
     [](double r) { return std::make_unique<UnitShifter<PitchShiftUnit>>(r); }, {}},
};

std::vector<float> through(const Candidate& c, double ratio, const std::vector<float>& x) {
  if (c.shifter) {
    auto s = c.shifter(ratio);
    return runShifter(*s, x);
  }
  auto s = c.streamer(ratio);
  return runStreamer(*s, x);
}

struct Signals {
  std::vector<float> sine, triad, high, clicks, bursts;
  std::vector<size_t> clickAt, burstAt;
};

const Signals& signals() {
  static const Signals s = [] {
    Signals g;
    const size_t n = size_t(kRate * 2.5);
    g.sine.resize(n);
    g.triad.resize(n);
    g.high.resize(n);
    g.clicks.assign(n, 0.0f);
    g.bursts.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
      const double t = double(i) / kRate, w = 2.0 * std::numbers::pi * t;
      g.sine[i] = 0.5f * float(std::sin(w * 440.0));
      g.triad[i] = 0.25f * float(std::sin(w * 440.0) + std::sin(w * 554.365) + std::sin(w * 659.255));
      g.high[i] = 0.5f * float(std::sin(w * 3000.0));
    }
    for (int c = 0; c < 28; ++c) {
      g.clickAt.push_back(c == 0 ? size_t(kRate * 0.4) : g.clickAt.back() + 3000 + size_t(c * 37 % 211));
      test::addClick(g.clicks, g.clickAt.back());
    }
    for (int b = 0; b < 12; ++b) {
      const size_t at = size_t(kRate * 0.4) + size_t(b) * (6000 + size_t(b * 101 % 353));
      g.burstAt.push_back(at);
      for (int i = 0; i < 1500; ++i) g.bursts[at + size_t(i)] = 0.5f * float(std::cos(2 * std::numbers::pi * 500.0 * i / kRate));
    }
    return g;
  }();
  return s;
}

void BM_ShifterQuality(benchmark::State& state) {
  const Candidate& c = kCandidates[state.range(0)];
  const double ratio = kRatios[state.range(1)];
  const Signals& g = signals();
  const size_t from = size_t(kRate), to = size_t(2 * kRate);
  for (auto _ : state) {
    const std::vector<float> sine = through(c, ratio, g.sine), triad = through(c, ratio, g.triad);
    const std::vector<float> high = through(c, ratio, g.high), clicks = through(c, ratio, g.clicks);
    const std::vector<float> bursts = through(c, ratio, g.bursts);
    state.counters["sine_db"] = test::trackedResidualDb(sine, from, to, {440.0 * ratio}, kRate);
    state.counters["triad_db"] = test::trackedResidualDb(triad, from, to, {440.0 * ratio, 554.365 * ratio, 659.255 * ratio}, kRate);
    state.counters["cents"] =
        test::centsBetween(test::strongestLineHz(high, from, from + 8192, 3000.0 * ratio, kRate), 3000.0 * ratio);
    const double delay = test::burstDelayFrames(bursts, g.burstAt, 0.5f, 8000);
    const test::ClickCount count = test::countClicks(clicks, g.clickAt, delay, kRate);
    state.counters["lost"] = count.lost;
    state.counters["doubled"] = count.doubled;
    state.counters["delay_ms"] = delay / kRate * 1000.0;
  }
  state.SetLabel(std::string(c.name) + " x" + std::to_string(ratio).substr(0, 5));
}
BENCHMARK(BM_ShifterQuality)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kCandidates)) - 1, 1), {0, 1, 2, 3, 4, 5}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ShifterSweep(benchmark::State& state) {
  const Candidate& c = kCandidates[state.range(0)];
  const Signals& g = signals();
  const size_t from = size_t(kRate), to = size_t(2 * kRate);
  for (auto _ : state) {
    double sine = -200.0, triad = -200.0, cents = 0.0, delay = 0.0, latency = 0.0;
    int lost = 0, doubled = 0;
    for (int step = 0; step <= 50; ++step) {
      const double ratio = 0.75 + 0.01 * step;
      if (step == 25) continue;  // 1 is the bypass
      sine = std::max(sine, test::trackedResidualDb(through(c, ratio, g.sine), from, to, {440.0 * ratio}, kRate));
      triad = std::max(triad, test::trackedResidualDb(through(c, ratio, g.triad), from, to,
                                                      {440.0 * ratio, 554.365 * ratio, 659.255 * ratio}, kRate));
      const double hz = test::strongestLineHz(through(c, ratio, g.high), from, from + 8192, 3000.0 * ratio, kRate);
      cents = std::max(cents, std::fabs(test::centsBetween(hz, 3000.0 * ratio)));
      const double heard = test::burstDelayFrames(through(c, ratio, g.bursts), g.burstAt, 0.5f, 8000);
      delay = std::max(delay, heard);
      const test::ClickCount count = test::countClicks(through(c, ratio, g.clicks), g.clickAt, heard, kRate);
      lost += count.lost;
      doubled += count.doubled;
      if (c.shifter) {  // the delay a unit reports, after a run at the ratio
        auto s = c.shifter(ratio);
        runShifter(*s, g.bursts);
        if (auto* unit = dynamic_cast<UnitShifter<PitchShiftUnit>*>(s.get()))
          latency = std::max(latency, unit->unit.latencyFrames());
        if (auto* unit = dynamic_cast<UnitShifter<BurstSteeredShifter>*>(s.get()))
          latency = std::max(latency, unit->unit.latencyFrames());
      }
    }
    state.counters["sine_db"] = sine;
    state.counters["triad_db"] = triad;
    state.counters["cents"] = cents;
    state.counters["lost"] = lost;
    state.counters["doubled"] = doubled;
    state.counters["delay_ms"] = delay / kRate * 1000.0;
    state.counters["latency_ms"] = latency / kRate * 1000.0;
  }
  state.SetLabel(c.name);
}
BENCHMARK(BM_ShifterSweep)
    ->DenseRange(int(std::size(kCandidates)) - 2, int(std::size(kCandidates)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ShifterBlock(benchmark::State& state) {
  const Candidate& c = kCandidates[state.range(0)];
  const double ratio = 1.12246;
  std::unique_ptr<Shifter> shifter = c.shifter ? c.shifter(ratio) : nullptr;
  std::unique_ptr<Streamer> streamer = c.streamer ? c.streamer(ratio) : nullptr;
  std::vector<float> block(size_t(kBlock) * 2), out(4096 * 2);
  long long n = 0;
  auto one = [&] {
    for (int i = 0; i < kBlock; ++i)
      block[size_t(i) * 2] = block[size_t(i) * 2 + 1] =
          0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(n * kBlock + i) / kRate));
    if (shifter) {
      shifter->process(block.data(), kBlock);
    } else {
      streamer->put(block.data(), kBlock);
      for (int a = std::min(streamer->available(), 4096); a > 0; a = std::min(streamer->available(), 4096))
        streamer->take(out.data(), a);
    }
    benchmark::DoNotOptimize(block.data());
    ++n;
  };
  for (int i = 0; i < 200; ++i) one();  // past the start-up
  const auto start = std::chrono::steady_clock::now();
  long long blocks = 0;
  for (auto _ : state) {
    one();
    ++blocks;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["block_us"] = us / double(std::max(blocks, 1LL));
  state.counters["budget_pct"] = 100.0 * us / double(std::max(blocks, 1LL)) / (kBlock / kRate * 1e6);
  state.SetLabel(c.name);
}
BENCHMARK(BM_ShifterBlock)->DenseRange(0, int(std::size(kCandidates)) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv
