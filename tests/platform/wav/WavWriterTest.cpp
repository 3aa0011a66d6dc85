/*
 * Checks the writer by the bytes it leaves on disk, read back through a separate handle and, where
 * a second opinion is needed, through libsndfile. Each test makes its own temporary folder and
 * takes a writer through create, write and finish, in that order. The helpers build a format and
 * dig the stated data size out of a header, so that the header can be compared with the samples
 * handed over. Together the tests cover sample conversion, the header during a take, which paths
 * may be opened, and the size limit.
 */
#include "platform/wav/WavWriter.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <vector>

#include "tests/harness/TempDir.h"

namespace {

using namespace qv::wav;
using Container = WavWriter::Container;

// A file that cannot be opened comes back as an empty vector, not as an error, so callers must
// judge by size or content.
std::vector<uint8_t> readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Folds the bytes in from the highest address down, so the one at `at` ends up lowest: 01 02 and
// six zeros give 0x0201, which is 513. Nothing checks the bounds; the caller must make sure that
// eight bytes are there.
uint64_t le64(const std::vector<uint8_t>& b, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
  return v;
}

// The data size the header on disk states, for either container.
uint64_t headerDataBytes(const std::filesystem::path& p, Container c) {
  const auto b = readAll(p);
  // The eight bytes at 28 end at 36, hence the size check. A header that cannot be read gives
  // UINT64_MAX, which fails the callers' comparisons instead of passing for an empty file.
  if (c == Container::Rf64) return b.size() >= 36 ? le64(b, 28) : UINT64_MAX;
  WavInfo info;
  return readWavHeader(p, info) ? info.dataBytes : UINT64_MAX;
}

WavWriter::Format format(int rate, Container c, SampleScale scale = SampleScale::Headroom) {
  WavWriter::Format f;
  f.sampleRate = rate;
  f.container = c;
  f.scale = scale;
  return f;
}

// Full scale is the form a headless render has always had: the same floats through libsndfile
// (clipping on, as the render used it) and through the writer give the same file, header and
// all, in both containers. The floats sweep past full scale and include infinities, tiny
// values of both signs and random bit patterns (NaN aside, which the writer makes silence).
TEST(WavWriter, FullScaleFilesAreByteForByteWhatTheRenderWroteBefore) {
  std::vector<float> samples;
  // 120000 values from -1.2 to just under 1.2, so both clipping edges are crossed in small steps.
  for (int i = -60000; i < 60000; ++i) samples.push_back(float(i) / 50000.0f);
  for (float x : {INFINITY, -INFINITY, 1e-30f, -1e-30f, -0.0f, 32767.0f / 32768, -32767.5f / 32768, 0.5f})
    samples.push_back(x);
  // The fixed seed gives the same bit patterns on every run, so a mismatch can be reproduced.
  std::mt19937 random(7);
  while (samples.size() < 300000) {
    const uint32_t bits = random();
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isnan(x)) samples.push_back(x);
  }
  samples.resize(samples.size() / 2 * 2);

  qv::test::TempDir dir;
  for (Container c : {Container::Wav, Container::Rf64}) {
    const bool wav = c == Container::Wav;
    const auto theirs = dir.path() / (wav ? "lib.wav" : "lib.rf64");
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = (wav ? SF_FORMAT_WAV : SF_FORMAT_RF64) | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(theirs.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Without clipping, libsndfile lets values past full scale wrap round to the other sign.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    ASSERT_EQ(sf_writef_float(f, samples.data(), sf_count_t(samples.size() / 2)), sf_count_t(samples.size() / 2));
    // Closing completes the library's header, so it has to come before the comparison.
    sf_close(f);

    const auto ours = dir.path() / (wav ? "ours.wav" : "ours.rf64");
    WavWriter w;
    ASSERT_TRUE(w.create(ours, format(48000, c, SampleScale::FullScale), WavWriter::Existing::Refuse)) << w.error();
    // Uneven pieces, so chunk edges inside the writer fall anywhere.
    for (size_t at = 0; at < samples.size();) {
      // The pieces run 2, 6, 18, 54 samples and so on, up to 9998. Each is even, and so is what
      // remains at the end, so a piece never splits a stereo frame.
      const size_t n = std::min<size_t>(samples.size() - at, 2 * (1 + at % 5000));
      ASSERT_TRUE(w.write(samples.data() + at, n));
      at += n;
    }
    ASSERT_TRUE(w.finish()) << w.error();
    // Compared as one bool, so a mismatch prints the container's name and not some 600 kB of
    // bytes.
    EXPECT_TRUE(readAll(ours) == readAll(theirs)) << (wav ? "WAV" : "RF64");
  }
  EXPECT_EQ(toPcm16(NAN, SampleScale::FullScale), 0);
}

// A file that is still being written already plays: its header is valid from creation on and
// lags the samples by less than a second of audio.
TEST(WavWriter, TheHeaderIsValidWhileWritingAndAtMostASecondBehind) {
  constexpr int kRate = 8000;
  const std::vector<float> block(2 * 100, 0.25f);
  qv::test::TempDir dir;
  for (Container c : {Container::Wav, Container::Rf64}) {
    const auto path = dir.path() / (c == Container::Wav ? "live.wav" : "live.rf64");
    const uint64_t headerBytes = c == Container::Wav ? kWavHeaderBytes : kRf64HeaderBytes;
    WavWriter w;
    ASSERT_TRUE(w.create(path, format(kRate, c), WavWriter::Existing::Refuse)) << w.error();
    EXPECT_EQ(headerDataBytes(path, c), 0u);
    EXPECT_EQ(std::filesystem::file_size(path), headerBytes);
    uint64_t written = 0;
    for (int i = 0; i < 250; ++i) {  // 3.125 s
      ASSERT_TRUE(w.write(block.data(), block.size()));
      written += block.size() * 2;
      const uint64_t stated = headerDataBytes(path, c);
      // Checked before the subtraction below, which is unsigned and would wrap if the header
      // claimed more than was written. It also catches the UINT64_MAX of an unreadable header.
      ASSERT_LE(stated, written);
      // A second is 32000 bytes here and a block is 400, so the header has to be renewed before 80
      // blocks have gone by without it.
      ASSERT_LT(written - stated, uint64_t(kRate) * kBytesPerFrame) << "after block " << i;
      ASSERT_EQ(stated % kBytesPerFrame, 0u);
    }
    // Still before finish: the samples themselves are on disk after each write, and only the
    // header may lag.
    EXPECT_EQ(std::filesystem::file_size(path), headerBytes + written);
    ASSERT_TRUE(w.finish());
    EXPECT_EQ(headerDataBytes(path, c), written);
    EXPECT_EQ(w.dataBytes(), written);

    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.frames, sf_count_t(written / kBytesPerFrame));
    sf_close(f);
  }
}

