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
#include "platform/wav/WavWriter.h"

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
  qv::app::recording::SampleRing ring(std::bit_ceil(size_t{kRate} * 2 * 8));  // the ring takes powers of two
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
    qv::app::recording::RecordingWriter writer;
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

// The format writer alone on one thread, as the headless render uses it: ten seconds of mix in
// the render's 16384-frame pieces, converted at the given scale, with the header refreshes and
// the final fsync.
void BM_WavWriterTenSeconds(benchmark::State& state) {
  const auto scale = state.range(0) == 0 ? qv::wav::SampleScale::Headroom : qv::wav::SampleScale::FullScale;
  const auto dir = std::filesystem::temp_directory_path() / "quorvel-bench-wav";
  std::filesystem::create_directories(dir);
  constexpr size_t kPiece = 16384 * 2;
  std::vector<float> samples(kPiece);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.8f * std::sin(0.001f * float(i));
  const size_t pieces = size_t{10} * kRate * 2 / kPiece;
  int run = 0;
  for (auto _ : state) {
    const auto path = dir / ("mix" + std::to_string(run++) + ".wav");
    qv::wav::WavWriter writer;
    qv::wav::WavWriter::Format format;
    format.sampleRate = kRate;
    format.scale = scale;
    if (!writer.create(path, format, qv::wav::WavWriter::Existing::Replace)) {
      state.SkipWithError(writer.error().c_str());
      break;
    }
    for (size_t p = 0; p < pieces; ++p) benchmark::DoNotOptimize(writer.write(samples.data(), samples.size()));
    benchmark::DoNotOptimize(writer.finish());
    std::filesystem::remove(path);
  }
  state.SetLabel(state.range(0) == 0 ? "headroom" : "full scale");
  state.counters["x_realtime"] =
      benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WavWriterTenSeconds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
