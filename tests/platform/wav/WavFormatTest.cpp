/*
 * Checks float-to-16-bit sample conversion, the 44-byte WAV header and the repair of damaged files
 * against exact bytes and numbers. Header fields are decoded here by hand, so a wrong offset or
 * byte order in the writer cannot cancel itself out in a matching reader. The repair test works on
 * real files in a temporary directory and reads them back after each call.
 */
#include "platform/wav/WavFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "tests/harness/TempDir.h"

namespace {

using namespace qv::wav;

std::vector<uint8_t> readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Assembles a little-endian value whatever the host's byte order. There is no bounds check, so at
// + 3 must lie inside the buffer.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(WavFormat, SamplesConvertWithHeadroomAndTruncation) {
  struct Case {
    float in;
    int16_t out;
  };
  // Input is limited to 0.95 either way, scaled by 32767 and cut toward zero: 0.95 * 32767 =
  // 31128.65 gives 31128, and 0.5 gives 16383. NAN must come out as silence.
  const Case cases[] = {{1.0f, 31128},  {-1.0f, -31128}, {0.5f, 16383}, {-0.5f, -16383}, {0.95f, 31128},
                        {2.0f, 31128},  {-7.0f, -31128}, {0.0f, 0},     {1e-6f, 0},      {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(toPcm16(c.in), c.out) << c.in;

  const float block[] = {1.0f, -1.0f};
  uint8_t bytes[4];
  convertToPcm16(block, 2, bytes);
  // 31128 is 0x7998 and -31128 is 0x8668, each stored low byte first.
  EXPECT_EQ(bytes[0], 0x98);
  EXPECT_EQ(bytes[1], 0x79);
  EXPECT_EQ(bytes[2], 0x68);
  EXPECT_EQ(bytes[3], 0x86);
}

TEST(WavFormat, HeaderIsTheCanonicalStereoPcmForm) {
  for (int rate : {44100, 48000}) {
    const auto h = wavHeader(rate, 400);
    const std::vector<uint8_t> b(h.begin(), h.end());
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own first 8 bytes: 44 + 400 - 8 = 436.
    EXPECT_EQ(le32(b, 4), 436u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(b[20] | b[21] << 8, 1);  // PCM
    EXPECT_EQ(b[22] | b[23] << 8, 2);  // channels
    EXPECT_EQ(le32(b, 24), uint32_t(rate));
    EXPECT_EQ(le32(b, 28), uint32_t(rate) * 4);
    EXPECT_EQ(b[32] | b[33] << 8, 4);
    EXPECT_EQ(b[34] | b[35] << 8, 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(b, 40), 400u);
  }
}

TEST(WavFormat, RepairRewritesSizesFromTheLengthAndDropsAPartialFrame) {
  qv::test::TempDir dir;
  const auto path = dir.path() / "cut.wav";
  {
    // The block closes the stream, so everything is written out before the repair opens the file.
    std::ofstream out(path, std::ios::binary);
    const auto h = wavHeader(48000, 0);  // a header that was never updated
    out.write(reinterpret_cast<const char*>(h.data()), h.size());
    std::vector<char> samples(4 * 1000 + 3, 1);  // 1000 frames and a torn one
    out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
  }
  std::string error;
  EXPECT_EQ(repairWavFile(path, 44100, error), 4000);
  const auto b = readAll(path);
  // 4003 data bytes round down to 4000, plus the 44-byte header. Stopping here on a mismatch keeps
  // the reads below in range.
  ASSERT_EQ(b.size(), 4044u);
  EXPECT_EQ(le32(b, 4), 4036u);
  EXPECT_EQ(le32(b, 24), 48000u);  // the rate of the file's own header is kept
  EXPECT_EQ(le32(b, 40), 4000u);

  // A file that is too short or not ours gets a fresh header at the fallback rate.
  const auto junk = dir.path() / "junk.wav";
  { std::ofstream(junk, std::ios::binary) << "garbage"; }
  EXPECT_EQ(repairWavFile(junk, 44100, error), 0);
  WavInfo info;
  ASSERT_TRUE(readWavHeader(junk, info));
  EXPECT_EQ(info.sampleRate, 44100);
  EXPECT_EQ(info.dataBytes, 0u);

  EXPECT_EQ(repairWavFile(dir.path() / "missing.wav", 44100, error), -1);
  EXPECT_NE(error, "");
}

}  // namespace
