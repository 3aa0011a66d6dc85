// The recording's two costs: what the output tap takes from the audio thread per block (a copy
// into the ring), and how fast the writer thread turns the mix into a file (× real time).
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/recording/RecordingWriter.h"
#include "app/recording/SampleRing.h"
#include "platform/wav/WavFormat.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 256;

std::vector<float> block() {
  std::vector<float> s(kBlock * 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.4f * std::sin(0.01f * float(i));
  return s;
}

// The audio thread's share: one block into the ring (the reader keeps it from filling up).
void BM_RecordTapPerBlock(benchmark::State& state) {
  qv::recording::SampleRing ring(std::bit_ceil(size_t{kRate} * 2 * 8));  // the ring takes powers of two
  const auto samples = block();
  constexpr int kBatch = 256;  // 256 blocks fill the ring to about 2 s, then it is drained
  std::vector<float> sink(samples.size() * kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(ring.push_rt(samples.data(), samples.size()));
    state.PauseTiming();
    benchmark::DoNotOptimize(ring.pop(sink.data(), sink.size()));
    state.ResumeTiming();
  }
  // items = blocks, so the report's items/s gives the cost of one block's copy.
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["block_budget_us"] = 1e6 * kBlock / kRate;
}
BENCHMARK(BM_RecordTapPerBlock);

// Ten seconds of mix through the whole writer: ring, conversion, file, header refreshes.
void BM_RecordWriterTenSeconds(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "quorvel-bench-recording";
  std::filesystem::create_directories(dir);
  const auto samples = block();
  const int blocks = 10 * kRate / kBlock;
  int run = 0;
  for (auto _ : state) {
    const auto path = dir / ("take" + std::to_string(run++) + ".wav");
    qv::recording::RecordingWriter writer;
    std::string error;
    if (!writer.open(path, kRate, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    for (int b = 0; b < blocks; ++b) writer.push_rt(samples.data(), kBlock, 2);
    benchmark::DoNotOptimize(writer.finish());
    std::filesystem::remove(path);
  }
  state.counters["x_realtime"] =
      benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordWriterTenSeconds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
