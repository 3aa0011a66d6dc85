// What Link costs the audio thread per hand-over to the device: the output clock's fit over a
// full window (512 pairs), and that plus reading Link's audio-thread session state and the
// beat at the frame (a Link instance that stays disabled: no network). Compare with a block's
// length: 5805 us at 256 frames and 44.1 kHz ("block_share" is the part of it spent).
#include <ableton/Link.hpp>
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/link/OutputTimeFilter.h"

namespace {

constexpr double kFrameMicros = 1e6 / 44100;
constexpr double kBlockMicros = 256 * kFrameMicros;

void BM_LinkOutputFit(benchmark::State& state) {
  qv::link::OutputTimeFilter filter;
  uint64_t frame = 0;
  for (int i = 0; i < qv::link::OutputTimeFilter::kPoints; ++i, frame += 256)
    filter.add(frame, int64_t(double(frame) * kFrameMicros), kFrameMicros);
  for (auto _ : state) {
    benchmark::DoNotOptimize(filter.add(frame, int64_t(double(frame) * kFrameMicros) + 3, kFrameMicros));
    frame += 256;
  }
  state.counters["block_share"] =
      benchmark::Counter(kBlockMicros * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkOutputFit)->Unit(benchmark::kNanosecond);

void BM_LinkHandOver(benchmark::State& state) {
  ableton::Link link(120);
  qv::link::OutputTimeFilter filter;
  uint64_t frame = 0;
  for (int i = 0; i < qv::link::OutputTimeFilter::kPoints; ++i, frame += 256)
    filter.add(frame, int64_t(double(frame) * kFrameMicros), kFrameMicros);
  for (auto _ : state) {
    const int64_t host = filter.add(frame, link.clock().micros().count(), kFrameMicros);
    const auto session = link.captureAudioSessionState();
    benchmark::DoNotOptimize(session.beatAtTime(std::chrono::microseconds(host), 4));
    frame += 256;
  }
  state.counters["block_share"] =
      benchmark::Counter(kBlockMicros * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkHandOver)->Unit(benchmark::kNanosecond);

}  // namespace
