// The headless render (--out) end to end: the same script gives the same bytes, a scripted
// event sounds at its time, and a render leaves the user's stored settings alone.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/desktop/RunProgram.h"
#include "tests/harness/TempDir.h"

namespace qv::test {
namespace {

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> readMix(const std::filesystem::path& file, int& rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> samples(static_cast<size_t>(info.frames) * 2);
  sf_readf_float(f, samples.data(), info.frames);
  sf_close(f);
  rate = info.samplerate;
  return samples;
}

// The first frame at or after `from` where either channel leaves silence.
int64_t onsetFrame(const std::vector<float>& mix, int64_t from) {
  for (size_t i = static_cast<size_t>(from) * 2; i < mix.size(); ++i) {
    if (std::abs(mix[i]) > 0.01f) return static_cast<int64_t>(i / 2);
  }
  return -1;
}

// A render's environment with the user's data folder at `home` and every temporary and
// runtime folder at `tmp`, so a test can see that the run leaves both as they were.
std::vector<std::string> renderEnv(const TempDir& home, const TempDir& tmp) {
  return {"XDG_DATA_HOME=" + home.path().string(), "TMPDIR=" + tmp.path().string(),
          "XDG_RUNTIME_DIR=" + tmp.path().string()};
}

bool isEmptyFolder(const std::filesystem::path& dir) {
  return std::filesystem::is_directory(dir) && std::filesystem::is_empty(dir);
}

TEST(Render, TheSameScriptRendersTheSameBytesWithoutTouchingTheUsersData) {
  // Loops and one-shots in and out, a held fx pad, two preset changes (each waits for its own
  // decode while the other neighbour still decodes); no random choices.
  TempDir dir;
  auto script = dir.path() / "session.txt";
  std::ofstream(script) << "1.0 tap Beat1\n1.5 tap Bass2\n2.01 key F3 down\n2.1 key F3 up\n"
                           "2.5 key A down\n2.55 key A up\n3 press Fx2\n3.5 release Fx2\n"
                           "3.6 tap NextPreset\n3.8 tap NextPreset\n";
  TempDir home, tmp;
  const std::vector<std::string> env = renderEnv(home, tmp);
  std::string first;
  for (int run = 0; run < 2; ++run) {
    auto wav = dir.path() / ("mix" + std::to_string(run) + ".wav");
    auto r = runProgram({quorvelPath(), "--seconds", "4", "--script", script.string(), "--out", wav.string(),
                         "--seed", "7", "--quiet"},
                        env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string bytes = readBytes(wav);
    ASSERT_GT(bytes.size(), 4 * 44100 * 4u);
    if (run == 0) {
      first = bytes;
    } else {
      EXPECT_TRUE(bytes == first) << "two renders of one script differ";
    }
    // No --data-dir: a temporary folder served the run and is gone; the user's is untouched.
    EXPECT_TRUE(isEmptyFolder(tmp.path()));
    EXPECT_TRUE(isEmptyFolder(home.path()));
  }
}

// A file dropped on an import pad, and taps on the pad while it loads and after: the load lands
// in the frame after the drop whatever the machine's speed, so the taps meet the same state
// every run (a tap on the still-empty pad once opened a browser in some runs and not others).
TEST(Render, AnImportTappedWhileItLoadsRendersTheSameBytes) {
  TempDir dir;
  const auto tune = dir.path() / "tune.wav";
  ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 " + tune.string() + " synth 2 sine 330 vol 0.5").c_str()), 0);
  auto script = dir.path() / "import.txt";
  std::ofstream(script) << "0.5 drop I1 " << tune.string() << "\n0.5 tap I1\n0.52 tap I1\n1.0 tap I1\n1.5 tap I1\n";
  TempDir home, tmp;
  const std::vector<std::string> env = renderEnv(home, tmp);
  std::string first;
  for (int run = 0; run < 2; ++run) {
    auto wav = dir.path() / ("mix" + std::to_string(run) + ".wav");
    auto r = runProgram({quorvelPath(), "--seconds", "2.5", "--script", script.string(), "--out", wav.string(),
                         "--seed", "3", "--quiet"},
                        env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string bytes = readBytes(wav);
    if (run == 0) {
      first = bytes;
      int rate = 0;
      const std::vector<float> mix = readMix(wav, rate);
      ASSERT_EQ(rate, 44100);
      EXPECT_GE(onsetFrame(mix, 0), 0) << "the imported sound plays";
    } else {
      EXPECT_TRUE(bytes == first) << "two renders of one script with one seed differ";
    }
  }
}

TEST(Render, AScriptedEventSoundsAtItsTimeWithinOneBlock) {
  // 1.01 s lies between two 60 Hz frames: the render lands a frame on it.
  TempDir dir;
  auto script = dir.path() / "beat.txt";
  std::ofstream(script) << "1.01 key 1 down\n1.05 key 1 up\n";
  for (int block : {256, 4096}) {
    auto wav = dir.path() / ("beat" + std::to_string(block) + ".wav");
    auto r = runProgram({quorvelPath(), "--seconds", "1.6", "--script", script.string(), "--out", wav.string(),
                         "--block", std::to_string(block), "--data-dir", dir.path().string(), "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int rate = 0;
    auto mix = readMix(wav, rate);
    ASSERT_EQ(rate, 44100);
    const auto due = static_cast<int64_t>(1.01 * rate);
    EXPECT_EQ(onsetFrame(mix, 0), onsetFrame(mix, due - rate / 2)) << "sound before the beat, block " << block;
    const int64_t onset = onsetFrame(mix, 0);
    // Never before its time; at the latest at the next block boundary (the attack's first
    // samples may be faded in for a few milliseconds).
    EXPECT_GE(onset, due) << "block " << block;
    EXPECT_LT(onset, due + block + rate / 200) << "block " << block;
  }
}

}  // namespace
}  // namespace qv::test
