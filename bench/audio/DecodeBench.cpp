// Decoding speed: a 5-minute stereo WAV and FLAC (16-bit) and MP3 (128 kbit/s CBR), made once
// with sox and lame in a temporary folder and decoded from memory. realtime_x = seconds of
// audio decoded per second of work, clip_MiB = the decoded clip's memory. The 16-bit files
// decode both ways in the same run: into float clips (argument 0) and compact ones (1).
#include "platform/audio/AudioDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

struct BenchFiles {
  BenchFiles() {
    dir = fs::temp_directory_path() / ("quorvel_decode_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string d = dir.string();
    ok = std::system(
             ("sox -n -r 44100 -c 2 -b 16 " + d + "/five.wav synth 300 sine 220 sine 331 vol 0.4 2>/dev/null")
                 .c_str()) == 0 &&
         std::system(("lame --quiet -b 128 " + d + "/five.wav " + d + "/five.mp3").c_str()) == 0 &&
         std::system(("sox " + d + "/five.wav " + d + "/five.flac").c_str()) == 0;
    if (ok) {
      wav = read(dir / "five.wav");
      mp3 = read(dir / "five.mp3");
      flac = read(dir / "five.flac");
    }
  }
  ~BenchFiles() { fs::remove_all(dir); }

  static std::vector<std::byte> read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::byte> out(data.size());
    std::memcpy(out.data(), data.data(), data.size());
    return out;
  }

  fs::path dir;
  bool ok = false;
  std::vector<std::byte> wav;
  std::vector<std::byte> mp3;
  std::vector<std::byte> flac;
};

BenchFiles& files() {
  static BenchFiles f;
  return f;
}

enum class Source { Wav, Mp3, Flac };

void decodeBench(benchmark::State& state, Source source) {
  BenchFiles& f = files();
  if (!f.ok) {
    state.SkipWithError("sox or lame failed");
    return;
  }
  const std::vector<std::byte>& bytes = source == Source::Mp3 ? f.mp3 : source == Source::Flac ? f.flac : f.wav;
  DecodeLimits limits;
  limits.compact = state.range(0) != 0;
  double seconds = 0.0;
  size_t bytesDecoded = 0;
  for (auto _ : state) {
    DecodeResult r = AudioDecoder::decode(bytes, AudioFileType::Unknown, "bench", false, limits);
    if (!r.ok()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    seconds += r.clip->length();
    bytesDecoded = r.clip->storageBytes();
    benchmark::DoNotOptimize(r.clip.get());
  }
  state.counters["realtime_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
  state.counters["clip_MiB"] = double(bytesDecoded) / (1 << 20);
}

void BM_DecodeWav5Min(benchmark::State& state) { decodeBench(state, Source::Wav); }
void BM_DecodeFlac5Min(benchmark::State& state) { decodeBench(state, Source::Flac); }
void BM_DecodeMp35Min(benchmark::State& state) { decodeBench(state, Source::Mp3); }
BENCHMARK(BM_DecodeWav5Min)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_DecodeFlac5Min)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_DecodeMp35Min)->Unit(benchmark::kMillisecond)->Arg(0);

}  // namespace
}  // namespace qv
