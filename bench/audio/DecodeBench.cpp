// Decoding speed: a 5-minute stereo WAV (16-bit) and MP3 (128 kbit/s CBR), made once with sox
// and lame in a temporary folder and decoded from memory. realtime_x = seconds of audio
// decoded per second of work.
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
         std::system(("lame --quiet -b 128 " + d + "/five.wav " + d + "/five.mp3").c_str()) == 0;
    if (ok) {
      wav = read(dir / "five.wav");
      mp3 = read(dir / "five.mp3");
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
};

BenchFiles& files() {
  static BenchFiles f;
  return f;
}

void decodeBench(benchmark::State& state, bool mp3) {
  BenchFiles& f = files();
  if (!f.ok) {
    state.SkipWithError("sox or lame failed");
    return;
  }
  const std::vector<std::byte>& bytes = mp3 ? f.mp3 : f.wav;
  double seconds = 0.0;
  for (auto _ : state) {
    DecodeResult r = AudioDecoder::decode(bytes, mp3 ? AudioFileType::Mpeg : AudioFileType::Wav, "bench");
    if (!r.ok()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    seconds += r.clip->length();
    benchmark::DoNotOptimize(r.clip->samples());
  }
  state.counters["realtime_x"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

void BM_DecodeWav5Min(benchmark::State& state) { decodeBench(state, false); }
void BM_DecodeMp35Min(benchmark::State& state) { decodeBench(state, true); }
BENCHMARK(BM_DecodeWav5Min)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMp35Min)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