TEST(WavWriter, AnExistingNameIsRefusedOrReplacedAndNeverAnythingButAFile) {
  qv::test::TempDir dir;
  const auto taken = dir.path() / "taken.wav";
  { std::ofstream(taken, std::ios::binary) << "the user's own file"; }
  const auto fifo = dir.path() / "pipe.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<float> frame{0.5f, -0.5f};

  struct Case {
    const char* what;
    std::filesystem::path path;
    WavWriter::Existing existing;
    bool opens;
  };
  // The order matters: the refused case must leave the taken file as it was, and the next case
  // then replaces that same file.
  for (const Case& k : {
           Case{"a new name", dir.path() / "new.wav", WavWriter::Existing::Refuse, true},
           Case{"a taken name, refused", taken, WavWriter::Existing::Refuse, false},
           Case{"a taken name, replaced", taken, WavWriter::Existing::Replace, true},
           Case{"a folder", dir.path(), WavWriter::Existing::Replace, false},
           Case{"a pipe (opening it would wait for a reader)", fifo, WavWriter::Existing::Replace, false},
           Case{"a missing folder", dir.path() / "no" / "x.wav", WavWriter::Existing::Replace, false},
       }) {
    // False for the pipe, so readAll is not called on it; opening a pipe that has no writer would
    // block the test.
    const bool wasFile = std::filesystem::is_regular_file(k.path);
    const auto before = wasFile ? readAll(k.path) : std::vector<uint8_t>{};
    WavWriter w;
    ASSERT_EQ(w.create(k.path, format(44100, Container::Wav), k.existing), k.opens) << k.what;
    if (k.opens) {
      EXPECT_EQ(w.error(), "") << k.what;
      ASSERT_TRUE(w.write(frame.data(), frame.size()));
      ASSERT_TRUE(w.finish());
      // One frame after the header, 44 + 4 = 48 bytes, so nothing of the replaced file is left
      // behind it.
      EXPECT_EQ(std::filesystem::file_size(k.path), uint64_t(kWavHeaderBytes + kBytesPerFrame)) << k.what;
    } else {
      EXPECT_NE(w.error(), "") << k.what;
      EXPECT_FALSE(w.write(frame.data(), frame.size())) << k.what;
      if (wasFile) {
        EXPECT_TRUE(readAll(k.path) == before) << k.what << ": the file was touched";
      }
    }
  }
  EXPECT_FALSE(std::filesystem::is_regular_file(fifo));
}

TEST(WavWriter, TheSizeLimitKeepsWholeFramesAndAMatchingHeader) {
  qv::test::TempDir dir;
  const auto path = dir.path() / "cap.wav";
  auto f = format(44100, Container::Wav);
  f.maxDataBytes = 1002;  // 250 frames and half of one
  WavWriter w;
  ASSERT_TRUE(w.create(path, f, WavWriter::Existing::Refuse));
  const std::vector<float> samples(2 * 200, 0.1f);
  EXPECT_TRUE(w.write(samples.data(), samples.size()));
  // The first 200 frames took 800 bytes, so 200 whole-frame bytes remain. This write stores 50 of
  // its 200 frames and returns false because the rest did not fit.
  EXPECT_FALSE(w.write(samples.data(), samples.size()));
  EXPECT_TRUE(w.full());
  EXPECT_EQ(w.error(), "") << "a full file is not a failed one";
  // Two bytes of the limit are left, less than the four a frame needs, so even a single frame is
  // turned away.
  EXPECT_FALSE(w.write(samples.data(), 2));
  EXPECT_TRUE(w.finish());
  EXPECT_EQ(headerDataBytes(path, Container::Wav), 1000u);
  EXPECT_EQ(std::filesystem::file_size(path), 1044u);
}

}  // namespace
